#include "ui/DisplayText.h"

#include "data/DbError.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace ui {

QString dateFormat()
{
    QString f = data::userLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains("yyyy")) f.replace("yy", "yyyy");
    return f;
}

bool monthFirst()
{
    const QString f = dateFormat();
    return f.indexOf('M') < f.indexOf('d');
}

QString dateText(const QDate& d) { return d.isValid() ? data::userLocale().toString(d, dateFormat()) : QString(); }

QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime) return dateText(v.toDateTime().date());
    if (v.metaType().id() == QMetaType::QDate) return dateText(v.toDate());
    return v.toString();
}

QString timeText(const QTime& t)
{
    if (!t.isValid()) return {};
    const QLocale l = data::userLocale();
    const QString form = l.timeFormat(QLocale::ShortFormat);
    const bool twelveHour = !l.toString(QTime(13, 0), form).contains(QLatin1String("13"));
    return twelveHour ? QLocale::c().toString(t, QStringLiteral("hh:mm AP")) : l.toString(t, form);
}

QString longDateText(const QDate& d)
{
    if (!d.isValid()) return {};
    const QLocale l = data::userLocale();
    // The region's long form less its weekday ("dddd, MMMM d, yyyy",
    // "dddd d MMMM yyyy"), with the separator that followed or preceded it.
    static const QRegularExpression weekday(QStringLiteral(R"(^\s*dddd[,.]?\s*|[,.]?\s*dddd\s*$)"));
    QString form = l.dateFormat(QLocale::LongFormat);
    form.remove(weekday);
    return l.toString(d, form.trimmed());
}

QString dateInForm(const QDate& d, const QString& form)
{
    if (!d.isValid()) return {};
    if (form.contains(QLatin1String("MMM"))) return longDateText(d);
    return d.toString(form);
}

QString longTimeText(const QTime& t)
{
    if (!t.isValid()) return {};
    const QLocale l = data::userLocale();
    // The region's long time form less its time zone.
    static const QRegularExpression zone(QStringLiteral(R"(\s*\(?\bt+\b\)?)"));
    QString form = l.timeFormat(QLocale::LongFormat);
    form.remove(zone);
    return l.toString(t, form.trimmed());
}

QString dateTimeText(const QDateTime& when)
{
    if (!when.isValid()) return {};
    const QString date = dateText(when.date());
    if (when.time() == QTime(0, 0)) return date;
    return date + " " + longTimeText(when.time());
}

QString dateValueText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
    return dateText(v);
}

