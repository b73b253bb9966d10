/*
 * Reads the weekly routines and works out the dates, boxes and lines they take on the calendar.
 * readRoutines builds Routine values from the rows; dayRoutineBoxes then asks fallsOn for one
 * date, while LoadWeekday walks a month by weekday and tests only the exclusions. Days, durations
 * and exclusion dates are kept as text and converted here, and clock times go through the minute
 * arithmetic of ScheduleText. A result of -1 marks a time or duration that cannot be read.
 */
#include "calendar/Routines.h"

#include "calendar/ScheduleText.h"
#include "ui/DisplayText.h"

#include <QStringList>
#include <cmath>

namespace calendar {

namespace {
const std::array<const char*, 7> Codes = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};
const QString HoursWord = QStringLiteral(" Hours");
} // namespace

// Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7. An
// invalid date has day 0 and also comes out as 1, so validity has to be tested separately.
int weekdayNumber(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

QString weekdayCode(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(Codes[weekday - 1]) : QString();
}

bool daysHold(const QString& days, int weekday)
{
    // The code anywhere in the text: no code is part of another code or of
    // the ", " between them, so the lists stored give no false hit.
    const QString code = weekdayCode(weekday);
    // Every text contains the empty string, so without the first test a weekday outside 1 to 7
    // would match any Days text.
    return !code.isEmpty() && days.contains(code, Qt::CaseSensitive);
}

QString daysText(const std::array<bool, 7>& ticked)
{
    QStringList parts;
    for (int w = 1; w <= 7; ++w)
        if (ticked[w - 1]) parts << weekdayCode(w);
    return parts.join(QStringLiteral(", "));
}

std::array<bool, 7> daysTicked(const QString& days)
{
    std::array<bool, 7> out{};
    for (int w = 1; w <= 7; ++w) out[w - 1] = daysHold(days, w);
    return out;
}

QStringList startTimeTexts()
{
    QStringList out;
    for (int s = 0; s < SlotCount; ++s) out << timeText(slotMinutes(s));
    return out;
}

QStringList durationTexts()
{
    QStringList out;
    // QString::number writes a point in every region, which keeps these texts in the stored form.
    for (int k = 1; k <= 48; ++k) out << QString::number(k * 0.5, 'f', 1) + HoursWord;
    return out;
}

QStringList routineTitles(data::Database& db)
{
    QStringList titles;
    // Blank titles are left out, but the others keep their own surrounding blanks, and a title
    // used by two routines is listed twice.
    for (const data::Row& r : db.rows("SELECT Event FROM Routines"))
        if (!r[0].toString().trimmed().isEmpty()) titles << r[0].toString();
    titles.sort(Qt::CaseInsensitive);
    return titles;
}

int durationMinutes(const QString& duration)
{
    QString number = duration;
    number.remove(HoursWord);
    number = number.trimmed();
    // Written with one decimal in the regional number form: a point or a comma.
    number.replace(QChar(','), QChar('.'));
    bool ok = false;
    const double hours = number.toDouble(&ok);
    if (!ok || !std::isfinite(hours) || hours < 0 || hours > 24) return -1;
    // Rounds to the nearest half hour: 1.3 hours is 2.6 halves, rounded to 3, which gives 90
    // minutes.
    return int(std::lround(hours / 0.5) * 30);
}

QString shownDurationText(const QString& stored)
{
    // The number shown comes from the rounded minutes, so a stored "1.3 Hours" reads as 1.5.
    const int minutes = durationMinutes(stored);
    if (minutes < 0) return stored;
    return data::userLocale().toString(minutes / 60.0, 'f', 1) + HoursWord;
}

QString storedDurationText(const QString& typed)
{
    // The row keeps one form whatever the region it was written in, as its
    // start time does, so every workstation reads the same length.
    const int minutes = durationMinutes(typed);
    if (minutes < 0) return typed;
    return QString::number(minutes / 60.0, 'f', 1) + HoursWord;
}

QVariant exclusionsValue(QList<QDate> dates)
{
    // The list was passed by value, so sorting leaves the caller's order alone.
    std::sort(dates.begin(), dates.end());
    QString out;
    for (const QDate& d : dates)
        if (d.isValid()) out += d.toString(Qt::ISODate) + QStringLiteral("; ");
    out = out.trimmed();
    return out.isEmpty() ? QVariant() : QVariant(out);
}

QList<QDate> readExclusions(const QVariant& stored)
{
    QList<QDate> out;
    if (!stored.isValid() || stored.isNull()) return out;
    for (const QString& part : stored.toString().split(QChar(';'))) {
        if (part.trimmed().isEmpty()) continue;
        // An unreadable entry costs only itself here, whereas readTypedExclusions gives up the
        // whole list.
        if (const auto d = ui::readStoredDate(part)) out << *d;
    }
    return out;
}

Routine Routine::fromColumns(qint64 index, const QVariant& event, const QVariant& time, const QVariant& duration,
                             const QVariant& days, const QVariant& exclusions)
{
    Routine r;
    r.index = index;
    r.event = event.toString();
    r.time = time.toString();
    r.duration = duration.toString();
    r.days = days.toString();
    r.exclusions = readExclusions(exclusions);
    return r;
}

int Routine::startMinutes() const { return minutesOfTimeText(time); }

QString Routine::endText() const
{
    const int start = startMinutes(), length = durationMinutes(duration);
    // timeText wraps at midnight: a start of 11:30 PM (1410) plus 60 minutes is 1470, which gives
    // "12:30 AM".
    return start < 0 || length < 0 ? QString() : timeText(start + length);
}

bool Routine::fallsOn(const QDate& d) const { return daysHold(days, weekdayNumber(d)) && !excludes(d); }

QString Routine::entryText() const { return viewLine(time, endText(), event).text; }

ViewLine viewLine(const QString& start, const QString& end, const QString& title)
{
    const QString dash = QStringLiteral(" - "), blanks = QStringLiteral("  ");
    return {start, shownTimeText(start) + dash + shownTimeText(end) + blanks + title, start + dash + end + blanks + title};
}

QList<Routine> readRoutines(data::Database& db)
{
    QList<Routine> out;
    // Index is a reserved word in SQL, hence the brackets. The column order must match the
    // arguments of fromColumns below.
    for (const data::Row& r : db.rows("SELECT [Index], Event, Time, Duration, Days, Exclusions FROM Routines "
                                      "ORDER BY [Index]"))
        out << Routine::fromColumns(r[0].toLongLong(), r[1], r[2], r[3], r[4], r[5]);
    return out;
}

QList<ViewLine> orderedByStart(const QList<ViewLine>& lines)
{
    QList<ViewLine> mid, am, pm;
    for (const ViewLine& l : lines) {
        const int m = minutesOfTimeText(l.start);
        // "12:30 PM" is minute 750, hour 12, and joins the morning group; "01:00 PM" is minute
        // 780, hour 13, and opens the afternoon group. Joining the groups therefore keeps the time
        // order.
        const int h = m < 0 ? 0 : m / 60;
        (h == 0 ? mid : h <= 12 ? am : pm).append(l);
    }
    const auto byStart = [](const ViewLine& a, const ViewLine& b) {
        const int ma = minutesOfTimeText(a.start), mb = minutesOfTimeText(b.start);
        if (ma != mb) return ma < mb;
        return a.storedText.compare(b.storedText, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(am.begin(), am.end(), byStart);
    std::stable_sort(pm.begin(), pm.end(), byStart);
    return mid + am + pm;
}

std::array<QString, 48> dayRoutineBoxes(const QList<Routine>& routines, const QDate& date, const QDate& today)
{
    std::array<QString, 48> boxes;
    if (!date.isValid() || date < today) return boxes;
    for (const Routine& r : routines) {
        if (!r.fallsOn(date)) continue;
        // A start between the half hours goes to the box of the half hour it lies in.
        const int start = r.startMinutes();
        // An unreadable start would give an index outside the array. A readable one is at most
        // 1439, so the index stops at 47; "09:15 AM" is 555 and goes to box 18.
        if (start < 0) continue;
        QString& box = boxes[start / 30];
        if (!box.isEmpty()) box += QChar('\n');
        box += r.entryText();
    }
    return boxes;
}

QList<int> monthDaysOfWeekday(int firstWeekday, int weekday, int daysInMonth)
{
    QList<int> out;
    if (firstWeekday < 1 || firstWeekday > 7 || weekday < 1 || weekday > 7) return out;
    // Adding 7 keeps the remainder from going negative. In a month that begins on a Wednesday (4),
    // Mondays (2) start at 1 + (2 - 4 + 7) % 7 = 6 and go on to 13, 20 and 27.
    for (int d = 1 + (weekday - firstWeekday + 7) % 7; d <= daysInMonth; d += 7) out << d;
    return out;
}

QList<int> LoadWeekday(const Routine& routine, int weekday, int year, int month)
{
    QList<int> out;
    const QDate first(year, month, 1);
    // A month outside 1 to 12 makes the date invalid and yields no days.
    if (!first.isValid()) return out;
    for (int d : monthDaysOfWeekday(weekdayNumber(first), weekday, first.daysInMonth()))
        if (!routine.excludes(QDate(year, month, d))) out << d;
    return out;
}

} // namespace calendar
