// Prices whose exact value has more than four decimals are rounded to the
// cent once, half to even: a first rounding to the money type's four
// decimals must not turn 0.754950 into a half-cent tie that then goes up.
#include "counting/Billing.h"
#include "invoices/InvoiceMath.h"
#include "counting/WordCount.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using namespace counting;
using data::Currency;

namespace {

// A row's Total Cost as its invoice stores it when the row is the invoice's only one.
std::optional<data::Currency> totalCostAlone(const ItemLine& item)
{
    return invoices::itemTotalCosts({{0, QString(), QString(), item.unitPrice, item.taxPercent}}).front();
}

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
        EXPECT_EQ(*totalCostAlone(row), money(c.price)) << c.characters;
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

// Rates below a cent are real rates (rates are kept to four decimals): the
// invoice run bills them as stored, as the word-count tab prices them, and
// both agree with the exact price rounded once to the cent, half to even.
TEST(BillingRounding, TinyRatesBillAsStoredOnTheRunAndTheTab)
{
    // Cents of rate x count / perLine, the rate in ten-thousandths: exact
    // integers, half to even.
    auto reference = [](std::int64_t rateRaw, std::int64_t count, std::int64_t perLine) {
        const std::int64_t num = rateRaw * count, den = 100 * perLine;
        std::int64_t q = num / den;
        const std::int64_t r = num % den;
        if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
        return Currency::fromRaw(q * 100);
    };
    const int lineCounts[] = {1, 24, 25, 26, 49, 50, 51, 99, 125, 1626, 4999, 12345, 250000};
    const int characterCounts[] = {1, 1625, 1626, 3250, 6512, 81250, 162500, 1000003};
    const qint64 perLines[] = {65, 60, 1};
    int compared = 0;
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        for (std::int64_t raw = 1; raw <= 99; ++raw) {
            const Currency rate = Currency::fromRaw(raw);
            const QString typed = testing_support::typedAmount(rate.toPlainString().toLatin1().constData(),
                                                              region.locale);
            ClientTerms gross;
            gross.billingMethod = "Gross";
            gross.grossCost = rate;
            for (int lines : lineCounts) {
                DocumentCounts counts;
                counts.lines = lines;
                const Currency exact = reference(raw, lines, 1);
                const ItemLine row = billDocument("Report.doc", counts, gross, runRate(gross), data::Decimal{});
                ASSERT_TRUE(row.unitPrice);
                EXPECT_EQ(row.unitPrice->toPlainString(), exact.toPlainString()) << typed.toStdString() << " x " << lines;
                WordCountStatistics s;
                s.lines = lines;
                EXPECT_EQ(*grossMethod(s, typed, true).cost, ui::moneyText(exact)) << typed.toStdString() << " x " << lines;
                ++compared;
            }
            for (qint64 perLine : perLines) {
                ClientTerms chars;
                chars.billingMethod = "Character";
                chars.characterCost = rate;
                chars.charactersPerLine = perLine;
                chars.blankSpaces = false;
                for (int characters : characterCounts) {
                    DocumentCounts counts;
                    counts.characters = characters;
                    const Currency exact = reference(raw, characters, perLine);
                    const ItemLine row = billDocument("Report.doc", counts, chars, runRate(chars), data::Decimal{});
                    ASSERT_TRUE(row.unitPrice);
                    EXPECT_EQ(row.unitPrice->toPlainString(), exact.toPlainString())
                        << typed.toStdString() << " x " << characters << " / " << perLine;
                    WordCountStatistics s;
                    s.characters = characters;
                    EXPECT_EQ(*characterMethod(s, QString::number(perLine), typed, false).cost, ui::moneyText(exact))
                        << typed.toStdString() << " x " << characters << " / " << perLine;
                    ++compared;
                }
            }
        }
    });
    EXPECT_EQ(compared, 4 * 99 * (13 + 3 * 8));
}
