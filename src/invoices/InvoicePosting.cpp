#include "invoices/InvoicePosting.h"

#include "data/AmountLimit.h"
#include "data/BoundList.h"
#include "data/Catalogue.h"
#include "data/Change.h"
#include "invoices/ChainCarries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>

namespace invoices {

using data::Database;
using data::DbError;
using data::quoteName;

namespace {

// A run over the ticked rows that stopped on an error: nothing of it stands.
TickedResult failedRun(const QString& error, bool tooLarge = false)
{
    TickedResult out;
    out.failed = true;
    out.error = error;
    out.tooLarge = tooLarge;
    return out;
}

TickedResult failedRun(const data::ChangeFailure& f)
{
    return failedRun(f.text, f.tooLarge);
}

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant money(Currency c) { return QVariant::fromValue(c); }
Currency orZero(const std::optional<Currency>& c) { return c ? *c : Currency{}; }

bool finished(const PostingResult& r) { return r.ok(); }
bool finished(const TickedResult& r) { return !r.failed; }

// The posting's frame around the shared one: a client another holds gives
// `start` refused with its holder (the change rolled back whole).
template <class Result, class Body, class Failed>
Result asOneChange(Database& db, const std::function<void(const char*)>& checkpoint, data::ChangeScale scale,
                   const char* commitStep, Result start, Body&& body, Failed&& failed)
{
    try {
        return data::asOneChange(
            db, data::ChangeFrame{scale, checkpoint, commitStep, {}}, [&] { return body(start); },
            [](const Result& r) { return finished(r); }, failed);
    } catch (const InvoicePosting::ClientHeldError& e) {
        if constexpr (std::is_same_v<Result, PostingResult>) {
            start.outcome = Outcome::ClientHeld;
            start.holder = e.holder;
            return start;
        } else {
            throw;
        }
    }
}

} // namespace

std::optional<QDate> storedDate(const QVariant& raw)
{
    if (!raw.isValid() || raw.isNull()) return std::nullopt;
    const QDate d = raw.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<Currency> storedMoney(const QVariant& raw)
{
    if (!raw.isValid() || raw.isNull()) return std::nullopt;
    return Currency::fromRaw(raw.toLongLong());
}

const QStringList& InvoiceHeader::addressColumns()
{
    static const QStringList cols = [] {
        QStringList all;
        for (const char* c : kClientAddress) all << c;
        for (const char* c : kMyAddress) all << c;
        return all;
    }();
    return cols;
}

InvoicePosting::InvoicePosting(std::shared_ptr<Database> db, data::Identity me, InvoiceTables tables)
    : db_(std::move(db)), me_(std::move(me)), tables_(std::move(tables))
{
}

void InvoicePosting::step(const char* name) const
{
    if (checkpoint) checkpoint(name);
}

PostingResult InvoicePosting::failure(const data::ChangeFailure& f) const
{
    PostingResult r;
    r.outcome = f.number == data::err::DuplicateKey ? Outcome::DuplicateNumber : Outcome::Failed;
    r.error = f.text;
    r.errorNumber = f.number;
    r.tooLarge = f.tooLarge;
    return r;
}

// ---------------------------------------------------------------- numbers

InvoicePosting::NewInvoice InvoicePosting::addInvoice(const NumberSettings& settings, int year)
{
    const QString inv = quoteName(tables_.invoices);
    Database::Transaction tx(*db_);
    step("add: new row");
    db_->execute(QString("INSERT INTO %1 DEFAULT VALUES").arg(inv));
    NewInvoice out;
    out.index = db_->lastInsertId();
    if (tables_.postsBalances()) recordUnposted(*db_, out.index, me_.computerName);
    // No client is chosen yet: of the two parts only a "Year" takes part.
    const QString number = makeInvoiceNumber(*db_, out.index, settings, {}, QDate(year, 1, 1), tables_.invoices);
    step("add: number");
    db_->execute(QString("UPDATE %1 SET [Invoice Number] = ? WHERE [Index] = ?").arg(inv), {number, out.index});
    tx.commit();
    out.number = number;
    return out;
}

InvoicePosting::NewInvoice InvoicePosting::addInvoiceAgain(const NumberSettings& settings, int year,
                                                           const QString& number, std::vector<ItemLine>& lines,
                                                           qint64 clientIndex)
{
    Database::Transaction tx(*db_);
    NewInvoice out = addInvoice(settings, year);
    if (out.number != number && checkNumber(out.index, number).ok()) {
        db_->execute(QString("UPDATE %1 SET [Invoice Number] = ? WHERE [Index] = ?").arg(quoteName(tables_.invoices)),
                     {number, out.index});
        out.number = number;
    }
    // The item rows went with the invoice: each line gets a row again, and its values.
    for (ItemLine& line : lines) line.index = addItem(out.index, line.taxPercent.value_or(data::Decimal{}));
    writeItems(out.index, lines, clientIndex);
    tx.commit();
    return out;
}

PostingResult InvoicePosting::checkNumber(qint64 index, const QString& number) const
{
    PostingResult r;
    r.index = index;
    if (number.isEmpty()) {
        r.outcome = Outcome::NumberEmpty;
        return r;
    }
    const QVariant other = db_->scalar(
        QString("SELECT [Index] FROM %1 WHERE [Invoice Number] = ? AND [Index] <> ?").arg(quoteName(tables_.invoices)),
        {number, index});
    if (other.isValid()) {
        r.outcome = Outcome::NumberTaken;
        return r;
    }
    if (tables_.hasArchiveMove()) {
        const QVariant archived = db_->scalar(
            QString("SELECT [Index] FROM %1 WHERE [Invoice Number] = ?").arg(quoteName(tables_.archiveInvoices)),
            {number});
        if (archived.isValid()) r.outcome = Outcome::NumberArchived;
    }
    return r;
}

// ---------------------------------------------------------------- chain

void InvoicePosting::carryIntoLaterInvoices(const QString& clientName, qint64 afterIndex, Currency delta)
{
    // One carry is written as a command's many are: the later invoices and
    // their own payment rows alike.
    ChainCarries carry(*db_, tables_);
    carry.checkpoint = checkpoint;
    carry.add(clientName, afterIndex, delta);
    carry.apply();
}

namespace {

// Moves, as "[[client, index, amount], ...]": the name as a JSON string, the
// amount as its exact integer (a JSON number would pass through a double).
// Zero amounts and rows without a client move nothing and are left out.
template <typename Move, typename Index>
QString movesJson(const std::vector<Move>& moves, Index indexOf)
{
    QStringList list;
    for (const Move& m : moves) {
        if (m.client.isEmpty() || m.delta == Currency{}) continue;
        const QString name = QString::fromUtf8(QJsonDocument(QJsonArray{m.client}).toJson(QJsonDocument::Compact));
        list << QString("[%1,%2,%3]").arg(name.mid(1).chopped(1)).arg(indexOf(m)).arg(m.delta.raw());
    }
    return list.isEmpty() ? QString() : "[" + list.join(',') + "]";
}

} // namespace

bool InvoicePosting::holdsBookedRows(data::Database& db)
{
    return db.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoteName(paymentBookingsTable()))).toBool();
}

std::optional<qint64> InvoicePosting::clientNamed(data::Database& db, const QString& name)
{
    const std::optional<NamedClient> named = clientRowNamed(db, name);
    return named ? std::optional<qint64>(named->index) : std::nullopt;
}

std::optional<InvoicePosting::NamedClient> InvoicePosting::clientRowNamed(data::Database& db, const QString& clientName)
{
    if (clientName.isEmpty()) return std::nullopt;
    const auto rows =
        db.rows("SELECT [Index], [Select] FROM Clients WHERE [Client Name] = ? ORDER BY [Index] LIMIT 1", {clientName});
    if (rows.empty()) return std::nullopt;
    return NamedClient{rows.front()[0].toLongLong(), rows.front()[1]};
}

void InvoicePosting::bookedPaymentsFollow(const std::vector<BookedMove>& moves)
{
    // Only booked rows move: a file with none (most files, and every bulk
    // delete's big case) is spared writing out the moves and the running
    // sum over every start.
    if (!tables_.postsBalances() || tables_.payments.isEmpty() || !holdsBookedRows(*db_)) return;
    const QString json = movesJson(moves, [](const BookedMove& m) { return m.invoice; });
    if (json.isEmpty()) return;
    step("payments: booked balances");
    // Each move starts after the invoice's own payment row (made when the
    // invoice was first posted): the payments booked after it held it.
    moveBookedRowsAfter(QString("SELECT m.client, (SELECT MIN(o.[Index]) FROM %1 AS o WHERE o.[Invoice Index] = m.at "
                                "AND NOT EXISTS (SELECT 1 FROM %2 AS x WHERE x.[Payment Index] = o.[Index])), m.delta FROM m")
                            .arg(quoteName(tables_.payments), quoteName(paymentBookingsTable())),
                        json);
}

void InvoicePosting::bookedPaymentsFollowRemoved(const std::vector<RemovedPayment>& removed)
{
    if (tables_.payments.isEmpty() || !holdsBookedRows(*db_)) return;
    const QString json = movesJson(removed, [](const RemovedPayment& m) { return m.payment; });
    if (json.isEmpty()) return;
    step("payments: booked balances");
    moveBookedRowsAfter("SELECT client, at, delta FROM m", json);
}

