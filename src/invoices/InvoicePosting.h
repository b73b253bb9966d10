#pragma once
// What an invoice does to the money: adding one with its number, saving it
// with the balance posting along the client's chain, deleting it with the
// reverse posting, moving it to the archive, and writing its item rows.
//
// Every operation that changes more than one row runs in one transaction:
// all rows change or none, so a failure half-way leaves the file as it was
// and a retried save posts once. The amounts posted are always worked out
// from the stored rows inside that transaction, never from what a screen
// read earlier, so a payment recorded meanwhile on another workstation is
// carried, not overwritten.
#include "data/Change.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "invoices/InvoiceMath.h"
#include "invoices/InvoiceNumbering.h"
#include "invoices/InvoiceTables.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace invoices {

// What the screen shows of one invoice, as values.
struct InvoiceHeader {
    QString number;
    std::optional<QDate> date;      // nullopt: no date (stored as Null)
    // Leave the stored date as it is: the date box held no date, or still shows
    // the stored value (which may hold a time of day the box cannot give back).
    bool keepStoredDate = false;
    qint64 clientIndex = 0;
    QString clientName;
    // The name the client box was given when the client was chosen from the
    // client records (the row `clientIndex`); nullopt when the box shows the
    // invoice's own name. While the box still shows it, the client is that
    // row, and the save takes its name as stored then.
    std::optional<QString> clientNameChosen;
    QString comment;
    QMap<QString, QString> texts;   // Street .. My Web Site by column name; absent or empty: Null
    std::optional<Currency> previousBalance;   // empty box: Null
    // An edit: what the box was filled with from the row. While the box
    // still holds it, the save keeps the stored Previous Balance, so a carry
    // that another workstation made into this invoice meanwhile stands.
    std::optional<Currency> previousBalanceFilled;
    Currency payment;               // an empty box is 0

    // The client's address columns, Street to e-mail, named as the client
    // row names them (its Street .. e-mail fill them).
    static constexpr const char* kClientAddress[] = {"Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail"};
    // The business's own, My Name to My Web Site (the Options row's Name ..
    // Web Site fill them).
    static constexpr const char* kMyAddress[] = {"My Name",  "My Street", "My City",   "My State",   "My Postal Code",
                                                 "My Phone", "My Fax",    "My e-mail", "My Web Site"};
    // Both groups, the client's first: the sixteen columns `texts` may carry, in table order.
    static const QStringList& addressColumns();
};

enum class Outcome {
    Done,
    RowGone,           // the invoice is no longer in the table
    LockLost,          // the edit's lock was released elsewhere
    HeldByAnother,     // another computer (or another workstation's row mark) holds the invoice
    NumberEmpty,
    NumberTaken,       // another invoice has the number (found by the check)
    NumberArchived,    // the archive holds the number
    DuplicateNumber,   // the store met the unique number (taken since the check)
    ClientHeld,        // the client row is held by another: nothing was posted
    ClientGone,        // the invoice's client was deleted meanwhile: nothing was posted
    DuplicateInArchive,
    NotSaved,          // the archive move of an invoice never saved: its amount is in no balance yet
    Failed,            // any other database failure: nothing was changed
};

struct PostingResult {
    Outcome outcome = Outcome::Done;
    QString holder;          // HeldByAnother, ClientHeld; NotSaved: the computer adding it
    QString error;           // Failed: the database's text
    int errorNumber = 0;
    bool tooLarge = false;   // Failed: an amount it would leave lies past the money range
    qint64 index = 0;        // the invoice; for the archive move the new archive row
    // Done: the client chosen had been renamed since (on another workstation);
    // the invoice was saved under this, its name as stored.
    QString clientRenamed;
    // Done, a first posting: the Previous Balance the box showed where the
    // save started the invoice elsewhere, at the client's chain as it stands
    // now (an invoice deleted, or a payment applied, since the box was
    // filled); with what was saved in its place. Nullopt: saved as shown.
    std::optional<Currency> previousShown;
    Currency previousSaved, currentSaved;
    bool ok() const { return outcome == Outcome::Done; }
    // The balances a save worked out afresh, in the user's words, where they
    // are not what the screen showed (empty: they are).
    QString balancesMovedText() const;
};

