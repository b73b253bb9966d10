// A money box shows cents, but stored amounts may keep four decimals (a rate
// of $0.0125, a balance carried from a four-decimal price). Saving a row after
// changing some other box must write every amount back as it was stored, on
// the client, expenditure and account screens and in every region; an amount
// the user retypes is still taken as typed. (An invoice is kept in cents by
// its own rule: its save rounds every amount of it to the cent.)
#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "clients/frmAddBilling.h"
#include "clients/frmMainScreen.h"
#include "data/Currency.h"
#include "data/Recordset.h"
#include "expenditures/frmExpenditures.h"
#include "program/ScreenCatalogue.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using data::Currency;
using testing_support::inEveryRegion;
using testing_support::TestEnv;

namespace {

// For literals that are valid amounts only: the parsed value is dereferenced at once.
Currency cur(const char* text) { return *Currency::parse(text); }

// Members are destroyed in reverse order, so the main window goes before the workstation whose
// state it was built on, and that before the environment.
struct KeptAmounts : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> one = env.workstation();
    std::unique_ptr<app::MainMDI> mdi;

    // Looked up at each call, so that no test keeps a reference across start() or stop().
    data::Database& db() { return *one->state.gDatabase; }
    // A column as an exact amount ("(null)" when empty).
    std::string stored(const QString& table, const QString& column, qint64 row)
    {
        // Names cannot be bound as parameters, so they are spliced into the SQL. The column is
        // bracketed because names such as Gross Cost hold a space; the table is not, so it must be
        // a single plain word.
        const QVariant v = data::Recordset::fromStorage(
            db().scalar(QString("SELECT [%1] FROM %2 WHERE [Index] = ?").arg(column, table), {row}), data::Kind::Money);
        // An amount a save wiped out reads as "(null)" and so cannot be mistaken for a stored
        // zero.
        const auto c = Currency::fromVariant(v);
        return c ? c->toPlainString().toStdString() : std::string("(null)");
    }
    // The program's main window, opened in the region set now.
    void start()
    {
        mdi = std::make_unique<app::MainMDI>(one->state);
        app::registerProgramScreens(*mdi);
        // A failed assertion here leaves start() alone; the calling test runs on to its own check
        // of the screen.
        ASSERT_TRUE(mdi->Load());
        mdi->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi.get()));
    }
    void stop()
    {
        // The window is closed as a user would close it, then destroyed, so that the next region
        // builds its screens anew.
        mdi->close();
        mdi.reset();
    }
    // Finds the screen by its type among all the window's descendants, after the event loop has
    // run for 20 ms. The result is null if no such screen opened, so callers assert it before use.
    template <class S>
    S* open(const char* command)
    {
        mdi->action(command)->trigger();
        QTest::qWait(20);
        return mdi->findChild<S*>();
    }
    // Sends real key presses over the selected text, so the box sees a user's edit and the old
    // text is replaced, not added to.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

} // namespace

