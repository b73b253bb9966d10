// Where the weekly routines fall: the Day tab's routine boxes, the Week tab
// and the Month tab (one placement for every weekday), exclusion dates, the
// start-time order of the views and the printout.
#include "calendar/CalendarViews.h"
#include "calendar/Routines.h"
#include "support/Regions.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace calendar;

namespace {

Routine routine(const QString& event, const QString& time, const QString& duration, const QString& days,
                const QVariant& exclusions = {})
{
    return Routine::fromColumns(1, event, time, duration, days, exclusions);
}

} // namespace

TEST(MonthPlacement, March2004EveryWeekday)
{
    // 1 March 2004 is a Monday.
    const QList<int> expected[8] = {{},
                                    {7, 14, 21, 28},
                                    {1, 8, 15, 22, 29},
                                    {2, 9, 16, 23, 30},
                                    {3, 10, 17, 24, 31},
                                    {4, 11, 18, 25},
                                    {5, 12, 19, 26},
                                    {6, 13, 20, 27}};
    for (int w = 1; w <= 7; ++w) {
        SCOPED_TRACE(weekdayCode(w).toStdString());
        const Routine r = routine("Walk", "07:00 AM", "1.0 Hours", weekdayCode(w));
        EXPECT_EQ(LoadWeekday(r, w, 2004, 3), expected[w]);
        // The second of them excluded: only that day goes.
        QList<int> without = expected[w];
        const int excluded = without.takeAt(1);
        const Routine ex = routine("Walk", "07:00 AM", "1.0 Hours", weekdayCode(w),
                                   QDate(2004, 3, excluded).toString(Qt::ISODate) + ";");
        EXPECT_EQ(LoadWeekday(ex, w, 2004, 3), without);
        // The same date in the short date form earlier versions stored.
        const Routine legacy = routine("Walk", "07:00 AM", "1.0 Hours", weekdayCode(w),
                                       QString("3/%1/2004; 4/%1/2004;").arg(excluded));
        EXPECT_EQ(LoadWeekday(legacy, w, 2004, 3), without);
        // A date of another month changes nothing.
        const Routine other = routine("Walk", "07:00 AM", "1.0 Hours", weekdayCode(w), "2004-04-07;");
        EXPECT_EQ(LoadWeekday(other, w, 2004, 3), expected[w]);
    }
}

TEST(MonthPlacement, MonthLengthsAndFirstWeekdays)
{
    struct Case { int year, month, weekday; QList<int> days; } cases[] = {
        {2002, 4, 4, {3, 10, 17, 24}},         // 30 days: no 31st
        {2006, 2, 4, {1, 8, 15, 22}},          // 28 days: no 29th
        {2012, 2, 4, {1, 8, 15, 22, 29}},      // leap year
        {2000, 2, 4, {2, 9, 16, 23}},
        {2000, 2, 5, {3, 10, 17, 24}},
        {2023, 1, 1, {1, 8, 15, 22, 29}},      // begins on a Sunday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1-%2 w%3").arg(c.year).arg(c.month).arg(c.weekday).toStdString());
        EXPECT_EQ(LoadWeekday(routine("x", "09:00 AM", "0.5 Hours", weekdayCode(c.weekday)), c.weekday, c.year,
                               c.month),
                  c.days);
    }
    EXPECT_TRUE(monthDaysOfWeekday(0, 3, 31).isEmpty());
    EXPECT_TRUE(monthDaysOfWeekday(8, 3, 31).isEmpty());
}

