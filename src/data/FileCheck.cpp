/*
 * Looks a SQLite file over for damage and for columns the catalogue expects, and words the result
 * for the user. The full look starts with the engine's own check and reads tables one by one only
 * when that check finds something; the short look samples each table and falls back to the full
 * one on any failure. The background form runs the full look on its own connection and thread.
 * Running looks are kept in a list shared by the process, so they can be stopped by file path.
 */
#include "data/FileCheck.h"

#include "data/Catalogue.h"
#include "data/Database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <sqlite3.h>

namespace data {

namespace {

constexpr int kMaxFindings = 20;

// Every row of every column read, long values included: a damaged page
// anywhere in the table shows as a failed step.
bool readsInFull(sqlite3* db, const QString& table)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("SELECT * FROM " + quoteName(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    const int n = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) sqlite3_column_bytes(st, i);
    sqlite3_finalize(st);
    // rc holds the code that ended the loop. Only SQLITE_DONE means the rows ran out; a damaged
    // page or an interrupt ends it with another code and the table counts as unreadable.
    return rc == SQLITE_DONE;
}

// Gives the first column of each row as text. Rows read before a failure are still returned, so
// pass `failed` where a short list must not be taken for a whole one. A statement that cannot be
// prepared counts as failed too.
QStringList column0(sqlite3* db, const char* sql, bool* failed = nullptr)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (failed) *failed = rc != SQLITE_DONE;
    return out;
}

// Compares names without regard to case, as SQLite does. A catalogue table that is not in the file
// at all is passed over, so its columns are not listed.
QStringList missingColumns(sqlite3* db, const QStringList& tables)
{
    QStringList missing;
    for (const TableDef& def : Catalogue::instance().tables()) {
        QString present;
        for (const QString& t : tables)
            if (t.compare(def.name, Qt::CaseInsensitive) == 0) present = t;
        if (present.isEmpty()) continue;
        const QByteArray sql = ("SELECT name FROM pragma_table_info(" + QString("'%1'").arg(QString(present).replace("'", "''"))
                                + ")").toUtf8();
        const QStringList have = column0(db, sql.constData());
        for (const ColumnDef& c : def.columns) {
            bool there = false;
            for (const QString& h : have)
                if (h.compare(c.name, Qt::CaseInsensitive) == 0) there = true;
            // A column added later is added when the file is opened.
            if (!there && !c.addedLater) missing << def.name + ": " + c.name;
        }
    }
    return missing;
}

// Virtual tables have no root page of their own and are left out by the rootpage test; names
// starting with sqlite_ belong to the engine.
QStringList userTables(sqlite3* db)
{
    QStringList tables;
    for (const QString& t : column0(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0"))
        if (!t.startsWith("sqlite_")) tables << t;
    return tables;
}

} // namespace

FileCheck checkFile(sqlite3* db, bool thorough)
{
    FileCheck out;
    bool failed = false;
    const QStringList found =
        column0(db, thorough ? "PRAGMA integrity_check(20)" : "PRAGMA quick_check(20)", &failed);
    // When the check itself breaks off, the engine's error text becomes the one problem. It names
    // no tree, so every table is then read below.
    if (failed) out.problems << QString::fromUtf8(sqlite3_errmsg(db));
    else if (!(found.size() == 1 && found.first() == "ok")) out.problems = found.mid(0, kMaxFindings);

    // Indexes are kept along with tables, so that a damaged root page can be traced to the table
    // it serves.
    struct Object { QString name, table; int root; };
    QList<Object> objects;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, tbl_name, rootpage FROM sqlite_master WHERE rootpage > 0", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                objects << Object{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                  sqlite3_column_int(st, 2)};
        sqlite3_finalize(st);
    }
    QStringList tables;
    // An index carries its table's name in tbl_name and cannot share that name, so equal names
    // pick out the tables.
    for (const Object& o : objects)
        if (o.name == o.table && !o.name.startsWith("sqlite_")) tables << o.name;

    if (!out.problems.isEmpty()) {
        // The check met the damaged pages first: each table is read from the file.
        dropReadPages(db);
        QSet<QString> bad;
        // The engine names a damaged tree by its root page; an index's damage
        // is its table's, since queries through it fail or miss rows.
        static const QRegularExpression tree("Tree (\\d+) page");
        for (const QString& p : out.problems) {
            auto m = tree.match(p);
            if (!m.hasMatch()) continue;
            // If a finding names tree 7 and 7 is the root of an index, the table of that index is
            // marked.
            for (const Object& o : objects)
                if (o.root == m.captured(1).toInt() && !o.table.startsWith("sqlite_")) bad.insert(o.table);
        }
        // Findings may name no tree, and the check stops at its limit, so each table not yet
        // marked is read to the end.
        for (const QString& t : tables)
            if (!bad.contains(t) && !readsInFull(db, t)) bad.insert(t);
        // The set has no order, so the names are taken in schema order first, then those marked
        // through an index whose table is not in the list.
        for (const QString& t : tables)
            if (bad.contains(t)) out.unreadableTables << t;
        for (const QString& t : bad)
            if (!out.unreadableTables.contains(t)) out.unreadableTables << t;
    }

    out.missingColumns = missingColumns(db, tables);
    return out;
}

FileCheck checkFile(Database& db, bool thorough) { return checkFile(db.handle(), thorough); }

// Pages that a running statement still holds are not let go; checkFile has finalized its own
// statements before it calls this.
void dropReadPages(sqlite3* db) { sqlite3_db_release_memory(db); }

FileCheck checkStructure(Database& db)
{
    sqlite3* h = db.handle();
    bool failed = false;
    const QStringList tables = userTables(h);
    // The text is thrown away. This read is made for its failure flag, which the userTables call
    // above does not report.
    column0(h, "SELECT sql FROM sqlite_master", &failed);
    for (const QString& t : tables) {
        // column0 sets the flag anew on each call, so both loops stop at the first failure; a
        // later good read would otherwise erase it.
        if (failed) break;
        // The first row comes down the tree's left edge, the last down its right.
        for (const char* order : {"", " ORDER BY rowid DESC"}) {
            // An empty table yields no row and still counts as read. A table without a rowid fails
            // the descending query and so leads to the full look.
            const QByteArray sql = ("SELECT * FROM " + quoteName(t) + order + " LIMIT 1").toUtf8();
            column0(h, sql.constData(), &failed);
            if (failed) break;
        }
    }
    if (failed) return checkFile(db);
    FileCheck out;
    out.missingColumns = missingColumns(h, tables);
    return out;
}

namespace {
// The looks running in the background, to stop when upkeep wants their file.
std::mutex checksMutex;
// The pointers are not owned. A look enters itself when built and leaves at the start of its
// destruction, both under checksMutex.
std::vector<BackgroundFileCheck*> checks;
} // namespace

void stopBackgroundChecks(const QString& path)
{
    // The lock is held while each matching look is waited for, so none can be destroyed meanwhile.
    // A `done` callback must therefore not create, destroy or stop a look, or the two threads
    // would wait for each other.
    std::lock_guard<std::mutex> lock(checksMutex);
    for (BackgroundFileCheck* c : checks) c->stopIfOn(path);
}

BackgroundFileCheck::BackgroundFileCheck(const QString& path, std::function<void(const FileCheck&)> done) : path_(path)
{
    {
        std::lock_guard<std::mutex> lock(checksMutex);
        checks.push_back(this);
    }
    thread_ = std::thread([this, path, done = std::move(done)] {
        try {
            auto db = Database::open(path, false);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Under the same mutex as stop(): either the stop came first and is seen here, or
                // it comes later and finds the handle to interrupt.
                if (stopped_) return;
                handle_ = db->handle();
            }
            // Once stopped, every read of the look ends at once, the running one and those after it.
            sqlite3_progress_handler(
                db->handle(), 1000, [](void* stopped) { return static_cast<std::atomic<bool>*>(stopped)->load() ? 1 : 0; },
                &stopped_);
            const FileCheck found = checkFile(*db);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Cleared while the connection is still open, so stop() cannot interrupt a closed
                // handle.
                handle_ = nullptr;
            }
            // Reads cut short by a stop look like damage in `found`, so a stopped look must not
            // report. A stop that arrives after this test waits for `done` to return.
            if (!stopped_ && done) done(found);
        } catch (const DbError&) {
            // The file that could not be opened again is told by whatever uses it next.
        }
    });
}

