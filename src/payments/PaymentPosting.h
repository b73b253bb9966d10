#pragma once
// What a client's payment does to the money: booking it (applied to one of
// the client's invoices and carried through the later ones, or to no
// invoice), reversing it when its row is deleted, and moving rows to the
// payments archive.
//
// Each operation is one transaction: a failure or a refusal leaves every
// table as it was. Balances move relative to the stored values, so a payment
// or invoice saved meanwhile on another workstation is never lost. What a
// booking moved is recorded beside its row, so the delete takes back exactly
// that: a payment booked without updating the client's balance does not
// raise it when deleted; and so is the note it wrote on its invoice, which the
// delete takes off word for word, whatever blanks the invoice's comment box
// gave back.
#include "data/Currency.h"
#include "data/Change.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "invoices/InvoicePosting.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace payments {

using data::Currency;

enum class Outcome {
    Done,
    NothingMarked,     // no payment row carries this workstation's mark
    ClientGone,        // the client row is no longer there
    ClientHeld,        // another computer holds the client row: nothing written
    InvoiceGone,       // the ticked invoice is no longer there: nothing written
    InvoiceHeld,       // the invoice is being edited or is marked elsewhere: nothing written
    InvoiceNotSaved,   // the invoice was never saved, so it has no balance yet
    Failed,            // any other database failure: nothing written
};

struct PaymentResult {
    Outcome outcome = Outcome::Done;
    QString holder;          // ClientHeld, InvoiceHeld
    QString error;           // Failed: the database's text
    bool tooLarge = false;   // Failed: a balance it would move lies past the money range (trying again cannot help)
    int rows = 0;            // delete and archive: the rows that went
    std::vector<qint64> skipped;   // archived delete: ticked rows that were no longer there to go
    // Delete: notes left on invoices ("Invoice 40: Payment Received ..."):
    // a note that may be the deleted payment's but could not be told from
    // another payment's of the same invoice (or whose day could not be read).
    QStringList notesLeft;
    qint64 paymentIndex = 0;
    qint64 appliedInvoiceIndex = 0;
    // The client as stored after an apply (for the Main Screen's account boxes).
    std::optional<Currency> balance;
    std::optional<QDate> lastPaymentDate;
    std::optional<Currency> lastPaymentAmount;
    // Apply: the payment is booked, but the client's figures above could not be
    // read back afterwards; the database's text.
    QString unreadFigures;
    // InvoiceGone: the archive holds the invoice by its number (moved there, not deleted).
    bool invoiceArchived = false;
    bool ok() const { return outcome == Outcome::Done; }
};

// What the user is told of an Apply that booked nothing, and whether it is
// told as an error; empty: nothing is said (the invoice held has been told
// already). `chosenNumber`: the number of the invoice the user ticked;
// `fileBusy`: the file was held past the wait, told in its own words alone;
// `clientName`: the client the pop-up was opened for.
struct ApplyRefusal {
    QString text;
    bool error = false;
};
ApplyRefusal applyRefusal(const PaymentResult& r, const QString& chosenNumber, bool fileBusy,
                          const QString& clientName = {});

// One payment as the payment pop-up hands it over.
struct NewPayment {
    qint64 clientIndex = 0;
    qint64 invoiceIndex = 0;      // the ticked invoice; 0: none
    QString invoiceNumber;        // its number as the user chose it: found in the archive, it was moved there
    QDate date;
    QString dateText;             // as shown, for the invoice's comment
    Currency amount;
    bool updateClientBalance = true;
};

// One row of the payment pop-up's invoice list.
struct InvoiceChoice {
    qint64 index = 0;
    QString number;
    std::optional<QDate> date;
    std::optional<Currency> subTotal, payment, currentBalance;
    // "" free, "x" marked on this workstation, "!" held: edited on any
    // computer, marked on another workstation, or not yet saved (its amount
    // is not in the client's balance yet). Held rows cannot take a payment.
    QString tick;
};
// The name of the client whose Index is `clientIndex`; nullopt when there is no such client.
std::optional<QString> clientNameOf(data::Database& db, qint64 clientIndex);

// The client's invoices, newest Invoice Date first. An empty name lists none.
std::vector<InvoiceChoice> invoicesToPay(data::Database& db, const data::Identity& me, const QString& clientName);

class PaymentPosting {
public:
    PaymentPosting(std::shared_ptr<data::Database> db, data::Identity me);

