#pragma once
// Opens the database file into the shared handle and builds the tables the
// file lacks, showing the "Updating Records" box meanwhile. Called at
// start-up and by the restore right after a backup was copied back.
#include "app/AppState.h"
#include "app/StartWait.h"

#include <QStringList>

class QWidget;

namespace app {

struct UpgradeResult {
    bool opened = false;       // the handle now points at the file
    QStringList built;         // tables created
    QString error;             // why opening or building failed ("" when it did not)
    bool busy = false;         // another program's write kept the file past the whole wait
};

// `wait`: the start's step that brings the file up to date, whose wait for a
// file another program holds is told at once and has an end (see StartWait).
// Without it a busy file is waited for as every statement waits
// (Database::kBusyWaitMs), unseen.
UpgradeResult UpgradeDatabase(AppState& state, StartWait::Step* wait = nullptr);

} // namespace app
