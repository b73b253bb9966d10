// Go To on a list row another workstation deleted (or moved to the archive)
// since the list showed it: the user is told the row is gone, the list is
// read again, and no entry screen opens on another record in its place.
// Every list with a Go To to an entry screen, in the real main window, with
// two workstations on one file.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "grids/ListEngine.h"
#include "support/ProgramWindow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct GoToCase {
    const char* list;
    const char* table;
    const char* entry;   // the screen Go To opens
    bool archivable;     // the table has an archive its rows may have gone to
    const char* row;     // inserted twice: the row Go To asks for and another
};

} // namespace

TEST(GoToGone, AGoToOnARowGoneElsewhereSaysSoAndShowsNoOtherRecord)
{
    const GoToCase cases[] = {
        {"GridInvoice", "Invoices", "frmInvoice", true,
         "INSERT INTO Invoices ([Invoice Number], [Client Name], SubTotal) SELECT printf('%05d', COUNT(*) + 1), 'Acme', 5 "
         "FROM Invoices"},
        {"GridInvoiceArch", "InvoicesArchive", "frmInvoiceArchive", false,
         "INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], SubTotal) SELECT printf('A%05d', COUNT(*) + 1), "
         "'Acme', 5 FROM InvoicesArchive"},
        {"GridExpenditures", "Expenditures", "frmExpenditures", true,
         "INSERT INTO Expenditures ([Description], Cost) VALUES ('Paper', 5)"},
        {"GridExpendituresArch", "ExpendituresArchive", "frmExpendituresArchive", false,
         "INSERT INTO ExpendituresArchive ([Description], Cost) VALUES ('Paper', 5)"},
        {"GridClients", "Clients", "frmMainScreen", false,
         "INSERT INTO Clients ([Client Name]) SELECT 'Client ' || (COUNT(*) + 1) FROM Clients"},
        {"GridRoutines", "Routines", "frmRoutines", false, "INSERT INTO Routines ([Event]) VALUES ('Backup')"},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.list);
        testing_support::ProgramWindow p({c.row, c.row});
        auto two = p.env.workstation("BETA", "2222");
        auto* list = qobject_cast<grids::ListBrowser*>(p.mdi->openScreen(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->gridRows(), 3);
        list->MSFlexGrid1_Click(1, 2);   // the first row highlighted
        const qint64 asked = list->gridText(1, 1).trimmed().toLongLong();
        ASSERT_GT(asked, 0);
        two->state.gDatabase->execute(QString("DELETE FROM [%1] WHERE [Index] = ?").arg(c.table), {asked});
        p.ws->prompt->clear();
        QWidget* entryBefore = p.mdi->screen(c.entry);   // the Main Screen stands open from the start
        list->findChild<QPushButton*>("cmdGoTo")->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.ws->prompt->texts(), QStringList{grids::ListEngine::goToGoneText(c.archivable)});
        EXPECT_EQ(p.mdi->screen(c.entry), entryBefore) << "an entry screen opened in the gone row's place";
        EXPECT_FALSE(p.ws->state.goToClient.has_value());
        EXPECT_EQ(list->gridRows(), 2);   // the list read again: one row left
    }
}
