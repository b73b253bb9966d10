#pragma once
// The invoice an add works on: the numbered row its Add stored at once, or
// the counting run's invoice taken over as it stands. It is the only row
// the add's Cancel may remove, and only while no other workstation is
// working on it and none has saved it. An add whose row went meanwhile
// (deleted elsewhere: the add holds no lock) keeps what was typed as a new
// invoice, its number kept where still free.
#include "data/RecordLock.h"
#include "invoices/InvoicePosting.h"

#include <QString>
#include <vector>

namespace data {
class SettingsStore;
}

namespace invoices {

class AddedInvoice {
public:
    // `settings`: the stored numbering choices (none: the defaults).
    AddedInvoice(InvoicePosting& posting, data::Identity me, const data::SettingsStore* settings);

    // The row the add stored, or the counting run's (0: none).
    qint64 index() const { return index_; }
    // The add is the counting run's invoice, added under the lock the run left on it.
    bool counted() const { return counted_; }

    // The counting run's invoice is the next add's: taken over once it is held by this computer.
    void countedNext() { counted_ = true; }
    // The counting run's invoice taken over as it stands: its row and items are stored already.
    void takeOverCounted(qint64 index) { index_ = index; }
    // A new numbered invoice stored for the add (its number as the Add makes
    // it, this year's). Throws data::DbError, having stored nothing.
    InvoicePosting::NewInvoice start();

    // What was typed made a new invoice after the add's row went (`told`
    // says how): its items `lines` given their new rows. `told` comes first
    // in what is said, then the number it keeps or has instead. Throws
    // data::DbError, having stored nothing.
    struct Again {
        InvoicePosting::NewInvoice invoice;
        QString told;
    };
    Again keepAsNew(const QString& told, const QString& typedNumber, std::vector<ItemLine>& lines, qint64 clientIndex);

    // The add's Cancel, inside its change, with the invoice `shown`: the row
    // the add stored removed, unless another workstation is working on it or
    // has saved it (its amount stands in the client's account). Returns what
    // to say once the Cancel is through (empty: nothing).
    QString giveUp(qint64 shown);

    // An edit's row went: no row is the add's.
    void dropRow() { index_ = 0; }
    // The add ended, saved or cancelled.
    void ended();

private:
    NumberSettings numbering() const;

    InvoicePosting& posting_;
    data::Identity me_;
    const data::SettingsStore* settings_;
    qint64 index_ = 0;
    bool counted_ = false;
};

} // namespace invoices
