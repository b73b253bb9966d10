#include "app/DatabaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace app {

namespace {
const QString kDatabaseName = "Dictalyne.mdb";
}

DatabaseFolder chooseDatabaseFolder(const QString& programFolder, bool programFolderWritable,
                                    const QString& dataFolder)
{
    if (programFolderWritable) return {programFolder, {}, {}, {}};
    const QString shown = QDir::toNativeSeparators(programFolder);
    const QString database = QDir(dataFolder).filePath(kDatabaseName);
    if (QFileInfo::exists(QDir(programFolder).filePath(kDatabaseName))) {
        // One made there by an earlier start is named, so it is not taken for the shared one.
        const QString earlier = QFileInfo::exists(database)
                                    ? "\n\nThe database in your own data folder\n" + QDir::toNativeSeparators(database)
                                          + "\nis not the one the program folder holds, and is not used."
                                    : QString();
        return {{},
                "Dictalyne cannot write in its program folder\n" + shown + "\nwhich holds its database "
                    + kDatabaseName
                    + ". The database and the files beside it that tell every workstation what is in use must be "
                      "written there, so Dictalyne does not start on another, empty database in its place.\n\n"
                      "Have that folder made writable for you (every user of Dictalyne must be able to read and "
                      "write it and its files), or copy the whole folder to one you can write to and start "
                      "Dictalyne from there."
                    + earlier + "\n\nDictalyne will close.",
                {},
                {}};
    }
    QDir().mkpath(dataFolder);
    // Named at every start: the program folder's database, which others may
    // share, is not the one in use.
    const QString inUse = "In use: your own database " + QDir::toNativeSeparators(database)
                          + " (the program folder cannot be written)";
    const QString inUsePath = QDir::toNativeSeparators(database);
    // Told when the database there is made: afterwards it is the user's own.
    if (QFileInfo::exists(database)) return {dataFolder, {}, inUse, inUsePath};
    return {dataFolder, "Dictalyne cannot write in its program folder\n" + shown
                            + "\nand there is no database there, so it keeps its database in your own data folder:\n"
                            + QDir::toNativeSeparators(database)
                            + "\n\nA new, empty database is made there now. Other users of this computer and other "
                              "workstations do not share it: to share one database, start Dictalyne from a folder "
                              "every user can write to.",
            inUse, inUsePath};
}

bool canWriteIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(".dictalyne-write-XXXXXX"));
    return probe.open();   // removed again when it goes out of scope
}

} // namespace app
