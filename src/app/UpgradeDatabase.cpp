#include "app/UpgradeDatabase.h"

#include "app/ItemTotalsUpgrade.h"
#include "app/frmUpdating.h"
#include "data/Catalogue.h"

#include <QCoreApplication>
#include <memory>

namespace app {

UpgradeResult UpgradeDatabase(AppState& state)
{
    UpgradeResult r;
    // A new connection replaces the one held; when the file cannot be opened
    // the handle keeps what it had.
    try {
        state.gDatabase = data::Database::open(state.databasePath());
    } catch (const data::DbError& e) {
        r.error = e.text();
    }
    if (!state.gDatabase) return r;
    r.opened = r.error.isEmpty();

    std::unique_ptr<frmUpdating> box;
    try {
        const QStringList present = state.gDatabase->tableNames();
        bool missing = false;
        for (const data::TableDef& t : data::Catalogue::instance().tables()) {
            bool found = false;
            for (const QString& n : present)
                if (n.compare(t.name, Qt::CaseInsensitive) == 0) found = true;
            if (!found) missing = true;
        }
        const auto showBox = [&box] {
            if (box) return;
            box = std::make_unique<frmUpdating>();
            box->show();
            box->repaint();
            QCoreApplication::processEvents();
        };
        if (missing) {
            showBox();
            r.built = state.gDatabase->createMissingTables();
        }
        state.gDatabase->createMissingColumns();
        // An older file's items are restated once, the box showing how far.
        if (itemTotalsDue(*state.gDatabase)) {
            showBox();
            restateItemTotals(*state.gDatabase, [&box](qint64 done, qint64 total) { box->showProgress(done, total); });
        } else {
            restateItemTotals(*state.gDatabase);
        }
    } catch (const data::DbError& e) {
        r.error = e.text();
    }
    try {
        if (r.error.isEmpty()) state.gDatabase->createMissingIndexes();
    } catch (const data::DbError&) {
        // Safe: the lookup indexes only make reading faster; a file that cannot take one now gets it at a later start.
    }
    return r;
}

} // namespace app
