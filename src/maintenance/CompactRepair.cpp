#include "maintenance/CompactRepair.h"

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/FileUse.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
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

QStringList tableNames(sqlite3* db)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) out << text(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw FileWorkError{(rc & 0xff) == SQLITE_CORRUPT ? Problem::Damaged : Problem::NotADatabase,
                            QString::fromUtf8(sqlite3_errmsg(db))};
    return out;
}

} // namespace

CompactRepair::CompactRepair(QString source) : source_(std::move(source)) {}

QString CompactRepair::siblingPath() const { return source_.left(source_.size() - 1) + "N"; }

Outcome CompactRepair::run()
{
    lost_.clear();
    rebuilt_ = false;
    const QString sibling = siblingPath();
    // A run cut off after writing its file but before the swap leaves both:
    // the source is the truth then, and the sibling is written anew. A
    // source gone with a sound sibling beside it (a swap done in two steps
    // and cut off between them) is the sibling put in its place.
    if (!QFileInfo::exists(source_)) {
        if (!QFileInfo::exists(sibling) || !inspectDatabase(sibling, programTables()).ok())
            return {Problem::NotFound, source_};
        try {
            replaceFile(sibling, source_);
        } catch (const FileWorkError& e) {
            return {e.problem, e.detail};
        }
    }
    std::unique_ptr<data::FileUse> use = data::FileUse::take(source_, data::FileUse::Mode::Exclusive);
    if (!use) return {Problem::InUse, source_};

    auto cleanUp = [&] {
        if (QFileInfo::exists(source_)) QFile::remove(sibling);
    };
    try {
        if (QFileInfo::exists(sibling)) {
            makeWritable(sibling);
            if (!QFile::remove(sibling))
                throw FileWorkError{Problem::Failed, "The file left by an earlier run cannot be removed: " + sibling};
        }
        if (afterStep) afterStep("taken");

        QStringList tables;
        QHash<QString, qint64> counts;
        {
            // Read and write: a journal left by a cut-off write is played back first.
            FileConnection c(source_, SQLITE_OPEN_READWRITE);
            tables = tableNames(c.db);
            counts = rowCounts(c.db, tables);
            const int rc = c.run("VACUUM INTO ?", {sibling});
            if (rc != SQLITE_OK) {
                const int primary = rc & 0xff;
                if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
                    throw FileWorkError{primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Problem::InUse
                                                                                         : Problem::Failed,
                                        c.lastError()};
                QFile::remove(sibling);
            }
        }
        if (!QFileInfo::exists(sibling) || !inspectDatabase(sibling, tables).ok()) {
            QFile::remove(sibling);
            salvage(sibling);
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

        replaceFile(sibling, source_);
        if (afterStep) afterStep("replaced");
    } catch (const FileWorkError& e) {
        cleanUp();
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

// What can be read of a damaged file, into a new one: the schema, then each
// table's rows in key order up to the damage and from the far end back to
// it, then the indexes, built afresh from the rows.
void CompactRepair::salvage(const QString& target)
{
    rebuilt_ = true;
    FileConnection from(source_, SQLITE_OPEN_READWRITE);
    FileConnection to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    struct Object { QString type, name, sql; };
    QList<Object> objects;
    {
        Stmt s(from.db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                        "ORDER BY type = 'table' DESC");
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) objects << Object{text(s.st, 0), text(s.st, 1), text(s.st, 2)};
        if (rc != SQLITE_DONE)
            throw FileWorkError{Problem::Damaged, "The list of tables cannot be read: " + from.lastError()};
    }
    if (to.run("BEGIN") != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
    for (const Object& o : objects)
        if (o.type == "table" && to.run(o.sql.toUtf8().constData()) != SQLITE_OK)
            throw FileWorkError{Problem::Failed, to.lastError()};

    for (const Object& o : objects) {
        if (o.type != "table") continue;
        const QString q = data::quoteName(o.name);
        Stmt probe(from.db, "SELECT * FROM " + q + " LIMIT 0");
        const int n = sqlite3_column_count(probe.st);
        QStringList marks;
        for (int i = 0; i < n; ++i) marks << "?";
        Stmt insert(to.db, "INSERT OR IGNORE INTO " + q + " VALUES (" + marks.join(", ") + ")");
        bool whole = true;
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
            }
            return rc == SQLITE_DONE;
        };
        {
            Stmt forward(from.db, "SELECT rowid, * FROM " + q + " ORDER BY rowid");
            whole = copyFrom(forward.st);
        }
        if (!whole) {
            lost_ << o.name;
            Stmt backward(from.db, "SELECT rowid, * FROM " + q + " WHERE rowid > ? ORDER BY rowid DESC");
            sqlite3_bind_int64(backward.st, 1, anyRead ? lastKey : std::numeric_limits<qint64>::min());
            copyFrom(backward.st);
        }
    }
    for (const Object& o : objects)
        if (o.type != "table" && to.run(o.sql.toUtf8().constData()) != SQLITE_OK)
            throw FileWorkError{Problem::Failed, to.lastError()};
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
                sqlite3_step(up.st);
                if (sqlite3_changes(to.db) == 0) {
                    Stmt add(to.db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
                    sqlite3_bind_text(add.st, 1, name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(add.st, 2, value);
                    sqlite3_step(add.st);
                }
            }
        }
        sqlite3_finalize(seq);
    }
    if (to.run("COMMIT") != SQLITE_OK) throw FileWorkError{Problem::Failed, to.lastError()};
}

} // namespace maintenance
