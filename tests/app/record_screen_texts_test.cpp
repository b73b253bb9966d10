// What the record screens tell the user when a delete is answered No, and
// when the shown row has gone on another workstation before the screen
// shows it again or before the user types into it.
#include "accounts/frmAccounts.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "expenditures/frmExpenditures.h"
#include "support/ProgramWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the record screens with scripted answers and checks the messages that follow, and in some
// tests the stored rows too. Each case builds a fresh Program from these rows, opens a screen
// through mdi, clears what the prompt recorded so far, then clicks, types or steps. The second
// workstation, beta, deletes rows while the screen still shows them or is about to reach them. The
// order here matters: the tests expect Bank before Zeta, and Ink, Paper, Toner as successive rows.
const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], City, Balance, [Billing Method]) VALUES ('Acme', 'Derby', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], SubTotal, Tax, "
    "Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', 0, 0, 0, 0, 0)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], SubTotal, "
    "Tax, Payment, [Current Balance]) VALUES ('00009', '2023-03-01', 'Acme', 0, 0, 0, 0, 0)",
    "INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)",
    "INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Zeta', 'Cash', 0)",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2024-05-01', 'Bank', 'Ink', 10000, 'NO')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2024-05-02', 'Bank', 'Paper', 20000, 'NO')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2024-05-03', 'Bank', 'Toner', 30000, 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-01', 'Bank', 'Ink', 10000, 'YES')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-02', 'Bank', 'Paper', 20000, 'YES')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-03', 'Bank', 'Toner', 30000, 'YES')",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Standup', '9:00 AM', '15 min', 'Monday')",
};

// The scripted prompt, keeping each message's icon as well.
struct IconPrompt : ui::ScriptedPrompt {
    // One entry per message, oldest first. The base's clear() does not touch this list, so a test
    // that reads it empties both.
    std::vector<ui::Icon> icons;
    ui::Answer message(const ui::Message& m) override
    {
        icons.push_back(m.icon);
        return ScriptedPrompt::message(m);
    }
};

struct Program : testing_support::ProgramWindow {
    Program() : ProgramWindow({std::begin(kRows), std::end(kRows)})
    {
        // The assignment destroys the prompt the base set up, so state.prompt, a plain pointer,
        // must be pointed at the new one before anything shows a message.
        ws->prompt = std::make_unique<IconPrompt>();
        ws->state.prompt = ws->prompt.get();
    }
    // A second session, declared here so that it is built after the base that holds env and
    // destroyed before it.
    std::unique_ptr<testing_support::TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    // The cast holds only while ws->prompt is the IconPrompt set in the constructor; a test that
    // swaps in another kind of prompt must not call this.
    IconPrompt& prompt() { return static_cast<IconPrompt&>(*ws->prompt); }
};

} // namespace

TEST(RecordScreenTexts, ADeleteAnsweredNoIsToldWithTheInformationIcon)
{
    namespace s = app::screens;
    // A new Program for each screen keeps one screen's messages and row changes from reaching the
    // next.
    for (const QString& name : {s::frmRoutines, s::frmAccounts, s::frmExpenditures, s::frmExpendituresArchive,
                                s::frmMainScreen, s::frmInvoice, s::frmInvoiceArchive}) {
        SCOPED_TRACE(name.toStdString());
        Program p;
        QWidget* screen = p.mdi->openScreen(name);
        ASSERT_NE(screen, nullptr);
        auto* del = screen->findChild<QPushButton*>("cmdDelete");
        ASSERT_NE(del, nullptr);
        ASSERT_TRUE(del->isEnabled());
        // Anything told while the screen opened is dropped, so the checks below see only what the
        // click on Delete caused.
        p.prompt().clear();
        p.prompt().icons.clear();
        // The one scripted answer goes to the question Delete asks; the cancel notice is the
        // message after it, which is why the last text is checked.
        p.prompt().answers = {ui::Answer::No};
        QTest::mouseClick(del, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastText(), "Deletion Canceled");
        EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne");
        // Must stop the test when it fails, since back() on an empty vector is undefined.
        ASSERT_FALSE(p.prompt().icons.empty());
        EXPECT_EQ(p.prompt().icons.back(), ui::Icon::Information);
    }
}

