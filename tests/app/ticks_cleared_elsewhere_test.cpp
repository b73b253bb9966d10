// Delete or Archive on a list, answered Yes after another workstation's
// Unlock All Records cleared the ticks while the question was open, or
// deleted the ticked row: nothing is deleted or moved, and the user is told
// what happened and that nothing was done. Ticks cleared before the command
// are told as such, not as "none selected". Every list with a Delete or an
// Archive, in the real main window, with two workstations on one file.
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

std::vector<ListCase> everyList()
{
    const char* invoice = "INSERT INTO Invoices ([Invoice Number], [Client Name], SubTotal) VALUES ('00001', 'Acme', 5)";
    const char* archived =
        "INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], SubTotal) VALUES ('00001', 'Acme', 5)";
    const char* spent = "INSERT INTO Expenditures ([Description], Cost) VALUES ('Paper', 5)";
    const char* spentArchived = "INSERT INTO ExpendituresArchive ([Description], Cost) VALUES ('Paper', 5)";
    const char* paid = "INSERT INTO Payments ([Client Name], [Date], Payment, Balance) VALUES ('Acme', '2024-03-01', 5, 0)";
    const char* paidArchived =
        "INSERT INTO PaymentsArchive ([Client Name], [Date], Payment, Balance) VALUES ('Acme', '2024-03-01', 5, 0)";
    return {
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
}

// The program on the first workstation, answering through a prompt that
// runs the second workstation's change while a question is open.
struct TwoWorkstations {
    testing_support::MeanwhilePrompt asked;   // outlives the program, which may ask as it closes
    testing_support::ProgramWindow p;
    std::unique_ptr<testing_support::TestEnv::Workstation> two;
    data::Database& db;
    explicit TwoWorkstations(const std::vector<const char*>& rows)
        : p(rows), two(p.env.workstation("BETA", "2222")), db(*p.ws->state.gDatabase)
    {
        p.ws->state.prompt = &asked;
    }
};

// The list open on the first workstation with its first row ticked.
grids::ListBrowser* openTicked(testing_support::ProgramWindow& p, const ListCase& c)
{
    auto* list = qobject_cast<grids::ListBrowser*>(p.mdi->openScreen(c.screen));
    if (!list) return nullptr;
    if (c.itemsView) {
        list->MSFlexGrid1_Click(1, 2);   // the invoice highlighted, then its items shown
        auto* items = list->findChild<QPushButton*>("cmdGrid2");
        if (!items) return nullptr;
        items->click();
    }
    if (list->gridRows() < 2) return nullptr;
    list->MSFlexGrid1_Click(1, 0);   // the first row's tick
    return list;
}

} // namespace

TEST(TicksClearedElsewhere, AConfirmedDeleteOrArchiveOnEveryListSaysNothingWasDone)
{
    for (const ListCase& c : everyList()) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.command + " " + c.table);
        TwoWorkstations w(c.rows);
        testing_support::MeanwhilePrompt& asked = w.asked;
        data::Database& db = w.db;
        const int rowsBefore = count(db, c.table);
        grids::ListBrowser* list = openTicked(w.p, c);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(db.scalar(QString("SELECT COUNT(*) FROM [%1] WHERE [Select] IS NOT NULL").arg(c.table)).toInt(), 1);

        auto* button = list->findChild<QPushButton*>(c.command);
        ASSERT_NE(button, nullptr);
        asked.clear();
        asked.meanwhile = [&] { data::RecordLocks::unlockAll(*w.two->state.gDatabase); };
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

// The ticked row deleted (or moved to the archive: gone from the list's table
// either way) by another workstation while the question was open: the words
// say so, not that the ticks were cleared, and nothing else is touched.
TEST(TicksClearedElsewhere, AConfirmedDeleteOrArchiveWhoseRowWentElsewhereSaysWhatBecameOfIt)
{
    for (const ListCase& c : everyList()) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.command + " " + c.table);
        TwoWorkstations w(c.rows);
        testing_support::MeanwhilePrompt& asked = w.asked;
        data::Database& db = w.db;
        // A second row, unticked, that no command may touch.
        for (const char* row : c.rows) db.execute(QString(row).replace("'Acme'", "'Birch'").replace("'00001'", "'00002'"));
        const int rowsBefore = count(db, c.table);
        grids::ListBrowser* list = openTicked(w.p, c);
        ASSERT_NE(list, nullptr);
        const qint64 ticked = db.scalar(QString("SELECT [Index] FROM [%1] WHERE [Select] IS NOT NULL").arg(c.table)).toLongLong();
        asked.clear();
        asked.meanwhile = [&] {
            w.two->state.gDatabase->execute(QString("DELETE FROM [%1] WHERE [Index] = ?").arg(c.table), {ticked});
        };
        asked.answers = {ui::Answer::Yes, ui::Answer::Yes};
        list->findChild<QPushButton*>(c.command)->click();
        QCoreApplication::processEvents();

        EXPECT_EQ(count(db, c.table), rowsBefore - 1);
        if (QString(c.command) == "cmdArchive") EXPECT_EQ(count(db, QString(c.table) + "Archive"), 0);
        // The tables whose rows a move to the archive takes away.
        const bool archivable = QStringList{"Invoices", "InvoiceItems", "Payments", "Expenditures"}.contains(c.table);
        const QString told = asked.lastText();
        EXPECT_EQ(told, grids::ListEngine::nothingLeftText(1, 1, archivable)) << asked.texts().join(" / ").toStdString();
        EXPECT_FALSE(told.contains("Unlock All")) << told.toStdString();
    }
}

// Ticks made here and cleared since by another workstation's Unlock All
// Records: the lists' own Delete and Archive say so and show them gone, as
// Group E-mailing does, rather than "No Row has been selected" beside ticks
// still shown; no question is asked and nothing is touched.
TEST(TicksClearedElsewhere, ADeleteOrArchiveAfterTheTicksWereClearedElsewhereSaysSo)
{
    for (const ListCase& c : everyList()) {
        const QString screen = c.screen;
        if (!screen.startsWith("GridInvoice") && !screen.startsWith("GridExpenditures")) continue;
        SCOPED_TRACE(std::string(c.screen) + " " + c.command + " " + c.table);
        TwoWorkstations w(c.rows);
        testing_support::MeanwhilePrompt& asked = w.asked;
        data::Database& db = w.db;
        const int rowsBefore = count(db, c.table);
        grids::ListBrowser* list = openTicked(w.p, c);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->gridText(1, 0).trimmed(), "x");
        data::RecordLocks::unlockAll(*w.two->state.gDatabase);
        asked.clear();
        asked.answers = {ui::Answer::Yes, ui::Answer::Yes};
        list->findChild<QPushButton*>(c.command)->click();
        QCoreApplication::processEvents();

        EXPECT_EQ(count(db, c.table), rowsBefore);
        EXPECT_EQ(asked.texts(), QStringList{grids::ListEngine::ticksClearedSinceText()});
        EXPECT_EQ(list->gridText(1, 0).trimmed(), "");
    }
}