QString yesNoText(bool yes) { return yes ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<bool> readYesNo(const QString& text)
{
    for (const bool yes : {true, false})
        if (text.compare(yesNoText(yes), Qt::CaseInsensitive) == 0) return yes;
    return std::nullopt;
}

namespace {

// The year ending in `twoDigits` between 80 years ago and 19 years ahead.
int windowedYear(int twoDigits)
{
    const int latest = QDate::currentDate().year() + 19;
    const int year = latest / 100 * 100 + twoDigits;
    return year > latest ? year - 100 : year;
}

// A date in a form with a two-digit year, the year read in the window. Qt puts
// such a year in the 1900s and checks the day there, which would turn away
// "2/29/00" (1900 is no leap year, 2000 is). Read under the Julian calendar,
// where every fourth year is a leap year, the day and the month come out as
// typed; the windowed year then decides whether the day exists.
std::optional<QDate> readTwoDigitYear(const QString& text, const QLocale& l, const QString& form)
{
    static const QCalendar julian(QCalendar::System::Julian);
    const QDate typed = l.toDate(text, form, julian);
    if (!typed.isValid()) return std::nullopt;
    const QCalendar::YearMonthDay parts = julian.partsFromDate(typed);
    const QDate d(windowedYear(parts.year % 100), parts.month, parts.day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The first of `forms` that reads `text` in `l`; a two-digit year read in the window.
std::optional<QDate> readIn(const QString& text, const QLocale& l, const QStringList& forms)
{
    for (const QString& f : forms) {
        if (f.contains(QLatin1String("yy")) && !f.contains(QLatin1String("yyyy"))) {
            if (const auto d = readTwoDigitYear(text, l, f)) return d;
            continue;
        }
        const QDate d = l.toDate(text, f);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// Written month first, with English month names: what users of a month-first
// region type besides the regional forms, and what older files hold.
std::optional<QDate> readMonthFirst(const QString& text)
{
    static const QStringList forms = {"M/d/yyyy",   "M/d/yy",      "M-d-yyyy",    "M-d-yy",     "M.d.yyyy",
                                      "yyyy/M/d",   "yyyy-M-d",    "MMM d yyyy",  "MMMM d yyyy", "d MMM yyyy",
                                      "d MMMM yyyy", "d-MMM-yyyy", "d-MMM-yy",    "dddd MMMM d yyyy"};
    QString t = text;
    t.replace(QChar(','), QChar(' '));
    t = t.simplified();
    if (const auto d = readIn(t, QLocale::c(), forms)) return d;
    // A date with the time of day after it, as older files and a copied cell hold it.
    const QDateTime dt = QLocale::c().toDateTime(t, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    if (dt.isValid()) return dt.date();
    return std::nullopt;
}

std::optional<QDate> readIso(const QString& text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) return d;
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid()) return dt.date();
    return std::nullopt;
}

std::optional<QTime> readTime(const QString& text, const QLocale& l)
{
    QStringList forms{l.timeFormat(QLocale::ShortFormat), l.timeFormat(QLocale::LongFormat), "H:mm", "H:mm:ss",
                      "h:mm AP", "h:mm:ss AP", "h:mmAP", "h AP"};
    forms.removeDuplicates();
    for (const QString& f : forms) {
        QTime t = l.toTime(text, f);
        if (!t.isValid() && f.contains(QLatin1String("AP"))) t = QLocale::c().toTime(text, f);
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

// A day and a month typed without a year, in the order and with the
// separator of the regional numeric form `form` ("15.12." or "15.12" in
// Germany, "12/15" in the United States): the date in `year`, as the
// desktop's own date reading takes it.
std::optional<QDate> readWithoutYear(const QString& text, const QLocale& l, const QString& form, int year)
{
    const int at = form.indexOf(QLatin1String("yyyy"));
    if (at < 0 || text.contains(QChar(' '))) return std::nullopt;
    static const QString letters = QStringLiteral("dM");
    QString withYear;
    if (at == 0) {
        int next = 4;
        while (next < form.size() && !letters.contains(form[next])) ++next;
        withYear = QString::number(year) + form.mid(4, next - 4) + text;
    } else {
        int last = at;
        while (last > 0 && !letters.contains(form[last - 1])) --last;
        const QString separator = form.mid(last, at - last);
        QString dayMonth = text;
        // "15.12." ends in the separator that the year would follow.
        if (!separator.isEmpty() && dayMonth.endsWith(separator)) dayMonth.chop(separator.size());
        withYear = dayMonth + separator + QString::number(year);
    }
    const QDate d = l.toDate(withYear, form);
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace

std::optional<QDate> readDate(const QString& text) { return readDate(text, QDate::currentDate()); }

std::optional<QDate> readDate(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QLocale l = data::userLocale();
    // The numeric forms read one or two digits for the day and the month.
    QString four = dateFormat();
    four.replace("dd", "d");
    if (!four.contains("MMM")) four.replace("MM", "M");
    QString two = four;
    two.replace("yyyy", "yy");
    if (const auto d = readIn(t, l, {four, two, l.dateFormat(QLocale::LongFormat)})) return d;
    if (const auto d = readIso(t)) return d;
    if (const auto d = readWithoutYear(t, l, four, today.year())) return d;
    // The month-first forms would turn a day-first date into another.
    if (monthFirst()) return readMonthFirst(t);
    return std::nullopt;
}

QString wholeDateText(const QString& typed)
{
    const DateEntry e = readDateEntry(typed);
    // A time written after the date (a stored date and time as its box shows
    // it, which the date forms read as the date alone) keeps the whole text.
    if (!e.ok || !e.date.isValid() || e.time.isValid() || typed.contains(':')) return typed;
    return dateText(e.date);
}

DateEntry readDateEntry(const QString& text)
{
    DateEntry e;
    const QString t = text.simplified();
    if (t.isEmpty()) return e;
    if (const auto d = readDate(t)) {
        e.ok = true;
        e.date = *d;
        return e;
    }
    const QLocale l = data::userLocale();
    if (const auto time = readTime(t, l)) {
        e.ok = true;
        e.time = *time;
        return e;
    }
    // A date followed by a time: the time is the last one or two words.
    const QStringList words = t.split(QChar(' '));
    for (int timeWords = 1; timeWords <= 2 && timeWords < words.size(); ++timeWords) {
        const auto d = readDate(words.mid(0, words.size() - timeWords).join(QChar(' ')));
        const auto time = readTime(words.mid(words.size() - timeWords).join(QChar(' ')), l);
        if (d && time) {
            e.ok = true;
            e.date = *d;
            e.time = *time;
            return e;
        }
    }
    return e;
}

QString rowShownAs(const QVariant& text, const QVariant& storedDate)
{
    QStringList parts;
    if (!text.toString().isEmpty()) parts << "\"" + text.toString() + "\"";
    if (!storedDate.isNull() && !storedDate.toString().isEmpty()) {
        const auto day = readStoredDate(storedDate.toString());
        parts << "of " + (day ? dateText(*day) : storedDate.toString());
    }
    return parts.join(' ');
}

std::optional<QDate> readStoredDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (const auto d = readIso(t)) return d;
    return readMonthFirst(t);
}

QString moneyText(const data::Currency& c) { return c.format(); }
QString moneyTextWithMinus(const data::Currency& c) { return c.formatWithMinus(); }
QString moneyTextAsKept(const data::Currency& c) { return c.formatAsKept(); }

QString moneyText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (auto c = data::Currency::fromVariant(v)) return c->format();
    throw data::DbError(data::err::TypeMismatch, "Type mismatch.");
}

// The one reader of every box, cell and search where money is typed. What was
// typed is never changed unseen: kept as typed, a fifth decimal would be
// rounded away where nobody sees it, so it is refused; kept to the cent, the
// box shows the cent it keeps. An amount beyond the largest is refused.
std::optional<data::Currency> readMoney(const QString& text, AmountTyped typed)
{
    const data::TypedAmount read = data::Currency::readTyped(text);
    return typed == AmountTyped::ToTheCent ? read.cents : read.amount;
}

std::optional<data::Currency> typedOver(const QString& text, const std::optional<data::Currency>& kept)
{
    if (kept && readMoney(text) == kept) return kept;
    return readMoney(text, AmountTyped::ToTheCent);
}

bool typedAmountDiffers(const QString& text, const std::optional<data::Currency>& stored, AmountShown shown)
{
    if (!stored) return !text.isEmpty();
    const auto typed = typedOver(text, stored);
    if (!typed) return true;
    if (shown == AmountShown::AsKept) return *typed != *stored;
    return typed->toCents() != stored->toCents();
}

// Besides the amount too large, a refusal names a fifth decimal where the
// box would have to round it away unseen.
QString amountRefusal(const QString& text, const QString& usual)
{
    const data::TypedAmount typed = data::Currency::readTyped(text);
    if (typed.pastFourDecimals && typed.cents)
        return "The value of '" + text + "' has more than four decimals. Enter at most four decimals.";
    if (!typed.tooLarge) return usual;
    return "The amount '" + text + "' is too large. The largest amount is " + moneyText(data::Currency::largest())
           + ".";
}

QString currencyRefusal(const QString& text)
{
    return amountRefusal(text, "The value of '" + text + "' is not a valid currency format.");
}

QString numericRefusal(const QString& text)
{
    return amountRefusal(text, "The value of '" + text + "' is not a valid numerical value.");
}

std::optional<data::Decimal> readNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith('%')) t.chop(1);
    return data::Decimal::parseTyped(t.trimmed());
}

} // namespace ui