// Clicks Archive with No scripted, then compares the messages and the row count with those from
// before the click.
TEST(RecordScreenTexts, AnArchiveAnsweredNoIsToldWithTheInformationIconAndMovesNothing)
{
    namespace s = app::screens;
    struct Case {
        QString screen;
        const char* table;
    };
    for (const Case& c : {Case{s::frmExpenditures, "Expenditures"}, Case{s::frmInvoice, "Invoices"}}) {
        SCOPED_TRACE(c.table);
        Program p;
        QWidget* screen = p.mdi->openScreen(c.screen);
        ASSERT_NE(screen, nullptr);
        auto* archive = screen->findChild<QPushButton*>("cmdArchive");
        ASSERT_NE(archive, nullptr);
        ASSERT_TRUE(archive->isEnabled());
        // Counts afresh on each call, so the same lambda serves before and after. The table name
        // is put into the text because SQL cannot bind a name as a parameter. With the seed rows
        // it gives 3 for Expenditures and 1 for Invoices.
        const auto rows = [&] { return p.ws->state.gDatabase->scalar(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toInt(); };
        const int before = rows();
        p.prompt().clear();
        p.prompt().icons.clear();
        p.prompt().answers = {ui::Answer::No};
        QTest::mouseClick(archive, Qt::LeftButton);
        // Exactly two messages: the question that No answers, then the notice. A further message,
        // or a notice without a question, ends the test here.
        ASSERT_EQ(p.prompt().shown.size(), 2u);
        EXPECT_EQ(p.prompt().lastText(), "Archive Canceled");
        EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne");
        EXPECT_EQ(p.prompt().icons.back(), ui::Icon::Information);
        EXPECT_EQ(rows(), before);
    }
}

// Typing into an account another workstation has just deleted starts no
// edit: the deletion is told and the first account is shown.
TEST(RecordScreenTexts, TypingIntoAnAccountDeletedElsewhereShowsTheFirstAccount)
{
    Program p;
    auto* s = qobject_cast<accounts::frmAccounts*>(p.mdi->openScreen(app::screens::frmAccounts));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Bank");
    // Deleted through beta's own connection after the screen has loaded Bank, so the screen still
    // shows the row when the key arrives.
    p.beta->state.gDatabase->execute("DELETE FROM Accounts WHERE Designation = 'Bank'");
    p.prompt().clear();
    s->txtCity->setFocus();
    QTest::keyClicks(s->txtCity, "Y");
    // Comparing the whole list also proves the deletion is told once, not again for a later event
    // of the same key.
    EXPECT_EQ(p.prompt().texts(), QStringList{"Record has been deleted by another screen or user."});
    EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne");
    EXPECT_EQ(s->txtDesignation->text(), "Zeta");
    // The typed Y must not carry over to Zeta, whose City the seed rows leave unset.
    EXPECT_EQ(s->txtCity->text(), "");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    // Of the two seeded accounts only Zeta is left, so this reads its row: the abandoned typing
    // must leave no Select value on it.
    EXPECT_TRUE(p.beta->state.gDatabase->scalar("SELECT [Select] FROM Accounts").isNull());
}

// Stepping onto an expenditure deleted elsewhere: the entry screen says it
// was deleted or archived, the archive's screen that it was deleted.
TEST(RecordScreenTexts, StepOntoAnExpenditureDeletedElsewhere)
{
    struct Case {
        QString screen;
        const char* table;
        const char* text;
    };
    for (const Case& c : {Case{app::screens::frmExpenditures, "Expenditures",
                               "Record has been deleted or archived by another screen or user."},
                          Case{app::screens::frmExpendituresArchive, "ExpendituresArchive",
                               "Record has been deleted by another screen or user."}}) {
        SCOPED_TRACE(c.table);
        Program p;
        // Both screens are instances of the same class, so one cast serves the entry screen and
        // the archive's.
        auto* s = qobject_cast<expenditures::frmExpenditures*>(p.mdi->openScreen(c.screen));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Ink");
        // Paper is the row after Ink, so the step below heads straight for the missing row while
        // the shown one still exists.
        p.beta->state.gDatabase->execute(QString("DELETE FROM %1 WHERE Description = 'Paper'").arg(c.table));
        p.prompt().clear();
        s->cmdFindNext_Click();
        EXPECT_EQ(p.prompt().texts(), QStringList{c.text});
        EXPECT_EQ(s->txtDescription->text(), "Ink");   // the first row of the requeried screen

        // The timed refresh names the archive move on both screens.
        p.beta->state.gDatabase->execute(QString("DELETE FROM %1 WHERE Description = 'Ink'").arg(c.table));
        // The step's message is dropped, so the list compared below holds only what the tick
        // tells.
        p.prompt().clear();
        // Calling the tick directly spares the test a wait for the real timer. This time the
        // missing row is the one on screen, not its neighbour.
        static_cast<app::RecordScreen*>(s)->TimerTick();
        EXPECT_EQ(p.prompt().texts(), QStringList{"Record has been deleted or archived by another screen or user."});
        // Of Ink, Paper and Toner, Paper went before the step and Ink before the tick, so Toner is
        // the one seeded row left to show.
        EXPECT_EQ(s->txtDescription->text(), "Toner");
    }
}
