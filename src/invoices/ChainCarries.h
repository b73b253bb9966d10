#pragma once
// Carries along clients' balance chains gathered over a command of many rows
// and written together at its end. A carry adds an amount to the Previous and
// Current Balance of every invoice of a client after a given one; a command
// that deletes thousands of rows would otherwise rewrite the same later
// invoices once for each row. Here each invoice gets the sum of every carry
// of its client that reaches it, together with what it takes back of its own
// payments, written at most once, the invoices in the table's order. Only
// those sums have to fit the money type, not each step on the way.
//
// Every carry of the program goes through here, a single one too
// (InvoicePosting::carryIntoLaterInvoices), and so does a payment's move of
// its invoice, so each invoice moved has its own payment row brought along
// with it (see apply()).
//
// The sums are exact (integer ten-thousandths); a balance the money type
// cannot hold refuses the change with the program's "too large" failure, as the
// column arithmetic does for a balance. apply() runs inside the caller's
// transaction.
#include "data/Currency.h"
#include "data/Database.h"
#include "invoices/InvoiceTables.h"

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace invoices {

class ChainCarries {
public:
    ChainCarries(data::Database& db, const InvoiceTables& tables);

    // Called with the step's name before the carries are written; a test
    // throws from it to see that the caller's change is rolled back.
    std::function<void(const char* step)> checkpoint;

    // Records that every invoice of `clientName` with an Index above
    // `afterIndex` gets `delta` added to its Previous and Current Balance (an
    // empty amount stays empty). An empty name or a zero amount carries nothing.
    void add(const QString& clientName, qint64 afterIndex, data::Currency delta);
    // Records that `invoice` gives back `amount` of its payments: its Payment
    // falls and its Current Balance rises by it (an empty amount stays empty).
    // A payment received is a negative amount given back.
    void takeBack(qint64 invoice, data::Currency amount);
    // Records that `invoice`'s own payment row is brought along, as a carry
    // or a take-back brings it (for totals moved in place; see ownRowsFollow).
    void follow(qint64 invoice);
    // Records that the own payment row of every invoice of `clientName` from
    // `fromIndex` on is brought along: a payment booked onto that invoice
    // went (deleted or moved to the archive), and the rows that held it as
    // printed after them hold it no longer. An empty name follows nothing.
    void followFrom(const QString& clientName, qint64 fromIndex);
    bool empty() const { return moves_.empty() && takenBack_.empty() && followed_.empty() && followedFrom_.empty(); }

    // Writes every carry and take-back recorded and forgets them; the own
    // payment row of each invoice written (and of each followed) is then
    // brought along (ownRowsFollow). Throws data::DbError.
    void apply();

    // Brings the own payment row of each of `invoices` to where the client
    // stood once that invoice was posted: its Current Balance, and what the
    // payments booked onto its chain that the statement prints after the row
    // took from it. One statement. Throws data::DbError.
    static void ownRowsFollow(data::Database& db, const QString& invoiceTable, const QString& paymentTable,
                              const std::vector<qint64>& invoices);

private:
    // Brings the own payment row of each of `invoices` to that invoice's
    // Current Balance as it now stands, in one statement.
    void followRows(const std::vector<qint64>& invoices);

    data::Database& db_;
    QString table_;
    QString payments_;   // "" where invoices have no payment rows
    // Per client: the amount carried from each starting Index, summed.
    std::map<QString, std::map<qint64, __int128>> moves_;
    // Per invoice: the payments it gives back, summed.
    std::map<qint64, __int128> takenBack_;
    std::set<qint64> followed_;
    // Per client: the first invoice whose own row and every later one's follow.
    std::map<QString, qint64> followedFrom_;
};

} // namespace invoices
