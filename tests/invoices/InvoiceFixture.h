#pragma once
// Small helpers shared by the invoice tests: rows written straight into the
// file, amounts read back, the whole file as text for before/after checks.
#include "invoices/InvoicePosting.h"
#include "invoices/frmInvoice.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>
#include <memory>

namespace invoice_test {

using data::Currency;

// One workstation on a new file, with the invoice posting over its handle.
struct OneWorkstation {
    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    invoices::InvoicePosting engine{ws->state.gDatabase, ws->state.identity};
};

inline Currency cur(const char* text) { return *Currency::parse(text); }
inline QVariant m(const char* text) { return QVariant::fromValue(cur(text)); }
// An item's price and percent as the grid holds them once typed ("" for an empty cell).
inline std::optional<Currency> priceOf(const QString& typed)
{
    return typed.trimmed().isEmpty() ? std::nullopt : ui::readMoney(typed);
}
inline std::optional<data::Decimal> percentOf(const QString& typed)
{
    return typed.trimmed().isEmpty() ? std::nullopt : ui::readNumber(typed);
}

inline qint64 addClient(data::Database& db, const QString& name, const QVariant& balance)
{
    db.execute("INSERT INTO Clients ([Client Name], Balance) VALUES (?, ?)", {name, balance});
    return db.lastInsertId();
}

// An item of an archived invoice.
inline qint64 insertArchivedItem(data::Database& db, qint64 invoice, const QString& id, const char* price)
{
    db.execute("INSERT INTO InvoiceItemsArchive ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%]) "
               "VALUES (?, ?, ?, ?, 0)",
               {invoice, id, "desc " + id, m(price)});
    return db.lastInsertId();
}

// An invoice already posted: its row and its invoice payment row.
inline qint64 insertInvoice(data::Database& db, const QString& number, const QString& client, const QVariant& prev,
                            const QVariant& sub, const QVariant& tax, const QVariant& pay, const QVariant& current,
                            const QString& date = "2024-03-01")
{
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], SubTotal, "
               "Tax, Payment, [Current Balance]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {number, date, client.isEmpty() ? QVariant() : QVariant(client), prev, sub, tax, pay, current});
    const qint64 idx = db.lastInsertId();
    db.execute("INSERT INTO Payments ([Invoice Index], [Invoice Number], [Client Name], [Date], Payment, Balance) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {idx, number, client.isEmpty() ? QVariant() : QVariant(client), date, pay.isValid() ? pay : m("0"),
                current});
    return idx;
}

inline qint64 insertItem(data::Database& db, qint64 invoice, const QString& id, const QString& price,
                         const QString& pct)
{
    db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%]) "
               "VALUES (?, ?, ?, ?, ?)",
               {invoice, id, "desc " + id, QVariant::fromValue(*Currency::parse(price)), pct.toDouble()});
    return db.lastInsertId();
}

// The counting run's invoice as it writes it (row with client, balances and
// one item, locked by this computer), recorded as not yet posted.
inline qint64 countedInvoice(data::Database& db, const QString& number, const QString& client, const char* prev,
                             const char* price)
{
    data::Database::Transaction tx(db);
    db.execute("INSERT INTO Invoices ([Invoice Number], [Client Name], [Previous Balance], SubTotal, Tax, Payment, "
               "[Current Balance], [Select]) VALUES (?, ?, ?, ?, 0, 0, ?, 'ALPHA')",
               {number, client, m(prev), m(price), QVariant::fromValue(cur(prev) + cur(price))});
    const qint64 idx = db.lastInsertId();
    invoices::InvoicePosting::recordUnposted(db, idx, "ALPHA");
    insertItem(db, idx, "1", price, "0");
    tx.commit();
    return idx;
}

// An invoice moved to the archive by hand, as a program that knows no
// unsaved mark would move it (this one's archive move refuses an invoice
// never saved): its row and items copied there, then removed. Returns the
// archive row's Index.
inline qint64 archiveByHand(data::Database& db, qint64 invoice)
{
    data::Database::Transaction tx(db);
    const QString columns = "[Invoice Number], [Invoice Date], [Client Name], Comment, [Previous Balance], SubTotal, "
                            "Tax, Payment, [Current Balance]";
    db.execute(QString("INSERT INTO InvoicesArchive (%1) SELECT %1 FROM Invoices WHERE [Index] = ?").arg(columns), {invoice});
    const qint64 archived = db.lastInsertId();
    db.execute("INSERT INTO InvoiceItemsArchive ([Invoice Index], [Client Name], [Item ID], [Item Description], "
               "[Unit Price], [Tx%], [Total Cost]) SELECT ?, [Client Name], [Item ID], [Item Description], [Unit Price], "
               "[Tx%], [Total Cost] FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index]",
               {archived, invoice});
    db.execute("DELETE FROM InvoiceItems WHERE [Invoice Index] = ?", {invoice});
    db.execute("DELETE FROM Invoices WHERE [Index] = ?", {invoice});
    tx.commit();
    return archived;
}

