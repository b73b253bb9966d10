#include "payments/PaymentPosting.h"

#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "data/Change.h"
#include "data/DbError.h"
#include "invoices/ChainCarries.h"
#include "ui/DisplayText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>

namespace payments {

using data::Database;
using data::DbError;
using data::Statement;
using data::quoteName;
using invoices::storedMoney;

namespace {

QVariant money(Currency c) { return QVariant::fromValue(c); }

// Many amounts summed as one amount to add to a stored one. A sum no amount
// holds refuses the change as the column arithmetic would; unless the stored
// amount is empty (`stored` false), which stays empty whatever is added.
std::optional<Currency> asAmount(__int128 sum, bool stored)
{
    const std::optional<Currency> amount = Currency::fromWideSum(sum);
    if (!amount && stored) throw data::AmountTooLarge();
    return amount;
}

} // namespace

std::optional<QString> clientNameOf(Database& db, qint64 clientIndex)
{
    const auto rows = db.rows("SELECT [Client Name] FROM Clients WHERE [Index] = ?", {clientIndex});
    if (rows.empty()) return std::nullopt;
    return rows.front()[0].toString();
}

ApplyRefusal applyRefusal(const PaymentResult& r, const QString& chosenNumber, bool fileBusy, const QString& clientName)
{
    switch (r.outcome) {
    case Outcome::Done:
    case Outcome::NothingMarked: return {};
    case Outcome::InvoiceGone:
        // The user chose an invoice: the payment never goes onto none in its place unasked.
        return {"The invoice you chose" + (chosenNumber.isEmpty() ? QString() : ", number " + chosenNumber + ",") +
                (r.invoiceArchived ? " has been moved to the archive" : " has been deleted") +
                " on another workstation. Nothing has been applied: choose another invoice, or none, and Apply again."};
    case Outcome::ClientGone:
        // The Main Screen behind may show another client by now: the one paid for is named.
        return {"The client" + (clientName.isEmpty() ? QString() : " " + clientName) +
                " has been deleted on another workstation. Nothing has been applied."};
    case Outcome::ClientHeld:
    case Outcome::InvoiceHeld: return {data::lockedByText(r.holder)};
    case Outcome::InvoiceNotSaved:
        return {"The selected Invoice has not been saved yet. Save it on the Invoice screen, then apply the payment."};
    case Outcome::Failed:
        if (fileBusy) return {data::fileBusyText(), true};
        return {"An error has been encountered, please try again\n\n" + r.error, true};
    }
    return {};
}

std::vector<InvoiceChoice> invoicesToPay(Database& db, const data::Identity& me, const QString& clientName)
{
    std::vector<InvoiceChoice> out;
    if (clientName.isEmpty()) return out;
    const auto rows = db.rows(QString("SELECT i.[Select], i.[Index], i.[Invoice Number], i.[Invoice Date], i.SubTotal, "
                                      "i.Payment, i.[Current Balance], u.[Invoice Index] FROM Invoices i LEFT JOIN %1 u "
                                      "ON u.[Invoice Index] = i.[Index] WHERE i.[Client Name] = ? "
                                      "ORDER BY i.[Invoice Date] DESC, i.[Index] DESC")
                                  .arg(quoteName(invoices::InvoicePosting::unpostedTable())),
                              {clientName});
    for (const data::Row& r : rows) {
        InvoiceChoice c;
        const QString select = r[0].toString();
        c.index = r[1].toLongLong();
        c.number = r[2].toString();
        if (!r[3].isNull()) c.date = QDate::fromString(r[3].toString(), Qt::ISODate);
        c.subTotal = storedMoney(r[4]);
        c.payment = storedMoney(r[5]);
        c.currentBalance = storedMoney(r[6]);
        if (!r[7].isNull() || (!select.isEmpty() && select != me.rowMark())) c.tick = "!";
        else if (select == me.rowMark()) c.tick = "x";
        out.push_back(c);
    }
    return out;
}

PaymentPosting::PaymentPosting(std::shared_ptr<Database> db, data::Identity me)
    : db_(std::move(db)), me_(std::move(me)), chain_(db_, me_)
{
    chain_.checkpoint = [this](const char* name) { step(name); };
}

void PaymentPosting::step(const char* name) const
{
    if (checkpoint) checkpoint(name);
}

PaymentResult PaymentPosting::failure(const data::ChangeFailure& f)
{
    PaymentResult r;
    r.outcome = Outcome::Failed;
    r.error = f.text;
    r.tooLarge = f.tooLarge;
    return r;
}

PaymentResult PaymentPosting::asOneChange(data::ChangeScale scale, const std::function<PaymentResult()>& body)
{
    return data::asOneChange(*db_, data::ChangeFrame{scale, checkpoint, "commit", {}}, body,
                             [](const PaymentResult& r) { return r.ok(); }, failure);
}

// An invoice counts as held while any computer edits it (this one too: its
// invoice screen would write its own Payment back) or another workstation
// has it marked.
bool PaymentPosting::heldInvoice(const QVariant& select) const { return heldInvoice(select.toString()); }

bool PaymentPosting::heldInvoice(const QString& select) const
{
    return !select.isEmpty() && select != me_.rowMark();
}

QString PaymentPosting::noteText(const QString& dateText, const QString& amountText)
{
    return "Payment Received " + dateText + " for " + amountText;
}

QString PaymentPosting::commentNote(const QString& comment, const QString& dateText, const QString& amountText)
{
    const QString note = noteText(dateText, amountText);
    return comment.isEmpty() ? note : comment + "  " + note;
}

namespace {

// A payment note of a comment: "Payment Received <date> for <amount>",
// running to the two spaces that join the next text to it or to the end.
struct Note {
    qsizetype start = 0;
    qsizetype end = 0;
    QString dateText;
    QString amountText;
};

// The text with every kind of blank as a plain space, one for one. The
// invoice's comment box gives a note's no-break spaces (a region's currency
// text puts one before "€") back as plain ones when the invoice is saved; the
// note is the same note.
QString plainBlanks(QString text)
{
    for (QChar& ch : text)
        if (ch.isSpace()) ch = ' ';
    return text;
}

// The comment's payment notes, the latest first. The date is what stands
// before " for ", blanks and all, as it was typed; the two spaces that join
// the next text are looked for after it, in any kind of blank.
std::vector<Note> notesOf(const QString& comment)
{
    const QString head = "Payment Received ";
    const QString plain = plainBlanks(comment);
    std::vector<Note> notes;
    for (qsizetype at = plain.lastIndexOf(head); at >= 0; at = at > 0 ? plain.lastIndexOf(head, at - 1) : -1) {
        const qsizetype forAt = plain.indexOf(" for ", at + head.size());
        const qsizetype nextHead = plain.indexOf(head, at + head.size());
        if (forAt < 0 || (nextHead >= 0 && nextHead < forAt)) continue;
        Note n;
        n.start = at;
        n.end = plain.indexOf("  ", forAt + 5);
        if (n.end < 0) n.end = comment.size();
        n.dateText = comment.mid(at + head.size(), forAt - at - head.size());
        n.amountText = comment.mid(forAt + 5, n.end - forAt - 5);
        notes.push_back(n);
    }
    return notes;
}

// The comment without `n`, with the two spaces that joined it to what stood
// before it, or, as the first text, with those that joined the next to it.
QString withoutNoteAt(const QString& comment, const Note& n)
{
    if (n.start >= 2 && comment.mid(n.start - 2, 2) == "  ") return comment.left(n.start - 2) + comment.mid(n.end);
    return comment.left(n.start) + comment.mid(n.end + (n.end < comment.size() ? 2 : 0));
}

// An amount as any region writes it in its currency form: digits in groups
// split by any sign, the last group being the decimals (the notes always
// write at least two), a minus sign or parentheses for a negative amount,
// whatever symbol around it ("12,3456 €", "($1,234.50)", "-£20.00").
std::optional<Currency> amountWrittenAnywhere(const QString& text)
{
    QStringList groups{QString()};
    bool negative = false;
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            groups.back() += QChar('0' + ch.digitValue());
            continue;
        }
        if (ch == '-' || ch == QChar(0x2212) || ch == '(') negative = true;
        if (!groups.back().isEmpty()) groups << QString();
    }
    if (groups.back().isEmpty()) groups.removeLast();
    if (groups.isEmpty()) return std::nullopt;
    const QString decimals = groups.size() > 1 ? groups.takeLast() : QString();
    return Currency::parse((negative ? "-" : "") + groups.join(QString()) + "." + decimals);
}

