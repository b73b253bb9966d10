#pragma once
// Exact money: ten-thousandths of the unit in a 64-bit integer, the way the
// stored amounts are kept. Floating point never touches a stored amount.
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace data {

// The user's regional settings: the system's locale, or the United States
// form where the system names none (the "C" locale of a bare session).
QLocale userLocale();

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
    // A QVariant holding a Currency, a number or text; Null and bad text: nullopt.
    static std::optional<Currency> fromVariant(const QVariant& v);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / kScale; }

    // Half to even at the given number of decimals (0..4).
    Currency rounded(int decimals = 2) const;

    // The amount to the cent in the currency form of `locale` (the user's
    // regional settings by default), a negative one in parentheses:
    // "$1,234.56" and "($1,234.56)" in the United States, "1.234,56 €" in Germany.
    QString format(const QLocale& locale = userLocale()) const;
    // Plain decimal text with at least two decimals and no grouping: "1234.50", "-0.1234".
    QString toPlainString() const;

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
    // Multiplication by a factor, exact to the fourth decimal, half to even.
    Currency times(double factor) const;
    constexpr auto operator<=>(const Currency&) const = default;

    QVariant toVariant() const { return QVariant::fromValue(*this); }

private:
    std::int64_t raw_ = 0;
};

// Rounds value/divisor to the nearest integer, half to even.
std::int64_t divideRoundHalfEven(std::int64_t value, std::int64_t divisor);

} // namespace data

Q_DECLARE_METATYPE(data::Currency)
