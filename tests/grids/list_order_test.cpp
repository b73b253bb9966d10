// The order every list screen opens in: a list without a sort of its own
// shows the table's own order (the order the rows were entered, `Index`), so
// a new row comes last, whatever index of the table the file would answer
// from; a list that opens sorted shows the rows its sort puts alike in that
// same order.
#include "grids/ListBrowser.h"
#include "program/ScreenCatalogue.h"
#include "support/ProgramWindow.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ListCase {
    QString screen;
    QString table;              // the rows the list shows
    QString rowsOf;             // "" or the condition on `table` of the rows it shows
    bool itemsView = false;     // the invoices lists' second view, on the first invoice shown
    std::vector<const char*> rows;
};

// Three rows each, entered so that every index of the table (a name, a
// number, a category, an account, an invoice) holds them the other way round.
const char* const kInvoices[] = {
    "INSERT INTO %1 ([Invoice Number], [Client Name], [Invoice Date]) VALUES ('00003', 'Zeta Ltd', '2024-03-01')",
    "INSERT INTO %1 ([Invoice Number], [Client Name], [Invoice Date]) VALUES ('00002', 'Mills & Co', '2024-02-01')",
    "INSERT INTO %1 ([Invoice Number], [Client Name], [Invoice Date]) VALUES ('00001', 'Abbott', '2024-01-01')",
};
const char* const kExpenditures[] = {
    "INSERT INTO %1 (Category, Account, [Date], Description, Cost) VALUES ('Travel', 'Savings', '2024-01-05', 'Train', 120000)",
    "INSERT INTO %1 (Category, Account, [Date], Description, Cost) VALUES ('Postage', 'Petty Cash', '2024-01-06', 'Stamps', 50000)",
    "INSERT INTO %1 (Category, Account, [Date], Description, Cost) VALUES ('Books', 'Checking', '2024-01-07', 'Manual', 300000)",
};

std::vector<const char*> rowsInto(const QString& table, const char* const (&rows)[3], std::vector<QByteArray>& kept)
{
    std::vector<const char*> out;
    for (const char* r : rows) {
        kept.push_back(QString::fromLatin1(r).arg(table).toUtf8());
        out.push_back(kept.back().constData());
    }
    return out;
}

} // namespace

TEST(ListOrder, EveryListShowsRowsAlikeInTheOrderTheyWereEntered)
{
    std::vector<QByteArray> kept;
    kept.reserve(64);
    const auto items = [&](const QString& table) {
        std::vector<const char*> out;
        // Each invoice's items entered with their descriptions falling.
        for (int invoice = 1; invoice <= 3; ++invoice)
            for (const char* text : {"Zoning letter", "Minutes", "Affidavit"}) {
                kept.push_back(QString("INSERT INTO %1 ([Invoice Index], [Item ID], [Item Description], [Total Cost]) "
                                       "VALUES (%2, '%3', '%3', 10000)")
                                   .arg(table).arg(invoice).arg(text).toUtf8());
                out.push_back(kept.back().constData());
            }
        return out;
    };
    const auto withItems = [&](const QString& invoices, const QString& itemTable) {
        std::vector<const char*> out = rowsInto(invoices, kInvoices, kept);
        for (const char* r : items(itemTable)) out.push_back(r);
        return out;
    };
    const std::vector<ListCase> cases = {
        {app::screens::GridClients, "Clients", "", false,
         {"INSERT INTO Clients ([Client Name], Balance) VALUES ('Zeta Ltd', 30000)",
          "INSERT INTO Clients ([Client Name], Balance) VALUES ('Mills & Co', 20000)",
          "INSERT INTO Clients ([Client Name], Balance) VALUES ('Abbott', 10000)"}},
        {app::screens::GridInvoice, "Invoices", "", false, rowsInto("Invoices", kInvoices, kept)},
        {app::screens::GridInvoice, "InvoiceItems", "[Invoice Index] = %1", true, withItems("Invoices", "InvoiceItems")},
        {app::screens::GridInvoiceArch, "InvoicesArchive", "", false, rowsInto("InvoicesArchive", kInvoices, kept)},
        {app::screens::GridInvoiceArch, "InvoiceItemsArchive", "[Invoice Index] = %1", true,
         withItems("InvoicesArchive", "InvoiceItemsArchive")},
        {app::screens::GridExpenditures, "Expenditures", "", false, rowsInto("Expenditures", kExpenditures, kept)},
        {app::screens::GridExpendituresArch, "ExpendituresArchive", "", false,
         rowsInto("ExpendituresArchive", kExpenditures, kept)},
        // Newest payment first: the payments of one day as they were entered.
        {app::screens::GridPayment, "Payments", "", false,
         {"INSERT INTO Payments ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Zeta Ltd', 3, '2024-05-01', 10000)",
          "INSERT INTO Payments ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Mills & Co', 2, '2024-05-01', 20000)",
          "INSERT INTO Payments ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Abbott', 1, '2024-05-01', 30000)"}},
        {app::screens::GridPaymentArch, "PaymentsArchive", "", false,
         {"INSERT INTO PaymentsArchive ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Zeta Ltd', 3, '2024-05-01', 10000)",
          "INSERT INTO PaymentsArchive ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Mills & Co', 2, '2024-05-01', 20000)",
          "INSERT INTO PaymentsArchive ([Client Name], [Invoice Index], [Date], Payment) VALUES ('Abbott', 1, '2024-05-01', 30000)"}},
        // By time of day: the routines of one hour as they were entered.
        {app::screens::GridRoutines, "Routines", "", false,
         {"INSERT INTO Routines (Event, [Time], Duration, Days) VALUES ('Piano', '09:00 AM', '1.0 Hours', 'Mo')",
          "INSERT INTO Routines (Event, [Time], Duration, Days) VALUES ('Gym', '09:00 AM', '1.0 Hours', 'Tu')",
          "INSERT INTO Routines (Event, [Time], Duration, Days) VALUES ('Backup', '09:00 AM', '2.0 Hours', 'Sa')"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE((c.screen + " " + c.table).toStdString());
        testing_support::ProgramWindow w(c.rows);
        auto* l = qobject_cast<grids::ListBrowser*>(w.mdi->openScreen(c.screen));
        ASSERT_TRUE(l);
        QString where = c.rowsOf;
        if (c.itemsView) {
            // The user picks the first invoice the list shows and asks for its items.
            l->view().highlight(1);
            const QString invoice = l->gridText(1, 1).trimmed();
            ASSERT_FALSE(invoice.isEmpty());
            where = where.arg(invoice);
            auto* toItems = l->findChild<QPushButton*>("cmdGrid2");
            ASSERT_TRUE(toItems);
            QTest::mouseClick(toItems, Qt::LeftButton);
            ASSERT_EQ(l->activeView(), 1);
        }
        QStringList shown;
        for (int row = 1; row < l->gridRows(); ++row)
            if (const QString index = l->gridText(row, 1).trimmed(); !index.isEmpty()) shown << index;
        QStringList entered;
        for (const data::Row& r : w.ws->state.gDatabase->rows(
                 "SELECT [Index] FROM " + c.table + (where.isEmpty() ? QString() : " WHERE " + where) + " ORDER BY [Index]"))
            entered << r[0].toString();
        ASSERT_EQ(entered.size(), 3);
        EXPECT_EQ(shown.join(' ').toStdString(), entered.join(' ').toStdString());
    }
}