// The invoices list's commands on the rows this workstation ticked. The whole
// command is one transaction: a database failure anywhere leaves the file as
// it was. An invoice that cannot be touched (held by another computer or
// workstation, its client held, its archive copy refused) is left whole, with
// all its ticked rows, and reported; the others go ahead.
struct TickedRefusal {
    qint64 invoice = 0;      // the invoice refused (for items: the invoice they belong to)
    Outcome outcome = Outcome::Done;
    // HeldByAnother, ClientHeld; NotSaved: the computer adding it; the database's text for DuplicateInArchive
    QString holder;
};
struct TickedResult {
    bool failed = false;     // nothing was changed
    QString error;
    bool tooLarge = false;   // failed: an amount it would leave lies past the money range (trying again cannot help)
    int done = 0;            // invoices deleted or moved; items deleted
    std::vector<TickedRefusal> refused;
};

class InvoicePosting {
public:
    InvoicePosting(std::shared_ptr<data::Database> db, data::Identity me,
                   InvoiceTables tables = InvoiceTables::current());

    const InvoiceTables& tables() const { return tables_; }
    data::Database& database() const { return *db_; }

    // Called with the name of each step of a change before it runs; a test
    // throws from it to see that the whole change is rolled back.
    std::function<void(const char* step)> checkpoint;

    // A new invoice row carrying only its automatic number (`makeInvoiceNumber`
    // with no client), made unique among the invoices.
    // The row is recorded as not yet posted, under this computer's name.
    struct NewInvoice {
        qint64 index = 0;
        QString number;
    };
    NewInvoice addInvoice(const NumberSettings& settings, int year);   // throws data::DbError
    // An add whose row went meanwhile (deleted or archived elsewhere) made
    // again as addInvoice makes a row, with `lines` as its items (each given
    // its new row, in `lines`). It keeps `number` where no invoice and no
    // archived invoice has it; else it has the new row's own number. One
    // transaction; throws data::DbError, having stored nothing.
    NewInvoice addInvoiceAgain(const NumberSettings& settings, int year, const QString& number,
                               std::vector<ItemLine>& lines, qint64 clientIndex);

    // The number checks of a save: not empty, no other invoice with it, not archived.
    PostingResult checkNumber(qint64 index, const QString& number) const;

    // Saves the invoice `index` from the screen's values and grid and posts
    // it. An invoice that was never posted (recorded so by the Add or the
    // counting run) posts in full on its first save, whichever mode saves
    // it: its Previous Balance is taken inside the save from its place in the
    // client's chain as stored then, unless the box holds a value the user
    // typed (a value other than `previousBalanceFilled`). Every later save
    // posts only differences, so a repeated save never posts twice.
    // `asAdd`: the screen was adding (no lock needed); an add of a row not
    // recorded as unposted posts in full while it has no payment row yet.
    // An edit must hold the lock. A save by which the invoice enters the
    // account of the client the screen had chosen (`clientIndex`), when that
    // client is no longer in the client records under that Index or that
    // name, stores nothing: ClientGone. A client chosen from the client
    // records (`clientNameChosen`, still shown) is saved under its name as
    // stored at the save (`clientRenamed` when that differs).
    // The payment row of each later invoice the save carries its change
    // into follows that invoice's Current Balance.
    // `addUnderLock`: an add that holds the row's lock (the counting run's
    // invoice): its lock is checked as an edit's is, and its posting is an add's.
    PostingResult save(qint64 index, bool asAdd, const InvoiceHeader& header, const std::vector<ItemLine>& lines,
                       bool addUnderLock = false);

    // Deletes the invoice with its items and payments and takes its amount
    // (SubTotal + Tax - Payment, an empty amount counting as 0) back out of
    // the client's balance and later invoices (with their own payment rows). With `requiredHolder` the
    // invoice goes only while its `Select` still holds exactly that (a list's tick).
    PostingResult remove(qint64 index, const QString& requiredHolder = {});

