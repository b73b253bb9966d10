// Times and dates of the calendar, the routine screen and the routines list in
// the user's region, through the real main window: the stored forms
// ("07:00 AM", "1.5 Hours", ISO exclusion dates) stay as they are.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "calendar/CalendarViews.h"
#include "calendar/GridRoutines.h"
#include "calendar/ScheduleText.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmRoutines.h"
#include "grids/ProgramListServices.h"
#include "program/ScreenCatalogue.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace calendar;
using testing_support::RegionScope;
using testing_support::TestEnv;

namespace {

struct Expected {
    const char* region;
    QLocale locale;
    const char* seven;        // 07:00 as the region writes it
    const char* eightThirty;  // 08:30
    const char* afternoon;    // 13:30
    const char* exclusion;    // 2026-12-16 in the list
    const char* hintDate;     // the hint's example, 2003-04-05 in the short form
    const char* oneAndAHalf;  // the duration "1.5 Hours" in the region's number form
    const char* two;          // "2.0 Hours"
};

const Expected kRegions[] = {
    {"United States", QLocale(QLocale::English, QLocale::UnitedStates), "07:00 AM", "08:30 AM", "01:30 PM",
     "12/16/2026;", "4/5/03;", "1.5 Hours", "2.0 Hours"},
    {"Germany", QLocale(QLocale::German, QLocale::Germany), "07:00", "08:30", "13:30", "16.12.2026;", "05.04.03;",
     "1,5 Hours", "2,0 Hours"},
    {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom), "07:00", "08:30", "13:30", "16/12/2026;",
     "05/04/2003;", "1.5 Hours", "2.0 Hours"},
    {"France", QLocale(QLocale::French, QLocale::France), "07:00", "08:30", "13:30", "16/12/2026;", "05/04/2003;",
     "1,5 Hours", "2,0 Hours"},
};

QDate nextWeekday(int weekday)   // 1 = Sunday
{
    QDate d = QDate::currentDate().addDays(1);
    while (weekdayNumber(d) != weekday) d = d.addDays(1);
    return d;
}

} // namespace

