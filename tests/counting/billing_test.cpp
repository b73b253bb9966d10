// The billing arithmetic of one counted document, the hours row and the
// invoice totals, on the worked examples.
#include "counting/Billing.h"
#include "invoices/InvoiceMath.h"

#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using namespace counting;
using data::Currency;

namespace {

// A row's Total Cost as its invoice stores it when the row is the invoice's only one.
std::optional<data::Currency> totalCostAlone(const ItemLine& item)
{
    // The lone row goes in as a one-element list, so front() is its own total. The result stays
    // optional: a row without a price has no total either, which the character and hourly tests
    // check.
    return invoices::itemTotalCosts({{0, QString(), QString(), item.unitPrice, item.taxPercent}}).front();
}

// The parse result is dereferenced unchecked, here and in pct, so pass only literals that are
// known to parse.
Currency money(const char* text) { return *Currency::parse(text); }
data::Decimal pct(const char* text) { return *data::Decimal::parse(text); }

// Leaves blankLines and the font settings unset, so a test sets just the one it varies. The 65
// characters per line turn font changes into extra lines: 12 of them add 12/65, about 0.18 of a
// line.
ClientTerms grossClient()
{
    ClientTerms c;
    c.name = "Acme Ltd";
    c.billingMethod = "Gross";
    c.grossCost = money("1.25");
    c.charactersPerLine = 65;
    return c;
}

// Bold and italic go into separate slots, so a case with 6 and 6 passes only if billing adds the
// slots up to 12.
DocumentCounts counts(int lines, int bold = 0, int italic = 0, int blank = 0)
{
    DocumentCounts d;
    d.lines = lines;
    d.fontChanges[size_t(wordproc::FontAttribute::Bold)] = bold;
    d.fontChanges[size_t(wordproc::FontAttribute::Italic)] = italic;
    d.blankLines = blank;
    return d;
}

} // namespace

