#pragma once
// The undo copy of one invoice's items while it is edited, kept in
// `InvoiceItemsTemp`. Each copy is keyed by the invoice's `Index`, the item
// table it was taken from and the workstation, written into the copy rows'
// `Select`: the entry screen and the archive screen, and two workstations,
// never restore or remove each other's copies.
#include "data/Database.h"
#include "data/RecordLock.h"
#include "invoices/InvoiceTables.h"

#include <memory>

namespace invoices {

class UndoCopy {
public:
    UndoCopy(std::shared_ptr<data::Database> db, data::Identity me, InvoiceTables tables = InvoiceTables::current());

    // The `Select` value that marks this workstation's copies of this table.
    QString key() const;

    // Takes the copy of the invoice's items (replacing any earlier copy of
    // this key, also for an invoice without items). Returns the rows copied.
    int take(qint64 invoiceIndex);
    // Removes this key's copy of the invoice.
    void clear(qint64 invoiceIndex);
    // Rows of this key's copy of the invoice.
    int rows(qint64 invoiceIndex) const;
    // Puts the items back as they were when the copy was taken: every item
    // row of the invoice goes, the copy comes back as new rows (in the
    // copy's order), the copy is removed; one transaction. `isAdd`: a new
    // invoice, which has no copy: its items are only removed. When the copy
    // has fewer rows than were taken (`expectedRows`), the items are left
    // as they stand and false is returned: a copy that went missing never
    // costs the invoice its items.
    bool restore(qint64 invoiceIndex, bool isAdd, int expectedRows);

private:
    std::shared_ptr<data::Database> db_;
    data::Identity me_;
    InvoiceTables tables_;
};

} // namespace invoices
