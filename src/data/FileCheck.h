#pragma once
// What a look over an open database file found: the engine's own findings,
// the tables whose rows could not all be read, and the program's columns a
// table lacks. Run when the file opens, so damage is told, never hidden
// behind an empty list.
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace data {

class Database;

struct FileCheck {
    QStringList problems;          // the engine's findings, at most a few
    QStringList unreadableTables;  // tables (or their indexes) that could not be read in full
    QStringList missingColumns;    // "Clients: Fax"

    bool sound() const { return problems.isEmpty() && unreadableTables.isEmpty() && missingColumns.isEmpty(); }
    // The text that tells the user, together with the tables just built
    // because the file lacked them; empty when there is nothing to tell.
    QString describe(const QStringList& builtTables = {}) const;
};

// `thorough` runs the full integrity check (slower, also compares indexes
// with their tables) instead of the quick one.
FileCheck checkFile(sqlite3* db, bool thorough = false);
FileCheck checkFile(Database& db, bool thorough = false);

// The look a program start waits for, a few pages whatever the file's size:
// the schema, the first and the last row of every table (its root page and
// both edges of its tree) and the columns each table lacks. When any of that
// cannot be read, the full look (checkFile) is taken at once and returned.
FileCheck checkStructure(Database& db);

// The full look on a handle of its own in another thread, so that the start
// of a large file does not wait for every page to be read. `done` is called
// on that thread with what was found, unless the look was stopped first or
// the file could not be opened.
class BackgroundFileCheck {
public:
    BackgroundFileCheck(const QString& path, std::function<void(const FileCheck&)> done);
    ~BackgroundFileCheck();
    // Stops the look (nothing is called) and waits for its thread.
    void stop();
    void stopIfOn(const QString& path);
    BackgroundFileCheck(const BackgroundFileCheck&) = delete;
    BackgroundFileCheck& operator=(const BackgroundFileCheck&) = delete;
    // Waits until the look has ended (for tests and benchmarks).
    void wait();

private:
    QString path_;
    std::mutex mutex_;
    sqlite3* handle_ = nullptr;   // the look's handle while it reads
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

// After a read failed on a damaged page: the engine keeps the page it could
// not take as sound in its memory as if it had, and the next read of it would
// hand back its rows unchecked. Every page kept is let go, so the next read
// takes them from the file again and meets the damage again.
void dropReadPages(sqlite3* db);

// How many statements of this process have failed on a damaged page so far
// (counted where the database turns the engine's failures into errors): a
// session that met one has the next start look at every page.
int damagedReads();

// Stops every look of this process in the background over that file (upkeep
// that wants the file alone calls it).
void stopBackgroundChecks(const QString& path);

} // namespace data
