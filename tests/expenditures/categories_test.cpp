// Fixed and user categories, the vendor memory, and the description list's
// opening and paging.
#include "ExpenditureFixture.h"
#include "expenditures/Categories.h"
#include "expenditures/DescriptionList.h"

#include <gtest/gtest.h>

using namespace expenditures;
using namespace expenditure_test;
using testing_support::TestEnv;

namespace {

TEST(Categories, StoredTextsAndOptions)
{
    const struct {
        const char* stored;
        const char* option;
    } cases[] = {
        {"Commission and Fees", "optComm"},
        {"Material Purchases", "optMaterial"},
        {"Office Expenses", "optOffice"},
        {"Rent or Lease Equipment", "optMachinery"},
        {"Rent or Lease Property", "optProperty"},
        {"In-Town Travel", "optAutoTravel"},
        {"advertising", "optOther"},      // letter case counts: a user category
        {"Supplies ", "optOther"},        // so does a trailing space
        {"Other", "optOther"},
        {"Deposit", "optOther"},
        {"  ", "optOther"},               // blanks are a text: only an empty category chooses none
    };
    for (const auto& c : cases) EXPECT_EQ(optionForStored(c.stored).value_or("none"), c.option) << c.stored;
    EXPECT_FALSE(optionForStored("").has_value());
    EXPECT_EQ(storedForOption("optComm"), "Commission and Fees");
    EXPECT_EQ(storedForOption("optOther"), "Other");
    EXPECT_EQ(storedForOption("optOther", "Deposit"), "Deposit");
    EXPECT_EQ(categoryOptions().size(), 17u);
}

struct Db : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    void row(const QVariant& category, const QString& paidTo, const QString& description = "x")
    {
        db.execute("INSERT INTO Expenditures (Category, [Paid To], Description) VALUES (?, ?, ?)",
                   {category, paidTo.isEmpty() ? QVariant() : QVariant(paidTo), description});
    }
};

using UserCategories = Db;
TEST_F(UserCategories, ListedOnceNeverReservedOrBlank)
{
    for (const char* c : {"Deposit", "Supplies", "Other", "advertising", "Deposit", "  ", "Refund"}) row(c, "");
    row(QVariant(), "");
    EXPECT_EQ(userCategories(db), (QStringList{"Deposit", "advertising", "Refund"}));
}

// Two spellings of one name differ only in letter case: the list offers the
// name once, as it was first entered.
TEST_F(UserCategories, ListedOnceWhateverTheLetterCase)
{
    for (const char* c : {"Travel", "Deposit", "travel", "DEPOSIT", "TRAVEL", "Postage", "postage"}) row(c, "");
    // "Travel" is a button of its own; the other spellings are one category of the user's.
    EXPECT_EQ(userCategories(db), (QStringList{"Deposit", "travel", "Postage"}));
    for (const char* p : {"Staples", "staples", "Acme"}) row("Postage", p);
    EXPECT_EQ(distinctValues(db, "Expenditures", "Paid To"), (QStringList{"Staples", "Acme"}));
}

using VendorMemory = Db;
TEST_F(VendorMemory, TheLatestEnteredRowOfThePayee)
{
    row("Supplies", "Staples");
    row("Travel", "Staples");
    row("Deposit", "Bank");
    row("Supplies", "Acme");
    row(QVariant(), "Acme");   // the latest has no category: nothing
    EXPECT_EQ(lastCategoryForVendor(db, "Staples").value_or("none"), "Travel");
    EXPECT_EQ(lastCategoryForVendor(db, "Bank").value_or("none"), "Deposit");
    EXPECT_EQ(optionForStored(*lastCategoryForVendor(db, "Bank")).value_or("none"), "optOther");
    EXPECT_FALSE(lastCategoryForVendor(db, "Acme").has_value());
    EXPECT_FALSE(lastCategoryForVendor(db, "Nobody").has_value());
    // An apostrophe in a payee is a value like any other.
    row("Meals and Entertainment", "O'Brien");
    EXPECT_EQ(lastCategoryForVendor(db, "O'Brien").value_or("none"), "Meals and Entertainment");
}

