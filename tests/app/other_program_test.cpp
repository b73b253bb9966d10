// The program as a whole losing the focus to another program (the user
// clicks the word processor) and getting it back: every screen keeps what
// the user was doing, its edit typed and its lock held, where moving to
// another window of the program still gives the edit up or puts it away.
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "calendar/CalendarBox.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmRoutines.h"
#include "support/OtherProgram.h"
#include "support/ProgramWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using testing_support::OtherProgramFocused;
using testing_support::ProgramWindow;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void leaveFor(ProgramWindow& p, const QString& screen)
{
    p.mdi->openScreen(screen);
    settle();
}

struct RecordCase {
    const char* screen;
    std::function<QWidget*(app::MainMDI&)> open;
    const char* box;
    const char* table;   // the shown row is the table's only one
};

const std::vector<const char*> kRows = {
    "INSERT INTO Clients ([Client Name], [Billing Method], Fax) VALUES ('Ann', 'Gross', '')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
    "[Previous Balance], Payment, SubTotal, Tax, [Current Balance]) "
    "VALUES ('00001', '2026-12-01', 1, 'Ann', '', 0, 0, 0, 0, 0)",
    "INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted, Remarks) "
    "VALUES ('Supplies', '2026-05-01', 'Bank', 'Paper', 0, 'NO', '')",
};

} // namespace

// Fax on the clients tab, Street on the invoice, Remarks on the expenditure:
// "111" typed, the screen in Edit Record with the row's lock. Another program
// takes the focus and gives it back: all of it stays. Another screen of the
// program taking the focus then cancels the edit, as it always did.
TEST(AnotherProgram, TakingTheFocusKeepsAnEditAndItsLock)
{
    const std::vector<RecordCase> cases = {
        {"Main Screen", [](app::MainMDI& m) { return m.openScreen(app::screens::frmMainScreen, app::MainScreenTab{2}); },
         "txtFax", "Clients"},
        {"invoice", [](app::MainMDI& m) { return m.openScreen(app::screens::frmInvoice); }, "txtStreet", "Invoices"},
        {"expenditure", [](app::MainMDI& m) { return m.openScreen(app::screens::frmExpenditures); }, "txtRemarks",
         "Expenditures"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.screen);
        ProgramWindow p(kRows);
        auto* s = dynamic_cast<app::RecordScreen*>(c.open(*p.mdi));
        ASSERT_NE(s, nullptr);
        settle();
        auto* box = s->findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, "111");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        const auto lock = [&] {
            return p.ws->state.gDatabase->scalar(QString("SELECT [Select] FROM %1").arg(c.table)).toString();
        };
        ASSERT_EQ(lock(), "ALPHA");

        {
            OtherProgramFocused other(p.mdi.get());
            ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
            EXPECT_EQ(s->mode, app::Mode::Edit);
            EXPECT_EQ(box->text(), "111");
            EXPECT_EQ(lock(), "ALPHA");
        }
        settle();
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(box->text(), "111");
        EXPECT_EQ(lock(), "ALPHA");
        EXPECT_TRUE(p.ws->prompt->shown.empty()) << p.ws->prompt->lastText().toStdString();

        // The user goes on typing where they were, then moves to another
        // screen of the program, which keeps the edit and its lock the same way.
        QTest::keyClicks(box, "2");
        EXPECT_EQ(box->text(), "1112");
        leaveFor(p, app::screens::frmWelcome);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(box->text(), "1112");
        EXPECT_EQ(lock(), "ALPHA");
    }
}

