// The Alt keys inside the program's main window: a screen's own letters reach
// the active screen from whichever of its controls has the focus, ahead of
// the menu bar's letters ("&File", "&Screens", "&Help"); a letter the screen
// does not use still opens its menu.
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using testing_support::TestEnv;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

struct Program {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation();
    std::unique_ptr<app::MainMDI> mdi;

    Program()
    {
        data::Database& db = *ws->state.gDatabase;
        db.execute("INSERT INTO Clients ([Client Name], City, [Billing Method]) VALUES ('Ann', 'Leeds', 'Gross'), "
                   "('Bob', 'Bath', 'Gross')");
        for (const char* number : {"00001", "00002"})
            db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], City, "
                       "[Previous Balance], Payment, SubTotal, Tax, [Current Balance]) "
                       "VALUES (?, '2026-12-01', 1, 'Ann', 'Leeds', 0, 0, 0, 0, 0)",
                       {QString(number)});
        db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
        db.execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
                   "VALUES ('Supplies', '2026-05-01', 'Bank', 'Paper', 0, 'NO')");
        ws->state.gDatabase.reset();
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        if (!mdi->Load()) return;
        mdi->show();
        mdi->activateWindow();
        (void)QTest::qWaitForWindowExposed(mdi.get());
        settle();
    }
    ~Program()
    {
        closeMenu();
        if (mdi) {
            mdi->screens().closeAll();
            mdi->close();
        }
    }
    data::Database& db() { return *ws->state.gDatabase; }
    // The menu the menu bar opened, if any, closed again.
    QString closeMenu()
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return {};
        const QString name = popup->objectName();
        popup->close();
        settle();
        return name;
    }
};

// A key pressed where the user's focus is: a control of the screen.
void press(QWidget* focus, Qt::Key key)
{
    focus->setFocus();
    settle();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, key, Qt::AltModifier);
    settle();
}

struct Case {
    QString screen;
    std::function<QWidget*(QWidget*)> focus;   // the control that has the focus
    Qt::Key key;
    std::function<void(QWidget*)> before;   // puts the screen in the state the key needs
    std::function<void(Program&, QWidget*)> expect;
};

void typeInto(QWidget* s, const char* box, const QString& text)
{
    auto* e = s->findChild<QLineEdit*>(box);
    ASSERT_NE(e, nullptr) << box;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

std::function<QWidget*(QWidget*)> named(const char* name)
{
    return [name](QWidget* s) { return s->findChild<QWidget*>(name); };
}
// A list screen's first text box.
QWidget* firstBox(QWidget* s) { return s->findChild<QLineEdit*>(); }

app::Mode modeOf(QWidget* s) { return dynamic_cast<app::RecordScreen*>(s)->mode; }

const auto helpShown = [](Program& p, QWidget*) {
    EXPECT_EQ(p.ws->prompt->lastText().toStdString(), platform::help::kHelpFailure.toStdString());   // no help pages
};

} // namespace

