#include "counting/InvoiceRun.h"

#include "invoices/InvoicePosting.h"

#include "data/Database.h"
#include "data/LineTotals.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "platform/system/FileSystem.h"
#include "platform/wordproc/Readers.h"

#include <QDir>

namespace counting {

const std::array<const char*, 9>& ownDetailColumns()
{
    static const std::array<const char*, 9> c = {"Name", "Street", "City", "State", "Postal Code",
                                                 "Phone", "Fax", "e-mail", "Web Site"};
    return c;
}

const std::array<const char*, 9>& invoiceOwnColumns()
{
    static const std::array<const char*, 9> c = {"My Name", "My Street", "My City", "My State", "My Postal Code",
                                                 "My Phone", "My Fax", "My e-mail", "My Web Site"};
    return c;
}

std::optional<OwnDetails> readOwnDetails(data::Database& db)
{
    QStringList cols;
    for (const char* c : ownDetailColumns()) cols << data::quoteName(c);
    const auto rows = db.rows("SELECT " + cols.join(", ") + " FROM Options LIMIT 1");
    if (rows.empty()) return std::nullopt;
    OwnDetails d;
    for (size_t i = 0; i < d.size(); ++i) {
        const QVariant& v = rows.front().at(i);
        d[i] = (!v.isValid() || v.isNull()) ? QString() : v.toString();
    }
    return d;
}

InvoiceRun::InvoiceRun(std::shared_ptr<data::Database> db, InvoiceRunInput input)
    : db_(std::move(db)), in_(std::move(input))
{
    rate_ = runRate(in_.client);
}

InvoiceRunResult InvoiceRun::run()
{
    InvoiceRunResult result;
    items_.clear();
    copyToTempDocs();
    try {
        // A price past the largest amount ends the run as a failure of the
        // whole invoice: nothing is written yet.
        if (!countEntries(result)) {
            result.outcome = InvoiceRunResult::Outcome::Cancelled;
            return result;
        }
        if (rate_.method == BillingMethod::Hourly && in_.hours)
            items_.push_back(billHours(*in_.hours, rate_, in_.taxPercent));
        write(result);
        result.outcome = InvoiceRunResult::Outcome::Written;
    } catch (const data::DbError& e) {
        result.outcome = InvoiceRunResult::Outcome::Failed;
        result.error = e.text();
        result.invoiceIndex = 0;
        result.invoiceNumber.clear();
    }
    return result;
}

void InvoiceRun::copyToTempDocs()
{
    // The copies are a courtesy kept beside the program; counting reads the
    // documents where they are, so a failed copy changes nothing.
    const QString temp = in_.programFolder + "/TempDocs";
    try {
        if (!platform::FileSystem::folderExists(temp)) platform::FileSystem::makeFolder(temp);
    } catch (const platform::FileSystemError&) {
        return;
    }
    for (const RunEntry& e : in_.entries) {
        if (!e.ticked) continue;
        try {
            platform::FileSystem::copyFile(e.path, temp + "/" + e.name, true);
        } catch (const platform::FileSystemError&) {
            // Safe: counting reads the document where it is; the copy is only kept beside the program.
        }
    }
}

bool InvoiceRun::countEntries(InvoiceRunResult& result)
{
    const CountRequest request = countRequestFor(in_.client);
    const int n = int(in_.entries.size());
    for (int i = 0; i < n; ++i) {
        control.pump();
        if (control.cancelRequested()) {
            *control.countCancelled = false;
            return false;
        }
        if (progress) progress(n < 2 ? 100 : int(double(i) / double(n - 1) * 100.0));
        const RunEntry& e = in_.entries[size_t(i)];
        if (!e.ticked) continue;
        if (entryStarted) entryStarted(i);
        // The reader reads the next ticked document while this one is counted.
        int next = i + 1;
        while (next < n && !in_.entries[size_t(next)].ticked) ++next;
        const DocumentOpener openAndReadAhead = [&](const QString& path) {
            wordproc::Document d = open(path);
            if (next < n) wordproc::readAhead(in_.entries[size_t(next)].path);
            return d;
        };
        QString why;
        const bool normal = !makeNormal || makeNormal(e.path, &why);
        const CountOutcome c = countDocument(e.path, request, openAndReadAhead, control);
        // A document that could not be read is told as such; its attributes add nothing to that.
        if (!normal && c.result == CountOutcome::Result::Counted) result.attributesKept << e.name + ": " + why;
        switch (c.result) {
        case CountOutcome::Result::Cancelled:
            if (control.countCancelled) *control.countCancelled = false;
            return false;
        case CountOutcome::Result::Unreadable:
            items_.push_back(unreadableDocument(e.name, QString(), in_.taxPercent));
            result.unreadable << e.name + ": " + c.error;
            break;
        case CountOutcome::Result::Counted:
            items_.push_back(billDocument(e.name, c.counts, in_.client, rate_, in_.taxPercent));
            break;
        }
    }
    return true;
}

namespace {

QVariant nullable(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant money(const std::optional<data::Currency>& c) { return c ? c->toVariant() : QVariant(); }

} // namespace

void InvoiceRun::write(InvoiceRunResult& result)
{
    data::Database& db = *db_;
    ClientTerms c = in_.client;

    data::Database::Transaction tx(db);
    // The client as stored now, read in the write's own transaction: counting
    // lets other workstations work meanwhile, and the invoice must neither
    // carry a balance a payment has moved since nor a name the client no
    // longer has, nor be written for a client that is gone.
    const auto stored = db.rows("SELECT [Client Name], Balance FROM Clients WHERE [Index] = ?", {c.index});
    if (stored.empty())
        throw data::DbError(data::err::Generic, "the client " + c.name +
                                                    " has been deleted on another workstation while the documents "
                                                    "were counted.");
    c.name = stored.front()[0].toString();
    c.balance = invoices::storedMoney(stored.front()[1]);

    std::vector<std::optional<data::Currency>> prices;
    for (const ItemLine& item : items_) prices.push_back(item.unitPrice);
    // The previous balance is the client's balance as it stands; the amounts
    // worked out here are stored as the currency format shows them.
    const std::optional<data::Currency> previous = c.balance;
    const InvoiceTotals totals = invoiceTotals(prices, in_.taxPercent, previous);

    QStringList cols;
    QVariantList values;
    auto put = [&](const QString& col, const QVariant& v) {
        cols << data::quoteName(col);
        values << v;
    };
    for (size_t i = 0; i < 9; ++i)
        put(invoiceOwnColumns()[i], in_.own ? nullable((*in_.own)[i]) : QVariant());
    put("Client Name", nullable(c.name));
    put("Street", nullable(c.street));
    put("City", nullable(c.city));
    put("State", nullable(c.state));
    put("Postal Code", nullable(c.postalCode));
    put("Phone", nullable(c.phone));
    put("Fax", nullable(c.fax));
    put("e-mail", nullable(c.email));
    put("Invoice Date", in_.today);
    put("Client Index", c.index);
    put("Payment", data::Currency{}.toVariant());
    put("Previous Balance", money(previous));
    put("SubTotal", totals.subTotal.toVariant());
    put("Tax", totals.tax.toVariant());
    put("Current Balance", totals.currentBalance.toVariant());
    put("Select", in_.computerName);
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << "?";
    db.execute("INSERT INTO Invoices (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    const qint64 index = db.lastInsertId();
    // Its amount joins the client's balance when the invoice is first saved.
    invoices::InvoicePosting::recordUnposted(db, index, in_.computerName);

    const QString number =
        invoices::makeInvoiceNumber(db, index, in_.numbering, invoices::NumberingClient{c.name, c.phone, c.fax},
                                    in_.today);
    db.execute("UPDATE Invoices SET [Invoice Number] = ? WHERE [Index] = ?", {number, index});

    // Each row's Total Cost as the invoice's save works it out again.
    std::vector<data::TaxedLine> billed;
    for (const ItemLine& item : items_) billed.push_back({.price = item.unitPrice, .percent = item.taxPercent});
    const std::vector<std::optional<data::Currency>> totalCosts = data::lineTotals(billed);
    int itemNumber = 1;
    for (const ItemLine& item : items_) {
        db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Client Index], [Client Name], [Item ID], [Date], "
                   "[Item Description], [Unit Price], [Tx%], [Total Cost]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {index, c.index, nullable(c.name), QString::number(itemNumber), in_.today, item.description,
                    money(item.unitPrice), item.taxPercent.toDouble(), money(totalCosts[size_t(itemNumber - 1)])});
        ++itemNumber;
    }
    tx.commit();

    result.invoiceIndex = index;
    result.invoiceNumber = number;
    result.items = int(items_.size());
    result.totals = totals;
}

} // namespace counting