void InvoicePosting::bookedPaymentsFollowDeleted(const std::vector<std::pair<QString, qint64>>& gone)
{
    bookedPaymentsFollowInvoices(gone, false);
}

void InvoicePosting::bookedPaymentsFollowInvoices(const std::vector<std::pair<QString, qint64>>& moved, bool entering)
{
    if (moved.empty() || tables_.payments.isEmpty() || !holdsBookedRows(*db_)) return;
    // A row booked after a deleted invoice's own row held the invoice's
    // amount less the payment that row carries; one booked after a payment
    // booked onto it that lowered the Balance held that payment too. (A row
    // booked between the two held the amount alone: moving every row after
    // the own row by the invoice's amount less all its payments would leave
    // it above the Balance.)
    std::vector<qint64> indexes;
    std::map<qint64, QString> clientOf;
    for (const auto& [client, index] : moved) {
        indexes.push_back(index);
        clientOf[index] = client;
    }
    const QString list = data::boundList(indexes);
    std::map<qint64, Currency> bookedOn;
    std::vector<RemovedPayment> paid;
    for (const data::Row& r : db_->rows(QString("SELECT p.[Invoice Index], p.[Index], p.Payment, b.[Balance Moved] FROM %1 AS p "
                                                "JOIN %2 AS b ON b.[Payment Index] = p.[Index] WHERE p.[Invoice Index] IN "
                                                "(SELECT value FROM json_each(?)) ORDER BY p.[Index]")
                                            .arg(quoteName(tables_.payments), quoteName(paymentBookingsTable())),
                                        {list})) {
        const qint64 invoice = r[0].toLongLong();
        const Currency amount = orZero(storedMoney(r[2]));
        bookedOn[invoice] = bookedOn[invoice] + amount;
        if (r[3].toLongLong() != 0) paid.push_back({clientOf[invoice], r[1].toLongLong(), entering ? -amount : amount});
    }
    std::vector<BookedMove> owns;
    for (const data::Row& r : db_->rows(QString("SELECT [Index], SubTotal, Tax, Payment FROM %1 WHERE [Index] IN "
                                                "(SELECT value FROM json_each(?))")
                                            .arg(quoteName(tables_.invoices)),
                                        {list})) {
        const qint64 invoice = r[0].toLongLong();
        // The Payment holds the payments booked onto it besides its own row's.
        const Currency ownPayment = orZero(storedMoney(r[3])) - bookedOn[invoice];
        const Currency held = orZero(storedMoney(r[1])) + orZero(storedMoney(r[2])) - ownPayment;
        owns.push_back({clientOf[invoice], invoice, entering ? held : -held});
    }
    bookedPaymentsFollow(owns);
    bookedPaymentsFollowRemoved(paid);
}

void InvoicePosting::moveBookedRowsAfter(const QString& starts, const QString& json)
{
    const QString pay = quoteName(tables_.payments);
    // Each booked row of a moved client takes the sum of the moves that start
    // below its Index: a running sum along the client's rows by Index, the
    // starts and the client's booked rows read once each (a delete of
    // thousands of rows starts thousands of moves). A start no row stands
    // at (no own payment row) moves nothing.
    db_->execute(QString("WITH m(client, at, delta) AS (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                         "json_extract(value, '$[2]') FROM json_each(?)), "
                         "starts(client, at, delta) AS (%1), "
                         "points(client, at, delta, booked) AS (SELECT client, at, delta, 0 FROM starts WHERE at IS NOT NULL "
                         "UNION ALL SELECT p.[Client Name], p.[Index], 0, 1 FROM %2 AS p JOIN %3 AS b "
                         "ON b.[Payment Index] = p.[Index] WHERE p.[Client Name] IN (SELECT client FROM starts)), "
                         "moved(row, delta, booked) AS (SELECT at, SUM(delta) OVER (PARTITION BY client ORDER BY at), "
                         "booked FROM points) "
                         "UPDATE %2 SET Balance = MoneyAdd(Balance, moved.delta) FROM moved "
                         "WHERE moved.booked = 1 AND moved.delta <> 0 AND %2.[Index] = moved.row")
                     .arg(starts, pay, quoteName(paymentBookingsTable())),
                 {json});
}

std::optional<InvoicePosting::NamedClient> InvoicePosting::clientNamed(const QString& clientName) const
{
    return clientRowNamed(*db_, clientName);
}

bool InvoicePosting::postToClient(const QString& clientName, Currency delta, bool evenHeld)
{
    const std::optional<NamedClient> client = clientNamed(clientName);
    if (!client) return false;
    if (!evenHeld && data::isHeldByAnother(client->select, me_)) throw ClientHeldError{client->select.toString()};
    step("client: balance");
    db_->execute("UPDATE Clients SET Balance = MoneyAdd(Balance, ?) WHERE [Index] = ?", {money(delta), client->index});
    refreshLastPayment(clientName);
    return true;
}

void InvoicePosting::refreshLastPayment(const QString& clientName)
{
    if (clientName.isEmpty()) return;
    takeLastPayments("[Client Name] = ?", {clientName});
}

void InvoicePosting::refreshLastPayments(const QStringList& clientNames)
{
    if (clientNames.isEmpty()) return;
    takeLastPayments("[Client Name] IN (SELECT value FROM json_each(?))", {data::boundList(clientNames)});
}

void InvoicePosting::takeLastPayments(const QString& which, const QVariantList& params)
{
    if (tables_.payments.isEmpty()) return;
    step("client: last payment");
    // The latest payment above 0 by date, of one date the last entered; with
    // none, no date and 0. Both are taken from one look at the client's
    // payments: the outer row is there when the client has none.
    db_->execute(QString("UPDATE Clients SET ([Last Payment Date], [Last Payment Amount]) = (SELECT l.[Date], "
                         "coalesce(l.Payment, 0) FROM (SELECT 1) LEFT JOIN (SELECT p.[Date], p.Payment FROM %1 AS p "
                         "WHERE p.[Client Name] = Clients.[Client Name] AND p.Payment > 0 "
                         "ORDER BY p.[Date] DESC, p.[Index] DESC LIMIT 1) AS l) WHERE %2")
                     .arg(quoteName(tables_.payments), which),
                 params);
}

InvoicePosting::ChainAround InvoicePosting::chainAround(const QString& clientName, qint64 index) const
{
    ChainAround out;
    const QString inv = quoteName(tables_.invoices);
    // An invoice not posted yet is no link of the chain: its stored balances
    // are what its screen worked out, not what the client stood at.
    const QString posted = QString(" AND [Index] NOT IN (SELECT [Invoice Index] FROM %1)").arg(quoteName(unpostedTable()));
    const auto next = db_->rows(QString("SELECT [Previous Balance], [Index], [Invoice Date] FROM %1 WHERE [Client Name] = ? "
                                        "AND [Index] > ?%2 ORDER BY [Index] LIMIT 1")
                                    .arg(inv, posted),
                                {clientName, index});
    if (!next.empty()) {
        out.next = orZero(storedMoney(next.front()[0]));
        out.nextIndex = next.front()[1].toLongLong();
        out.nextDate = storedDate(next.front()[2]);
    }
    const auto client = db_->rows("SELECT Balance FROM Clients WHERE [Client Name] = ?", {clientName});
    if (!client.empty()) out.balance = storedMoney(client.front()[0]);
    const auto earlier = db_->rows(
        QString("SELECT [Current Balance] FROM %1 WHERE [Client Name] = ? AND [Index] < ?%2 ORDER BY [Index] DESC LIMIT 1")
            .arg(inv, posted),
        {clientName, index});
    if (!earlier.empty()) out.earlier = orZero(storedMoney(earlier.front()[0]));
    return out;
}

Currency InvoicePosting::chainBalanceAt(const QString& clientName, qint64 index) const
{
    if (clientName.isEmpty()) return {};
    const ChainAround c = chainAround(clientName, index);
    return c.next ? *c.next : c.balance ? *c.balance : orZero(c.earlier);
}

Currency InvoicePosting::movedInvoiceStart(const QString& clientName, qint64 index, std::optional<QDate> date) const
{
    if (clientName.isEmpty()) return {};
    // Where the client stood after its latest earlier invoice. The client's
    // Balance may hold more than that: invoices later than this one, those
    // archived among them, which a moved invoice never starts from. With no
    // earlier invoice, the client's standing before its first one (an
    // opening balance, its archived history) is where its next invoice
    // starts, or, with no invoice at all, its Balance.
    const ChainAround c = chainAround(clientName, index);
    if (c.earlier) return *c.earlier;
    // An archived invoice keeps the Previous Balance it started from: when it
    // is the first after this one, this one starts there too.
    const std::optional<Link> archived = archivedAfter(clientName, index, date);
    if (archived && (!c.next || archived->before(Link{*c.next, c.nextIndex, c.nextDate}))) return archived->previous;
    return c.next ? *c.next : orZero(c.balance);
}

bool InvoicePosting::Link::before(const Link& other) const
{
    if (place && other.place) return *place < *other.place;
    return date && other.date && *date < *other.date;
}