    // Removes an invoice that was never saved (a cancelled add, the counting
    // run's invoice given up): its items and its row, nothing reversed since
    // nothing was posted. An invoice that was posted (it has its payment
    // row) is left alone and false is returned.
    bool discardNew(qint64 index);

    // The counting run's invoice taken over by an add: held by this computer
    // under the lock the run left on it, or taken again while it is free
    // (Unlock All Records cleared it). Not held: another holds it (`told`
    // names who), or it is gone (nothing to tell: showing it says so).
    // Throws data::DbError.
    struct CountedHold {
        bool held = false;
        QString told;
    };
    CountedHold holdCounted(qint64 index);

    // Moves the invoice and its items to the archive tables (`requiredHolder` as for remove).
    // An invoice never saved (an Add under way, the counting run's invoice) is
    // refused, NotSaved: its amount has not reached its client's Balance, and
    // the archive keeps no such mark, so there it would read as charged.
    PostingResult archive(qint64 index, const QString& requiredHolder = {});

    // The list's delete of the invoices ticked here, each as remove() does it.
    TickedResult removeTicked();
    // The list's delete of the items ticked here. An item's amount is what
    // its invoice's totals lose by it under the invoice screen's own rule
    // (the tax of the invoice's items summed, then rounded once): the
    // invoice's SubTotal, Tax and Current Balance lose it, and so do the later
    // invoices of the invoice's client and the client's Balance; the own
    // payment rows of the invoice and of those later ones follow. Tables that
    // post nothing (the archive) only lose the rows.
    TickedResult removeTickedItems();
    // The list's archive move of the invoices ticked here, each as archive() does it
    // (an invoice never saved stays, refused NotSaved).
    TickedResult archiveTicked();

    // Whether the invoice's amount stands in its client's chain. False only
    // for an invoice recorded as unposted (made by an Add or the counting
    // run, not saved since).
    bool isPosted(qint64 index) const;
    // Whether the invoice `index` of the current invoices is recorded as not yet posted.
    static bool holdsUnpostedMark(data::Database& db, qint64 index);
    // Records a new invoice row as not yet posted; `computerName` is the
    // computer that made it. Runs inside the caller's transaction.
    static void recordUnposted(data::Database& db, qint64 index, const QString& computerName);
    // An Add cut off by a crash leaves its numbered, never-saved row: at the
    // start of the program, this computer's such rows (with their items)
    // are removed. A counting run's invoice carries its client and is kept
    // for the user to save. Marks and payment bookings whose row is gone
    // are removed too. Returns the invoice rows removed.
    static int clearCutOffAdds(data::Database& db, const QString& computerName);
    static const char* unpostedTable() { return "InvoicesUnposted"; }
    // What each payment booked with the payment pop-up moved (see payments::PaymentPosting).
    static const char* paymentBookingsTable() { return "PaymentBookings"; }
    // Whether any payment is booked at all: a file with none (most files)
    // skips the work of telling booked rows from the rest.
    static bool holdsBookedRows(data::Database& db);
    // The client a name typed rather than picked names: the first client row
    // of that name, the name compared as the Clients table compares it
    // (exactly, letter case of A to Z aside). The save files the invoice
    // under it, and the screen fills its block from it as the box is left.
    static std::optional<qint64> clientNamed(data::Database& db, const QString& name);

