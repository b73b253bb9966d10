// The billing-rate pop-up over a client just copied from an invoice.
#include "clients/frmAddBilling.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace clients;
using testing_support::TestEnv;

namespace {
qint64 addTermsClient(app::AppState& st)
{
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], [Blank Spaces], "
                          "CharactersPerLine, Balance) VALUES (?, 'Character', 12500, 1, 65, 990000)",
                          {QString("O") + QChar(0x00B4) + "Neil"});
    return st.gDatabase->lastInsertId();
}
QVariant col(app::AppState& st, const QString& c)
{
    return st.gDatabase->scalar(QString("SELECT [%1] FROM Clients").arg(c));
}
} // namespace

TEST(AddBilling, ShowsTheClientsTermsAndOkWritesThem)
{
    TestEnv env;
    auto a = env.workstation();
    addTermsClient(**a);
    frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
    EXPECT_EQ(dlg.windowTitle(), "Add Billing");
    EXPECT_TRUE(dlg.optCharacters->isChecked());
    EXPECT_EQ(dlg.txtGrossCost->text(), "$1.25");
    EXPECT_EQ(dlg.txtHourlyCost->text(), "");
    EXPECT_TRUE(dlg.chkCountSpaces->isChecked());
    EXPECT_FALSE(dlg.chkBlankLines->isChecked());
    EXPECT_EQ(dlg.txtChar->text(), "65");

    QTest::mouseClick(dlg.optHourly, Qt::LeftButton);
    QTest::keyClicks(dlg.txtHourlyCost, "20");
    dlg.txtChar->clear();
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(col(**a, "Billing Method").toString(), "Hourly");
    EXPECT_EQ(col(**a, "Hourly Cost").toLongLong(), 200000);
    EXPECT_TRUE(col(**a, "CharactersPerLine").isNull());
    EXPECT_EQ(col(**a, "Balance").toLongLong(), 990000);     // nothing else is touched
}

TEST(AddBilling, RefusesBadValuesAndALockedClient)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    addTermsClient(**a);
    frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
    QTest::keyClicks(dlg.txtCharacterCost, "abc");
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "The value of 'abc' is not a valid currency format.");
    EXPECT_TRUE(col(**a, "Character Cost").isNull());

    dlg.txtCharacterCost->setText("2");
    a->state.gDatabase->execute("UPDATE Clients SET [Select] = 'BETA'");
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "Record is currently locked by Computer: BETA.");
    EXPECT_TRUE(col(**a, "Character Cost").isNull());

    // No client of that name: the pop-up is empty and OK writes nothing.
    frmAddBilling none(**a, "Nobody");
    EXPECT_FALSE(none.clientIndex());
    EXPECT_FALSE(none.optGross->isChecked() || none.optCharacters->isChecked() || none.optHourly->isChecked());
    QTest::mouseClick(none.cmdOK, Qt::LeftButton);
    EXPECT_EQ(none.result(), QDialog::Accepted);
}

TEST(AddBilling, TabOrder)
{
    TestEnv env;
    auto a = env.workstation();
    addTermsClient(**a);
    frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
    const QList<QWidget*> order = {dlg.cmdOK,    dlg.txtGrossCost, dlg.txtHourlyCost, dlg.txtChar,       dlg.txtCharacterCost,
                                   dlg.optGross, dlg.optHourly,    dlg.optCharacters, dlg.chkBlankLines, dlg.chkCountSpaces};
    QList<QWidget*> seen;
    QWidget* w = order.front();
    do {
        if (order.contains(w) && !seen.contains(w)) seen << w;
        w = w->nextInFocusChain();
    } while (w != order.front());
    EXPECT_EQ(seen, order);
}

// The pop-up has no Cancel button: Esc leaves it open with what was typed,
// and only its close box closes it without writing.
TEST(AddBilling, EscapeLeavesThePopUpOpenAndTheCloseBoxWritesNothing)
{
    TestEnv env;
    auto a = env.workstation();
    addTermsClient(**a);
    frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::setActiveWindow(&dlg);
    QTest::keyClicks(dlg.txtHourlyCost, "20");
    for (QWidget* focus : std::initializer_list<QWidget*>{dlg.cmdOK, dlg.txtHourlyCost, dlg.optGross, dlg.chkBlankLines}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        dlg.show();
    }
    EXPECT_TRUE(dlg.txtHourlyCost->text().contains("20")) << dlg.txtHourlyCost->text().toStdString();
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(col(**a, "Hourly Cost").isNull());
    EXPECT_EQ(col(**a, "Billing Method").toString(), "Character");
}

// A characters per line typed with a fraction is stored as the whole number
// nearest to it, a half going to the even neighbour, as every rounding here.
TEST(AddBilling, CharactersPerLineRoundHalfToEven)
{
    const struct { const char* typed; qint64 stored; } cases[] = {
        {"66.5", 66}, {"67.5", 68}, {"65.4", 65}, {"65.6", 66}, {"65", 65},
    };
    for (const auto& c : cases) {
        TestEnv env;
        auto a = env.workstation();
        addTermsClient(**a);
        frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
        dlg.txtChar->clear();
        QTest::keyClicks(dlg.txtChar, c.typed);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(col(**a, "CharactersPerLine").toLongLong(), c.stored) << c.typed;
    }
}

