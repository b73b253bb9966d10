#include "calendar/CalendarViews.h"
#include "data/Currency.h"
#include "ui/DisplayText.h"

#include <QLocale>
#include <algorithm>

namespace calendar {

QString shortDateText(const QDate& d) { return ui::dateText(d); }

// The month's and the weekday's names are the region's, as the month picker
// beside the views shows them.
QString monthCaption(const QDate& d) { return data::userLocale().toString(d, QStringLiteral("MMMM-yyyy")); }

ViewSpan weekSpan(const QDate& first, const QDate& last)
{
    return {first, last, "Notes for " + shortDateText(first) + " to " + shortDateText(last)};
}

ViewSpan monthSpan(const QDate& picked)
{
    const QDate first(picked.year(), picked.month(), 1);
    return {first, first.addDays(first.daysInMonth() - 1), "Special Notes for " + monthCaption(picked)};
}

QString dayNotesTitle(const QDate& picked) { return "Special Notes for " + shortDateText(picked); }

QDate pagedDate(const QDate& picked, int year, int month)
{
    const QDate first(year, month, 1);
    return first.addDays(std::min(picked.day(), first.daysInMonth()) - 1);
}

QString weekCaption(const QDate& d)
{
    return data::userLocale().toString(d, QStringLiteral("dddd")) + QChar('\n') + shortDateText(d);
}

ViewLines appointmentLines(const DaySlots& boxes)
{
    // Read entry by entry, an appointment's own words (a box word among them)
    // show as typed: only the slot's box word is left out.
    ViewLines lines;
    for (const ScheduleLine& l : scheduleLines(boxes))
        lines.append(viewLine(l.start, l.end, l.text));
    return lines;
}

QString boxText(const ViewLines& lines)
{
    QString text;
    for (const ViewLine& l : lines) text += l.text + QChar('\n');
    return text;
}

WeekLines ClearWeekTxtBoxes(const QDate& picked)
{
    WeekLines w;
    w.first = picked;
    w.last = picked.addDays(6);
    for (int i = 0; i < 7; ++i) w.captions[i] = weekCaption(picked.addDays(i));
    return w;
}

MonthLines ClearMonthTxtBoxes(const QDate& picked)
{
    MonthLines m;
    m.firstDay = QDate(picked.year(), picked.month(), 1);
    m.caption = monthCaption(picked);
    return m;
}

WeekLines weekAppointments(const QDate& picked, const StoredDays& days)
{
    WeekLines w = ClearWeekTxtBoxes(picked);
    for (int i = 0; i < 7; ++i)
        if (const auto it = days.constFind(w.first.addDays(i)); it != days.cend()) w.boxes[i] = appointmentLines(it->boxes);
    return w;
}

MonthLines monthAppointments(const QDate& picked, const StoredDays& days)
{
    MonthLines m = ClearMonthTxtBoxes(picked);
    for (int d = 1; d <= m.firstDay.daysInMonth(); ++d)
        if (const auto it = days.constFind(m.firstDay.addDays(d - 1)); it != days.cend())
            m.boxes[d - 1] = appointmentLines(it->boxes);
    return m;
}

void LoadWeekRoutines(WeekLines& week, const QList<Routine>& routines)
{
    // Each row's weekday is its date's own, not a weekday name looked for in
    // its heading: the headings carry the region's names ("Mittwoch",
    // "mercredi"), so a search for the English ones would place no routine
    // at all on a German or French desktop, and a name found inside another
    // text could place one on the wrong row.
    for (const Routine& r : routines)
        for (int i = 0; i < 7; ++i)
            if (r.fallsOn(week.first.addDays(i))) week.boxes[i].append(viewLine(r.time, r.endText(), r.event));
    if (!routines.isEmpty())
        for (ViewLines& box : week.boxes) box = orderedByStart(box);
}

void LoadMonthRoutines(MonthLines& month, const QList<Routine>& routines)
{
    const QDate& first = month.firstDay;
    for (const Routine& r : routines)
        for (int w = 1; w <= 7; ++w)
            if (daysHold(r.days, w))
                for (int d : LoadWeekday(r, w, first.year(), first.month()))
                    month.boxes[d - 1].append(viewLine(r.time, r.endText(), r.event));
    if (!routines.isEmpty())
        for (ViewLines& box : month.boxes) box = orderedByStart(box);
}

WeekView shownWeek(const WeekLines& week)
{
    WeekView w;
    w.first = week.first;
    w.last = week.last;
    w.captions = week.captions;
    for (int i = 0; i < 7; ++i) w.boxes[i] = boxText(week.boxes[i]);
    return w;
}

MonthView shownMonth(const MonthLines& month)
{
    MonthView m;
    m.caption = month.caption;
    m.daysInMonth = month.firstDay.daysInMonth();
    for (int d = 0; d < 31; ++d) m.boxes[d] = boxText(month.boxes[d]);
    return m;
}

WeekView buildWeekView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines)
{
    WeekLines w = weekAppointments(picked, days);
    LoadWeekRoutines(w, routines);
    return shownWeek(w);
}

MonthView buildMonthView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines)
{
    MonthLines m = monthAppointments(picked, days);
    LoadMonthRoutines(m, routines);
    return shownMonth(m);
}

QString compiledNotes(const StoredDays& days, const QDate& from, const QDate& to)
{
    QStringList out;
    for (auto it = days.lowerBound(from); it != days.cend() && it.key() <= to; ++it)
        if (!it->notes.isEmpty()) out << shortDateText(it.key()) + QStringLiteral(": ") + it->notes;
    return out.join(QChar('\n'));
}

QString printoutText(PrintChoice choice, const WeekView& week, const MonthView& month, const QString& notes)
{
    const auto heading = [](QString caption) { return caption.replace(QChar('\n'), QChar(' ')); };
    // A box's text ends with its last line's break; the printout puts its own
    // after each day, so the days stand one line after another.
    const auto lines = [](QString box) {
        if (box.endsWith(QChar('\n'))) box.chop(1);
        return box;
    };
    // A day's entries, each on its own line after the heading; none for a
    // day with nothing on it.
    const auto entries = [&lines](const QString& box) { return box.isEmpty() ? QString() : lines(box) + "\n"; };
    QString t;
    // A day with nothing on it is printed by its heading all the same, in the
    // day's printout and as one of the week's seven rows: a printed week
    // missing its free days reads as a shorter week, and a printed free day
    // as no day at all.
    switch (choice) {
    case PrintChoice::Day:
        t = heading(week.captions[0]) + "\n\n" + entries(week.boxes[0]);
        t += "\n\nNotes: " + notes;
        break;
    case PrintChoice::Week:
        for (int i = 0; i < 7; ++i) t += heading(week.captions[i]) + "\n" + entries(week.boxes[i]);
        t += "\nNotes: " + notes;
        break;
    case PrintChoice::Month:
        t = month.caption + "\n\n";
        for (int d = 1; d <= month.daysInMonth; ++d)
            if (!month.boxes[d - 1].isEmpty()) t += QStringLiteral("Day %1:  ").arg(d) + lines(month.boxes[d - 1]) + "\n";
        t += "\nNotes: " + notes;
        break;
    }
    return t;
}

} // namespace calendar
