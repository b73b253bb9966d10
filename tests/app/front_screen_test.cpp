// A screen chosen from the Screens menu while another is maximised comes to
// the front, and a maximised screen closed leaves the others as they were:
// the next click on one of them acts where it was aimed, it maximises nothing.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "calendar/frmCalendar.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"
#include "support/ModalPrompt.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using testing_support::ProgramWindow;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The screen drawn over every other, of those shown.
QMdiSubWindow* topmost(QMdiArea* area)
{
    const auto stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

struct Desk : ProgramWindow {
    Desk() : ProgramWindow({})
    {
        mdi->resize(1280, 1000);
        settle();
    }
    QMdiSubWindow* window(const QString& name) { return mdi->screens().window(name); }
    // The Payments list maximised, its search set to the Payment column.
    QMdiSubWindow* maximisedPayments()
    {
        mdi->action("mnuPayments")->trigger();
        settle();
        QMdiSubWindow* payments = window(app::screens::GridPayment);
        payments->showMaximized();
        settle();
        searchPayment(payments);
        return payments;
    }
    static void searchPayment(QMdiSubWindow* payments)
    {
        auto* field = payments->findChild<QComboBox*>("cboField");
        field->setCurrentIndex(field->findText("Payment"));
    }
};

} // namespace

TEST(FrontScreen, AScreenChosenWhileAListIsMaximisedComesToTheFront)
{
    const struct { const char* command; const QString& screen; } chosen[] = {
        {"mnuInvoiceGrid", app::screens::GridInvoice},
        {"mnuPaymentArchGrid", app::screens::GridPaymentArch},
        {"mnuInvoiceArchive", app::screens::frmInvoiceArchive},
    };
    for (const auto& c : chosen) {
        SCOPED_TRACE(c.command);
        Desk d;
        QMdiSubWindow* payments = d.maximisedPayments();

        // Opened for the first time, and chosen again once the list was in front.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            Desk::searchPayment(payments);
            d.mdi->action(c.command)->trigger();
            settle();
            QMdiSubWindow* w = d.window(c.screen);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(d.mdi->mdiArea()->activeSubWindow(), w);
            EXPECT_EQ(topmost(d.mdi->mdiArea()), w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(w->isMinimized());
            // The list behind it keeps its state and what the user chose on it:
            // it was not made the active screen again meanwhile.
            EXPECT_TRUE(payments->isMaximized());
            EXPECT_EQ(payments->findChild<QComboBox*>("cboField")->currentText(), "Payment");

            d.mdi->action("mnuPayments")->trigger();
            settle();
            EXPECT_EQ(topmost(d.mdi->mdiArea()), payments);
            EXPECT_TRUE(payments->isMaximized());
        }
    }
}

TEST(FrontScreen, AClickAfterAMaximisedScreenClosedLandsWhereItWasAimed)
{
    Desk d;
    QMdiSubWindow* payments = d.maximisedPayments();
    QMdiSubWindow* main = d.window(app::screens::frmMainScreen);
    ASSERT_NE(main, nullptr);
    const QRect mainPlace = main->geometry();
    payments->close();
    settle();
    ASSERT_EQ(d.window(app::screens::GridPayment), nullptr);

    // A click on the Main Screen's Check Document tab.
    auto* tabs = main->findChild<QTabWidget*>("SSTab1");
    QTabBar* bar = tabs->tabBar();
    const int aimed = 1;
    const QPoint at = bar->tabRect(aimed).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    settle();
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->geometry(), mainPlace);
    EXPECT_EQ(tabs->currentIndex(), aimed);
    EXPECT_EQ(d.mdi->mdiArea()->activeSubWindow(), main);
}

namespace {

// The events a message or a closing leaves behind, and the activation the desktop gives back after a message.
void waitOut()
{
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(5);
        QCoreApplication::processEvents();
    }
}

const std::vector<const char*> kInvoiceRows = {
    "INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('Acme', 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], [Previous Balance], "
    "Payment, SubTotal, Tax, [Current Balance], [Select]) VALUES ('00001', '2026-12-01', 1, 'Acme', 0, 0, 250000, 0, "
    "250000, 'WS-B')",
    "INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], "
    "[Unit Price], [Tx%]) VALUES (1, 'A1', 'Letter', 250000, 0)",
};

struct Workplace : ProgramWindow {
    testing_support::ModalPrompt modal;
    Workplace() : ProgramWindow(kInvoiceRows)
    {
        ws->state.prompt = &modal;
        mdi->resize(1280, 1000);
        waitOut();
    }
    // The screens close while the boxes they may show are still there to show them.
    ~Workplace() { mdi->screens().closeAll(); }
    QMdiSubWindow* open(const char* command, const QString& screen)
    {
        mdi->action(command)->trigger();
        waitOut();
        return mdi->screens().window(screen);
    }
};

