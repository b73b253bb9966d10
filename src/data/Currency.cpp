#include "data/Currency.h"
#include "data/AmountLimit.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <limits>

namespace data {

QLocale userLocale()
{
    const QLocale l;
    return l.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : l;
}

QString amountTooLargeText()
{
    return "The amount is too large. The largest amount is " + Currency::largest().format() + ".";
}

std::int64_t divideRoundHalfEven(std::int64_t value, std::int64_t divisor)
{
    // In 128 bits, so the smallest value and a negative divisor need no care.
    __int128 v = value, d = divisor;
    if (d < 0) { v = -v; d = -d; }
    __int128 q = v / d;
    __int128 r = v % d;
    if (r < 0) { r += d; q -= 1; }          // floor division
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        q += 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw AmountTooLarge();
    return std::int64_t(q);
}

void Currency::tooLarge() { throw AmountTooLarge(); }

Currency Currency::fromDouble(double value)
{
    // Through the 15 significant digits a double keeps, so that 0.1 is 0.1000
    // and not 0.0999..., then rounded exactly on the digits. NaN is no amount
    // at all (0); a value beyond the money range, infinity included, is
    // refused as too large.
    if (std::isnan(value)) return Currency{};
    if (std::isfinite(value))
        if (auto c = parse(QString::number(value, 'g', 15))) return *c;
    // Within a unit of either end the fifteen digits may round past it while
    // the value itself is still an amount.
    const double scaled = std::nearbyint(value * kScale);
    if (scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0) return fromRaw(std::int64_t(scaled));
    // Beyond the range no amount stands for the value: none is made up.
    throw AmountTooLarge();
}

namespace {

// Plain digits with an optional decimal point and exponent ("1234.5678",
// ".5", "1e2") as a count of 10^-scale units, rounded on the digit text.
// nullopt: not such a number, or beyond a signed 64-bit count.
std::optional<std::int64_t> scaledDigits(QString t, int scale, Rounding rounding)
{
    int exponent = 0;
    const int e = int(t.indexOf('e', 0, Qt::CaseInsensitive));
    if (e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toInt(&ok);
        if (!ok || exponent > 400 || exponent < -400) return std::nullopt;
        t = t.left(e);
    }
    QString intPart = t, fracPart;
    const int dot = int(t.indexOf('.'));
    if (dot >= 0) { intPart = t.left(dot); fracPart = t.mid(dot + 1); }
    if (intPart.isEmpty() && fracPart.isEmpty()) return std::nullopt;
    for (QChar ch : intPart) if (ch < '0' || ch > '9') return std::nullopt;
    for (QChar ch : fracPart) if (ch < '0' || ch > '9') return std::nullopt;

    QString digits = intPart + fracPart;
    int decimals = int(fracPart.size()) - exponent;   // value = digits * 10^-decimals
    while (digits.size() > 1 && digits.startsWith('0')) digits.remove(0, 1);
    if (digits == "0") return std::int64_t(0);
    if (decimals < 0) {
        if (digits.size() - decimals > 19) return std::nullopt;
        digits += QString(-decimals, '0');
        decimals = 0;
    }
    if (digits.size() - decimals + scale > 19) return std::nullopt;

    QString kept;
    bool up = false;
    if (decimals <= scale) {
        kept = digits + QString(scale - decimals, '0');
    } else {
        const int drop = decimals - scale;
        kept = digits.size() > drop ? digits.left(digits.size() - drop) : QString("0");
        const QString gone = digits.right(std::min<int>(drop, int(digits.size()))).rightJustified(drop, '0');
        const bool odd = (kept.back().unicode() - '0') % 2 != 0;
        const QChar first = gone.at(0);
        const bool restNonZero = gone.mid(1).contains(QRegularExpression("[1-9]"));
        // The digits are the magnitude: rounding it up is away from zero.
        up = first > '5' || (first == '5' && (rounding == Rounding::HalfAwayFromZero || restNonZero || odd));
    }
    bool ok = false;
    std::uint64_t raw = kept.toULongLong(&ok);
    if (!ok) return std::nullopt;
    if (up) ++raw;
    if (raw > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(raw);
}

// The program's own number forms, whatever the region: a sign, parentheses,
// a "$", commas between digits, a decimal point, an exponent.
std::optional<std::int64_t> readFixed(const QString& input, int scale, Rounding rounding = Rounding::HalfEven)
{
    QString t = input.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool negative = false;
    if (t.startsWith('(') && t.endsWith(')')) { negative = true; t = t.mid(1, t.size() - 2).trimmed(); }
    if (t.startsWith('-')) { negative = !negative; t = t.mid(1).trimmed(); }
    else if (t.startsWith('+')) t = t.mid(1).trimmed();
    if (t.startsWith('$')) t = t.mid(1).trimmed();
    if (t.startsWith('-')) { negative = !negative; t = t.mid(1).trimmed(); }
    t.remove(',');
    if (t.isEmpty()) return std::nullopt;
    const auto raw = scaledDigits(t, scale, rounding);
    if (!raw) return std::nullopt;
    return negative ? -*raw : *raw;
}

// A number as a user of `locale` types it, in the plain form readFixed takes
// ("-1234.5"); nullopt when it does not read as a number there.
std::optional<QString> typedToPlain(const QString& input, const QLocale& locale, bool money)
{
    QString t = input.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QString symbol = money ? locale.currencySymbol() : QString();
    const QString minus = locale.negativeSign();
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    bool negative = false;
    bool signed_ = false;
    auto takeSign = [&] {
        for (const QString& s : {minus, QString("-")}) {
            if (s.isEmpty()) continue;
            if (t.startsWith(s)) t = t.mid(s.size()).trimmed();
            else if (t.endsWith(s)) t.chop(s.size());
            else continue;
            if (signed_) return false;
            negative = signed_ = true;
            t = t.trimmed();
            return true;
        }
        return true;
    };
    if (t.startsWith('(') && t.endsWith(')')) {
        negative = signed_ = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (!takeSign()) return std::nullopt;
    if (!signed_)
        for (const QString& s : {locale.positiveSign(), QString("+")})
            if (!s.isEmpty() && t.startsWith(s)) {
                t = t.mid(s.size()).trimmed();
                break;
            }
    if (!symbol.isEmpty()) {
        if (t.startsWith(symbol)) t = t.mid(symbol.size()).trimmed();
        else if (t.endsWith(symbol)) t = t.chopped(symbol.size()).trimmed();
    }
    if (!takeSign()) return std::nullopt;
    if (t.isEmpty()) return std::nullopt;

    // A blank that groups thousands may be typed as any blank.
    const bool blankGroups = group.size() == 1 && group.at(0).isSpace();
    if (blankGroups)
        for (QChar& ch : t)
            if (ch.isSpace()) ch = group.at(0);

    QString whole = t, fraction;
    if (const qsizetype at = t.indexOf(point); at >= 0) {
        whole = t.left(at);
        fraction = t.mid(at + point.size());
    }
    for (QChar ch : fraction)
        if (!ch.isDigit()) return std::nullopt;
    if (!group.isEmpty() && whole.contains(group)) {
        // Every group after the first holds exactly three digits, and the
        // first starts with no zero: nobody groups 125 as "0.125", which is
        // the other regions' decimal sign ("0.125" in Germany, "0,125" in the
        // United States) and would otherwise be read a thousand times larger.
        const QStringList groups = whole.split(group);
        if (groups.front().isEmpty() || groups.front().size() > 3 || groups.front().startsWith(u'0'))
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        whole = groups.join(QString());
    }
    for (QChar ch : whole)
        if (!ch.isDigit()) return std::nullopt;
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    // Only ASCII digits reach the exact reader.
    QString plain = negative ? QString("-") : QString();
    for (QChar ch : whole) plain += QChar('0' + ch.digitValue());
    plain += '.';
    for (QChar ch : fraction) plain += QChar('0' + ch.digitValue());
    return plain;
}

// value / divisor rounded once to a multiple of `step`, an exact half as
// `rounding` says; the result must be a money amount.
Currency roundedQuotient(__int128 value, __int128 divisor, std::int64_t step, Rounding rounding = Rounding::HalfEven)
{
    divisor *= step;
    if (divisor < 0) { value = -value; divisor = -divisor; }
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r < 0) { r += divisor; q -= 1; }          // floor division: a half below zero is already away from it
    const bool halfUp = rounding == Rounding::HalfAwayFromZero ? value >= 0 : q % 2 != 0;
    if (2 * r > divisor || (2 * r == divisor && halfUp)) q += 1;
    q *= step;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw AmountTooLarge();
    return Currency::fromRaw(std::int64_t(q));
}

std::int64_t stepOf(int decimals)
{
    std::int64_t step = 1;
    for (int i = std::clamp(decimals, 0, 4); i < 4; ++i) step *= 10;
    return step;
}

} // namespace

std::optional<Currency> Currency::parse(const QString& input)
{
    // The money range is what ten-thousandths in 64 bits hold:
    // 922,337,203,685,477.5807 either way.
    const auto raw = readFixed(input, 4);
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

std::optional<Currency> Currency::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return fromUnits(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        return parse(v.toString());
    }
}

Currency Currency::rounded(int decimals, Rounding rounding) const
{
    // One rounding in 128 bits; a result the type cannot hold is refused there.
    return roundedQuotient(raw_, 1, stepOf(decimals), rounding);
}

Currency Currency::times(Decimal factor, int decimals, Rounding rounding) const
{
    return roundedQuotient(__int128(raw_) * factor.raw(), Decimal::kScale, stepOf(decimals), rounding);
}

Currency Currency::percent(Decimal percent, int decimals) const
{
    PercentSum one;
    one.add(*this, percent);
    return one.rounded(decimals);
}

Currency Currency::ratio(std::int64_t numerator, std::int64_t denominator, int decimals, Rounding rounding) const
{
    if (denominator == 0) throw std::domain_error("division by zero");
    return roundedQuotient(__int128(raw_) * numerator, denominator, stepOf(decimals), rounding);
}

void PercentSum::add(Currency amount, Decimal percent)
{
    sum_ += __int128(amount.raw()) * percent.raw();
}

Currency PercentSum::rounded(int decimals, Rounding rounding) const
{
    return roundedQuotient(sum_, __int128(Decimal::kScale) * 100, stepOf(decimals), rounding);
}

QString Currency::toPlainString() const
{
    // The magnitude in 64 unsigned bits: the smallest amount has no positive twin.
    const std::uint64_t a = raw_ < 0 ? 0 - std::uint64_t(raw_) : std::uint64_t(raw_);
    QString frac = QString::number(a % kScale).rightJustified(4, '0');
    while (frac.size() > 2 && frac.endsWith('0')) frac.chop(1);
    return QString("%1%2.%3").arg(raw_ < 0 ? "-" : "").arg(a / kScale).arg(frac);
}

namespace {

// Whether the region writes a negative amount in parentheses: the United
// States, as its users read their accounts; every other region writes its own
// minus sign in its own place ("-25,50 €", "-£25.50").
bool parenthesesForNegative(const QLocale& locale) { return locale.territory() == QLocale::UnitedStates; }

// `r` (already rounded to `decimals`, 2..4) in the currency form of `locale`;
// a negative amount in the region's negative form, or with its minus sign
// whatever the region when `minus`.
QString currencyText(Currency r, int decimals, const QLocale& locale, bool minus = false)
{
    // The magnitude in 64 unsigned bits: the smallest amount has no positive twin.
    const std::uint64_t a = r.raw() < 0 ? 0 - std::uint64_t(r.raw()) : std::uint64_t(r.raw());
    std::uint64_t step = 1;
    for (int i = decimals; i < 4; ++i) step *= 10;
    // The digits are written from the integer, never through a double, so the
    // largest amounts keep every digit.
    const QString number = locale.toString(qulonglong(a / Currency::kScale)) + locale.decimalPoint()
                           + QString::number(a % Currency::kScale / step).rightJustified(decimals, '0');
    // The locale's own pattern says where its symbol goes and how it is spaced.
    const QString sample = locale.toString(1.5, 'f', 2);
    const QString pattern = locale.toCurrencyString(1.5, QString(), 2);
    const qsizetype at = pattern.indexOf(sample);
    const QString body = at < 0 ? number : pattern.left(at) + number + pattern.mid(at + sample.size());
    if (r.raw() >= 0) return body;
    // Its negative pattern is not used: for some regions it is an accounting
    // form in parentheses that the region's users do not write.
    return minus || !parenthesesForNegative(locale) ? locale.negativeSign() + body : "(" + body + ")";
}

} // namespace

QString Currency::format(const QLocale& locale) const
{
    return currencyText(toCents(), 2, locale);
}

QString Currency::formatWithMinus(const QLocale& locale) const
{
    return currencyText(toCents(), 2, locale, true);
}

QString Currency::formatAsKept(const QLocale& locale) const
{
    return currencyText(*this, keptDecimals(), locale);
}

int Currency::keptDecimals() const
{
    int decimals = 4;
    while (decimals > 2 && raw_ % stepOf(decimals - 1) == 0) --decimals;
    return decimals;
}

QString Currency::formatWithDecimals(int decimals, const QLocale& locale) const
{
    decimals = std::clamp(decimals, 2, 4);
    return currencyText(decimals < keptDecimals() ? rounded(decimals, Rounding::HalfAwayFromZero) : *this, decimals, locale);
}

std::optional<Currency> Currency::parseTyped(const QString& input, const QLocale& locale)
{
    const auto plain = typedToPlain(input, locale, true);
    return plain ? parse(*plain) : std::nullopt;
}

TypedAmount Currency::readTyped(const QString& input, const QLocale& locale)
{
    TypedAmount out;
    const auto plain = typedToPlain(input, locale, true);
    if (!plain) return out;
    QStringView fraction = QStringView(*plain).mid(plain->indexOf('.') + 1);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    out.pastFourDecimals = fraction.size() > 4;
    const auto kept = parse(*plain);
    if (!out.pastFourDecimals) out.amount = kept;
    out.tooLarge = !kept;
    // Straight from the digits typed, so a half is judged on all of them
    // (12.12495 is 12.12, not 12.1250 and then 12.13).
    std::int64_t raw = 0;
    if (const auto cents = readFixed(*plain, 2, Rounding::HalfAwayFromZero);
        cents && !__builtin_mul_overflow(*cents, std::int64_t(100), &raw))
        out.cents = fromRaw(raw);
    return out;
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const auto raw = readFixed(text, kDecimals);
    if (!raw) return std::nullopt;
    return fromRaw(*raw);
}

std::optional<Decimal> Decimal::parseTyped(const QString& text, const QLocale& locale)
{
    const auto plain = typedToPlain(text, locale, false);
    return plain ? parse(*plain) : std::nullopt;
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value)) return Decimal{};
    return parse(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(Decimal{});
}

double Decimal::toDouble() const
{
    return toPlainString().toDouble();
}

QString Decimal::toPlainString() const
{
    const std::uint64_t a = raw_ < 0 ? std::uint64_t(0) - std::uint64_t(raw_) : std::uint64_t(raw_);
    QString text = QString::number(a / std::uint64_t(kScale));
    QString frac = QString::number(a % std::uint64_t(kScale)).rightJustified(kDecimals, '0');
    while (frac.endsWith('0')) frac.chop(1);
    if (!frac.isEmpty()) text += '.' + frac;
    return raw_ < 0 ? "-" + text : text;
}

QString Decimal::toString(const QLocale& locale) const
{
    QString text = toPlainString();
    if (text.startsWith('-')) text = locale.negativeSign() + text.mid(1);
    return text.replace('.', locale.decimalPoint());
}

} // namespace data
