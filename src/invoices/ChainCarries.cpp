#include "invoices/ChainCarries.h"

#include "data/AmountLimit.h"
#include "data/Catalogue.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace invoices {

using data::Currency;

ChainCarries::ChainCarries(data::Database& db, QString invoicesTable) : db_(db), table_(std::move(invoicesTable)) {}

void ChainCarries::add(const QString& clientName, qint64 afterIndex, Currency delta)
{
    if (clientName.isEmpty() || delta == Currency{}) return;
    moves_[clientName][afterIndex] += delta.raw();
}

void ChainCarries::apply()
{
    if (moves_.empty()) return;
    if (checkpoint) checkpoint("chain: later invoices");
    const QString table = data::quoteName(table_);
    // Each invoice of a client gets the sum of the carries that start before
    // it. The invoices after a client's first start are read from the index
    // alone; the sums are written in the table's order, one row after the
    // next, so each page is changed once while it is at hand.
    struct Carry {
        qint64 invoice;
        __int128 amount;
    };
    std::vector<Carry> carries;
    data::Statement later(db_.handle(),
                          QString("SELECT [Index] FROM %1 WHERE [Client Name] = ? AND [Index] > ? ORDER BY [Index]").arg(table));
    for (const auto& [name, starts] : moves_) {
        later.bind({name, starts.begin()->first});
        auto next = starts.begin();
        __int128 running = 0;
        while (later.step()) {
            const qint64 invoice = later.int64(0);
            for (; next != starts.end() && next->first < invoice; ++next) running += next->second;
            if (running != 0) carries.push_back({invoice, running});
        }
        later.reset();
    }
    std::sort(carries.begin(), carries.end(), [](const Carry& a, const Carry& b) { return a.invoice < b.invoice; });

    data::Statement update(db_.handle(), QString("UPDATE %1 SET [Previous Balance] = MoneyAdd([Previous Balance], ?), "
                                                 "[Current Balance] = MoneyAdd([Current Balance], ?) WHERE [Index] = ?")
                                             .arg(table));
    for (const Carry& c : carries) {
        if (c.amount < std::numeric_limits<qint64>::min() || c.amount > std::numeric_limits<qint64>::max()) {
            // No amount takes a sum this large; only empty balances stay as they are.
            if (db_.scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ? AND ([Previous Balance] IS NOT NULL OR "
                                   "[Current Balance] IS NOT NULL)")
                               .arg(table),
                           {c.invoice})
                    .isValid())
                throw data::AmountTooLarge();
            continue;
        }
        // Bound as the stored integer: tens of thousands of rows.
        const QVariant amount = qlonglong(c.amount);
        update.bind({amount, amount, c.invoice});
        while (update.step()) {}
    }
    update.reset();
    moves_.clear();
}

} // namespace invoices
