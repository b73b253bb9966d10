#include "data/Currency.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace data {

QLocale userLocale()
{
    const QLocale l;
    return l.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : l;
}

std::int64_t divideRoundHalfEven(std::int64_t value, std::int64_t divisor)
{
    if (divisor < 0) { value = -value; divisor = -divisor; }
    std::int64_t q = value / divisor;
    std::int64_t r = value % divisor;
    if (r < 0) { r += divisor; q -= 1; }          // floor division
    const std::int64_t twice = 2 * r;
    if (twice > divisor || (twice == divisor && (q % 2 != 0)))
        q += 1;
    return q;
}

Currency Currency::fromDouble(double value)
{
    // Through the shortest decimal text of the double, so that 0.1 is 0.1000
    // and not 0.0999..., then rounded exactly on the digits.
    if (!std::isfinite(value)) return Currency{};
    if (auto c = parse(QString::number(value, 'g', 15))) return *c;
    return fromRaw(std::int64_t(std::nearbyint(value * kScale)));
}

std::optional<Currency> Currency::parse(const QString& input)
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

    // Optional exponent (from number-to-text of doubles).
    int exponent = 0;
    int e = t.indexOf('e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        t = t.left(e);
    }
    QString intPart = t, fracPart;
    int dot = t.indexOf('.');
    if (dot >= 0) { intPart = t.left(dot); fracPart = t.mid(dot + 1); }
    if (intPart.isEmpty() && fracPart.isEmpty()) return std::nullopt;
    for (QChar ch : intPart) if (!ch.isDigit()) return std::nullopt;
    for (QChar ch : fracPart) if (!ch.isDigit()) return std::nullopt;

    QString digits = intPart + fracPart;
    int decimals = int(fracPart.size()) - exponent;   // value = digits * 10^-decimals
    // Drop leading zeros to keep the arithmetic in range.
    while (digits.size() > 1 && digits.startsWith('0')) digits.remove(0, 1);
    if (digits.isEmpty()) digits = "0";
    if (decimals < 0) { digits += QString(-decimals, '0'); decimals = 0; }
    // The money range is what ten-thousandths in 64 bits hold:
    // 922,337,203,685,477.5807 either way.
    if (digits.size() - decimals > 15) return std::nullopt;

    // Round to four decimals, half to even, on the digit text. At most 19
    // digits remain, which an unsigned 64-bit number always holds.
    std::uint64_t raw;
    if (decimals <= 4) {
        raw = digits.toULongLong();
        for (int i = decimals; i < 4; ++i) raw *= 10;
    } else {
        const int drop = decimals - 4;
        QString kept = digits.size() > drop ? digits.left(digits.size() - drop) : QString("0");
        QString gone = digits.right(std::min<int>(drop, int(digits.size())));
        gone = gone.rightJustified(drop, '0');
        raw = kept.toULongLong();
        const QChar first = gone.at(0);
        const bool restNonZero = gone.mid(1).contains(QRegularExpression("[1-9]"));
        if (first > '5' || (first == '5' && (restNonZero || raw % 2 != 0))) raw += 1;
    }
    if (raw > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const auto value = std::int64_t(raw);
    return fromRaw(negative ? -value : value);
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

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    return fromRaw(divideRoundHalfEven(raw_, div) * div);
}

Currency Currency::times(double factor) const
{
    // long double keeps 64 bits of mantissa: exact for every stored amount
    // times a factor with a few decimals; the result is then rounded once.
    const long double product = static_cast<long double>(raw_) * static_cast<long double>(factor);
    long double whole = std::floor(product);
    long double frac = product - whole;
    std::int64_t r = static_cast<std::int64_t>(whole);
    const long double eps = 1e-9L;
    if (frac > 0.5L + eps || (std::fabs(frac - 0.5L) <= eps && (r % 2 != 0))) r += 1;
    return fromRaw(r);
}

QString Currency::toPlainString() const
{
    const std::int64_t a = raw_ < 0 ? -raw_ : raw_;
    QString frac = QString::number(a % kScale).rightJustified(4, '0');
    while (frac.size() > 2 && frac.endsWith('0')) frac.chop(1);
    return QString("%1%2.%3").arg(raw_ < 0 ? "-" : "").arg(a / kScale).arg(frac);
}

QString Currency::format(const QLocale& locale) const
{
    const Currency r = rounded(2);
    const std::int64_t a = r.raw_ < 0 ? -r.raw_ : r.raw_;
    const std::int64_t cents = a / 100;
    // The digits are written from the integer, never through a double, so the
    // largest amounts keep every digit.
    const QString number = locale.toString(qlonglong(cents / 100)) + locale.decimalPoint()
                           + QString::number(cents % 100).rightJustified(2, '0');
    // The locale's own pattern says where its symbol goes and how it is spaced.
    const QString sample = locale.toString(1.5, 'f', 2);
    const QString pattern = locale.toCurrencyString(1.5, QString(), 2);
    const qsizetype at = pattern.indexOf(sample);
    const QString body = at < 0 ? number : pattern.left(at) + number + pattern.mid(at + sample.size());
    return r.raw_ < 0 ? "(" + body + ")" : body;
}

std::optional<Currency> Currency::parseTyped(const QString& input, const QLocale& locale)
{
    QString t = input.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QString symbol = locale.currencySymbol();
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
        // Every group after the first holds exactly three digits.
        const QStringList groups = whole.split(group);
        if (groups.front().isEmpty() || groups.front().size() > 3) return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        whole = groups.join(QString());
    }
    for (QChar ch : whole)
        if (!ch.isDigit()) return std::nullopt;
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    // Only ASCII digits reach the exact reader below.
    QString plain;
    for (QChar ch : whole) plain += QChar('0' + ch.digitValue());
    plain += '.';
    for (QChar ch : fraction) plain += QChar('0' + ch.digitValue());
    const auto value = parse(plain);
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace data
