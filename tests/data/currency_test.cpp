#include "data/AmountLimit.h"
#include "data/Currency.h"
#include "data/LineTotals.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>

using data::Currency;
using data::Decimal;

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

// At the ends of the range a rounding whose result the type cannot hold is
// refused (data::AmountTooLarge), never wrapped; every result it can hold is
// exact. Two decimals (how every balance is kept) always fit.
TEST(Currency, RoundsAtTheEndsOfTheRange)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();   // 922,337,203,685,477.5807
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();   // -922,337,203,685,477.5808
    constexpr std::int64_t kNone = 0;   // refused
    struct Case { std::int64_t raw; int decimals; std::int64_t expect; };
    const Case cases[] = {
        {kMax, 4, kMax}, {kMax, 3, kNone}, {kMax, 2, kMax - 7}, {kMax, 1, kNone}, {kMax, 0, kNone},
        {kMax - 49, 4, kMax - 49}, {kMax - 49, 3, kMax - 47}, {kMax - 49, 2, kMax - 7}, {kMax - 49, 1, kNone},
        {kMax - 49, 0, kNone},
        {kMin, 4, kMin}, {kMin, 3, kNone}, {kMin, 2, kMin + 8}, {kMin, 1, kNone}, {kMin, 0, kNone},
        {kMin + 49, 4, kMin + 49}, {kMin + 49, 3, kMin + 48}, {kMin + 49, 2, kMin + 8}, {kMin + 49, 1, kNone},
        {kMin + 49, 0, kNone},
        // Far enough inside, the fewest decimals fit too.
        {kMax - 5807, 0, kMax - 5807}, {kMin + 5808, 0, kMin + 5808}, {kMax - 5808, 0, kMax - 5807},
    };
    for (const Case& c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        if (c.expect == kNone)
            EXPECT_THROW(v.rounded(c.decimals), data::AmountTooLarge) << c.raw << " to " << c.decimals;
        else
            EXPECT_EQ(v.rounded(c.decimals).raw(), c.expect) << c.raw << " to " << c.decimals;
    }
    // Decimals outside 0..4 are taken as the nearest of them.
    EXPECT_EQ(Currency::fromRaw(kMax).rounded(9).raw(), kMax);
    EXPECT_THROW(Currency::fromRaw(kMax).rounded(-30), data::AmountTooLarge);
    EXPECT_EQ(Currency::fromRaw(123456).rounded(-30).raw(), 120000);

    // The texts of the ends: every digit, no wrap.
    EXPECT_EQ(Currency::fromRaw(kMin).toPlainString(), "-922337203685477.5808");
    EXPECT_EQ(Currency::fromRaw(kMax).toPlainString(), "922337203685477.5807");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Currency::fromRaw(kMin).format(us), "($922,337,203,685,477.58)");
    EXPECT_EQ(Currency::fromRaw(kMin).formatAsKept(us), "($922,337,203,685,477.5808)");
    EXPECT_EQ(Currency::fromRaw(kMax - 49).format(us), "$922,337,203,685,477.58");

    // The whole-number helper: half to even, and a quotient past 64 bits refused.
    EXPECT_EQ(data::divideRoundHalfEven(kMin, 1), kMin);
    EXPECT_EQ(data::divideRoundHalfEven(kMin, 2), kMin / 2);
    EXPECT_EQ(data::divideRoundHalfEven(kMin, kMin), 1);
    EXPECT_EQ(data::divideRoundHalfEven(kMax, -1), -kMax);
    EXPECT_EQ(data::divideRoundHalfEven(-5, -2), 2);
    EXPECT_THROW(data::divideRoundHalfEven(kMin, -1), data::AmountTooLarge);

    // Sums and differences past either end are refused, with the program's text.
    const Currency cent = Currency::fromRaw(100);
    EXPECT_EQ((Currency::fromRaw(kMax - 100) + cent).raw(), kMax);
    EXPECT_THROW(Currency::fromRaw(kMax) + cent, data::AmountTooLarge);
    EXPECT_THROW(Currency::fromRaw(kMin) - cent, data::AmountTooLarge);
    EXPECT_THROW(-Currency::fromRaw(kMin), data::AmountTooLarge);
    EXPECT_THROW(Currency::fromRaw(kMax / 2 + 1) * 2, data::AmountTooLarge);
    Currency sum = Currency::fromRaw(kMax);
    EXPECT_THROW(sum += cent, data::AmountTooLarge);
    EXPECT_EQ(sum.raw(), kMax);
    try {
        (void)(Currency::fromRaw(kMax) + cent);
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.text(), "The amount is too large. The largest amount is $922,337,203,685,477.58.");
    }
}