// A rate below the cent is shown, typed and stored with every decimal it
// keeps; a fifth decimal is refused, never rounded away, in every region.
TEST(AddBilling, RatesKeepEveryDecimalTheyHold)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        addTermsClient(**a);
        a->state.gDatabase->execute("UPDATE Clients SET [Gross Cost] = 125");
        const auto kept = [](const char* plain) { return data::Currency::parse(plain)->formatAsKept(); };
        frmAddBilling dlg(**a, QString("O") + QChar(0x00B4) + "Neil");
        EXPECT_EQ(dlg.txtGrossCost->text(), kept("0.0125"));

        QTest::keyClicks(dlg.txtHourlyCost, typedAmount("12.3456", region.locale));
        QTest::keyClicks(dlg.txtCharacterCost, typedAmount("0.12345", region.locale));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(a->prompt->lastText(), "The value of '" + typedAmount("0.12345", region.locale)
                                             + "' has more than four decimals. Enter at most four decimals.");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(col(**a, "Character Cost").isNull());

        dlg.txtCharacterCost->clear();
        QTest::keyClicks(dlg.txtCharacterCost, typedAmount("0.0150", region.locale));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.txtCharacterCost->text(), kept("0.015"));
        EXPECT_EQ(dlg.txtHourlyCost->text(), kept("12.3456"));
        EXPECT_EQ(col(**a, "Gross Cost").toLongLong(), 125);
        EXPECT_EQ(col(**a, "Hourly Cost").toLongLong(), 123456);
        EXPECT_EQ(col(**a, "Character Cost").toLongLong(), 150);
    });
}

// A client with no billing method (one just copied from an invoice) shows
// the gross option, which is what OK stores for it; a word that is none of
// the three shows it too.
TEST(AddBilling, AClientWithNoMethodShowsGross)
{
    for (const char* stored : {"", "NULL", "Lines"}) {
        SCOPED_TRACE(stored);
        TestEnv env;
        auto a = env.workstation();
        a->state.gDatabase->execute(QString("INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('Copied', %1)")
                                        .arg(QString(stored) == "NULL" ? "NULL" : QString("'%1'").arg(stored)));
        frmAddBilling dlg(**a, "Copied");
        EXPECT_TRUE(dlg.optGross->isChecked());
        EXPECT_FALSE(dlg.optCharacters->isChecked() || dlg.optHourly->isChecked());
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(col(**a, "Billing Method").toString(), "Gross");
    }
}

// Two workstations give one client its terms with the pop-up: the later OK
// names the terms the other stored since its pop-up showed them and writes
// only on the user's word; No shows the stored terms, which a second OK keeps.
TEST(AddBilling, OkNamesTermsAnotherWorkstationStoredMeanwhileAndWritesOnlyOnTheUsersWord)
{
    testing_support::RegionScope region(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString name = "Baker";
    // Each term with both values, as every such question quotes them.
    const QString asked = "Another workstation has changed this client's billing terms since this window showed them."
                          "\n\nCost per Hour\nThere: $50.00\nYours: no amount\n\nCount/Billing Method\nThere: "
                          "\"Hourly\"\nYours: \"Gross\"\n\nStore yours over them?  Yes stores what this window "
                          "shows; No shows the stored terms.";
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "stored over" : "shown as stored");
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        // Just copied from an archived invoice: no terms yet.
        a->state.gDatabase->execute("INSERT INTO Clients ([Client Name], Street) VALUES (?, '1 High St')", {name});
        frmAddBilling first(**a, name);
        ASSERT_TRUE(first.optGross->isChecked());

        frmAddBilling second(**b, name);
        QTest::mouseClick(second.optHourly, Qt::LeftButton);
        QTest::keyClicks(second.txtHourlyCost, "50");
        QTest::mouseClick(second.cmdOK, Qt::LeftButton);
        ASSERT_EQ(second.result(), QDialog::Accepted);
        // The other workstation also copies the invoice's address again: not a term, nothing to tell.
        b->state.gDatabase->execute("UPDATE Clients SET Street = '2 High St'");

        a->prompt->clear();
        a->prompt->answers = {answer};
        QTest::mouseClick(first.cmdOK, Qt::LeftButton);
        EXPECT_EQ(a->prompt->texts(), QStringList{asked});
        if (answer == ui::Answer::Yes) {
            EXPECT_EQ(first.result(), QDialog::Accepted);
            EXPECT_EQ(col(**a, "Billing Method").toString(), "Gross");
            EXPECT_TRUE(col(**a, "Hourly Cost").isNull());
            continue;
        }
        EXPECT_NE(first.result(), QDialog::Accepted);
        EXPECT_EQ(col(**a, "Billing Method").toString(), "Hourly");
        EXPECT_EQ(col(**a, "Hourly Cost").toLongLong(), 500000);
        EXPECT_TRUE(first.optHourly->isChecked());
        EXPECT_EQ(first.txtHourlyCost->text(), "$50.00");
        // OK now stores the terms shown, with nothing more to ask.
        a->prompt->clear();
        QTest::mouseClick(first.cmdOK, Qt::LeftButton);
        EXPECT_EQ(a->prompt->texts(), QStringList());
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_EQ(col(**a, "Billing Method").toString(), "Hourly");
        EXPECT_EQ(col(**a, "Hourly Cost").toLongLong(), 500000);
        EXPECT_EQ(col(**a, "Street").toString(), "2 High St");
    }
}