TEST(AltKeysInTheMainWindow, ReachTheActiveScreenBeforeTheMenuBar)
{
    const std::vector<Case> cases = {
        {app::screens::frmMainScreen, named("txtCity"), Qt::Key_H, {}, helpShown},
        {app::screens::frmMainScreen, named("txtCity"), Qt::Key_S, [](QWidget* s) { typeInto(s, "txtCity", "Hull"); },
         [](Program& p, QWidget* s) {
             EXPECT_EQ(modeOf(s), app::Mode::Browse);
             EXPECT_EQ(p.db().scalar("SELECT City FROM Clients WHERE [Client Name] = 'Ann'").toString().toStdString(), "Hull");
         }},
        {app::screens::frmInvoice, named("txtCity"), Qt::Key_H, {}, helpShown},
        {app::screens::frmInvoice, named("txtCity"), Qt::Key_S, [](QWidget* s) { typeInto(s, "txtCity", "York"); },
         [](Program& p, QWidget* s) {
             EXPECT_EQ(modeOf(s), app::Mode::Browse);
             EXPECT_EQ(p.db().scalar("SELECT City FROM Invoices WHERE [Invoice Number] = '00001'").toString().toStdString(), "York");
         }},
        {app::screens::frmExpenditures, named("txtRemarks"), Qt::Key_H, {}, helpShown},
        {app::screens::frmExpenditures, named("txtRemarks"), Qt::Key_S, [](QWidget* s) { typeInto(s, "txtRemarks", "Kept"); },
         [](Program& p, QWidget* s) {
             EXPECT_EQ(modeOf(s), app::Mode::Browse);
             EXPECT_EQ(p.db().scalar("SELECT Remarks FROM Expenditures").toString().toStdString(), "Kept");
         }},
        {app::screens::frmAccounts, named("txtCity"), Qt::Key_H, {}, helpShown},
        {app::screens::frmAccounts, named("txtCity"), Qt::Key_S, [](QWidget* s) { typeInto(s, "txtCity", "Leeds"); },
         [](Program& p, QWidget* s) {
             EXPECT_EQ(modeOf(s), app::Mode::Browse);
             EXPECT_EQ(p.db().scalar("SELECT City FROM Accounts").toString().toStdString(), "Leeds");
         }},
        {app::screens::frmCalendar, named("txtCalendarWhite9"), Qt::Key_H, {}, helpShown},   // its Help picture
        {app::screens::frmCalendar, named("txtCalendarWhite9"), Qt::Key_C, {},
         [](Program& p, QWidget*) {
             settle();
             EXPECT_EQ(p.mdi->screen(app::screens::frmCalendar), nullptr);
         }},
        {app::screens::frmRoutines, named("cmdAdd"), Qt::Key_H, {}, helpShown},
        {app::screens::GridClients, firstBox, Qt::Key_H, {}, helpShown},
        {app::screens::GridInvoice, firstBox, Qt::Key_H, {}, helpShown},
        {app::screens::GridPayment, firstBox, Qt::Key_H, {}, helpShown},
        {app::screens::GridExpenditures, firstBox, Qt::Key_H, {}, helpShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.toStdString() + " Alt+" + char(c.key));
        Program p;
        ASSERT_TRUE(p.mdi->screens().isRegistered(c.screen));
        QWidget* s = p.mdi->openScreen(c.screen);
        ASSERT_NE(s, nullptr);
        settle();
        ASSERT_EQ(p.mdi->mdiArea()->activeSubWindow(), s->parentWidget());
        if (c.before) c.before(s);
        p.ws->prompt->clear();
        QWidget* focus = c.focus(s);
        ASSERT_NE(focus, nullptr);
        press(focus, c.key);
        EXPECT_EQ(p.closeMenu().toStdString(), "") << "the menu bar took the key";
        c.expect(p, s);
    }
}

TEST(AltKeysInTheMainWindow, ALetterTheScreenDoesNotUseOpensTheMenu)
{
    Program p;
    QWidget* s = p.mdi->openScreen(app::screens::frmMainScreen);
    ASSERT_NE(s, nullptr);
    press(s->findChild<QWidget*>("txtCity"), Qt::Key_F);
    EXPECT_EQ(p.closeMenu().toStdString(), "mnuFile");
}

// A letter the screen uses only in another mode (Save while it browses) is
// no key of the screen now: the menu bar's letter opens its menu, Alt+S the
// Screens menu, from every record screen as it browses.
TEST(AltKeysInTheMainWindow, ALetterTheScreenWouldNotActOnNowOpensTheMenu)
{
    struct LetterCase {
        QString screen;
        const char* focus;
        Qt::Key key;
        const char* menu;
    };
    const LetterCase cases[] = {
        {app::screens::frmMainScreen, "txtCity", Qt::Key_S, "mnuScreens"},
        {app::screens::frmInvoice, "txtCity", Qt::Key_S, "mnuScreens"},
        {app::screens::frmExpenditures, "txtRemarks", Qt::Key_S, "mnuScreens"},
        {app::screens::frmAccounts, "txtCity", Qt::Key_S, "mnuScreens"},
        {app::screens::frmInvoice, "txtCity", Qt::Key_U, "mnuUtil"},
        {app::screens::frmInvoice, "txtCity", Qt::Key_W, "mnuWindow"},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.screen.toStdString() + " Alt+" + char(c.key));
        Program p;
        QWidget* s = p.mdi->openScreen(c.screen);
        ASSERT_NE(s, nullptr);
        settle();
        ASSERT_EQ(modeOf(s), app::Mode::Browse);
        press(s->findChild<QWidget*>(c.focus), c.key);
        EXPECT_EQ(p.closeMenu().toStdString(), c.menu);
        EXPECT_EQ(modeOf(s), app::Mode::Browse);
    }
}