TEST(Currency, ArithmeticIsExact)
{
    Currency sum;
    for (int i = 0; i < 1000; ++i) sum += *Currency::parse("0.10");
    EXPECT_EQ(sum, Currency::fromUnits(100));
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(2.675).raw(), 26750);
    // 7.5% of 19.99 = 1.49925 -> 1.4992 (half to even at the fourth decimal)
    EXPECT_EQ(Currency::parse("19.99")->percent(*Decimal::parse("7.5")).raw(), 14992);
    EXPECT_EQ(Currency::parse("10.00")->times(*Decimal::parse("1.5")).raw(), 150000);
}

// The currency text rounds an exact half away from zero, as a user reads the
// cent; the money type's own arithmetic keeps half to even.
TEST(Currency, TheCurrencyTextRoundsHalfAwayFromZero)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* amount;
        const char* cents;
        const char* us;
        const char* de;
    };
    const Case cases[] = {
        {"12.125", "12.13", "$12.13", "12,13\u00A0\u20AC"},
        {"-12.125", "-12.13", "($12.13)", "-12,13\u00A0\u20AC"},
        {"12.135", "12.14", "$12.14", "12,14\u00A0\u20AC"},
        {"12.1249", "12.12", "$12.12", "12,12\u00A0\u20AC"},
        {"0.005", "0.01", "$0.01", "0,01\u00A0\u20AC"},
        {"-0.005", "-0.01", "($0.01)", "-0,01\u00A0\u20AC"},
        {"922337203685477.5807", "922337203685477.58", "$922,337,203,685,477.58", "922.337.203.685.477,58\u00A0\u20AC"},
        {"-922337203685477.5808", "-922337203685477.58", "($922,337,203,685,477.58)", "-922.337.203.685.477,58\u00A0\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const Currency a = c.amount[0] == '-' && QString(c.amount).endsWith("5808") ? Currency::fromRaw(std::numeric_limits<std::int64_t>::min())
                                                                                   : *Currency::parse(c.amount);
        EXPECT_EQ(a.toCents(), *Currency::parse(c.cents));
        EXPECT_EQ(a.rounded(2, data::Rounding::HalfAwayFromZero), *Currency::parse(c.cents));
        EXPECT_EQ(a.format(us), QString::fromUtf8(c.us));
        EXPECT_EQ(a.format(de), QString::fromUtf8(c.de));
    }
    // The arithmetic's rounding is half to even still; a total shown with three decimals rounds as the text does.
    EXPECT_EQ(Currency::parse("12.125")->rounded(2), *Currency::parse("12.12"));
    EXPECT_EQ(Currency::parse("1.2345")->formatWithDecimals(3, us), "$1.235");
}

// A typed amount to the cent is read from every digit typed, an exact half
// away from zero, and is none only where no amount holds it even to the cent.
TEST(Currency, ReadsATypedAmountToTheCentFromEveryDigit)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const struct { const char* text; const QLocale* in; const char* cents; } cases[] = {
        {"12.3456", &us, "12.35"},   {"12,125", &de, "12.13"},    {"($12.125)", &us, "-12.13"},
        {"12.12495", &us, "12.12"},  {"12.34567", &us, "12.35"},  {"0.00001", &us, "0"},
        {"922337203685477.5849", &us, "922337203685477.58"},      {"922337203685477.585", &us, nullptr},
        {"-922337203685477.5849", &us, "-922337203685477.58"},    {"99999999999999999", &us, nullptr},
        {"lots", &us, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const data::TypedAmount t = Currency::readTyped(QString::fromUtf8(c.text), *c.in);
        if (c.cents) EXPECT_EQ(t.cents, Currency::parse(c.cents));
        else EXPECT_FALSE(t.cents.has_value());
    }
}

