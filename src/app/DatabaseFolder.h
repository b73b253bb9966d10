#pragma once
// Which folder holds the database this start opens. The program folder does,
// as every workstation that starts the program from it shares that file;
// only a program folder this user cannot write and that holds no database (an
// installed copy) sends the database to the user's own data folder, and the
// user is told so. A database in a program folder the user cannot write is
// never swapped for another, empty one: the start stops and says what to do.
#include <QString>

namespace app {

struct DatabaseFolder {
    QString folder;   // where the database is kept; empty: the program does not start
    QString told;     // what the user is told first (or why the program does not start); empty: nothing
    // The line every start shows while the program runs on a database other
    // than its program folder's, naming it; empty for the program folder's.
    QString inUse;
    // The part of `inUse` that may be shortened where it is shown too
    // narrow: the file's path, never what is said of it.
    QString inUsePath;
};

// `programFolderWritable` is asked of the folder by `canWriteIn` in the
// program, and given by tests, who may write anywhere.
DatabaseFolder chooseDatabaseFolder(const QString& programFolder, bool programFolderWritable,
                                    const QString& dataFolder);

// Whether this user can make and remove a file in `folder`: tried, not read
// from the folder's mode, which says nothing of a read-only mount or of the
// rights a network share gives.
bool canWriteIn(const QString& folder);

} // namespace app
