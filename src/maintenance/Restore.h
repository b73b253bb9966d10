#pragma once
// The restore of a backup's database file and logo folder into the program
// folder. Nothing of the live file changes until the chosen file has been
// found to be a sound database of this program, and the live file is kept
// aside until the restored one has opened.
#include "data/FileUse.h"
#include "maintenance/DatabaseFiles.h"

#include <memory>

namespace maintenance {

// Where a backup's parts are looked for in the folder the user picked. A
// folder that is itself a backup's Logo folder (the exact name) counts as
// its parent for the logo.
QString backupDatabasePath(const QString& chosenFolder);
QString backupLogoPath(const QString& chosenFolder);

// The chosen file can be restored over the live one: it exists, is not the
// live file itself, and is a sound database of this program (`thorough`: its
// indexes are also read against its rows, which takes seconds on a large file).
Outcome checkRestoreSource(const QString& backupFile, const QString& liveFile, bool thorough = true);

class DatabaseRestore {
public:
    DatabaseRestore(QString backupFile, QString liveFile);
    ~DatabaseRestore();   // a safety copy still held is left on disk, never lost

    // With every handle on the live file closed: copies the backup beside the
    // live file, looks it over, keeps a copy of the live file aside, then
    // swaps the restored file in. Refused with InUse while another handle
    // holds the live file; on any refusal or failure the live file is as it was.
    // The live file is held alone from the copy until the swap; Busy, with
    // nothing changed, when another program keeps it past the wait.
    Outcome replace();
    // How the run waits while another program holds the live file (empty:
    // the engine's plain wait).
    BusyWaiting busyWaiting;
    // The restored file has opened: the copy kept aside goes.
    void keep();
    // The restored file would not open: the live file as it was comes back.
    Outcome undo();

    QString safetyPath() const { return live_ + ".before-restore"; }
    QString stagingPath() const { return live_ + ".restoring"; }

    // Tests stop a run here to see what each step leaves.
    std::function<void(const char* step)> afterStep;

private:
    Outcome failed(const QString& staging, bool swapped, Outcome why);
    QString backup_, live_;
    bool safetyHeld_ = false;
};

// What a restore cut off (the program closed, the computer stopped) left
// beside the live file, settled before the next start opens the file.
struct UnfinishedRestore {
    enum class Found {
        Nothing,      // no restore was cut off (or one is under way elsewhere: its files are left to it)
        NotChanged,   // cut off before its swap: the live file is as it was; what it wrote is removed
        Swapped,      // cut off after its swap: the restored file is the live one
    };
    Found found = Found::Nothing;
    // Where the database as it stood before the restore is kept, under a
    // name of its own, when it is not the live file itself (empty: nothing kept).
    QString kept;
};
// The staging copy never holds the user's only records (the live file and the
// backup are untouched while it is written) and goes, with its journal. The
// copy set aside goes only where it is the live file's bytes (whole, or the
// first part of them when cut off while being written); any other is kept
// under a name of its own, as it may be the only copy of the records the user
// had. Nothing is touched while another workstation has the file for upkeep.
UnfinishedRestore settleUnfinishedRestore(const QString& liveFile);

// The live file is there but cannot be opened (damaged, cut short, not a
// database, or another program's database): the backup takes its place, as a
// restore does, and the file as it stood is kept, unchanged, beside it under a
// name of its own (`kept`): "Dictalyne other program <date>.mdb" for another
// program's database, "Dictalyne unreadable <date>.mdb" for any other. On any
// refusal or failure the live file is as it was and nothing is kept.
Outcome restoreOverUnreadable(const QString& backupFile, const QString& liveFile, QString* kept);

// Makes the live logo folder hold the backup logo folder's files. `firstFile`
// receives the name the Logo setting takes: the first file listed.
Outcome restoreLogo(const QString& backupLogoFolder, const QString& liveLogoFolder, QString* firstFile);

} // namespace maintenance