TEST(Currency, FormatsAsCurrency)
{
    EXPECT_EQ(Currency::parse("1234.567")->format(), "$1,234.57");
    EXPECT_EQ(Currency::parse("-0.5")->format(), "($0.50)");
    EXPECT_EQ(Currency::parse("1000000")->format(), "$1,000,000.00");
    EXPECT_EQ(Currency::parse("0")->format(), "$0.00");
    EXPECT_EQ(Currency::parse("12.3456")->toPlainString(), "12.3456");
    // Every decimal kept, two at least.
    EXPECT_EQ(Currency::parse("0.0002")->formatAsKept(), "$0.0002");
    EXPECT_EQ(Currency::parse("1.255")->formatAsKept(), "$1.255");
    EXPECT_EQ(Currency::parse("1.2")->formatAsKept(), "$1.20");
    EXPECT_EQ(Currency::parse("-1234.5678")->formatAsKept(QLocale(QLocale::German, QLocale::Germany)),
              "-1.234,5678\u00A0\u20AC");   // the region's negative form
    EXPECT_EQ(Currency::parse("-12.5")->toPlainString(), "-12.50");
}

TEST(Currency, ShowsAndReadsTheRegionalForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        fr(QLocale::French, QLocale::France);
    const Currency big = *Currency::parse("922337203685477.58");
    EXPECT_EQ(big.format(us), "$922,337,203,685,477.58");
    EXPECT_EQ(Currency::parse("-1234.5")->format(de), "-1.234,50\u00A0\u20AC");
    EXPECT_EQ(Currency::parse("-1234.5")->format(us), "($1,234.50)");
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
        // The other regions' decimal sign after a zero is no grouping: a rate
        // of 0.125 typed with a dot in Germany is refused, never 125.
        {"0.125", &de, nullptr},        {"0.500", &de, nullptr},       {"00.125", &de, nullptr},
        {"0,125", &us, nullptr},        {"-0,125", &us, nullptr},      {"$0,125", &us, nullptr},
        {"0 125", &fr, nullptr},        {"1.125", &de, "1125"},        {"1,125", &us, "1125"},
        {"0,125", &de, "0.125"},        {"0.125", &us, "0.125"},       {"0", &us, "0"},
        // A first group of more than three digits, or none, groups nothing:
        // "1234,567" is no 1234567, ",125" no 125.
        {"1234,567", &us, nullptr},     {"1234.567", &de, nullptr},    {",125", &us, nullptr},
        {".125", &de, nullptr},         {"$,125", &us, nullptr},       {"123,456", &us, "123456"},
    };
    for (const auto& c : cases) {
        const auto got = Currency::parseTyped(QString::fromUtf8(c.text), *c.in);
        if (c.amount) EXPECT_EQ(got, Currency::parse(c.amount)) << c.text;
        else EXPECT_FALSE(got.has_value()) << c.text;
    }
}

// A typed amount is read once, and says why it is refused: a fifth decimal
// (never rounded away), a number past the range, or no amount at all.
TEST(Currency, ReadsATypedAmountOnceAndSaysWhyItRefusesOne)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* text;
        const QLocale* in;
        std::optional<qint64> raw;
        bool pastFourDecimals;
        bool tooLarge;
    };
    const Case cases[] = {
        {"$1,234.50", &us, 12345000, false, false},
        {"(12.3456)", &us, -123456, false, false},
        {"12.345600", &us, 123456, false, false},   // trailing zeros are no decimals
        {"12.34567", &us, std::nullopt, true, false},
        {"$0.00001", &us, std::nullopt, true, false},
        {"12,34567", &de, std::nullopt, true, false},
        {"1.234,5 \u20ac", &de, 12345000, false, false},
        {"922337203685477.5808", &us, std::nullopt, false, true},
        {"-922337203685477.5808", &us, std::nullopt, false, true},
        {"922337203685477.5807", &us, std::numeric_limits<qint64>::max(), false, false},
        {"lots", &us, std::nullopt, false, false},
        {"", &us, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const data::TypedAmount t = Currency::readTyped(QString::fromUtf8(c.text), *c.in);
        EXPECT_EQ(t.amount.has_value(), c.raw.has_value());
        if (t.amount && c.raw) EXPECT_EQ(t.amount->raw(), *c.raw);
        EXPECT_EQ(t.pastFourDecimals, c.pastFourDecimals);
        EXPECT_EQ(t.tooLarge, c.tooLarge);
    }
}

