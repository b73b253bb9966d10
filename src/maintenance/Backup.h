#pragma once
// The backup of the database file and the logo folder into a folder the
// user picked. The database is copied while it stays open, through the
// engine's online backup, and the copy is looked over before it takes the
// place of an earlier backup in that folder.
#include "maintenance/DatabaseFiles.h"

namespace maintenance {

struct BackupRequest {
    QString programFolder;    // holds the live Dictalyne.mdb and Logo
    QString destination;      // the folder the user picked
    bool database = true;
    bool logo = true;
    // How the copy waits while another program holds the database file
    // (empty: the engine's plain wait); Busy when it still does at the end.
    BusyWaiting busyWaiting = {};
};

Outcome runBackup(const BackupRequest& r);

// The names inside a folder: the database file and the logo folder.
inline const QString kDatabaseName = "Dictalyne.mdb";
inline const QString kLogoFolderName = "Logo";

} // namespace maintenance
