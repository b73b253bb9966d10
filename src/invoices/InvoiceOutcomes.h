#pragma once
// What the invoice screens tell of their posting's outcomes, decided from
// the outcome alone: a save refused, a client renamed meanwhile, a delete
// refused. The screen only says it.
#include "invoices/InvoicePosting.h"

#include <QString>

namespace invoices {

// Said of an invoice deleted or archived by another workstation meanwhile.
QString rowGoneText();

// An invoice never saved (an Add's or the counting run's row, still holding
// its unposted mark): its amount is in no client's balance. What is said
// when it would be `refused` ("printed", "sent", "moved to the archive"),
// with what to do (`thenDo`: "print", "send", "archive"), of the invoice
// named `subject` ("This invoice" where it is shown); and the flag the
// invoice screen shows while it is shown.
QString neverSavedText(const QString& refused, const QString& thenDo, const QString& subject = "This invoice");
QString neverSavedCaption();
// What the invoices list shows after such an invoice's number.
QString neverSavedNote();

// What is decided of an invoice never saved, from what the posting finds of
// it: the flag the invoice screen shows over it, and whether an output of it
// (a print, a send, the archive move; the invoices list's too) is refused.
class NeverSaved {
public:
    explicit NeverSaved(const InvoicePosting& posting) : posting_(posting) {}
    // The flag shown over invoice `index` while it is browsed (none while it
    // is added or edited, whose own word shows, nor for a saved invoice).
    QString flag(qint64 index, bool browsing) const;
    // What is said when invoice `index` would be `refused` (see
    // neverSavedText); empty: it was saved, and may go. Throws data::DbError.
    QString refusal(qint64 index, const QString& refused, const QString& thenDo) const;

private:
    const InvoicePosting& posting_;
};

// What the items say once another workstation's change to them is shown:
// the cells typed into keep the typing, the rest show the other's values
// (`read`); or, the items not read again, that they stay as typed.
QString itemsShownAgainText(bool read);

// A save the posting refused: what is said, whether as an error, and
// whether the number box is the one to mend. Nothing was stored: the typed
// values stay to be mended and saved again. `checksNumber`: the screen
// checks the number before the save (where it does not, a number taken is
// met only as the table's refusal of a second row with it); `holder`: who
// holds the client row; `subject`: a failure's cause, told with it.
struct SaveRefusalTold {
    QString text;
    bool error = true;
    bool mendsNumber = false;
};
SaveRefusalTold saveRefusalTold(Outcome o, const QString& holder, const QString& subject, bool checksNumber);

// A save of a client chosen from the client records and renamed on another
// workstation since (`saved` the save's outcome): in the user's words (empty: it was not).
QString clientRenamedText(const QString& chosen, const PostingResult& saved);

// A delete the posting refused for a reason other than the invoice held
// or gone (those the record screens say in their own words).
QString removalRefusedText(const PostingResult& p);

} // namespace invoices
