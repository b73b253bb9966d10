#pragma once
// A workstation for the benchmarks that drive the program's own screens: its
// own program folder with a settings file, a copy of the bench file, and a
// prompt that answers Yes to every question; and the processor time spent so far.
#include "app/AppState.h"
#include "data/Settings.h"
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

} // namespace bench
