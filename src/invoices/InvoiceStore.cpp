/*
 * Runs the invoice screen's queries over one shared database, with the invoice and item table
 * names taken from InvoiceTables so the same code serves the working and the archived invoices.
 * Clients and Options are named outright and are the same for both. The two recordset methods hand
 * back something to browse, while the others run their statements and return plain values. No
 * method opens a transaction, so a row found by one call can be gone by the next.
 */
#include "invoices/InvoiceStore.h"
#include "data/NameOrder.h"

#include "data/Catalogue.h"
#include "invoices/InvoicePosting.h"

namespace invoices {

// Shares ownership of the database, which must not be null: the methods use it without a test.
InvoiceStore::InvoiceStore(std::shared_ptr<data::Database> db, InvoiceTables tables)
    : db_(std::move(db)), tables_(std::move(tables))
{
}

std::unique_ptr<data::Recordset> InvoiceStore::invoicesByNumber() const
{
    // The caller owns the recordset. The table name is quoted into the text because a bound
    // parameter can stand only for a value.
    return std::make_unique<data::Recordset>(
        db_, QString("SELECT * FROM %1 ORDER BY [Invoice Number]").arg(data::quoteName(tables_.invoices)));
}

std::unique_ptr<data::Recordset> InvoiceStore::clientsByName() const
{
    return std::make_unique<data::Recordset>(db_, "SELECT * FROM Clients ORDER BY " + data::inDesktopOrder("[Client Name]"));
}

std::vector<ItemRow> InvoiceStore::items(qint64 invoice) const
{
    // The items table must be in the catalogue, as the result is used unchecked.
    const auto* def = data::Catalogue::instance().table(tables_.items);
    QStringList cols;
    // Naming the columns in catalogue order, rather than selecting *, is what lets raw[c] be
    // matched with def->columns[c] below.
    for (const auto& c : def->columns) cols << data::quoteName(c.name);
    const auto rows = db_->rows(QString("SELECT %1 FROM %2 WHERE [Invoice Index] = ? ORDER BY [Index]")
                                    .arg(cols.join(", "), data::quoteName(tables_.items)),
                                {invoice});
    std::vector<ItemRow> out;
    out.reserve(rows.size());
    for (const auto& raw : rows) {
        ItemRow r;
        for (qsizetype c = 0; c < qsizetype(def->columns.size()); ++c) {
            const QString& name = def->columns[c].name;
            const QVariant v = data::Recordset::fromStorage(raw[size_t(c)], def->columns[c].kind);
            // Keeps every column, nulls included, in catalogue order; the named fields below pick
            // out only four of them.
            r.stored << v;
            const bool null = !v.isValid() || v.isNull();
            // A null Unit Price leaves the row's default in place, and a present one is read from
            // the raw value, not from v. Tx% has no such test, so storedPercent receives nulls
            // too.
            if (name == "Item ID") r.itemId = v.toString();
            else if (name == "Item Description") r.description = v.toString();
            else if (name == "Unit Price" && !null) r.unitPrice = storedMoney(raw[size_t(c)]);
            else if (name == "Tx%") r.taxPercent = storedPercent(v);
        }
        out.push_back(std::move(r));
    }
    return out;
}

bool InvoiceStore::hasItems(qint64 invoice) const
{
    return db_->scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Invoice Index] = ?").arg(data::quoteName(tables_.items)),
                       {invoice})
               .toInt() > 0;
}

void InvoiceStore::addEmptyItem(qint64 invoice) const
{
    db_->execute(QString("INSERT INTO %1 ([Invoice Index]) VALUES (?)").arg(data::quoteName(tables_.items)), {invoice});
}

bool InvoiceStore::invoiceExists(qint64 invoice) const
{
    return db_->scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.invoices)), {invoice})
        .isValid();
}

QString InvoiceStore::invoiceNumber(qint64 invoice) const
{
    // A stored null also comes back as an empty string; invoiceExists tells that apart from a
    // missing row.
    return db_
        ->scalar(QString("SELECT [Invoice Number] FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.invoices)),
                 {invoice})
        .toString();
}

int InvoiceStore::clientCount() const { return db_->scalar("SELECT COUNT(*) FROM Clients").toInt(); }

std::optional<InvoiceStore::Client> InvoiceStore::client(const QString& name) const
{
    // The client the save files the invoice under, whether picked or typed.
    const std::optional<qint64> named = InvoicePosting::clientNamed(*db_, name);
    if (!named) return std::nullopt;
    const auto rows = db_->rows("SELECT [Index], [Client Name], Street, City, State, [Postal Code], Phone, Fax, "
                                "[e-mail], Balance FROM Clients WHERE [Index] = ?",
                                {*named});
    // The client can vanish between the name lookup and this read.
    if (rows.empty()) return std::nullopt;
    const data::Row& c = rows.front();
    Client out;
    out.index = c[0].toLongLong();
    out.name = c[1].toString();
    // Columns 2 to 8 are Street to e-mail, so a change to the SELECT list must shift these
    // positions too. Balance, column 9, stays a QVariant, which keeps null distinct from zero.
    for (int i = 2; i < 9; ++i) out.address << c[i].toString();
    out.balance = c[9];
    return out;
}

std::optional<QVariantList> InvoiceStore::myInformation() const
{
    const auto rows = db_->rows("SELECT [Name], Street, City, State, [Postal Code], Phone, Fax, [e-mail], [Web Site] "
                                "FROM Options LIMIT 1");
    if (rows.empty()) return std::nullopt;
    QVariantList out;
    // The bound of 9 matches the columns selected, and the order is theirs.
    for (int i = 0; i < 9; ++i) out << rows.front()[i];
    return out;
}

} // namespace invoices