std::optional<InvoicePosting::Link> InvoicePosting::archivedAfter(const QString& clientName, qint64 index,
                                                                  std::optional<QDate> date) const
{
    if (!tables_.hasArchiveMove() || !tables_.postsBalances()) return std::nullopt;
    // The archive row has an Index of its own. Its place in the chain is the
    // Index it had as an invoice, which the payment rows it left behind still
    // carry (an Index is never given twice); with none left, its date places
    // it: after this invoice when it is dated later.
    const QString pay = quoteName(tables_.payments);
    const QString payArchive = quoteName(tables_.archivedPayments);
    const auto rows = db_->rows(
        QString("SELECT a.[Previous Balance], a.[Invoice Date], (SELECT min(p.[Invoice Index]) FROM (SELECT [Invoice "
                "Index], [Invoice Number], [Client Name] FROM %2 UNION ALL SELECT [Invoice Index], [Invoice Number], "
                "[Client Name] FROM %3) AS p WHERE p.[Invoice Number] = a.[Invoice Number] AND p.[Client Name] = "
                "a.[Client Name] AND p.[Invoice Index] NOT IN (SELECT [Index] FROM %4)) FROM %1 AS a WHERE "
                "a.[Client Name] = ? ORDER BY a.[Index]")
            .arg(quoteName(tables_.archiveInvoices), pay, payArchive, quoteName(tables_.invoices)),
        {clientName});
    std::optional<Link> first;
    for (const auto& r : rows) {
        Link l{orZero(storedMoney(r[0])), std::nullopt, storedDate(r[1])};
        if (!r[2].isNull()) l.place = r[2].toLongLong();
        const bool after = l.place ? *l.place > index : l.date && date && *l.date > *date;
        if (after && (!first || l.before(*first))) first = l;
    }
    return first;
}

// ---------------------------------------------------------------- rows

void InvoicePosting::storeInvoiceRow(qint64 index, const InvoiceHeader& h, const Totals& t, bool clearSelect)
{
    QStringList sets;
    QVariantList values;
    auto set = [&](const QString& col, const QVariant& v) {
        sets << quoteName(col) + " = ?";
        values << v;
    };
    set("Invoice Number", textOrNull(h.number));
    if (!h.keepStoredDate) set("Invoice Date", h.date ? QVariant(*h.date) : QVariant());
    set("Client Index", h.clientIndex);
    set("Client Name", textOrNull(h.clientName));
    set("Comment", textOrNull(h.comment));
    for (const QString& c : InvoiceHeader::addressColumns()) set(c, textOrNull(h.texts.value(c)));
    set("Previous Balance", h.previousBalance ? money(*h.previousBalance) : QVariant());
    set("Payment", money(h.payment));
    set("SubTotal", money(t.subTotal));
    set("Tax", money(t.tax));
    set("Current Balance", money(t.currentBalance));
    if (clearSelect) sets << "[Select] = NULL";
    values << index;
    step("store: invoice row");
    db_->execute(QString("UPDATE %1 SET %2 WHERE [Index] = ?").arg(quoteName(tables_.invoices), sets.join(", ")),
                 values);
}

void InvoicePosting::writeItemRows(qint64 invoiceIndex, const std::vector<ItemLine>& lines, qint64 clientIndex,
                                   const QVariant& clientName, const QVariant& date, bool removeEmpty)
{
    const QString items = quoteName(tables_.items);
    const auto rows =
        db_->rows(QString("SELECT [Index] FROM %1 WHERE [Invoice Index] = ? ORDER BY [Index]").arg(items), {invoiceIndex});
    const std::vector<std::optional<Currency>> totals = itemTotalCosts(lines);
    for (const auto& r : rows) {
        const qint64 key = r[0].toLongLong();
        const ItemLine* line = nullptr;
        std::optional<Currency> total;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].index == key) {
                line = &lines[i];
                total = totals[i];
                break;
            }
        step("items: row");
        if (!line) {
            db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(items), {key});
            continue;
        }
        QStringList sets = {"[Select] = NULL", "[Invoice Index] = ?", "[Client Index] = ?", "[Client Name] = ?",
                            "[Item ID] = ?", "[Item Description] = ?", "[Date] = ?"};
        QVariantList values = {invoiceIndex, clientIndex, clientName, line->itemId, line->description, date};
        // An empty price cell stays empty, and so does the row's Total Cost:
        // an hourly run writes its document rows with no price (they carry a
        // line count; the hours row bills), and storing 0 there at the first
        // save would give them a price nobody typed ($0.00 where the run
        // showed none). An empty percent cell is stored as 0.
        sets << "[Unit Price] = ?" << "[Tx%] = ?" << "[Total Cost] = ?";
        values << (line->unitPrice ? money(*line->unitPrice) : QVariant())
               << line->taxPercent.value_or(data::Decimal{}).toDouble()
               << (total ? money(*total) : QVariant());
        values << key;
        // Item ID and description keep the grid's text, an empty cell as empty text.
        db_->execute(QString("UPDATE %1 SET %2 WHERE [Index] = ?").arg(items, sets.join(", ")), values);
    }
    if (removeEmpty) {
        step("items: remove empty");
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Item ID] = '' AND "
                             "[Item Description] = '' AND coalesce([Unit Price], 0) = 0")
                         .arg(items),
                     {invoiceIndex});
    }
}

void InvoicePosting::writeItems(qint64 invoiceIndex, const std::vector<ItemLine>& lines, qint64 clientIndex)
{
    Database::Transaction tx(*db_);
    const auto inv = db_->rows(
        QString("SELECT [Client Name], [Invoice Date] FROM %1 WHERE [Index] = ?").arg(quoteName(tables_.invoices)),
        {invoiceIndex});
    const QVariant name = inv.empty() ? QVariant() : inv.front()[0];
    const QVariant date = inv.empty() ? QVariant() : inv.front()[1];
    writeItemRows(invoiceIndex, lines, clientIndex, name, date, false);
    tx.commit();
}

qint64 InvoicePosting::addItem(qint64 invoiceIndex, data::Decimal taxPercent)
{
    db_->execute(QString("INSERT INTO %1 ([Invoice Index], [Tx%], [Unit Price]) VALUES (?, ?, ?)")
                     .arg(quoteName(tables_.items)),
                 {invoiceIndex, taxPercent.toDouble(), money(Currency{})});
    return db_->lastInsertId();
}

int InvoicePosting::removeItems(qint64 invoiceIndex, const std::vector<qint64>& itemIndexes)
{
    Database::Transaction tx(*db_);
    int n = 0;
    for (qint64 key : itemIndexes)
        n += db_->execute(QString("DELETE FROM %1 WHERE [Index] = ? AND [Invoice Index] = ?").arg(quoteName(tables_.items)),
                          {key, invoiceIndex});
    tx.commit();
    return n;
}

void InvoicePosting::writePaymentRow(qint64 index, bool clientMoved, Currency paymentDifference)
{
    const QString pay = quoteName(tables_.payments);
    const QString booked = QString("SELECT [Payment Index] FROM %1").arg(quoteName(paymentBookingsTable()));
    const auto inv = db_->rows(QString("SELECT [Client Index], [Invoice Number], [Invoice Date], [Client Name], "
                                       "[Current Balance], Comment, Payment FROM %1 WHERE [Index] = ?")
                                   .arg(quoteName(tables_.invoices)),
                               {index});
    if (inv.empty()) return;
    const data::Row& r = inv.front();
    step("payments: invoice payment row");
    // The payments booked to the invoice with the payment pop-up are the
    // user's own records: a save never rewrites their amount or date, and a
    // move takes them along to the invoice's new client. Only the invoice's
    // own row is the save's to write. A move keeps that row where it stood
    // (its Index), so the payments booked onto the invoice still follow it.
    if (clientMoved)
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Index] NOT IN (%2) AND [Index] > "
                             "(SELECT MIN([Index]) FROM %1 WHERE [Invoice Index] = ? AND [Index] NOT IN (%2))")
                         .arg(pay, booked),
                     {index, index});
    db_->execute(QString("UPDATE %1 SET [Client Index] = ?, [Client Name] = ?, [Invoice Number] = ? "
                         "WHERE [Invoice Index] = ? AND [Index] IN (%2)")
                     .arg(pay, booked),
                 {r[0], r[3], r[1], index});
    const QVariant own = db_->scalar(
        QString("SELECT [Index] FROM %1 WHERE [Invoice Index] = ? AND [Index] NOT IN (%2) ORDER BY [Index] LIMIT 1")
            .arg(pay, booked),
        {index});
    // The invoice's Payment holds the payments booked to it separately too;
    // its own row carries only the rest, so deleting every row takes the
    // Payment back once.
    const auto ownAmount = [&] {
        const QVariant separate = db_->scalar(
            QString("SELECT SUM(p.Payment) FROM %1 p JOIN %2 b ON b.[Payment Index] = p.[Index] WHERE p.[Invoice Index] = ?")
                .arg(pay, quoteName(paymentBookingsTable())),
            {index});
        return r[6].isNull() || separate.isNull() ? r[6]
                                                  : money(Currency::fromRaw(r[6].toLongLong() - separate.toLongLong()));
    };
    if (!own.isValid()) {
        db_->execute(QString("INSERT INTO %1 ([Payment], [Client Index], [Invoice Number], [Invoice Index], [Date], "
                             "[Client Name], [Balance], [Comments]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(pay),
                     {ownAmount(), r[0], r[1], index, r[2], r[3], r[4], r[5]});
    } else if (clientMoved) {
        db_->execute(QString("UPDATE %1 SET Payment = ?, [Client Index] = ?, [Invoice Number] = ?, [Date] = ?, "
                             "[Client Name] = ?, [Balance] = ?, [Comments] = ? WHERE [Index] = ?")
                         .arg(pay),
                     {ownAmount(), r[0], r[1], r[2], r[3], r[4], r[5], own});
    } else {
        db_->execute(QString("UPDATE %1 SET Payment = MoneySub(Payment, ?), [Client Index] = ?, [Invoice Number] = ?, "
                             "[Invoice Index] = ?, [Date] = ?, [Client Name] = ?, [Balance] = ?, [Comments] = ? "
                             "WHERE [Index] = ?")
                         .arg(pay),
                     {money(paymentDifference), r[0], r[1], index, r[2], r[3], r[4], r[5], own});
    }
    // The row says where the client stood once the invoice was posted: a
    // payment booked onto it that the statement prints after the row is not
    // yet taken off there, or the statement reads as if the payment moved nothing.
    if (holdsBookedRows(*db_)) {
        ChainCarries::ownRowsFollow(*db_, tables_.invoices, tables_.payments, {index});
        if (clientMoved) bookedRowsStandOnTheirInvoice(index);
    }
}

