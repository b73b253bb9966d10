// The invoice screen inside the main window: the counting run's hand-off
// through the shared requests, and the window frame's activation.
#include "InvoiceFixture.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/InvoiceScreens.h"
#include "invoices/frmInvoice.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;
using testing_support::TestEnv;

TEST(InvoiceWindow, CountedInvoiceOpensInAddModeAndSurvivesAnotherWindow)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    addClient(db, "Acme", m("10"));
    insertInvoice(db, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    db.execute("INSERT INTO Invoices ([Invoice Number], [Client Name], [Select], [Previous Balance], SubTotal, Tax, "
               "Payment, [Current Balance]) VALUES ('00002', 'Acme', 'ALPHA', ?, ?, ?, ?, ?)",
               {m("10"), m("40"), m("0"), m("0"), m("50")});
    const qint64 counted = db.lastInsertId();
    insertItem(db, counted, "doc.wpd", "40", "0");

    app::MainMDI mdi(ws->state);
    if (!mdi.screens().isRegistered(app::screens::frmInvoice)) invoices::registerInvoiceScreens(mdi);
    mdi.show();
    // What the counting run does: the request, then the screen shown.
    ws->state.goToInvoice = app::GoToInvoice{counted, true};
    auto* screen = qobject_cast<invoices::frmInvoice*>(mdi.openScreen(app::screens::frmInvoice));
    ASSERT_TRUE(screen);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->mode, app::Mode::Add);
    EXPECT_EQ(screen->shownIndex(), counted);
    EXPECT_FALSE(ws->state.goToInvoice);
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).isNull());

    // Another window comes to the front and the invoice screen back again.
    auto* other = mdi.mdiArea()->addSubWindow(new QWidget);
    other->show();
    mdi.mdiArea()->setActiveSubWindow(other);
    QCoreApplication::processEvents();
    mdi.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->mode, app::Mode::Add);
    EXPECT_EQ(screen->shownIndex(), counted);
    screen->cmdSave_Click();
    EXPECT_EQ(clientBalance(db, "Acme"), cur("50"));

    // An edit is abandoned when the user goes to another window.
    QTest::keyClicks(screen->txtCity, "z");
    ASSERT_EQ(screen->mode, app::Mode::Edit);
    mdi.mdiArea()->setActiveSubWindow(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] IS NOT NULL").toInt(), 0);
    mdi.close();
}
