/*
 * Sums values of several kinds as one 128-bit count of billionths and writes the total back
 * rounded. Each kind is scaled to billionths and passed to addWide, which marks the total beyond
 * reach once it leaves 10^37 either way. Nothing here clears that mark, so amount and text give no
 * result from then on. Rounding to the places asked for works on a copy when the total is read, so
 * adding can go on afterwards.
 */
#include "data/ExactSum.h"

#include <QRegularExpression>
#include <cmath>

namespace data {

namespace {

using Wide = __int128;

// Past this many billionths (10^28 units) a total is beyond reach: far past
// any amount, and well inside what 128 bits hold while adding.
constexpr Wide kReach = Wide(10000000000000000000ULL) * Wide(1000000000000000000ULL);

Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

Wide wideDigits(const QString& digits)
{
    Wide v = 0;
    for (QChar ch : digits) v = v * 10 + (ch.unicode() - '0');
    return v;
}

// "123.45", "-1.5e-07", "1e+30" (a double's shortest text) as billionths,
// half to even on the digits; nullopt when beyond reach.
std::optional<Wide> billionthsOf(const QString& text)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith('-')) { negative = true; t = t.mid(1); }
    int exponent = 0;
    const qsizetype e = t.indexOf('e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        t = t.left(e);
    }
    const qsizetype dot = t.indexOf('.');
    QString digits = dot < 0 ? t : t.left(dot) + t.mid(dot + 1);
    // For "1.5e-07" the digits are 15 and decimals is 1 + 7 = 8, so drop is -1 and the result is
    // 15 x 10 = 150 billionths.
    const int decimals = (dot < 0 ? 0 : int(t.size() - dot - 1)) - exponent;   // value = digits x 10^-decimals
    while (digits.size() > 1 && digits.startsWith('0')) digits.remove(0, 1);
    if (digits.isEmpty()) return std::nullopt;
    for (QChar ch : digits)
        if (ch < '0' || ch > '9') return std::nullopt;
    if (digits == "0") return Wide(0);
    // Counts the digits before the decimal point: "1e+30" gives 1 + 30 = 31 and is refused. At
    // most 28 keeps the result under 10^37, so the multiplication below cannot overflow.
    if (int(digits.size()) - decimals > 28) return std::nullopt;
    Wide v = 0;
    const int drop = decimals - 9;   // digits past the ninth decimal
    if (drop <= 0) {
        v = wideDigits(digits) * pow10(-drop);
    } else if (drop <= digits.size()) {
        const QString keptText = digits.left(digits.size() - drop);
        const QString gone = digits.right(drop);
        v = wideDigits(keptText);
        const bool restNonZero = gone.mid(1).contains(QRegularExpression("[1-9]"));
        // 2.5e-09 keeps an even 2 and stays 2, while 3.5e-09 goes from 3 to 4. For 6e-10 nothing
        // is kept, yet the 0 still rounds up to 1.
        if (gone[0] > '5' || (gone[0] == '5' && (restNonZero || v % 2 != 0))) ++v;
    }
    return negative ? -v : v;
}

} // namespace

void ExactSum::addWide(Wide billionths)
{
    if (beyond_) return;
    billionths_ += billionths;   // both within 10^37: no overflow of 128 bits
    if (billionths_ > kReach || billionths_ < -kReach) beyond_ = true;
}

void ExactSum::add(Currency amount) { addWide(Wide(amount.raw()) * 100000); }

void ExactSum::add(Decimal number) { addWide(Wide(number.raw())); }

void ExactSum::addInteger(std::int64_t n) { addWide(Wide(n) * 1000000000); }

void ExactSum::addDouble(double value)
{
    const auto b = std::isfinite(value) ? billionthsOf(QString::number(value, 'g', QLocale::FloatingPointShortest))
                                        : std::nullopt;
    if (!b) beyond_ = true;
    else addWide(*b);
}

bool ExactSum::addTyped(const QString& text, const QLocale& locale)
{
    // The second reading is tried only when the first gives nothing, so a text is added at most
    // once; on false the total is unchanged.
    if (auto d = Decimal::parseTyped(text, locale)) { add(*d); return true; }
    if (auto c = Currency::parseTyped(text, locale)) { add(*c); return true; }
    return false;
}

namespace {

// Half to even at 10^-decimals, from billionths.
Wide roundedTo(Wide billionths, int decimals)
{
    const Wide d = pow10(9 - decimals);
    Wide q = billionths / d, r = billionths % d;
    // -25 by 10 first gives -2 and -5, then -3 and 5; the tie at the odd -3 rounds to -2.
    if (r < 0) { r += d; q -= 1; }   // floor division
    if (2 * r > d || (2 * r == d && q % 2 != 0)) q += 1;
    return q;
}

} // namespace

std::optional<Currency> ExactSum::amount() const
{
    if (beyond_) return std::nullopt;
    return Currency::fromWideSum(roundedTo(billionths_, 4));
}

QString ExactSum::text(const QLocale& locale, int decimals, bool grouped) const
{
    if (beyond_) return {};
    // A negative `decimals` computes all nine places and cuts the trailing zeros below.
    const int kept = decimals < 0 ? 9 : std::min(decimals, 9);
    const Wide v = roundedTo(billionths_, kept);
    const Wide a = v < 0 ? -v : v;
    const Wide scale = pow10(kept);
    Wide whole = a / scale;
    QString wholeText;
    do {
        wholeText.prepend(QChar('0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    if (grouped)
        for (qsizetype i = wholeText.size() - 3; i > 0; i -= 3) wholeText.insert(i, locale.groupSeparator());
    QString frac;
    if (kept > 0) {
        Wide f = a % scale;
        for (int i = 0; i < kept; ++i) {
            frac.prepend(QChar('0' + int(f % 10)));
            f /= 10;
        }
        if (decimals < 0)
            while (frac.endsWith('0')) frac.chop(1);
    }
    QString out = wholeText;
    if (!frac.isEmpty()) out += locale.decimalPoint() + frac;
    // The sign is that of the rounded value: -0.004 at two decimals is written 0.00 without a
    // minus.
    return v < 0 ? locale.negativeSign() + out : out;
}

} // namespace data