void BackgroundFileCheck::wait()
{
    // Once joined, the thread is no longer joinable, so waiting again returns at once. The look's
    // own thread must not call this, as it would join itself.
    if (thread_.joinable()) thread_.join();
}

BackgroundFileCheck::~BackgroundFileCheck()
{
    {
        // Leaves the list before stopping, and lets the lock go first, so stopBackgroundChecks
        // cannot reach an object that is being destroyed.
        std::lock_guard<std::mutex> lock(checksMutex);
        checks.erase(std::remove(checks.begin(), checks.end(), this), checks.end());
    }
    stop();
}

void BackgroundFileCheck::stopIfOn(const QString& path)
{
    // Both paths are made absolute, so a relative spelling matches; symbolic links are not
    // resolved.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(path_).absoluteFilePath()) stop();
}

void BackgroundFileCheck::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        if (handle_) sqlite3_interrupt(handle_);
    }
    // Waits with mutex_ released, since the thread needs it to clear the handle before it can end.
    wait();
}

QString FileCheck::describe(const QStringList& builtTables) const
{
    // Named tables take the place of the engine's raw finding, which is shown only when no table
    // could be named. Missing columns and newly built tables are told in either case.
    QStringList parts;
    if (!unreadableTables.isEmpty())
        parts << "The database file is damaged: these tables could not be read in full, so some of their records "
                 "will be missing from the screens and lists:\n    "
                     + unreadableTables.join(", ")
                     + "\nRestore your last backup, or use Compact/Repair Database on the Utilities menu to save "
                       "what can still be read.";
    else if (!problems.isEmpty())
        parts << "The database file is damaged (" + problems.first()
                     + ").\nRestore your last backup, or use Compact/Repair Database on the Utilities menu.";
    if (!missingColumns.isEmpty())
        parts << "These columns are missing from the database file, so records of their tables cannot be saved:\n    "
                     + missingColumns.join("\n    ") + "\nRestore your last backup.";
    if (!builtTables.isEmpty())
        parts << "These tables were missing from the database file and have been created empty:\n    "
                     + builtTables.join(", ");
    return parts.join("\n\n");
}

} // namespace data
