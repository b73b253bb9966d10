/*
 * Sets up workstations in one temporary folder: each gets a settings folder named after its
 * computer, while all open the same database file. The state holds bare pointers to the settings,
 * prompt and services its Workstation owns, so it must not be used after that Workstation is gone.
 */
#include "support/TestEnv.h"

#include "data/FileUse.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testing_support {

TestEnv::TestEnv() : folder_(dir_.path()) {}

std::unique_ptr<TestEnv::Workstation> TestEnv::workstation(const QString& computerName, const QString& id)
{
    auto w = std::make_unique<Workstation>();
    QDir().mkpath(folder_ + "/settings-" + computerName);
    w->settings = std::make_unique<data::SettingsStore>(folder_ + "/settings-" + computerName + "/Dictalyne.ini");
    w->prompt = std::make_unique<ui::ScriptedPrompt>();
    // Its handle's mark names its computer, as a workstation's program does.
    data::FileUse::nameHolders(computerName);
    w->state.gDatabase = data::Database::open(dbPath());
    w->state.identity = {computerName, id};
    w->state.settings = w->settings.get();
    w->state.prompt = w->prompt.get();
    w->services = std::make_unique<RecordingServices>();
    w->state.services = w->services.get();
    w->state.programFolder = folder_;
    return w;
}

QString TestEnv::writeScript(const QString& name, const QString& text) const
{
    const QString path = folder_ + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
        // The test is marked failed but runs on, so the caller still gets the path.
        ADD_FAILURE() << "cannot write the script " << path.toStdString() << ": " << f.errorString().toStdString();
        return path;
    }
    // Closing writes out the buffered text, and Linux refuses to run a file still open for
    // writing.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString fixturePath(const QString& relative) { return QString(DICTALYNE_FIXTURES_DIR) + "/" + relative; }

} // namespace testing_support
