#include "app/UpgradeDatabase.h"

#include "app/frmUpdating.h"
#include "data/Catalogue.h"
#include "data/AmountLimit.h"
#include "data/LineTotals.h"
#include "data/Recordset.h"

#include <QCoreApplication>
#include <memory>

namespace app {

namespace {

// The file's own version number (SQLite's user_version): 1 once the items'
// Total Cost add up to what their invoices bill.
constexpr int kLineTotalsVersion = 1;

// A file an earlier version filled kept each item's Total Cost as its price
// plus its own tax to four decimals, so an invoice's lines did not add up to
// the SubTotal and Tax it bills. Each is written once as the invoice's lines
// are now worked out (data::lineTotals); the invoices' SubTotal, Tax and
// balances, what was billed, are left as they are.
void restateLineTotals(data::Database& db)
{
    if (db.scalar("PRAGMA user_version").toInt() >= kLineTotalsVersion) return;
    data::Database::Transaction tx(db);
    for (const QString table : {"InvoiceItems", "InvoiceItemsArchive"}) {
        const auto rows = db.rows(QString("SELECT [Index], [Invoice Index], [Unit Price], [Tx%], [Total Cost] FROM %1 "
                                          "ORDER BY [Invoice Index], [Index]")
                                      .arg(data::quoteName(table)));
        const auto amount = [](const QVariant& v) {
            return data::Currency::fromVariant(data::Recordset::fromStorage(v, data::Kind::Money));
        };
        for (size_t from = 0; from < rows.size();) {
            size_t to = from;
            std::vector<data::TaxedLine> lines;
            while (to < rows.size() && rows[to][1] == rows[from][1]) {
                const QVariant percent = rows[to][3];
                lines.push_back({amount(rows[to][2]), percent.isNull() ? std::nullopt
                                                                      : std::optional(data::Decimal::fromDouble(percent.toDouble()))});
                ++to;
            }
            std::vector<std::optional<data::Currency>> totals;
            try {
                totals = data::lineTotals(lines);
            } catch (const data::AmountTooLarge&) {
                // Safe: a line past the largest amount keeps the total it has;
                // the invoice's save refuses it with its message.
                from = to;
                continue;
            }
            for (size_t i = from; i < to; ++i)
                if (totals[i - from] != amount(rows[i][4]))
                    db.execute(QString("UPDATE %1 SET [Total Cost] = ? WHERE [Index] = ?").arg(data::quoteName(table)),
                               {totals[i - from] ? totals[i - from]->toVariant() : QVariant(), rows[i][0]});
            from = to;
        }
    }
    db.execute(QString("PRAGMA user_version = %1").arg(kLineTotalsVersion));
    tx.commit();
}

} // namespace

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
        if (missing) {
            box = std::make_unique<frmUpdating>();
            box->show();
            box->repaint();
            QCoreApplication::processEvents();
            r.built = state.gDatabase->createMissingTables();
        }
        state.gDatabase->createMissingColumns();
        restateLineTotals(*state.gDatabase);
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
