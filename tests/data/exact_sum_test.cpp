// Column totals kept exactly: many four-decimal amounts, amounts near the
// largest, decimal numbers that a double cannot hold, in every region's form.
#include "data/ExactSum.h"
#include "support/Regions.h"

#include <gtest/gtest.h>

#include <limits>

using data::Currency;
using data::ExactSum;

namespace {

// 100,000 four-decimal amounts of up to nine whole digits, some negative,
// each with a fourth decimal, and their exact total.
std::vector<Currency> manyAmounts(data::WideRaw* total)
{
    std::vector<Currency> out;
    // The start value is fixed, so each run gets the same amounts. It must not be zero: the shifts
    // and xors below would turn zero into zero forever.
    std::uint64_t x = 88172645463325252ULL;
    *total = 0;
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13; x ^= x >> 7; x ^= x << 17;
        std::int64_t raw = std::int64_t(x % 10000000000000ULL);   // up to 999,999,999.9999
        // Negates i = 3, 10, 17 and so on, one amount in seven, so the total also has to come down
        // on the way.
        if (i % 7 == 3) raw = -raw;
        out.push_back(Currency::fromRaw(raw));
        *total += raw;
    }
    return out;
}

} // namespace

TEST(ExactSum, ManyFourDecimalAmountsAddToTheExactTotal)
{
    // At most 100,000 amounts of less than 10^13 raw units each stay below 10^18 in sum, which a
    // 64-bit raw value still holds, so the total is sure to fit a Currency.
    data::WideRaw reference = 0;
    const std::vector<Currency> amounts = manyAmounts(&reference);
    ExactSum sum;
    double viaDouble = 0;
    for (Currency c : amounts) {
        sum.add(c);
        viaDouble += c.toDouble();
    }
    // Has to come first and stop the test on failure, since the lines below dereference the
    // optional.
    ASSERT_TRUE(Currency::fromWideSum(reference));
    EXPECT_EQ(sum.amount(), Currency::fromWideSum(reference));
    // The total is roughly 3.6e13, where neighbouring doubles lie at least 0.0039 apart, so a
    // running double cannot keep the fourth decimal. If the amounts were made much smaller or
    // fewer, this check could fail.
    EXPECT_NE(Currency::fromDouble(viaDouble), *Currency::fromWideSum(reference));   // what a double sum gave
    // Every decimal of the total, as a number.
    EXPECT_EQ(sum.text(QLocale::c(), 4), Currency::fromWideSum(reference)->toPlainString());
}

TEST(ExactSum, AmountsNearTheLargest)
{
    const Currency big = Currency::largest();
    const Currency smallest = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    // An empty total means that the exact sum lies outside what a Currency can hold. Only the end
    // result counts, not the sums on the way.
    struct Case { std::vector<Currency> terms; std::optional<Currency> total; };
    const std::vector<Case> cases = {
        {{big, big, -big}, big},                               // passes the largest on the way, not at the end
        {{big, Currency::fromRaw(1)}, std::nullopt},           // one ten-thousandth past it
        {{smallest, Currency::fromRaw(-1)}, std::nullopt},
        {{smallest, big}, Currency::fromRaw(-1)},
        {{big, big, big, big, smallest, smallest, smallest, smallest}, Currency::fromRaw(-4)},
    };
    for (const Case& c : cases) {
        ExactSum sum;
        for (Currency t : c.terms) sum.add(t);
        EXPECT_EQ(sum.amount(), c.total);
    }
}

TEST(ExactSum, NumbersAddAsTheDecimalsTheyAre)
{
    ExactSum tenths;
    // 0.1 has no exact binary form, so adding up its binary value would drift. Taken as the
    // decimal 0.1, 100,000 of them give exactly 10000, written without decimals.
    for (int i = 0; i < 100000; ++i) tenths.addDouble(0.1);
    EXPECT_EQ(tenths.text(QLocale::c()), "10000");
    ExactSum mixed;
    // Twice the largest 64-bit integer is 18446744073709551614, so the sum needs more room than 64
    // bits and must still keep the ninth decimal added below.
    mixed.addInteger(std::numeric_limits<std::int64_t>::max());
    mixed.addInteger(std::numeric_limits<std::int64_t>::max());
    mixed.addDouble(0.000000001);
    EXPECT_EQ(mixed.text(QLocale::c()), "18446744073709551614.000000001");
    EXPECT_EQ(mixed.amount(), std::nullopt);
    ExactSum tiny;
    tiny.addDouble(1e-300);
    tiny.addDouble(-2.5e-10);   // half a billionth: to even
    EXPECT_EQ(tiny.text(QLocale::c()), "0");
    ExactSum huge;
    // A number too large for the sum marks it as beyond reach. From then on there is no amount and
    // the text is empty, so no wrong total can be shown.
    huge.addDouble(1e300);
    EXPECT_TRUE(huge.beyondReach());
    EXPECT_EQ(huge.amount(), std::nullopt);
    EXPECT_EQ(huge.text(QLocale::c()), "");
}

TEST(ExactSum, TextInEveryRegion)
{
    struct Expect { const char* region; const char* plain; const char* grouped; const char* typed; };
    const std::vector<Expect> expect = {
        {"United States", "-1234567.891", "-1,234,567.89", "1,234.5"},
        {"United Kingdom", "-1234567.891", "-1,234,567.89", "1,234.5"},
        {"Germany", "-1234567,891", "-1.234.567,89", "1.234,5"},
        {"France", "-1234567,891", "-1\u202f234\u202f567,89", "1\u202f234,5"},
    };
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        const Expect* e = nullptr;
        for (const Expect& x : expect)
            if (QString(x.region) == r.name) e = &x;
        // A region without a row in the table fails here, so a region added to the support code
        // needs its row above.
        ASSERT_NE(e, nullptr);
        ExactSum s;
        s.addDouble(-1234567.891);
        EXPECT_EQ(s.text(r.locale), QString::fromUtf8(e->plain));
        EXPECT_EQ(s.text(r.locale, 2, true), QString::fromUtf8(e->grouped));
        ExactSum typed;
        EXPECT_TRUE(typed.addTyped(QString::fromUtf8(e->typed), r.locale));
        // Raw -5000 is -0.5, written in the region's own form and read back: 1234.5 - 0.5 = 1234,
        // which is raw 12340000. The refused "abc" must leave that sum as it was.
        EXPECT_TRUE(typed.addTyped(Currency::fromRaw(-5000).format(r.locale), r.locale));
        EXPECT_FALSE(typed.addTyped("abc", r.locale));
        EXPECT_EQ(typed.amount(), Currency::fromRaw(12340000));
    });
}
