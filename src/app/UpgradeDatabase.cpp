#include "app/UpgradeDatabase.h"

#include "app/ItemTotalsUpgrade.h"
#include "app/frmUpdating.h"
#include "data/Catalogue.h"

#include <QCoreApplication>
#include <memory>

namespace app {

UpgradeResult UpgradeDatabase(AppState& state, StartWait::Step* wait)
{
    UpgradeResult r;
    // A new connection replaces the one held; when the file cannot be opened
    // the handle keeps what it had.
    try {
        state.gDatabase = data::Database::open(state.databasePath(), true,
                                               wait ? wait->busyWaiting() : std::function<bool()>());
    } catch (const data::DbError& e) {
        r.error = e.text();
        r.busy = e.number() == data::err::Locked && wait && wait->ranOut();
    }
    if (!state.gDatabase) return r;
    r.opened = r.error.isEmpty();

    // Another program writing to the file holds it for as long as it writes:
    // the user learns at once why the start waits, and the wait has an end.
    std::unique_ptr<frmUpdating> ownBox;
    const auto showBox = [&]() -> frmUpdating& {
        if (wait) return wait->box();
        if (!ownBox) {
            ownBox = std::make_unique<frmUpdating>();
            ownBox->show();
            ownBox->repaint();
            QCoreApplication::processEvents();
        }
        return *ownBox;
    };
    if (wait) wait->waitOn(*state.gDatabase);

    try {
        const QStringList present = state.gDatabase->tableNames();
        bool missing = false;
        for (const data::TableDef& t : data::Catalogue::instance().tables()) {
            bool found = false;
            for (const QString& n : present)
                if (n.compare(t.name, Qt::CaseInsensitive) == 0) found = true;
            if (!found) missing = true;
        }
        if (missing) {
            showBox();
            r.built = state.gDatabase->createMissingTables();
        }
        state.gDatabase->createMissingColumns();
        // An older file's items are restated once, the box showing how far.
        if (itemTotalsDue(*state.gDatabase)) {
            frmUpdating& box = showBox();
            restateItemTotals(*state.gDatabase, [&box](qint64 done, qint64 total) { box.showProgress(done, total); });
        } else {
            restateItemTotals(*state.gDatabase);
        }
    } catch (const data::DbError& e) {
        r.error = e.text();
        r.busy = e.number() == data::err::Locked && wait && wait->ranOut();
    }
    try {
        if (r.error.isEmpty()) state.gDatabase->createMissingIndexes();
    } catch (const data::DbError&) {
        // Safe: the lookup indexes only make reading faster; a file that cannot take one now gets it at a later start.
    }
    return r;
}

} // namespace app
