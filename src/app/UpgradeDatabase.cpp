#include "app/UpgradeDatabase.h"

#include "app/ItemTotalsUpgrade.h"
#include "app/frmUpdating.h"
#include "data/Catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <optional>

namespace app {

namespace {

// Gives the handle its plain wait for a busy file back when the upgrade ends.
class PlainWaitAfter {
public:
    explicit PlainWaitAfter(std::shared_ptr<data::Database> db) : db_(std::move(db)), ms_(db_->busyWait()) {}
    ~PlainWaitAfter() { db_->setBusyWait(ms_); }
    PlainWaitAfter(const PlainWaitAfter&) = delete;
    PlainWaitAfter& operator=(const PlainWaitAfter&) = delete;

private:
    std::shared_ptr<data::Database> db_;
    int ms_;
};

} // namespace

UpgradeResult UpgradeDatabase(AppState& state, const WriteWait* wait)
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
    const auto showBox = [&box] {
        if (box) return;
        box = std::make_unique<frmUpdating>();
        box->show();
        box->repaint();
        QCoreApplication::processEvents();
    };
    // Another program writing to the file holds it for as long as it writes:
    // the user learns at once why the start waits, and the wait has an end.
    QElapsedTimer waiting;
    std::optional<PlainWaitAfter> plainWaitAfter;
    if (wait) {
        plainWaitAfter.emplace(state.gDatabase);
        state.gDatabase->setBusyWaiting([&, wait] {
            if (!waiting.isValid()) {
                waiting.start();
                showBox();
                box->showWaiting(QString("Another program is writing to the database file. Dictalyne waits for it "
                                         "to finish (at most %1 seconds).")
                                     .arg(wait->limitMs / 1000));
            }
            if (waiting.elapsed() >= wait->limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    }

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
            showBox();
            restateItemTotals(*state.gDatabase, [&box](qint64 done, qint64 total) { box->showProgress(done, total); });
        } else {
            restateItemTotals(*state.gDatabase);
        }
    } catch (const data::DbError& e) {
        r.error = e.text();
        r.busy = e.number() == data::err::Locked && waiting.isValid();
    }
    try {
        if (r.error.isEmpty()) state.gDatabase->createMissingIndexes();
    } catch (const data::DbError&) {
        // Safe: the lookup indexes only make reading faster; a file that cannot take one now gets it at a later start.
    }
    return r;
}

} // namespace app
