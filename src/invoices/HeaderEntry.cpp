/*
 * Turns the text typed in the invoice header's boxes into a value to take or a reason to refuse
 * it, with no widget or database involved.
 */
#include "invoices/HeaderEntry.h"

#include "app/SharedRoutines.h"
#include "data/AmountLimit.h"
#include "ui/DisplayText.h"

namespace invoices {

DateTaken takeInvoiceDate(const QString& typed, const std::optional<QString>& storedShown)
{
    DateTaken t;
    const ui::DateEntry entry = ui::readDateEntry(typed);
    if (entry.ok && entry.date.isValid()) {
        t.date = entry.date;
        // Compared as text, so the same day retyped in another form counts as a change.
        t.keepStored = storedShown && typed == *storedShown;
    } else if (entry.ok) {
        t.refusal = app::dateEntryMessage(typed);
    } else {
        t.keepStored = !typed.isEmpty();
    }
    return t;
}

QString amountRefusal(const QString& text, const std::optional<data::Currency>& amount, bool totalsPastLargest)
{
    if (text.isEmpty() || (amount && !totalsPastLargest)) return {};
    return amount ? data::amountTooLargeText() : ui::numericRefusal(text);
}

} // namespace invoices