// What the user does in front of the screen they work in.
struct Over {
    const char* what;
    // Leaves the screen worked in open; returns its frame.
    std::function<QMdiSubWindow*(Workplace&)> before;
    std::function<void(Workplace&)> act;
    const char* told = "";
};

} // namespace

// After a message, or after another screen closes, the screen the user was in
// stays in front: the Selection Menu does not come over it.
TEST(FrontScreen, TheScreenWorkedInStaysInFrontAfterAMessageOrAnotherScreen)
{
    const auto maximisedInvoice = [](Workplace& w) {
        QMdiSubWindow* invoice = w.open("mnuInvoices", app::screens::frmInvoice);
        invoice->showMaximized();
        waitOut();
        return invoice;
    };
    const Over cases[] = {
        {"a lock message raised from an item cell",
         [](Workplace& w) { return w.open("mnuInvoices", app::screens::frmInvoice); },
         [](Workplace& w) {
             auto* s = qobject_cast<invoices::frmInvoice*>(w.mdi->screens().screen(app::screens::frmInvoice));
             QTableView* grid = s->MSFlexGrid1;
             const QPoint cell = grid->visualRect(grid->model()->index(0, invoices::kItemIdColumn)).center();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
             waitOut();
             QTest::keyClicks(QApplication::focusWidget(), "Z");
         },
         "Record is currently locked by Computer: WS-B."},
        {"closing a list over a maximised invoice", maximisedInvoice,
         [](Workplace& w) {
             w.open("mnuInvoiceGrid", app::screens::GridInvoice)->close();
         }},
        {"choosing the invoice from the Screens menu over itself maximised", maximisedInvoice,
         [](Workplace& w) { w.open("mnuInvoices", app::screens::frmInvoice); }},
        {"closing the Routine Event Scheduler over the calendar",
         [](Workplace& w) { return w.open("mnuCalendar", app::screens::frmCalendar); },
         [](Workplace& w) {
             auto* cal = qobject_cast<calendar::frmCalendar*>(w.mdi->screens().screen(app::screens::frmCalendar));
             QTest::mouseClick(cal->cmdRoutines, Qt::LeftButton);
             waitOut();
             QMdiSubWindow* routines = w.mdi->screens().window(app::screens::frmRoutines);
             ASSERT_NE(routines, nullptr);
             routines->close();
         }},
    };
    for (const Over& c : cases) {
        SCOPED_TRACE(c.what);
        Workplace w;
        QMdiSubWindow* worked = c.before(w);
        ASSERT_NE(worked, nullptr);
        w.modal.clear();
        c.act(w);
        waitOut();
        EXPECT_EQ(w.modal.texts().join('\n').toStdString(), c.told);
        EXPECT_EQ(w.mdi->mdiArea()->activeSubWindow(), worked);
        EXPECT_EQ(topmost(w.mdi->mdiArea()), worked);
    }
}

TEST(FrontScreen, TheMainWindowTitleNamesTheScreenInFront)
{
    const QString archiveTitle = "Dictalyne - [Invoices (Archived Records)]";
    const struct { const char* command; const QString& screen; } chosen[] = {
        {"mnuCalendar", app::screens::frmCalendar},
        {"mnuAccounts", app::screens::frmAccounts},
    };
    for (const auto& c : chosen) {
        SCOPED_TRACE(c.command);
        Desk d;
        d.mdi->action("mnuInvoiceArchGrid")->trigger();
        settle();
        QMdiSubWindow* archive = d.window(app::screens::GridInvoiceArch);
        ASSERT_NE(archive, nullptr);
        archive->showMaximized();
        settle();
        ASSERT_EQ(d.mdi->windowTitle().toStdString(), archiveTitle.toStdString());

        // In front and back again, twice: the list keeps its maximised state throughout.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            d.mdi->action(c.command)->trigger();
            settle();
            QMdiSubWindow* front = d.window(c.screen);
            ASSERT_NE(front, nullptr);
            ASSERT_EQ(d.mdi->mdiArea()->activeSubWindow(), front);
            ASSERT_FALSE(front->isMaximized());
            ASSERT_TRUE(archive->isMaximized());
            EXPECT_EQ(d.mdi->windowTitle().toStdString(), "Dictalyne");

            d.mdi->action("mnuInvoiceArchGrid")->trigger();
            settle();
            ASSERT_EQ(d.mdi->mdiArea()->activeSubWindow(), archive);
            EXPECT_EQ(d.mdi->windowTitle().toStdString(), archiveTitle.toStdString());
        }

        // A screen maximised in front names itself.
        d.mdi->action(c.command)->trigger();
        settle();
        QMdiSubWindow* front = d.window(c.screen);
        front->showMaximized();
        settle();
        EXPECT_EQ(d.mdi->windowTitle().toStdString(), ("Dictalyne - [" + front->windowTitle() + "]").toStdString());
    }
}