TEST(RoutineRules, WeekdaysEndTimesAndDayBoxes)
{
    // A weekday's code anywhere in the text, letter case as written; no
    // code is part of another, so the stored ", " lists give no false hit.
    struct Holds { const char* days; int weekday; bool holds; } holds[] = {
        {"M, W, F", 2, true}, {"M, W, F", 3, false}, {"Su, Sa", 7, true}, {"Th", 3, false},
        {"Su, M, Tu, W, Th, F, Sa", 5, true}, {"MWF", 4, true}, {"Su;Tu", 3, true}, {"m, w", 2, false},
        {"", 1, false},
    };
    for (const Holds& h : holds) EXPECT_EQ(daysHold(h.days, h.weekday), h.holds) << h.days << " " << h.weekday;
    EXPECT_TRUE(routine("Gym", "07:00 AM", "1.0 Hours", "MWF").fallsOn(QDate(2004, 3, 3)));   // a Wednesday
    EXPECT_EQ(daysText({true, false, false, false, false, false, true}), "Su, Sa");
    EXPECT_EQ(daysText({true, true, true, true, true, true, true}), "Su, M, Tu, W, Th, F, Sa");

    struct End { const char* time; const char* duration; const char* end; } ends[] = {
        {"11:30 PM", "1.0 Hours", "12:30 AM"}, {"09:00 AM", "1.5 Hours", "10:30 AM"},
        {"11:00 PM", "2.0 Hours", "01:00 AM"}, {"07:30 AM", "24.0 Hours", "07:30 AM"},
        {"12:00 PM", "0,5 Hours", "12:30 PM"},
    };
    for (const End& e : ends) EXPECT_EQ(routine("t", e.time, e.duration, "M").endText(), e.end) << e.time;
    EXPECT_EQ(durationTexts().first(), "0.5 Hours");
    EXPECT_EQ(durationTexts().last(), "24.0 Hours");
    EXPECT_EQ(startTimeTexts().size(), 48);
    EXPECT_EQ(startTimeTexts().last(), "11:30 PM");

    const QList<Routine> rs = {routine("Late call", "11:30 PM", "1.0 Hours", "M, W, F"),
                               routine("Lunch", "12:00 PM", "1.0 Hours", "W"),
                               routine("Stretch", "12:00 PM", "0.5 Hours", "W", "2004-03-17;"),
                               routine("Night", "12:30 AM", "0.5 Hours", "W")};
    const QDate wed(2004, 3, 10), today(2004, 3, 10);
    const auto boxes = dayRoutineBoxes(rs, wed, today);
    EXPECT_EQ(boxes[47], "11:30 PM - 12:30 AM  Late call");
    EXPECT_EQ(boxes[24], "12:00 PM - 01:00 PM  Lunch\n12:00 PM - 12:30 PM  Stretch");
    EXPECT_EQ(boxes[1], "12:30 AM - 01:00 AM  Night");
    EXPECT_EQ(dayRoutineBoxes(rs, QDate(2004, 3, 17), today)[24], "12:00 PM - 01:00 PM  Lunch");
    EXPECT_EQ(dayRoutineBoxes(rs, QDate(2004, 3, 9), today)[47], "");   // a Tuesday
    EXPECT_EQ(dayRoutineBoxes(rs, QDate(2004, 3, 3), today)[47], "");   // before today
}

TEST(CalendarViews, StartTimeOrder)
{
    // In every region: where the clock writes "9:00", the lines still run
    // by the time, not by the shown text ("10:00" before "9:00").
    std::vector<testing_support::Region> regions = testing_support::moneyRegions();
    for (const auto& r : testing_support::oneDigitHourRegions()) regions.push_back(r);
    for (const auto& region : regions) {
        SCOPED_TRACE(region.name);
        testing_support::RegionScope scope(region.locale);
        const QList<ViewLine> lines = {viewLine("01:00 PM", "01:30 PM", "c"), viewLine("12:30 AM", "01:00 AM", "a"),
                                       viewLine("12:00 PM", "12:30 PM", "b"), viewLine("12:00 AM", "12:30 AM", "r"),
                                       viewLine("09:00 AM", "10:00 AM", "x"), viewLine("09:00 AM", "09:30 AM", "y")};
        QStringList order;
        for (const ViewLine& l : orderedByStart(lines)) order << l.text.right(1);
        EXPECT_EQ(order, QStringList({"a", "r", "y", "x", "b", "c"}));
        const QList<ViewLine> morning = {
            viewLine("12:00 PM", "12:30 PM", "Mediodia"), viewLine("10:00 AM", "11:00 AM", "Diez"),
            viewLine("09:00 AM", "10:00 AM", "Nueve"),    viewLine("01:00 PM", "02:00 PM", "Una"),
            viewLine("09:00 PM", "10:00 PM", "Noche"),    viewLine("10:00 PM", "10:30 PM", "Tarde")};
        order.clear();
        for (const ViewLine& l : orderedByStart(morning)) order << l.text.mid(l.text.indexOf("  ") + 2);
        EXPECT_EQ(order, QStringList({"Nueve", "Diez", "Mediodia", "Una", "Noche", "Tarde"}));
    }
}

