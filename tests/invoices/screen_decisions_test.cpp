// What the invoice screen only shows and asks about, decided without it: the
// counting run's invoice held when the screen takes it over, the words of a
// save the posting refused, and what the header takes from its date and
// amount boxes.
#include "InvoiceFixture.h"
#include "data/AmountLimit.h"
#include "invoices/HeaderEntry.h"
#include "invoices/InvoiceOutcomes.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

// The counting run leaves its invoice locked by this computer; Unlock All
// Records may have cleared that, and another workstation may hold it now, or
// it may be gone. Only a held invoice is added; who holds it is told.
TEST(CountedHold, TheRunsInvoiceIsAddedOnlyWhileThisComputerHoldsIt)
{
    struct Case {
        const char* name;
        const char* select;   // the invoice's lock as the screen takes it over ("-": the row is gone)
        bool held;
        const char* told;
        const char* lockAfter;
    };
    const Case cases[] = {
        {"the run's lock", "ALPHA", true, "", "ALPHA"},
        {"the lock cleared by Unlock All Records", "", true, "", "ALPHA"},
        {"another computer holds it", "BETA", false, "Record is currently locked by Computer: BETA.", "BETA"},
        {"ticked in a list elsewhere", "x2222", false, "Record is currently ticked in a list on another workstation.", "x2222"},
        {"gone", "-", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneWorkstation w;
        addClient(w.db, "Acme", m("0"));
        const qint64 inv = countedInvoice(w.db, "00001", "Acme", "0", "40");
        const QString select = c.select;
        if (select == "-") w.db.execute("DELETE FROM Invoices WHERE [Index] = ?", {inv});
        else if (select.isEmpty()) w.db.execute("UPDATE Invoices SET [Select] = NULL WHERE [Index] = ?", {inv});
        else lockInvoice(w.db, inv, select);
        const InvoicePosting::CountedHold hold = w.engine.holdCounted(inv);
        EXPECT_EQ(hold.held, c.held);
        EXPECT_EQ(hold.told, c.told);
        EXPECT_EQ(w.db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {inv}).toString(), c.lockAfter);
    }
}

// The save's refusals, one table: the number box is the one to mend where the
// number is at fault; a number taken is the table's refusal where the screen
// checks no number; a failure the table does not name is told with its cause.
TEST(SaveRefusal, EachRefusalIsToldInItsWordsAndNamesTheBoxToMend)
{
    struct Case {
        Outcome outcome;
        bool checksNumber;
        const char* begins;
        bool error;
        bool mendsNumber;
    };
    const Case cases[] = {
        {Outcome::NumberEmpty, true, "The Invoice Number Text Box cannot be left blank.", false, true},
        {Outcome::NumberTaken, true, "The Invoice Number already exists in the database.", true, true},
        {Outcome::NumberTaken, false, "The Invoice Number you have entered already exists in the Current database.",
         false, false},
        {Outcome::DuplicateNumber, true, "The Invoice Number you have entered already exists in the Current database.",
         false, false},
        {Outcome::NumberArchived, true, "The entered Invoice Number already exists in your Archive database.", false,
         true},
        {Outcome::ClientHeld, true,
         "Unable to Update Client Account Information on Client Screen. The client's record is currently locked by "
         "Computer: BETA.",
         true, false},
        {Outcome::ClientGone, true, "The client of this invoice has been deleted on another workstation", false, false},
        {Outcome::Failed, true, "An error has been encountered. Please try again.\n\ndisk I/O error", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        SCOPED_TRACE(c.checksNumber);
        const SaveRefusalTold told = saveRefusalTold(c.outcome, "BETA", "disk I/O error", c.checksNumber);
        EXPECT_TRUE(told.text.startsWith(c.begins)) << told.text.toStdString();
        EXPECT_EQ(told.error, c.error);
        EXPECT_EQ(told.mendsNumber, c.mendsNumber);
    }
}

// The date box as the save takes it: a date typed is the date; the stored
// value still shown as filled stays as stored (with any time of day it
// keeps); a time alone names no day and is refused; an empty box is no date.
TEST(InvoiceDate, TheSaveTakesADateKeepsTheStoredOneShownAndRefusesATimeAlone)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* typed;
        std::optional<QString> storedShown;
        std::optional<QDate> date;
        bool keepStored;
        bool refused;
    };
    const QDate d(2024, 3, 15);
    const Case cases[] = {
        {"3/15/2024", std::nullopt, d, false, false},
        {"3/15/2024", QString("3/15/2024"), d, true, false},
        {"3/15/2024", QString("3/14/2024"), d, false, false},
        {"9:15 AM", QString("3/15/2024"), std::nullopt, false, true},
        {"not a date", QString("3/15/2024"), std::nullopt, true, false},
        {"", QString("3/15/2024"), std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const DateTaken t = takeInvoiceDate(c.typed, c.storedShown);
        EXPECT_EQ(t.date, c.date);
        EXPECT_EQ(t.keepStored, c.keepStored);
        EXPECT_EQ(!t.refusal.isEmpty(), c.refused) << t.refusal.toStdString();
        if (c.refused) EXPECT_TRUE(t.refusal.contains(c.typed)) << t.refusal.toStdString();
    }
}

// A Previous Balance or Payment typed is taken when it is an amount whose
// totals can be worked out; else refused with the typed text, or as too large.
TEST(InvoiceAmount, AnAmountIsTakenUnlessItIsNoAmountOrTakesTheTotalsPastTheLargest)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(amountRefusal("", std::nullopt, false), "");
    EXPECT_EQ(amountRefusal("12.50", cur("12.50"), false), "");
    EXPECT_EQ(amountRefusal("12.50", cur("12.50"), true), data::amountTooLargeText());
    EXPECT_EQ(amountRefusal("12x", std::nullopt, false), ui::numericRefusal("12x"));
    EXPECT_NE(amountRefusal("12x", std::nullopt, false), "");
}