    // Writes the grid into the invoice's item rows while it is being edited
    // (rows no grid row matches are removed; empty rows stay). One transaction.
    void writeItems(qint64 invoiceIndex, const std::vector<ItemLine>& lines, qint64 clientIndex);
    // The invoice's items as stored, in the order of their `Index`.
    std::vector<ItemLine> storedItems(qint64 invoiceIndex) const;
    // The invoice's totals follow its items once they were put back (a
    // Cancel putting back the items its edit wrote, where a save elsewhere
    // worked the totals out from the items as they stood, `before`): SubTotal
    // and Tax move by what the items now differ from `before` under the
    // screen's rule, and Current Balance with them; where the invoice is
    // posted, so do the later invoices of its client with their own payment
    // rows, its own payment row and the client's Balance. Runs inside the
    // caller's transaction; returns the amount moved. Throws ClientHeldError
    // (the caller rolls back) or data::DbError.
    Currency totalsFollowItems(qint64 invoiceIndex, const std::vector<ItemLine>& before);
    // A new empty item row for the "+" button; returns its `Index`.
    qint64 addItem(qint64 invoiceIndex, data::Decimal taxPercent);
    // Deletes item rows by `Index` (the "-" button); returns how many went.
    int removeItems(qint64 invoiceIndex, const std::vector<qint64>& itemIndexes);

    // The building blocks of the balance chain, for every screen that moves
    // money along it (payments, the invoices list). Each runs inside the
    // caller's transaction when there is one.
    //
    // Adds `delta` to Previous and Current Balance of the client's invoices
    // after `afterIndex` (an empty amount stays empty), and brings each of
    // those invoices' own payment row to its new Current Balance, as its own
    // save would write it (ChainCarries: every carry goes through there).
    void carryIntoLaterInvoices(const QString& clientName, qint64 afterIndex, Currency delta);
    // A change of an invoice's amount by `delta` that moves its client's
    // Balance (an edit, a delete, its items deleted, the invoice leaving the
    // client): the payments the pop-up booked for that client after the
    // invoice was posted move their Balance by `delta` too. Their Balance is
    // the client's after the payment, which already held this invoice; so the
    // account's statement still runs, its last balance the client's. A
    // payment booked before the invoice was posted (its own payment row made
    // later) never held it and stays. Set-based: one statement for many
    // invoices. Runs before the invoices' own payment rows are deleted.
    struct BookedMove {
        QString client;
        qint64 invoice = 0;
        Currency delta;
    };
    void bookedPaymentsFollow(const std::vector<BookedMove>& moves);
    // A payment row gone from the list (deleted) that had lowered its
    // client's Balance by its amount, which the delete gives back (`delta`):
    // the payments the pop-up booked for that client after it (a higher
    // Index) said where the client stood with it paid, so they move by
    // `delta` too, and the statement's last balance is still the client's.
    // Set-based: one statement for a delete of thousands of rows.
    struct RemovedPayment {
        QString client;
        qint64 payment = 0;
        Currency delta;
    };
    void bookedPaymentsFollowRemoved(const std::vector<RemovedPayment>& removed);
    // Posted invoices deleted with their payment rows, as (client, invoice),
    // before their rows go: the client's booked rows follow (see the definition).
    void bookedPaymentsFollowDeleted(const std::vector<std::pair<QString, qint64>>& gone);
    // The same for invoices leaving (deleted, or moved away from the client)
    // or, `entering`, arriving at the client named: then the rows take the
    // invoice and its payments in instead of letting go of them.
    void bookedPaymentsFollowInvoices(const std::vector<std::pair<QString, qint64>>& moved, bool entering);
    // Adds `delta` to the client's Balance (an empty Balance stays empty) and
    // takes the last payment again. Returns false when the client has no row;
    // throws ClientHeldError when another holds the row, unless `evenHeld`:
    // the list's delete of ticked items moves a held client too, since the
    // holder's save keeps the Balance as stored and writes no last payment.
    bool postToClient(const QString& clientName, Currency delta, bool evenHeld = false);
    // Takes the client's last payment again from its payments above 0.
    void refreshLastPayment(const QString& clientName);
    // The same for many clients at once.
    void refreshLastPayments(const QStringList& clientNames);
    // Where a new link of the client's chain at `index` starts: the Previous
    // Balance of the client's next invoice, else the client's Balance, else
    // the Current Balance of its latest earlier invoice, else 0.
    Currency chainBalanceAt(const QString& clientName, qint64 index) const;

