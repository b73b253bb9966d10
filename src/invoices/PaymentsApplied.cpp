#include "invoices/PaymentsApplied.h"

#include "data/Catalogue.h"
#include "invoices/InvoicePosting.h"

#include <algorithm>
#include <limits>

namespace invoices {

namespace {
// No booking comes after it: a check names no payment as applied.
constexpr qint64 kUnread = std::numeric_limits<qint64>::max();
} // namespace

PaymentsApplied::PaymentsApplied(std::shared_ptr<data::Database> db, InvoiceTables tables)
    : db_(std::move(db)), tables_(std::move(tables))
{
}

qint64 PaymentsApplied::latest(qint64 invoice) const
{
    if (!tables_.postsBalances() || invoice == 0) return 0;
    // A booking carries the note it wrote on the invoice only when it was applied to this one.
    return db_
        ->scalar(QString("SELECT MAX([Payment Index]) FROM %1 WHERE [Chain Index] = ? AND Note IS NOT NULL")
                     .arg(data::quoteName(InvoicePosting::paymentBookingsTable())),
                 {invoice})
        .toLongLong();
}

void PaymentsApplied::editBegins(qint64 invoice)
{
    try {
        atEdit_ = latest(invoice);
    } catch (const data::DbError&) {
        // Safe: only the wording of a later check's message rests on it, which then names no payment.
        atEdit_ = kUnread;
    }
}

void PaymentsApplied::editUnread() { atEdit_ = kUnread; }

bool PaymentsApplied::appliedSince(qint64 invoice, const std::vector<app::SavedChange>& changes) const
{
    const bool paymentMoved = std::any_of(changes.begin(), changes.end(), [](const app::SavedChange& c) {
        return c.kind == app::SavedChange::Kind::Field && c.column == "Payment";
    });
    if (!paymentMoved) return false;
    try {
        return latest(invoice) > atEdit_;
    } catch (const data::DbError&) {
        // Safe: the changes are named all the same; only the payment goes unnamed as such.
        return false;
    }
}

} // namespace invoices
