#pragma once
// The texts of the calendar's Week and Month tabs, the compiled notes of a
// week or month, and the printout, built from stored days and routines.
#include "calendar/Routines.h"
#include "calendar/ScheduleText.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <array>

namespace calendar {

// What the views need of one stored day.
struct DayContent {
    DaySlots boxes;
    QString notes;
    bool operator==(const DayContent&) const = default;
};
using StoredDays = QMap<QDate, DayContent>;

// The program's short date form (M/d/yyyy) and the month heading (March-2004).
QString shortDateText(const QDate& d);
QString monthCaption(const QDate& d);
// Weekday name, a line break and the date: the Week tab's row heading.
QString weekCaption(const QDate& d);

// A day's box on the Week or Month tab: its appointments, then the
// routines that fall on it, in start-time order; with no routine at all the
// appointments keep their slot order. Lines are joined by "\n".
QString viewBoxText(const DaySlots& boxes, const QList<const Routine*>& routinesOnDay, bool anyRoutine);

struct WeekView {
    QDate first, last;
    std::array<QString, 7> captions, boxes;
};
// Seven days from `picked` (not a calendar week).
WeekView buildWeekView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines);

struct MonthView {
    QString caption;                    // "March-2004"
    int daysInMonth = 0;
    std::array<QString, 31> boxes;      // box i: day i + 1; days the month lacks stay empty
};
MonthView buildMonthView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines);

// "M/d/yyyy: notes" for each day from `from` to `to` whose notes are not
// empty, in date order, joined by "\n".
QString compiledNotes(const StoredDays& days, const QDate& from, const QDate& to);

enum class PrintChoice { Day, Week, Month };
// The printout: Day prints the first Week row, Week the seven rows, Month
// every day of the month with entries; each ends with "Notes: " and the notes
// box's text. Lines are joined by "\n".
QString printoutText(PrintChoice choice, const WeekView& week, const MonthView& month, const QString& notes);

} // namespace calendar
