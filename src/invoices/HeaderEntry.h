#pragma once
// What the invoice header takes from its boxes as typed: the date the save
// takes (or why it takes none), and whether a Previous Balance or Payment
// typed is taken. The screen reads the boxes and says what is refused.
#include "data/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace invoices {

// The invoice date from the date box's text `typed`. `storedShown`: the
// stored date's text as the box was filled with it (nullopt for an add).
//  - A date: taken; while the box still shows the stored value as filled,
//    the save leaves the stored value (a time of day an older version kept
//    with the date stays).
//  - A time of day alone passes the box, but names no day to bill on: refused.
//  - Any other text the box could not read leaves the stored value; an empty box: no date.
struct DateTaken {
    std::optional<QDate> date;
    bool keepStored = false;
    QString refusal;   // refused, in the user's words (empty: taken)
};
DateTaken takeInvoiceDate(const QString& typed, const std::optional<QString>& storedShown);

// A Previous Balance or Payment box holding `text`, read as `amount` (none:
// not an amount): why it is refused, empty when taken. `totalsPastLargest`:
// the totals it makes pass the largest amount, told as the box is left, as
// a price that does is told in its cell, not left to the save.
QString amountRefusal(const QString& text, const std::optional<data::Currency>& amount, bool totalsPastLargest);

} // namespace invoices
