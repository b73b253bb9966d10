// Prices whose exact value has more than four decimals are rounded to the
// cent once, an exact half cent away from zero as the currency text shows it:
// a first rounding to the money type's four decimals must not turn 0.754950
// into a half-cent tie that then goes up.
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
        {"1.00", 200, 1, "0.01"},      // 0.005 exactly: away from zero
        {"1.00", 200, 3, "0.02"},      // 0.015 exactly: away from zero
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
        {"0.125", "0.20", "0.03"},     // 0.025 exactly: away from zero
        {"0.125", "0.60", "0.08"},     // 0.075 exactly: away from zero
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
// both agree with the exact price rounded once to the cent, an exact half
// away from zero.
TEST(BillingRounding, TinyRatesBillAsStoredOnTheRunAndTheTab)
{
    // Cents of rate x count / perLine, the rate in ten-thousandths: exact
    // integers, a half away from zero (every rate here is positive).
    auto reference = [](std::int64_t rateRaw, std::int64_t count, std::int64_t perLine) {
        const std::int64_t num = rateRaw * count, den = 100 * perLine;
        std::int64_t q = num / den;
        const std::int64_t r = num % den;
        if (2 * r >= den) ++q;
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

// A price that is an exact half cent is billed as its currency text shows
// it: away from zero. The invoice run's row, the hours row and the word-count
// tab agree with the cent the screen shows for the exact price, in every
// region, up to the largest amounts (where a binary double could not even
// hold the half cent).
TEST(BillingRounding, AnExactHalfCentGoesAwayFromZeroAsItsTextShows)
{
    enum Kind { Lines, Characters, Hours };
    struct Case {
        Kind kind;
        const char* rate;
        qint64 count;          // lines or characters; unused for hours
        qint64 perLine;        // characters per line; unused otherwise
        const char* hours;     // for hours only
        const char* exact;     // the exact price
        const char* price;     // the billed cent
    };
    const Case cases[] = {
        {Lines, "0.085", 9, 0, nullptr, "0.765", "0.77"},
        {Lines, "0.085", 1, 0, nullptr, "0.085", "0.09"},
        {Lines, "0.0125", 2, 0, nullptr, "0.025", "0.03"},
        {Lines, "0.0005", 9, 0, nullptr, "0.0045", "0.00"},       // below the half cent: down
        {Lines, "0.0005", 13, 0, nullptr, "0.0065", "0.01"},
        {Lines, "1.2345", 2, 0, nullptr, "2.469", "2.47"},
        {Lines, "0.0001", 125, 0, nullptr, "0.0125", "0.01"},
        {Lines, "0.0001", 250, 0, nullptr, "0.025", "0.03"},
        {Lines, "461168601842738.7525", 2, 0, nullptr, "922337203685477.505", "922337203685477.51"},
        {Lines, "922337203685477.5807", 1, 0, nullptr, "922337203685477.5807", "922337203685477.58"},
        {Characters, "1.00", 1, 200, nullptr, "0.005", "0.01"},
        {Characters, "1.00", 5, 200, nullptr, "0.025", "0.03"},
        {Characters, "0.85", 1, 10, nullptr, "0.085", "0.09"},
        {Characters, "0.0125", 130, 65, nullptr, "0.025", "0.03"},
        {Characters, "922337203685477.5050", 65, 65, nullptr, "922337203685477.505", "922337203685477.51"},
        {Hours, "0.20", 0, 0, "0.125", "0.025", "0.03"},
        {Hours, "0.17", 0, 0, "0.5", "0.085", "0.09"},
        {Hours, "0.0125", 0, 0, "2", "0.025", "0.03"},
        {Hours, "0.0001", 0, 0, "45", "0.0045", "0.00"},
        {Hours, "922337203685477.5050", 0, 0, "1", "922337203685477.505", "922337203685477.51"},
    };
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rate) + " -> " + c.price);
            const Currency rate = money(c.rate);
            const Currency exact = money(c.exact);
            const Currency price = money(c.price);
            // The cent the currency text shows for the exact price is the billed one.
            ASSERT_EQ(ui::moneyText(exact), ui::moneyText(price));
            ClientTerms client;
            std::optional<Currency> billed;
            std::optional<QString> tab;
            const QString typedRate = testing_support::typedAmount(c.rate, region.locale);
            switch (c.kind) {
            case Lines: {
                client.billingMethod = "Gross";
                client.grossCost = rate;
                DocumentCounts counts;
                counts.lines = int(c.count);
                billed = billDocument("Report.doc", counts, client, runRate(client), data::Decimal{}).unitPrice;
                WordCountStatistics s;
                s.lines = int(c.count);
                tab = grossMethod(s, typedRate, true).cost;
                break;
            }
            case Characters: {
                client.billingMethod = "Character";
                client.characterCost = rate;
                client.charactersPerLine = c.perLine;
                client.blankSpaces = false;
                DocumentCounts counts;
                counts.characters = int(c.count);
                billed = billDocument("Report.doc", counts, client, runRate(client), data::Decimal{}).unitPrice;
                WordCountStatistics s;
                s.characters = int(c.count);
                tab = characterMethod(s, QString::number(c.perLine), typedRate, false).cost;
                break;
            }
            case Hours: {
                client.billingMethod = "Hourly";
                client.hourlyCost = rate;
                const auto hours = parseHours(testing_support::typedAmount(c.hours, region.locale));
                ASSERT_TRUE(hours) << c.hours;
                billed = billHours(*hours, runRate(client), data::Decimal{}).unitPrice;
                break;
            }
            }
            ASSERT_TRUE(billed);
            EXPECT_EQ(billed->toPlainString(), price.toPlainString());
            if (tab) EXPECT_EQ(tab->toStdString(), ui::moneyText(price).toStdString());
        }
    });
}

// The money type's rounding of a product is the caller's choice: a price
// takes the currency text's, the arithmetic keeps half to even.
TEST(BillingRounding, AProductRoundsAHalfAsItIsAsked)
{
    const Currency rate = money("0.085");
    EXPECT_EQ(rate.ratio(9, 1, 2), money("0.76"));
    EXPECT_EQ(rate.ratio(9, 1, 2, data::Rounding::HalfAwayFromZero), money("0.77"));
    EXPECT_EQ((-rate).ratio(9, 1, 2, data::Rounding::HalfAwayFromZero), money("-0.77"));
    EXPECT_EQ(rate.times(*data::Decimal::parse("9"), 2), money("0.76"));
    EXPECT_EQ(rate.times(*data::Decimal::parse("9"), 2, data::Rounding::HalfAwayFromZero), money("0.77"));
    EXPECT_EQ((-rate).times(*data::Decimal::parse("9"), 2, data::Rounding::HalfAwayFromZero), money("-0.77"));
    // At the smallest amount a half cent away from zero still fits.
    EXPECT_EQ(money("-922337203685477.5050").times(data::Decimal::fromInt(1), 2, data::Rounding::HalfAwayFromZero),
              money("-922337203685477.51"));
}
