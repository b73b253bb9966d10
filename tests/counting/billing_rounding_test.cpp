// Prices whose exact value has more than four decimals are rounded to the
// cent once, half to even: a first rounding to the money type's four
// decimals must not turn 0.754950 into a half-cent tie that then goes up.
#include "counting/Billing.h"

#include <gtest/gtest.h>

using namespace counting;
using data::Currency;

namespace {

Currency money(const char* text) { return *Currency::parse(text); }

} // namespace

TEST(BillingRounding, CharacterPriceIsRoundedToTheCentOnce)
{
    struct Case { const char* rate; qint64 cpl; int characters; const char* price; };
    const Case cases[] = {
        {"1.25", 101, 61, "0.75"},     // 0.754950...: below the half cent
        {"1.25", 101, 40, "0.50"},     // 0.495049...: above the half cent
        {"1.00", 200, 1, "0.00"},      // 0.005 exactly: to the even cent
        {"1.00", 200, 3, "0.02"},      // 0.015 exactly: to the even cent
        {"1.10", 65, 6512, "110.20"},  // the usual case is unchanged
    };
    for (const Case& c : cases) {
        ClientTerms client;
        client.billingMethod = "Character";
        client.characterCost = money(c.rate);
        client.charactersPerLine = c.cpl;
        client.blankSpaces = false;
        DocumentCounts counts;
        counts.characters = c.characters;
        const ItemLine row = billDocument("Report.doc", counts, client, runRate(client), data::Decimal{});
        ASSERT_TRUE(row.unitPrice) << c.characters;
        EXPECT_EQ(*row.unitPrice, money(c.price)) << c.rate << " x " << c.characters << " / " << c.cpl;
        EXPECT_EQ(*row.totalCost, money(c.price)) << c.characters;
    }
}

TEST(BillingRounding, HoursPriceIsRoundedToTheCentOnce)
{
    struct Case { const char* typed; const char* rate; const char* price; };
    const Case cases[] = {
        {"0.667", "44.85", "29.91"},   // 29.91495: below the half cent
        {"0.333", "45.15", "15.03"},   // 15.03495: below the half cent
        {"0.125", "0.20", "0.02"},     // 0.025 exactly: to the even cent
        {"0.125", "0.60", "0.08"},     // 0.075 exactly: to the even cent
        {"0.35", "0.10", "0.04"},      // 0.035, not exact in binary: still a tie
        {"2.5", "40.00", "100.00"},
    };
    for (const Case& c : cases) {
        ClientTerms client;
        client.billingMethod = "Hourly";
        client.hourlyCost = money(c.rate);
        const auto hours = parseHours(c.typed);
        ASSERT_TRUE(hours) << c.typed;
        const ItemLine row = billHours(*hours, runRate(client), data::Decimal{});
        ASSERT_TRUE(row.unitPrice) << c.typed;
        EXPECT_EQ(*row.unitPrice, money(c.price)) << c.typed << " h at " << c.rate;
    }
}