void InvoicePosting::bookedRowsStandOnTheirInvoice(qint64 index)
{
    // The payments booked onto an invoice that moved to another client said
    // where the old client stood. Each now stands on the row it follows in
    // the new client's account by Index: the invoice's own row, or the new
    // client's row booked between the two; it takes the balance down from
    // there, or leaves it where it was when booked without lowering the Balance.
    const QString pay = quoteName(tables_.payments);
    const QString bookings = quoteName(paymentBookingsTable());
    const auto own = db_->rows(QString("SELECT [Index], Balance, [Client Name] FROM %1 WHERE [Invoice Index] = ? AND "
                                       "[Index] NOT IN (SELECT [Payment Index] FROM %2) ORDER BY [Index] LIMIT 1")
                                   .arg(pay, bookings),
                               {index});
    if (own.empty()) return;
    const QVariant ownIndex = own.front()[0];
    const Currency ownBalance = orZero(storedMoney(own.front()[1]));
    const QVariant client = own.front()[2];
    step("payments: moved booked balances");
    for (const data::Row& r : db_->rows(QString("SELECT p.[Index], p.Payment, b.[Balance Moved] FROM %1 AS p JOIN %2 AS b "
                                                "ON b.[Payment Index] = p.[Index] WHERE p.[Invoice Index] = ? ORDER BY p.[Index]")
                                            .arg(pay, bookings),
                                        {index})) {
        const auto between = db_->rows(QString("SELECT Balance FROM %1 WHERE [Client Name] = ? AND [Index] < ? AND "
                                               "[Index] > ? ORDER BY [Index] DESC LIMIT 1")
                                           .arg(pay),
                                       {client, r[0], ownIndex});
        Currency standing = between.empty() ? ownBalance : orZero(storedMoney(between.front()[0]));
        if (r[2].toLongLong() != 0) standing = standing - orZero(storedMoney(r[1]));
        db_->execute(QString("UPDATE %1 SET Balance = ? WHERE [Index] = ?").arg(pay), {money(standing), r[0]});
    }
}

bool InvoicePosting::clientGone(qint64 clientIndex, const QString& clientName) const
{
    if (clientIndex == 0 || clientName.isEmpty()) return false;
    return !db_->scalar("SELECT 1 FROM Clients WHERE [Index] = ? OR [Client Name] = ? LIMIT 1", {clientIndex, clientName})
                .isValid();
}

Currency InvoicePosting::paidOutsideBalance(qint64 index) const
{
    const QVariant sum = db_->scalar(QString("SELECT SUM(p.Payment) FROM %1 p JOIN %2 b ON b.[Payment Index] = p.[Index] "
                                             "WHERE p.[Invoice Index] = ? AND b.[Balance Moved] = 0")
                                         .arg(quoteName(tables_.payments), quoteName(paymentBookingsTable())),
                                     {index});
    return sum.isNull() ? Currency{} : Currency::fromRaw(sum.toLongLong());
}

// ---------------------------------------------------------------- save