// Whether `word` names month `month` in some region's language, in full or
// short ("May", "Mai", "mai", "déc.").
bool namesMonth(const QString& word, int month)
{
    static const std::vector<QSet<QString>> names = [] {
        std::vector<QSet<QString>> n(13);
        const auto plain = [](QString w) { return w.remove('.').toLower(); };
        for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            for (int m = 1; m <= 12; ++m)
                for (const auto form : {QLocale::LongFormat, QLocale::ShortFormat})
                    n[m] << plain(l.monthName(m, form)) << plain(l.standaloneMonthName(m, form));
        return n;
    }();
    return names[month].contains(QString(word).remove('.').toLower());
}

// Whether a date text some region wrote reads as `day`: its digits in any
// of the orders regions write them ("02.05.2024", "5/2/24", "2024-05-02"),
// or the day and the year with the month in words ("2. Mai 2024").
bool dayWrittenAnywhere(const QString& written, const QDate& day)
{
    // A time written after the date ("3/4/2024 9:15:00 AM") is no part of the day.
    static const QRegularExpression time(QStringLiteral(R"(\d{1,2}:\d{2}(:\d{2})?(\s*[AaPp]\.?\s?[Mm]\.?)?)"));
    const QString text = QString(written).remove(time);
    QList<int> numbers;
    QList<int> yearDigits;
    QStringList words;
    QString digits, word;
    const auto flush = [&] {
        if (!digits.isEmpty()) {
            numbers << digits.toInt();
            yearDigits << int(digits.size());
        }
        if (!word.isEmpty()) words << word;
        digits.clear();
        word.clear();
    };
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            if (!word.isEmpty()) flush();
            digits += QChar('0' + ch.digitValue());
        } else if (ch.isLetter() || (ch == '.' && !word.isEmpty())) {
            if (!digits.isEmpty()) flush();
            word += ch;
        } else {
            flush();
        }
    }
    flush();
    const auto isYear = [&](int i) {
        return yearDigits[i] <= 2 ? numbers[i] == day.year() % 100 : numbers[i] == day.year();
    };
    if (numbers.size() == 3) {
        const int d = day.day(), m = day.month();
        return (numbers[0] == d && numbers[1] == m && isYear(2)) || (numbers[0] == m && numbers[1] == d && isYear(2))
               || (isYear(0) && numbers[1] == m && numbers[2] == d);
    }
    // A date typed without its year ("12/16", "4.3.", "16. Dez."): the day and the month in either order.
    if (numbers.size() == 2 && words.isEmpty())
        return (numbers[0] == day.day() && numbers[1] == day.month()) || (numbers[0] == day.month() && numbers[1] == day.day());
    if (numbers.size() == 1)
        return numbers[0] == day.day() && std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return namesMonth(w, day.month()); });
    if (numbers.size() != 2) return false;
    const bool dayAndYear = (numbers[0] == day.day() && isYear(1)) || (isYear(0) && numbers[1] == day.day());
    return dayAndYear && std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return namesMonth(w, day.month()); });
}

} // namespace

