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
// live file itself, and is a sound database of this program.
Outcome checkRestoreSource(const QString& backupFile, const QString& liveFile);

class DatabaseRestore {
public:
    DatabaseRestore(QString backupFile, QString liveFile);
    ~DatabaseRestore();   // a safety copy still held is left on disk, never lost

    // With every handle on the live file closed: copies the backup beside the
    // live file, looks it over, keeps a copy of the live file aside, then
    // swaps the restored file in. Refused with InUse while another handle
    // holds the live file; on any refusal or failure the live file is as it was.
    Outcome replace();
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

// Makes the live logo folder hold the backup logo folder's files. `firstFile`
// receives the name the Logo setting takes: the first file listed.
Outcome restoreLogo(const QString& backupLogoFolder, const QString& liveLogoFolder, QString* firstFile);

} // namespace maintenance