PostingResult InvoicePosting::save(qint64 index, bool asAdd, const InvoiceHeader& header,
                                   const std::vector<ItemLine>& lines, bool addUnderLock)
{
    PostingResult start;
    start.index = index;
    const QString inv = quoteName(tables_.invoices);
    const auto failed = [&](const data::ChangeFailure& e) {
        PostingResult f = failure(e);
        f.index = index;
        return f;
    };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "commit", start, [&](PostingResult result) {
        const auto stored = db_->rows(QString("SELECT [Select], [Client Name], [Previous Balance], SubTotal, Tax, "
                                              "Payment, [Invoice Date] FROM %1 WHERE [Index] = ?")
                                          .arg(inv),
                                      {index});
        if (stored.empty()) {
            result.outcome = Outcome::RowGone;
            return result;
        }
        const data::Row& s = stored.front();
        if (!asAdd || addUnderLock) {
            const QString holder = s[0].toString();
            if (holder.isEmpty()) {
                result.outcome = Outcome::LockLost;
                return result;
            }
            if (data::isHeldByAnother(holder, me_)) {
                result.outcome = Outcome::HeldByAnother;
                result.holder = holder;
                return result;
            }
        }
        if (PostingResult check = checkNumber(index, header.number); !check.ok()) return check;

        const QString pay = quoteName(tables_.payments);
        const bool recordedUnposted = tables_.postsBalances() && !isPosted(index);
        const bool hasPaymentRow =
            tables_.postsBalances() &&
            db_->scalar(QString("SELECT [Index] FROM %1 WHERE [Invoice Index] = ? LIMIT 1").arg(pay), {index}).isValid();
        const bool firstPosting = recordedUnposted || (tables_.postsBalances() && asAdd && !hasPaymentRow);

        InvoiceHeader h = header;
        // A client chosen from the client records is that row, whatever it
        // is called by now. Renamed on another workstation since it was
        // chosen (the rename moves the client's invoices and payments, not
        // this screen's box), the name shown is no client's any more: saved
        // under it, the invoice would post its amount to no client's
        // Balance and stand apart from the client's chain. The name as stored
        // now is the client's; a name the user typed over the box stays theirs.
        if (h.clientNameChosen && h.clientIndex != 0 && h.clientName == *h.clientNameChosen) {
            const QVariant now = db_->scalar("SELECT [Client Name] FROM Clients WHERE [Index] = ?", {h.clientIndex});
            if (now.isValid() && !now.isNull() && now.toString() != h.clientName) {
                h.clientName = now.toString();
                result.clientRenamed = h.clientName;
            }
        }
        // A name typed rather than picked that names a client is that client,
        // as a pick makes it: the amount posts to the client of that name
        // (postToClient), so the invoice, its items and its payment row carry
        // that client's Index too; with another (or none) the account's
        // statement, which lists a client's rows by its Index, leaves the
        // invoice out while the Balance holds it. The Index is taken by the
        // one lookup the posting finds the client by (clientNamed).
        if (const std::optional<NamedClient> named = clientNamed(h.clientName)) h.clientIndex = named->index;
        // What the client stood at when the screen filled the box may have
        // moved since (another workstation's invoice or payment): unless the
        // user typed a balance, a new invoice starts where the chain stands now.
        const bool typedPrevious =
            firstPosting && h.previousBalance && !(h.previousBalanceFilled && *h.previousBalance == *h.previousBalanceFilled);
        if (firstPosting && !typedPrevious && !h.clientName.isEmpty())
            h.previousBalance = chainBalanceAt(h.clientName, index);
        // The row keeps what its boxes show once the totals are worked out: an
        // emptied Previous Balance (one no chain fills) shows, and is, zero.
        if (!h.previousBalance) h.previousBalance = Currency{};
        Totals totals = computeTotals(lines, orZero(h.previousBalance), h.payment);
        if (firstPosting && header.previousBalance && *header.previousBalance != *h.previousBalance) {
            result.previousShown = header.previousBalance;
            result.previousSaved = *h.previousBalance;
            result.currentSaved = totals.currentBalance;
        }

        const QString storedName = s[1].toString();
        const QString newName = h.clientName;
        // An invoice entering the account of a client that was deleted on
        // another workstation since the screen chose it would post its amount
        // to no account, its payment row naming a client that is not there:
        // nothing is stored, and the user chooses the client again (or copies
        // this one into the client records) and saves again. An invoice that
        // stays with a client deleted long ago is still corrected as before.
        const bool entersAccount = firstPosting || storedName != newName;
        if (tables_.postsBalances() && entersAccount && clientGone(h.clientIndex, newName)) {
            result.outcome = Outcome::ClientGone;
            return result;
        }
        const Currency storedPrev = orZero(storedMoney(s[2]));
        const Currency storedSub = orZero(storedMoney(s[3]));
        const Currency storedTax = orZero(storedMoney(s[4]));
        const Currency storedPay = orZero(storedMoney(s[5]));
        const Currency S = storedSub + storedTax - storedPay;
        bool clientChange = false;
        Currency P;   // payment difference: stored - shown
        Currency D;   // what the client's later invoices and Balance are lowered by
        // A payment booked without lowering the client's Balance stays out of
        // every client's Balance when its invoice moves: the old client's
        // never held it, the new client's does not take it.
        Currency outside;

        if (tables_.postsBalances() && !firstPosting) {
            const std::optional<Currency> storedPrevRaw = storedMoney(s[2]);
            if (storedPrevRaw && h.previousBalanceFilled && h.previousBalance &&
                *h.previousBalance == *h.previousBalanceFilled) {
                h.previousBalance = storedPrevRaw;
                totals = computeTotals(lines, *h.previousBalance, h.payment);
            }
            P = storedPay - h.payment;
            D = (storedPrev + S) - (totals.currentBalance);
            clientChange = storedName != newName && !(storedName.isEmpty() && newName.isEmpty());
            if (clientChange) {
                outside = paidOutsideBalance(index);
                // The invoice leaves the old client's chain and account...
                if (!storedName.isEmpty()) {
                    // The old client's rows let go of the invoice and of the
                    // payments booked onto it, as a delete leaves them.
                    bookedPaymentsFollowDeleted({{storedName, index}});
                    carryIntoLaterInvoices(storedName, index, -S);
                    postToClient(storedName, -S - outside);
                }
                // ...and enters the new client's where its Index places it.
                h.previousBalance =
                    movedInvoiceStart(newName, index, h.keepStoredDate ? storedDate(s[6]) : h.date);
                totals = computeTotals(lines, *h.previousBalance, h.payment);
            }
        }

        storeInvoiceRow(index, h, totals, true);
        step("store: items");
        const auto savedRow =
            db_->rows(QString("SELECT [Client Name], [Invoice Date] FROM %1 WHERE [Index] = ?").arg(inv), {index});
        writeItemRows(index, lines, h.clientIndex, savedRow.front()[0], savedRow.front()[1], true);

        if (tables_.postsBalances()) {
            const Currency N = totals.subTotal + totals.tax - h.payment;
            // The new client's rows booked after the invoice's place take it
            // in, as its figures now stand, before its own row and the
            // payments booked onto it are handed to the new client.
            if (clientChange && !newName.isEmpty()) bookedPaymentsFollowInvoices({{newName, index}}, true);
            writePaymentRow(index, clientChange, firstPosting ? Currency{} : P);
            if (firstPosting) {
                if (!newName.isEmpty()) {
                    // A new invoice adds its amount to what the client owes now.
                    carryIntoLaterInvoices(newName, index, N);
                    const auto client =
                        db_->rows("SELECT [Index], [Select], Balance FROM Clients WHERE [Client Name] = ?", {newName});
                    if (!client.empty()) {
                        if (data::isHeldByAnother(client.front()[1], me_))
                            throw ClientHeldError{client.front()[1].toString()};
                        step("client: balance");
                        // A Previous Balance the user typed says where the client
                        // stands: the Balance becomes the invoice's Current Balance.
                        if (storedMoney(client.front()[2]) && !typedPrevious)
                            db_->execute("UPDATE Clients SET Balance = MoneyAdd(Balance, ?) WHERE [Index] = ?",
                                         {money(N), client.front()[0]});
                        else
                            db_->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?",
                                         {money(totals.currentBalance), client.front()[0]});
                        refreshLastPayment(newName);
                    }
                }
                step("posted: mark");
                db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(unpostedTable())),
                             {index});
            } else {
                if (clientChange) D = -N;
                if (!newName.isEmpty()) {
                    // A moved invoice was taken in by the new client's rows above.
                    if (!clientChange) bookedPaymentsFollow({{newName, index, -D}});
                    carryIntoLaterInvoices(newName, index, -D);
                    postToClient(newName, -D + outside);
                }
                if (clientChange) {
                    refreshLastPayment(storedName);
                    // The payments booked onto the invoice went with it to its
                    // new client: the own rows of both clients' later
                    // invoices are read again without them, or with them.
                    if (holdsBookedRows(*db_)) {
                        std::vector<qint64> later;
                        for (const auto& r : db_->rows(QString("SELECT [Index] FROM %1 WHERE [Client Name] IN (?, ?) AND "
                                                               "[Index] > ?")
                                                           .arg(inv),
                                                       {storedName, newName, index}))
                            later.push_back(r[0].toLongLong());
                        ChainCarries::ownRowsFollow(*db_, tables_.invoices, tables_.payments, later);
                    }
                }
            }
        }
        return result;
    }, failed);
}

// ---------------------------------------------------------------- delete

std::optional<PostingResult> InvoicePosting::refusal(const QVariant& select, const QString& requiredHolder) const
{
    const QString holder = select.isNull() ? QString() : select.toString();
    // A list acts only on rows that still carry its tick; a screen on any row no other holds.
    if (requiredHolder.isEmpty() ? data::isHeldByAnother(select, me_) : holder != requiredHolder) {
        PostingResult r;
        r.outcome = Outcome::HeldByAnother;
        r.holder = holder;
        return r;
    }
    return std::nullopt;
}

PostingResult InvoicePosting::remove(qint64 index, const QString& requiredHolder)
{
    PostingResult start;
    start.index = index;
    const QString inv = quoteName(tables_.invoices);
    const auto failed = [&](const data::ChangeFailure& e) {
        PostingResult f = failure(e);
        if (f.outcome == Outcome::DuplicateNumber) f.outcome = Outcome::Failed;
        f.index = index;
        return f;
    };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "commit", start, [&](PostingResult result) {
        const auto stored = db_->rows(
            QString("SELECT [Select], [Client Name], SubTotal, Tax, Payment FROM %1 WHERE [Index] = ?").arg(inv), {index});
        if (stored.empty()) {
            result.outcome = Outcome::RowGone;
            return result;
        }
        const data::Row& s = stored.front();
        if (auto refused = refusal(s[0], requiredHolder)) {
            refused->index = index;
            return *refused;
        }
        step("delete: items");
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(tables_.items)), {index});
        if (tables_.postsBalances() && !isPosted(index)) {
            // Never posted: nothing of it stands in the client's balance.
            step("delete: unposted");
            db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(unpostedTable())), {index});
        } else if (tables_.postsBalances()) {
            step("delete: payments");
            // What was paid without lowering the client's Balance is not in it to take back.
            const Currency outside = paidOutsideBalance(index);
            // The payments booked onto it stood in the own rows of the
            // client's later invoices (ChainCarries::ownRowsFollow): they go
            // from those rows with it, whether or not the delete moves a balance.
            const bool hadBooked =
                db_->scalar(QString("SELECT 1 FROM %1 p JOIN %2 b ON b.[Payment Index] = p.[Index] WHERE "
                                    "p.[Invoice Index] = ? LIMIT 1")
                                .arg(quoteName(tables_.payments), quoteName(paymentBookingsTable())),
                            {index})
                    .isValid();
            bookedPaymentsFollowDeleted({{s[1].toString(), index}});
            db_->execute(QString("DELETE FROM %1 WHERE [Payment Index] IN (SELECT [Index] FROM %2 WHERE [Invoice Index] = ?)")
                             .arg(quoteName(paymentBookingsTable()), quoteName(tables_.payments)),
                         {index});
            db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(tables_.payments)), {index});
            const QString name = s[1].toString();
            const Currency D = orZero(storedMoney(s[2])) + orZero(storedMoney(s[3])) - orZero(storedMoney(s[4]));
            if (!name.isEmpty()) {
                // Refused whole while the client is held elsewhere (postToClient
                // throws): the delete tests the client's lock before it posts,
                // and one that went on past it without posting would leave the
                // client owing for an invoice that is gone. (The holder's save
                // would not undo a posting: it keeps the Balance stored.)
                postToClient(name, -D - outside);
                ChainCarries carry(*db_, tables_);
                carry.checkpoint = checkpoint;
                carry.add(name, index, -D);
                if (hadBooked) carry.followFrom(name, index);
                carry.apply();
            }
        }
        step("delete: invoice row");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(inv), {index});
        return result;
    }, failed);
}

QString PostingResult::balancesMovedText() const
{
    if (!previousShown) return {};
    return "The invoice was saved with Previous Balance " + previousSaved.formatAsKept() + " (not " +
           previousShown->formatAsKept() + " as shown) and Current Balance " + currentSaved.formatAsKept() +
           ": a new invoice starts where its client's account stands when it is saved, which differs from the "
           "figures shown.";
}

bool InvoicePosting::discardNew(qint64 index)
{
    Database::Transaction tx(*db_);
    if (tables_.postsBalances() && isPosted(index) &&
        db_->scalar(QString("SELECT [Index] FROM %1 WHERE [Invoice Index] = ? LIMIT 1").arg(quoteName(tables_.payments)),
                    {index})
            .isValid())
        return false;
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(tables_.items)), {index});
    db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(quoteName(tables_.invoices)), {index});
    if (tables_.postsBalances())
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(unpostedTable())), {index});
    tx.commit();
    return true;
}

