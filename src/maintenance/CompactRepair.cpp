#include "maintenance/CompactRepair.h"

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/FileCheck.h"
#include "data/FileUse.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace maintenance {

namespace {

QString text(sqlite3_stmt* st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const QString& sql)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            st = nullptr;
            throw FileWorkError{Problem::Failed, why};
        }
    }
    ~Stmt() { sqlite3_finalize(st); }
};

// Each table's row count, or -1 where the table cannot be counted.
QHash<QString, qint64> rowCounts(sqlite3* db, const QStringList& tables)
{
    QHash<QString, qint64> out;
    for (const QString& t : tables) {
        sqlite3_stmt* st = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + data::quoteName(t)).toUtf8().constData(), -1, &st,
                               nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        out.insert(t, n);
    }
    return out;
}

// The rows of a table counted through each of its indexes in turn, for a
// table whose own pages cannot all be read; -1 when none of them can.
qint64 countThroughIndexes(sqlite3* db, const QString& table)
{
    QStringList indexes;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", -1, &st,
                               nullptr) == SQLITE_OK) {
            const QByteArray t = table.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) indexes << text(st, 0);
        }
        sqlite3_finalize(st);
    }
    for (const QString& index : indexes) {
        sqlite3_stmt* st = nullptr;
        qint64 n = -1;
        // count(1), not count(*): the engine would count the smallest index
        // whatever index is named.
        const QString sql = "SELECT count(1) FROM " + data::quoteName(table) + " INDEXED BY " + data::quoteName(index);
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (n >= 0) return n;
    }
    return -1;
}

QStringList tableNames(sqlite3* db)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) out << text(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        const int primary = rc & 0xff;
        throw FileWorkError{primary == SQLITE_CORRUPT                              ? Problem::Damaged
                            : primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Problem::Busy
                                                                                 : Problem::NotADatabase,
                            QString::fromUtf8(sqlite3_errmsg(db))};
    }
    return out;
}

} // namespace

namespace {

// The live file gone with a compacted copy beside it is a swap done in two
// steps and cut off between them: the copy is the database, once it is found
// sound and whole. NotFound when there is no such copy; an unsound one stays
// where it is, never deleted, for the user to look at.
bool soundCompactedCopy(const QString& sibling)
{
    return QFileInfo::exists(sibling) && inspectDatabase(sibling, programTables()).ok();
}

Outcome putCompactedCopyInPlace(const QString& sibling, const QString& liveFile)
{
    if (!soundCompactedCopy(sibling)) return {Problem::NotFound, liveFile};
    try {
        replaceFile(sibling, liveFile);
    } catch (const FileWorkError& e) {
        return {e.problem, e.detail};
    }
    return {};
}

} // namespace

CompactRepair::CompactRepair(QString source) : source_(std::move(source)) {}

QString CompactRepair::siblingPath() const { return source_.left(source_.size() - 1) + "N"; }

// Beside the source, named for the day it was found damaged, never over
// another file.
QString CompactRepair::keptName() const { return keptNameBeside(source_, "damaged", QDateTime::currentDateTime()); }

Outcome CompactRepair::check() const
{
    if (!QFileInfo(QFileInfo(source_).absolutePath()).isDir()) return {Problem::DriveNotReady, source_};
    if (!QFileInfo::exists(source_) && !soundCompactedCopy(siblingPath())) return {Problem::NotFound, source_};
    return {};
}

