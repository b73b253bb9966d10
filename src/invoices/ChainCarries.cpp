#include "invoices/ChainCarries.h"

#include "data/AmountLimit.h"
#include "data/BoundList.h"
#include "data/Catalogue.h"
#include "invoices/InvoicePosting.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace invoices {

using data::Currency;

ChainCarries::ChainCarries(data::Database& db, const InvoiceTables& tables)
    : db_(db), table_(tables.invoices), payments_(tables.payments)
{
}

void ChainCarries::add(const QString& clientName, qint64 afterIndex, Currency delta)
{
    if (clientName.isEmpty() || delta == Currency{}) return;
    moves_[clientName][afterIndex] += delta.raw();
}

void ChainCarries::takeBack(qint64 invoice, Currency amount)
{
    if (amount == Currency{}) return;
    takenBack_[invoice] += amount.raw();
}

void ChainCarries::follow(qint64 invoice) { followed_.insert(invoice); }

void ChainCarries::followFrom(const QString& clientName, qint64 fromIndex)
{
    if (clientName.isEmpty()) return;
    const auto [at, first] = followedFrom_.try_emplace(clientName, fromIndex);
    if (!first) at->second = std::min(at->second, fromIndex);
}

void ChainCarries::apply()
{
    if (empty()) return;
    if (checkpoint) checkpoint("chain: later invoices");
    const QString table = data::quoteName(table_);
    if (!followedFrom_.empty()) {
        data::Statement from(db_.handle(), QString("SELECT [Index] FROM %1 WHERE [Client Name] = ? AND [Index] >= ?").arg(table));
        for (const auto& [name, first] : followedFrom_) {
            from.bind({name, first});
            while (from.step()) followed_.insert(from.int64(0));
            from.reset();
        }
    }
    // Each invoice of a client gets the sum of the carries that start before
    // it. The invoices after a client's first start are read from the index
    // alone; the sums are written in the table's order, one row after the
    // next, so each page is changed once while it is at hand.
    struct Write {
        qint64 invoice;
        __int128 carry;
        __int128 back;
    };
    std::vector<Write> writes;
    data::Statement later(db_.handle(),
                          QString("SELECT [Index] FROM %1 WHERE [Client Name] = ? AND [Index] > ? ORDER BY [Index]").arg(table));
    for (const auto& [name, starts] : moves_) {
        later.bind({name, starts.begin()->first});
        auto next = starts.begin();
        __int128 running = 0;
        while (later.step()) {
            const qint64 invoice = later.int64(0);
            for (; next != starts.end() && next->first < invoice; ++next) running += next->second;
            if (running != 0) writes.push_back({invoice, running, 0});
        }
        later.reset();
    }
    for (const auto& [invoice, back] : takenBack_)
        if (back != 0) writes.push_back({invoice, 0, back});
    std::sort(writes.begin(), writes.end(), [](const Write& a, const Write& b) { return a.invoice < b.invoice; });

    // Each invoice's sums, gathered first and written by one statement for
    // each set of columns a row changes (a column nothing moves is not
    // written), over all the invoices that change those columns: a command
    // of thousands of invoices would otherwise start and end a statement for
    // each. Bound as the stored integers.
    data::BoundValues backs, carried, currents;
    std::vector<qint64> carriedOnly, takenBackOnly, both;
    // Every invoice written, then those only followed: their own payment
    // rows are brought along at the end (see followRows).
    std::vector<qint64> written;
    written.reserve(writes.size() + followed_.size());
    for (auto w = writes.begin(); w != writes.end();) {
        const qint64 invoice = w->invoice;
        __int128 carry = 0, back = 0;
        for (; w != writes.end() && w->invoice == invoice; ++w) {
            carry += w->carry;
            back += w->back;
        }
        const bool carries = carry != 0, takes = back != 0;
        __int128 current = carry + back;
        if (!Currency::fromWideSum(carry) || !Currency::fromWideSum(back) || !Currency::fromWideSum(current)) {
            // No amount takes a sum this large; only an empty amount stays as it is.
            const auto stored = db_.rows(QString("SELECT Payment IS NOT NULL, [Previous Balance] IS NOT NULL, "
                                                 "[Current Balance] IS NOT NULL FROM %1 WHERE [Index] = ?")
                                             .arg(table),
                                         {invoice});
            if (stored.empty()) continue;
            const auto check = [&](__int128& sum, int column) {
                if (Currency::fromWideSum(sum)) return;
                if (stored.front()[column].toInt() != 0) throw data::AmountTooLarge();
                sum = 0;
            };
            check(back, 0);
            check(carry, 1);
            check(current, 2);
        }
        if (takes) backs[invoice] = qint64(back);
        if (carries) carried[invoice] = qint64(carry);
        currents[invoice] = qint64(current);
        (!takes ? carriedOnly : !carries ? takenBackOnly : both).push_back(invoice);
        followed_.erase(invoice);
        written.push_back(invoice);
    }
    const auto update = [&](const char* set, const std::vector<qint64>& invoices, std::initializer_list<const data::BoundValues*> values) {
        if (invoices.empty()) return;
        data::Statement st(db_.handle(), QString("UPDATE %1 SET %2 WHERE [Index] IN (SELECT value FROM json_each(?))").arg(table, set));
        QVariantList params;
        for (size_t i = 0; i < values.size(); ++i) params << QVariant();
        params << data::boundList(invoices);
        st.bind(params);
        int position = 0;
        for (const data::BoundValues* v : values) st.bindValues(++position, *v);
        while (st.step()) {}
    };
    update("[Previous Balance] = MoneyAdd([Previous Balance], BoundValue(?1, [Index])), "
           "[Current Balance] = MoneyAdd([Current Balance], BoundValue(?2, [Index]))",
           carriedOnly, {&carried, &currents});
    update("Payment = MoneySub(Payment, BoundValue(?1, [Index])), "
           "[Current Balance] = MoneyAdd([Current Balance], BoundValue(?2, [Index]))",
           takenBackOnly, {&backs, &currents});
    update("Payment = MoneySub(Payment, BoundValue(?1, [Index])), "
           "[Previous Balance] = MoneyAdd([Previous Balance], BoundValue(?2, [Index])), "
           "[Current Balance] = MoneyAdd([Current Balance], BoundValue(?3, [Index]))",
           both, {&backs, &carried, &currents});
    written.insert(written.end(), followed_.begin(), followed_.end());
    followRows(written);
    moves_.clear();
    takenBack_.clear();
    followed_.clear();
    followedFrom_.clear();
}

