#include "invoices/ChainCarries.h"

#include "data/AmountLimit.h"
#include "data/Catalogue.h"

#include <limits>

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
    // The last range of a client is open: every invoice after its last start.
    constexpr qint64 kOpen = std::numeric_limits<qint64>::max();
    const QString sql = QString("UPDATE %1 SET [Previous Balance] = MoneyAdd([Previous Balance], ?), "
                                "[Current Balance] = MoneyAdd([Current Balance], ?) "
                                "WHERE [Client Name] = ? AND [Index] > ? AND [Index] <= ?")
                            .arg(data::quoteName(table_));
    const QString anyAmount = QString("SELECT 1 FROM %1 WHERE [Client Name] = ? AND [Index] > ? AND [Index] <= ? AND "
                                      "([Previous Balance] IS NOT NULL OR [Current Balance] IS NOT NULL) LIMIT 1")
                                  .arg(data::quoteName(table_));
    for (const auto& [name, starts] : moves_) {
        __int128 running = 0;
        for (auto it = starts.begin(); it != starts.end(); ++it) {
            running += it->second;
            if (running == 0) continue;
            const auto next = std::next(it);
            const qint64 from = it->first;
            const qint64 upTo = next == starts.end() ? kOpen : next->first;
            if (running < std::numeric_limits<qint64>::min() || running > std::numeric_limits<qint64>::max()) {
                // No amount can take a sum this large; only a range without
                // amounts (an empty one, or empty balances) is left unharmed.
                if (db_.scalar(anyAmount, {name, from, upTo}).isValid()) throw data::AmountTooLarge();
                continue;
            }
            const QVariant amount = QVariant::fromValue(Currency::fromRaw(qint64(running)));
            db_.execute(sql, {amount, amount, name, from, upTo});
        }
    }
    moves_.clear();
}

} // namespace invoices
