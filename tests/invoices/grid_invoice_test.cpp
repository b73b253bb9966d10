// The invoices lists in the main window, driven as a user drives them: the
// two views and the switch between them, each view's own search and layout,
// the delete of invoices and of items with the chain moved, the archive
// move, a second workstation holding a row, the go-to and the archived twin.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/AmountLimit.h"
#include "grids/GridFixtures.h"
#include "InvoiceFixture.h"
#include "clients/frmMainScreen.h"
#include "grids/ListEngine.h"
#include "grids/ListPaging.h"
#include "grids/ListPrinter.h"
#include "grids/frmCustomize.h"
#include "invoices/GridInvoice.h"
#include "invoices/frmInvoice.h"
#include "payments/GridPayment.h"
#include "program/ScreenCatalogue.h"

#include <QAction>
#include <QHeaderView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QPdfWriter>
#include <QProcess>
#include <QXmlStreamReader>
#include <QFile>
#include <QMap>
#include <QUrl>
#include "platform/help/Help.h"
#include "support/PdfText.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct InvoicesList : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    std::unique_ptr<app::MainMDI> mdi;
    qint64 a1 = 0, a2 = 0, a3 = 0, b1 = 0;
    std::vector<qint64> a2items;

    void SetUp() override
    {
        addClient(db, "Acme", m("330"));
        addClient(db, "Birch", m("10"));
        a1 = insertInvoice(db, "A-1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        a2 = insertInvoice(db, "A-2", "Acme", m("100"), m("108"), m("8"), m("6"), m("210"));
        a3 = insertInvoice(db, "A-3", "Acme", m("210"), m("120"), m("0"), m("0"), m("330"));
        b1 = insertInvoice(db, "B-1", "Birch", m("0"), m("10"), m("0"), m("0"), m("10"));
        insertItem(db, a1, "1", "100", "0");
        a2items = {insertItem(db, a2, "7", "100", "8"), insertItem(db, a2, "8", "8", "0")};
        insertItem(db, a3, "9", "120", "0");
        insertItem(db, b1, "10", "10", "0");
        db.execute("UPDATE InvoiceItems SET [Client Name] = (SELECT [Client Name] FROM Invoices WHERE "
                   "Invoices.[Index] = InvoiceItems.[Invoice Index]), [Total Cost] = [Unit Price]");
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->show();
    }
    void TearDown() override
    {
        mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }
    GridInvoice& open(const char* command = "mnuInvoiceGrid", const QString& screen = app::screens::GridInvoice)
    {
        QAction* a = mdi->action(command);
        EXPECT_TRUE(a && a->isEnabled());
        a->trigger();
        QCoreApplication::processEvents();
        auto* list = qobject_cast<GridInvoice*>(mdi->screen(screen));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    static int rowOf(GridInvoice& l, qint64 index)
    {
        for (int r = 1; r < l.gridRows(); ++r)
            if (l.gridText(r, 1).trimmed() == QString::number(index)) return r;
        return -1;
    }
    static void click(GridInvoice& l, qint64 index, int col)
    {
        const int r = rowOf(l, index);
        ASSERT_GT(r, 0) << index;
        l.MSFlexGrid1_Click(r, col);
    }
    void showItemsOf(GridInvoice& l, qint64 invoice)
    {
        click(l, invoice, 2);
        QTest::mouseClick(l.cmdGrid2, Qt::LeftButton);
        ASSERT_EQ(l.activeView(), GridInvoice::ItemsView);
    }
    QString chain()
    {
        QString out;
        for (const auto& r : db.rows("SELECT [Index], SubTotal, Tax, [Previous Balance], [Current Balance] FROM Invoices "
                                     "ORDER BY [Index]"))
            out += QString("%1: %2 %3 %4 %5\n").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                                    r[4].toString());
        return out;
    }
    void shoot(QWidget& w, const QString& name) { testing_support::keepPicture(w, name + ".png"); }
};

} // namespace

// The invoices and payments lists tell an empty value box and then search
// for the empty value (a money or date column then says its own message);
// the archived lists tell it and search for nothing.
TEST_F(InvoicesList, AnEmptySearchValueIsToldAndThenSearchedFor)
{
    const QString notice = "Enter a Value or Expression to search";
    const struct {
        const grids::ListDefinition& d;
        const char *column, *op;
        grids::ListEngine::SearchResult result;
        QStringList texts;
        int count;
    } cases[] = {
        {invoicesListDefinition(false), "Client Name", "[=] Equals", grids::ListEngine::SearchResult::NotFound,
         {notice, "Unable to find the entered value."}, 4},
        {invoicesListDefinition(false), "Client Name", "[Like]", grids::ListEngine::SearchResult::Found, {notice}, 4},
        {invoicesListDefinition(false), "SubTotal", "[=] Equals", grids::ListEngine::SearchResult::Refused,
         {notice, "A valid currency value must be entered to search this column."}, 4},
        {invoiceItemsListDefinition(false), "Item ID", "[Like]", grids::ListEngine::SearchResult::Found, {notice}, 5},
        {payments::paymentsDefinition(), "Client Name", "[=] Equals", grids::ListEngine::SearchResult::NotFound,
         {notice, "Unable to find the entered value."}, 4},   // each invoice's own payment row
        {invoicesListDefinition(true), "Client Name", "[Like]", grids::ListEngine::SearchResult::Refused, {notice}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d.table.toStdString() + " " + c.column + " " + c.op);
        grids::ListEngine list(c.d, ws->state);
        ASSERT_TRUE(list.run());
        ws->prompt->clear();
        EXPECT_EQ(list.search(c.column, c.op, ""), c.result);
        EXPECT_EQ(ws->prompt->texts(), c.texts);
        EXPECT_EQ(list.count(), c.count);
    }
}