InvoicePosting::CountedHold InvoicePosting::holdCounted(qint64 index)
{
    data::RecordLocks locks(*db_, me_);
    if (locks.takeLock(tables_.invoices, index)) return {true, {}};
    const QVariant holder = locks.holder(tables_.invoices, index);
    return {false, holder.isValid() ? data::lockedByText(holder.toString()) : QString()};
}

bool InvoicePosting::isPosted(qint64 index) const
{
    if (!tables_.postsBalances()) return true;
    return !holdsUnpostedMark(*db_, index);
}

bool InvoicePosting::holdsUnpostedMark(data::Database& db, qint64 index)
{
    return db.scalar(QString("SELECT [Index] FROM %1 WHERE [Invoice Index] = ? LIMIT 1").arg(quoteName(unpostedTable())),
                     {index})
        .isValid();
}

void InvoicePosting::recordUnposted(Database& db, qint64 index, const QString& computerName)
{
    db.execute(QString("INSERT INTO %1 ([Invoice Index], [Computer Name]) VALUES (?, ?)").arg(quoteName(unpostedTable())),
               {index, computerName.isEmpty() ? QVariant() : QVariant(computerName)});
}

int InvoicePosting::clearCutOffAdds(Database& db, const QString& computerName)
{
    const InvoiceTables t = InvoiceTables::current();
    const QString unposted = quoteName(unpostedTable());
    // Never saved: the row still has no client (a save always stores the
    // screen's client; the counting run writes its client with the row).
    const QString cutOff = QString("SELECT u.[Invoice Index] FROM %1 u JOIN %2 i ON i.[Index] = u.[Invoice Index] "
                                   "WHERE u.[Computer Name] = ? AND i.[Client Name] IS NULL")
                               .arg(unposted, quoteName(t.invoices));
    const QString markGone = QString("FROM %1 WHERE [Invoice Index] NOT IN (SELECT [Index] FROM %2)")
                                 .arg(unposted, quoteName(t.invoices));
    const QString bookingGone = QString("FROM %1 WHERE [Payment Index] NOT IN (SELECT [Index] FROM %2)")
                                    .arg(quoteName(paymentBookingsTable()), quoteName(t.payments));
    // Looked for first without a write: a start with nothing to clear
    // neither writes nor waits for another program's write to end.
    if (!db.scalar(cutOff + " LIMIT 1", {computerName}).isValid() && !db.scalar("SELECT 1 " + markGone + " LIMIT 1").isValid()
        && !db.scalar("SELECT 1 " + bookingGone + " LIMIT 1").isValid())
        return 0;
    Database::Transaction tx(db);
    const auto rows = db.rows(cutOff, {computerName});
    for (const auto& r : rows) {
        db.execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(quoteName(t.items)), {r[0]});
        db.execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(quoteName(t.invoices)), {r[0]});
    }
    // Marks whose invoice is gone (deleted or archived by other means) mean nothing.
    db.execute("DELETE " + markGone);
    // So do bookings whose payment is gone (an invoice deleted with its
    // payments by an earlier version left them).
    db.execute("DELETE " + bookingGone);
    tx.commit();
    return int(rows.size());
}

// ---------------------------------------------------------------- archive

PostingResult InvoicePosting::archive(qint64 index, const QString& requiredHolder)
{
    if (!tables_.hasArchiveMove()) {
        PostingResult result;
        result.outcome = Outcome::Failed;
        result.error = "This screen has no archive.";
        return result;
    }
    const QString inv = quoteName(tables_.invoices);
    const QString items = quoteName(tables_.items);
    const auto failed = [&](const data::ChangeFailure& e) {
        PostingResult f = failure(e);
        if (e.number == data::err::DuplicateKey) f.outcome = Outcome::DuplicateInArchive;
        return f;
    };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "commit", PostingResult{}, [&](PostingResult result) {
        const QVariant holder = db_->scalar(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(inv), {index});
        if (!db_->scalar(QString("SELECT [Index] FROM %1 WHERE [Index] = ?").arg(inv), {index}).isValid()) {
            result.outcome = Outcome::RowGone;
            return result;
        }
        if (auto refused = refusal(holder, requiredHolder)) {
            refused->index = index;
            return *refused;
        }
        if (!isPosted(index)) {
            result.outcome = Outcome::NotSaved;
            result.index = index;
            // The computer adding it, which alone can save it.
            result.holder = db_->scalar(QString("SELECT [Computer Name] FROM %1 WHERE [Invoice Index] = ?")
                                            .arg(quoteName(unpostedTable())),
                                        {index})
                                .toString();
            return result;
        }
        // The columns both tables share, copied as stored (Null stays Null);
        // the archive row gets its own Index and no lock.
        QStringList cols;
        for (const auto& c : data::Catalogue::instance().table(tables_.invoices)->columns)
            if (c.name != "Index" && c.name != "Select" && c.name != "ToNumber") cols << quoteName(c.name);
        step("archive: invoice row");
        db_->execute(QString("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE [Index] = ?")
                         .arg(quoteName(tables_.archiveInvoices), cols.join(", "), inv),
                     {index});
        result.index = db_->lastInsertId();
        step("archive: items");
        db_->execute(QString("INSERT INTO %1 ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                             "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                             "SELECT ?, [Client Index], [Client Name], [Item ID], [Item Description], [Unit Price], "
                             "[Tx%], [Total Cost], [Date] FROM %2 WHERE [Invoice Index] = ? ORDER BY [Index]")
                         .arg(quoteName(tables_.archiveItems), items),
                     {result.index, index});
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(items), {index});
        step("archive: remove invoice");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(inv), {index});
        return result;
    }, failed);
}

// ---------------------------------------------------------------- the list's ticked rows

TickedResult InvoicePosting::forTicked(const QString& table,
                                       const std::function<PostingResult(qint64, const std::vector<qint64>&)>& each)
{
    const auto failed = [](const data::ChangeFailure& e) { return failedRun(e); };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "ticked: commit", TickedResult{}, [&](TickedResult out) {
        // Read inside the transaction: what is acted on still carries this
        // workstation's tick, and nobody changes it before the end.
        step("ticked: rows");
        const bool items = table == tables_.items;
        const auto rows = db_->rows(
            QString(items ? "SELECT [Invoice Index], [Index] FROM %1 WHERE [Select] = ? ORDER BY [Invoice Index], [Index]"
                          : "SELECT [Index], [Index] FROM %1 WHERE [Select] = ? ORDER BY [Index]")
                .arg(quoteName(table)),
            {me_.rowMark()});
        std::vector<std::pair<qint64, std::vector<qint64>>> units;
        for (const auto& r : rows) {
            const qint64 unit = r[0].isNull() ? 0 : r[0].toLongLong();
            if (units.empty() || units.back().first != unit) units.push_back({unit, {}});
            units.back().second.push_back(r[1].toLongLong());
        }
        for (const auto& [unit, members] : units) {
            const PostingResult r = each(unit, members);
            if (r.outcome == Outcome::Failed) {
                return failedRun(r.error, r.tooLarge);   // the transaction rolls back
            }
            if (r.ok()) out.done += int(members.size());
            else out.refused.push_back({unit, r.outcome, r.outcome == Outcome::DuplicateInArchive ? r.error : r.holder});
        }
        return out;
    }, failed);
}

