/*
 * Puts the outcomes of saving, posting and deleting invoices into the user's words. Save refusals
 * come from one table, which also says whether a refusal is an error and whether it mends the
 * number; outcomes without a row fall back to a general text. The never-saved checks ask the
 * posting object whether an invoice is posted, and the other functions only build text. Several
 * return an empty string when there is nothing to tell.
 */
#include "invoices/InvoiceOutcomes.h"

#include "data/RecordLock.h"

#include <algorithm>
#include <iterator>

namespace invoices {

namespace {

struct Refusal {
    Outcome outcome;
    bool error;
    const char* text;
    bool mendsNumber;
};
// Found by outcome, not by position, so the rows may stand in any order as long as each outcome
// has one row.
constexpr Refusal kRefusals[] = {
    {Outcome::NumberEmpty, false,
     "The Invoice Number Text Box cannot be left blank. Enter the required information or press Cancel", true},
    {Outcome::NumberTaken, true,
     "The Invoice Number already exists in the database.  Enter a unique number or press Cancel.", true},
    {Outcome::DuplicateNumber, false,
     "The Invoice Number you have entered already exists in the Current database. Please enter a unique Invoice Number.",
     false},
    {Outcome::NumberArchived, false,
     "The entered Invoice Number already exists in your Archive database.  Select a different Invoice Number.", true},
    // Nothing was stored: the user saves again once the client row is free
    // (the text is completed with its holder).
    {Outcome::ClientHeld, true, "", false},
    {Outcome::ClientGone, false,
     "The client of this invoice has been deleted on another workstation, so the invoice cannot be posted to the "
     "client's account, and nothing has been saved. Choose the client again (or copy this one into the client records "
     "with the Clients button) and save again, or Cancel to drop it.",
     false},
};

} // namespace

QString rowGoneText() { return "Record has been deleted or archived by another user."; }

QString neverSavedText(const QString& refused, const QString& thenDo, const QString& subject)
{
    // One call fills all three places, so a "%2" inside the subject stays as it is; chained calls
    // would replace it.
    return QString("%1 has not been saved yet, so its amount is not in the client's balance, and it cannot "
                   "be %2. Save it first (the first Save adds it to the client's balance), then %3 it.")
        .arg(subject, refused, thenDo);
}

QString neverSavedCaption() { return "Not Saved Yet:\r\nSave it first"; }

// Begins with a space so that it can follow other text directly.
QString neverSavedNote() { return " (not saved yet: not in the client's balance; save it on the Invoice screen)"; }

QString NeverSaved::flag(qint64 index, bool browsing) const
{
    // An Index of 0 is no stored row, so the database is not asked.
    if (!browsing || index == 0) return {};
    try {
        return posting_.isPosted(index) ? QString() : neverSavedCaption();
    } catch (const data::DbError&) {
        // Safe to show no flag: Print, Send and the archive move ask again before they act, and tell what failed.
        return {};
    }
}

QString NeverSaved::refusal(qint64 index, const QString& refused, const QString& thenDo) const
{
    // Unlike the flag, a database error passes to the caller here, so a failed query is not
    // mistaken for a posted invoice.
    return posting_.isPosted(index) ? QString() : neverSavedText(refused, thenDo);
}

QString itemsShownAgainText(bool read)
{
    // Both texts open with a blank line, to be added after another message.
    return read ? "\n\nThe items show the other workstation's changes, and what you typed in the cells you typed into."
                : "\n\nThe items could not be read again, so they stay as you typed them: saved again, they replace "
                  "the other workstation's.";
}

SaveRefusalTold saveRefusalTold(Outcome o, const QString& holder, const QString& subject, bool checksNumber)
{
    // Where the number is not checked, a taken number gets the other wording, and with it error
    // and mendsNumber both turn from true to false.
    if (o == Outcome::NumberTaken && !checksNumber) o = Outcome::DuplicateNumber;
    const auto* r = std::find_if(std::begin(kRefusals), std::end(kRefusals), [o](const Refusal& x) { return x.outcome == o; });
    // Only this general text uses the subject, set off by a blank line when there is one.
    if (r == std::end(kRefusals))
        return {"An error has been encountered. Please try again." + (subject.isEmpty() ? QString() : "\n\n" + subject),
                true, false};
    // The held client's row has an empty text because its message needs the holder's name, known
    // only now.
    return {o == Outcome::ClientHeld ? data::clientAccountHeldText(holder) : QString(r->text), r->error, r->mendsNumber};
}

QString clientRenamedText(const QString& chosen, const PostingResult& saved)
{
    // Empty after a failed save too, even if a new name was reported.
    if (!saved.ok() || saved.clientRenamed.isEmpty()) return {};
    return "The client \"" + chosen + "\" was renamed \"" + saved.clientRenamed +
           "\" on another workstation since you chose it, so the invoice is saved under \"" + saved.clientRenamed + "\".";
}

// The holder is used only when the client is held; any other outcome gets the general text.
QString removalRefusedText(const PostingResult& p)
{
    // The delete takes the invoice's amount off its client's Balance: it waits
    // for the client's row, and says that nothing went meanwhile.
    return p.outcome == Outcome::ClientHeld
               ? "Nothing was deleted: the delete takes the invoice's amount off its client's Balance, and the "
                 "client's record is " + data::clientHeldHowText(p.holder) +
                     " Delete it again once the client's record is free."
               : "Unable to execute record deletion. Try again.";
}

} // namespace invoices
