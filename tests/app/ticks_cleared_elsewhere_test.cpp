// Delete or Archive on a list, answered Yes after another workstation's
// Unlock All Records cleared the ticks while the question was open: nothing
// is deleted or moved, and the user is told that the ticks were cleared
// elsewhere and nothing was done. Every list with a Delete or an Archive, in
// the real main window, with two workstations on one file.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/RecordLock.h"
#include "grids/ListBrowser.h"
#include "grids/ListEngine.h"
#include "program/ScreenCatalogue.h"
#include "support/MeanwhilePrompt.h"
#include "support/ProgramWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct ListCase {
    const char* screen;
    const char* command;   // the button's name
    const char* table;     // the table the ticks are in
    std::vector<const char*> rows;
    bool itemsView = false;   // the invoices list shows an invoice's items
};

int count(data::Database& db, const QString& table)
{
    return db.scalar("SELECT COUNT(*) FROM [" + table + "]").toInt();
}

} // namespace

TEST(TicksClearedElsewhere, AConfirmedDeleteOrArchiveOnEveryListSaysNothingWasDone)
{
    const char* invoice = "INSERT INTO Invoices ([Invoice Number], [Client Name], SubTotal) VALUES ('00001', 'Acme', 5)";
    const char* archived =
        "INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], SubTotal) VALUES ('00001', 'Acme', 5)";
    const char* spent = "INSERT INTO Expenditures ([Description], Cost) VALUES ('Paper', 5)";
    const char* spentArchived = "INSERT INTO ExpendituresArchive ([Description], Cost) VALUES ('Paper', 5)";
    const char* paid = "INSERT INTO Payments ([Client Name], [Date], Payment, Balance) VALUES ('Acme', '2024-03-01', 5, 0)";
    const char* paidArchived =
        "INSERT INTO PaymentsArchive ([Client Name], [Date], Payment, Balance) VALUES ('Acme', '2024-03-01', 5, 0)";
    const std::vector<ListCase> cases = {
        {"GridClients", "cmdDelete", "Clients", {"INSERT INTO Clients ([Client Name]) VALUES ('Acme')"}},
        {"GridInvoice", "cmdDelete", "Invoices", {invoice}},
        {"GridInvoice", "cmdArchive", "Invoices", {invoice}},
        {"GridInvoice", "cmdDelete", "InvoiceItems",
         {invoice, "INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Unit Price]) VALUES (1, 'A1', 5)"}, true},
        {"GridInvoiceArch", "cmdDelete", "InvoicesArchive", {archived}},
        {"GridPayment", "cmdDelete", "Payments", {paid}},
        {"GridPayment", "cmdArchive", "Payments", {paid}},
        {"GridPaymentArch", "cmdDelete", "PaymentsArchive", {paidArchived}},
        {"GridExpenditures", "cmdDelete", "Expenditures", {spent}},
        {"GridExpenditures", "cmdArchive", "Expenditures", {spent}},
        {"GridExpendituresArch", "cmdDelete", "ExpendituresArchive", {spentArchived}},
        {"GridRoutines", "cmdDelete", "Routines", {"INSERT INTO Routines ([Event]) VALUES ('Backup')"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.command + " " + c.table);
        testing_support::MeanwhilePrompt asked;   // outlives the program, which may ask as it closes
        testing_support::ProgramWindow p(c.rows);
        auto two = p.env.workstation("BETA", "2222");
        data::Database& db = *p.ws->state.gDatabase;
        p.ws->state.prompt = &asked;
        app::MainMDI& mdi = *p.mdi;
        auto* list = qobject_cast<grids::ListBrowser*>(mdi.openScreen(c.screen));
        ASSERT_NE(list, nullptr);
        if (c.itemsView) {
            list->MSFlexGrid1_Click(1, 2);   // the invoice highlighted, then its items shown
            auto* items = list->findChild<QPushButton*>("cmdGrid2");
            ASSERT_NE(items, nullptr);
            items->click();
        }
        const int rowsBefore = count(db, c.table);
        ASSERT_GE(list->gridRows(), 2);
        list->MSFlexGrid1_Click(1, 0);   // the first row's tick
        ASSERT_EQ(db.scalar(QString("SELECT COUNT(*) FROM [%1] WHERE [Select] IS NOT NULL").arg(c.table)).toInt(), 1);

        auto* button = list->findChild<QPushButton*>(c.command);
        ASSERT_NE(button, nullptr);
        asked.clear();
        asked.meanwhile = [&] { data::RecordLocks::unlockAll(*two->state.gDatabase); };
        asked.answers = {ui::Answer::Yes, ui::Answer::Yes};
        button->click();
        QCoreApplication::processEvents();

        EXPECT_EQ(count(db, c.table), rowsBefore);
        if (QString(c.command) == "cmdArchive") EXPECT_EQ(count(db, QString(c.table) + "Archive"), 0);
        ASSERT_FALSE(asked.shown.empty());
        EXPECT_EQ(asked.lastText(), grids::ListEngine::ticksClearedElsewhereText())
            << asked.texts().join(" / ").toStdString();
    }
}