TEST_F(InvoicesList, TwoViewsOnOneWindowEachWithItsOwnSearchAndLayout)
{
    GridInvoice& l = open();
    EXPECT_EQ(l.windowTitle(), "Invoices");
    EXPECT_EQ(l.headerTexts(), (QStringList{"Select", "Index", "Invoice Number", "Invoice Date", "Client Name",
                                            "SubTotal", "Previous Balance", "Payment", "Tax", "Current Balance",
                                            "ToNumber"}));
    EXPECT_EQ(l.Label8->text(), "4");
    EXPECT_TRUE(l.cmdGrid2->isVisible());
    EXPECT_FALSE(l.cmdGrid1->isVisible());
    EXPECT_TRUE(l.cmdArchive->isEnabled());

    // The header row is no invoice.
    l.MSFlexGrid1_Click(0, 2);
    QTest::mouseClick(l.cmdGrid2, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "Select a row to view the associated Invoice Items");
    EXPECT_EQ(l.activeView(), GridInvoice::InvoicesView);

    // A search in the invoices view narrows that view alone.
    l.cboField->setCurrentText("Client Name");
    l.cboOperator->setCurrentText("[Like]");
    l.txtValue->setText("acm");
    QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "3");
    shoot(l, "invoices_list_invoices_view");

    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_EQ(l.headerTexts(), (QStringList{"Select", "Index", "Date", "Item ID", "Item Description", "Total Cost",
                                            "ToNumber"}));
    EXPECT_EQ(l.Label8->text(), "2");
    EXPECT_TRUE(l.cmdGrid1->isVisible());
    EXPECT_FALSE(l.cmdGrid2->isVisible());
    EXPECT_FALSE(l.cmdArchive->isEnabled());
    EXPECT_FALSE(l.cmdGoTo->isEnabled());
    EXPECT_TRUE(l.cmdDelete->isEnabled());
    shoot(l, "invoices_list_items_view");

    // The items view's search starts from the chosen invoice (the worked example).
    EXPECT_EQ(l.engine().search("Tx%", "[=] Equals", "7.50"), grids::ListEngine::SearchResult::NotFound);
    ASSERT_EQ(l.engine().where().conditions.size(), 1);
    db.execute("UPDATE InvoiceItems SET [Tx%] = 7.5 WHERE [Index] = ?", {a2items[0]});
    EXPECT_EQ(l.engine().search("Tx%", "[=] Equals", "7.50"), grids::ListEngine::SearchResult::Found);
    const auto& terms = l.engine().where().conditions;
    ASSERT_EQ(terms.size(), 2);
    EXPECT_EQ(terms[0].sql, "[InvoiceItems].[Invoice Index] = ?");
    EXPECT_EQ(terms[0].params, QVariantList{a2});
    EXPECT_EQ(terms[1].sql, "[InvoiceItems].[Tx%] = ?");
    EXPECT_EQ(terms[1].params.value(0).toDouble(), 7.5);
    l.DoSqlAgain();
    EXPECT_EQ(l.Label8->text(), "1");
    // Refresh Grid returns to the chosen invoice's items.
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "2");

    // Each view keeps its own layout.
    l.setColumnWidth(4, 2222);
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    EXPECT_EQ(l.activeView(), GridInvoice::InvoicesView);
    EXPECT_EQ(l.Label8->text(), "3");   // the search in force when it was left
    EXPECT_TRUE(l.cmdGoTo->isEnabled());
    l.setColumnWidth(4, 3333);
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "3");   // Refresh Grid returns to that search
    l.cmdClose_Click();
    QCoreApplication::processEvents();
    auto* s = ws->state.settings;
    EXPECT_EQ(s->read("Grid Settings", "Invoices Grid", "GridInvoiceField4Width", ""), "3333");
    EXPECT_EQ(s->read("Grid Settings", "InvoiceItems Grid", "GridInvoiceItemsField4Width", ""), "2222");
    EXPECT_EQ(s->read("Grid Settings", "InvoiceItems Grid", "GridInvoiceItemsField4Name", ""), "Item Description");

    GridInvoice& again = open();
    EXPECT_EQ(again.columnWidths().value(4), 3333);
    EXPECT_EQ(again.Label8->text(), "4");   // a new window starts without the search
    ASSERT_NO_FATAL_FAILURE(showItemsOf(again, a1));
    EXPECT_EQ(again.columnWidths().value(4), 2222);
}

// The invoices view shown again after the items keeps its sort, and its sort
// list names the column it is sorted by, never "Select" over a sorted list;
// the search list starts at its first column.
TEST_F(InvoicesList, TheSortListNamesTheSortedColumnWhenTheInvoicesAreShownAgain)
{
    GridInvoice& l = open();
    l.Combo1->setCurrentText("Client Name");
    QTest::mouseClick(l.cmdSort2, Qt::LeftButton);   // descending: Birch first
    ASSERT_EQ(l.Combo1->currentText(), "Client Name");
    ASSERT_EQ(l.gridText(1, 4).trimmed(), "Birch");
    l.cboField->setCurrentText("Tax");

    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    ASSERT_EQ(l.activeView(), GridInvoice::InvoicesView);
    EXPECT_EQ(l.gridText(1, 4).trimmed(), "Birch");   // still sorted
    EXPECT_EQ(l.Combo1->currentText(), "Client Name");
    EXPECT_EQ(l.cboField->currentIndex(), 0);
}

TEST_F(InvoicesList, DeletesTickedInvoicesAndItemsWithTheChainWhileAnotherWorkstationHoldsTheClient)
{
    GridInvoice& l = open();
    // Nothing ticked: the message, no question.
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Row has been selected for Deletion. To Delete a Row, click the Check Box "
                                      "next to the Row you wish to Delete.");
    // Items of A-2: 100 at 8 % and 8; the 100 at 8 % goes.
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    l.MSFlexGrid1_Click(1, 0);
    ASSERT_EQ(db.scalar("SELECT [Select] FROM InvoiceItems WHERE [Index] = ?", {a2items[0]}).toString(), "x1111");
    ws->prompt->answers = {ui::Answer::No};
    l.cmdDelete_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 5);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "Are you sure you want to delete the selected record(s)?");
    EXPECT_EQ(l.Label8->text(), "1");
    EXPECT_EQ(invoiceMoney(db, a2, "SubTotal"), cur("8"));
    EXPECT_EQ(invoiceMoney(db, a2, "Tax"), cur("0"));
    EXPECT_EQ(invoiceMoney(db, a2, "Current Balance"), cur("102"));
    EXPECT_EQ(invoiceMoney(db, a3, "Previous Balance"), cur("102"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("222"));

    // Back to the invoices: tick A-1 and B-1; a second workstation edits Birch.
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    click(l, a1, 0);
    click(l, b1, 0);
    auto beta = env.workstation("BETA", "2222");
    ASSERT_TRUE(beta->state.locks().takeLock("Clients", db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = "
                                                                     "'Birch'").toLongLong()));
    // No to the question deletes nothing, payments included.
    const QString untouched = chain();
    const int payments = db.scalar("SELECT COUNT(*) FROM Payments").toInt();
    ws->prompt->answers = {ui::Answer::No};
    ws->prompt->clear();
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->texts(),
              QStringList{"Are you sure you want to delete the selected record(s)?"});
    EXPECT_EQ(chain(), untouched);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), payments);
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdDelete_Click();
    // The held client changes all the same: its holder's save keeps the Balance as stored.
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Are you sure you want to delete the selected record(s)?"});
    EXPECT_EQ(l.Label8->text(), "2");
    EXPECT_EQ(invoiceMoney(db, a2, "Previous Balance"), cur("0"));
    EXPECT_EQ(invoiceMoney(db, a3, "Current Balance"), cur("122"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("122"));
    EXPECT_EQ(clientBalance(db, "Birch"), cur("0"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {b1}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Birch'").toString(), "BETA");

    // A delete that would carry the client's balance past the largest amount
    // is refused whole, in those words.
    ASSERT_TRUE(beta->state.locks().releaseLock("Clients", db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = "
                                                                        "'Birch'").toLongLong()));
    db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'",
               {(-data::Currency::largest() + cur("10")).toVariant()});
    click(l, a3, 0);
    const QString nearLargest = chain();
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->lastText(), data::amountTooLargeText());
    EXPECT_EQ(chain(), nearLargest);
    EXPECT_EQ(clientBalance(db, "Acme"), -data::Currency::largest() + cur("10"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 2);
    // Closing clears this workstation's ticks that remain.
    l.cmdClose_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] = 'x1111'").toInt(), 0);
}