void ChainCarries::followRows(const std::vector<qint64>& invoices)
{
    if (payments_.isEmpty() || invoices.empty()) return;
    if (checkpoint) checkpoint("chain: later payment rows");
    ownRowsFollow(db_, table_, payments_, invoices);
}

void ChainCarries::ownRowsFollow(data::Database& db, const QString& invoiceTable, const QString& paymentTable,
                                 const std::vector<qint64>& invoices)
{
    if (paymentTable.isEmpty() || invoices.empty()) return;
    // An invoice's own payment row (the one its save writes; not the rows
    // the payment pop-up booked) says, in the account's statement, where the
    // client stood once the invoice was posted. Moving the invoice and not
    // its row would leave the statement and the payments list telling
    // another balance than the invoice and the client do, so every invoice
    // written brings its row along, inside the same change, taken from the
    // invoice as it now stands. A booked row keeps the balance it was booked
    // at: it says what the client stood at when the payment came.
    // One statement over every invoice of the command: a command of thousands
    // of invoices would otherwise start and end a statement for each.
    const QString pay = data::quoteName(paymentTable);
    const QString bookings = data::quoteName(InvoicePosting::paymentBookingsTable());
    // A file with no booked row (most files) is spared asking for each row:
    // the row is its invoice's Current Balance.
    if (!InvoicePosting::holdsBookedRows(db)) {
        db.execute(QString("UPDATE %1 SET Balance = (SELECT i.[Current Balance] FROM %2 AS i WHERE i.[Index] = %1.[Invoice Index]) "
                           "WHERE [Invoice Index] IN (SELECT value FROM json_each(?))")
                       .arg(pay, data::quoteName(invoiceTable)),
                   {data::boundList(invoices)});
        return;
    }
    // A payment booked onto this invoice or one before it in the client's
    // chain lowered its Current Balance; where the statement prints that
    // payment after the invoice's row (by date, then as entered, as the
    // statement orders them), the row stands before it and still holds what
    // the payment took: the statement reads the invoice, then the payment
    // taking the balance down.
    db.execute(QString("UPDATE %1 SET Balance = (SELECT MoneyAdd(i.[Current Balance], COALESCE((SELECT SUM(b.Payment) "
                       "FROM %1 AS b JOIN %3 AS k ON k.[Payment Index] = b.[Index] WHERE b.[Client Name] = i.[Client Name] "
                       "AND b.[Invoice Index] > 0 AND b.[Invoice Index] <= i.[Index] "
                       "AND (b.[Date] > COALESCE(%1.[Date], '') OR (b.[Date] IS %1.[Date] AND b.[Index] > %1.[Index]))), 0)) "
                       "FROM %2 AS i WHERE i.[Index] = %1.[Invoice Index]) "
                       "WHERE [Invoice Index] IN (SELECT value FROM json_each(?)) "
                       "AND NOT EXISTS (SELECT 1 FROM %3 AS x WHERE x.[Payment Index] = %1.[Index])")
                   .arg(pay, data::quoteName(invoiceTable), bookings),
               {data::boundList(invoices)});
}

} // namespace invoices
