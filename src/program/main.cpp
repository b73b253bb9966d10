// Dictalyne: the program takes no arguments; everything starts from the main
// window's start-up.
#include "app/Application.h"
#include "app/DatabaseFolder.h"
#include "app/MainMDI.h"
#include "ui/Prompt.h"
#include "program/ScreenCatalogue.h"
#include "data/Settings.h"
#include "platform/wordproc/FontCache.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    // The executable's folder holds the database, unless this user cannot
    // write there: then the user is told where it is kept, or why the
    // program does not start.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const app::DatabaseFolder where = app::chooseDatabaseFolder(
        exeDir, app::canWriteIn(exeDir), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (where.folder.isEmpty()) {
        prompt.error(where.told, ui::kTitle);
        return 1;
    }
    if (!where.told.isEmpty()) prompt.info(where.told);
    state.programFolder = where.folder;

    app::MainMDI mainWindow(state);
    app::registerProgramScreens(mainWindow);
    if (!mainWindow.Load()) return 1;
    if (!where.inUse.isEmpty()) mainWindow.setStatusPanel(1, where.inUse, where.inUsePath);
    mainWindow.show();
    const int rc = application.exec();
    settings.sync();
    return rc;
}