// The list's delete changes the client row and the owning invoice while
// another workstation edits them; that workstation's later save writes
// nothing back over the delete: the client keeps its lowered Balance beside
// the typed Street, and the invoice's save finds its item gone and its totals
// lowered, shows them, and its next save keeps them.
TEST_F(InvoicesList, AHoldersLaterSaveKeepsWhatTheListsDeleteChanged)
{
    auto beta = env.workstation("BETA", "2222");
    const qint64 birch = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Birch'").toLongLong();
    clients::frmMainScreen client(beta->state, nullptr);
    client.show();
    ASSERT_TRUE(client.ShowClient(birch));
    QTest::keyClicks(client.txtStreet, "1 Mill Lane");
    ASSERT_EQ(client.mode, app::Mode::Edit);
    invoices::frmInvoice invoice(beta->state);
    invoice.show();
    QCoreApplication::processEvents();
    for (int step = 0; step < 5 && invoice.shownIndex() != a2; ++step) invoice.cmdFindNext_Click();
    ASSERT_EQ(invoice.shownIndex(), a2);
    QTest::keyClicks(invoice.txtComments, "checked");
    ASSERT_EQ(invoice.mode, app::Mode::Edit);

    GridInvoice& l = open();
    click(l, b1, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Are you sure you want to delete the selected record(s)?"});
    ASSERT_EQ(clientBalance(db, "Birch"), cur("0"));
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    l.MSFlexGrid1_Click(1, 0);   // the 100 at 8 %
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Are you sure you want to delete the selected record(s)?"});
    ASSERT_EQ(invoiceMoney(db, a2, "SubTotal"), cur("8"));
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {a2}).toInt(), 1);
    const auto acme = clientBalance(db, "Acme");

    // The client's save: the Street typed, the Balance as the delete left it.
    QTest::mouseClick(client.cmdSave, Qt::LeftButton);
    EXPECT_EQ(client.mode, app::Mode::Browse) << beta->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(db.scalar("SELECT Street FROM Clients WHERE [Index] = ?", {birch}).toString(), "1 Mill Lane");
    EXPECT_EQ(clientBalance(db, "Birch"), cur("0"));

    // The invoice's save stops to show what changed, and writes nothing.
    const QString afterDelete = chain();
    beta->prompt->clear();
    invoice.cmdSave_Click();
    EXPECT_EQ(invoice.mode, app::Mode::Edit);
    EXPECT_TRUE(beta->prompt->lastText().contains("Nothing has been saved yet")) << beta->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(chain(), afterDelete);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {a2}).toInt(), 1);
    // Saved again, the comment goes in and the delete stands.
    beta->prompt->clear();
    invoice.cmdSave_Click();
    EXPECT_EQ(invoice.mode, app::Mode::Browse) << beta->prompt->texts().join(" / ").toStdString();
    EXPECT_TRUE(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {a2}).toString().contains("checked"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {a2}).toInt(), 1);
    EXPECT_EQ(invoiceMoney(db, a2, "SubTotal"), cur("8"));
    EXPECT_EQ(chain(), afterDelete);
    EXPECT_EQ(clientBalance(db, "Acme"), acme);
}

// The counting run's invoice another workstation is adding holds that
// workstation's lock: the list neither ticks it alone nor with the rest, so
// its Archive never moves it, and the add's save posts it under its own
// number: the work stands once.
TEST_F(InvoicesList, TheCountingRunsInvoiceAddedElsewhereIsNeverArchived)
{
    auto beta = env.workstation("BETA", "2222");
    const qint64 counted = countedInvoice(db, "C-9", "Birch", "10", "30");
    lockInvoice(db, counted, "BETA");
    frmInvoice adding(beta->state);
    adding.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(adding.ShowCountedInvoice(counted));
    ASSERT_EQ(adding.mode, app::Mode::Add);

    GridInvoice& l = open();
    ASSERT_GT(rowOf(l, counted), 0);
    EXPECT_EQ(l.gridText(rowOf(l, counted), 0).trimmed(), "!");
    click(l, counted, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdArchive_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Row has been selected for Archiving. To Archive a Row, click the Check Box "
                                      "next to the Row you wish to Archive.");
    // Every row ticked at once: the others go, the one being added stays.
    l.MSFlexGrid1_Click(0, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    l.cmdArchive_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 4);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive WHERE [Invoice Number] = 'C-9'").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT [Invoice Number] FROM Invoices").toString(), "C-9");

    beta->prompt->clear();
    adding.cmdSave_Click();
    EXPECT_EQ(adding.mode, app::Mode::Browse) << beta->prompt->texts().join("|").toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Invoice Number] = 'C-9'").toInt(), 1);
    EXPECT_EQ(clientBalance(db, "Birch"), cur("40"));
}

