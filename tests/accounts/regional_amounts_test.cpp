// The accounts screen in the regions its users work in: a balance and a
// credit line typed in the region's form are shown, saved and read back as
// the same amounts, and the status pop-up works its figures from them.
#include "AccountScreenFixture.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace account_test;
using namespace testing_support;

TEST_F(AccountScreen, BalanceAndCreditLineInEveryRegion)
{
    inEveryRegion([&](const Region& region) {
        file().execute("DELETE FROM Accounts");
        addAccount(file(), "Card", "Credit", cur("100"));
        auto* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur("100")));
        prompt.clear();

        type(s->txtBalance, typedAmount("1234.56", region.locale));
        type(s->txtCredit, typedAmount("-5000.5", region.locale));   // leaves the balance box
        s->txtDesignation->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
        EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur("1234.56")));
        EXPECT_EQ(s->txtCredit->text(), ui::moneyText(cur("-5000.50")));

        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        EXPECT_EQ(show(balance(file(), "Card")), "1234.56");
        EXPECT_EQ(file().scalar("SELECT [Credit Line] FROM Accounts").toLongLong(), cur("-5000.5").raw());
        EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur("1234.56")));

        // The status pop-up reads the balance the box shows.
        frmPopupAccount p(file(), "Card", s->txtBalance->text());
        EXPECT_EQ(p.lblDifference->text(), ui::moneyText(cur("1234.56")));
        s->close();
        QTest::qWait(20);
    });
}

// A balance or credit line that is no amount in the region is refused when
// its box is left, and again at Save, in the money boxes' own words; the focus
// stays in the box and nothing is written.
TEST_F(AccountScreen, AnAmountThatIsNoneIsRefusedInTheMoneyBoxesWords)
{
    inEveryRegion([&](const Region& region) {
        file().execute("DELETE FROM Accounts");
        addAccount(file(), "Card", "Credit", cur("100"));
        auto* s = open();
        ASSERT_NE(s, nullptr);
        // Past the largest amount even to the cent.
        const QString tooLarge = typedAmount("922337203685477.585", region.locale);
        const struct { QLineEdit* box; QString typed; QString said; } cases[] = {
            {s->txtBalance, "12abc", "The value of '12abc' is not a valid currency format."},
            {s->txtCredit, "abc", "The value of 'abc' is not a valid currency format."},
            {s->txtBalance, tooLarge,
             "The amount '" + tooLarge + "' is too large. The largest amount is "
                 + ui::moneyText(data::Currency::largest()) + "."},
        };
        for (const auto& c : cases) {
            prompt.clear();
            type(c.box, c.typed);
            s->txtDesignation->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(prompt.texts(), QStringList{c.said}) << c.typed.toStdString();
            EXPECT_EQ(prompt.lastTitle(), "Dictalyne Error Message");
            EXPECT_EQ(QApplication::focusWidget(), c.box) << c.typed.toStdString();
            EXPECT_EQ(c.box->text(), c.typed);

            prompt.clear();
            s->cmdSave_Click();
            EXPECT_EQ(prompt.texts(), QStringList{c.said}) << c.typed.toStdString();
            EXPECT_NE(s->mode, app::Mode::Browse);
            EXPECT_EQ(show(balance(file(), "Card")), show(cur("100")));
            s->cmdCancel_Click();
        }
        s->close();
        QTest::qWait(20);
    });
}

// A balance and a credit line typed are kept to the cent their boxes show once
// left, half away from zero as the currency text rounds, a fifth decimal
// included, and the save, also reached from inside a box, stores that cent.
TEST_F(AccountScreen, TypedAmountsAreKeptToTheCentTheBoxesShow)
{
    struct Case {
        const char* typed;   // "." for the region's decimal sign
        const char* kept;
        bool leftFirst;      // the box left before Save
    };
    const Case cases[] = {
        {"1234.565", "1234.57", true},   {"-5000.005", "-5000.01", true},
        {"12.12495", "12.12", true},     {"12.34567", "12.35", false},
        {"922337203685477.5849", "922337203685477.58", true},
    };
    inEveryRegion([&](const Region& region) {
        file().execute("DELETE FROM Accounts");
        addAccount(file(), "Card", "Credit", cur("100"));
        auto* s = open();
        ASSERT_NE(s, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (c.leftFirst ? " left" : " not left"));
            prompt.clear();
            type(s->txtCredit, typedAmount(c.typed, region.locale));
            type(s->txtBalance, typedAmount(c.typed, region.locale));   // leaves the credit line box
            if (c.leftFirst) {
                s->txtDesignation->setFocus();
                QApplication::processEvents();
                EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur(c.kept)));
            }
            EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
            EXPECT_EQ(s->txtCredit->text(), ui::moneyText(cur(c.kept)));
            s->cmdSave_Click();
            ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
            EXPECT_EQ(show(balance(file(), "Card")), show(cur(c.kept)));
            EXPECT_EQ(file().scalar("SELECT [Credit Line] FROM Accounts").toLongLong(), cur(c.kept).raw());
        }
        s->close();
        QTest::qWait(20);
    });
}

// A balance or credit line that is no amount, left by a click on Save or by
// Alt+S, is told once, nothing is saved and the user is back in the box; left
// by a click on Cancel or by Alt+N, nothing is told and the edit is cancelled.
TEST_F(AccountScreen, ARefusedAmountIsToldOnceAndCancelAlwaysCancels)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    addAccount(file(), "Card", "Credit", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const struct Way {
        const char* name;
        bool cancels;
        std::function<void()> leave;
    } ways[] = {
        {"click on Save", false, [&] { QTest::mouseClick(s->cmdSave, Qt::LeftButton); }},
        {"Alt+S", false, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier); }},
        {"click on Cancel", true, [&] { QTest::mouseClick(s->cmdCancel, Qt::LeftButton); }},
        {"Alt+N", true, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier); }},
    };
    for (QLineEdit* box : {s->txtBalance, s->txtCredit}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(box->objectName().toStdString() + ", " + way.name);
            type(box, "abc");
            ASSERT_EQ(s->mode, app::Mode::Edit);
            prompt.clear();
            way.leave();
            QTest::qWait(5);
            if (way.cancels) {
                EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(" / ").toStdString();
                EXPECT_EQ(s->mode, app::Mode::Browse);
                EXPECT_EQ(box->text(), box == s->txtBalance ? ui::moneyText(cur("100")) : QString());
            } else {
                EXPECT_EQ(prompt.texts(), QStringList{"The value of 'abc' is not a valid currency format."});
                EXPECT_EQ(s->mode, app::Mode::Edit);
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(box->text(), "abc");
                s->cmdCancel_Click();
            }
            EXPECT_EQ(show(balance(file(), "Card")), show(cur("100")));
        }
    }
    s->close();
    QTest::qWait(20);
}
