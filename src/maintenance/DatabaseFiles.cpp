#include "maintenance/DatabaseFiles.h"

#include "data/Catalogue.h"
#include "data/ProgramTables.h"
#include "data/FileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace maintenance {

namespace {

QString canonicalOrNearest(const QString& path)
{
    QFileInfo fi(QDir::cleanPath(QDir(path).absolutePath()));
    QStringList tail;
    while (!fi.exists()) {
        const QString parent = fi.absolutePath();
        if (parent == fi.absoluteFilePath()) break;
        tail.prepend(fi.fileName());
        fi = QFileInfo(parent);
    }
    QString base = fi.canonicalFilePath();
    if (base.isEmpty()) base = fi.absoluteFilePath();
    for (const QString& t : tail) base = QDir(base).filePath(t);
    return base;
}

// The names of the file's tables into `out`; the engine's result code of the
// read (SQLITE_DONE when the whole list was read).
int readTableNames(sqlite3* db, QStringList* out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            *out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

} // namespace

FileConnection::FileConnection(const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("cannot open");
        sqlite3_close(db);
        db = nullptr;
        throw FileWorkError{Problem::Failed, why + ": " + path};
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 10000);
    // As the program's own handle: a page whose rows lie outside it fails
    // its read, so a check, a copy or a repair never takes such rows as sound.
    sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
}

FileConnection::~FileConnection() { sqlite3_close_v2(db); }

QString FileConnection::lastError() const { return QString::fromUtf8(sqlite3_errmsg(db)); }

void FileConnection::setBusyWaiting(BusyWaiting waiting)
{
    waiting_ = std::move(waiting);
    if (!waiting_) {
        sqlite3_busy_timeout(db, 10000);
        return;
    }
    sqlite3_busy_handler(
        db,
        [](void* self, int) {
            if (!static_cast<FileConnection*>(self)->waiting_()) return 0;
            sqlite3_sleep(50);
            return 1;
        },
        this);
}

int FileConnection::beginExclusive()
{
    if (!waiting_) return run("BEGIN EXCLUSIVE");
    // The wait lets the program's windows go on, and with them its own reads
    // of this file (a screen shown again, a timer's look). The engine's own
    // wait for readers to end keeps a lock that shuts new reads out: those
    // reads would wait on this connection while it waits on them, and the
    // run would end refused as busy with the other program long gone. So
    // each try that fails lets go of every lock before the wait is asked.
    sqlite3_busy_handler(db, nullptr, nullptr);
    int rc;
    while (isBusy(rc = run("BEGIN EXCLUSIVE")) && waiting_()) sqlite3_sleep(50);
    setBusyWaiting(waiting_);
    return rc;
}