using Destinations = Db;
TEST_F(Destinations, DistinctValuesAndTheDistance)
{
    db.execute("INSERT INTO Expenditures (Destination, Distance) VALUES ('Bank', 12), ('Bank', 14), ('Post', NULL), "
               "(' ', 3), (NULL, 4)");
    EXPECT_EQ(distinctValues(db, "Expenditures", "Destination"), (QStringList{"Bank", "Post"}));
    EXPECT_EQ(distanceForDestination(db, "Bank"), "12");
    EXPECT_EQ(distanceForDestination(db, "Post"), "");
    EXPECT_EQ(distanceForDestination(db, "Nowhere"), "");
}

using DescriptionPaging = Db;
TEST_F(DescriptionPaging, HeightsAndSmallLists)
{
    const int heights[] = {250, 250, 520, 760, 1000, 1260, 1480, 1720, 1960, 2200, 2440, 2680, 2920, 3160, 3400, 3400};
    for (int n = 0; n <= 15; ++n) EXPECT_EQ(descriptionListHeightTwips(n), heights[n]) << n;

    DescriptionList list(db, "Expenditures");
    EXPECT_EQ(list.open("", "", 0), 0);   // empty table: one empty row
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.paging().gridRows(), 1);
    for (int i = 0; i < 15; ++i) row("Supplies", "", QString("D%1").arg(i, 2, 10, QChar('0')));
    EXPECT_EQ(list.open("", "", 1), 1);   // 15 records: the bar shows with maximum 1
    EXPECT_TRUE(list.paging().barShown());
    EXPECT_EQ(list.paging().barMax(), 1);
    const auto rows = list.rows();
    ASSERT_EQ(rows.size(), 16u);   // blank row, fifteen records
    EXPECT_TRUE(rows.front().spacer);
    EXPECT_EQ(rows[1].description, "D00");
    EXPECT_EQ(rows[1].index, 1);
}

TEST_F(DescriptionPaging, OpensWhereTheModeSaysAndPages)
{
    // 40 expenditures, two of each description D00..D19.
    for (int i = 0; i < 40; ++i) row("Supplies", "", QString("D%1").arg(i % 20, 2, 10, QChar('0')));
    DescriptionList list(db, "Expenditures");

    // Browsing opens at the shown expenditure: Index 22 is the second "D01".
    EXPECT_EQ(list.open("", "", 22), 1);
    EXPECT_EQ(list.count(), 40);
    EXPECT_EQ(list.paging().topRow(), 3);
    EXPECT_EQ(list.rows()[1].index, 22);
    // Near the end the window shows the last fourteen with the found one selected.
    EXPECT_EQ(list.open("", "", 40), 14);   // the last record: p = 39, row 39 - 40 + 15
    EXPECT_EQ(list.paging().topRow(), 26);
    const auto last = list.rows();
    EXPECT_EQ(last[14].index, 40);
    EXPECT_FALSE(list.paging().bottomSpacer());

    // Entering: the distinct descriptions; Add opens at the first, an edit at the typed text.
    EXPECT_EQ(list.open("Add", "D05", 0), 1);
    EXPECT_EQ(list.count(), 20);
    EXPECT_EQ(list.paging().topRow(), 0);
    list.open("Edit", "D05", 0);
    EXPECT_EQ(list.paging().topRow(), 5);
    EXPECT_EQ(list.rows()[1].description, "D05");
    EXPECT_EQ(list.rows()[1].index, 0);
    list.open("Lookup", "nothing like it", 0);
    EXPECT_EQ(list.paging().topRow(), 0);

    // Paging: a record at a time, a page at a time, stopping at the last fourteen.
    list.open("", "", 1);
    list.paging().down(false);
    EXPECT_EQ(list.paging().topRow(), 1);
    list.paging().down(true);
    EXPECT_EQ(list.paging().topRow(), 15);
    list.paging().down(true);
    EXPECT_EQ(list.paging().topRow(), 26);
    list.paging().up(true);
    EXPECT_EQ(list.paging().topRow(), 12);
    list.paging().fromBar(list.paging().barMax());
    EXPECT_EQ(list.paging().topRow(), 26);
}

} // namespace