TEST(RegionalForms, TimesAndDatesOfTheRoutineScreenTheListAndTheCalendar)
{
    for (const Expected& x : kRegions) {
        SCOPED_TRACE(x.region);
        RegionScope scope(x.locale);
        TestEnv env;
        auto ws = env.workstation();
        ws->state.gDatabase->execute("INSERT INTO Routines (Event, Time, Duration, Days, Exclusions) VALUES "
                                     "('Walk the dog', '07:00 AM', '1.5 Hours', 'M, W', '2026-12-16;')");
        app::MainMDI mdi(ws->state);
        app::registerProgramScreens(mdi);
        mdi.resize(1100, 800);
        mdi.show();

        // The routine screen: its start times, the stored one shown, and the hint.
        auto* r = qobject_cast<frmRoutines*>(mdi.openScreen(app::screens::frmRoutines));
        ASSERT_TRUE(r);
        QCoreApplication::processEvents();
        EXPECT_EQ(r->cboTime->itemText(18), x.eightThirty);
        EXPECT_EQ(r->cboTime->currentText(), x.seven);
        // Its durations in the region's number form, the stored one among them.
        EXPECT_EQ(r->cboDuration->itemText(3), x.oneAndAHalf);
        EXPECT_EQ(r->cboDuration->currentText(), x.oneAndAHalf);
        EXPECT_TRUE(r->findChild<QLabel*>("lblHint")->text().endsWith(QString("For Example, ") + x.hintDate));
        // A start and a duration chosen in the region's forms are stored in the fixed forms.
        r->cboTime->setCurrentText(x.afternoon);
        EXPECT_EQ(r->mode, app::Mode::Edit);
        r->cboDuration->setCurrentText(x.two);
        r->cmdSave_Click();
        EXPECT_EQ(ws->state.gDatabase->scalar("SELECT Time FROM Routines").toString(), "01:30 PM");
        EXPECT_EQ(ws->state.gDatabase->scalar("SELECT Duration FROM Routines").toString(), "2.0 Hours");
        EXPECT_EQ(r->cboDuration->currentText(), x.two);
        EXPECT_EQ(ws->state.gDatabase->scalar("SELECT Exclusions FROM Routines").toString(), "2026-12-16;");
        EXPECT_EQ(r->cboTime->currentText(), x.afternoon);

        // The list: the time and the exclusion dates in the region's forms;
        // the spreadsheet gets the same texts.
        auto* list = qobject_cast<GridRoutines*>(mdi.openScreen(app::screens::GridRoutines));
        ASSERT_TRUE(list);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->gridText(1, 2), x.afternoon);
        EXPECT_EQ(list->gridText(1, 4), x.two);
        EXPECT_EQ(list->gridText(1, 6), x.exclusion);
        std::vector<grids::ExportRequest> exported;
        list->adoptServices(std::make_unique<grids::ProgramListServices>(
            ws->state, nullptr, [&](const grids::ExportRequest& e) { exported.push_back(e); }));
        list->cmdXLS_Click();
        ASSERT_EQ(exported.size(), 1u);
        ASSERT_TRUE(exported[0].shown);
        EXPECT_EQ(exported[0].shown("Exclusions", QVariant("2026-12-16;")).toString(), x.exclusion);
        EXPECT_EQ(exported[0].shown("Time", QVariant("01:30 PM")).toString(), x.afternoon);
        EXPECT_EQ(exported[0].shown("Duration", QVariant("2.0 Hours")).toString(), x.two);
        EXPECT_EQ(exported[0].shown("Event", QVariant("Walk the dog")).toString(), "Walk the dog");
        // A duration searched as the list shows it finds the row, whole or as
        // part of a pattern.
        ws->state.gDatabase->execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES "
                                     "('Lunch', '12:00 PM', '1.5 Hours', 'F')");
        list->cmdRefGrid_Click();
        const auto found = [&](int op, const QString& value) {
            list->cmdRefGrid_Click();
            list->cboField->setCurrentText("Duration");
            list->cboOperator->setCurrentIndex(op);
            list->txtValue->setText(value);
            list->cmdSearch_Click();
            QStringList events;
            for (int row = 1; row < list->gridRows(); ++row)
                if (!list->gridText(row, 3).isEmpty()) events << list->gridText(row, 3);
            return events;
        };
        EXPECT_EQ(found(0, x.two), QStringList({"Walk the dog"}));
        EXPECT_EQ(found(6, QString(x.two).left(3)), QStringList({"Walk the dog"}));
        EXPECT_EQ(found(6, QString(x.oneAndAHalf).left(3)), QStringList({"Lunch"}));
        list->cmdRefGrid_Click();

        // The calendar: the day's time labels and the routine's entry.
        mdi.findChild<QAction*>("mnuCalendar")->trigger();
        auto* cal = qobject_cast<frmCalendar*>(mdi.screen(app::screens::frmCalendar));
        ASSERT_TRUE(cal);
        cal->MonthView1->setSelectedDate(nextWeekday(2));
        QCoreApplication::processEvents();
        // The Day tab's time labels read the region's clock, as the routine beside them does.
        EXPECT_EQ(cal->txtTime[14]->text(), QString(" ") + x.seven);
        EXPECT_EQ(cal->txtTime[27]->text(), QString(" ") + x.afternoon);
        EXPECT_TRUE(cal->txtRoutine[27]->toPlainText().startsWith(cal->txtTime[27]->text().mid(1) + " - "));
        EXPECT_EQ(cal->txtRoutine[27]->toPlainText(),
                  QString(x.afternoon) + " - " + (x.locale.language() == QLocale::English &&
                                                          x.locale.territory() == QLocale::UnitedStates
                                                      ? "03:30 PM"
                                                      : "15:30") +
                      "  Walk the dog");
        mdi.screens().closeAll();
    }
}

TEST(RegionalForms, ATimeTypedInEitherFormReadsInEveryRegion)
{
    for (const Expected& x : kRegions) {
        SCOPED_TRACE(x.region);
        RegionScope scope(x.locale);
        for (const char* typed : {"01:30 PM", "1:30 pm", "13:30"})
            EXPECT_EQ(storedTimeText(typed), "01:30 PM") << typed;
        EXPECT_EQ(storedTimeText(x.afternoon), "01:30 PM");
        EXPECT_EQ(shownTimeText("01:30 PM"), x.afternoon);
        EXPECT_EQ(shownTimeText("no time"), "no time");
        EXPECT_EQ(storedTimeText("no time"), "");
    }
}

