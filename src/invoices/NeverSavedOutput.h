#pragma once
// An invoice never saved (an Add's or the counting run's row, still holding
// its unposted mark) is in no client's balance: a printed, sent or labelled
// copy would bill money the books do not hold. The invoices list's Print of
// its ticked invoices (its reports and its mailing labels) asks here first;
// the invoice shown on Invoices Entry asks NeverSaved (InvoiceOutcomes.h),
// and both say it in the same words (neverSavedText). The screen only says
// what it is given.
#include "data/Database.h"
#include "invoices/InvoiceTables.h"

#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

namespace invoices {

class NeverSavedOutput {
public:
    NeverSavedOutput(data::Database& db, const InvoiceTables& tables);

    // What the refusal of the output says, the way a screen names it: what
    // would be `refused` ("printed", "sent") and what to do once it is
    // saved (`thenDo`: "print", "send").
    struct Words {
        QString refused;
        QString thenDo;
    };

    // The invoices ticked with `rowMark`: what is said, naming each ticked
    // invoice never saved; empty when every one was saved. Throws data::DbError.
    QString tickedRefusal(const QString& rowMark, const Words& words) const;

private:
    // The invoices `which` picks (a condition on the invoice row `i`) that
    // were never saved, as (Index, Invoice Number), in the table's order.
    std::vector<std::pair<qint64, QString>> neverSaved(const QString& which, const QVariantList& params) const;

    data::Database& db_;
    InvoiceTables tables_;
};

} // namespace invoices