namespace {

// Whether a note can be the one a payment of `amount` on `date` wrote: as
// this workstation writes it (the amount with every decimal it keeps or,
// written by an earlier version, to the cent; the date as the user typed it,
// any text that reads as the payment's day, with a time after it or not), or in the forms of the region
// of the workstation that booked it, which need not be this one's.
bool namesPayment(const Note& n, const QDate& date, Currency amount)
{
    const Currency cents = amount.rounded(2);
    if ((n.amountText == ui::moneyTextAsKept(amount) || n.amountText == cents.format()) &&
        ui::readDateEntry(n.dateText).date == date)
        return true;
    const auto written = amountWrittenAnywhere(n.amountText);
    return written && (*written == amount || *written == cents) && dayWrittenAnywhere(n.dateText, date);
}

// Whether a note names `amount`, whatever day it names.
bool namesAmount(const Note& n, Currency amount)
{
    const auto written = amountWrittenAnywhere(n.amountText);
    return written && (*written == amount || *written == amount.rounded(2));
}

} // namespace

QString PaymentPosting::withoutNote(const QString& comment, const QDate& date, Currency amount)
{
    return withoutNoteOf(comment, {NotedPayment{1, date, amount, std::nullopt}}, 1).comment;
}

PaymentPosting::NoteTaken PaymentPosting::withoutNoteOf(const QString& comment, const std::vector<NotedPayment>& payments,
                                                         qint64 mine)
{
    NoteTaken taken{comment, false, {}};
    std::vector<Note> notes = notesOf(comment);
    std::reverse(notes.begin(), notes.end());   // in the order they were written
    const auto me = std::find_if(payments.begin(), payments.end(), [&](const NotedPayment& p) { return p.index == mine; });
    if (me == payments.end()) return taken;
    const auto textOf = [&](size_t k) { return plainBlanks(comment.mid(notes[k].start, notes[k].end - notes[k].start)); };
    const auto take = [&](size_t k) {
        taken.comment = withoutNoteAt(comment, notes[k]);
        return taken;
    };
    const auto leave = [&](size_t k) {
        taken.left = true;
        taken.note = comment.mid(notes[k].start, notes[k].end - notes[k].start);
        return taken;
    };

    // A note a booking kept, word for word whatever its blanks, is that
    // booking's. The payments that kept one text share its notes in the order
    // both were written: the latest ones, where a booking from before wrote
    // the same text earlier. Fewer notes than payments: one was taken out by
    // hand, and which payment's stays cannot be told.
    std::vector<bool> claimed(notes.size(), false);
    std::map<QString, std::vector<const NotedPayment*>> keptBy;
    for (const NotedPayment& p : payments)
        if (p.note) keptBy[plainBlanks(*p.note)].push_back(&p);
    for (const auto& [text, group] : keptBy) {
        std::vector<size_t> at;
        for (size_t k = 0; k < notes.size(); ++k)
            if (textOf(k) == text) at.push_back(k);
        const size_t first = at.size() > group.size() ? at.size() - group.size() : 0;
        for (size_t i = first; i < at.size(); ++i) claimed[at[i]] = true;
        const auto rank = std::find(group.begin(), group.end(), &*me);
        if (rank == group.end() || at.empty()) continue;
        if (at.size() < group.size()) return leave(at.back());
        return take(at[first + size_t(rank - group.begin())]);
    }

    // The rest are read from their text: the notes of the payments booked
    // before bookings kept them, and this payment's where its kept text is
    // gone (changed by hand): which of them each note can name.
    std::vector<const NotedPayment*> readers;
    for (const NotedPayment& p : payments)
        if (p.index == mine || !p.note) readers.push_back(&p);
    const auto names = [&](size_t k, const NotedPayment& p) { return !claimed[k] && namesPayment(notes[k], p.date, p.amount); };

    std::vector<size_t> candidates;
    for (size_t k = 0; k < notes.size(); ++k)
        if (names(k, *me)) candidates.push_back(k);
    if (candidates.empty()) {
        // None reads as this payment's day. A note of its amount whose day
        // reads as no payment's (a date in a form no region writes) may be
        // its note all the same: it stays, and is told.
        for (size_t k = notes.size(); k-- > 0;)
            if (!claimed[k] && namesAmount(notes[k], me->amount) &&
                std::none_of(readers.begin(), readers.end(), [&](const NotedPayment* p) { return names(k, *p); }))
                return leave(k);
        return taken;   // taken out by hand, or never written
    }
    // The latest note that names no other payment than this one is this
    // payment's: of two notes of its own, the latest goes.
    for (size_t c = candidates.size(); c-- > 0;) {
        const size_t k = candidates[c];
        if (std::all_of(readers.begin(), readers.end(), [&](const NotedPayment* p) { return p == &*me || !names(k, *p); }))
            return take(k);
    }
    // Notes that read as more than one payment (two payments alike, of one
    // amount on one day, write notes alike): the notes and the payments that
    // can be confused with this one, each through the other, are matched in
    // the order they were written, where every note so matched names its
    // payment. Otherwise the note may be another payment's: it stays.
    std::vector<bool> noteIn(notes.size(), false), paymentIn(readers.size(), false);
    const size_t myReader = size_t(std::find(readers.begin(), readers.end(), &*me) - readers.begin());
    paymentIn[myReader] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < notes.size(); ++k)
            for (size_t j = 0; j < readers.size(); ++j)
                if (names(k, *readers[j]) && noteIn[k] != paymentIn[j]) {
                    noteIn[k] = paymentIn[j] = true;
                    grew = true;
                }
    }
    std::vector<size_t> groupNotes, groupPayments;
    for (size_t k = 0; k < notes.size(); ++k)
        if (noteIn[k]) groupNotes.push_back(k);
    for (size_t j = 0; j < readers.size(); ++j)
        if (paymentIn[j]) groupPayments.push_back(j);
    bool matched = groupNotes.size() == groupPayments.size();
    for (size_t i = 0; matched && i < groupNotes.size(); ++i) matched = names(groupNotes[i], *readers[groupPayments[i]]);
    if (matched) {
        const size_t at = size_t(std::find(groupPayments.begin(), groupPayments.end(), myReader) - groupPayments.begin());
        return take(groupNotes[at]);
    }
    return leave(candidates.back());
}