// The Week tab's weekday names and the Month tab's month name are the
// region's, as the month picker beside them shows its own, on the screen and
// on the printout.
TEST(RegionalForms, WeekdayAndMonthNamesAreTheRegions)
{
    struct Names {
        const char* region;
        QLocale locale;
        const char* tuesday;
        const char* december;   // the Month tab's heading of December 2026
    };
    const Names regions[] = {
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates), "Tuesday", "December-2026"},
        {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom), "Tuesday", "December-2026"},
        {"Germany", QLocale(QLocale::German, QLocale::Germany), "Dienstag", "Dezember-2026"},
        {"France", QLocale(QLocale::French, QLocale::France), "mardi", "d\u00e9cembre-2026"},
    };
    const QDate day(2026, 12, 15);   // a Tuesday
    for (const Names& x : regions) {
        SCOPED_TRACE(x.region);
        RegionScope scope(x.locale);
        TestEnv env;
        auto ws = env.workstation();
        app::MainMDI mdi(ws->state);
        app::registerProgramScreens(mdi);
        mdi.resize(1100, 800);
        mdi.show();
        mdi.findChild<QAction*>("mnuCalendar")->trigger();
        auto* cal = qobject_cast<frmCalendar*>(mdi.screen(app::screens::frmCalendar));
        ASSERT_TRUE(cal);
        cal->MonthView1->setSelectedDate(day);
        QCoreApplication::processEvents();
        EXPECT_EQ(cal->weekTab->txtWeekNo[0]->toPlainText(), QString(x.tuesday) + "\n" + ui::dateText(day));
        EXPECT_EQ(cal->monthTab->lblMonth->text(), x.december);
        // The picker beside them names the days in the same words.
        EXPECT_EQ(cal->MonthView1->locale().dayName(2), x.tuesday);

        // The printout heads a day that has an entry.
        StoredDays days;
        days[day].boxes[18] = {"Dentist", 1060};
        const WeekView week = buildWeekView(day, days, {});
        const MonthView month = buildMonthView(day, days, {});
        EXPECT_TRUE(printoutText(PrintChoice::Day, week, month, "").startsWith(QString(x.tuesday) + " " + ui::dateText(day)));
        EXPECT_TRUE(printoutText(PrintChoice::Month, week, month, "").startsWith(x.december));
        mdi.screens().closeAll();
    }
}

// Where the region writes an hour below ten with one digit ("9:00", "9.00"),
// the Week tab, the Month tab and a day box opened wide still list routines
// and appointments by their start time: "9:00" before "10:00".
TEST(RegionalForms, WeekAndMonthLinesRunByStartTimeWhereTheHourHasOneDigit)
{
    for (const testing_support::Region& region : testing_support::oneDigitHourRegions()) {
        SCOPED_TRACE(region.name);
        RegionScope scope(region.locale);
        ASSERT_TRUE(shownTimeText("09:00 AM").startsWith("9")) << "the region's clock writes two digits";
        TestEnv env;
        auto ws = env.workstation();
        data::Database& db = *ws->state.gDatabase;
        for (const QStringList& r : {QStringList{"Mediodia", "12:00 PM", "0.5 Hours"},
                                     QStringList{"Diez", "10:00 AM", "1.0 Hours"},
                                     QStringList{"Nueve", "09:00 AM", "1.0 Hours"}})
            db.execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, ?, ?, 'M, Tu, W, Th, F')",
                       {r[0], r[1], r[2]});
        const QDate monday = nextWeekday(2);
        DaySlots boxes;
        boxes[20] = {"Reunion", 520};    // 10:00 - 10:30
        boxes[18] = {"Dentista", 520};   // 09:00 - 09:30
        db.execute("INSERT INTO Calendar ([Date], [Schedule Item]) VALUES (?, ?)",
                   {monday.toString(Qt::ISODate), SaveArray(boxes)});
        const auto line = [](const char* start, const char* end, const char* title) {
            return shownTimeText(start) + " - " + shownTimeText(end) + "  " + title + "\n";
        };
        const QString weekday = line("09:00 AM", "10:00 AM", "Nueve") + line("10:00 AM", "11:00 AM", "Diez") +
                                line("12:00 PM", "12:30 PM", "Mediodia");
        const QString withAppointments = line("09:00 AM", "09:30 AM", "Dentista") +
                                         line("09:00 AM", "10:00 AM", "Nueve") +
                                         line("10:00 AM", "10:30 AM", "Reunion") +
                                         line("10:00 AM", "11:00 AM", "Diez") + line("12:00 PM", "12:30 PM", "Mediodia");

        app::MainMDI mdi(ws->state);
        app::registerProgramScreens(mdi);
        mdi.resize(1100, 800);
        mdi.show();
        mdi.findChild<QAction*>("mnuCalendar")->trigger();
        auto* cal = qobject_cast<frmCalendar*>(mdi.screen(app::screens::frmCalendar));
        ASSERT_TRUE(cal);
        cal->MonthView1->setSelectedDate(monday);
        QCoreApplication::processEvents();

        cal->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(cal->weekTab->txtWeek[0]->toPlainText(), withAppointments);
        EXPECT_EQ(cal->weekTab->txtWeek[1]->toPlainText(), weekday);

        cal->SSTab1->setCurrentIndex(2);
        QCoreApplication::processEvents();
        CalendarBox* box = cal->monthTab->txtMonth[monday.day() - 1];
        EXPECT_EQ(box->toPlainText(), withAppointments);
        const QDate tuesday = monday.addDays(1);
        if (tuesday.month() == monday.month())
            EXPECT_EQ(cal->monthTab->txtMonth[tuesday.day() - 1]->toPlainText(), weekday);
        // The day's box opened wide shows the same lines in the same order.
        cal->monthTab->dayButton_Click(monday.day());
        QCoreApplication::processEvents();
        ASSERT_GT(box->heightTwips, 335);
        EXPECT_EQ(box->toPlainText(), withAppointments);
        mdi.screens().closeAll();
    }
}