    // Where an invoice moved to the client starts (its Previous Balance):
    // the Current Balance of the client's latest earlier invoice; with none,
    // the Previous Balance of its next one, archived or not, else the
    // client's Balance, else 0. `date` is the moved invoice's date: it places
    // an archived invoice whose place in the chain is no longer known.
    Currency movedInvoiceStart(const QString& clientName, qint64 index, std::optional<QDate> date) const;

    struct ClientHeldError {
        QString holder;
    };

private:
    // The client's chain around `index` (posted invoices only): the Current
    // Balance of its latest earlier invoice, the Previous Balance of its next
    // one, its Balance; each empty when there is none.
    struct ChainAround {
        std::optional<Currency> earlier, next, balance;
        qint64 nextIndex = 0;
        std::optional<QDate> nextDate;
    };
    // A link of the client's chain after `index`: its Previous Balance, where
    // it stands (its Index, when known) and its date.
    struct Link {
        Currency previous;
        std::optional<qint64> place;
        std::optional<QDate> date;
        // Whether this link comes before `other` in the chain: by place where
        // both are known, else by date.
        bool before(const Link& other) const;
    };
    // The client's first archived invoice after `index`, if any.
    std::optional<Link> archivedAfter(const QString& clientName, qint64 index, std::optional<QDate> date) const;
    ChainAround chainAround(const QString& clientName, qint64 index) const;
    void step(const char* name) const;
    // Moves each booked payment row of a client by the sum of the moves of
    // that client starting below its Index. `starts` selects (client, at,
    // delta) from `m`, the moves read from `json` as (client, at, delta).
    void moveBookedRowsAfter(const QString& starts, const QString& json);
    // One ticked-rows command: the ticked rows of `table` read and `each`
    // run for each invoice (with its ticked rows) inside one transaction.
    // The ticked invoices of tables that move no balance, set-based.
    TickedResult removeTickedTogether();
    TickedResult forTicked(const QString& table,
                           const std::function<PostingResult(qint64, const std::vector<qint64>&)>& each);
    // Takes the last payment again of the client rows `which` (a condition on Clients) selects.
    void takeLastPayments(const QString& which, const QVariantList& params);
    PostingResult removeItemsOf(qint64 invoice, const std::vector<qint64>& items);
    // Why the list may not touch the invoice, if it may not.
    std::optional<PostingResult> refusal(const QVariant& select, const QString& requiredHolder) const;
    PostingResult failure(const data::ChangeFailure& f) const;
    void storeInvoiceRow(qint64 index, const InvoiceHeader& h, const Totals& t, bool clearSelect);
    void writeItemRows(qint64 invoiceIndex, const std::vector<ItemLine>& lines, qint64 clientIndex,
                       const QVariant& clientName, const QVariant& date, bool removeEmpty);
    void writePaymentRow(qint64 index, bool clientMoved, Currency paymentDifference);
    // The payments booked onto an invoice just moved to another client stand on the rows they follow there.
    void bookedRowsStandOnTheirInvoice(qint64 index);
    // The client row a name names: the one whose Balance a posting under
    // that name moves, and whose Index the invoice then carries. The file
    // holds each name once, the case of the letters A to Z aside (its unique
    // index compares names as the lookup does), so the first is the only one.
    struct NamedClient {
        qint64 index = 0;
        QVariant select;   // its lock or row mark
    };
    std::optional<NamedClient> clientNamed(const QString& clientName) const;
    static std::optional<NamedClient> clientRowNamed(data::Database& db, const QString& clientName);
    // Whether the client the screen chose is gone from the client records:
    // neither its Index nor its name is there any more.
    bool clientGone(qint64 clientIndex, const QString& clientName) const;
    // The payments booked to the invoice without lowering the client's
    // Balance: its Payment holds them, the client's Balance never did.
    Currency paidOutsideBalance(qint64 index) const;

    std::shared_ptr<data::Database> db_;
    data::Identity me_;
    InvoiceTables tables_;
};

// Money column value from storage: nullopt for Null.
std::optional<Currency> storedMoney(const QVariant& raw);
// Date column value from storage: nullopt for Null or no date.
std::optional<QDate> storedDate(const QVariant& raw);

} // namespace invoices