void PaymentPosting::readClient(qint64 clientIndex, PaymentResult& r) const
{
    const auto c =
        db_->rows("SELECT Balance, [Last Payment Date], [Last Payment Amount] FROM Clients WHERE [Index] = ?", {clientIndex});
    if (c.empty()) return;
    r.balance = storedMoney(c.front()[0]);
    if (!c.front()[1].isNull()) r.lastPaymentDate = QDate::fromString(c.front()[1].toString(), Qt::ISODate);
    r.lastPaymentAmount = storedMoney(c.front()[2]);
}

// ---------------------------------------------------------------- apply

PaymentResult PaymentPosting::apply(const NewPayment& p)
{
    const Currency a = p.amount;
    PaymentResult booked = asOneChange(data::ChangeScale::Rows, [&] {
        PaymentResult r;
        // A client another workstation took for editing after the pop-up
        // opened does not stop the payment: the edit's save never writes back
        // the balance it was shown (an untouched balance box leaves the column
        // as the file has it, and a hand correction is carried onto it), nor
        // the last payment, which only payments write; a rename and this apply
        // each run whole in their own transaction, so the payment row takes the
        // name that stands. The lock protects no amount here.
        const auto client = db_->rows("SELECT [Client Name], Balance FROM Clients WHERE [Index] = ?", {p.clientIndex});
        if (client.empty()) {
            r.outcome = Outcome::ClientGone;
            return r;
        }
        const QString name = client.front()[0].toString();
        const Currency oldBalance = storedMoney(client.front()[1]).value_or(Currency{});

        QVariant invoiceNumber;
        QVariant invoiceIndex;
        QVariant note;   // the note written on the invoice
        qint64 chainIndex = 0;
        invoices::ChainCarries moves(*db_, chain_.tables());
        moves.checkpoint = [this](const char* name) { step(name); };
        if (p.invoiceIndex > 0) {
            const auto inv = db_->rows("SELECT [Select], [Client Name], [Invoice Number], Comment FROM Invoices "
                                       "WHERE [Index] = ?",
                                       {p.invoiceIndex});
            if (inv.empty()) {
                r.outcome = Outcome::InvoiceGone;
                // An invoice number is never in both tables: one found in the archive was moved there.
                r.invoiceArchived = !p.invoiceNumber.isEmpty()
                                    && db_->scalar(QString("SELECT 1 FROM %1 WHERE [Invoice Number] = ? LIMIT 1")
                                                       .arg(quoteName("InvoicesArchive")),
                                                   {p.invoiceNumber})
                                           .isValid();
                return r;
            }
            if (heldInvoice(inv.front()[0])) {
                r.outcome = Outcome::InvoiceHeld;
                r.holder = inv.front()[0].toString();
                return r;
            }
            if (!chain_.isPosted(p.invoiceIndex)) {
                r.outcome = Outcome::InvoiceNotSaved;
                return r;
            }
            step("apply: invoice");
            db_->execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?",
                         {commentNote(inv.front()[3].toString(), p.dateText, ui::moneyTextAsKept(a)), p.invoiceIndex});
            note = noteText(p.dateText, ui::moneyTextAsKept(a));
            // The invoice's Payment rises and its Current Balance falls, and
            // the client's later invoices fall with it; written once the
            // payment's own row stands (below).
            moves.takeBack(p.invoiceIndex, -a);
            moves.add(inv.front()[1].toString(), p.invoiceIndex, -a);
            invoiceNumber = inv.front()[2];
            invoiceIndex = p.invoiceIndex;
            chainIndex = p.invoiceIndex;
            r.appliedInvoiceIndex = p.invoiceIndex;
        } else if (!name.isEmpty()) {
            // A payment to no invoice stands after the client's latest posted
            // invoice: the invoices added after it start from the lowered
            // balance, and its delete raises them again.
            chainIndex = db_->scalar(QString("SELECT MAX([Index]) FROM Invoices WHERE [Client Name] = ? AND [Index] NOT IN "
                                             "(SELECT [Invoice Index] FROM %1)")
                                         .arg(quoteName(invoices::InvoicePosting::unpostedTable())),
                                     {name})
                             .toLongLong();
        }

        Currency newBalance = oldBalance;
        if (p.updateClientBalance) {
            step("apply: client balance");
            db_->execute("UPDATE Clients SET Balance = MoneySub(COALESCE(Balance, 0), ?) WHERE [Index] = ?", {money(a), p.clientIndex});
            newBalance = storedMoney(db_->scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {p.clientIndex}))
                             .value_or(Currency{});
        }
        // Whatever its amount, a payment not older than the last one becomes
        // it: what the user booked last is what the Main Screen shows.
        step("apply: last payment");
        db_->execute("UPDATE Clients SET [Last Payment Date] = ?, [Last Payment Amount] = ? WHERE [Index] = ? AND "
                     "([Last Payment Date] IS NULL OR [Last Payment Date] <= ?)",
                     {p.date, money(a), p.clientIndex, p.date});

        step("apply: payment row");
        db_->execute("INSERT INTO Payments ([Select], [Invoice Number], [Invoice Index], [Client Name], [Client Index], "
                     "Balance, [Date], Payment) VALUES (NULL, ?, ?, ?, ?, ?, ?, ?)",
                     {invoiceNumber, invoiceIndex, name.isEmpty() ? QVariant() : QVariant(name), p.clientIndex,
                      money(newBalance), p.date, money(a)});
        r.paymentIndex = db_->lastInsertId();
        step("apply: booking");
        db_->execute(QString("INSERT INTO %1 ([Payment Index], [Chain Index], [Balance Moved], Note) VALUES (?, ?, ?, ?)")
                         .arg(quoteName(bookingTable())),
                     {r.paymentIndex, chainIndex, p.updateClientBalance ? 1 : 0, note});
        // The invoices moved bring their own payment rows along only where
        // the statement prints this payment before them: a row printed
        // before it says where the client stood then, the payment not yet
        // made, so the statement reads the invoice's amount, then this
        // payment taking it down. Hence after the payment's row is in.
        moves.apply();
        return r;
    });
    if (!booked.ok()) return booked;
    // The payment stands from here on: a failed read of the client's new
    // figures must not be told as a failed payment, or the user books it twice.
    try {
        step("apply: read back");
        readClient(p.clientIndex, booked);
    } catch (const DbError& e) {
        booked.unreadFigures = e.text();
    }
    return booked;
}

