// A delete or an archive move made on a list is this program's own work: the
// open entry screen showing those rows reads them again at once and never
// calls the change another screen's or user's. Invoices list -> invoice
// screen, payments list -> invoice screen and Main Screen, clients list ->
// Main Screen, each through the real main window.
#include "../invoices/InvoiceFixture.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "grids/GridClients.h"
#include "invoices/GridInvoice.h"
#include "invoices/frmInvoice.h"
#include "payments/GridPayment.h"
#include "program/ScreenCatalogue.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct ListChanges : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    ui::ScriptedPrompt& prompt = *ws->prompt;
    std::unique_ptr<app::MainMDI> mdi;

    void start()
    {
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        ASSERT_TRUE(mdi->Load());
        mdi->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi.get()));
    }
    void TearDown() override
    {
        if (mdi) mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }
    template <class T> T* openFromMenu(const char* command)
    {
        mdi->action(command)->trigger();
        QTest::qWait(30);
        return mdi->findChild<T*>();
    }
    // Ticks the row showing `index` as a user clicks its check box.
    void tick(grids::ListBrowser* list, qint64 index)
    {
        for (int r = 1; r < list->gridRows(); ++r)
            if (list->gridText(r, 1).trimmed() == QString::number(index)) {
                list->MSFlexGrid1_Click(r, 0);
                return;
            }
        ADD_FAILURE() << "row " << index << " is not on the page";
    }
    void invoiceGoesOnTheList(bool archive);
    // What the user was told, the questions asked aside.
    QStringList told(const QStringList& questions)
    {
        QStringList out = prompt.texts();
        for (const QString& q : questions) out.removeAll(q);
        return out;
    }
};

} // namespace

// The invoice screen shows the first of two invoices; the invoices list
// deletes or archives it.
void ListChanges::invoiceGoesOnTheList(bool archive)
{
    addClient(db, "Acme", m("1234.5678"));
    const qint64 first = insertInvoice(db, "A-1", "Acme", m("0"), m("1000.0001"), m("0"), m("0"), m("1000.0001"));
    const qint64 second =
        insertInvoice(db, "A-2", "Acme", m("1000.0001"), m("234.5677"), m("0"), m("0"), m("1234.5678"));
    insertItem(db, first, "F1", "1000.0001", "0");
    insertItem(db, second, "S1", "234.5677", "0");
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entry = openFromMenu<invoices::frmInvoice>("mnuInvoices");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->shownIndex(), first);

    auto* list = openFromMenu<invoices::GridInvoice>("mnuInvoiceGrid");
    ASSERT_NE(list, nullptr);
    list->cmdRefGrid_Click();
    tick(list, first);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    (archive ? list->cmdArchive : list->cmdDelete)->click();
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 1);

    // At once, before any tick: the first invoice left.
    EXPECT_EQ(entry->shownIndex(), second);
    EXPECT_EQ(entry->txtInvoice->text(), "A-2");
    // The items shown are the invoice's now shown, never those of the one that left.
    EXPECT_EQ(entry->items().rowCount(), 1);
    EXPECT_EQ(cellShown(entry->MSFlexGrid1, 0, invoices::kItemIdColumn), "S1");
    entry->TimerTick();
    EXPECT_EQ(told({archive ? "Are you sure you want to archive the selected record(s)?"
                            : "Are you sure you want to delete the selected record(s)?"}),
              QStringList());
    EXPECT_EQ(entry->shownIndex(), second);
}

TEST_F(ListChanges, TheInvoiceScreenFollowsTheInvoicesListsDelete)
{
    invoiceGoesOnTheList(false);
}

TEST_F(ListChanges, TheInvoiceScreenFollowsTheInvoicesListsArchiveMove)
{
    invoiceGoesOnTheList(true);
}

TEST_F(ListChanges, TheInvoiceAndMainScreensFollowThePaymentsListsDelete)
{
    addClient(db, "Acme", m("922337203685000.12"));
    // The client's only invoice, paid 30.0001 of 100.
    const qint64 inv = insertInvoice(db, "P-1", "Acme", m("922337203684930.1199"), m("100"), m("0"), m("30.0001"),
                                     m("922337203685000.12"));
    ASSERT_NO_FATAL_FAILURE(start());
    auto* main = qobject_cast<clients::frmMainScreen*>(mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(main, nullptr);
    auto* entry = openFromMenu<invoices::frmInvoice>("mnuInvoices");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->shownIndex(), inv);
    ASSERT_EQ(entry->txtPayment->text(), cur("30.0001").formatAsKept());

    auto* list = openFromMenu<payments::GridPayment>("mnuPayments");
    ASSERT_NE(list, nullptr);
    list->cmdRefGrid_Click();
    tick(list, db.scalar("SELECT [Index] FROM Payments WHERE [Invoice Index] = ?", {inv}).toLongLong());
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    list->cmdDelete->click();
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), 0);
    const Currency balance = *clientBalance(db, "Acme");
    ASSERT_EQ(balance, cur("922337203685030.1201"));

    // At once, before any tick, both screens show what the delete left.
    EXPECT_EQ(entry->txtPayment->text(), Currency{}.formatAsKept());
    EXPECT_EQ(main->txtBalance->text(), balance.formatAsKept());
    entry->TimerTick();
    main->TimerTick();
    EXPECT_EQ(told({"Are you sure you want to delete the selected record(s)?"}), QStringList());
}

TEST_F(ListChanges, TheMainScreenFollowsTheClientsListsDelete)
{
    const qint64 ann = addClient(db, "Ann", m("10.0001"));
    addClient(db, "Bob", m("922337203685477.5807"));
    ASSERT_NO_FATAL_FAILURE(start());
    auto* main = qobject_cast<clients::frmMainScreen*>(mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->cboClientName->currentText(), "Ann");

    auto* list = openFromMenu<grids::GridClients>("mnuClientGrid");
    ASSERT_NE(list, nullptr);
    list->cmdRefGrid_Click();
    tick(list, ann);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    list->cmdDelete->click();
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM Clients").toInt(), 1);

    // At once, before any tick: the first client left.
    EXPECT_EQ(main->cboClientName->currentText(), "Bob");
    EXPECT_EQ(main->txtBalance->text(), cur("922337203685477.5807").formatAsKept());
    main->TimerTick();
    EXPECT_EQ(told({"Are you sure you want to delete the selected record(s)?"}), QStringList());
    EXPECT_EQ(main->cboClientName->currentText(), "Bob");
}
