// A menu the user opens and closes again without choosing a command leaves
// the box being typed in as it was: its value is judged only when the user
// goes on to another place, or chooses a command.
#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(MenuBarFocus, AMenuClosedWithEscapeLeavesTheBoxUntilTheUserMovesOn)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    testing_support::ProgramWindow p({"INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)"});
    auto* s = qobject_cast<accounts::frmAccounts*>(p.mdi->openScreen(app::screens::frmAccounts));
    ASSERT_NE(s, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->AltKey(Qt::Key_A));
    s->txtBalance->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(s->txtBalance, "12abc");
    ASSERT_EQ(QApplication::focusWidget(), s->txtBalance);
    p.ws->prompt->clear();

    // The Window menu opened and closed with Esc: the menu bar holds the focus, nothing is said.
    auto* window = p.mdi->findChild<QMenu*>("mnuWindow");
    ASSERT_NE(window, nullptr);
    p.mdi->menuBar()->setActiveAction(window->menuAction());
    QTRY_VERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    EXPECT_EQ(p.ws->prompt->texts(), QStringList());
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->txtBalance->text(), "12abc");

    // Esc again takes the user back into the box, still unjudged.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p.mdi->menuBar(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), s->txtBalance);
    EXPECT_EQ(p.ws->prompt->texts(), QStringList());

    // Opened and closed again, then a click into another box: that leaves the box, which refuses its value.
    p.mdi->menuBar()->setActiveAction(window->menuAction());
    QTRY_VERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    EXPECT_EQ(p.ws->prompt->texts(), QStringList());
    QTest::mouseClick(s->txtCity, Qt::LeftButton);
    QTRY_COMPARE(p.ws->prompt->texts(), QStringList{"The value of '12abc' is not a valid currency format."});
}