Outcome CompactRepair::run()
{
    losses_.clear();
    kept_.clear();
    rebuilt_ = false;
    const QString sibling = siblingPath();
    if (const Outcome checked = check(); !checked.ok()) return checked;
    // A run cut off after writing its file but before the swap leaves both:
    // the source is the truth then, and the sibling is written anew.
    if (!QFileInfo::exists(source_))
        if (const Outcome put = putCompactedCopyInPlace(sibling, source_); !put.ok()) return put;
    QString cannot;
    std::unique_ptr<data::FileUse> use = data::FileUse::take(source_, data::FileUse::Mode::Exclusive, &cannot);
    if (!use) return cannot.isEmpty() ? Outcome{Problem::InUse, source_} : Outcome{Problem::Failed, cannot};
    // The mark keeps out this program's handles; another program knows
    // nothing of it. The engine's own lock keeps every handle out, from
    // before the file is read until the compacted file has taken its place:
    // a write committed elsewhere meanwhile would stay in the file the swap
    // puts aside, and be lost.
    std::unique_ptr<FileConnection> hold;

    bool replaced = false;
    auto cleanUp = [&] {
        hold.reset();
        if (QFileInfo::exists(source_)) removeWorkFile(sibling);
        // The source is still the damaged file itself: no second copy of it.
        if (!replaced && !kept_.isEmpty()) {
            QFile::remove(kept_);
            kept_.clear();
        }
    };
    try {
        // Read and write: a journal left by a cut-off write is played back first.
        hold = std::make_unique<FileConnection>(source_, SQLITE_OPEN_READWRITE);
        hold->setBusyWaiting(busyWaiting);
        hold->holdAlone();
        if (QFileInfo::exists(sibling)) {
            makeWritable(sibling);
            if (!QFile::remove(sibling))
                throw FileWorkError{Problem::Failed, "The file left by an earlier run cannot be removed: " + sibling};
        }
        if (afterStep) afterStep("taken");

        QStringList tables;
        QHash<QString, qint64> counts;
        bool engineCompacted = false;
        {
            FileConnection& c = *hold;
            try {
                tables = tableNames(c.db);
            } catch (const FileWorkError& e) {
                // A list of tables the engine cannot read (a file cut short)
                // is for the rebuild to read what it can of.
                if (e.problem != Problem::Damaged) throw;
            }
            if (!tables.isEmpty()) {
                counts = rowCounts(c.db, tables);
                const int rc = c.run("VACUUM INTO ?", {sibling});
                if (rc != SQLITE_OK) {
                    const int primary = rc & 0xff;
                    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
                        throw FileWorkError{primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Problem::Busy
                                                                                             : Problem::Failed,
                                            c.lastError()};
                    removeWorkFile(sibling);
                }
                engineCompacted = rc == SQLITE_OK;
            }
        }
        if (!engineCompacted || !inspectDatabase(sibling, tables).ok()) {
            removeWorkFile(sibling);
            tables = salvage(*hold, sibling, counts);
        }
        if (afterStep) afterStep("copied");

        if (Outcome looked = inspectDatabase(sibling, tables); !looked.ok())
            throw FileWorkError{Problem::Failed, "The compacted file could not be verified: " + looked.detail};
        if (!rebuilt_) {
            FileConnection c(sibling, SQLITE_OPEN_READONLY);
            const QHash<QString, qint64> now = rowCounts(c.db, tables);
            for (const QString& t : tables)
                if (counts.value(t) >= 0 && now.value(t) != counts.value(t))
                    throw FileWorkError{Problem::Failed, "The compacted file lacks rows of " + t};
        }
        flushToDisk(sibling);
        if (afterStep) afterStep("verified");

        // Rows were lost: the damaged file stays as it was, under a name of
        // its own, for whoever can read more of it.
        if (!losses_.isEmpty()) {
            kept_ = keptName();
            if (!QFile::copy(source_, kept_)) {
                kept_.clear();
                throw FileWorkError{Problem::Failed, "The damaged file could not be kept aside: " + source_};
            }
            flushToDisk(kept_);
        }
        if (afterStep) afterStep("kept");

        replaceFile(sibling, source_);
        replaced = true;
        // Let go only now: whoever comes next opens the compacted file.
        hold.reset();
        if (afterStep) afterStep("replaced");
    } catch (const FileWorkError& e) {
        cleanUp();
        // The engine's complaint about a damaged file (a statement of its own
        // list it cannot parse, say) is the damage, not a failure of its own.
        if (e.problem == Problem::Failed && inspectDatabase(source_, {}).problem == Problem::Damaged)
            return {Problem::Damaged, e.detail};
        return {e.problem, e.detail};
    } catch (const std::exception& e) {
        cleanUp();
        return {Problem::Failed, QString::fromUtf8(e.what())};
    }
    use.reset();
    try {
        data::Database::open(source_, false);
    } catch (const data::DbError& e) {
        return {Problem::Failed, e.text()};
    }
    return {};
}

