#pragma once
// A temporary program folder with its own database file, settings file and
// scripted prompt. Two workstations are two AppStates on one file with
// different identities.
#include "app/AppState.h"
#include "data/Database.h"
#include "support/RecordingServices.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

class TestEnv {
public:
    TestEnv();
    const QString& folder() const { return folder_; }
    QString dbPath() const { return folder_ + "/Dictalyne.mdb"; }

    // A workstation: its own handle on the shared file, settings, prompt and
    // the recording stand-in of the program around its screens.
    struct Workstation {
        app::AppState state;
        std::unique_ptr<data::SettingsStore> settings;
        std::unique_ptr<ui::ScriptedPrompt> prompt;
        std::unique_ptr<RecordingServices> services;
        app::AppState& operator*() { return state; }
        app::AppState* operator->() { return &state; }
    };
    std::unique_ptr<Workstation> workstation(const QString& computerName = "ALPHA", const QString& id = "1111");

    // Writes an executable shell script into the folder and returns its path:
    // stand-ins for the mail programs the program hands messages to.
    QString writeScript(const QString& name, const QString& text) const;

private:
    QTemporaryDir dir_;
    QString folder_;
};

// Two workstations on one new file: this one (ALPHA, `a`, its handle `db`)
// and the other (BETA, `b`, its handle `other`), as most tests of work done
// meanwhile elsewhere want them.
struct TwoOnOneFile {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> a = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> b = env.workstation("BETA", "2222");
    data::Database& db = *a->state.gDatabase;
    data::Database& other = *b->state.gDatabase;
};

// Path of a fixture under tests/fixtures.
QString fixturePath(const QString& relative);

} // namespace testing_support