// The calendar puts a day's typing away when its box is left for another
// window of the program; another program taking the focus leaves the box as
// it is, the day held, and coming back goes on with the same edit.
TEST(AnotherProgram, TakingTheFocusLeavesTheCalendarsDayBeingTyped)
{
    ProgramWindow p({});
    auto* cal = qobject_cast<calendar::frmCalendar*>(p.mdi->openScreen(app::screens::frmCalendar));
    ASSERT_NE(cal, nullptr);
    settle();
    calendar::CalendarBox* box = cal->txtCalendar[18];
    box->setFocus();
    settle();
    QTest::keyClicks(box, "Dentist");
    data::Database& db = *p.ws->state.gDatabase;
    const auto column = [&](const char* name) { return db.scalar(QString("SELECT [%1] FROM Calendar").arg(name)); };
    ASSERT_EQ(column("Select").toString(), "ALPHA");
    ASSERT_TRUE(column("Schedule Item").isNull());
    {
        OtherProgramFocused other(p.mdi.get());
        EXPECT_EQ(column("Select").toString(), "ALPHA");
        EXPECT_TRUE(column("Schedule Item").isNull());
    }
    settle();
    EXPECT_EQ(box->toPlainText(), "Dentist");
    EXPECT_EQ(column("Select").toString(), "ALPHA");
    EXPECT_TRUE(p.ws->prompt->shown.empty()) << p.ws->prompt->lastText().toStdString();

    // Typed on after coming back, the box left for another screen saves the whole of it.
    QTest::keyClicks(box, " 9");
    leaveFor(p, app::screens::frmWelcome);
    EXPECT_TRUE(column("Select").isNull());
    EXPECT_TRUE(column("Schedule Item").toString().contains("Dentist 9")) << column("Schedule Item").toString().toStdString();
}

// The routine screen keeps an add or an edit while another program has the
// focus, and, as every record screen does, while the user is at another of
// the program's screens: coming back finds it as it was; cancelled, the
// first routine by title shows, nothing written and no lock left.
TEST(AnotherProgram, TheRoutineScreenKeepsItsAddForAnotherProgramAndForAnotherScreen)
{
    ProgramWindow p({"INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')",
                     "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Billing', '09:00 AM', '0.5 Hours', 'F')"});
    data::Database& db = *p.ws->state.gDatabase;
    const auto routines = [&] { return db.scalar("SELECT group_concat(Event || ':' || Days || ':' || "
                                                 "coalesce([Select], ''), ' / ') FROM Routines").toString(); };
    const QString stored = routines();
    auto* r = qobject_cast<calendar::frmRoutines*>(p.mdi->openScreen(app::screens::frmRoutines));
    ASSERT_NE(r, nullptr);
    settle();
    ASSERT_EQ(r->cboEvent->currentText(), "Billing");

    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "an add" : "an edit");
        p.mdi->openScreen(app::screens::frmRoutines);
        settle();
        if (adding) {
            QTest::mouseClick(r->cmdAdd, Qt::LeftButton);
            r->cboEvent->setEditText("Dentist");
            ASSERT_EQ(r->mode, app::Mode::Add);
        } else {
            r->chkDay[3]->click();
            ASSERT_EQ(r->mode, app::Mode::Edit);
            ASSERT_EQ(db.scalar("SELECT [Select] FROM Routines WHERE Event = 'Billing'").toString(), "ALPHA");
        }
        {
            OtherProgramFocused other(p.mdi.get());
            EXPECT_NE(r->mode, app::Mode::Browse);
        }
        settle();
        EXPECT_EQ(r->mode, adding ? app::Mode::Add : app::Mode::Edit);
        if (adding) EXPECT_EQ(r->cboEvent->currentText(), "Dentist");

        // Another screen of the program keeps it as well, until the user
        // comes back and cancels it.
        leaveFor(p, app::screens::frmWelcome);
        p.mdi->openScreen(app::screens::frmRoutines);
        settle();
        EXPECT_EQ(r->mode, adding ? app::Mode::Add : app::Mode::Edit);
        if (adding) EXPECT_EQ(r->cboEvent->currentText(), "Dentist");
        r->cmdCancel_Click();
        EXPECT_EQ(r->mode, app::Mode::Browse);
        EXPECT_EQ(r->cboEvent->currentText(), "Billing");
        EXPECT_EQ(routines(), stored);
        EXPECT_TRUE(p.ws->prompt->shown.empty()) << p.ws->prompt->lastText().toStdString();
    }
}