inline std::optional<Currency> money(data::Database& db, const QString& sql, const QVariantList& params)
{
    return invoices::storedMoney(db.scalar(sql, params));
}
inline Currency invoiceMoney(data::Database& db, qint64 idx, const QString& column)
{
    return money(db, "SELECT [" + column + "] FROM Invoices WHERE [Index] = ?", {idx}).value_or(Currency::fromRaw(-1));
}
inline std::optional<Currency> clientBalance(data::Database& db, const QString& name)
{
    return money(db, "SELECT Balance FROM Clients WHERE [Client Name] = ?", {name});
}

// Every row of every table, as text: two dumps are equal when nothing changed.
inline QString dump(data::Database& db)
{
    QString out;
    for (const QString& t : db.tableNames()) {
        out += "## " + t + "\n";
        for (const auto& row : db.rows("SELECT * FROM [" + t + "] ORDER BY 1, 2")) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? "NULL" : v.toString());
            out += cells.join("|") + "\n";
        }
    }
    return out;
}

// An invoice header as the screen would hand it over.
inline invoices::InvoiceHeader header(const QString& number, const QString& client,
                                      std::optional<Currency> prev, Currency payment)
{
    invoices::InvoiceHeader h;
    h.number = number;
    h.date = QDate(2024, 3, 15);
    h.clientName = client;
    h.previousBalance = prev;
    h.payment = payment;
    return h;
}

// The grid rows of an invoice as they stand in the file.
inline std::vector<invoices::ItemLine> gridOf(data::Database& db, qint64 invoice)
{
    std::vector<invoices::ItemLine> out;
    for (const auto& r : db.rows("SELECT [Index], [Item ID], [Item Description], [Unit Price], [Tx%] FROM InvoiceItems "
                                 "WHERE [Invoice Index] = ? ORDER BY [Index]",
                                 {invoice})) {
        invoices::ItemLine l;
        l.index = r[0].toLongLong();
        l.itemId = r[1].toString();
        l.description = r[2].toString();
        l.unitPrice = invoices::storedMoney(r[3]);
        l.taxPercent = invoices::storedPercent(r[4]);
        out.push_back(l);
    }
    return out;
}

// The invoice screen's Add of a one-item invoice: the numbered row when the
// Add begins; later the save, with the Previous Balance box showing `shown`
// as filled from the client, or `typed` when the user typed over it.
inline invoices::InvoicePosting::NewInvoice beginOneItemAdd(invoices::InvoicePosting& e)
{
    const auto inv = e.addInvoice({}, 2024);
    e.addItem(inv.index, data::Decimal{});
    return inv;
}
inline invoices::PostingResult saveOneItemAdd(invoices::InvoicePosting& e, data::Database& db,
                                             const invoices::InvoicePosting::NewInvoice& inv, const QString& client,
                                             const char* price, Currency shown, std::optional<Currency> typed = {})
{
    auto grid = gridOf(db, inv.index);
    grid.front().unitPrice = priceOf(price);
    invoices::InvoiceHeader h = header(inv.number, client, typed ? *typed : shown, Currency{});
    h.previousBalanceFilled = shown;
    return e.save(inv.index, true, h, grid);
}

// The item grid's open cell editor, if one is shown.
// What a cell of an item grid shows.
inline QString cellShown(const QAbstractItemView* grid, int row, int col)
{
    return grid->model()->index(row, col).data().toString();
}

// A text committed into a cell of an item grid, as its editor commits it.
inline bool setCell(QAbstractItemView* grid, int row, int col, const QString& text)
{
    return grid->model()->setData(grid->model()->index(row, col), text);
}

inline QLineEdit* shownEditor(QAbstractItemView* grid)
{
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Another workstation's save of the invoice its screen shows first, on that
// screen: " X" typed after the Comments, then Save, which works the totals
// (and, posted, the client's balance) out from the items the file holds.
// Call under ASSERT_NO_FATAL_FAILURE.
inline void saveCommentOnItsScreen(testing_support::TestEnv::Workstation& ws,
                                   invoices::InvoiceTables tables = invoices::InvoiceTables::current())
{
    invoices::frmInvoice theirs(ws.state, tables);
    theirs.show();
    QCoreApplication::processEvents();
    theirs.txtComments->setFocus();
    theirs.txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(theirs.txtComments, " X");
    ASSERT_EQ(theirs.mode, app::Mode::Edit) << ws.prompt->lastText().toStdString();
    theirs.cmdSave_Click();
    ASSERT_EQ(theirs.mode, app::Mode::Browse) << ws.prompt->lastText().toStdString();
}

inline void lockInvoice(data::Database& db, qint64 invoice, const QString& holder)
{
    db.execute("UPDATE Invoices SET [Select] = ? WHERE [Index] = ?", {holder, invoice});
}

} // namespace invoice_test
