// A screen chosen from the Screens menu while another is maximised comes to
// the front, and a maximised screen closed leaves the others as they were:
// the next click on one of them acts where it was aimed, it maximises nothing.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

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
