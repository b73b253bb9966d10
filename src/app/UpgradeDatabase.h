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
};

UpgradeResult UpgradeDatabase(AppState& state);

} // namespace app
