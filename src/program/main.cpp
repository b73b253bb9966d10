// Dictalyne: the program takes no arguments; everything starts from the main
// window's start-up.
#include "app/Application.h"
#include "app/MainMDI.h"
#include "ui/Prompt.h"
#include "program/ScreenCatalogue.h"
#include "data/Settings.h"
#include "platform/wordproc/FontCache.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The executable's folder holds the database; when that folder cannot be
// written (an installed copy), the user's own data folder does.
QString programFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo fi(exeDir);
    if (fi.isDir() && fi.isWritable()) return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    app::Application application(argc, argv);
    // Counting documents uses the font measures kept from earlier runs.
    wordproc::fontcache::setFolder(wordproc::fontcache::programFolder());

    data::SettingsStore settings;
    ui::QtPrompt prompt;
    application.setPrompt(&prompt);
    app::AppState state;
    state.settings = &settings;
    state.prompt = &prompt;
    state.programFolder = programFolder();

    app::MainMDI mainWindow(state);
    app::registerProgramScreens(mainWindow);
    if (!mainWindow.Load()) return 1;
    mainWindow.show();
    const int rc = application.exec();
    settings.sync();
    return rc;
}
