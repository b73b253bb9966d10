/*
 * Lays out the week as seven caption and text boxes and the month as 31 day boxes, and copies
 * compiled text into them. The calendar passes a view to showView, and shownView reads the boxes
 * back for printing, so the boxes themselves hold the text. The constructors create the step
 * buttons but connect nothing to them. The month's day buttons are handled here: a box's
 * heightTwips records whether it is at rest or wide, and placeBox keeps that in step with its
 * geometry.
 */
#include "calendar/ViewTabs.h"

#include "calendar/DayGeometry.h"
#include "ui/Parts.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace calendar {

namespace {

// The view tabs' parts run no command: their step buttons are wired by the
// calendar, under its own prompt.
const ui::PromptOf noCommands;

using ui::Make;

// The gaps (800 to 820 twips) are smaller than the 840 box height, so neighbours overlap slightly:
// the first box ends at 940, the second starts at 920. The last ends at 5820, clear of the buttons
// at 5880.
constexpr std::array<int, 7> WeekTops = {100, 920, 1730, 2550, 3360, 4160, 4980};

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

void setBoxText(QPlainTextEdit* box, const QString& text)
{
    if (box->toPlainText() != text) box->setPlainText(text);
}

} // namespace

QString shadeIf(bool shaded) { return shaded ? QStringLiteral("background: #E0E0E0;") : QString(); }

CalendarBox* viewBox(QWidget* parent, const BoxPlace& p, const QString& shade)
{
    auto* box = new CalendarBox(parent);
    box->setReadOnly(true);
    ui::place(box, p.left, p.top, p.width, p.height);
    // Kept in twips beside the placed geometry, because dayButton_Click compares it exactly with
    // the height at rest.
    box->heightTwips = p.height;
    if (!shade.isEmpty()) box->setStyleSheet("QPlainTextEdit {" + shade + "}");
    return box;
}

// ---- Week

WeekTab::WeekTab(QWidget* screen) : QWidget(screen)
{
    for (int i = 0; i < 7; ++i) {
        const QString shade = shadeIf(i % 2 == 1);
        txtWeekNo[i] = viewBox(this, {120, WeekTops[i], 1380, 840});
        // A new style sheet replaces the old one whole, so the shade is repeated here with the
        // bold.
        txtWeekNo[i]->setStyleSheet("QPlainTextEdit { font-weight: bold;" + shade + "}");
        txtWeek[i] = viewBox(this, {1485, WeekTops[i], 6120, 840}, shade);
        txtWeek[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    ui::buildParts(this, {
        {{Make::Button, "cmdPrevWeek", "<<< Previous Week", 120, 5880, 1815, 315}, ui::into(cmdPrevWeek)},
        {{Make::Button, "cmdNextWeek", "Next Week >>>", 5760, 5880, 1815, 315}, ui::into(cmdNextWeek)},
    }, noCommands);
}

void WeekTab::showView(const WeekView& w)
{
    for (int i = 0; i < 7; ++i) {
        setBoxText(txtWeekNo[i], w.captions[i]);
        setBoxText(txtWeek[i], w.boxes[i]);
    }
}

WeekView WeekTab::shownView() const
{
    WeekView week;
    for (int i = 0; i < 7; ++i) {
        week.captions[i] = txtWeekNo[i]->toPlainText();
        week.boxes[i] = txtWeek[i]->toPlainText();
    }
    return week;
}

// ---- Month

MonthTab::MonthTab(QWidget* screen) : QWidget(screen)
{
    ui::buildParts(this, {{{Make::Caption, "lblMonth", "Month", 3000, 120, 1695, 255}, ui::into(lblMonth),
                           "font-weight: bold;"}}, noCommands);
    lblMonth->setAlignment(Qt::AlignCenter);
    // A box per day of the month, and the day's button that opens it wide.
    for (int d = 1; d <= 31; ++d) {
        const BoxPlace p = monthBoxAtRest(d);
        // Shading runs in pairs of days: 1 and 2 plain, 3 and 4 shaded (2 / 2 % 2 = 1), 5 and 6
        // plain again.
        txtMonth[d - 1] = viewBox(this, p, shadeIf((d - 1) / 2 % 2 == 1));
        cmdDay[d - 1] = new QPushButton(QString::number(d), this);
        ui::place(cmdDay[d - 1], monthButtonLeft(d), p.top + 10, 380, 310);
        setBold(cmdDay[d - 1], true);
        connect(cmdDay[d - 1], &QPushButton::clicked, this, [this, d] { dayButton_Click(d); });
    }
    ui::buildParts(this, {
        {{Make::Caption, "", "Click Day Button to expand and contract the respective Day's box.", 470, 5560, 6800, 285}},
        {{Make::Button, "cmdPrevMonth", "<<< Previous Month", 120, 5880, 1815, 315}, ui::into(cmdPrevMonth)},
        {{Make::Button, "cmdNextMonth", "Next Month >>>", 5760, 5880, 1815, 315}, ui::into(cmdNextMonth)},
    }, noCommands);
}

// Sizes are left alone, so a box opened wide stays wide through a refresh.
void MonthTab::showView(const MonthView& m)
{
    lblMonth->setText(m.caption);
    for (int d = 1; d <= 31; ++d) {
        setBoxText(txtMonth[d - 1], m.boxes[d - 1]);
        txtMonth[d - 1]->setVisible(d <= m.daysInMonth);
        cmdDay[d - 1]->setVisible(d <= m.daysInMonth);
    }
}

MonthView MonthTab::shownView() const
{
    MonthView month;
    month.caption = lblMonth->text();
    for (int d = 0; d < 31; ++d) month.boxes[d] = txtMonth[d]->toPlainText();
    return month;
}

// Days count from 1 and the arrays from 0, so day must be 1 to 31.
void MonthTab::placeBox(int day, bool wide)
{
    const BoxPlace p = wide ? monthBoxExpanded(day) : monthBoxAtRest(day);
    ui::place(txtMonth[day - 1], p.left, p.top, p.width, p.height);
    txtMonth[day - 1]->heightTwips = p.height;
    txtMonth[day - 1]->setVerticalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setBold(cmdDay[day - 1], !wide);
}

void MonthTab::ResetMonthBoxes()
{
    for (int d = 1; d <= 31; ++d) placeBox(d, false);
}

void MonthTab::dayButton_Click(int day)
{
    // The day's box, if it was at rest, opened wide over the others.
    const bool atRest = txtMonth[day - 1]->heightTwips == monthBoxAtRest(day).height;
    // Must come after atRest is read: it sets every height back to rest, and a wide box would then
    // look closed and reopen on each click. It also closes any other day's box.
    ResetMonthBoxes();
    if (!atRest) return;
    placeBox(day, true);
    // Boxes and buttons created later lie in front of earlier ones, and would cover the wide box.
    txtMonth[day - 1]->raise();
}

} // namespace calendar
