#pragma once
// The calendar's Week and Month tabs: view-only boxes showing what the view
// builders compiled (CalendarViews), and the buttons that step a week or a
// month (the calendar connects those). A month day's button opens that day's
// box wide, and closes it again.
#include "calendar/CalendarBox.h"
#include "calendar/CalendarViews.h"
#include "calendar/DayGeometry.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace calendar {

// A read-only box of the calendar at its place in twips, plain or with a
// background style ("background: ...;").
CalendarBox* viewBox(QWidget* parent, const BoxPlace& place, const QString& shade = {});
// The grey that shades every other row, as a background style; empty when not shaded.
QString shadeIf(bool shaded);

class WeekTab : public QWidget {
public:
    // Made on the calendar `screen` (whose font it takes); the tab strip takes it on.
    explicit WeekTab(QWidget* screen);
    std::array<CalendarBox*, 7> txtWeekNo{}, txtWeek{};
    QPushButton *cmdPrevWeek = nullptr, *cmdNextWeek = nullptr;

    // Each caption and box written only when its text differs from the one
    // shown, so that a refresh with nothing new leaves them (their cursor and
    // scroll position) as they were.
    void showView(const WeekView& w);
    // The captions and boxes as shown.
    WeekView shownView() const;
};

class MonthTab : public QWidget {
public:
    explicit MonthTab(QWidget* screen);
    QLabel* lblMonth = nullptr;
    std::array<CalendarBox*, 31> txtMonth{};
    std::array<QPushButton*, 31> cmdDay{};          // cmd1 ... cmd31
    QPushButton *cmdPrevMonth = nullptr, *cmdNextMonth = nullptr;

    // The days the month lacks are hidden, with their buttons; the boxes
    // are written as the Week tab's are, only when their text differs.
    void showView(const MonthView& m);
    // Every box back to its place and size at rest, every day button bold.
    void ResetMonthBoxes();
    // The caption and boxes as shown (the number of days is the caller's).
    MonthView shownView() const;
    void dayButton_Click(int day);

private:
    void placeBox(int day, bool wide);
};

} // namespace calendar
