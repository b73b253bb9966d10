#pragma once
// Whether a payment was applied to an invoice while it was edited, from the
// bookings the payment pop-up writes beside the invoices' posting
// (InvoicePosting::paymentBookingsTable). The pop-up applies a payment to an
// invoice no computer holds: on this workstation too, once Unlock All
// Records cleared the edit's lock, and nothing stored says on which
// workstation it was applied. So the save's check names a Payment changed
// since the edit began as a payment applied, and claims no workstation,
// when a booking onto the invoice came after the edit began.
#include "app/EditSnapshot.h"
#include "data/Database.h"
#include "invoices/InvoiceTables.h"

#include <memory>
#include <vector>

namespace invoices {

class PaymentsApplied {
public:
    PaymentsApplied(std::shared_ptr<data::Database> db, InvoiceTables tables);

    // The latest payment booked onto the invoice (0: none; tables that post
    // no balances have none). Throws data::DbError.
    qint64 latest(qint64 invoice) const;

    // The edit of `invoice` begins: its latest booking is read now.
    void editBegins(qint64 invoice);
    // An edit that began unread (its undo copy could not be taken): its check names no payment as applied.
    void editUnread();

    // Whether the check's `changes` of `invoice` are a Payment changed by a
    // payment booked onto it since the edit began.
    bool appliedSince(qint64 invoice, const std::vector<app::SavedChange>& changes) const;

private:
    std::shared_ptr<data::Database> db_;
    InvoiceTables tables_;
    qint64 atEdit_ = 0;   // latest() as the edit began
};

} // namespace invoices
