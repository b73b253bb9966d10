// A Delete's question stands while the user reads it, long enough for the
// screen's timed re-read to come due. Another workstation deletes the record
// asked about meanwhile: the Yes deletes nothing in its place and moves no
// other account, and the user is told what happened.
#include "ExpenditureWindow.h"
#include "support/MeanwhilePrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace expenditure_test {
namespace {
using QuestionAndReread = ExpenditureWindow;
} // namespace

TEST_F(QuestionAndReread, AYesAfterTheRecordWentElsewhereDeletesNoOtherAndMovesNoOtherAccount)
{
    addAccount(file(), "Account 01", "Checking", cur("100.00"));
    addAccount(file(), "Account 13", "Checking", cur("200.00"));
    const qint64 p10 = addRow(file(), "Account 01", cur("10.10"), "Purchase 10 for the office");
    const qint64 p11 = addRow(file(), "Account 13", cur("11.01"), "Purchase 11 for the office");
    // What the screen behind shows as each question is answered.
    struct Asks : testing_support::MeanwhilePrompt {
        std::function<QString()> behind;
        QStringList shownAtAnswer;
        ui::Answer message(const ui::Message& m) override
        {
            const ui::Answer a = testing_support::MeanwhilePrompt::message(m);
            if (m.buttons != ui::Buttons::Ok && behind) shownAtAnswer << behind();
            return a;
        }
    } asks;
    one->state.prompt = &asks;
    expenditures::frmExpenditures* s = openBy("mnuExpenditures");
    ASSERT_TRUE(s);
    asks.behind = [s] { return s->txtDescription->text(); };
    ASSERT_EQ(s->shownIndex(), p10);

    // BETA deletes Purchase 10, giving its cost back to Account 01, while the question is open.
    asks.meanwhile = [&] {
        two->state.gDatabase->execute("DELETE FROM Expenditures WHERE [Index] = ?", {p10});
        two->state.gDatabase->execute("UPDATE Accounts SET Balance = Balance + 101000 WHERE Designation = 'Account 01'");
    };
    asks.answers = {ui::Answer::Yes, ui::Answer::Yes};   // the delete, then "Update Account Balance?"
    s->cmdDelete->click();

    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE [Index] = ?", {p11}).toInt(), 1)
        << "the expenditure the screen moved to was deleted";
    EXPECT_EQ(show(balance(file(), "Account 13")), "200.00");
    EXPECT_EQ(show(balance(file(), "Account 01")), "110.10");
    const QStringList told = asks.texts();
    EXPECT_TRUE(told.contains("Record has been deleted by another user. Nothing else has been deleted."))
        << told.join("\n").toStdString();
    // Nothing ran behind the open questions: the screen showed the record asked about until each answer.
    EXPECT_EQ(asks.shownAtAnswer, QStringList({"Purchase 10 for the office", "Purchase 10 for the office"}));
}

} // namespace expenditure_test
