#pragma once
// Exact money: ten-thousandths of the unit in a 64-bit integer, the way the
// stored amounts are kept. Floating point never touches a stored amount.
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

namespace data {

// The user's regional settings: the system's locale, or the United States
// form where the system names none (the "C" locale of a bare session).
QLocale userLocale();

// An exact decimal factor: a tax percent, a rate, a number of hours. Kept as
// billionths in a 64-bit integer, so the percent a user types reaches the
// product with money exactly as typed.
class Decimal {
public:
    static constexpr int kDecimals = 9;
    static constexpr std::int64_t kScale = 1000000000;

    constexpr Decimal() = default;
    static constexpr Decimal fromRaw(std::int64_t raw) { Decimal d; d.raw_ = raw; return d; }
    static constexpr Decimal fromInt(std::int64_t n) { return fromRaw(n * kScale); }
    // A number the program wrote: "8.25", "-3", "1e2", "1,000.5" (a comma
    // only groups). More than nine decimals round half to even.
    static std::optional<Decimal> parse(const QString& text);
    // A number as a user of `locale` types it (its decimal sign and grouping, a sign).
    static std::optional<Decimal> parseTyped(const QString& text, const QLocale& locale = userLocale());
    // Through the shortest text that reads back as the same double, so a
    // stored 8.1 is 8.1 and not 8.0999...
    static Decimal fromDouble(double value);

    constexpr std::int64_t raw() const { return raw_; }
    // The double nearest the exact value, for a column that holds doubles.
    double toDouble() const;
    // Shortest plain text, "." as decimal sign, no grouping: "8.25", "-0.5", "3".
    QString toPlainString() const;
    // The same in the regional form of `locale`: "8,25" in Germany.
    QString toString(const QLocale& locale = userLocale()) const;

    constexpr auto operator<=>(const Decimal&) const = default;

private:
    std::int64_t raw_ = 0;
};

// Sums of many amounts, in ten-thousandths, past what one amount holds.
__extension__ typedef __int128 WideRaw;

// How an amount is rounded to fewer decimals at an exact half: to even, the
// money type's own rule for its arithmetic (a tax, a rate product); or away
// from zero, as the currency text rounds what it shows: 12.125 is "$12.13",
// -12.125 "($12.13)", the cent a user expects from what was typed.
enum class Rounding { HalfEven, HalfAwayFromZero };

struct TypedAmount;

class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * kScale); }
    // Rounds half to even at the fourth decimal, as the money type does.
    static Currency fromDouble(double value);
    // The stored and program-written forms, whatever the user's region: plain
    // numbers and the classic currency text: "12", "-3.5", "$1,234.56", "($12.00)",
    // "1234.56789" (rounded half to even). Empty or not a number: nullopt.
    static std::optional<Currency> parse(const QString& text);
    // An amount as a user of `locale` types it: that locale's decimal sign and
    // digit grouping (groups in their places), its currency symbol before or
    // after, a sign or parentheses. Text that does not read as an amount there
    // ("12,50" where the comma groups thousands) is nullopt, never reinterpreted.
    static std::optional<Currency> parseTyped(const QString& text, const QLocale& locale = userLocale());
    // A typed amount read once (see TypedAmount): as parseTyped reads it,
    // except that a fifth decimal is refused rather than rounded away where
    // nobody sees it; and to the cent as its currency text shows it.
    static TypedAmount readTyped(const QString& text, const QLocale& locale = userLocale());
    static constexpr Currency largest() { return fromRaw(std::numeric_limits<std::int64_t>::max()); }
    // An exact sum of many amounts (ten-thousandths), or nullopt when no
    // amount can hold it.
    static constexpr std::optional<Currency> fromWideSum(WideRaw raw)
    {
        if (raw < std::numeric_limits<std::int64_t>::min() || raw > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
        return fromRaw(std::int64_t(raw));
    }
    // A QVariant holding a Currency, a number or text; Null and bad text: nullopt.
    static std::optional<Currency> fromVariant(const QVariant& v);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / kScale; }

    // Rounded at the given number of decimals (0..4; others are taken as the
    // nearest of them), half to even unless told otherwise. A result past the
    // money range (fewer than two decimals, or three, within a rounding step
    // of either end) throws AmountTooLarge; two decimals always fit.
    Currency rounded(int decimals = 2, Rounding rounding = Rounding::HalfEven) const;
    // The amount as its currency text shows it: to the cent, half away from zero.
    Currency toCents() const { return rounded(2, Rounding::HalfAwayFromZero); }

    // The amount to the cent (toCents) in the currency form of `locale` (the
    // user's regional settings by default), a negative one in the region's
    // negative form: "$1,234.56" and "($1,234.56)" in the United States,
    // "1.234,56 €" and "-1.234,56 €" in Germany, "-£1,234.56" in the United Kingdom.
    QString format(const QLocale& locale = userLocale()) const;
    // The same with a minus sign for a negative amount in every region:
    // "-$1,234.56" in the United States.
    QString formatWithMinus(const QLocale& locale = userLocale()) const;
    // The same with every decimal the amount keeps, at least two: a rate of
    // "$0.0002" or "$1.255" reads as it is billed; "$1.25" as format() writes it.
    QString formatAsKept(const QLocale& locale = userLocale()) const;
    // The decimals formatAsKept() writes: 4 for 0.0125, 3 for 1.255, 2 for 1.25.
    int keptDecimals() const;
    // The amount with `decimals` decimals (2 to 4; an amount that keeps more
    // is rounded as the currency text rounds), as a total of amounts shown with that many.
    QString formatWithDecimals(int decimals, const QLocale& locale = userLocale()) const;
    // Plain decimal text with at least two decimals and no grouping: "1234.50", "-0.1234".
    QString toPlainString() const;

    // Exact; a result past the money range is refused with AmountTooLarge
    // (data/AmountLimit.h), a database failure, so a change that would carry
    // an amount past it fails whole where it is being written.
    constexpr Currency operator+(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(raw_, o.raw_, &r)) tooLarge();
        return fromRaw(r);
    }
    constexpr Currency operator-(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(raw_, o.raw_, &r)) tooLarge();
        return fromRaw(r);
    }
    constexpr Currency operator-() const { return Currency{} - *this; }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    constexpr Currency operator*(std::int64_t n) const
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(raw_, n, &r)) tooLarge();
        return fromRaw(r);
    }
    // this x factor and this x percent / 100, worked out exactly (a 128-bit
    // product) and rounded once to `decimals` (0..4), an exact half to even
    // unless told otherwise. A result beyond the money range throws AmountTooLarge.
    Currency times(Decimal factor, int decimals = 4, Rounding rounding = Rounding::HalfEven) const;
    Currency percent(Decimal percent, int decimals = 4) const;
    // this x numerator / denominator, exactly, rounded once as above.
    Currency ratio(std::int64_t numerator, std::int64_t denominator, int decimals = 4,
                   Rounding rounding = Rounding::HalfEven) const;
    constexpr auto operator<=>(const Currency&) const = default;

    QVariant toVariant() const { return QVariant::fromValue(*this); }