// The counting run's invoice left unsaved (its computer stopped, its lock
// cleared by Unlock All Records) is in no balance of its client's yet: the
// archive keeps no such mark, and would hold its amount as charged. The
// list's Archive moves the other ticked invoices and names it among those not
// moved; the invoice screen on another workstation refuses it before asking.
// Saved there, it is in the client's balance and moves as any invoice does.
TEST_F(InvoicesList, AnInvoiceNeverSavedIsNotArchivedAndTheUserIsToldWhy)
{
    auto beta = env.workstation("BETA", "2222");
    const qint64 counted = countedInvoice(db, "C-9", "Birch", "10", "30");
    db.execute("UPDATE Invoices SET [Select] = NULL WHERE [Index] = ?", {counted});

    GridInvoice& l = open();
    // Being added on another computer: this workstation cannot save it, and
    // is told whose it is; waiting for it to be "free" would not help.
    const QString unposted = data::quoteName(invoices::InvoicePosting::unpostedTable());
    db.execute("UPDATE " + unposted + " SET [Computer Name] = 'GAMMA'");
    click(l, counted, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdArchive_Click();
    EXPECT_EQ(ws->prompt->lastText(), "These ticked invoices were not archived:\nInvoice C-9: it has not been saved "
                                      "yet, so its amount is not in its client's balance: Computer GAMMA is adding it, "
                                      "and it can be archived once saved there.");
    click(l, counted, 0);   // its tick taken off again
    db.execute("UPDATE " + unposted + " SET [Computer Name] = 'ALPHA'");

    // Listed as never saved, and what to do; the saved ones by their numbers alone.
    EXPECT_EQ(l.gridText(rowOf(l, counted), 2).trimmed(),
              "C-9 (not saved yet: not in the client's balance; save it on the Invoice screen)");
    for (int r = 1; r < l.gridRows(); ++r)
        if (r != rowOf(l, counted)) EXPECT_FALSE(l.gridText(r, 2).contains("not saved")) << l.gridText(r, 2).toStdString();
    l.MSFlexGrid1_Click(0, 0);   // every row ticked
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] = 'x1111'").toInt(), 5);
    ws->prompt->answers = {ui::Answer::Yes};
    ws->prompt->clear();
    l.cmdArchive_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 4);
    EXPECT_EQ(db.scalar("SELECT group_concat([Invoice Number]) FROM Invoices").toString(), "C-9");
    EXPECT_EQ(ws->prompt->lastText(), "These ticked invoices were not archived:\nInvoice C-9: it has not been saved "
                                      "yet, so its amount is not in its client's balance: save it on the Invoice "
                                      "screen first.");
    EXPECT_EQ(clientBalance(db, "Birch"), cur("10"));
    click(l, counted, 0);   // its tick taken off again
    ASSERT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).isNull());

    frmInvoice s(beta->state);
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.shownIndex(), counted);
    beta->prompt->clear();
    QTest::mouseClick(s.cmdArchive, Qt::LeftButton);
    EXPECT_EQ(beta->prompt->texts(),
              QStringList{"This invoice has not been saved yet, so its amount is not in the client's balance, and it "
                          "cannot be moved to the archive. Save it first (the first Save adds it to the client's "
                          "balance), then archive it."});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 4);
    EXPECT_EQ(s.shownIndex(), counted);

    QTest::keyClicks(s.txtCity, "z");
    ASSERT_EQ(s.mode, app::Mode::Edit);
    s.cmdSave_Click();
    ASSERT_EQ(s.mode, app::Mode::Browse) << beta->prompt->lastText().toStdString();
    EXPECT_EQ(clientBalance(db, "Birch"), cur("40"));
    // Saved, it is listed by its number alone.
    l.cmdRefGrid_Click();
    EXPECT_EQ(l.gridText(rowOf(l, counted), 2).trimmed(), "C-9");
    beta->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(s.cmdArchive, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 0);
    EXPECT_EQ(money(db, "SELECT [Current Balance] FROM InvoicesArchive WHERE [Invoice Number] = 'C-9'", {}), cur("40"));
    EXPECT_EQ(clientBalance(db, "Birch"), cur("40"));
}

// The list's Print, whichever report is chosen and its mailing labels, puts
// out the ticked invoices: one never saved (its amount in no client's
// balance) is refused by name, as Invoices Entry refuses to print it, and
// nothing goes out; once only saved invoices are ticked, it prints.
TEST_F(InvoicesList, PrintAndMailingLabelsRefuseATickedInvoiceNeverSavedByName)
{
    const qint64 c9 = countedInvoice(db, "C-9", "Birch", "10", "30");
    const qint64 c10 = countedInvoice(db, "C-10", "Birch", "40", "5");
    db.execute("UPDATE Invoices SET [Select] = NULL");
    gridtest::FakeServices services;
    testing_support::RecordingServices& program = *ws->services;
    program.reports.clear();
    ws->state.services = &program;   // the recording stand-in, not the main window
    GridInvoice l(InvoiceListConfig::current(), ws->state, &services);
    l.show();
    QCoreApplication::processEvents();
    // The report `entry` chosen, then Print (or Alt+I): what the user is told.
    const auto print = [&](const QString& entry, bool altI = false) {
        const auto found = l.gridReports->findItems(entry, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << entry.toStdString();
        if (found.size() == 1) l.gridReports_Click(l.gridReports->row(found.front()));
        EXPECT_EQ(l.reportChoice(), entry);
        ws->prompt->clear();
        if (altI) l.altKey('I');   // Alt+I prints as the button does
        else l.cmdPrint_Click();
        return ws->prompt->texts();
    };
    const QString one = "Invoice C-9 has not been saved yet, so its amount is not in the client's balance, and it "
                        "cannot be %1. Save it first (the first Save adds it to the client's balance), then %2 it.";
    const QString two = "These ticked invoices have not been saved yet, so their amounts are not in their clients' "
                        "balances, and they cannot be %1:\nInvoice C-9\nInvoice C-10\nSave each first on the Invoice "
                        "screen (the first Save adds it to its client's balance), or clear its tick, then %2 them.";
    const struct {
        const char* entry;
        const char* refused;
        const char* thenDo;
    } choices[] = {{"Invoices.dsr", "printed", "print"},
                   {"InvoicesSummary.rpt", "printed", "print"},
                   {"Mailing Labels", "printed on mailing labels", "print labels for"}};
    click(l, a1, 0);
    click(l, c9, 0);
    for (const auto& c : choices) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(print(c.entry), QStringList{one.arg(c.refused, c.thenDo)});
        click(l, c10, 0);
        EXPECT_EQ(print(c.entry, true), QStringList{two.arg(c.refused, c.thenDo)});
        click(l, c10, 0);   // its tick taken off again
        EXPECT_TRUE(program.reports.empty());
        EXPECT_TRUE(services.labels.empty());
    }
    // C-9's tick taken off: the saved invoice ticked prints, and its labels.
    click(l, c9, 0);
    for (const auto& c : choices) EXPECT_EQ(print(c.entry), QStringList{}) << c.entry;
    EXPECT_EQ(program.reports.size(), 2u);
    ASSERT_EQ(services.labels.size(), 1u);
    EXPECT_EQ(services.labels.front().first, "{Invoices.Select} = 'x1111'");
    l.close();
}

