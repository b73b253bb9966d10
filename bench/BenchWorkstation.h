#pragma once
// A workstation for the benchmarks that drive the program's own screens: its
// own program folder with a settings file, a copy of the bench file, and a
// prompt that answers Yes to every question; the processor time spent so far;
// and the program's main window on it.
#include "app/AppState.h"
#include "app/MainMDI.h"
#include "data/Settings.h"
#include "program/ScreenCatalogue.h"
#include "ui/Prompt.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include <sys/resource.h>

namespace bench {

inline double processorMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Workstation {
    QTemporaryDir dir;
    std::unique_ptr<data::SettingsStore> settings;
    ui::ScriptedPrompt prompt;
    app::AppState state;

    // `source` empty: a program folder with no file yet.
    explicit Workstation(const QString& source)
    {
        settings = std::make_unique<data::SettingsStore>(dir.path() + "/Dictalyne.ini");
        state.programFolder = dir.path();
        state.identity = {"BENCH", "4242"};
        state.settings = settings.get();
        state.prompt = &prompt;
        if (!source.isEmpty()) QFile::copy(source, state.databasePath());
        // Yes to every question: the commands' own and "Update Account Balances?".
        prompt.answers.assign(100000, ui::Answer::Yes);
    }
};

// The program's main window on the workstation's file, started as the
// program starts it (null when the start failed). Unless `timingTheStart`,
// the look at every page of the file that a start takes in the background
// (at the first start of a day, which a new workstation's always is) has
// ended when it returns: it belongs to the start, and a figure of a command
// taken while it reads would count it.
inline std::unique_ptr<app::MainMDI> openMainWindow(Workstation& w, bool timingTheStart = false)
{
    w.state.gDatabase.reset();
    auto mdi = std::make_unique<app::MainMDI>(w.state);
    app::registerProgramScreens(*mdi);
    if (!mdi->Load()) return nullptr;
    if (!timingTheStart) mdi->waitForFileCheck();
    return mdi;
}

} // namespace bench
