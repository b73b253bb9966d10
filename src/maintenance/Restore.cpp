#include "maintenance/Restore.h"

#include "maintenance/Backup.h"

#include <QDateTime>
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

Outcome checkRestoreSource(const QString& backupFile, const QString& liveFile, bool thorough)
{
    // The chosen folder itself gone: its drive or share cannot be reached.
    if (!QFileInfo(QFileInfo(backupFile).absolutePath()).isDir()) return {Problem::DriveNotReady, backupFile};
    if (!QFileInfo(backupFile).isFile()) return {Problem::NotFound, backupFile};
    if (samePlace(backupFile, liveFile)) return {Problem::SameFile, backupFile};
    return inspectDatabase(backupFile, programTables(), thorough);
}

DatabaseRestore::DatabaseRestore(QString backupFile, QString liveFile)
    : backup_(std::move(backupFile)), live_(std::move(liveFile))
{
}

DatabaseRestore::~DatabaseRestore() = default;

Outcome DatabaseRestore::replace()
{
    // The backup is read through once here; the copy made of it, which is
    // what takes the live file's place, is then checked in full before
    // anything of the live file changes, so a second full check of the
    // backup itself would only double the wait.
    const Outcome source = checkRestoreSource(backup_, live_, false);
    if (!source.ok()) return source;
    QString cannot;
    std::unique_ptr<data::FileUse> use = data::FileUse::take(live_, data::FileUse::Mode::Exclusive, &cannot);
    if (!use) return cannot.isEmpty() ? Outcome{Problem::InUse, live_} : Outcome{Problem::Failed, cannot};
    const QString staging = stagingPath();
    bool swapped = false;
    // The mark keeps out this program's handles; another program knows
    // nothing of it. The engine's own lock keeps every handle out until the
    // restored file stands in the live file's place: a write committed
    // elsewhere meanwhile would go into the file being put aside, and the
    // restore would be told as done over it.
    std::unique_ptr<FileConnection> hold;
    try {
        if (QFileInfo::exists(live_)) {
            // Read and write: a journal left by a write cut off on the live
            // file is played back now, while the file is still the one it
            // belongs to.
            hold = std::make_unique<FileConnection>(live_, SQLITE_OPEN_READWRITE);
            hold->setBusyWaiting(busyWaiting);
            hold->holdAlone();
        }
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
            QFile::remove(safetyPath());
            if (!QFile::copy(live_, safetyPath()))
                throw FileWorkError{Problem::Failed, "Cannot keep a copy of " + live_};
            flushToDisk(safetyPath());
            safetyHeld_ = true;
        }
        if (afterStep) afterStep("kept aside");
        replaceFile(staging, live_);
        swapped = true;
        hold.reset();
        if (afterStep) afterStep("replaced");
    } catch (const FileWorkError& e) {
        hold.reset();
        return failed(staging, swapped, {e.problem, e.detail});
    } catch (const std::exception& e) {
        hold.reset();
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
    QString cannot;
    std::unique_ptr<data::FileUse> use = data::FileUse::take(live_, data::FileUse::Mode::Exclusive, &cannot);
    if (!use) return cannot.isEmpty() ? Outcome{Problem::InUse, live_} : Outcome{Problem::Failed, cannot};
    try {
        replaceFile(safetyPath(), live_);
    } catch (const FileWorkError& e) {
        return {e.problem, e.detail};
    }
    safetyHeld_ = false;
    return {};
}

namespace {

// Whether `part` holds the first bytes of `whole` (all of them, when as long).
bool beginsLike(const QString& part, const QString& whole)
{
    QFile p(part), w(whole);
    if (!p.open(QIODevice::ReadOnly) || !w.open(QIODevice::ReadOnly) || p.size() > w.size()) return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!p.atEnd()) {
        const QByteArray a = p.read(kChunk);
        if (a.isEmpty() || w.read(a.size()) != a) return false;
    }
    return true;
}

// Beside the live file, named for the day the copy was set aside, never over another file.
QString keptAsideName(const QString& live, const QString& aside)
{
    return keptNameBeside(live, "before restore", QFileInfo(aside).lastModified());
}

} // namespace

UnfinishedRestore settleUnfinishedRestore(const QString& liveFile)
{
    const DatabaseRestore names({}, liveFile);
    const QString staging = names.stagingPath();
    const QString aside = names.safetyPath();
    if (!QFileInfo::exists(staging) && !QFileInfo::exists(staging + "-journal") && !QFileInfo::exists(aside)) return {};
    // A restore under way holds the file alone; while this mark is held none can start.
    const std::unique_ptr<data::FileUse> use = data::FileUse::take(liveFile, data::FileUse::Mode::Shared);
    if (!use) return {};
    UnfinishedRestore out;
    // The swap is one rename that takes the staging copy's name away: while
    // that name stands, the live file is the one the restore started from.
    // Without it a restore that swapped left the copy it set aside; a journal
    // alone is what a removal of the staging copy cut off leaves.
    const bool swapped = !QFileInfo::exists(staging) && QFileInfo::exists(aside);
    out.found = swapped ? UnfinishedRestore::Found::Swapped : UnfinishedRestore::Found::NotChanged;
    removeWorkFile(staging);
    if (!QFileInfo::exists(aside)) return out;
    const bool wholeCopy = QFileInfo(aside).size() == QFileInfo(liveFile).size();
    const bool copyOfLive = (!swapped || wholeCopy) && beginsLike(aside, liveFile);
    if (copyOfLive) {
        // Cut off before the restored file took its place (or as it gave the
        // copy back): the copy is the live file's own bytes.
        makeWritable(aside);
        QFile::remove(aside);
        out.found = UnfinishedRestore::Found::NotChanged;
        return out;
    }
    out.kept = keptAsideName(liveFile, aside);
    if (!QFile::rename(aside, out.kept)) out.kept = aside;
    return out;
}

Outcome restoreOverUnreadable(const QString& backupFile, const QString& liveFile, QString* kept)
{
    const Outcome source = checkRestoreSource(backupFile, liveFile);
    if (!source.ok()) return source;
    // The file as it stands, byte for byte, before the restore's own steps
    // (which play back a journal left beside it) can touch it, named for what
    // it is: another program's database can be read, by that program.
    const QString aside = keptNameBeside(liveFile, isAnotherProgramsDatabase(liveFile) ? "other program" : "unreadable",
                                         QDateTime::currentDateTime());
    if (QFileInfo::exists(liveFile)) {
        try {
            if (!QFile::copy(liveFile, aside)) throw FileWorkError{Problem::Failed, "Cannot keep a copy of " + liveFile};
            flushToDisk(aside);
        } catch (const FileWorkError& e) {
            QFile::remove(aside);
            return {e.problem, e.detail};
        }
    }
    DatabaseRestore swap(backupFile, liveFile);
    if (const Outcome done = swap.replace(); !done.ok()) {
        QFile::remove(aside);
        return done;
    }
    // The unreadable file is kept under its own name: the restore's copy of it is not needed.
    swap.keep();
    if (kept) *kept = QFileInfo::exists(aside) ? aside : QString();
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