// The items view builds its list with "Archive Selected Records" off (on
// entering it, at Refresh Grid); its held list run again after an items
// delete turns it on with the view's other commands, and it still moves the
// ticked invoices.
TEST_F(InvoicesList, ArchiveIsOffAsTheItemsViewBuildsItsListAndOnAfterAnItemsDelete)
{
    GridInvoice& l = open();
    ASSERT_NE(l.cmdArchive, nullptr);
    EXPECT_TRUE(l.cmdArchive->isEnabled());
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_FALSE(l.cmdArchive->isEnabled());
    EXPECT_TRUE(l.cmdDelete->isEnabled());
    l.MSFlexGrid1_Click(1, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(l.Label8->text(), "1");
    EXPECT_TRUE(l.cmdArchive->isEnabled());
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_FALSE(l.cmdArchive->isEnabled());
    EXPECT_TRUE(l.cmdDelete->isEnabled());
    // Back to the invoices and in again: off again on entering.
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    EXPECT_TRUE(l.cmdArchive->isEnabled());
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_FALSE(l.cmdArchive->isEnabled());
}

TEST_F(InvoicesList, AltRArchivesTheTickedInvoicesFromEitherViewAndGoToOpensTheInvoice)
{
    static const char* const own[] = {"My Name", "My Street", "My City", "My State", "My Postal Code",
                                      "My Phone", "My Fax", "My e-mail", "My Web Site"};
    for (const char* c : own) db.execute(QString("UPDATE Invoices SET [%1] = 'own' WHERE [Index] = ?").arg(c), {a3});
    db.execute("UPDATE InvoiceItems SET [Client Index] = 1 WHERE [Invoice Index] = ?", {a3});
    GridInvoice& l = open();
    click(l, a3, 0);
    click(l, a1, 2);
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a1));
    const QString before = chain();
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Record Archive Check");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive WHERE [Invoice Number] = 'A-3'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 1);
    // The archived invoice keeps its client by name: its Client Index is 0.
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM InvoicesArchive WHERE [Invoice Number] = 'A-3'").toString(), "0");
    EXPECT_EQ(db.scalar("SELECT [Client Name] FROM InvoicesArchive WHERE [Invoice Number] = 'A-3'").toString(), "Acme");
    // The list's move writes no own-business block and no Client Index of an item.
    for (const char* c : own)
        EXPECT_TRUE(db.scalar(QString("SELECT [%1] FROM InvoicesArchive WHERE [Invoice Number] = 'A-3'").arg(c)).isNull())
            << c;
    EXPECT_TRUE(db.scalar("SELECT [Client Index] FROM InvoiceItemsArchive").isNull());
    // Balances stay; the archived invoice's line simply leaves the list.
    QString expected = before;
    expected.remove(QRegularExpression(QString("(^|\\n)%1: [^\\n]*").arg(a3)));
    EXPECT_EQ(chain().trimmed(), expected.trimmed());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("330"));

    // Alt+T in the items view opens the invoice whose items are shown.
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_T, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_NE(mdi->screen(app::screens::frmInvoice), nullptr);
    EXPECT_FALSE(ws->state.goToInvoice.has_value());   // taken by the invoice screen
}