// ---------------------------------------------------------------- delete

PaymentResult PaymentPosting::removeMarked(const std::function<void(int)>& onRow)
{
    const QString bookings = quoteName(bookingTable());
    const QString invoices = quoteName(chain_.tables().invoices);
    // The rows' reversals are summed per invoice and per client and written
    // once each, so thousands of rows change few pages; room for them,
    // written at the commit.
    return asOneChange(data::ChangeScale::Bulk, [&] {
        PaymentResult r;
        // Each marked row with its booking, its invoice and its client as they
        // stand, taken straight from the statement: thousands of rows.
        struct Marked {
            qint64 index = 0;
            qint64 invoice = 0;
            QString name;
            Currency payment;
            bool booked = false;
            qint64 chainIndex = 0;
            bool balanceMoved = false;
            QVariant note;   // the note the booking wrote; null: booked before notes were kept
            bool invoiceGone = false;
            QString invoiceNumber;
            QString comment;
            bool clientFound = false;
            bool clientHasBalance = false;
        };
        std::vector<Marked> marked;
        Statement read(db_->handle(), QString("SELECT p.[Invoice Index], p.[Client Name], p.Payment, "
                                              "b.[Payment Index], b.[Chain Index], b.[Balance Moved], p.[Date], "
                                              "i.[Index], i.Comment, "
                                              "c.[Index], c.Balance IS NOT NULL, b.Note, p.[Index], "
                                              "i.[Invoice Number] FROM Payments p "
                                              "LEFT JOIN %1 b ON b.[Payment Index] = p.[Index] "
                                              "LEFT JOIN %2 i ON i.[Index] = p.[Invoice Index] "
                                              "LEFT JOIN Clients c ON c.[Client Name] = p.[Client Name] "
                                              "WHERE p.[Select] = ? ORDER BY p.[Index]")
                                          .arg(bookings, invoices));
        read.bind({me_.rowMark()});
        while (read.step()) {
            Marked m;
            m.invoice = read.int64(0);
            m.name = read.text(1);
            m.payment = storedMoney(read.value(2)).value_or(Currency{});
            m.booked = !read.isNull(3);
            m.chainIndex = read.int64(4);
            m.balanceMoved = read.int64(5) != 0;
            m.invoiceGone = read.isNull(7);
            m.comment = read.text(8);
            m.clientFound = !read.isNull(9);
            m.clientHasBalance = read.int64(10) != 0;
            m.note = read.value(11);
            m.index = read.int64(12);
            m.invoiceNumber = read.text(13);
            marked.push_back(std::move(m));
        }
        read.reset();
        if (marked.empty()) {
            r.outcome = Outcome::NothingMarked;
            return r;
        }
        // No lock is tested on the invoices and clients the delete takes the
        // payments back from: they change even while another workstation has
        // one open for editing or ticked in a list. Nothing is lost or counted
        // twice by that: every write of those rows works from what is stored
        // inside its own transaction. The client's save keeps the Balance and
        // the last payment stored (correcting the Balance only by what was
        // typed into it); the invoice's save works its Previous and Current
        // Balance out from what is stored and stops at a Payment or Comment
        // changed since its edit began, naming it; the pop-up's Apply and the
        // lists' deletes and archive moves post by difference from what is
        // stored.

        // What each invoice and each client gets back, summed in order.
        struct InvoiceBack {
            QString comment;
            QString kept;
        };
        struct ClientBack {
            __int128 amount = 0;
            bool hasBalance = false;
        };
        std::map<qint64, InvoiceBack> invoiceBack;
        std::map<QString, ClientBack> clientBack;
        std::vector<invoices::InvoicePosting::RemovedPayment> bookedAfter;
        invoices::ChainCarries carries(*db_, chain_.tables());
        carries.checkpoint = [this](const char* name) { step(name); };
        // The payments of an invoice that may own a note of its comment, read
        // when the first of them goes; a payment whose note went with it owns
        // none any more.
        std::map<qint64, std::vector<NotedPayment>> invoicePayments;
        QSet<qint64> noteGone;
        const auto paymentsOf = [&](qint64 invoice) {
            auto [at, first] = invoicePayments.try_emplace(invoice);
            if (first) {
                for (const data::Row& p : db_->rows(QString("SELECT p.[Index], p.[Date], p.Payment, b.Note FROM Payments p "
                                                            "LEFT JOIN %1 b ON b.[Payment Index] = p.[Index] "
                                                            "WHERE p.[Invoice Index] = ? ORDER BY p.[Index]")
                                                        .arg(bookings),
                                                    {invoice}))
                    at->second.push_back(NotedPayment{p[0].toLongLong(), QDate::fromString(p[1].toString(), Qt::ISODate),
                                                      storedMoney(p[2]).value_or(Currency{}),
                                                      p[3].isNull() ? std::nullopt : std::optional<QString>(p[3].toString())});
            }
            std::vector<NotedPayment> standing;
            for (const NotedPayment& p : at->second)
                if (!noteGone.contains(p.index)) standing.push_back(p);
            return standing;
        };
        for (const Marked& row : marked) {
            const qint64 inv = row.invoice;
            const QString& name = row.name;
            const Currency p = row.payment;
            const bool booked = row.booked;
            // A row the pop-up did not book (an invoice's own payment row, or
            // one from before) lowered the client's balance with it.
            const bool movedClient = !booked || row.balanceMoved;
            if (inv > 0 && row.invoiceGone) {
                // The invoice went to the archive, which keeps its values as
                // they stood; what the payment took off the client's account
                // and the invoices after it comes back to them, so the Balance
                // still equals the invoices less the payments that stand.
                carries.add(name, inv, p);
            } else if (inv > 0) {
                const auto [at, first] = invoiceBack.try_emplace(inv);
                InvoiceBack& back = at->second;
                if (first) back.comment = back.kept = row.comment;
                carries.takeBack(inv, p);
                // The note the booking put on the invoice goes with the payment
                // (not left in the Comment): a printed invoice would otherwise
                // thank the client for money the invoice no longer holds.
                // The text its booking wrote goes, whatever blanks the comment
                // box gave back; a note from before bookings kept theirs is
                // read back as the payment's day and amount; and one that
                // could be another payment's stays, and is told.
                if (booked) {
                    const NoteTaken taken = withoutNoteOf(back.kept, paymentsOf(inv), row.index);
                    back.kept = taken.comment;
                    if (taken.left) r.notesLeft << "Invoice " + row.invoiceNumber + ": " + taken.note;
                    else noteGone.insert(row.index);
                }
                carries.add(name, inv, p);
            } else if (booked && movedClient) {
                carries.add(name, row.chainIndex, p);
            }
            if (!name.isEmpty() && row.clientFound) {
                ClientBack& back = clientBack[name];
                back.hasBalance = row.clientHasBalance;
                if (movedClient) back.amount += p.raw();
                // The client's Balance rises by the payment: so do the rows
                // booked after it, which said where the client stood with it paid.
                if (movedClient && row.clientHasBalance) bookedAfter.push_back({name, row.index, p});
            }
            ++r.rows;
            if (onRow) onRow(r.rows);
        }

        // The payment rows go first: the clients' last payments are then
        // read from the rows left, while those pages are still at hand.
        step("delete: payment rows");
        db_->execute(QString("DELETE FROM %1 WHERE [Payment Index] IN (SELECT [Index] FROM Payments WHERE [Select] = ?)")
                         .arg(bookings),
                     {me_.rowMark()});
        db_->execute("DELETE FROM Payments WHERE [Select] = ?", {me_.rowMark()});
        step("delete: client balance");
        QStringList touched;
        for (const auto& [name, back] : clientBack) {
            if (back.amount != 0) {
                if (const std::optional<Currency> amount = asAmount(back.amount, back.hasBalance))
                    db_->execute("UPDATE Clients SET Balance = MoneyAdd(Balance, ?) WHERE [Client Name] = ?",
                                 {money(*amount), name});
            }
            touched << name;
        }
        chain_.refreshLastPayments(touched);
        chain_.bookedPaymentsFollowRemoved(bookedAfter);

        step("delete: invoices");
        for (const auto& [inv, back] : invoiceBack) {
            if (back.kept == back.comment) continue;
            db_->execute(QString("UPDATE %1 SET Comment = ? WHERE [Index] = ?").arg(invoices),
                         {back.kept.isEmpty() ? QVariant() : QVariant(back.kept), inv});
        }
        carries.apply();
        return r;
    });
}