TickedResult InvoicePosting::removeTicked()
{
    if (!tables_.postsBalances()) return removeTickedTogether();
    // The whole ticked set goes in a few statements, with what it moves
    // worked out from one read of its rows. Each invoice moves its client's
    // Balance and later invoices as its delete alone would, in the order the
    // invoices stand; each client's Balance and each later invoice are then
    // written once. A client another workstation holds for editing moves as
    // any other: that screen's save keeps the Balance as stored (it works it
    // out afresh, or compares a typed one) and writes no last payment, so the
    // delete is never written over; refusing would leave the user's ticked
    // invoices standing for a lock that protects nothing here.
    const QString inv = quoteName(tables_.invoices);
    const QString pay = quoteName(tables_.payments);
    const auto failed = [](const data::ChangeFailure& e) { return failedRun(e); };
    // The pages the delete changes stay in memory until the commit.
    return asOneChange(*db_, checkpoint, data::ChangeScale::Bulk, "ticked: commit", TickedResult{}, [&](TickedResult out) {
        // Read inside the transaction: what goes still carries this
        // workstation's tick, and nobody changes it before the end.
        step("ticked: rows");
        // Per invoice: its client, its amount, whether it was ever posted,
        // what was paid to it without lowering the client's Balance (that is
        // not in the Balance to take back), and whether a payment was booked onto it.
        const auto rows = db_->rows(
            QString("SELECT i.[Index], i.[Client Name], i.SubTotal, i.Tax, i.Payment, i.[Index] IN (SELECT [Invoice "
                    "Index] FROM %2), (SELECT SUM(p.Payment) FROM %3 AS p JOIN %4 AS b ON b.[Payment Index] = "
                    "p.[Index] WHERE p.[Invoice Index] = i.[Index] AND b.[Balance Moved] = 0), EXISTS (SELECT 1 "
                    "FROM %3 AS p JOIN %4 AS b ON b.[Payment Index] = p.[Index] WHERE p.[Invoice Index] = i.[Index]) "
                    "FROM %1 AS i WHERE i.[Select] = ? ORDER BY i.[Index]")
                .arg(inv, quoteName(unpostedTable()), pay, quoteName(paymentBookingsTable())),
            {me_.rowMark()});

        // The client rows the posted invoices name, each read once: two
        // spellings of one name find the same row.
        struct Client {
            QVariant balance;   // as stored, then as followed
            bool moved = false;
            bool inPlace = false;   // a Balance not stored as ten-thousandths: moved by the column arithmetic
        };
        std::map<qint64, Client> clients;
        std::map<QString, qint64> rowOf;
        {
            QStringList names;
            for (const auto& r : rows)
                if (!r[5].toBool() && !r[1].toString().isEmpty()) names << r[1].toString();
            names.removeDuplicates();
            step("ticked: clients");
            for (const auto& c : db_->rows("SELECT n.value, c.[Index], c.Balance FROM json_each(?) AS n "
                                           "JOIN Clients AS c ON c.[Client Name] = n.value",
                                           {data::boundList(names)})) {
                const qint64 row = c[1].toLongLong();
                rowOf.emplace(c[0].toString(), row);
                clients.try_emplace(row, Client{c[2]});
            }
        }

        // The invoices in the order they stand, each moving the client's
        // Balance as its delete alone would: an amount past the largest
        // refuses the whole delete, as it would at that invoice.
        ChainCarries carries(*db_, tables_);
        carries.checkpoint = checkpoint;
        std::vector<qint64> gone, posted;
        std::vector<std::pair<QString, qint64>> bookedMoves;
        for (const auto& r : rows) {
            const qint64 index = r[0].toLongLong();
            if (r[5].toBool()) {
                // Never posted: nothing of it stands in the client's balance.
                gone.push_back(index);
                continue;
            }
            const QString name = r[1].toString();
            const Currency outside = r[6].isNull() ? Currency{} : Currency::fromRaw(r[6].toLongLong());
            const Currency D = orZero(storedMoney(r[2])) + orZero(storedMoney(r[3])) - orZero(storedMoney(r[4]));
            if (!name.isEmpty()) {
                const Currency balanceDelta = -D - outside;
                if (const auto found = rowOf.find(name); found != rowOf.end()) {
                    Client& c = clients[found->second];
                    c.moved = true;
                    if (c.balance.typeId() == QMetaType::LongLong) {
                        // Past the largest amount: refused as "too large".
                        c.balance = qlonglong((Currency::fromRaw(c.balance.toLongLong()) + balanceDelta).raw());
                    } else if (c.balance.isValid() && !c.balance.isNull()) {
                        // A Balance stored otherwise (a real, from an older file) moves as the column arithmetic moves it.
                        step("client: balance");
                        db_->execute("UPDATE Clients SET Balance = MoneyAdd(Balance, ?) WHERE [Index] = ?",
                                     {money(balanceDelta), found->second});
                        c.inPlace = true;
                    }
                }
                carries.add(name, index, -D);
                // Its booked payments stood in the own rows of the client's
                // later invoices: they go from them, whatever balance moves.
                if (r[7].toBool()) carries.followFrom(name, index);
                bookedMoves.push_back({name, index});
            }
            gone.push_back(index);
            posted.push_back(index);
        }

        bookedPaymentsFollowDeleted(bookedMoves);
        const QString goneList = data::boundList(gone);
        const QString postedList = data::boundList(posted);
        step("delete: items");
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] IN (SELECT value FROM json_each(?))")
                         .arg(quoteName(tables_.items)),
                     {goneList});
        step("delete: unposted");
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] IN (SELECT value FROM json_each(?))")
                         .arg(quoteName(unpostedTable())),
                     {goneList});
        step("delete: payments");
        db_->execute(QString("DELETE FROM %1 WHERE [Payment Index] IN (SELECT [Index] FROM %2 WHERE [Invoice Index] IN "
                             "(SELECT value FROM json_each(?)))")
                         .arg(quoteName(paymentBookingsTable()), pay),
                     {postedList});
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] IN (SELECT value FROM json_each(?))").arg(pay),
                     {postedList});
        step("delete: invoice row");
        out.done = db_->execute(QString("DELETE FROM %1 WHERE [Index] IN (SELECT value FROM json_each(?))").arg(inv),
                                {goneList});

        carries.apply();
        // Each client's Balance as followed, and its last payment taken again,
        // in one statement each: [[client row, Balance], ...] and [client row, ...].
        QStringList balances;
        std::vector<qint64> moved;
        for (const auto& [row, c] : clients) {
            if (!c.moved) continue;
            moved.push_back(row);
            if (!c.inPlace)
                balances << QString("[%1,%2]").arg(row).arg(c.balance.isNull() ? QStringLiteral("null")
                                                                               : QString::number(c.balance.toLongLong()));
        }
        if (!moved.empty()) {
            step("client: balance");
            db_->execute("UPDATE Clients SET Balance = json_extract(b.value, '$[1]') FROM json_each(?) AS b "
                         "WHERE Clients.[Index] = json_extract(b.value, '$[0]')",
                         {"[" + balances.join(',') + "]"});
            takeLastPayments("[Index] IN (SELECT value FROM json_each(?))", {data::boundList(moved)});
        }
        return out;
    }, failed);
}

TickedResult InvoicePosting::removeTickedTogether()
{
    // Invoices that move no balance go in two statements: their items, then
    // themselves. Only rows that carry this workstation's tick when the
    // transaction reads them are taken, so a row another workstation holds is
    // never among them.
    const QString inv = quoteName(tables_.invoices);
    const auto failed = [](const data::ChangeFailure& e) { return failedRun(e); };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "ticked: commit", TickedResult{}, [&](TickedResult out) {
        step("delete: items");
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] IN (SELECT [Index] FROM %2 WHERE [Select] = ?)")
                         .arg(quoteName(tables_.items), inv),
                     {me_.rowMark()});
        step("delete: invoice row");
        out.done = db_->execute(QString("DELETE FROM %1 WHERE [Select] = ?").arg(inv), {me_.rowMark()});
        return out;
    }, failed);
}