// A column dropped on the hidden last column moves nothing; the invoices
// list and its archived twin read their rows again all the same.
TEST_F(InvoicesList, ADropOnTheHiddenLastColumnReadsTheInvoicesListAgain)
{
    InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(a1);
    const struct {
        const char* menu;
        QString screen;
        const char* table;
        QString countAfter;
    } cases[] = {{"mnuInvoiceGrid", app::screens::GridInvoice, "Invoices", "4"},
                 {"mnuInvoiceArchGrid", app::screens::GridInvoiceArch, "InvoicesArchive", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        GridInvoice& l = open(c.menu, c.screen);
        const QStringList before = l.headerTexts();
        db.execute(QString("INSERT INTO %1 ([Invoice Number], [Client Name]) VALUES (?, 'Acme')").arg(c.table),
                   {QString("N-") + c.table});
        const int last = int(before.size()) - 1;
        l.view().moveColumn(2, last);
        EXPECT_EQ(l.headerTexts(), before);
        EXPECT_EQ(l.Label8->text(), c.countAfter);
    }
}

// The list run again after a command on the ticked rows turns the commands
// back on when it finds rows: an emptied list that another workstation has
// filled meanwhile shows them with its commands at hand, on both lists.
TEST_F(InvoicesList, ARunAgainThatFindsRowsTurnsTheCommandsOn)
{
    const struct {
        const char* menu;
        QString screen;
        const char* table;
    } cases[] = {{"mnuInvoiceGrid", app::screens::GridInvoice, "Invoices"},
                 {"mnuInvoiceArchGrid", app::screens::GridInvoiceArch, "InvoicesArchive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        db.execute(QString("DELETE FROM %1").arg(c.table));
        GridInvoice& l = open(c.menu, c.screen);
        ASSERT_EQ(l.Label8->text(), "0");
        ASSERT_FALSE(l.cmdSort1->isEnabled());
        db.execute(QString("INSERT INTO %1 ([Invoice Number], [Client Name]) VALUES ('N-1', 'Acme')").arg(c.table));
        QTest::keyClick(l.MSFlexGrid1, Qt::Key_D, Qt::AltModifier);   // nothing ticked: the list is run again
        EXPECT_EQ(l.Label8->text(), "1");
        for (QWidget* w : std::initializer_list<QWidget*>{l.cmdSort1, l.cmdSearch, l.cmdDelete, l.cmdPrintScreen, l.cmdSum})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// A stored report choice the picker does not list: the view switch leaves it
// stored (and names it on the Print button); the screen's activation stores
// the list's first entry in its place.
// A sum belongs to the view it was taken in: View Invoice Items does not take
// the invoices' sum again over the items ("Sum = 0" under their first column,
// which no one asked for), nor View Invoices the items'; a value the user
// typed into the box stays.
TEST_F(InvoicesList, ASumTakenInOneViewIsNotTakenAgainInTheOther)
{
    GridInvoice& l = open();
    l.cboField->setCurrentText("SubTotal");
    QTest::mouseClick(l.cmdSum, Qt::LeftButton);
    ASSERT_TRUE(l.txtValue->text().startsWith("Sum = $")) << l.txtValue->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_EQ(l.txtValue->text().toStdString(), "");
    l.cboField->setCurrentText("Total Cost");
    QTest::mouseClick(l.cmdSum, Qt::LeftButton);
    ASSERT_TRUE(l.txtValue->text().startsWith("Sum = $")) << l.txtValue->text().toStdString();
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    ASSERT_EQ(l.activeView(), GridInvoice::InvoicesView);
    EXPECT_EQ(l.txtValue->text().toStdString(), "");
    l.txtValue->setText("acm");
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_EQ(l.txtValue->text().toStdString(), "acm");
}

TEST_F(InvoicesList, AViewSwitchLeavesAnUnlistedReportChoiceStored)
{
    auto* store = ws->state.settings;
    store->write(data::keys::kReports, data::keys::kProgramSection, "DataReportsInvoiceItemsGrid", "Gone.rpt");
    GridInvoice& l = open();
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
    EXPECT_EQ(store->read(data::keys::kReports, data::keys::kProgramSection, "DataReportsInvoiceItemsGrid"), "Gone.rpt");
    EXPECT_EQ(l.cmdPrint->toolTip(), "Print Gone.rpt");
    EXPECT_EQ(l.gridReports->currentRow(), 0);
}

TEST_F(InvoicesList, TheArchivedTwinIsTheSameListOverTheArchiveTables)
{
    InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(a1);
    InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(b1);
    GridInvoice& l = open("mnuInvoiceArchGrid", app::screens::GridInvoiceArch);
    EXPECT_EQ(l.windowTitle(), "Invoices (Archived Records)");
    EXPECT_EQ(l.cmdArchive, nullptr);
    EXPECT_EQ(l.Label8->text(), "2");
    const qint64 archivedA1 = db.scalar("SELECT [Index] FROM InvoicesArchive WHERE [Invoice Number] = 'A-1'").toLongLong();
    ASSERT_NO_FATAL_FAILURE(showItemsOf(l, archivedA1));
    EXPECT_EQ(l.Label8->text(), "1");
    l.MSFlexGrid1_Click(1, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    l.cmdDelete_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 1);
    EXPECT_EQ(money(db, "SELECT SubTotal FROM InvoicesArchive WHERE [Index] = ?", {archivedA1}), cur("100"));
    QTest::mouseClick(l.cmdGrid1, Qt::LeftButton);
    click(l, archivedA1, 0);
    ws->prompt->answers = {ui::Answer::Yes};
    l.cmdDelete_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 1);   // B-1's item
    // Nothing of the current tables moved.
    EXPECT_EQ(clientBalance(db, "Acme"), cur("330"));
    l.cmdClose_Click();
    QCoreApplication::processEvents();
    auto* s = ws->state.settings;
    EXPECT_EQ(s->read("Grid Settings", "InvoicesArchive Grid", "GridInvoiceNumFields", ""), "11");
    EXPECT_EQ(s->read("Grid Settings", "Invoices Grid", "GridInvoiceNumFields", ""), "");
}

// What Print does with the report chosen for the view shown, current and archived.
TEST_F(InvoicesList, PrintsTheTickedRowsOfTheViewShownWithItsChosenReport)
{
    InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(b1);
    struct Case {
        const InvoiceListConfig* config;
        const char* table;
        const char* preview;       // the view's built-in invoice entry
        const char* itemsTable;
        const char* itemsReport;
    };
    for (const Case& c : {Case{&InvoiceListConfig::current(), "Invoices", "Invoices.dsr", "InvoiceItems",
                               "InvoiceItemsSummary.rpt"},
                          Case{&InvoiceListConfig::archive(), "InvoicesArchive", "InvoicesArchive.dsr",
                               "InvoiceItemsArchive", "InvoiceItemsArchSummary.rpt"}}) {
        SCOPED_TRACE(c.table);
        gridtest::FakeServices services;
        testing_support::RecordingServices& program = *ws->services;
        program.reports.clear();
        ws->state.services = &program;   // the recording stand-in, not the main window
        GridInvoice l(*c.config, ws->state, &services);
        l.show();
        QCoreApplication::processEvents();
        ws->prompt->clear();
        l.cmdPrint_Click();
        EXPECT_EQ(ws->prompt->lastText(), "No Record has been selected for Printing. To Print a Record, click the "
                                          "Check Box next to the Row you wish to Print.");
        l.MSFlexGrid1_Click(1, 0);
        EXPECT_EQ(l.reportChoice(), c.preview);
        l.cmdPrint_Click();
        // The invoice layout the program draws, for the ticked invoices of the view's table.
        ASSERT_EQ(program.reports.size(), 1u);
        EXPECT_TRUE(program.reports[0].layoutPath.endsWith(QString("/") + c.preview));
        EXPECT_EQ(program.reports[0].selection, QString("{%1.Select} = 'x1111'").arg(c.table));
        // The summary of the ticked invoices runs from the program folder.
        l.gridReports_Click(1);
        l.cmdPrint_Click();
        ASSERT_EQ(program.reports.size(), 2u);
        EXPECT_TRUE(program.reports[1].layoutPath.endsWith(c.config == &InvoiceListConfig::current()
                                                                ? "/InvoicesSummary.rpt"
                                                                : "/InvoicesArchiveSummary.rpt"));
        // The items view prints its own ticked items with its own choice.
        l.MSFlexGrid1_Click(1, 2);
        QTest::mouseClick(l.cmdGrid2, Qt::LeftButton);
        l.MSFlexGrid1_Click(1, 0);
        EXPECT_EQ(l.reportChoice(), c.itemsReport);
        l.cmdPrint_Click();
        ASSERT_EQ(program.reports.size(), 3u);
        EXPECT_TRUE(program.reports[2].layoutPath.endsWith(QString("/") + c.itemsReport));
        EXPECT_EQ(program.reports[2].selection, QString("{%1.Select} = 'x1111'").arg(c.itemsTable));
        EXPECT_TRUE(services.labels.empty());
        // Cancel on the file a printout goes to where no printer is installed
        // says nothing; a list printout that cannot print says so without the cause.
        program.pdfPath.clear();
        ws->prompt->clear();
        QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
        EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->texts().join("|").toStdString();
        program.pdfPath = "/proc/no-such-folder/list.pdf";
        QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
        EXPECT_EQ(ws->prompt->texts(), QStringList{"An Error has been encountered."});
        program.pdfPath.clear();
        l.close();
    }
}

// The list printout of either invoices list prints a client name and an
// invoice number too long for their columns as the list shows them whole
// where the page has room: in landscape beside the list's columns, and in
// portrait too, though the list's columns are wider than the page, since the
// columns of short texts give up the room they do not use. Where the page
// truly has none (a number longer than the portrait page can hold beside the
// others), the number keeps its start, ended by "…", never a number whose
// start is lost ("…9 4440 00004"). In each region.
TEST_F(InvoicesList, ThePrintListPrintsALongInvoiceNumberWholeOrKeepsItsStart)
{
    const QString name = "Pennine Solicitors LLP 0113";
    const QString number = QString::fromUtf8("Praxis Dr. Wei\u00df 069 4440 00004");
    const QString endless = number + QString(" 069 4440 00004").repeated(6) + " Akte 7";
    InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(b1);
    struct Case {
        bool landscape;
        QString number;
        bool whole;
    };
    for (const Case& k : {Case{true, number, true}, Case{false, number, true}, Case{false, endless, false}}) {
        db.execute("UPDATE Invoices SET [Invoice Number] = ?, [Client Name] = ? WHERE [Index] = ?", {k.number, name, a3});
        db.execute("UPDATE InvoicesArchive SET [Invoice Number] = ?, [Client Name] = ?", {k.number, name});
        for (const auto& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
            testing_support::RegionScope scope(region);
            for (const InvoiceListConfig* config : {&InvoiceListConfig::current(), &InvoiceListConfig::archive()}) {
                SCOPED_TRACE(config->screenName.toStdString() + " " + region.name().toStdString() +
                             (k.landscape ? " landscape " : " portrait ") + k.number.toStdString());
                gridtest::FakeServices services;
                GridInvoice l(*config, ws->state, &services);
                l.show();
                QCoreApplication::processEvents();
                grids::ListPrintout job;
                job.headers = l.headerTexts();
                job.widths = l.columnWidths();
                const int col = int(job.headers.indexOf("Invoice Number"));
                const int nameCol = int(job.headers.indexOf("Client Name"));
                ASSERT_GE(col, 0);
                ASSERT_GE(nameCol, 0);
                // The columns as the list shows them are too narrow for the whole name and number.
                ASSERT_GT(l.MSFlexGrid1->fontMetrics().horizontalAdvance(number), l.MSFlexGrid1->columnWidth(col));
                ASSERT_GT(l.MSFlexGrid1->fontMetrics().horizontalAdvance(name), l.MSFlexGrid1->columnWidth(nameCol));
                job.landscape = k.landscape;
                int shown = 0;
                for (qsizetype c = 1; c < job.widths.size(); ++c) shown += job.widths[c];
                ASSERT_EQ(shown > grids::printPlan(1, k.landscape).tableWidthLimit, !k.landscape) << shown;
                const QString pdf = env.folder() + "/invoices-" + config->screenName + ".pdf";
                {
                    QPdfWriter writer(pdf);
                    bool cancelled = false;
                    EXPECT_EQ(grids::printList(l.engine(), job, writer, nullptr, cancelled, [] {}), grids::PrintResult::Printed);
                }
                const QString printed = testing_support::pdfText(pdf);
                EXPECT_EQ(printed.count(name), 1) << printed.toStdString();
                if (k.whole) {
                    EXPECT_EQ(printed.count(number), 1) << printed.toStdString();
                    EXPECT_FALSE(printed.contains(QChar(0x2026))) << printed.toStdString();
                } else {
                    static const QRegularExpression cut(QString::fromUtf8("Praxis Dr\\.[^\\n\u2026]*\u2026"));
                    EXPECT_EQ(printed.count(cut), 1) << printed.toStdString();
                    EXPECT_FALSE(printed.contains("Akte 7")) << printed.toStdString();
                }
                l.close();
            }
        }
    }
}

// The list shows an invoice's amounts as the invoice screen does: a payment
// booked with four decimals, or a balance carried from four-decimal prices,
// reads whole.
TEST_F(InvoicesList, FourDecimalAmountsReadWhole)
{
    db.execute("UPDATE Invoices SET Payment = ?, [Previous Balance] = ? WHERE [Index] = ?", {m("12.3456"), m("100.0001"), a2});
    GridInvoice& l = open();
    l.cmdRefGrid_Click();
    const int r = rowOf(l, a2);
    ASSERT_GT(r, 0);
    QStringList row;
    for (int c = 0; c < 12; ++c) row << l.gridText(r, c);
    EXPECT_TRUE(row.contains(cur("12.3456").formatAsKept())) << row.join(" | ").toStdString();
    EXPECT_TRUE(row.contains(cur("100.0001").formatAsKept())) << row.join(" | ").toStdString();
    EXPECT_TRUE(row.contains(cur("108").formatAsKept())) << row.join(" | ").toStdString();
}

// Excel on the invoices list: the worksheet holds the list's rows in the
// order the list shows them, sorted here by client (the invoices of one
// client together), not in the order they were added.
TEST_F(InvoicesList, TheWorkbookHoldsTheRowsInTheOrderTheListShows)
{
    for (int i = 0; i < 8; ++i)
        insertInvoice(db, QString("C-%1").arg(i), i % 2 ? "Acme" : "Birch", m("0"), m("1"), m("0"), m("0"), m("1"));
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    QList<QUrl> opened;
    platform::desktop::setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    GridInvoice& l = open();
    l.Combo1->setCurrentIndex(l.Combo1->findText("Client Name"));
    l.Combo1_Click();
    l.optText->setChecked(true);
    QTest::mouseClick(l.cmdSort1, Qt::LeftButton);
    int numberColumn = -1;
    for (int c = 0; c < l.view().columns().size(); ++c)
        if (l.gridText(0, c) == "Invoice Number") numberColumn = c;
    ASSERT_GE(numberColumn, 0);
    QStringList shown;
    for (int r = 1; r < l.gridRows(); ++r)
        if (!l.gridText(r, numberColumn).trimmed().isEmpty()) shown << l.gridText(r, numberColumn).trimmed();
    ASSERT_EQ(shown.size(), 12);
    QStringList byIndex;
    for (const auto& r : db.rows("SELECT [Invoice Number] FROM Invoices ORDER BY [Index]")) byIndex << r[0].toString();
    EXPECT_NE(shown, byIndex) << "the list shows the rows in the order they were added: the test shows nothing";

    QTest::mouseClick(l.cmdXLS, Qt::LeftButton);
    platform::desktop::setOpener({});
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(opened.size(), 1) << ws->prompt->lastText().toStdString();

    QProcess unzip;
    unzip.start("unzip", {"-p", opened[0].toLocalFile(), "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished();
    QXmlStreamReader x(unzip.readAllStandardOutput());
    QMap<QString, QString> cells;   // "B2" -> its text
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") ref = x.attributes().value("r").toString();
        if (x.isStartElement() && (x.name() == u"t" || x.name() == u"v")) cells[ref] += x.readElementText();
    }
    QString column;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.key().endsWith("1") && it.key().size() == 2 && it.value() == "Invoice Number") column = it.key().left(1);
    ASSERT_FALSE(column.isEmpty());
    QStringList sheet;
    for (int row = 2; cells.contains(column + QString::number(row)); ++row) sheet << cells[column + QString::number(row)];
    EXPECT_EQ(sheet, shown);
}

// The items list shows an item's Total Cost as its invoice adds it up, with
// every decimal it keeps: a $12.3456 item at 8.25% totals $13.3656, the
// figure the printed invoice shows, never "$13.37".
TEST_F(InvoicesList, TheItemsViewShowsEachTotalAsItsInvoiceAddsItUp)
{
    db.execute("UPDATE InvoiceItems SET [Unit Price] = ?, [Tx%] = 8.25, [Total Cost] = ? WHERE [Index] = ?",
               {cur("12.3456").toVariant(), cur("13.3656").toVariant(), a2items[0]});
    for (const auto& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        testing_support::RegionScope scope(region);
        GridInvoice& l = open();
        ASSERT_NO_FATAL_FAILURE(showItemsOf(l, a2));
        QStringList shown;
        for (int r = 1; r < l.gridRows(); ++r) shown << l.gridText(r, 5).trimmed();
        EXPECT_TRUE(shown.contains(cur("13.3656").formatAsKept(region))) << shown.join(" | ").toStdString();
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// A list of a hundred thousand rows shows its count whole beside "Total
// Records:", at the list's smallest size and maximised ("1000(" before).
TEST_F(InvoicesList, AHundredThousandRecordsShowTheirCountWhole)
{
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99996) "
               "INSERT INTO Invoices ([Invoice Number], [Client Name]) SELECT 'N-' || i, 'Acme' FROM n");
    for (const auto& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        testing_support::RegionScope scope(region);
        GridInvoice& l = open();
        EXPECT_EQ(l.Label8->text(), "100000");
        for (const bool maximised : {false, true}) {
            if (maximised) l.parentWidget()->showMaximized();
            else l.resize(l.minimumSize());
            QCoreApplication::processEvents();
            const QFontMetrics fm(l.Label8->font());
            EXPECT_LE(fm.horizontalAdvance(l.Label8->text()), l.Label8->contentsRect().width()) << maximised;
            EXPECT_LE(l.Label8->geometry().right(), l.width()) << maximised;
            for (QLabel* caption : l.findChildren<QLabel*>())
                if (caption->text() == "Total Records:") {
                    // The caption's text, whole, ends before the count (its label may reach under the count, as designed).
                    const int text = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
                    EXPECT_LE(text, caption->contentsRect().width());
                    EXPECT_LT(caption->geometry().left() + text, l.Label8->geometry().left());
                }
        }
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// The items view puts a highlight kept on its grid's last row back on row 15,
// the last record row in view under the horizontal bar, whichever bar shows;
// a highlight kept above it stays where it was. On both lists.
TEST_F(InvoicesList, TheItemsViewPutsAHighlightKeptOnItsLastRowOnRowFifteen)
{
    for (int i = 0; i < 30; ++i) insertItem(db, a2, QString::number(100 + i), "1", "0");
    for (const bool archived : {false, true}) {
        SCOPED_TRACE(archived ? "archived" : "current");
        qint64 invoice = a2;
        if (archived) {
            InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(a2);
            invoice = db.scalar("SELECT [Index] FROM InvoicesArchive WHERE [Invoice Number] = 'A-2'").toLongLong();
        }
        GridInvoice& l = archived ? open("mnuInvoiceArchGrid", app::screens::GridInvoiceArch) : open();
        ASSERT_NO_FATAL_FAILURE(showItemsOf(l, invoice));
        ASSERT_EQ(l.gridRows(), 18);
        ASSERT_FALSE(l.gridShowsHBar());
        for (const auto& [kept, back] : {std::pair{17, 15}, std::pair{16, 16}, std::pair{5, 5}}) {
            l.MSFlexGrid1_Click(kept, 2);
            l.FillGrid();
            EXPECT_EQ(l.currentRow(), back) << "kept " << kept;
        }
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// The invoices list names an invoice never saved in its Invoice Number cell,
// wherever the user has that column: as built, dragged along the header, or
// taken out and put back last through Customize Grid. No other cell of the
// row says it, and no other row.
TEST_F(InvoicesList, AnInvoiceNeverSavedIsNamedInItsNumbersCellWhereverTheColumnStands)
{
    const qint64 counted = countedInvoice(db, "C-9", "Birch", "10", "30");
    const struct {
        const char* where;
        std::function<void(GridInvoice&)> move;
    } cases[] = {
        {"as built", [](GridInvoice&) {}},
        {"dragged after Client Name", [](GridInvoice& l) { l.MSFlexGrid1->horizontalHeader()->moveSection(2, 4); }},
        {"put back last through Customize Grid",
         [](GridInvoice& l) {
             grids::frmCustomize dlg(l, "Invoice", &l);
             const auto shown = dlg.List2->findItems("Invoice Number", Qt::MatchExactly);
             ASSERT_EQ(shown.size(), 1);
             dlg.List2->setCurrentItem(shown.first());
             dlg.Command2_Click();
             const auto offered = dlg.List1->findItems("Invoice Number", Qt::MatchExactly);
             ASSERT_EQ(offered.size(), 1);
             dlg.List1->setCurrentItem(offered.first());
             dlg.Command1_Click();
             dlg.cmdEnter_Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        GridInvoice& l = open();
        ASSERT_NO_FATAL_FAILURE(c.move(l));
        const int number = int(l.headerTexts().indexOf("Invoice Number"));
        ASSERT_GT(number, 1) << l.headerTexts().join(", ").toStdString();
        if (&c != &cases[0]) EXPECT_NE(number, 2) << "the column did not move";
        const int row = rowOf(l, counted);
        ASSERT_GT(row, 0);
        for (int r = 1; r < l.gridRows(); ++r) {
            for (int col = 0; col < l.headerTexts().size(); ++col) {
                const QString cell = l.gridText(r, col).trimmed();
                if (r == row && col == number)
                    EXPECT_EQ(cell, "C-9 (not saved yet: not in the client's balance; save it on the Invoice screen)");
                else
                    EXPECT_FALSE(cell.contains("not saved")) << l.headerTexts()[col].toStdString() << ": "
                                                              << cell.toStdString();
            }
        }
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}