// ---------------------------------------------------------------- archive

PaymentResult PaymentPosting::archiveMarked()
{
    return asOneChange(data::ChangeScale::Rows, [&] {
        PaymentResult r;
        r.rows = db_->scalar("SELECT COUNT(*) FROM Payments WHERE [Select] = ?", {me_.rowMark()}).toInt();
        if (r.rows == 0) {
            r.outcome = Outcome::NothingMarked;
            return r;
        }
        // The move changes no balance, but a payment booked onto an invoice
        // stood in the own rows of that invoice and its client's later ones,
        // where the statement prints it after them (see
        // ChainCarries::ownRowsFollow): gone from the statement, it goes from
        // them too, or the statement would end above the client's Balance.
        invoices::ChainCarries carries(*db_, chain_.tables());
        carries.checkpoint = [this](const char* name) { step(name); };
        for (const data::Row& booked :
             db_->rows(QString("SELECT p.[Client Name], MIN(p.[Invoice Index]) FROM Payments p JOIN %1 b ON "
                               "b.[Payment Index] = p.[Index] WHERE p.[Select] = ? AND p.[Invoice Index] > 0 "
                               "GROUP BY p.[Client Name]")
                           .arg(quoteName(bookingTable())),
                       {me_.rowMark()}))
            carries.followFrom(booked[0].toString(), booked[1].toLongLong());
        // A booked row says where the client stood after it. One booked
        // before a payment that lowered the Balance did not yet hold that
        // payment; with the payment gone from the statement, it does, as the
        // own rows do: the statement reads as if the payment had come first,
        // and its last row is the client's Balance. The rows booked after the
        // payment held it all along: a move of every booked row of the client
        // by the amount, and one back from the payment on, leaves them as they are.
        std::vector<invoices::InvoicePosting::RemovedPayment> heldSince;
        for (const data::Row& booked :
             db_->rows(QString("SELECT p.[Client Name], p.[Index], p.Payment FROM Payments p JOIN %1 b ON "
                               "b.[Payment Index] = p.[Index] WHERE p.[Select] = ? AND b.[Balance Moved] <> 0 "
                               "ORDER BY p.[Index]")
                           .arg(quoteName(bookingTable())),
                       {me_.rowMark()})) {
            const Currency amount = storedMoney(booked[2]).value_or(Currency{});
            heldSince.push_back({booked[0].toString(), 0, -amount});
            heldSince.push_back({booked[0].toString(), booked[1].toLongLong(), amount});
        }
        step("archive: copy");
        // An archived payment keeps its client by name only (Client Index 0):
        // nothing finds archived rows by the client's Index.
        db_->execute("INSERT INTO PaymentsArchive ([Select], [Client Index], [Invoice Number], [Invoice Index], [Date], "
                     "[Client Name], Payment, Balance, Comments) SELECT NULL, 0, [Invoice Number], "
                     "[Invoice Index], [Date], [Client Name], Payment, Balance, Comments FROM Payments "
                     "WHERE [Select] = ? ORDER BY [Index]",
                     {me_.rowMark()});
        step("archive: bookings");
        db_->execute(QString("DELETE FROM %1 WHERE [Payment Index] IN (SELECT [Index] FROM Payments WHERE [Select] = ?)")
                         .arg(quoteName(bookingTable())),
                     {me_.rowMark()});
        step("archive: remove");
        db_->execute("DELETE FROM Payments WHERE [Select] = ?", {me_.rowMark()});
        chain_.bookedPaymentsFollowRemoved(heldSince);
        carries.apply();
        return r;
    });
}

// ---------------------------------------------------------------- the archive's delete

PaymentResult PaymentPosting::removeArchived(const std::vector<qint64>& ticked, const std::function<void(int)>& onRow)
{
    if (ticked.empty()) {
        PaymentResult none;
        none.outcome = Outcome::NothingMarked;
        return none;
    }
    return asOneChange(data::ChangeScale::Rows, [&] {
        PaymentResult r;
        int done = 0;
        for (const qint64 index : ticked) {
            step("archive delete: row");
            if (db_->execute("DELETE FROM PaymentsArchive WHERE [Index] = ? AND [Select] = ?", {index, me_.rowMark()}) > 0)
                ++r.rows;
            else
                r.skipped.push_back(index);
            if (onRow) onRow(++done);
        }
        return r;
    });
}

} // namespace payments
