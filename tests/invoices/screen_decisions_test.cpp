// What the invoice screen only shows and asks about, decided without it: the
// counting run's invoice held when the screen takes it over, the words of a
// save the posting refused, what the header takes from its date and amount
// boxes, an invoice never saved, and the items typed into once another
// workstation's change to them is shown.
#include "InvoiceFixture.h"
#include "data/AmountLimit.h"
#include "invoices/HeaderEntry.h"
#include "invoices/InvoiceOutcomes.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/ItemRows.h"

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

// An invoice never saved (the counting run's, holding its unposted mark) is
// flagged while it is browsed and refused to every output with what to do; a
// saved one is neither, and neither is anything while it is added or edited,
// nor on the archive screen, whose invoices were all saved before they moved.
TEST(NeverSaved, OnlyAnInvoiceNeverSavedIsFlaggedAndRefused)
{
    OneWorkstation w;
    addClient(w.db, "Acme", m("0"));
    const qint64 counted = countedInvoice(w.db, "00001", "Acme", "0", "40");
    const qint64 saved = insertInvoice(w.db, "00002", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    const NeverSaved current(w.engine);
    const InvoicePosting archivePosting(w.ws->state.gDatabase, w.ws->state.identity, InvoiceTables::archive());
    const NeverSaved archived(archivePosting);
    const QString refusal = "This invoice has not been saved yet, so its amount is not in the client's balance, and "
                            "it cannot be printed. Save it first (the first Save adds it to the client's balance), "
                            "then print it.";
    const struct {
        const char* name;
        const NeverSaved& decides;
        qint64 index;
        bool browsing;
        QString flag, refused;
    } cases[] = {
        {"never saved, browsed", current, counted, true, "Not Saved Yet:\r\nSave it first", refusal},
        {"never saved, added or edited", current, counted, false, "", refusal},
        {"saved", current, saved, true, "", ""},
        {"no invoice shown", current, 0, true, "", ""},
        {"on the archive screen", archived, counted, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.decides.flag(c.index, c.browsing), c.flag);
        if (c.index != 0) EXPECT_EQ(c.decides.refusal(c.index, "printed", "print"), c.refused);
    }
    // A file that cannot be read shows no flag; the refusal, which acts, tells the failure.
    w.db.execute("DROP TABLE " + data::quoteName(InvoicePosting::unpostedTable()));
    EXPECT_EQ(current.flag(counted, true), "");
    EXPECT_THROW(current.refusal(counted, "printed", "print"), data::DbError);
}

// The items shown again with another workstation's change, a table over
// every item column typed into: the cell typed into keeps the typing, every
// other cell takes what is stored now (the other's change), and the row
// still knows what was typed; a row added elsewhere comes as stored, one
// removed elsewhere goes.
TEST(ItemsTypedOver, OnlyTheCellsTypedIntoKeepTheTyping)
{
    const auto row = [](qint64 index, const char* id, const char* description, const char* price, const char* tax) {
        ItemRow r;
        r.stored = {index, index};   // the item's Invoice Index and Index, as read
        r.itemId = id;
        r.description = description;
        r.unitPrice = cur(price);
        r.taxPercent = data::Decimal::parse(tax);
        return r;
    };
    const auto cell = [](const ItemRow& r, int column) -> QString {
        switch (column) {
        case kItemIdColumn: return r.itemId;
        case kDescriptionColumn: return r.description;
        case kUnitPriceColumn: return r.unitPrice ? r.unitPrice->toPlainString() : "-";
        case kTaxColumn: return r.taxPercent ? r.taxPercent->toPlainString() : "-";
        }
        return {};
    };
    const int columns[] = {kItemIdColumn, kDescriptionColumn, kUnitPriceColumn, kTaxColumn};
    for (const int typed : columns) {
        SCOPED_TRACE(typed);
        // As read: item 1 and item 2; item 1's cell typed into.
        ItemRow typedRow = row(1, "A1", "desc A1", "25", "19");
        ItemRow mine = row(1, "T1", "Typed words", "7.5", "7");
        switch (typed) {
        case kItemIdColumn: typedRow.itemId = mine.itemId; break;
        case kDescriptionColumn: typedRow.description = mine.description; break;
        case kUnitPriceColumn: typedRow.unitPrice = mine.unitPrice, typedRow.priceTyped = true; break;
        case kTaxColumn: typedRow.taxPercent = mine.taxPercent; break;
        }
        typedRow.typedCells = 1u << typed;
        const std::vector<ItemRow> shown = {typedRow, row(2, "A2", "desc A2", "15", "0")};
        // Stored now: every cell of item 1 changed elsewhere, item 2 removed, item 3 added.
        const ItemRow theirs = row(1, "O1", "Other words", "30", "8");
        const std::vector<ItemRow> now = typedKeptOver(shown, {theirs, row(3, "A3", "desc A3", "5", "0")});
        ASSERT_EQ(now.size(), 2u);
        for (const int column : columns)
            EXPECT_EQ(cell(now[0], column), cell(column == typed ? mine : theirs, column)) << column;
        EXPECT_EQ(now[0].typedCells, 1u << typed);
        EXPECT_EQ(now[0].priceTyped, typed == kUnitPriceColumn);
        EXPECT_EQ(now[1].index(), 3);
        EXPECT_EQ(now[1].itemId, "A3");
        EXPECT_EQ(now[1].typedCells, 0u);
    }
}
