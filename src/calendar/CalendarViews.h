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

// The lines of a box of the Week or Month tab while it is filled.
using ViewLines = QList<ViewLine>;
// A day's appointments as those tabs show them (start, " - ", end, two
// blanks, the box's text), in slot order.
ViewLines appointmentLines(const DaySlots& boxes);
// The text of such a box: every line followed by a line break.
QString boxText(const ViewLines& lines);

// The tabs as shown: headings and box texts.
struct WeekView {
    QDate first, last;
    std::array<QString, 7> captions, boxes;
};
struct MonthView {
    QString caption;                    // "March-2004"
    int daysInMonth = 0;
    std::array<QString, 31> boxes;      // box i: day i + 1; days the month lacks stay empty
};

// The tabs' lines while they are built: the stored appointments first, then
// the routines placed among them. The tabs are shown only once all is built.
struct WeekLines {
    QDate first, last;
    std::array<QString, 7> captions;
    std::array<ViewLines, 7> boxes;
};
struct MonthLines {
    QDate firstDay;                     // the 1st of the shown month
    QString caption;
    std::array<ViewLines, 31> boxes;
};

// Seven days from `picked` (not a calendar week) with their captions and
// every box empty.
WeekLines ClearWeekTxtBoxes(const QDate& picked);
// The month of `picked` with every box empty.
MonthLines ClearMonthTxtBoxes(const QDate& picked);
// Those, with the stored appointments.
WeekLines weekAppointments(const QDate& picked, const StoredDays& days);
MonthLines monthAppointments(const QDate& picked, const StoredDays& days);
// Each routine added to the days it falls on, after their appointments;
// then, when there is any routine at all, every box in start-time order
// (without one the appointments keep their slot order).
void LoadWeekRoutines(WeekLines& week, const QList<Routine>& routines);
// The same on the month: each routine on the days of each of its weekdays,
// Sunday first.
void LoadMonthRoutines(MonthLines& month, const QList<Routine>& routines);
WeekView shownWeek(const WeekLines& week);
MonthView shownMonth(const MonthLines& month);

// All the steps, as the tabs show them after a load.
WeekView buildWeekView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines);
MonthView buildMonthView(const QDate& picked, const StoredDays& days, const QList<Routine>& routines);

// "M/d/yyyy: notes" for each day from `from` to `to` whose notes are not
// empty, in date order, joined by "\n".
QString compiledNotes(const StoredDays& days, const QDate& from, const QDate& to);

// The days a Week or Month tab shows, and the heading of the notes it compiles from them.
struct ViewSpan {
    QDate first, last;
    QString notesTitle;     // "Notes for 3/17/2004 to 3/23/2004", "Special Notes for March-2004"
};
ViewSpan weekSpan(const QDate& first, const QDate& last);
ViewSpan monthSpan(const QDate& picked);
// The Day tab's notes heading: "Special Notes for 3/17/2004".
QString dayNotesTitle(const QDate& picked);
// The date the small calendar picks when paged to `year` and `month`: the
// picked day of the month, or the month's last day where it is shorter.
QDate pagedDate(const QDate& picked, int year, int month);

enum class PrintChoice { Day, Week, Month };
// The printout: Day prints the first Week row, Week the seven rows (a day
// without entries by its heading alone), Month every day of the month with
// entries; each ends with "Notes: " and the notes box's text. Lines are
// joined by "\n".
QString printoutText(PrintChoice choice, const WeekView& week, const MonthView& month, const QString& notes);

} // namespace calendar