TEST(Currency, RateProductsAreExactWithOneRounding)
{
    struct Case { const char *amount, *percent; int decimals; const char* expect; };
    const Case cases[] = {
        {"100000.02", "3.25", 4, "3250.0006"},      // 3250.00065: a tie, to the even digit
        {"100000.06", "3.25", 4, "3250.002"},       // 3250.00195: up
        {"0.05", "8.25", 4, "0.0041"},              // 0.004125
        {"1.00", "0.5", 2, "0.00"},                 // exactly half a cent: to the even cent
        {"3.00", "0.5", 2, "0.02"},                 // 0.015: to the even cent
        {"999999.99", "8.875", 4, "88749.9991"},    // 88749.99911...
        {"-100000.02", "3.25", 4, "-3250.0006"},
        {"922337203685477.5807", "100", 4, "922337203685477.5807"},
        {"10", "-8", 4, "-0.8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::parse(c.amount)->percent(*Decimal::parse(c.percent), c.decimals),
                  *Currency::parse(c.expect))
            << c.amount << " x " << c.percent << "%";
    EXPECT_THROW(Currency::parse("922337203685477")->percent(*Decimal::parse("200")), data::AmountTooLarge);
    EXPECT_EQ(Currency::parse("44.85")->times(*Decimal::parse("0.667"), 2), *Currency::parse("29.91"));
    EXPECT_EQ(Currency::parse("0.0002")->ratio(1626, 65, 2), *Currency::parse("0.01"));
}

// Prices up to $10,000,000 with four decimals times percents with up to four
// decimals, each against the exact rational product: the result R (in
// ten-thousandths) must be within half a unit of price x percent / 100, and on
// an exact half it must be even.
TEST(Currency, RateProductTableAgainstTheExactRational)
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<std::int64_t> price(0, 100000000000LL);   // $0 to $10,000,000.0000
    std::uniform_int_distribution<std::int64_t> percent(0, 1000000);        // 0% to 100.0000%
    int ties = 0;
    for (int i = 0; i < 300000; ++i) {
        std::int64_t p = price(random);
        if (i % 3 == 0) p -= p % 100;   // whole cents too, as most prices are
        const std::int64_t t = percent(random);
        const Currency amount = Currency::fromRaw(p);
        const Decimal rate = Decimal::fromRaw(t * 100000);   // four decimals of a percent
        // price/10^4 x t/10^4 / 100 = p x t / 10^10 units; in ten-thousandths: p x t / 10^6.
        const __int128 exact = __int128(p) * t;
        for (int decimals : {4, 2}) {
            const __int128 unit = decimals == 4 ? 1000000 : 100000000;
            const std::int64_t r = amount.percent(rate, decimals).raw();
            const std::int64_t step = std::int64_t(unit / 1000000);
            ASSERT_TRUE(r % step == 0) << p << " x " << t;
            const __int128 diff = exact - __int128(r) * 1000000;
            const __int128 twice = 2 * (diff < 0 ? -diff : diff);
            ASSERT_TRUE(twice <= unit) << p << " x " << t << " gave " << r;
            if (twice == unit) {
                ++ties;
                ASSERT_TRUE((r / step) % 2 == 0) << p << " x " << t << " gave " << r;
            }
        }
    }
    EXPECT_GT(ties, 0);
}

TEST(Decimal, ReadsExactlyAndWritesShortest)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        fr(QLocale::French, QLocale::France), uk(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(Decimal::parse("8.25")->raw(), 8250000000);
    EXPECT_EQ(Decimal::parse("-0.5")->toPlainString(), "-0.5");
    EXPECT_EQ(Decimal::parse("3")->toPlainString(), "3");
    EXPECT_EQ(Decimal::parse("0.0000000005")->raw(), 0);   // half to even at the ninth decimal
    EXPECT_EQ(Decimal::parse("0.0000000015")->raw(), 2);
    EXPECT_FALSE(Decimal::parse("abc"));
    EXPECT_FALSE(Decimal::parse("99999999999"));
    EXPECT_EQ(Decimal::fromDouble(8.1).toPlainString(), "8.1");
    EXPECT_EQ(Decimal::fromDouble(Decimal::parse("7.1234")->toDouble()), *Decimal::parse("7.1234"));
    EXPECT_EQ(Decimal::parse("8.25")->toString(de), "8,25");
    const struct { const char* text; const QLocale* in; const char* value; } cases[] = {
        {"8,25", &de, "8.25"}, {"8.25", &us, "8.25"}, {"8.25", &uk, "8.25"}, {"8,25", &fr, "8.25"},
        {"1.250,5", &de, "1250.5"}, {"1,250.5", &us, "1250.5"}, {"+2", &us, "2"}, {"-3,5", &fr, "-3.5"},
        {"8.25", &de, nullptr}, {"8,25", &us, nullptr}, {"1e5", &us, nullptr}, {"", &us, nullptr},
        // A percent of 0.125 typed with the other decimal sign is refused, never 125.
        {"0.125", &de, nullptr}, {"0,125", &us, nullptr}, {"0,125", &uk, nullptr}, {"0,125", &de, "0.125"},
    };
    for (const auto& c : cases) {
        const auto got = Decimal::parseTyped(c.text, *c.in);
        if (c.value) EXPECT_EQ(got, Decimal::parse(c.value)) << c.text;
        else EXPECT_FALSE(got) << c.text;
    }
}