private:
    [[noreturn]] static void tooLarge();
    std::int64_t raw_ = 0;
};

// A typed amount, or why there is none.
struct TypedAmount {
    std::optional<Currency> amount;   // as typed; nullopt: no amount the program keeps
    // To the cent, half away from zero, from every digit typed (12.34567 is
    // 12.35): the amount its currency text shows. nullopt: no number, or
    // none an amount holds even to the cent.
    std::optional<Currency> cents;
    bool pastFourDecimals = false;    // a digit other than zero past the fourth decimal, which an amount cannot keep
    bool tooLarge = false;            // a number in the region's form beyond 922,337,203,685,477.5807 either way
};

// A sum of amount x percent / 100 products kept exactly, rounded once when it
// is read: the tax of several rows carries no rounding of each row.
class PercentSum {
public:
    void add(Currency amount, Decimal percent);
    // Half to even at `decimals` (0..4) unless told otherwise; beyond the
    // money range throws AmountTooLarge.
    Currency rounded(int decimals, Rounding rounding = Rounding::HalfEven) const;
    // The sum as its currency text shows it: to the cent, half away from zero.
    // An invoice's tax is billed so, the cent the user reads on the screen
    // and on the printout.
    Currency toCents() const { return rounded(2, Rounding::HalfAwayFromZero); }

private:
    // Ten-thousandths x billionths of a percent; 2^127 holds far more rows
    // than an invoice has.
    __extension__ __int128 sum_ = 0;
};

// Rounds value/divisor to the nearest integer, half to even; a quotient past
// 64 bits (the smallest value by -1) throws AmountTooLarge.
std::int64_t divideRoundHalfEven(std::int64_t value, std::int64_t divisor);

} // namespace data

Q_DECLARE_METATYPE(data::Currency)
