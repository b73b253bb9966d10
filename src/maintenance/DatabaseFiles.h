#pragma once
// File work shared by backup, restore and compact: what a database file is,
// a consistent copy of a file in use, the atomic swap of a new file into
// place, and the copy of the logo folder's files.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace maintenance {

// Why a run stopped; the dialogs choose their boxes from it.
enum class Problem {
    None,
    NothingChosen,        // neither the database nor the logo ticked
    ProgramFolder,        // a backup into the program folder itself
    NotFound,             // no database file where one was looked for
    SameFile,             // a restore of the live file onto itself
    NotADatabase,         // not a database file at all (or an empty one)
    Damaged,              // the engine's integrity check failed
    NotOurs,              // a database, but not one of this program
    InUse,                // another handle or workstation holds the file
    Busy,                 // another program kept the engine's lock on the file past the wait (or the user stopped waiting)
    LogoFolderMissing,    // no logo folder to restore from
    LogoFolderEmpty,      // a logo folder without a file
    DriveNotReady,        // the chosen drive or folder cannot be reached
    IoError,              // the device failed while the file was read
    Failed,               // anything else: space, permission
};

struct Outcome {
    Problem problem = Problem::None;
    QString detail;       // the file system's or the engine's own words
    bool ok() const { return problem == Problem::None; }
};

// A name inside a folder the user picked: a drive or file-system root, which
// already ends in a separator, gets no second one (E:\Logo, /Logo).
QString joinPath(const QString& folder, const QString& name);

// Whether two paths name one file or folder on disk, through links,
// letter case (where the file system ignores it) and trailing separators.
// A path that does not exist is compared through its nearest existing folder.
bool samePlace(const QString& a, const QString& b);

// Opens the file for reading only and looks at it: a database, sound, and
// holding every table of `requiredTables`. Changes nothing on disk.
Outcome inspectDatabase(const QString& path, const QStringList& requiredTables, bool thorough = true);
// Whether the file is a database that can be read and holds tables, none of
// them this program's: another program's database in this one's place (the
// start refuses such a file as it refuses one that cannot be read).
bool isAnotherProgramsDatabase(const QString& path);
// The tables a file must hold to be this program's: every table of the
// catalogue but those added in later versions, which a restore builds.
QStringList programTables();
QStringList allTables();

// How an upkeep waits while another program holds the engine's lock on a
// file: asked again and again while the lock stands, true to wait on, false
// to give up (the step then ends with Busy). Empty: the engine's plain wait.
using BusyWaiting = std::function<bool()>;

// A consistent copy of `source` (which other handles may be writing) into a
// new file `target`, through the engine's online backup: committed rows only,
// never a half-written page. A lock another program keeps on `source` is
// waited for through `waiting`; Busy when it still stands at the end.
void copyOnline(const QString& source, const QString& target, const BusyWaiting& waiting = {});
// Waits through `waiting` until no other handle, of this program or another,
// reads or writes `path`, and lets go at once: Busy when one still does at
// the end of the wait. A look before the program closes its screens for an
// upkeep that must have the file alone, so a busy file refuses the run with
// every screen and its work as they were. This program's own look over the
// file in the background is stopped first, not waited for. A missing file,
// or one the engine cannot read as a database, is left for the run to find.
Outcome waitUntilFree(const QString& path, const BusyWaiting& waiting);
// Writes the file's data through to the disk before it is swapped in.
void flushToDisk(const QString& path);
// Removes a database file this upkeep wrote for itself (a part, a staging
// copy, a compacted sibling) together with the journal the engine keeps
// beside it: a write that failed for want of room can leave that journal,
// and it belongs to no other file. Never for the live database, whose
// journal holds what a cut-off write must undo. False when either is still there.
bool removeWorkFile(const QString& path);
// Puts `from` in the place of `to` in one step: at every moment `to` is
// either the old file or the new one.
void replaceFile(const QString& from, const QString& to);

// A name beside `file` for a copy of it kept for the user: its base name,
// `words` and the minute `when`, never the name of a file already there
// ("Dictalyne damaged 2026-12-16 10.05.mdb", else "... (2).mdb").
QString keptNameBeside(const QString& file, const QString& words, const QDateTime& when);

// Clears a read-only attribute so the file can be replaced or removed.
void makeWritable(const QString& path);

// Makes `target` hold exactly the files of `source` (subfolders of target
// stay; those of source are not copied). Files are copied first and the
// target's other files deleted after (DeleteLogoFolderFiles), so a failure
// never leaves the target emptier than before, nor the logo the settings
// name gone. Source and target the same folder: nothing to do. Returns the
// names copied, in the order the folder lists them.
QStringList mirrorFiles(const QString& source, const QString& target);

// Deletes every file of a logo folder but those named in `keep` (the files
// just copied in), read-only ones included; subfolders and their files
// stay. A file that cannot be deleted stays.
void DeleteLogoFolderFiles(const QString& folder, const QStringList& keep);

// Thrown by the helpers above; `problem` is Failed unless said otherwise.
struct FileWorkError {
    Problem problem;
    QString detail;
};

// A plain engine connection on a file that closes itself; for the upkeep
// work that must not go through the program's handle (which builds tables
// in an empty file and marks itself a holder of the file).
struct FileConnection {
    sqlite3* db = nullptr;
    FileConnection(const QString& path, int flags);   // throws FileWorkError
    ~FileConnection();
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;
    // Runs one statement to its end; the engine's result code.
    int run(const char* sql, const QVariantList& params = {});
    QString lastError() const;
    // A lock another handle holds is waited for through `waiting` instead of
    // the plain wait.
    void setBusyWaiting(BusyWaiting waiting);
    // BEGIN EXCLUSIVE; the engine's result code. With a `waiting`, this
    // connection holds no lock at all while the wait is asked (the program's
    // own reads, run by the wait's events, go through).
    int beginExclusive();
    // Takes the file alone for as long as this connection stays open: no
    // other handle, of this program or another, reads or writes it until
    // then, so nothing written elsewhere can fall between a copy of the file
    // and its replacement. Throws Busy when another handle still holds it at
    // the end of the wait. A file the engine cannot read as a database is
    // nobody's to write: it stays unheld, for the caller to find as it reads.
    void holdAlone();

private:
    BusyWaiting waiting_;
};

} // namespace maintenance