// A double reaches an amount through the fifteen significant digits a double
// keeps, so a stored real or a sum worked in doubles keeps every cent.
TEST(Currency, FromDoubleKeepsFifteenSignificantDigits)
{
    const struct {
        double value;
        const char* amount;
    } cases[] = {
        {1234567.89, "1234567.89"},
        {-123456789.1234, "-123456789.1234"},
        {99999999999.9999, "99999999999.9999"},
        {0.0125, "0.0125"},
        {12346220.28, "12346220.28"},
        {922337203685477.0, "922337203685477"},   // within a unit of the largest amount
        {-922337203685477.0, "-922337203685477"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Currency::fromDouble(c.value), *Currency::parse(c.amount));
    }
}

// A double no amount holds is refused in the program's "too large" words, never cast into another number.
TEST(Currency, FromDoubleBeyondTheRangeIsTooLarge)
{
    for (double value : {1e15, -1e15, 9.3e14, -9.3e14, 1e300, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(value);
        try {
            (void)Currency::fromDouble(value);
            ADD_FAILURE() << "taken as an amount";
        } catch (const data::AmountTooLarge& e) {
            EXPECT_EQ(e.text(), data::amountTooLargeText());
        }
    }
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), Currency{});
}

// An invoice's lines add up to what it bills: each line's total is its price
// and its share of the Tax, the Tax being the exact sum of the lines' taxes
// rounded once to the cent, an exact half away from zero.
TEST(LineTotals, LinesAddUpToSubTotalAndTax)
{
    const auto c = [](const char* t) { return *Currency::parse(t); };
    const auto p = [](const char* t) { return *Decimal::parse(t); };
    struct Case {
        const char* what;
        std::vector<data::TaxedLine> lines;
        std::vector<std::optional<Currency>> totals;
    };
    const std::vector<Case> cases = {
        {"a four-decimal price", {{c("12.3456"), p("8.25")}}, {c("13.3656")}},
        {"two prices whose four-decimal totals added to a cent more",
         {{c("12.50"), p("8.25")}, {c("7.99"), p("8.25")}}, {c("13.53"), c("8.65")}},
        // Each half cent rounds away from zero, as the Tax does: 0.015 is 0.02.
        {"three half cents: the cent the lines take too many comes off the first",
         {{c("0.10"), p("5")}, {c("0.10"), p("5")}, {c("0.10"), p("5")}}, {c("0.10"), c("0.11"), c("0.11")}},
        {"a half cent of a credit", {{c("-10.50"), p("5")}}, {c("-11.03")}},
        {"the line rounded down the most takes the cent",
         {{c("1.00"), p("0.4")}, {c("1.00"), p("0.45")}, {c("1.00"), p("0.4")}}, {c("1.00"), c("1.01"), c("1.00")}},
        {"a credit line and its own percent",
         {{c("-10.0050"), p("7")}, {c("20"), p("0")}, {c("3.333"), std::nullopt}}, {c("-10.7050"), c("20"), c("3.333")}},
        {"a line without a price totals nothing", {{std::nullopt, p("8")}, {c("5"), p("8")}}, {std::nullopt, c("5.40")}},
        {"the largest amount without tax", {{Currency::largest(), p("0")}}, {Currency::largest()}},
    };
    for (const Case& k : cases) {
        const auto totals = data::lineTotals(k.lines);
        EXPECT_EQ(totals, k.totals) << k.what;
        // Their sum is SubTotal + Tax, to the ten-thousandth.
        data::PercentSum tax;
        Currency sub, sum;
        for (size_t i = 0; i < k.lines.size(); ++i) {
            if (!k.lines[i].price) continue;
            sub += *k.lines[i].price;
            if (k.lines[i].percent) tax.add(*k.lines[i].price, *k.lines[i].percent);
            sum += *totals[i];
        }
        EXPECT_EQ(sum, sub + tax.toCents()) << k.what;
    }
    // A line past the largest amount is refused, not wrapped.
    EXPECT_THROW(data::lineTotals({{Currency::largest(), p("1")}}), data::AmountTooLarge);
}