TEST(CalendarViews, WeekMonthAndPrintout)
{
    StoredDays days;
    DayContent wed;
    wed.boxes[18] = {"Dentist", 1060};
    wed.boxes[1] = {"Early", 540};
    wed.notes = "Bring the forms";
    days.insert(QDate(2004, 3, 10), wed);
    DayContent fri;
    fri.notes = "Pay day";
    days.insert(QDate(2004, 3, 12), fri);
    const QList<Routine> rs = {routine("Walk", "12:00 AM", "0.5 Hours", "M, W"),
                               routine("Staff", "09:00 AM", "0.5 Hours", "W", "3/31/2004;")};

    const WeekView w = buildWeekView(QDate(2004, 3, 10), days, rs);
    EXPECT_EQ(w.captions[0], "Wednesday\n3/10/2004");
    EXPECT_EQ(w.captions[6], "Tuesday\n3/16/2004");
    // Every line, the last too, ends with a line break.
    EXPECT_EQ(w.boxes[0], "12:30 AM - 01:00 AM  Early\n12:00 AM - 12:30 AM  Walk\n"
                          "09:00 AM - 09:30 AM  Staff\n09:00 AM - 10:00 AM  Dentist\n");
    EXPECT_EQ(w.boxes[5], "12:00 AM - 12:30 AM  Walk\n");   // Monday
    EXPECT_EQ(w.boxes[1], "");

    const MonthView m = buildMonthView(QDate(2004, 3, 10), days, rs);
    EXPECT_EQ(m.caption, "March-2004");
    EXPECT_EQ(m.boxes[9], w.boxes[0]);
    EXPECT_EQ(m.boxes[30], "12:00 AM - 12:30 AM  Walk\n");   // 31 March is excluded for Staff
    const MonthView april = buildMonthView(QDate(2002, 4, 1), {}, {routine("W", "09:00 AM", "0.5 Hours", "W")});
    EXPECT_EQ(april.daysInMonth, 30);
    EXPECT_EQ(april.boxes[30], "");

    // Without any routine the appointments keep their slot order.
    EXPECT_EQ(buildWeekView(QDate(2004, 3, 10), days, {}).boxes[0],
              "12:30 AM - 01:00 AM  Early\n09:00 AM - 10:00 AM  Dentist\n");

    EXPECT_EQ(compiledNotes(days, QDate(2004, 3, 10), QDate(2004, 3, 16)),
              "3/10/2004: Bring the forms\n3/12/2004: Pay day");

    // The printout's lines: the day's lines, then two empty lines before the notes.
    EXPECT_EQ(printoutText(PrintChoice::Day, w, m, "n"),
              "Wednesday 3/10/2004\n\n" + w.boxes[0] + "\n\nNotes: n");
    // A day with nothing on it prints its heading, as a day and as one of the week's seven rows.
    EXPECT_EQ(printoutText(PrintChoice::Day, buildWeekView(QDate(2004, 3, 11), days, {}), m, ""),
              "Thursday 3/11/2004\n\n\n\nNotes: ");
    EXPECT_EQ(printoutText(PrintChoice::Week, buildWeekView(QDate(2004, 3, 16), {}, {}), m, ""),
              "Tuesday 3/16/2004\nWednesday 3/17/2004\nThursday 3/18/2004\nFriday 3/19/2004\n"
              "Saturday 3/20/2004\nSunday 3/21/2004\nMonday 3/22/2004\n\nNotes: ");
    const QString month = printoutText(PrintChoice::Month, w, april, "");
    EXPECT_TRUE(month.startsWith("April-2002\n\nDay 3:  09:00 AM - 09:30 AM  W\nDay 10:  "));
    // A week's days follow one another without an empty line between them, the free ones too.
    EXPECT_EQ(printoutText(PrintChoice::Week, w, m, ""),
              "Wednesday 3/10/2004\n" + w.boxes[0] + "Thursday 3/11/2004\nFriday 3/12/2004\n"
              "Saturday 3/13/2004\nSunday 3/14/2004\nMonday 3/15/2004\n" + w.boxes[5] +
                  "Tuesday 3/16/2004\n\nNotes: ");
    EXPECT_FALSE(month.contains("Day 31"));
}

