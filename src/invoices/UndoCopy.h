#pragma once
// The undo copy of one invoice's items while it is edited, kept in
// `InvoiceItemsTemp`. Each copy is keyed by the invoice's `Index`, the item
// table it was taken from and the workstation, written into the copy rows'
// `Select`: the entry screen and the archive screen, and two workstations,
// never restore or remove each other's copies.
#include "app/EditSnapshot.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "invoices/InvoicePosting.h"
#include "invoices/InvoiceTables.h"

#include <QStringList>
#include <memory>
#include <optional>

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
    // The same for a copy no longer wanted (the invoice saved, archived, or
    // gone): a failure is left, safely, since a stale copy is only ever
    // replaced by the next edit's, never restored.
    void forget(qint64 invoiceIndex);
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
    // One item of this key's copy: the item row it was taken from and how the user knows it.
    struct Item {
        qint64 original = 0;   // the item row's `Index` when the copy was taken
        QString named;         // "Letter two" (Item ID "A2", Unit Price $20.00)
    };
    std::vector<Item> items(qint64 invoiceIndex) const;

private:
    std::shared_ptr<data::Database> db_;
    data::Identity me_;
    InvoiceTables tables_;
};

// An invoice edit's Cancel putting back the items the edit wrote (the grid
// writes them before "+" and "-") from the undo copy, under the save's check:
// Unlock All Records may have let another workstation change and save the
// invoice meanwhile. What is stored is compared with what the edit last wrote
// (`written`, not what the user was only told of: their Cancel gave no word
// to write over it).
//  - Items as the edit last wrote them: put back unasked. Where a save
//    elsewhere worked the invoice's totals out from them, the totals follow
//    the items put back, and so does the client's balance (posted), told.
//  - Items changed elsewhere: named and asked; Yes puts back the items as the
//    edit began (the totals following as above), No leaves them as stored.
//  - The invoice gone (deleted or archived elsewhere): nothing put back.
// An item the copy holds that is found nowhere else is never dropped with the
// copy unnamed: the question or the message names it. The screen asks the
// question (`look`, with the file free), then `carryOut` writes inside the
// Cancel's transaction, checked again.
class ItemsPutBack {
public:
    ItemsPutBack(UndoCopy& copy, InvoicePosting& posting) : copy_(copy), posting_(posting) {}

    struct Plan {
        enum class Kind {
            Drop,      // the edit wrote no items: the copy only goes
            PutBack,   // unasked
            Ask,       // `question`: Yes puts back, No leaves them
            RowGone,   // nothing to put back into
        };
        Kind kind = Kind::Drop;
        bool totalsMoved = false;   // a save elsewhere worked the totals out from the items
        app::EditSnapshot now;      // what was found, checked again as it is carried out
        QString question;           // Ask
        QString told;               // said once the Cancel is through (none: nothing)
    };
    // What the Cancel of the edit of `invoice` is to do. `wroteItems`: the
    // edit wrote its items; `written`: what it last wrote. Reads only.
    Plan look(qint64 invoice, const app::EditSnapshot& written, bool wroteItems) const;

    struct Result {
        bool changedSince = false;   // the file moved since `look`: nothing written, look and ask again
        QString clientHeldBy;        // the totals could not follow: the client is held (nothing may be kept)
        QString told;                // to say once the Cancel is through
    };
    // Carries the plan out (`yes`: the answer to its question) inside the
    // caller's transaction. `expectedRows`: the rows the copy was taken with.
    Result carryOut(qint64 invoice, const Plan& plan, bool yes, int expectedRows);

private:
    // The copy's items not among `keys`, named, one a line (none: empty).
    QString onlyInCopy(qint64 invoice, const std::vector<qint64>& keys) const;
    UndoCopy& copy_;
    InvoicePosting& posting_;
};

// One invoice edit's items against its undo copy: the copy taken as the edit
// begins, whether the edit wrote its items since (the grid writes them before
// "+" and "-"), and its Cancel's put-back (ItemsPutBack): settled with the
// file free, where the user may be asked, then carried out inside the
// Cancel's change.
class EditedItems {
public:
    EditedItems(UndoCopy& copy, InvoicePosting& posting) : copy_(copy), posting_(posting) {}

    // The edit of `invoice` begins: its copy taken. Throws data::DbError:
    // then a Cancel leaves the items as they stand, so a copy that is not
    // there never costs the invoice its items.
    void begin(qint64 invoice);
    // The edit wrote its items: a Cancel has them to put back.
    void wrote() { wrote_ = true; }

    // The Cancel of the edit of `invoice`, read with the file free
    // (`written`: what the edit last wrote): the question it asks (empty:
    // none), whose answer `answer` takes. `invoice` 0: no edit's Cancel (an
    // add's), nothing to put back.
    QString settle(qint64 invoice, const app::EditSnapshot& written);
    void answer(bool yes) { yes_ = yes; }
    // The settled put-back written inside the Cancel's change (nothing
    // settled: nothing to write). False: the file moved since `settle`,
    // nothing was written, and the Cancel settles and asks again. Throws
    // data::DbError where the totals cannot follow the items put back (the
    // client is held): nothing of the Cancel may be kept. `told`: what to say
    // once the Cancel is through.
    bool carryOut(qint64 invoice, QString* told);

    // The edit ended (saved, cancelled, or its invoice kept as new): nothing is left to put back.
    void ended();

private:
    UndoCopy& copy_;
    InvoicePosting& posting_;
    int rows_ = 0;                              // the rows the copy was taken with
    bool wrote_ = false;
    std::optional<ItemsPutBack::Plan> plan_;    // the Cancel's put-back, settled before it writes
    bool yes_ = false;                          // the answer to its question
};

} // namespace invoices