UnfinishedCompact settleUnfinishedCompact(const QString& liveFile)
{
    UnfinishedCompact out;
    out.sibling = CompactRepair(liveFile).siblingPath();
    if (!QFileInfo::exists(out.sibling) && !QFileInfo::exists(out.sibling + "-journal")) return {};
    // A compaction under way holds the file alone; while this mark is held none can start.
    const std::unique_ptr<data::FileUse> use = data::FileUse::take(liveFile, data::FileUse::Mode::Shared);
    if (!use) return {};
    if (!QFileInfo::exists(liveFile) && QFileInfo::exists(out.sibling)) {
        const Outcome put = putCompactedCopyInPlace(out.sibling, liveFile);
        if (put.ok()) out.found = UnfinishedCompact::Found::PutInPlace;
        else if (put.problem == Problem::NotFound) out.found = UnfinishedCompact::Found::LeftUnsound;
        else {
            out.found = UnfinishedCompact::Found::NotPutInPlace;
            out.detail = put.detail;
        }
        return out;
    }
    out.found = removeWorkFile(out.sibling) ? UnfinishedCompact::Found::Removed : UnfinishedCompact::Found::NotRemoved;
    return out;
}

// What can be read of a damaged file, into a new one: the schema (the
// program's own tables where the file's list of them is lost), then each
// table's rows in key order up to the damage and from the far end back to
// it, then the indexes, built afresh from the rows.
QStringList CompactRepair::salvage(FileConnection& from, const QString& target, const QHash<QString, qint64>& counts)
{
    rebuilt_ = true;
    // The schema as far as it can be read, past entries the engine finds
    // damaged; nothing is written to it.
    from.run("PRAGMA writable_schema = ON");
    FileConnection to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    struct Object { QString type, name, sql; };
    QList<Object> objects;
    bool wholeSchema = true;
    {
        // In key order up to the damage, then from the far end back to it.
        qint64 lastKey = std::numeric_limits<qint64>::min();
        auto read = [&](sqlite3_stmt* st) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                lastKey = sqlite3_column_int64(st, 0);
                if (sqlite3_column_type(st, 3) == SQLITE_NULL || text(st, 2).startsWith("sqlite_")) continue;
                objects << Object{text(st, 1), text(st, 2), text(st, 3)};
            }
            return rc == SQLITE_DONE;
        };
        Stmt forward(from.db, "SELECT rowid, type, name, sql FROM sqlite_master ORDER BY rowid");
        wholeSchema = read(forward.st);
        if (!wholeSchema) {
            Stmt backward(from.db, "SELECT rowid, type, name, sql FROM sqlite_master WHERE rowid > ? ORDER BY rowid DESC");
            sqlite3_bind_int64(backward.st, 1, lastKey);
            read(backward.st);
        }
        // Tables first, so each index finds its table.
        std::stable_sort(objects.begin(), objects.end(),
                         [](const Object& a, const Object& b) { return a.type == "table" && b.type != "table"; });
    }
    if (!wholeSchema && objects.isEmpty())
        throw FileWorkError{Problem::Damaged, "The list of tables cannot be read: " + from.lastError()};

    if (to.run("BEGIN") != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
    // A table whose entry in the list is itself damaged (its text no longer
    // a statement) cannot be made again: its rows are out of reach and it is
    // named with the losses, never a reason to give up the rest.
    QStringList tables;
    QStringList unreadableEntries;
    for (const Object& o : objects) {
        if (o.type != "table") continue;
        if (to.run(o.sql.toUtf8().constData()) != SQLITE_OK) unreadableEntries << o.name;
        else tables << o.name;
    }
    auto made = [&](const QString& table) { return tables.contains(table, Qt::CaseInsensitive); };
    // A table of the program whose entry could not be read: its rows are
    // out of reach, the table itself is built empty.
    if (!wholeSchema || !unreadableEntries.isEmpty()) {
        for (const data::TableDef& t : data::Catalogue::instance().tables()) {
            if (made(t.name) || (wholeSchema && !unreadableEntries.contains(t.name, Qt::CaseInsensitive))) continue;
            for (const QString& sql : data::Catalogue::createStatements(t))
                if (to.run(sql.toUtf8().constData()) != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
            tables << t.name;
            losses_ << Loss{t.name, -1};
        }
    }
    // Tables of the file's own, beyond the program's, are named as lost too.
    for (const QString& name : unreadableEntries)
        if (!data::Catalogue::instance().table(name)) losses_ << Loss{name, counts.value(name, -1)};
    // Entries past reading take their names with them: the report says so.
    if (!wholeSchema) losses_ << Loss{QString(), -1};

    qint64 saved = 0;
    for (const Object& o : objects) {
        if (o.type != "table" || unreadableEntries.contains(o.name)) continue;
        const QString q = data::quoteName(o.name);
        sqlite3_stmt* probe = nullptr;
        if (sqlite3_prepare_v2(from.db, ("SELECT * FROM " + q + " LIMIT 0").toUtf8().constData(), -1, &probe, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(probe);
            losses_ << Loss{o.name, counts.value(o.name, -1)};
            continue;
        }
        const int n = sqlite3_column_count(probe);
        sqlite3_finalize(probe);
        QStringList marks;
        for (int i = 0; i < n; ++i) marks << "?";
        Stmt insert(to.db, "INSERT OR IGNORE INTO " + q + " VALUES (" + marks.join(", ") + ")");
        qint64 copied = 0;
        qint64 lastKey = 0;
        bool anyRead = false;
        auto copyFrom = [&](sqlite3_stmt* rows) {
            int rc;
            while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
                sqlite3_reset(insert.st);
                for (int i = 0; i < n; ++i) sqlite3_bind_value(insert.st, i + 1, sqlite3_column_value(rows, i + 1));
                if (sqlite3_step(insert.st) != SQLITE_DONE) throw FileWorkError{Problem::Failed, to.lastError()};
                lastKey = sqlite3_column_int64(rows, 0);
                anyRead = true;
                ++copied;
            }
            return rc == SQLITE_DONE;
        };
        bool whole;
        {
            Stmt forward(from.db, "SELECT rowid, * FROM " + q + " ORDER BY rowid");
            whole = copyFrom(forward.st);
        }
        if (!whole) {
            // From the file again, so the damaged page is met again and not read as sound.
            data::dropReadPages(from.db);
            Stmt backward(from.db, "SELECT rowid, * FROM " + q + " WHERE rowid > ? ORDER BY rowid DESC");
            sqlite3_bind_int64(backward.st, 1, anyRead ? lastKey : std::numeric_limits<qint64>::min());
            copyFrom(backward.st);
            qint64 stood = counts.value(o.name, -1);
            if (stood < copied) stood = countThroughIndexes(from.db, o.name);
            losses_ << Loss{o.name, stood >= copied ? stood - copied : -1};
        }
        saved += copied;
    }
    // A rebuild that could read no row at all of a file that had some is
    // no repair: the file stays as it is.
    if (saved == 0 && !losses_.isEmpty())
        throw FileWorkError{Problem::Damaged, "No row of the file could be read."};
    // An index's entry damaged past reading, or one of a table not made again,
    // is passed over: the program's own indexes are made afresh below.
    bool indexesLost = !wholeSchema;
    for (const Object& o : objects) {
        if (o.type == "table") continue;
        const int rc = to.run(o.sql.toUtf8().constData());
        // Rows the index refuses are no damaged entry: that stops the repair as before.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) throw FileWorkError{Problem::Failed, to.lastError()};
        if (rc != SQLITE_OK) indexesLost = true;
    }
    // Indexes whose entries were lost with part of the list: the program's
    // own, where the file lacks them. One that cannot be made stops the
    // repair: a file without its unique names would take a second client of
    // one name.
    if (indexesLost)
        for (const data::TableDef& t : data::Catalogue::instance().tables()) {
            if (!made(t.name)) continue;
            for (const QString& sql : data::Catalogue::createStatements(t).mid(1))
                if (to.run(sql.toUtf8().constData()) != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
        }
    // Keys handed out before stay handed out, even those of rows now lost.
    {
        sqlite3_stmt* seq = nullptr;
        if (sqlite3_prepare_v2(from.db, "SELECT name, seq FROM sqlite_sequence", -1, &seq, nullptr) == SQLITE_OK) {
            while (sqlite3_step(seq) == SQLITE_ROW) {
                const QString name = text(seq, 0);
                const qint64 value = sqlite3_column_int64(seq, 1);
                Stmt up(to.db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
                sqlite3_bind_int64(up.st, 1, value);
                sqlite3_bind_text(up.st, 2, name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                // A key counter not carried over would hand out a lost row's key again.
                if (sqlite3_step(up.st) != SQLITE_DONE) throw FileWorkError{Problem::Failed, to.lastError()};
                if (sqlite3_changes(to.db) == 0) {
                    Stmt add(to.db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
                    sqlite3_bind_text(add.st, 1, name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(add.st, 2, value);
                    if (sqlite3_step(add.st) != SQLITE_DONE) throw FileWorkError{Problem::Failed, to.lastError()};
                }
            }
        }
        sqlite3_finalize(seq);
    }
    if (to.run("COMMIT") != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
    return tables;
}

} // namespace maintenance
