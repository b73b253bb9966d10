#pragma once
// Weekly routines (table `Routines`) and where they fall on the calendar: the
// rules that the Day, Week and Month tabs share.
//
// A routine falls on a date when the date's weekday code stands in its
// `Days` and the date is not one of its exclusion dates. Its entry shows the
// stored start text, " - ", the end time (start + duration, wrapping past
// midnight the way appointment end times do), two blanks and its title.
#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace calendar {

// Weekday numbers: 1 = Sunday ... 7 = Saturday.
int weekdayNumber(const QDate& d);
// "Su", "M", "Tu", "W", "Th", "F", "Sa"; "" outside 1 to 7.
QString weekdayCode(int weekday);
// Whether a `Days` text (codes joined by ", ") holds the weekday's code.
bool daysHold(const QString& days, int weekday);
// `Days` text of the ticked weekdays, Sunday first: "Su, W, F"; "" when none.
QString daysText(const std::array<bool, 7>& ticked);
std::array<bool, 7> daysTicked(const QString& days);

// The 48 start texts "12:00 AM" ... "11:30 PM".
QStringList startTimeTexts();
// The 48 duration texts "0.5 Hours" ... "24.0 Hours".
QStringList durationTexts();
// The titles the routine screen lists: every title but blank ones, in
// alphabetical order whatever the letter case. A table that cannot be read throws.
QStringList routineTitles(data::Database& db);
// Minutes of a duration text ("1.5 Hours" -> 90); -1 when it is not one.
// The number may be written with a point or a comma.
int durationMinutes(const QString& duration);
// A stored duration ("1.5 Hours") as the user's region writes its number
// ("1,5 Hours" in Germany); any other text as it stands.
QString shownDurationText(const QString& stored);
// A duration as the user picks it, in the region's form or in the stored
// one, as stored ("1.5 Hours"); any other text as it stands.
QString storedDurationText(const QString& typed);

// Exclusion dates as stored: each date followed by "; ", the last blank
// dropped ("2003-04-05; 2003-04-12;"); Null when there is none.
QVariant exclusionsValue(QList<QDate> dates);
// Reads a stored exclusion list: ISO dates, and the short date texts that
// earlier versions stored. Entries that are no date are left out.
QList<QDate> readExclusions(const QVariant& stored);

struct Routine {
    qint64 index = 0;
    QString event, time, duration, days;
    QList<QDate> exclusions;

    static Routine fromColumns(qint64 index, const QVariant& event, const QVariant& time, const QVariant& duration,
                               const QVariant& days, const QVariant& exclusions);

    int startMinutes() const;           // -1 when `Time` is no time text
    QString endText() const;            // "hh:mm AM"; "" when start or duration cannot be read
    bool excludes(const QDate& d) const { return exclusions.contains(d); }
    bool fallsOn(const QDate& d) const;
    // start, " - ", end, two blanks, title; the times as the region writes them
    QString entryText() const;
};

// Every routine of table `Routines`, in the table's own order.
QList<Routine> readRoutines(data::Database& db);

// A line of the Week or Month tab: an appointment or a routine.
struct ViewLine {
    QString start;          // the start text as stored ("09:00 AM")
    QString text;           // the whole shown line: start, " - ", end, two blanks, title or box text
    QString storedText;     // the same line with its times as stored: two-digit hours in every region
};
// A line from its stored start and end and its title: the times shown as the
// region writes them.
ViewLine viewLine(const QString& start, const QString& end, const QString& title);
// The start-time order of the Week and Month tabs: lines starting in the
// midnight hour first in the order given, then hours 1 to 12 (noon's hour
// with the morning), then hours 13 to 23, those two groups by start time,
// then end and title as the stored line's text runs, without regard to
// letter case. The shown text is not looked at: where the region writes an
// hour with one digit ("9:00", "9.00"), its text order is no time order.
// Lines whose start is no time go with midnight.
QList<ViewLine> orderedByStart(const QList<ViewLine>& lines);

// The Day tab's routine boxes: slot s holds the entries of the routines
// that start in it, one a line, in the order given. Empty for a date
// before `today` (the Day tab shows routines from today on).
std::array<QString, 48> dayRoutineBoxes(const QList<Routine>& routines, const QDate& date, const QDate& today);

// The days of a month that fall on one weekday: the first is
// 1 + ((weekday - firstWeekday + 7) mod 7), then every seventh day that the
// month has. Empty when either weekday is outside 1 to 7.
QList<int> monthDaysOfWeekday(int firstWeekday, int weekday, int daysInMonth);

// The Month tab's placement of one routine for one weekday: the days of
// the month that fall on the weekday and are not excluded. One operation
// serves all seven weekdays, which differ only in the weekday; the
// routine's weekday codes are not looked at here.
QList<int> LoadWeekday(const Routine& routine, int weekday, int year, int month);

} // namespace calendar
