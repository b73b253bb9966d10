#include "maintenance/Restore.h"

#include "maintenance/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace maintenance {

QString backupDatabasePath(const QString& chosenFolder) { return joinPath(chosenFolder, kDatabaseName); }

QString backupLogoPath(const QString& chosenFolder)
{
    QString folder = chosenFolder;
    for (const QString& tail : {QString("/Logo"), QString("\\Logo")})
        if (folder.size() > 6 && folder.endsWith(tail, Qt::CaseSensitive)) folder.chop(tail.size());
    return joinPath(folder, kLogoFolderName);
}

Outcome checkRestoreSource(const QString& backupFile, const QString& liveFile)
{
    // The chosen folder itself gone: its drive or share cannot be reached.
    if (!QFileInfo(QFileInfo(backupFile).absolutePath()).isDir()) return {Problem::DriveNotReady, backupFile};
    if (!QFileInfo(backupFile).isFile()) return {Problem::NotFound, backupFile};
    if (samePlace(backupFile, liveFile)) return {Problem::SameFile, backupFile};
    return inspectDatabase(backupFile, programTables());
}

DatabaseRestore::DatabaseRestore(QString backupFile, QString liveFile)
    : backup_(std::move(backupFile)), live_(std::move(liveFile))
{
}

DatabaseRestore::~DatabaseRestore() = default;

namespace {

// A journal left by a write cut off on this file is played back now, while
// the file is still the one it belongs to.
void settleJournal(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

} // namespace

Outcome DatabaseRestore::replace()
{
    const Outcome source = checkRestoreSource(backup_, live_);
    if (!source.ok()) return source;
    std::unique_ptr<data::FileUse> use = data::FileUse::take(live_, data::FileUse::Mode::Exclusive);
    if (!use) return {Problem::InUse, live_};
    const QString staging = stagingPath();
    bool swapped = false;
    try {
        copyOnline(backup_, staging);
        if (afterStep) afterStep("copied");
        if (Outcome looked = inspectDatabase(staging, programTables()); !looked.ok()) {
            removeWorkFile(staging);
            return looked;
        }
        flushToDisk(staging);
        if (afterStep) afterStep("verified");
        if (QFileInfo::exists(live_)) {
            makeWritable(live_);
            settleJournal(live_);
            QFile::remove(safetyPath());
            if (!QFile::copy(live_, safetyPath()))
                throw FileWorkError{Problem::Failed, "Cannot keep a copy of " + live_};
            flushToDisk(safetyPath());
            safetyHeld_ = true;
        }
        if (afterStep) afterStep("kept aside");
        replaceFile(staging, live_);
        swapped = true;
        if (afterStep) afterStep("replaced");
    } catch (const FileWorkError& e) {
        return failed(staging, swapped, {e.problem, e.detail});
    } catch (const std::exception& e) {
        return failed(staging, swapped, {Problem::Failed, QString::fromUtf8(e.what())});
    }
    return {};
}

Outcome DatabaseRestore::failed(const QString& staging, bool swapped, Outcome why)
{
    removeWorkFile(staging);
    if (!swapped && safetyHeld_) {
        // The live file was never touched: the copy kept aside is not needed.
        QFile::remove(safetyPath());
        safetyHeld_ = false;
    } else if (swapped && safetyHeld_) {
        try {
            replaceFile(safetyPath(), live_);
            safetyHeld_ = false;
        } catch (const FileWorkError&) {
            // The copy kept aside stays where it is, named in the message.
            why.detail += "\nThe database as it was is kept in " + safetyPath();
        }
    }
    return why;
}

void DatabaseRestore::keep()
{
    if (safetyHeld_) QFile::remove(safetyPath());
    safetyHeld_ = false;
}

Outcome DatabaseRestore::undo()
{
    if (!safetyHeld_) return {};
    std::unique_ptr<data::FileUse> use = data::FileUse::take(live_, data::FileUse::Mode::Exclusive);
    if (!use) return {Problem::InUse, live_};
    try {
        replaceFile(safetyPath(), live_);
    } catch (const FileWorkError& e) {
        return {e.problem, e.detail};
    }
    safetyHeld_ = false;
    return {};
}

Outcome restoreLogo(const QString& backupLogoFolder, const QString& liveLogoFolder, QString* firstFile)
{
    if (!QFileInfo(QFileInfo(backupLogoFolder).absolutePath()).isDir())
        return {Problem::DriveNotReady, backupLogoFolder};
    if (!QFileInfo(backupLogoFolder).isDir()) return {Problem::LogoFolderMissing, backupLogoFolder};
    if (QDir(backupLogoFolder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        return {Problem::LogoFolderEmpty, backupLogoFolder};
    try {
        const QStringList names = mirrorFiles(backupLogoFolder, liveLogoFolder);
        if (firstFile) *firstFile = names.isEmpty() ? QString() : names.first();
    } catch (const FileWorkError& e) {
        return {e.problem, e.detail};
    }
    return {};
}

} // namespace maintenance