void FileConnection::holdAlone()
{
    // Waited for with no lock kept between the tries: a lock kept meanwhile
    // would stop the other program's own commit, the very thing waited for.
    const int rc = beginExclusive();
    if (isBusy(rc)) throw FileWorkError{Problem::Busy, lastError()};
    // The engine reads the file's first page to begin; one it cannot read
    // is nobody's to write, and the reads that follow find what is wrong.
    if (rc != SQLITE_OK) return;
    // Kept after the transaction ends: the lock then lasts until the
    // connection closes, and the connection's own reads and writes (a copy
    // of the file, a rebuild of it) go on under it.
    if (run("PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK || run("COMMIT") != SQLITE_OK)
        throw FileWorkError{Problem::Failed, lastError()};
}

Outcome waitUntilFree(const QString& path, const BusyWaiting& waiting)
{
    if (!QFileInfo(path).isFile()) return {};
    // This program's own look over the file in the background only reads,
    // and the run would stop it anyway as it takes the file alone. Waited
    // for, it would pass for another program holding the file, and a look
    // over a large file outlasts the wait: the run refused as busy by this
    // program itself. Stopped, it is taken again at the next start.
    data::stopBackgroundChecks(path);
    try {
        FileConnection c(path, SQLITE_OPEN_READWRITE);
        c.setBusyWaiting(waiting);
        const int rc = c.beginExclusive();
        if (isBusy(rc)) return {Problem::Busy, c.lastError()};
        // Nothing was written: letting go changes nothing.
        if (rc == SQLITE_OK) c.run("ROLLBACK");
    } catch (const FileWorkError&) {
        // Safe to pass over: a file that cannot be opened is the run's to find and tell.
    }
    return {};
}

int FileConnection::run(const char* sql, const QVariantList& params)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return rc;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray t = params[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + "/" + name;
}

bool samePlace(const QString& a, const QString& b)
{
    const QString ca = canonicalOrNearest(a), cb = canonicalOrNearest(b);
    if (ca == cb) return true;
    // Where both exist the file system itself decides (a folder that ignores
    // letter case, a second mount of one folder).
    std::error_code ec;
    const bool eq = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    return !ec && eq;
}

QStringList allTables()
{
    QStringList out;
    for (const data::TableDef& t : data::Catalogue::instance().tables()) out << t.name;
    return out;
}

QStringList programTables()
{
    QStringList out = allTables();
    for (const char* later : {"Accounts", "Expenditures", "ExpendituresArchive"}) out.removeAll(later);
    return out;
}

Outcome inspectDatabase(const QString& path, const QStringList& requiredTables, bool thorough)
{
    QFileInfo fi(path);
    if (!fi.isFile()) return {Problem::NotFound, path};
    if (fi.size() == 0) return {Problem::NotADatabase, "The file is empty."};
    try {
        FileConnection c(path, SQLITE_OPEN_READONLY);
        QStringList tables;
        if (readTableNames(c.db, &tables) != SQLITE_DONE) {
            // The engine's words ("database disk image is malformed") tell a
            // user nothing the refusal does not say better.
            if ((sqlite3_extended_errcode(c.db) & 0xff) == SQLITE_CORRUPT)
                return {Problem::Damaged, "The list of the file's tables cannot be read."};
            // Another program holding the file says nothing of what the file is.
            if (isBusy(sqlite3_extended_errcode(c.db))) return {Problem::Busy, QString::fromUtf8(sqlite3_errmsg(c.db))};
            return {Problem::NotADatabase, QString::fromUtf8(sqlite3_errmsg(c.db))};
        }
        if (tables.isEmpty()) return {Problem::NotADatabase, "The file holds no tables."};
        QStringList lacking;
        for (const QString& need : requiredTables) {
            bool found = false;
            for (const QString& t : tables)
                if (t.compare(need, Qt::CaseInsensitive) == 0) found = true;
            if (!found) lacking << need;
        }
        if (!lacking.isEmpty()) return {Problem::NotOurs, "Tables missing: " + lacking.join(", ")};
        const data::FileCheck check = data::checkFile(c.db, thorough);
        // The damage said in the user's terms: which tables lose rows, not
        // which of the engine's pages failed its check.
        if (!check.unreadableTables.isEmpty())
            return {Problem::Damaged, "These tables cannot be read in full: " + check.unreadableTables.join(", ") + "."};
        if (!check.problems.isEmpty()) return {Problem::Damaged, "Every table can be read, but the file's structure is damaged."};
    } catch (const FileWorkError& e) {
        return {Problem::NotADatabase, e.detail};
    }
    return {};
}

bool isAnotherProgramsDatabase(const QString& path)
{
    if (QFileInfo(path).size() == 0) return false;
    try {
        FileConnection c(path, SQLITE_OPEN_READONLY);
        QStringList tables;
        return readTableNames(c.db, &tables) == SQLITE_DONE && !tables.isEmpty() && !data::holdsCatalogueTable(tables);
    } catch (const FileWorkError&) {
        return false;   // not a database at all: nobody's
    }
}

void copyOnline(const QString& source, const QString& target, const BusyWaiting& waiting)
{
    QFile::remove(target);
    FileConnection from(source, SQLITE_OPEN_READONLY);
    if (waiting) from.setBusyWaiting(waiting);
    FileConnection to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) throw FileWorkError{Problem::Failed, QString::fromUtf8(sqlite3_errmsg(to.db))};
    // All pages in one step: the source's read lock is held throughout, so
    // the copy is one committed state of the file whatever others write.
    int rc;
    int busy = 0;
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // The wait given has had its say: the lock stood to its end.
        if (waiting || ++busy > 100) break;
        QThread::msleep(100);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        const int primary = rc & 0xff;
        throw FileWorkError{primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Problem::Busy
                            : rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ? Problem::IoError
                                                                                      : Problem::Failed,
                            why};
    }
    const int frc = sqlite3_errcode(to.db);
    if (frc != SQLITE_OK && frc != SQLITE_DONE)
        throw FileWorkError{Problem::Failed, QString::fromUtf8(sqlite3_errmsg(to.db))};
}

void flushToDisk(const QString& path)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileWorkError{Problem::Failed, "Cannot open " + path};
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) throw FileWorkError{Problem::Failed, "Cannot write " + path + " through to the disk"};
#else
    Q_UNUSED(path);
#endif
}

bool removeWorkFile(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + "-journal");
    return !QFileInfo::exists(path) && !QFileInfo::exists(path + "-journal");
}

void replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec) throw FileWorkError{Problem::Failed, QString::fromStdString(ec.message()) + ": " + to};
}

QString keptNameBeside(const QString& file, const QString& words, const QDateTime& when)
{
    const QFileInfo fi(file);
    const QString base = fi.completeBaseName() + " " + words + " " + when.toString("yyyy-MM-dd hh.mm");
    const QString suffix = fi.suffix().isEmpty() ? QString() : "." + fi.suffix();
    QString kept = fi.dir().filePath(base + suffix);
    for (int n = 2; QFileInfo::exists(kept); ++n) kept = fi.dir().filePath(base + QString(" (%1)").arg(n) + suffix);
    return kept;
}

void makeWritable(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

QStringList mirrorFiles(const QString& source, const QString& target)
{
    const QStringList names = QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    if (samePlace(source, target)) return names;
    if (!QDir().mkpath(target)) throw FileWorkError{Problem::Failed, "Cannot make the folder " + target};
    for (const QString& n : names) {
        const QString to = QDir(target).filePath(n);
        if (QFileInfo::exists(to)) {
            makeWritable(to);
            // Copied beside the old file and swapped in, so a failed copy
            // keeps the file that stood there.
            const QString part = to + ".part";
            QFile::remove(part);
            if (!QFile::copy(QDir(source).filePath(n), part))
                throw FileWorkError{Problem::Failed, "Cannot copy " + n + " into " + target};
            replaceFile(part, to);
        } else if (!QFile::copy(QDir(source).filePath(n), to)) {
            throw FileWorkError{Problem::Failed, "Cannot copy " + n + " into " + target};
        }
    }
    DeleteLogoFolderFiles(target, names);
    return names;
}

void DeleteLogoFolderFiles(const QString& folder, const QStringList& keep)
{
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (keep.contains(n)) continue;
        const QString p = QDir(folder).filePath(n);
        makeWritable(p);
        // Safe to pass over: a file left behind only stands beside the logo copied in.
        QFile::remove(p);
    }
}

} // namespace maintenance