TEST_F(KeptAmounts, MainScreenAndItsBillingTerms)
{
    // Each amount has digits beyond the cent. The Hourly Cost is 9223372036854775807
    // ten-thousandths, the most a signed 64-bit count can hold, so a detour through a double would
    // change it as well.
    db().execute("INSERT INTO Clients ([Client Name], Balance, [Gross Cost], [Character Cost], [Hourly Cost], "
                 "[Billing Method], CharactersPerLine) VALUES ('Ann', ?, ?, ?, ?, 'Character', 65)",
                 {cur("10.1234").toVariant(), cur("123.4567").toVariant(), cur("0.0125").toVariant(),
                  cur("922337203685477.5807").toVariant()});
    const qint64 ann = db().lastInsertId();
    inEveryRegion([&](const testing_support::Region&) {
        start();
        auto* s = open<clients::frmMainScreen>("mnuMainLineCount");
        ASSERT_NE(s, nullptr);
        type(s->txtCity, "Leeds");
        // Without an edit under way, Save would prove nothing about the amounts.
        ASSERT_EQ(s->mode, app::Mode::Edit);
        s->cmdSave->click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << one->prompt->lastText().toStdString();
        // Shows that the row was really written; otherwise the unchanged amounts below could come
        // from a save that did nothing.
        EXPECT_EQ(db().scalar("SELECT City FROM Clients").toString().toStdString(), "Leeds");
        // Written back from the cents shown, this would be 123.46, and the Character Cost below
        // 0.01.
        EXPECT_EQ(stored("Clients", "Gross Cost", ann), "123.4567");
        EXPECT_EQ(stored("Clients", "Character Cost", ann), "0.0125");
        EXPECT_EQ(stored("Clients", "Hourly Cost", ann), "922337203685477.5807");
        EXPECT_EQ(stored("Clients", "Balance", ann), "10.1234");

        // A rate the user retypes is taken as typed.
        type(s->txtGrossCost, testing_support::typedAmount("1.5", QLocale()));
        s->cmdSave->click();
        EXPECT_EQ(stored("Clients", "Gross Cost", ann), "1.50");
        EXPECT_EQ(stored("Clients", "Character Cost", ann), "0.0125");
        // Puts back the four-decimal rate for the pop-up and the next region, and empties City so
        // that the next region's check cannot pass on this save.
        db().execute("UPDATE Clients SET [Gross Cost] = ?, City = NULL", {cur("123.4567").toVariant()});

        // The additional settings pop-up's OK writes the terms as loaded.
        {
            // Created after the rate is put back, so it loads 123.4567 and not the retyped 1.50.
            clients::frmAddBilling terms(one->state, "Ann");
            terms.cmdOK->click();
        }
        EXPECT_EQ(stored("Clients", "Gross Cost", ann), "123.4567");
        EXPECT_EQ(stored("Clients", "Character Cost", ann), "0.0125");
        EXPECT_EQ(stored("Clients", "Hourly Cost", ann), "922337203685477.5807");
        stop();
    });
}

TEST_F(KeptAmounts, ExpenditureEntry)
{
    db().execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Visa', 'Credit', ?)", {cur("100.1234").toVariant()});
    const qint64 visa = db().lastInsertId();
    // The row names its account by designation and is already marked posted.
    db().execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Tax, Posted) "
                 "VALUES ('Supplies', '2024-05-01', 'Visa', 'Paper', ?, ?, 'YES')",
                 {cur("12.3456").toVariant(), cur("1.2345").toVariant()});
    const qint64 row = db().lastInsertId();
    inEveryRegion([&](const testing_support::Region&) {
        start();
        auto* s = open<expenditures::frmExpenditures>("mnuExpenditures");
        ASSERT_NE(s, nullptr);
        type(s->txtRemarks, "kept");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        s->cmdSave->click();
        QTest::qWait(20);
        EXPECT_EQ(s->mode, app::Mode::Browse) << one->prompt->lastText().toStdString();
        EXPECT_EQ(db().scalar("SELECT Remarks FROM Expenditures").toString().toStdString(), "kept");
        EXPECT_EQ(stored("Expenditures", "Cost", row), "12.3456");
        EXPECT_EQ(stored("Expenditures", "Tax", row), "1.2345");
        // Saving a remark must not post the row again: its 12.3456 and 1.2345 would move the
        // balance by 13.5801. Rounding would show too, as 100.12.
        EXPECT_EQ(stored("Accounts", "Balance", visa), "100.1234");
        // Emptied so that the next region has to save the remark itself.
        db().execute("UPDATE Expenditures SET Remarks = NULL");
        stop();
    });
}

TEST_F(KeptAmounts, AccountEntry)
{
    db().execute("INSERT INTO Accounts (Designation, Type, Balance, [Credit Line]) VALUES ('Visa', 'Credit', ?, ?)",
                 {cur("100.1234").toVariant(), cur("500.5678").toVariant()});
    const qint64 visa = db().lastInsertId();
    inEveryRegion([&](const testing_support::Region&) {
        start();
        auto* s = open<accounts::frmAccounts>("mnuAccounts");
        ASSERT_NE(s, nullptr);
        type(s->txtCity, "Leeds");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        s->cmdSave->click();
        QTest::qWait(20);
        EXPECT_EQ(s->mode, app::Mode::Browse) << one->prompt->lastText().toStdString();
        EXPECT_EQ(db().scalar("SELECT City FROM Accounts").toString().toStdString(), "Leeds");
        // Rounded to cents, these two would read 100.12 and 500.57.
        EXPECT_EQ(stored("Accounts", "Balance", visa), "100.1234");
        EXPECT_EQ(stored("Accounts", "Credit Line", visa), "500.5678");
        db().execute("UPDATE Accounts SET City = NULL");
        stop();
    });
}
