/*
 * Turns a Routines row into the texts and ticks of the entry screen and back. For a save,
 * checkFields tests the required fields and readTypedExclusions reads the dates, which
 * routineColumns takes as its second argument instead of parsing the exclusions text itself. For
 * display, routineFields passes the stored list through the same readTypedExclusions.
 */
#include "calendar/RoutineRecord.h"

#include "calendar/CalendarViews.h"
#include "calendar/Routines.h"
#include "ui/DisplayText.h"

#include <QRegularExpression>

namespace calendar {

ExclusionList readTypedExclusions(const QString& typed)
{
    ExclusionList out;
    static const QRegularExpression separators(QStringLiteral("[;\\r\\n\\x{2029}]"));
    for (const QString& part : typed.split(separators)) {
        const QString entry = part.trimmed();
        // A closing ";" and the gap inside a CR LF pair both leave blank parts, which count as no
        // entry.
        if (entry.isEmpty()) continue;
        const auto d = ui::readDate(entry);
        if (!d) {
            out.badEntry = entry;
            // Dates read before the bad entry are dropped too, so the caller gets no partial list.
            out.dates.clear();
            return out;
        }
        out.dates << *d;
    }
    std::stable_sort(out.dates.begin(), out.dates.end());
    return out;
}

QString exclusionsDisplayText(const QList<QDate>& dates)
{
    QStringList parts;
    // The ";" belongs to each date and the blank only to the gaps, so the text ends in ";" with no
    // blank after it.
    for (const QDate& d : dates) parts << shortDateText(d) + QChar(';');
    return parts.join(QChar(' '));
}

QString badExclusionMessage(const QString& entry)
{
    return QStringLiteral("\"%1\" in Exclude the following Dates is not a date. Correct it or remove it, "
                          "then save again. Nothing was saved.")
        .arg(entry);
}

QString checkFields(const RoutineFields& f)
{
    if (f.event.isEmpty() || f.time.isEmpty() || f.duration.isEmpty())
        return QStringLiteral("The Title, Time or Duration text box cannot be left blank. Enter the required "
                              "information or press Cancel");
    if (std::none_of(f.days.begin(), f.days.end(), [](bool b) { return b; }))
        return QStringLiteral("You must check one or more days of the week. Make a selection or press Cancel");
    return {};
}

RoutineColumns routineColumns(const RoutineFields& f, const QList<QDate>& exclusionDates)
{
    // An empty text becomes Null; a text of blanks is not empty and goes through as it stands.
    const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    return {orNull(f.event), orNull(f.time), orNull(f.duration), orNull(daysText(f.days)),
            exclusionsValue(exclusionDates)};
}

RoutineFields routineFields(const QVariant& event, const QVariant& time, const QVariant& duration,
                            const QVariant& days, const QVariant& exclusions)
{
    RoutineFields f;
    f.event = event.toString();
    f.time = time.toString();
    f.duration = duration.toString();
    f.days = daysTicked(days.toString());
    // A stored list with an entry that is no date is shown as it stands, so
    // the entry is seen and a save asks for it to be corrected.
    const QString stored = exclusions.toString();
    const ExclusionList read = readTypedExclusions(stored);
    f.exclusions = read.ok() ? exclusionsDisplayText(read.dates) : stored;
    return f;
}

} // namespace calendar