    // Called with the name of each step before it runs; a test throws from
    // it to see that the whole change is rolled back.
    std::function<void(const char* step)> checkpoint;

    // Books the payment. The ticked invoice's Payment rises and its Current
    // Balance falls by the amount, with a note in its Comment; the client's
    // later invoices fall with it; the own payment row of each invoice moved
    // follows its Current Balance; the client's Balance falls when asked;
    // the last payment is replaced unless this payment is older.
    PaymentResult apply(const NewPayment& p);

    // Deletes every payment row this workstation has marked, each with the
    // exact reverse of its booking, whoever holds its invoice or client (their
    // saves work from what is stored, so nothing is written back over the
    // reversal). A row whose invoice is archived is
    // that invoice's history: the invoice keeps its values as they stood,
    // but what the payment took off the client's later invoices and the
    // client's Balance comes back to them, so the Balance still equals the
    // invoices less the payments that stand. The rows the pop-up booked for
    // a client after a row whose amount comes back to its Balance rise by it
    // too, so the statement's last balance is still the client's. `onRow`
    // sees each row done.
    // The rows' reversals are summed per invoice and per client and each is
    // written once, so only the balances they leave have to fit the money type.
    PaymentResult removeMarked(const std::function<void(int done)>& onRow = {});

    // Moves every payment row this workstation has marked to the archive,
    // keeping its columns but its client link: an archived payment names its
    // client by name only (Client Index 0), its mark cleared. No balance moves.
    PaymentResult archiveMarked();

    // Deletes the archived payment rows of `ticked` that still carry this
    // workstation's tick, in one transaction; `onRow` sees each row done.
    // A row that was deleted or unticked elsewhere meanwhile is left and
    // named in `skipped`. No balance moves: archived payments are history.
    PaymentResult removeArchived(const std::vector<qint64>& ticked, const std::function<void(int done)>& onRow = {});

    // A payment's note: "Payment Received <date> for <amount>".
    static QString noteText(const QString& dateText, const QString& amountText);
    // The comment with the note of a payment after it.
    static QString commentNote(const QString& comment, const QString& dateText, const QString& amountText);
    // The comment without the latest note of a payment of `amount` on `date`,
    // for a payment booked before its booking kept the note it wrote. The note
    // names the amount as it is kept or, written earlier, to the cent, in the
    // forms of the region of the workstation that booked it, which need not
    // be this one's.
    static QString withoutNote(const QString& comment, const QDate& date, Currency amount);

    // One payment of an invoice as a note can name it.
    struct NotedPayment {
        qint64 index = 0;
        QDate date;
        Currency amount;
        std::optional<QString> note;   // the note its booking kept, word for word
    };
    struct NoteTaken {
        QString comment;   // the comment without the payment's note, or as it was
        bool left = false; // a note that may be the payment's stays: it could be another's
        QString note;      // when left: the note that stays
    };
    // The comment without the note of payment `mine`, among the invoice's
    // payments that may own a note of it (`payments`, in the order they were
    // booked). A note a booking kept is found word for word, a plain space
    // standing for any blank; payments that kept the same text take its
    // notes in the order both were written. A note from before bookings kept
    // theirs is read as the payment's day and amount: a date written
    // "04.03.24" reads as 4 March or 3 April, depending on the region that
    // wrote it, "4.3." as either day of any year; where another payment of the
    // invoice could own the same note (one alike, of the same amount on the
    // same day), the notes are matched to the payments in the order both were
    // written. Where even that cannot tell them apart, or a note of the
    // payment's amount names no payment's day, the note stays and is told.
    static NoteTaken withoutNoteOf(const QString& comment, const std::vector<NotedPayment>& payments, qint64 mine);

    static const char* bookingTable() { return invoices::InvoicePosting::paymentBookingsTable(); }

private:
    void step(const char* name) const;
    static PaymentResult failure(const data::ChangeFailure& f);
    // One change in the postings' shared frame, committed when it is done.
    PaymentResult asOneChange(data::ChangeScale scale, const std::function<PaymentResult()>& body);
    bool heldInvoice(const QVariant& select) const;
    bool heldInvoice(const QString& select) const;
    void readClient(qint64 clientIndex, PaymentResult& r) const;

    std::shared_ptr<data::Database> db_;
    data::Identity me_;
    invoices::InvoicePosting chain_;
};

} // namespace payments
