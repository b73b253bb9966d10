#pragma once
// Opens the database file into the shared handle and builds the tables the
// file lacks, showing the "Updating Records" box meanwhile. Called at
// start-up and by the restore right after a backup was copied back.
#include "app/AppState.h"

#include <QStringList>

class QWidget;

namespace app {

struct UpgradeResult {
    bool opened = false;       // the handle now points at the file
    QStringList built;         // tables created
    QString error;             // why opening or building failed ("" when it did not)
    bool busy = false;         // another program's write kept the file past the whole wait
};

// How the start waits while another program writes to the file: the wait box
// says so at once, and the wait ends after `limitMs`. Without it a busy file
// is waited for as every statement waits (Database::kBusyWaitMs), unseen.
struct WriteWait {
    int limitMs = 30000;
};

UpgradeResult UpgradeDatabase(AppState& state, const WriteWait* wait = nullptr);

} // namespace app
