#include "data/Currency.h"

#include <gtest/gtest.h>

using data::Currency;

TEST(Currency, ParsesPlainAndCurrencyTexts)
{
    struct Case { const char* text; std::int64_t raw; };
    const Case cases[] = {
        {"12", 120000}, {"-3.5", -35000}, {"$1,234.56", 12345600}, {"($12.00)", -120000},
        {"0.00005", 0}, {"0.00015", 2}, {"0.000251", 3}, {"1.23455", 12346}, {"1.23445", 12344},
        {".5", 5000}, {"1e2", 1000000}, {"  7 ", 70000},
        // The whole range ten-thousandths in 64 bits hold.
        {"922337203685477", 9223372036854770000}, {"$922,337,203,685,477.5807", 9223372036854775807},
        {"-922337203685477.5807", -9223372036854775807}, {"99999999999999.99999", 999999999999999999 + 1},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    for (const char* bad : {"", "abc", "1.2.3", "$", "12a", "922337203685477.5808", "922337203685477.58075",
                            "1000000000000000", "9999999999999999999999"})
        EXPECT_FALSE(Currency::parse(bad).has_value()) << bad;
}

TEST(Currency, RoundsHalfToEven)
{
    struct Case { std::int64_t raw; int decimals; std::int64_t expect; };
    const Case cases[] = {
        {12350, 2, 12400}, {12250, 2, 12200}, {-12350, 2, -12400}, {-12250, 2, -12200},
        {12351, 2, 12400}, {12249, 2, 12200}, {15000, 0, 20000}, {25000, 0, 20000}, {12345, 4, 12345},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromRaw(c.raw).rounded(c.decimals).raw(), c.expect) << c.raw;
}

TEST(Currency, ArithmeticIsExact)
{
    Currency sum;
    for (int i = 0; i < 1000; ++i) sum += *Currency::parse("0.10");
    EXPECT_EQ(sum, Currency::fromUnits(100));
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(2.675).raw(), 26750);
    // 7.5% of 19.99 = 1.49925 -> 1.4992 (half to even at the fourth decimal)
    EXPECT_EQ(Currency::parse("19.99")->times(0.075).raw(), 14992);
    EXPECT_EQ(Currency::parse("10.00")->times(1.5).raw(), 150000);
}

TEST(Currency, FormatsAsCurrency)
{
    EXPECT_EQ(Currency::parse("1234.567")->format(), "$1,234.57");
    EXPECT_EQ(Currency::parse("-0.5")->format(), "($0.50)");
    EXPECT_EQ(Currency::parse("1000000")->format(), "$1,000,000.00");
    EXPECT_EQ(Currency::parse("0")->format(), "$0.00");
    EXPECT_EQ(Currency::parse("12.3456")->toPlainString(), "12.3456");
    EXPECT_EQ(Currency::parse("-12.5")->toPlainString(), "-12.50");
}

TEST(Currency, ShowsAndReadsTheRegionalForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        fr(QLocale::French, QLocale::France);
    const Currency big = *Currency::parse("922337203685477.58");
    EXPECT_EQ(big.format(us), "$922,337,203,685,477.58");
    EXPECT_EQ(Currency::parse("-1234.5")->format(de), "(1.234,50\u00A0\u20AC)");
    EXPECT_EQ(Currency::parseTyped(Currency::parse("1234.5")->format(fr), fr), Currency::parse("1234.5"));
    EXPECT_EQ(Currency::parseTyped(big.format(de), de), big);

    const struct { const char* text; const QLocale* in; const char* amount; } cases[] = {
        {"12,50", &de, "12.5"},          {"1.234,56", &de, "1234.56"},  {"-3,5", &de, "-3.5"},
        {"12,50 \u20AC", &de, "12.5"},   {"(4,00)", &de, "-4"},         {"1 234,5", &fr, "1234.5"},
        {"$1,234.56", &us, "1234.56"},  {"1234.56", &us, "1234.56"},   {"($12.00)", &us, "-12"},
        {"-$3.50", &us, "-3.5"},        {".5", &us, "0.5"},
        // Not an amount where it is typed: refused, never read another way.
        {"12,50", &us, nullptr},        {"12.50", &de, nullptr},       {"1,2,3", &us, nullptr},
        {"1.2.3", &us, nullptr},        {"12a", &us, nullptr},         {"$", &us, nullptr},
        {"--3", &us, nullptr},          {"1e5", &us, nullptr},         {"", &us, nullptr},
    };
    for (const auto& c : cases) {
        const auto got = Currency::parseTyped(QString::fromUtf8(c.text), *c.in);
        if (c.amount) EXPECT_EQ(got, Currency::parse(c.amount)) << c.text;
        else EXPECT_FALSE(got.has_value()) << c.text;
    }
}