TEST(Billing, LinesAfterFontChangesRoundHalfToEven)
{
    // The result is lines + total / cpl, rounded to a whole line. An empty or zero cpl falls back
    // to 65, so neither can cause a division by zero.
    struct Case { int lines, total; std::optional<qint64> cpl; int expected; };
    // The ties need a divisor of 64, since 32/64 is exactly one half: 118.5 goes down to 118 and
    // 119.5 up to 120. In the row with cpl 0, 33/65 is just over one half, so it rounds up without
    // being a tie.
    const Case cases[] = {
        {118, 12, 65, 118},              // 118.18
        {118, 32, 64, 118},              // 118.5 goes to the even neighbour
        {119, 32, 64, 120},              // 119.5 too
        {118, 12, std::nullopt, 118},    // empty: 65 per line
        {100, 33, 0, 101},               // 0: 65 per line, 100.51
        {100, 0, 65, 100},
        {0, 195, 65, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesWithFontChanges(c.lines, c.total, c.cpl), c.expected) << c.lines << " + " << c.total;
}

TEST(Billing, GrossDocumentRows)
{
    struct Case {
        const char* what;
        // Three states: only an explicit false takes the blank lines off, while true and empty
        // both leave the line count alone.
        std::optional<bool> blankLines;
        DocumentCounts counts;
        const char* description;
        const char* price;
        const char* total;
    };
    // Traced for the first row: 118 - 4 blank = 114 lines, plus 12/65 gives 114.18, billed as 114.
    // Then 114 x 1.25 = 142.50, and 8% tax of 11.40 makes 153.90. The note still names the 12
    // changes although they added no whole line.
    const Case cases[] = {
        {"worked example", false, counts(118, 6, 6, 4),
         "Report.doc:  114 Gross Lines at $1.25/Lines (w/12 font changes)", "142.50", "153.90"},
        {"blank lines counted", true, counts(118, 6, 6, 4),
         "Report.doc:  118 Gross Lines at $1.25/Lines (w/12 font changes)", "147.50", "159.30"},
        {"blank lines empty: no walk, nothing subtracted", std::nullopt, counts(118, 0, 0, 4),
         "Report.doc:  118 Gross Lines at $1.25/Lines", "147.50", "159.30"},
        {"six font changes", true, counts(120, 6),
         "Report.doc:  120 Gross Lines at $1.25/Lines (w/6 font changes)", "150.00", "162.00"},
    };
    for (const Case& c : cases) {
        ClientTerms client = grossClient();
        client.blankLines = c.blankLines;
        const ItemLine item = billDocument("Report.doc", c.counts, client, runRate(client), pct("8"));
        EXPECT_EQ(item.description, c.description) << c.what;
        ASSERT_TRUE(item.unitPrice) << c.what;
        EXPECT_EQ(*item.unitPrice, money(c.price)) << c.what;
        EXPECT_EQ(*totalCostAlone(item), money(c.total)) << c.what;
        EXPECT_EQ(item.taxPercent, pct("8"));
    }
}

TEST(Billing, CharacterDocumentRows)
{
    struct Case {
        const char* what;
        std::optional<bool> blankSpaces;
        // Here an empty or zero value means no price at all, unlike the line count of a Gross
        // client, which falls back to 65.
        std::optional<qint64> cpl;
        int fontChanges;
        const char* description;
        // nullopt means the row must come back without a price, which is not the same as a price
        // of zero.
        std::optional<const char*> price;
    };
    // The price is characters x rate / characters per line, rounded to the cent: 6512 x 1.10 / 65
    // = 110.203, so 110.20. Font changes are added to the characters one for one, without the
    // client's weight: 6512 + 8 = 6520, which gives 110.34.
    const Case cases[] = {
        {"without spaces", false, 65, 0, "Report.doc:  6512 Characters at $1.10/65 Characters", "110.20"},
        {"spaces empty: without spaces", std::nullopt, 65, 0, "Report.doc:  6512 Characters at $1.10/65 Characters",
         "110.20"},
        {"with spaces", true, 65, 0, "Report.doc:  7800 Characters at $1.10/65 Characters", "132.00"},
        {"font changes raise the characters", false, 65, 8,
         "Report.doc:  6520 Characters at $1.10/65 Characters (w/8 font changes)", "110.34"},
        {"no characters per line: no price", false, std::nullopt, 0, "Report.doc:  6512 Characters at $1.10/ Characters",
         std::nullopt},
        {"zero characters per line: no price", false, 0, 0, "Report.doc:  6512 Characters at $1.10/0 Characters",
         std::nullopt},
    };
    for (const Case& c : cases) {
        ClientTerms client;
        client.billingMethod = "Character";
        client.characterCost = money("1.10");
        client.blankSpaces = c.blankSpaces;
        client.charactersPerLine = c.cpl;
        DocumentCounts d;
        // The two character counts differ, so taking the wrong one changes both the description
        // and the price.
        d.characters = 6512;
        d.charactersWithSpaces = 7800;
        d.lines = 100;
        d.fontChanges[0] = c.fontChanges;
        const ItemLine item = billDocument("Report.doc", d, client, runRate(client), pct("8"));
        EXPECT_EQ(item.description, c.description) << c.what;
        EXPECT_EQ(item.unitPrice.has_value(), c.price.has_value()) << c.what;
        if (c.price) {
            EXPECT_EQ(*item.unitPrice, money(*c.price)) << c.what;
            // Tax is rounded to the cent before it is added: 8% of 110.20 is 8.816, taken as 8.82,
            // for a total of 119.02.
            EXPECT_EQ(*totalCostAlone(item), *item.unitPrice + item.unitPrice->percent(pct("8"), 2)) << c.what;
        } else {
            EXPECT_FALSE(totalCostAlone(item)) << c.what;
        }
    }
}

TEST(Billing, HourlyRowsAndTheHoursRow)
{
    ClientTerms client;
    client.billingMethod = "";            // anything but Gross and Character bills by the hour
    client.hourlyCost = money("40");
    client.fontFlags[1] = true;
    const RunRate rate = runRate(client);
    EXPECT_EQ(rate.method, BillingMethod::Hourly);
    EXPECT_EQ(rate.unitWord, "Hour");

    // For an hourly client a document row only reports its lines. It carries no price, no total
    // and no font note, even with six changes and a font flag set; the money comes from the
    // separate hours row.
    const ItemLine doc = billDocument("Memo.wpd", counts(120, 6), client, rate, pct("8"));
    EXPECT_EQ(doc.description, "Memo.wpd:  120 Gross Lines");
    EXPECT_FALSE(doc.unitPrice);
    EXPECT_FALSE(totalCostAlone(doc));

    struct Case { const char* typed; const char* description; const char* price; };
    // Hours are normalised before they are shown: trailing zeros and outer spaces go, and a
    // missing leading zero is added. Zero hours still give a priced row, and negative hours a
    // negative price. The texts assume a region with a point for decimals and a comma for groups.
    const Case cases[] = {
        {"2.5", "2.5 Hours at $40.00/Hour", "100.00"},
        {"2.50", "2.5 Hours at $40.00/Hour", "100.00"},
        {"0", "0 Hours at $40.00/Hour", "0"},
        {"-1", "-1 Hours at $40.00/Hour", "-40.00"},
        {" 3 ", "3 Hours at $40.00/Hour", "120.00"},
        {"1,500", "1500 Hours at $40.00/Hour", "60000.00"},
        {".25", "0.25 Hours at $40.00/Hour", "10.00"},
    };
    for (const Case& c : cases) {
        const auto hours = parseHours(c.typed);
        ASSERT_TRUE(hours) << c.typed;
        const ItemLine row = billHours(*hours, rate, pct("8"));
        EXPECT_EQ(row.description, c.description) << c.typed;
        EXPECT_EQ(*row.unitPrice, money(c.price)) << c.typed;
    }
    // A comma must set off a full group of three digits, so "1,5" is refused while "1,500" above
    // is accepted.
    for (const char* bad : {"abc", "", " ", "2.5h", "1,5", "."})
        EXPECT_FALSE(parseHours(bad)) << bad;
}

// The hours answer is read in the user's region and written back in it.
TEST(Billing, HoursInEveryRegion)
{
    using namespace testing_support;
    ClientTerms client;
    // billingMethod stays unset, which also bills by the hour, so runRate picks up this hourly
    // cost.
    client.hourlyCost = money("40");
    inEveryRegion([&](const Region& region) {
        const QString typed = typedAmount("2.25", region.locale);
        const auto hours = parseHours(typed);
        ASSERT_TRUE(hours) << typed.toStdString();
        const ItemLine row = billHours(*hours, runRate(client), pct("8"));
        EXPECT_EQ(*row.unitPrice, money("90"));
        // Starting with the typed text itself proves that the description uses the region's own
        // decimal sign.
        EXPECT_EQ(row.description, typed + " Hours at " + ui::moneyText(money("40")) + "/Hour");
        // The region's own way of writing 1500, with any group sign it uses, must read back as the
        // plain number.
        EXPECT_EQ(parseHours(region.locale.toString(1500)), pct("1500"));
    });
    // Named so that the region stays in force for the check below; a temporary would be gone
    // before it ran.
    RegionScope germany(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(parseHours("2.5"));   // a group, not a decimal sign, in Germany
}

// The rate is billed as the client's row keeps it, four decimals, and the
// description shows every decimal it has (two at least).
TEST(Billing, RatesAreBilledAsKept)
{
    ClientTerms client = grossClient();
    client.grossCost = money("1.255");
    EXPECT_EQ(runRate(client).rate, money("1.255"));
    client.grossCost = money("0.0002");
    EXPECT_EQ(runRate(client).rate, money("0.0002"));
    // 25000 x 0.0002 is exactly 5. Rounding the rate to the cent first would make it zero and bill
    // nothing.
    const ItemLine row = billDocument("Report.doc", counts(25000), client, runRate(client), pct("0"));
    EXPECT_EQ(row.description, "Report.doc:  25000 Gross Lines at $0.0002/Lines");
    EXPECT_EQ(*row.unitPrice, money("5"));
    client.grossCost = money("1.25");
    EXPECT_EQ(billDocument("Report.doc", counts(2), client, runRate(client), pct("0")).description,
              "Report.doc:  2 Gross Lines at $1.25/Lines");
    // A client without a stored rate gets a rate of zero rather than a failure.
    client.grossCost.reset();
    EXPECT_EQ(runRate(client).rate, Currency{});

    client.billingMethod = "Character";
    client.charactersPerLine.reset();
    // With no characters per line the number is simply left out and the space before the word
    // stays, hence "$1.10/ Characters" in the character rows.
    EXPECT_EQ(runRate(client).unitWord, " Characters");
}

TEST(Billing, FontWeightAndNote)
{
    ClientTerms c;
    // The weight is 2 until fontValue is set.
    EXPECT_EQ(c.fontWeight(), 2);
    c.fontValue = 3;
    EXPECT_EQ(c.fontWeight(), 3);
    EXPECT_FALSE(c.anyFontSelected());
    // A flag stored as false counts the same as one never set.
    c.fontFlags[8] = false;
    EXPECT_FALSE(c.anyFontSelected());
    c.fontFlags[8] = true;
    EXPECT_TRUE(c.anyFontSelected());
    // The note is appended straight to the description, so it brings its own leading space and is
    // empty for zero changes. The wording stays plural even for one.
    EXPECT_EQ(fontChangeNote(0), "");
    EXPECT_EQ(fontChangeNote(1), " (w/1 font changes)");
}

TEST(Billing, InvoiceTotals)
{
    struct Case {
        const char* what;
        std::vector<std::optional<Currency>> prices;
        const char* tax;
        std::optional<Currency> previous;
        const char *sub, *taxTotal, *current;
    };
    // In the first row the tax is 1.00 + 0.58 = 1.58, and 19.75 + 1.58 + 100 = 121.33. In the
    // last, 8.25% of 0.05 is 0.0041 per row; three make 0.0123, shown as 0.01, where rounding each
    // row to the cent would have lost the tax entirely. An empty previous balance counts as zero.
    const Case cases[] = {
        {"worked example", {money("12.50"), money("7.25")}, "8", money("100"), "19.75", "1.58", "121.33"},
        {"unpriced rows add nothing", {money("12.50"), std::nullopt, money("7.25")}, "8", money("100"), "19.75", "1.58",
         "121.33"},
        {"no previous balance", {money("10")}, "8", std::nullopt, "10", "0.80", "10.80"},
        {"no previous balance, nothing billed", {std::nullopt}, "8", std::nullopt, "0", "0", "0"},
        {"nothing billed keeps the previous balance", {money("0")}, "8", money("55.10"), "0", "0", "55.10"},
        {"tax 0", {money("10")}, "0", money("5"), "10", "0", "15"},
        // A balance kept to four decimals keeps them in the new balance, as the invoice's save stores it.
        {"previous with four decimals", {money("10")}, "8", money("100.005"), "10", "0.80", "110.805"},
        {"negative previous with four decimals", {money("48.14")}, "0", money("-24.5911"), "48.14", "0", "23.5489"},
        // Each row's tax is taken to four decimals before it is added.
        {"tax per row", {money("0.05"), money("0.05"), money("0.05")}, "8.25", std::nullopt, "0.15", "0.01", "0.16"},
    };
    for (const Case& c : cases) {
        const InvoiceTotals t = invoiceTotals(c.prices, pct(c.tax), c.previous);
        EXPECT_EQ(t.subTotal, money(c.sub)) << c.what;
        EXPECT_EQ(t.tax, money(c.taxTotal)) << c.what;
        EXPECT_EQ(t.currentBalance, money(c.current)) << c.what;
    }
    // Total Cost with tax 0 equals the price.
    EXPECT_EQ(*invoices::itemTotalCosts({{0, QString(), QString(), money("12.34"), pct("0")}}).front(), money("12.34"));
}
