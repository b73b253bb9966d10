#pragma once
// What a look over an open database file found: the engine's own findings,
// the tables whose rows could not all be read, and the program's columns a
// table lacks. Run when the file opens, so damage is told, never hidden
// behind an empty list.
#include <QString>
#include <QStringList>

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

} // namespace data