// An appointment's own words show on the Week and Month tabs as typed,
// the words of the boxes' kinds among them.
TEST(CalendarViews, AnAppointmentsOwnWordsShowAsTyped)
{
    for (const char* typed : {"Meet at the Shaded Box Inn", "Order a White Box and a Shaded Box "}) {
        SCOPED_TRACE(typed);
        DaySlots boxes;
        boxes[19] = {typed, 540};
        StoredDays days;
        days[QDate(2004, 3, 10)].boxes = ReadScheduleItem(SaveArray(boxes));
        const QString line = QString("09:30 AM - 10:00 AM  ") + typed + "\n";
        EXPECT_EQ(buildWeekView(QDate(2004, 3, 10), days, {}).boxes[0], line);
        EXPECT_EQ(buildMonthView(QDate(2004, 3, 10), days, {}).boxes[9], line);
    }
}

// Where the system's weekday names are not English the week is placed all
// the same: a day's routines follow its date, not the name in its caption.
TEST(CalendarViews, WeekPlacementDoesNotDependOnTheSystemsWeekdayNames)
{
    struct Back {
        const QLocale before = QLocale();
        ~Back() { QLocale::setDefault(before); }
    } back;
    const QList<Routine> rs = {routine("Walk", "12:00 AM", "0.5 Hours", "M, W")};
    // The entry's times are written as the region writes them.
    const std::pair<QLocale, QString> regions[] = {
        {QLocale(QLocale::German, QLocale::Germany), "00:00 - 00:30  Walk"},
        {QLocale(QLocale::French, QLocale::France), "00:00 - 00:30  Walk"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12:00 AM - 12:30 AM  Walk"}};
    for (const auto& [l, entry] : regions) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        const WeekView w = buildWeekView(QDate(2004, 3, 10), {}, rs);
        EXPECT_EQ(w.boxes[0], entry + "\n");   // Wednesday
        EXPECT_EQ(w.boxes[5], entry + "\n");   // Monday
        EXPECT_EQ(w.boxes[1], "");
    }
}

// The days the Week and Month tabs' notes are compiled from, with their
// headings; and the day the small calendar picks when paged to another month.
TEST(CalendarViews, NotesSpansAndThePagedDate)
{
    const QDate picked(2004, 3, 31);
    const ViewSpan week = weekSpan(picked, picked.addDays(6));
    EXPECT_EQ(week.first, picked);
    EXPECT_EQ(week.last, QDate(2004, 4, 6));
    EXPECT_EQ(week.notesTitle, "Notes for " + shortDateText(picked) + " to " + shortDateText(QDate(2004, 4, 6)));
    const ViewSpan month = monthSpan(picked);
    EXPECT_EQ(month.first, QDate(2004, 3, 1));
    EXPECT_EQ(month.last, picked);
    EXPECT_EQ(month.notesTitle, "Special Notes for " + monthCaption(picked));
    EXPECT_EQ(monthSpan(QDate(2004, 2, 10)).last, QDate(2004, 2, 29));
    EXPECT_EQ(dayNotesTitle(picked), "Special Notes for " + shortDateText(picked));

    const struct {
        QDate picked;
        int year, month;
        QDate paged;
    } pages[] = {
        {QDate(2004, 3, 31), 2004, 2, QDate(2004, 2, 29)},   // the month is shorter: its last day
        {QDate(2003, 3, 31), 2003, 2, QDate(2003, 2, 28)},
        {QDate(2004, 3, 31), 2004, 4, QDate(2004, 4, 30)},
        {QDate(2004, 3, 17), 2005, 1, QDate(2005, 1, 17)},   // the picked day of the month
        {QDate(2004, 2, 29), 2004, 3, QDate(2004, 3, 29)},
    };
    for (const auto& p : pages) EXPECT_EQ(pagedDate(p.picked, p.year, p.month), p.paged) << p.picked.toString(Qt::ISODate).toStdString();
}
