// The keys that close a screen and move between screens, as the program's
// help gives them, on every desktop users have: Ctrl+F4 (and Ctrl+W) closes
// the screen in front, through the same close a click on its close box
// makes; Ctrl+F6 and Ctrl+Tab move to the next screen, Ctrl+Shift+F6 and
// Ctrl+Shift+Tab back. Qt gives some of these only under the Windows key
// scheme; each desktop's scheme is tried here.
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "support/DesktopKeys.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace s = app::screens;

const char* const kRows[] = {
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', '2 High St', 'Derby')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, "
    "Posted) VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'first', 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Remarks, Posted) "
    "VALUES ('Supplies', '2023-05-01', 'Bank', 'Ink', 20, 'old', 'NO')",
};

struct Desk : testing_support::ProgramWindow {
    Desk() : ProgramWindow({std::begin(kRows), std::end(kRows)}) { QCoreApplication::processEvents(); }
    QMdiSubWindow* front() const { return mdi->mdiArea()->activeSubWindow(); }
    QMdiSubWindow* frame(const QString& name) const { return mdi->screens().window(name); }
    // Opens the screen from the Screens menu, the focus in its box of that name.
    void open(const char* command, const QString& name, const char* box)
    {
        mdi->action(command)->trigger();
        QCoreApplication::processEvents();
        auto* b = frame(name) ? frame(name)->widget()->findChild<QLineEdit*>(box) : nullptr;
        ASSERT_NE(b, nullptr) << box;
        b->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // The accounts screen, then Expenditures Entry in front of it.
    void openAccountsThenExpenditures()
    {
        open("mnuAccounts", s::frmAccounts, "txtStreet");
        open("mnuExpenditures", s::frmExpenditures, "txtRemarks");
    }
    // Presses the key where the focus is, as the keyboard sends it.
    void press(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : mdi.get();
        QTest::keyClick(at, key, mods);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ScreenKeys, CloseAndMoveBetweenScreensOnEveryDesktop)
{
    for (const testing_support::KeyScheme& desktop : testing_support::desktopKeySchemes()) {
        SCOPED_TRACE(desktop.desktop);
        testing_support::KeySchemeScope scheme(desktop.scheme);
        Desk d;
        d.openAccountsThenExpenditures();
        ASSERT_EQ(d.front(), d.frame(s::frmExpenditures));

        // The frame's menu names the key the help gives.
        QAction* close = nullptr;
        for (QAction* a : d.front()->systemMenu()->actions())
            if (a->text().remove('&') == "Close") close = a;
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->shortcut().toString().toStdString(), "Ctrl+F4");

        // Ctrl+F6 goes to another screen, Ctrl+Shift+F6 back.
        d.press(Qt::Key_F6, Qt::ControlModifier);
        QMdiSubWindow* next = d.front();
        EXPECT_NE(next, d.frame(s::frmExpenditures));
        EXPECT_NE(next, nullptr);
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(d.front(), d.frame(s::frmExpenditures));

        // An edit under way: Ctrl+F4 asks as the close box does, Cancel keeps it.
        auto* remarks = d.frame(s::frmExpenditures)->widget()->findChild<QLineEdit*>("txtRemarks");
        ASSERT_NE(remarks, nullptr);
        remarks->end(false);
        QTest::keyClicks(remarks, " typed");
        auto* expenditures = qobject_cast<app::RecordScreen*>(d.frame(s::frmExpenditures)->widget());
        ASSERT_NE(expenditures, nullptr);
        ASSERT_EQ(expenditures->mode, app::Mode::Edit);
        d.ws->prompt->clear();
        d.ws->prompt->answers.push_back(ui::Answer::Cancel);
        d.press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_EQ(d.ws->prompt->texts().join('|').toStdString(),
                  "Save the changes to Expenditures Entry before closing?");
        ASSERT_NE(d.frame(s::frmExpenditures), nullptr);
        EXPECT_EQ(expenditures->mode, app::Mode::Edit);

        // No: it closes, and the screen in front before comes back.
        d.ws->prompt->clear();
        d.ws->prompt->answers.push_back(ui::Answer::No);
        d.press(Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.ws->prompt->texts().join('|').toStdString(),
                  "Save the changes to Expenditures Entry before closing?");
        EXPECT_EQ(d.frame(s::frmExpenditures), nullptr);
        EXPECT_EQ(d.front(), next);

        // Ctrl+W closes too.
        d.open("mnuAccounts", s::frmAccounts, "txtStreet");
        ASSERT_EQ(d.front(), d.frame(s::frmAccounts));
        d.ws->prompt->clear();
        d.press(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.frame(s::frmAccounts), nullptr);
        EXPECT_EQ(d.ws->prompt->texts().join('|').toStdString(), "");
    }
}

// With three screens open, each key brings a named one: Ctrl+F6 the next in
// the order the screens were opened, as Ctrl+Tab does; Ctrl+Shift+F6 the one
// before, as Ctrl+Shift+Tab does.
TEST(ScreenKeys, F6BringsTheNextScreenAndShiftF6TheOneBeforeAsCtrlTabDoes)
{
    for (const testing_support::KeyScheme& desktop : testing_support::desktopKeySchemes()) {
        SCOPED_TRACE(desktop.desktop);
        testing_support::KeySchemeScope scheme(desktop.scheme);
        Desk d;
        d.openAccountsThenExpenditures();
        d.open("mnuExpendituresArchive", s::frmExpendituresArchive, "txtRemarks");
        QMdiSubWindow* accounts = d.frame(s::frmAccounts);
        QMdiSubWindow* expenditures = d.frame(s::frmExpenditures);
        QMdiSubWindow* archive = d.frame(s::frmExpendituresArchive);
        ASSERT_EQ(d.front(), archive);
        const auto name = [](QMdiSubWindow* w) { return w ? w->widget()->objectName().toStdString() : std::string("none"); };

        // Back through them, then forward again.
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(name(d.front()), name(expenditures));
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(name(d.front()), name(accounts));
        d.press(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(name(d.front()), name(expenditures));
        d.press(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(name(d.front()), name(archive));

        // From the last screen opened each key brings what its Tab twin brings.
        ASSERT_EQ(d.front(), archive);
        d.press(Qt::Key_Tab, Qt::ControlModifier);
        QMdiSubWindow* tabNext = d.front();
        EXPECT_NE(tabNext, archive);
        d.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(d.front(), archive);
        d.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QMdiSubWindow* tabBefore = d.front();
        EXPECT_EQ(name(tabBefore), name(expenditures));
        d.press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(d.front(), archive);
        d.press(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(name(d.front()), name(tabNext));
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(name(d.front()), name(archive));
        d.press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(name(d.front()), name(tabBefore));
    }
}