// A list's caption letter acts through its button: while Find is off (the
// payments list shows no payment) Alt+F is no key of the list and opens the
// File menu; once Find is on, Alt+F finds, as the list's caption says.
TEST(AltKeysInTheMainWindow, AListsCaptionLetterWhoseButtonIsOffOpensTheMenu)
{
    Program p;
    QWidget* s = p.mdi->openScreen(app::screens::GridPayment);
    ASSERT_NE(s, nullptr);
    settle();
    auto* find = s->findChild<QPushButton*>("cmdSearch");
    auto* refresh = s->findChild<QPushButton*>("cmdRefGrid");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(refresh, nullptr);
    ASSERT_FALSE(find->isEnabled());
    press(firstBox(s), Qt::Key_F);
    EXPECT_EQ(p.closeMenu().toStdString(), "mnuFile");

    p.db().execute("INSERT INTO Payments ([Client Index], [Client Name], [Date], Payment, Balance) "
                   "VALUES (1, 'Ann', '2026-12-02', 50000, 0)");
    QTest::mouseClick(refresh, Qt::LeftButton);
    settle();
    ASSERT_TRUE(find->isEnabled());
    p.ws->prompt->clear();
    press(firstBox(s), Qt::Key_F);
    EXPECT_EQ(p.closeMenu().toStdString(), "");
    EXPECT_FALSE(p.ws->prompt->texts().isEmpty()) << "Find did not run";   // an empty value is told
}

TEST(AltKeysInTheMainWindow, AKeyWithTheFocusOutsideTheScreensGoesToTheActiveScreen)
{
    Program p;
    QWidget* s = p.mdi->openScreen(app::screens::frmInvoice);
    ASSERT_NE(s, nullptr);
    settle();
    p.ws->prompt->clear();
    press(p.mdi->mdiArea(), Qt::Key_H);
    EXPECT_EQ(p.closeMenu().toStdString(), "");
    EXPECT_EQ(p.ws->prompt->lastText().toStdString(), platform::help::kHelpFailure.toStdString());
}

// An Alt key no screen uses types nothing: on Check Document, Alt+O (the
// Selection Menu's Accounts, whose keys work while that menu is the active
// window, as the help page says) leaves Characters per Line as it was, and
// Alt+F from the same box still opens the File menu.
TEST(AltKeysInTheMainWindow, AnAltKeyNeverTypesItsLetterIntoABox)
{
    Program p;
    QWidget* s = p.mdi->openScreen(app::screens::frmMainScreen);
    ASSERT_NE(s, nullptr);
    auto* tabs = s->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    settle();
    for (const char* name : {"txtCharacters", "txtFilePath"}) {
        SCOPED_TRACE(name);
        auto* box = s->findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->setText("65");
        box->setCursorPosition(2);
        for (Qt::Key key : {Qt::Key_O, Qt::Key_Q, Qt::Key_3}) {
            press(box, key);
            EXPECT_EQ(p.closeMenu().toStdString(), "");
            EXPECT_EQ(box->text().toStdString(), "65");
        }
        press(box, Qt::Key_F);
        EXPECT_EQ(p.closeMenu().toStdString(), "mnuFile");
        EXPECT_EQ(box->text().toStdString(), "65");
    }
    EXPECT_TRUE(p.ws->prompt->texts().isEmpty()) << p.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_FALSE(p.mdi->screens().isOpen(app::screens::frmAccounts));

    QFile help(QString(DICTALYNE_SOURCE_DIR) + "/help/1020.html");
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(help.readAll()).contains("while the Selection Menu is the active window"));
}
