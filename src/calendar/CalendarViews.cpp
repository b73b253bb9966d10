#include "calendar/CalendarViews.h"
#include "data/Currency.h"
#include "ui/DisplayText.h"

#include <QLocale>

namespace calendar {

QString shortDateText(const QDate& d) { return ui::dateText(d); }

// The month's and the weekday's names are the region's, as the month picker
// beside the views shows them.
QString monthCaption(const QDate& d) { return data::userLocale().toString(d, QStringLiteral("MMMM-yyyy")); }

QString weekCaption(const QDate& d)
{
    return data::userLocale().toString(d, QStringLiteral("dddd")) + QChar('\n') + shortDateText(d);
}

QString viewBoxText(const DaySlots& boxes, const QList<const Routine*>& routinesOnDay, bool anyRoutine)
{
    QList<ViewLine> lines;
    for (const ScheduleLine& l : scheduleLines(boxes))
        lines.append({l.start, shownTimeText(l.start) + QStringLiteral(" - ") + shownTimeText(l.end) + QStringLiteral("  ") + l.text});
    for (const Routine* r : routinesOnDay) lines.append({r->time, r->entryText()});
    if (anyRoutine) lines = orderedByStart(lines);
    QStringList texts;
    for (const ViewLine& l : lines) texts << l.text;
    return texts.join(QChar('\n'));
}

WeekView buildWeekView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines)
{
    WeekView w;
    w.first = picked;
    w.last = picked.addDays(6);
    for (int i = 0; i < 7; ++i) {
        const QDate d = picked.addDays(i);
        w.captions[i] = weekCaption(d);
        QList<const Routine*> on;
        for (const Routine& r : routines)
            if (r.fallsOn(d)) on << &r;
        const auto it = days.constFind(d);
        w.boxes[i] = viewBoxText(it == days.cend() ? DaySlots{} : it->boxes, on, !routines.isEmpty());
    }
    return w;
}

MonthView buildMonthView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines)
{
    MonthView m;
    m.caption = monthCaption(picked);
    m.daysInMonth = picked.daysInMonth();
    // Each routine goes to the days of each of its weekdays, Sunday first.
    std::array<QList<const Routine*>, 31> on;
    for (const Routine& r : routines)
        for (int w = 1; w <= 7; ++w)
            if (daysHold(r.days, w))
                for (int d : placeOnMonth(r, w, picked.year(), picked.month())) on[d - 1] << &r;
    for (int d = 1; d <= m.daysInMonth; ++d) {
        const auto it = days.constFind(QDate(picked.year(), picked.month(), d));
        m.boxes[d - 1] = viewBoxText(it == days.cend() ? DaySlots{} : it->boxes, on[d - 1], !routines.isEmpty());
    }
    return m;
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
    QString t;
    switch (choice) {
    case PrintChoice::Day:
        if (!week.boxes[0].isEmpty()) t = heading(week.captions[0]) + "\n\n" + week.boxes[0] + "\n";
        t += "\n\nNotes: " + notes;
        break;
    case PrintChoice::Week:
        for (int i = 0; i < 7; ++i)
            if (!week.boxes[i].isEmpty()) t += heading(week.captions[i]) + "\n" + week.boxes[i] + "\n";
        t += "\nNotes: " + notes;
        break;
    case PrintChoice::Month:
        t = month.caption + "\n\n";
        for (int d = 1; d <= month.daysInMonth; ++d)
            if (!month.boxes[d - 1].isEmpty()) t += QStringLiteral("Day %1:  ").arg(d) + month.boxes[d - 1] + "\n";
        t += "\nNotes: " + notes;
        break;
    }
    return t;
}

} // namespace calendar