TickedResult InvoicePosting::archiveTicked()
{
    if (!tables_.hasArchiveMove()) return failedRun("This list has no archive.");
    const QString inv = quoteName(tables_.invoices);
    const QString items = quoteName(tables_.items);
    const QString archived = quoteName(tables_.archiveInvoices);
    const auto failed = [](const data::ChangeFailure& e) { return failedRun(e); };
    // The move changes thousands of pages: kept in memory to the commit,
    // they are written once, not also part way through.
    return asOneChange(*db_, checkpoint, data::ChangeScale::BulkMove, "ticked: commit", TickedResult{}, [&](TickedResult out) {
        // Read inside the transaction: what moves still carries this
        // workstation's tick, and nobody changes it before the end.
        step("ticked: rows");
        // One pass over the invoices finds them all. An invoice whose number
        // the archive holds already, or one never saved (New left Null),
        // stays where it is, with its items, refused in the words of the
        // archive move of one invoice; the others move together.
        db_->execute("CREATE TEMP TABLE IF NOT EXISTS ArchiveMoves (Old INTEGER PRIMARY KEY, New INTEGER)");
        db_->execute("DELETE FROM temp.ArchiveMoves");
        db_->execute(QString("INSERT INTO temp.ArchiveMoves (Old, New) SELECT i.[Index], CASE WHEN EXISTS (SELECT 1 "
                             "FROM %2 AS a WHERE a.[Invoice Number] = i.[Invoice Number]) OR i.[Index] IN (SELECT "
                             "[Invoice Index] FROM %3) THEN NULL ELSE 0 END FROM %1 AS i WHERE i.[Select] = ?")
                         .arg(inv, archived, quoteName(unpostedTable())),
                     {me_.rowMark()});
        const auto oneByOne = db_->rows("SELECT Old FROM temp.ArchiveMoves WHERE New IS NULL ORDER BY Old");
        for (const auto& r : oneByOne) {
            const qint64 index = r[0].toLongLong();
            const PostingResult one = archive(index, me_.rowMark());
            if (one.outcome == Outcome::Failed) {
                return failedRun(one.error, one.tooLarge);   // the transaction rolls back
            }
            if (one.ok()) ++out.done;
            else
                out.refused.push_back(
                    {index, one.outcome, one.outcome == Outcome::DuplicateInArchive ? one.error : one.holder});
        }
        db_->execute("DELETE FROM temp.ArchiveMoves WHERE New IS NULL");
        // The list's move copies the invoice and its client's block; the
        // business's own block (My Name .. My Web Site) is not written: the
        // archived row leaves it empty.
        const auto own = [](const QString& name) {
            return std::find(std::begin(InvoiceHeader::kMyAddress), std::end(InvoiceHeader::kMyAddress), name) !=
                   std::end(InvoiceHeader::kMyAddress);
        };
        QStringList cols;
        for (const auto& c : data::Catalogue::instance().table(tables_.invoices)->columns)
            if (c.name != "Index" && c.name != "Select" && c.name != "ToNumber" && !own(c.name)) cols << quoteName(c.name);
        // Each gets the Index the archive would give it moved one after
        // another in the order they stand: the next after the largest the
        // archive has ever given, counting up.
        step("archive: invoice row");
        const qint64 next = db_->scalar(QString("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                                                "coalesce((SELECT max([Index]) FROM %1), 0)) + 1")
                                            .arg(archived),
                                        {tables_.archiveInvoices})
                                .toLongLong();
        // The moved invoices, each with the Index its archive row gets, in the
        // order they stood: their items follow them in that order. A table
        // keyed by that Index numbers them as they are written in order, each
        // one past the largest before it, starting from a mark one below the
        // first; far cheaper than ranking them in a second pass.
        db_->execute("CREATE TEMP TABLE IF NOT EXISTS ArchiveNumbers (New INTEGER PRIMARY KEY, Old INTEGER)");
        db_->execute("DELETE FROM temp.ArchiveNumbers");
        db_->execute("INSERT INTO temp.ArchiveNumbers (New, Old) VALUES (?, NULL)", {next - 1});
        db_->execute("INSERT INTO temp.ArchiveNumbers (Old) SELECT Old FROM temp.ArchiveMoves ORDER BY Old");
        db_->execute("DELETE FROM temp.ArchiveNumbers WHERE New = ?", {next - 1});
        // The archived invoice keeps its client by name and address only: the
        // list's move writes 0 for its Client Index, as the payments' does.
        QStringList from;
        for (const QString& c : cols) from << (c == quoteName("Client Index") ? QString("0") : "i." + c);
        out.done += db_->execute(QString("INSERT INTO %1 ([Index], %2) SELECT m.New, %3 FROM temp.ArchiveNumbers AS m "
                                         "JOIN %4 AS i ON i.[Index] = m.Old ORDER BY m.New")
                                     .arg(archived, cols.join(", "), from.join(", "), inv));
        // An archived item keeps its client by name only: its Client Index is not written.
        step("archive: items");
        db_->execute(QString("INSERT INTO %1 ([Invoice Index], [Client Name], [Item ID], "
                             "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                             "SELECT m.New, it.[Client Name], it.[Item ID], it.[Item Description], "
                             "it.[Unit Price], it.[Tx%], it.[Total Cost], it.[Date] FROM temp.ArchiveNumbers AS m "
                             "JOIN %2 AS it ON it.[Invoice Index] = m.Old ORDER BY m.New, it.[Index]")
                         .arg(quoteName(tables_.archiveItems), items));
        db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] IN (SELECT Old FROM temp.ArchiveMoves)").arg(items));
        step("archive: remove invoice");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] IN (SELECT Old FROM temp.ArchiveMoves)").arg(inv));
        db_->execute("DELETE FROM temp.ArchiveMoves");
        db_->execute("DELETE FROM temp.ArchiveNumbers");
        return out;
    }, failed);
}

TickedResult InvoicePosting::removeTickedItems()
{
    return forTicked(tables_.items,
                     [this](qint64 invoice, const std::vector<qint64>& items) { return removeItemsOf(invoice, items); });
}

std::vector<ItemLine> InvoicePosting::storedItems(qint64 invoiceIndex) const
{
    std::vector<ItemLine> out;
    for (const auto& r : db_->rows(QString("SELECT [Index], [Item ID], [Item Description], [Unit Price], [Tx%] FROM %1 "
                                           "WHERE [Invoice Index] = ? ORDER BY [Index]")
                                       .arg(quoteName(tables_.items)),
                                   {invoiceIndex})) {
        ItemLine l;
        l.index = r[0].toLongLong();
        l.itemId = r[1].toString();
        l.description = r[2].toString();
        l.unitPrice = storedMoney(r[3]);
        l.taxPercent = storedPercent(r[4]);
        out.push_back(l);
    }
    return out;
}

Currency InvoicePosting::totalsFollowItems(qint64 invoiceIndex, const std::vector<ItemLine>& before)
{
    const QString inv = quoteName(tables_.invoices);
    const auto stored = db_->rows(QString("SELECT [Client Name] FROM %1 WHERE [Index] = ?").arg(inv), {invoiceIndex});
    if (stored.empty()) return {};
    const Totals was = computeTotals(before, {}, {});
    const Totals now = computeTotals(storedItems(invoiceIndex), {}, {});
    const Currency moreSub = now.subTotal - was.subTotal, moreTax = now.tax - was.tax;
    const Currency amount = moreSub + moreTax;
    if (moreSub == Currency{} && moreTax == Currency{}) return {};
    step("put back: invoice totals");
    db_->execute(QString("UPDATE %1 SET SubTotal = MoneyAdd(SubTotal, ?), Tax = MoneyAdd(Tax, ?), "
                         "[Current Balance] = MoneyAdd([Current Balance], ?) WHERE [Index] = ?")
                     .arg(inv),
                 {money(moreSub), money(moreTax), money(amount), invoiceIndex});
    const QString name = stored.front()[0].toString();
    if (tables_.postsBalances() && isPosted(invoiceIndex) && !name.isEmpty() && amount != Currency{}) {
        // As a delete of items moves them (removeItemsOf), the other way.
        ChainCarries moves(*db_, tables_);
        moves.checkpoint = checkpoint;
        moves.add(name, invoiceIndex, amount);
        moves.follow(invoiceIndex);
        moves.apply();
        // The payments booked after it held the totals it had: they follow too, as after any change of its items.
        bookedPaymentsFollow({{name, invoiceIndex, amount}});
        postToClient(name, amount);
    }
    return amount;
}

PostingResult InvoicePosting::removeItemsOf(qint64 invoice, const std::vector<qint64>& items)
{
    PostingResult start;
    start.index = invoice;
    const QString inv = quoteName(tables_.invoices);
    const QString itemTable = quoteName(tables_.items);
    const auto failed = [&](const data::ChangeFailure& e) {
        PostingResult f = failure(e);
        f.outcome = Outcome::Failed;
        f.index = invoice;
        return f;
    };
    return asOneChange(*db_, checkpoint, data::ChangeScale::Rows, "commit", start, [&](PostingResult result) {
        const auto stored =
            db_->rows(QString("SELECT [Select], [Client Name], Tax FROM %1 WHERE [Index] = ?").arg(inv), {invoice});
        // An item whose invoice is gone goes alone: there is no total to lower.
        // An invoice another workstation holds for editing is lowered all the
        // same, as its client is: that screen's save compares the items and
        // totals it writes with those it read, finds the item gone and the
        // totals changed, and stops to show them rather than write over them.
        if (!stored.empty() && tables_.postsBalances()) {
            // The invoice's totals with and without the ticked items, by the
            // invoice screen's rule: what the items take away is the difference.
            std::vector<ItemLine> all, kept;
            for (const auto& r : db_->rows(
                     QString("SELECT [Index], [Unit Price], [Tx%] FROM %1 WHERE [Invoice Index] = ? ORDER BY [Index]")
                         .arg(itemTable),
                     {invoice})) {
                ItemLine l;
                l.index = r[0].toLongLong();
                l.unitPrice = storedMoney(r[1]);
                l.taxPercent = storedPercent(r[2]);
                all.push_back(l);
                if (std::find(items.begin(), items.end(), l.index) == items.end()) kept.push_back(l);
            }
            const Totals before = computeTotals(all, {}, {});
            const Totals after = computeTotals(kept, {}, {});
            const Currency lessSub = before.subTotal - after.subTotal;
            // The Tax the invoice holds, not the one worked out again: an older
            // version kept an exact half cent rounded to the even cent, and
            // the difference of today's rounding would leave the Tax a cent off
            // the remaining items' (below zero once none is left). An empty Tax
            // takes the rule's own figure.
            const Currency lessTax = storedMoney(stored.front()[2]).value_or(before.tax) - after.tax;
            const Currency amount = lessSub + lessTax;
            step("items: invoice totals");
            db_->execute(QString("UPDATE %1 SET SubTotal = MoneySub(SubTotal, ?), Tax = MoneySub(Tax, ?), "
                                 "[Current Balance] = MoneySub([Current Balance], ?) WHERE [Index] = ?")
                             .arg(inv),
                         {money(lessSub), money(lessTax), money(amount), invoice});
            // The chain is the invoice's client's, whatever name the item rows still carry.
            const QString name = stored.front()[1].toString();
            if (isPosted(invoice) && !name.isEmpty()) {
                // The invoice's own payment row follows its lowered Current
                // Balance as the later invoices' rows follow theirs.
                ChainCarries moves(*db_, tables_);
                moves.checkpoint = checkpoint;
                moves.add(name, invoice, -amount);
                moves.follow(invoice);
                moves.apply();
                bookedPaymentsFollow({{name, invoice, -amount}});
                postToClient(name, -amount, true);
            }
        }
        step("items: delete");
        for (qint64 item : items)
            db_->execute(QString("DELETE FROM %1 WHERE [Index] = ? AND [Select] = ?").arg(itemTable),
                         {item, me_.rowMark()});
        return result;
    }, failed);
}

} // namespace invoices
