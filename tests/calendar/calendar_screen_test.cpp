// The calendar screen driven like a user through the real main window:
// typing under the day's lock, two workstations, stretching a box, the
// views with routines, the timed save, printing and closing.
#include "app/MainMDI.h"
#include "program/ScreenCatalogue.h"
#include "app/ScreenNames.h"
#include "calendar/DayGeometry.h"
#include "calendar/frmCalendar.h"
#include "maintenance/frmCompactRepair.h"
#include "output/frmPrintPopup.h"
#include "platform/help/Help.h"
#include "support/DesktopKeys.h"
#include "support/FailingStatements.h"
#include "support/CloseBox.h"
#include "support/ModalPrompt.h"
#include "support/TestEnv.h"
#include "support/Pictures.h"
#include "support/Regions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QStyle>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace calendar;
using testing_support::FailingStatements;
using testing_support::TestEnv;

namespace {

// One workstation's main window with the calendar open from its menu.
struct Desk {
    std::unique_ptr<TestEnv::Workstation> ws;
    std::unique_ptr<app::MainMDI> mdi;
    frmCalendar* cal = nullptr;

    Desk(TestEnv& env, const QString& name, const QString& id) : ws(env.workstation(name, id))
    {
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->resize(1100, 800);
        mdi->show();
        auto* menu = mdi->findChild<QAction*>("mnuCalendar");
        EXPECT_TRUE(menu && menu->isEnabled());
        menu->trigger();
        cal = qobject_cast<frmCalendar*>(mdi->screen(app::screens::frmCalendar));
        EXPECT_TRUE(cal);
        QCoreApplication::processEvents();
    }
    ~Desk()
    {
        mdi->screens().closeAll();
    }
    data::Database& db() { return *ws->state.gDatabase; }
    ui::ScriptedPrompt& prompt() { return *ws->prompt; }
    void pick(const QDate& d) { cal->MonthView1->setSelectedDate(d); }
    void type(int slot, const QString& text)
    {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(cal->txtCalendar[slot], &in);
        QTest::keyClicks(cal->txtCalendar[slot], text);
    }
    void leave(int slot)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(cal->txtCalendar[slot], &out);
    }
    QVariant column(const QDate& d, const QString& col)
    {
        return db().scalar("SELECT [" + col + "] FROM Calendar WHERE [Date] = ?", {d.toString(Qt::ISODate)});
    }
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) cal->Timer1_Timer();
    }
};

struct CalendarScreen : ::testing::Test {
    TestEnv env;
    const QDate day = QDate::currentDate().addDays(7);   // a future day: routines show on it

    void addRoutine(data::Database& db, const QString& event, const QString& time, const QString& duration,
                    const QString& days, const QVariant& exclusions = {})
    {
        db.execute("INSERT INTO Routines (Event, Time, Duration, Days, Exclusions) VALUES (?, ?, ?, ?, ?)",
                   {event, time, duration, days, exclusions});
    }
    static void shot(QWidget* w, const QString& name) { testing_support::keepPicture(*w, name + ".png"); }
    // Both desks on the day; ALPHA saved "Dentist" at 18 and holds the day
    // by typing at 20; BETA has read it.
    void alphaHoldsTheDay(Desk& a, Desk& b) const
    {
        a.pick(day);
        b.pick(day);
        a.type(18, "Dentist");
        a.leave(18);
        a.type(20, "Lunch");
        b.tick();
    }
};

} // namespace

TEST_F(CalendarScreen, TypingTakesTheDayAndLeavingTheBoxSavesIt)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    EXPECT_EQ(a.cal->lblDateSelected->text(), shortDateText(day));
    a.type(18, "Dentist");
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    EXPECT_TRUE(a.column(day, "Schedule Item").isNull());
    a.leave(18);
    EXPECT_TRUE(a.column(day, "Select").isNull());
    EXPECT_EQ(a.column(day, "Schedule Item").toString(), "09:00 AM White Box - 09:30 AM  Dentist00540{%*%}\r\n");
    EXPECT_EQ(a.db().scalar("SELECT [Date] FROM Calendar").toString(), day.toString(Qt::ISODate));

    // An apostrophe is kept as typed, in the box and in the stored day.
    a.type(20, "Dr. O'Brien's file");
    a.leave(20);
    EXPECT_EQ(a.cal->txtCalendar[20]->toPlainText(), "Dr. O'Brien's file");
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Dr. O'Brien's file"));
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Calendar").toInt(), 1);
}

TEST_F(CalendarScreen, EachButtonRunsItsCommand)
{
    Desk a(env, "ALPHA", "1");
    // A button by its caption, or a picture by its tool tip.
    const auto button = [&a](const QString& caption) -> QPushButton* {
        for (auto* b : a.cal->findChildren<QPushButton*>())
            if (b->text() == caption || (b->text().isEmpty() && b->toolTip() == caption)) return b;
        return nullptr;
    };
    // The stepping buttons of each tab move the picked date and show the day they reach.
    const QDate start(2026, 1, 31);
    const struct { int tab; const char* caption; QDate reached; } steps[] = {
        {0, "Next Day  >>>", start.addDays(1)},       {0, "<<<  Previous Day", start.addDays(-1)},
        {1, "Next Week >>>", start.addDays(7)},       {1, "<<< Previous Week", start.addDays(-7)},
        {2, "Next Month >>>", QDate(2026, 2, 28)},    {2, "<<< Previous Month", QDate(2025, 12, 31)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.caption);
        a.pick(start);
        a.cal->SSTab1->setCurrentIndex(step.tab);
        QPushButton* b = button(step.caption);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(a.cal->pickedDate(), step.reached);
        EXPECT_EQ(a.cal->lblDateSelected->text(), shortDateText(step.reached));
    }
    a.cal->SSTab1->setCurrentIndex(0);
    // Help names the missing help page; Add/Edit Routines opens the routine screen; Close closes.
    a.prompt().clear();
    QTest::mouseClick(button("Help"), Qt::LeftButton);
    EXPECT_EQ(a.prompt().lastText().toStdString(), platform::help::kHelpFailure.toStdString());
    QTest::mouseClick(button("&Add/Edit Routines"), Qt::LeftButton);
    EXPECT_NE(a.mdi->screen(app::screens::frmRoutines), nullptr);
    a.mdi->screens().close(app::screens::frmRoutines);
    QTest::mouseClick(button("Close"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.mdi->screen(app::screens::frmCalendar), nullptr);
    a.cal = nullptr;
}

TEST_F(CalendarScreen, TwoWorkstationsOnOneDay)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    a.pick(day);
    b.pick(day);
    a.type(18, "Dentist");

    // BETA sees the banner within one tick and cannot type.
    b.tick();
    EXPECT_TRUE(b.cal->txtStatus->isVisible());
    EXPECT_EQ(b.cal->txtStatus->text(), "Locked By:\nALPHA");
    b.type(30, "x");
    ASSERT_FALSE(b.prompt().shown.empty());
    EXPECT_EQ(b.prompt().shown.back().text, "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(b.cal->txtCalendar[30]->toPlainText(), "");

    // ALPHA's twelfth tick saves; BETA's next tick shows the appointment.
    a.tick(11);
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    a.tick();
    EXPECT_TRUE(a.column(day, "Select").isNull());
    b.tick();
    EXPECT_FALSE(b.cal->txtStatus->isVisible());
    EXPECT_EQ(b.cal->txtCalendar[18]->toPlainText(), "Dentist");
}

// A day typed into steadily is saved on the twelfth tick all the same, and
// the other workstations see it and the day free; the next key takes the day
// again and the typing goes on where it was.
TEST_F(CalendarScreen, TheAutoSaveFallsOnTheTwelfthTickWhileTheUserTypes)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    a.pick(day);
    b.pick(day);
    a.type(18, "D");
    const auto typeForTicks = [&](int ticks) {
        for (int t = 0; t < ticks; ++t) {
            for (int k = 0; k < 3; ++k) QTest::keyClicks(a.cal->txtCalendar[18], "x");
            a.cal->Timer1_Timer();
        }
    };
    typeForTicks(11);
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    EXPECT_FALSE(a.column(day, "Schedule Item").toString().contains("Dxxx"));
    typeForTicks(1);
    EXPECT_TRUE(a.column(day, "Select").isNull());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains(QString("D") + QString(36, 'x')));
    b.tick();
    EXPECT_FALSE(b.cal->txtStatus->isVisible());
    EXPECT_EQ(b.cal->txtCalendar[18]->toPlainText(), QString("D") + QString(36, 'x'));

    QTest::keyClicks(a.cal->txtCalendar[18], "yz");
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), QString("D") + QString(36, 'x') + "yz");
    a.tick(12);
    EXPECT_TRUE(a.column(day, "Select").isNull());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains(QString("D") + QString(36, 'x') + "yz"));
}

TEST_F(CalendarScreen, StretchingABoxWithTheMouse)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    a.type(19, "Meeting");
    a.leave(19);
    a.type(22, "Lunch");
    a.leave(22);
    CalendarBox* box = a.cal->txtCalendar[19];
    QWidget* vp = box->viewport();
    const int bottom = vp->height() - 2;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(10, bottom));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 2000 / 15.0), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(10, 2000 / 15));
    // 9:30 AM up to the 11:00 AM box: three slots, stored with its end time.
    EXPECT_EQ(box->heightTwips, 1590);
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("09:30 AM Shaded Box - 11:00 AM  Meeting01590{%*%}"));
    EXPECT_TRUE(a.column(day, "Select").isNull());
}

TEST_F(CalendarScreen, ViewsWithRoutinesAndPrinting)
{
    Desk a(env, "ALPHA", "1");
    addRoutine(a.db(), "Staff meeting", "09:00 AM", "1.5 Hours", "Su, M, Tu, W, Th, F, Sa");
    addRoutine(a.db(), "Late call", "11:30 PM", "1.0 Hours", "Su, M, Tu, W, Th, F, Sa",
               day.addDays(1).toString(Qt::ISODate) + ";");
    a.pick(day);
    a.type(16, "Dentist");
    a.type(21, "Call the office");
    QTest::keyClick(a.cal->txtCalendar[21], Qt::Key_Return);
    QTest::keyClicks(a.cal->txtCalendar[21], "about the invoice");
    a.leave(21);
    QPlainTextEdit* notes = a.cal->rtbNotes;
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(notes, &in);
    QTest::keyClicks(notes, "Bring the forms");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(notes, &out);
    EXPECT_EQ(a.column(day, "Notes").toString(), "Bring the forms");

    EXPECT_EQ(a.cal->txtRoutine[18]->toPlainText(), "09:00 AM - 10:30 AM  Staff meeting");
    EXPECT_EQ(a.cal->txtRoutine[47]->toPlainText(), "11:30 PM - 12:30 AM  Late call");
    a.cal->vsbScrollBar->setValue(int(32767 * 0.37));
    shot(a.mdi.get(), "calendar-day");

    a.cal->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(a.cal->weekTab->txtWeek[0]->toPlainText(),
              "08:00 AM - 08:30 AM  Dentist\n09:00 AM - 10:30 AM  Staff meeting\n"
              "10:30 AM - 11:00 AM  Call the office\nabout the invoice\n11:30 PM - 12:30 AM  Late call\n");
    EXPECT_FALSE(a.cal->weekTab->txtWeek[1]->toPlainText().contains("Late call"));   // excluded there
    EXPECT_TRUE(a.cal->Frame1->title().startsWith("Notes for " + shortDateText(day)));
    EXPECT_EQ(notes->toPlainText(), shortDateText(day) + ": Bring the forms");
    shot(a.mdi.get(), "calendar-week");

    a.cal->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(a.cal->monthTab->lblMonth->text(), monthCaption(day));
    EXPECT_EQ(a.cal->monthTab->txtMonth[day.day() - 1]->toPlainText(), a.cal->weekTab->txtWeek[0]->toPlainText());
    EXPECT_EQ(a.cal->monthTab->txtMonth[30]->isVisible(), day.daysInMonth() == 31);
    a.cal->monthTab->dayButton_Click(day.day());
    EXPECT_EQ(a.cal->monthTab->txtMonth[day.day() - 1]->heightTwips, 2850);
    shot(a.mdi.get(), "calendar-month");
    a.cal->monthTab->dayButton_Click(day.day());
    EXPECT_EQ(a.cal->monthTab->txtMonth[day.day() - 1]->heightTwips, 335);

    // The Day printout: heading, the day's lines, the notes the box shows.
    const QString pdf = env.folder() + "/calendar.pdf";
    QString printed;
    a.cal->printerFactory = [pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    };
    a.cal->printDialogRunner = [&](output::frmPrintPopup& d) {
        printed = d.RichTextBox1->toPlainText();
        d.cmdOK_Click();
    };
    a.cal->optDay->setChecked(true);
    a.cal->cmdPrint_Click();
    EXPECT_TRUE(printed.startsWith(QLocale::c().toString(day, "dddd") + " " + shortDateText(day) +
                                   "\n\n08:00 AM - 08:30 AM  Dentist\n"));
    EXPECT_TRUE(printed.endsWith("\n\n\nNotes: " + shortDateText(day) + ": Bring the forms"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    if (const QString folder = testing_support::picturesFolder(); !folder.isEmpty())
        QProcess::execute("pdftoppm", {"-png", "-r", "50", "-singlefile", pdf, folder + "/calendar-printout"});
}

TEST_F(CalendarScreen, ARefusedSaveKeepsTheTextAndClosingAsksFirst)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    a.type(18, "Dentist");
    // The lock is cleared elsewhere and another computer takes the day.
    a.db().execute("UPDATE Calendar SET [Select] = 'GAMMA'");
    // Leaving the box finds the day held: the banner names the holder, no
    // box comes up (it would take the click of a button the user pressed).
    a.leave(18);
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.cal->txtStatus->isVisible());
    EXPECT_EQ(a.cal->txtStatus->text(), "Locked By:\nGAMMA");
    EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");
    a.tick();
    EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");
    EXPECT_TRUE(a.cal->txtStatus->isVisible());

    // Closing asks, in one box that says why; No keeps the screen and the text.
    a.prompt().answers = {ui::Answer::No};
    EXPECT_FALSE(a.mdi->screens().close(app::screens::frmCalendar));
    ASSERT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.prompt().shown.back().text.contains(
        "could not be saved: Unlock All Records cleared this workstation's lock on the day, and Computer GAMMA has "
        "taken it since."))
        << a.prompt().shown.back().text.toStdString();
    EXPECT_EQ(a.prompt().shown.back().defaultAnswer, ui::Answer::No);

    // Once the day is free, the kept text is saved by the next tick.
    a.db().execute("UPDATE Calendar SET [Select] = NULL");
    a.tick();
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Dentist"));
    EXPECT_TRUE(a.mdi->screens().close(app::screens::frmCalendar));
}

// The user logging off or shutting the computer down with a day being typed:
// the platform would end the program without closing its windows, so the
// program closes them itself and the day is saved first.
TEST_F(CalendarScreen, LoggingOffWhileADayIsTypedSavesItBeforeTheProgramEnds)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    a.type(18, "Dentist");
    ASSERT_TRUE(a.column(day, "Schedule Item").isNull());
    auto* session = qApp->findChild<QSessionManager*>();
    ASSERT_NE(session, nullptr);
    emit qGuiApp->commitDataRequest(*session);

    EXPECT_FALSE(a.mdi->isVisible());
    EXPECT_FALSE(a.ws->state.gDatabase);
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    auto file = data::Database::open(env.dbPath(), false);
    const QString iso = day.toString(Qt::ISODate);
    EXPECT_TRUE(file->scalar("SELECT [Schedule Item] FROM Calendar WHERE [Date] = ?", {iso}).toString().contains("Dentist"));
    EXPECT_TRUE(file->scalar("SELECT [Select] FROM Calendar WHERE [Date] = ?", {iso}).isNull());
    a.cal = nullptr;
}

// A day that cannot be saved (another computer took it) and that the user
// does not leave unsaved keeps the program running: the log-off and a
// compaction stop, and the text stays on the screen.
TEST_F(CalendarScreen, ADayThatCannotBeSavedAndIsKeptStopsTheLogOffAndACompaction)
{
    const struct { const char* path; std::function<void(Desk&)> run; } paths[] = {
        {"log-off", [](Desk&) { emit qGuiApp->commitDataRequest(*qApp->findChild<QSessionManager*>()); }},
        {"compact", [](Desk& a) {
             a.mdi->showModal = [](QDialog& d) {
                 auto* c = dynamic_cast<maintenance::frmCompactRepair*>(&d);
                 ASSERT_NE(c, nullptr);
                 d.setWindowModality(Qt::ApplicationModal);
                 d.show();
                 QTest::mouseClick(c->cmdOK, Qt::LeftButton);
                 EXPECT_TRUE(c->isVisible());
                 QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
             };
             a.mdi->action("mnuDBCompact")->trigger();
             a.mdi->showModal = nullptr;
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        TestEnv env;
        Desk a(env, "ALPHA", "1");
        a.pick(day);
        a.type(18, "Dentist");
        a.db().execute("UPDATE Calendar SET [Select] = 'GAMMA'");
        a.prompt().clear();
        a.prompt().answers = {ui::Answer::No};   // "Leave them unsaved?" No: the one box, which says why
        path.run(a);
        // The test's desktop gives a log-off no leave to ask: no box comes up,
        // and the question takes the answer that does least (No: kept).
        if (QString(path.path) == "log-off")
            EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
        else
            EXPECT_EQ(a.prompt().texts().value(0),
                      "The changes to " + shortDateText(day) + " could not be saved: " +
                          calendar::DaySession::heldElsewhereText("GAMMA") + " Leave them unsaved?")
                << a.prompt().texts().join("|").toStdString();
        EXPECT_TRUE(a.mdi->isVisible());
        ASSERT_TRUE(a.ws->state.gDatabase);
        ASSERT_EQ(a.mdi->screen(app::screens::frmCalendar), a.cal);
        EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");
        EXPECT_FALSE(QFile::exists(env.folder() + "/Dictalyne.mdN"));

        // Once the day is free again, the kept text is saved.
        a.db().execute("UPDATE Calendar SET [Select] = NULL");
        a.tick();
        EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Dentist"));
    }
}

TEST_F(CalendarScreen, EscClosesTheCalendarFromABoxWithoutTakingTheDay)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    QTest::keyClick(a.cal->txtCalendar[18], Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(a.mdi->screens().isOpen(app::screens::frmCalendar));
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.column(day, "Select").toString().isEmpty());
    a.cal = nullptr;
}

// Tab and Shift+Tab only move the focus on from an appointment or a routine
// box: they change nothing, so the day stays free for the other
// workstations, on a day that has a row and on one that has none yet, and a
// routine box lets the user out without a word.
TEST_F(CalendarScreen, TabMovesOnFromADaysBoxWithoutTakingTheDay)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    QApplication::setActiveWindow(a.mdi.get());
    const QDate stored = day.addDays(1);
    a.pick(stored);
    a.type(18, "Dentist");
    a.leave(18);
    ASSERT_TRUE(a.column(stored, "Select").isNull());
    const struct {
        const char* what;
        std::function<QPlainTextEdit*(frmCalendar&)> box;
    } boxes[] = {
        {"appointment box", [](frmCalendar& c) { return c.txtCalendar[18]; }},
        {"empty appointment box", [](frmCalendar& c) { return c.txtCalendar[30]; }},
        {"routine box", [](frmCalendar& c) { return c.txtRoutine[18]; }},
    };
    for (const QDate& d : {day, stored}) {
        a.pick(d);
        b.pick(d);
        for (const auto& x : boxes)
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}}) {
                SCOPED_TRACE(std::string(x.what) + (key == Qt::Key_Tab ? " Tab " : " Shift+Tab ") + d.toString().toStdString());
                QPlainTextEdit* box = x.box(*a.cal);
                box->setFocus();
                ASSERT_TRUE(box->hasFocus());
                const QString before = box->toPlainText();
                a.prompt().clear();
                QTest::keyClick(box, key, modifiers);
                EXPECT_FALSE(box->hasFocus());
                EXPECT_EQ(box->toPlainText(), before);
                EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
                EXPECT_TRUE(a.column(d, "Select").toString().isEmpty());
                b.tick();
                EXPECT_FALSE(b.cal->txtStatus->isVisible());
                b.prompt().clear();
                b.type(20, "x");
                EXPECT_TRUE(b.prompt().shown.empty()) << b.prompt().texts().join("|").toStdString();
                b.leave(20);
                EXPECT_TRUE(b.column(d, "Select").toString().isEmpty());
            }
    }
}

namespace {

// The small calendar's own controls, as the user reaches them.
QToolButton* nextMonthArrow(frmCalendar* cal) { return cal->MonthView1->findChild<QToolButton*>("qt_calendar_nextmonth"); }
void clickShownDate(frmCalendar* cal)
{
    auto* view = cal->MonthView1->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(cells.size(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cells.first()).center());
}

} // namespace

TEST_F(CalendarScreen, PagingTheSmallCalendarMovesTheWholeScreenToThatMonth)
{
    Desk a(env, "ALPHA", "1");
    const QDate jan31(2031, 1, 31);
    a.pick(jan31);
    a.cal->SSTab1->setCurrentIndex(2);
    a.cal->SSTab1->setCurrentIndex(0);
    a.type(18, "Dentist");   // still in the box: the edit is pending

    // The arrow: the same day number, the month's last day when it is shorter;
    // the pending edit of the day left is saved first.
    ASSERT_NE(nextMonthArrow(a.cal), nullptr);
    QTest::mouseClick(nextMonthArrow(a.cal), Qt::LeftButton);
    const QDate feb28(2031, 2, 28);
    EXPECT_EQ(a.cal->pickedDate(), feb28);
    EXPECT_EQ(a.cal->session().date(), feb28);
    EXPECT_EQ(a.cal->lblDateSelected->text(), shortDateText(feb28));
    EXPECT_TRUE(a.column(jan31, "Schedule Item").toString().contains("Dentist"));
    EXPECT_TRUE(a.column(jan31, "Select").isNull());
    EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), "");

    // The month and year lists: the month view and the notes heading follow.
    a.cal->SSTab1->setCurrentIndex(2);
    a.cal->MonthView1->setCurrentPage(2032, 4);
    const QDate apr28(2032, 4, 28);
    EXPECT_EQ(a.cal->pickedDate(), apr28);
    EXPECT_EQ(a.cal->monthTab->lblMonth->text(), monthCaption(apr28));
    EXPECT_EQ(a.cal->Frame1->title(), "Special Notes for " + monthCaption(apr28));
    EXPECT_EQ(a.cal->monthTab->txtMonth[30]->isVisible(), false);
}

TEST_F(CalendarScreen, ClickingTheShownDaySavesThePendingEditAndReadsTheDayAgain)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    a.pick(day);
    b.pick(day);
    a.type(18, "Dentist");
    clickShownDate(a.cal);
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Dentist"));
    EXPECT_TRUE(a.column(day, "Select").isNull());

    // BETA reads the day again on the same click and sees ALPHA's appointment.
    EXPECT_EQ(b.cal->txtCalendar[18]->toPlainText(), "");
    clickShownDate(b.cal);
    EXPECT_EQ(b.cal->pickedDate(), day);
    EXPECT_EQ(b.cal->txtCalendar[18]->toPlainText(), "Dentist");
}

// The small calendar's weekday names show whole ("Mon", not "…").
TEST_F(CalendarScreen, TheSmallCalendarsWeekdayNamesShowWhole)
{
    for (const QLocale& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(region.name().toStdString());
        QLocale::setDefault(region);
        Desk a(env, "ALPHA", "1");
        auto* view = a.cal->MonthView1->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_TRUE(view);
        QCoreApplication::processEvents();
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex header = view->model()->index(0, c);
            const QString name = header.data(Qt::DisplayRole).toString();
            const QFont font = qvariant_cast<QFont>(header.data(Qt::FontRole)).resolve(view->font());
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(name) + margin, view->columnWidth(c)) << name.toStdString();
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A statement of the file failing under the day: a day that cannot be read
// is told and the day shown stays whole and picked (typing on it takes and
// saves that day); a save the file refuses is told and keeps the text, which
// the next tick saves once the file takes it; a calendar whose first day
// cannot be read is told and closes instead of showing an empty day.
TEST_F(CalendarScreen, AFailingStatementIsToldAndLosesNothing)
{
    Desk a(env, "ALPHA", "1");
    const QDate next = day.addDays(1);
    a.pick(next);
    a.type(24, "Lunch");
    a.leave(24);
    a.pick(day);
    a.type(18, "Dentist");
    a.leave(18);
    ASSERT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");

    // The fill.
    auto unreadable = FailingStatements::reads(env.dbPath(), "Calendar");
    a.prompt().clear();
    a.pick(next);
    ASSERT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.prompt().lastText().startsWith("An error has been encountered, please try again\n\n"));
    EXPECT_EQ(a.cal->pickedDate(), day);
    EXPECT_EQ(a.cal->lblDateSelected->text(), shortDateText(day));
    EXPECT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");
    EXPECT_EQ(a.cal->txtCalendar[24]->toPlainText(), "");
    unreadable.mend();
    a.type(20, "Call");
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    a.leave(20);
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Call"));
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Dentist"));
    EXPECT_TRUE(a.column(next, "Schedule Item").toString().contains("Lunch"));

    // The save.
    auto refused = FailingStatements::writes(env.dbPath(), "Calendar", "Schedule Item");
    a.prompt().clear();
    a.type(22, "Post");
    a.leave(22);
    ASSERT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.prompt().lastText().contains(FailingStatements::kRefusal)) << a.prompt().lastText().toStdString();
    EXPECT_EQ(a.cal->txtCalendar[22]->toPlainText(), "Post");
    EXPECT_FALSE(a.column(day, "Schedule Item").toString().contains("Post"));
    refused.mend();
    a.tick();
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Post"));
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Call"));
    EXPECT_TRUE(a.column(day, "Select").toString().isEmpty());

    // The first day of a calendar opened on a file that cannot give it.
    a.mdi->screens().close(app::screens::frmCalendar);
    auto noDays = FailingStatements::reads(env.dbPath(), "Calendar");
    a.prompt().clear();
    a.mdi->findChild<QAction*>("mnuCalendar")->trigger();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();   // the close, then its frame's
    EXPECT_TRUE(a.prompt().lastText().startsWith("An error has been encountered, please try again\n\n"))
        << a.prompt().texts().join("|").toStdString();
    EXPECT_FALSE(a.mdi->screens().isOpen(app::screens::frmCalendar));
    a.cal = nullptr;
}

// What a key and the focus do in each kind of box: an appointment box takes
// the day on the first key that types, comes into view when entered and
// saves the day when left, for another window too; a
// routine box and the notes outside the Day tab refuse typing with their
// messages; a view box the user is in is not rewritten under the cursor by
// the refresh.
TEST_F(CalendarScreen, KeysAndFocusInEachKindOfBox)
{
    Desk a(env, "ALPHA", "1");
    addRoutine(a.db(), "Staff meeting", "09:00 AM", "1.0 Hours", "Su, M, Tu, W, Th, F, Sa");
    a.pick(day);
    QApplication::setActiveWindow(a.mdi.get());
    const struct {
        const char* what;
        int tab;
        std::function<QPlainTextEdit*(frmCalendar&)> box;
        QString told;
    } refusals[] = {
        {"routine box", 0, [](frmCalendar& c) { return c.txtRoutine[18]; },
         "Text cannot be added directly to this text box.  To add a Routine, click the Add/Edit Routines button."},
        {"notes on the Week tab", 1, [](frmCalendar& c) { return c.rtbNotes; }, "Select the Day (Entry) Tab to add or edit Notes."},
        {"notes on the Month tab", 2, [](frmCalendar& c) { return c.rtbNotes; }, "Select the Day (Entry) Tab to add or edit Notes."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        a.cal->SSTab1->setCurrentIndex(r.tab);
        QPlainTextEdit* box = r.box(*a.cal);
        const QString before = box->toPlainText();
        a.prompt().clear();
        QTest::keyClicks(box, "x");
        EXPECT_EQ(a.prompt().texts(), QStringList{r.told});
        EXPECT_EQ(box->toPlainText(), before);
        EXPECT_TRUE(a.column(day, "Select").toString().isEmpty());
    }
    a.cal->SSTab1->setCurrentIndex(0);

    // Entering a box below the visible part scrolls the rows to show it; the first key takes the day.
    a.cal->vsbScrollBar->setValue(0);
    a.cal->txtCalendar[44]->setFocus();
    EXPECT_EQ(a.cal->vsbScrollBar->value(), scrollValueOf(rowsTopToShow(0, 44)));
    EXPECT_NE(a.cal->vsbScrollBar->value(), 0);
    QTest::keyClicks(a.cal->txtCalendar[44], "Late");
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    a.cal->txtCalendar[43]->setFocus();
    EXPECT_TRUE(a.column(day, "Select").toString().isEmpty());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Late"));
    // Another window taking the focus saves the day too, as leaving the box does.
    QTest::keyClicks(a.cal->txtCalendar[43], "Tea");
    EXPECT_EQ(a.column(day, "Select").toString(), "ALPHA");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(a.cal->txtCalendar[43], &away);
    EXPECT_TRUE(a.column(day, "Select").toString().isEmpty());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Tea"));

    // While the user is in a routine box the refresh leaves the routines as they were shown.
    a.cal->txtRoutine[18]->setFocus();
    ASSERT_TRUE(a.cal->txtRoutine[18]->hasFocus());
    a.db().execute("UPDATE Routines SET Event = 'Board meeting'");
    a.tick();
    EXPECT_EQ(a.cal->txtRoutine[18]->toPlainText(), "09:00 AM - 10:00 AM  Staff meeting");
    a.cal->txtCalendar[10]->setFocus();
    a.tick();
    EXPECT_EQ(a.cal->txtRoutine[18]->toPlainText(), "09:00 AM - 10:00 AM  Board meeting");
}

// Routines that cannot be read: a day the user picks says so and still
// shows the routines read before, never a day without them as if there were
// none; the refresh stays quiet and keeps them too.
TEST_F(CalendarScreen, RoutinesThatCannotBeReadAreToldAndThoseReadBeforeStay)
{
    Desk a(env, "ALPHA", "1");
    addRoutine(a.db(), "Staff meeting", "09:00 AM", "1.0 Hours", "Su, M, Tu, W, Th, F, Sa");
    a.pick(day);
    const QString shown = "09:00 AM - 10:00 AM  Staff meeting";
    ASSERT_EQ(a.cal->txtRoutine[18]->toPlainText(), shown);
    auto unreadable = FailingStatements::reads(env.dbPath(), "Routines");
    a.prompt().clear();
    a.tick();
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    EXPECT_EQ(a.cal->txtRoutine[18]->toPlainText(), shown);

    const QDate next = day.addDays(1);
    a.pick(next);
    ASSERT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(a.prompt().lastText().startsWith("An error has been encountered, please try again\n\n"));
    EXPECT_EQ(a.cal->lblDateSelected->text(), shortDateText(next));
    EXPECT_EQ(a.cal->txtRoutine[18]->toPlainText(), shown);
    EXPECT_TRUE(a.cal->weekTab->txtWeek[0]->toPlainText().contains("Staff meeting"));
}

// The calendar opened for the first time on a file whose days cannot be read:
// opening is one action of the user's, and its failure is told once.
TEST_F(CalendarScreen, OpeningOnDaysThatCannotBeReadTellsTheFailureOnce)
{
    auto ws = env.workstation("ALPHA", "1");
    auto unreadable = FailingStatements::reads(env.dbPath(), "Calendar");
    app::MainMDI mdi(ws->state);
    app::registerProgramScreens(mdi);
    mdi.show();
    mdi.findChild<QAction*>("mnuCalendar")->trigger();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(ws->prompt->shown.size(), 1u) << ws->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(ws->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"));
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::frmCalendar));
}

// The timer's refresh rewrites only the Week and Month boxes whose text has
// changed: a day with a routine keeps its box untouched from tick to tick, so
// an opened Month box keeps its cursor and where it was scrolled to.
TEST_F(CalendarScreen, TheRefreshLeavesUnchangedViewBoxesAlone)
{
    Desk a(env, "ALPHA", "1");
    // More lines than the opened box shows, so that it scrolls.
    for (const QString half : {"AM", "PM"})
        for (int h = 1; h <= 11; ++h)
            addRoutine(a.db(), QStringLiteral("Call %1 %2").arg(h).arg(half),
                       QStringLiteral("%1:00 %2").arg(h, 2, 10, QChar('0')).arg(half), "0.5 Hours",
                       "Su, M, Tu, W, Th, F, Sa");
    a.pick(day);
    a.type(16, "Dentist");
    a.leave(16);
    a.cal->SSTab1->setCurrentIndex(2);
    a.tick();
    CalendarBox* box = a.cal->monthTab->txtMonth[day.day() - 1];
    CalendarBox* week = a.cal->weekTab->txtWeek[0];
    ASSERT_TRUE(box->toPlainText().contains("08:00 AM - 08:30 AM  Call 8 AM\n08:00 AM - 08:30 AM  Dentist\n"))
        << box->toPlainText().toStdString();
    ASSERT_EQ(week->toPlainText(), box->toPlainText());

    a.cal->monthTab->dayButton_Click(day.day());
    QCoreApplication::processEvents();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(box->document()->findBlockByNumber(5).position() + 3);
    box->setTextCursor(cursor);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const int cursorAt = box->textCursor().position();
    const int scrolledTo = box->verticalScrollBar()->value();
    ASSERT_GT(scrolledTo, 0);

    int monthChanges = 0, weekChanges = 0;
    QObject::connect(box->document(), &QTextDocument::contentsChanged, [&] { ++monthChanges; });
    QObject::connect(week->document(), &QTextDocument::contentsChanged, [&] { ++weekChanges; });
    a.tick(3);
    EXPECT_EQ(monthChanges, 0);
    EXPECT_EQ(weekChanges, 0);
    EXPECT_EQ(box->textCursor().position(), cursorAt);
    EXPECT_EQ(box->verticalScrollBar()->value(), scrolledTo);

    // A change in the file still reaches the box on the next tick, written once.
    a.db().execute("UPDATE Routines SET Event = 'Board meeting' WHERE Event = 'Call 1 PM'");
    a.tick();
    EXPECT_EQ(monthChanges, 1);
    EXPECT_TRUE(box->toPlainText().contains("01:00 PM - 01:30 PM  Board meeting\n"));
}

// The Day tab's heading reads as one navy bar: "Appointment" starts clear of
// the white divider after "Time", "Date:" ends before the picked date, and
// the date and "Routines" stand on the heading's own navy, not on black
// patches of their own.
TEST_F(CalendarScreen, TheDayHeadingIsOneBarWithItsWordsClearOfTheDivider)
{
    Desk a(env, "ALPHA", "1");
    a.pick(day);
    QWidget* page = a.cal->SSTab1->widget(0);
    auto* heading = page->findChild<QLabel*>("lblHeading");
    auto* divider = page->findChild<QWidget*>("Line1");
    ASSERT_TRUE(heading && divider);
    shot(a.cal, "calendar-day-heading");
    const QFontMetrics fm(heading->font());
    const int textLeft = heading->x() + heading->contentsRect().x() + std::max(0, heading->indent());
    const int appointment = textLeft + fm.horizontalAdvance("  Time             ");
    EXPECT_GE(appointment, divider->geometry().right() + 3) << "\"Appointment\" starts under the divider";
    EXPECT_LE(textLeft + fm.horizontalAdvance("  Time             Appointment      Date:"),
              a.cal->lblDateSelected->x() - 3);
    EXPECT_LT(textLeft + fm.horizontalAdvance("  Time"), divider->x());

    const QImage bar = page->grab(heading->geometry()).toImage();
    // The heading between the date and "Routines", where nothing stands on it.
    const int between = (a.cal->lblDateSelected->geometry().right() + a.cal->Label1->x()) / 2 - heading->x();
    const QColor navy = bar.pixelColor(between, bar.height() / 2);
    EXPECT_EQ(navy, QColor(0x00, 0x00, 0x40));
    for (QLabel* word : {a.cal->lblDateSelected, a.cal->Label1}) {
        SCOPED_TRACE(word->objectName().toStdString());
        // A spot of the label beside its text, at its right end.
        const QPoint spot = word->geometry().topRight() + QPoint(-2, word->height() / 2) - heading->pos();
        EXPECT_EQ(bar.pixelColor(spot), navy);
    }
}

// A day held elsewhere keeps its boxes as they are against every key that
// edits a box on the user's desktop, those without text of their own too
// (Shift+Insert pastes everywhere; a Linux desktop adds Ctrl+Shift+Insert,
// Ctrl+D, Ctrl+K, Ctrl+U and the Paste, Cut and Undo keys): each is told, as
// a typed letter is, and changes nothing.
TEST_F(CalendarScreen, EveryEditingKeyOfTheDesktopIsRefusedInADayHeldElsewhere)
{
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool linuxOnly = false;   // a key that does nothing on Windows, so nothing to tell there
    };
    const Key keys[] = {
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"Ctrl+Shift+Insert", Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Paste key", Qt::Key_F18, Qt::NoModifier, true},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"Cut key", Qt::Key_F20, Qt::NoModifier, true},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier},
        {"Ctrl+U", Qt::Key_U, Qt::ControlModifier},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier},
    };
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    alphaHoldsTheDay(a, b);
    ASSERT_EQ(b.cal->txtCalendar[18]->toPlainText(), "Dentist");
    QPlainTextEdit* box = b.cal->txtCalendar[18];
    // A key's meaning is the desktop's as it is pressed.
    for (const testing_support::KeyScheme& desktop : testing_support::desktopKeySchemes()) {
        testing_support::KeySchemeScope scheme(desktop.scheme);
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(desktop.desktop) + ", " + k.name);
            QGuiApplication::clipboard()->setText("Pasted");
            box->setFocus();
            box->moveCursor(QTextCursor::End);
            box->moveCursor(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);   // the text selected
            b.prompt().clear();
            QTest::keyClick(box, k.key, k.mods);
            EXPECT_EQ(box->toPlainText().toStdString(), "Dentist");
            if (!k.linuxOnly || desktop.scheme != QPlatformTheme::WindowsKeyboardScheme)
                EXPECT_EQ(b.prompt().lastText().toStdString(), "Record is currently locked by Computer: ALPHA.");
            if (box->toPlainText() != "Dentist") box->setPlainText("Dentist");
        }
    }
    EXPECT_EQ(b.column(day, "Select").toString(), "ALPHA");
}

// The red banner of a day held elsewhere lies over some of the day's boxes:
// a click on it reaches the box under it, whose typing tells the lock as
// every box does. Select all and copy change nothing, so a held day's box
// lets them be.
TEST_F(CalendarScreen, UnderTheLockBannerTypingIsToldAndCopyingIsAllowed)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    alphaHoldsTheDay(a, b);
    ASSERT_TRUE(b.cal->txtStatus->isVisible());
    ASSERT_EQ(b.cal->txtCalendar[18]->toPlainText(), "Dentist");
    const QString lockText = "Record is currently locked by Computer: ALPHA.";

    // The box under the middle of the banner, clicked there as the user clicks the window.
    QWidget* window = b.mdi->window();
    const QPoint at = b.cal->txtStatus->mapTo(window, b.cal->txtStatus->rect().center());
    QPlainTextEdit* under = nullptr;
    for (QPlainTextEdit* box : b.cal->txtCalendar)
        if (box->isVisible() && QRect(box->mapTo(window, QPoint(0, 0)), box->size()).contains(at)) under = box;
    ASSERT_NE(under, nullptr);
    const QString before = under->toPlainText();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), under);
    b.prompt().clear();
    QTest::keyClicks(QApplication::focusWidget(), "B tape");
    ASSERT_FALSE(b.prompt().shown.empty());
    EXPECT_EQ(b.prompt().lastText(), lockText);
    EXPECT_EQ(under->toPlainText(), before);

    // Select all and copy in a held day's box: nothing said, the text copied, the day still ALPHA's.
    b.prompt().clear();
    b.cal->txtCalendar[18]->setFocus();
    QTest::keyClick(b.cal->txtCalendar[18], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b.cal->txtCalendar[18], Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(b.prompt().shown.empty()) << b.prompt().lastText().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Dentist");
    EXPECT_EQ(b.cal->txtCalendar[18]->toPlainText(), "Dentist");
    EXPECT_EQ(b.column(day, "Select").toString(), "ALPHA");
}

namespace {

void focusInto(QPlainTextEdit* box)
{
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &in);
}

void selectText(QPlainTextEdit* box, int from, int to)
{
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

} // namespace

// Another workstation takes a day while it is being typed here (Unlock All
// Records, then typing into it there): the banner names it and the typing
// stays. A key then, in the box being typed (the user still in it), in the
// notes or in another box, is refused with the lock and wipes nothing;
// leaving the box saves nothing while the day is held; the first tick that
// finds the day free again saves the kept typing beside the other's.
TEST_F(CalendarScreen, TypingKeptWhenAnotherWorkstationTakesTheDayIsSavedOnceTheDayIsFree)
{
    Desk a(env, "ALPHA", "1"), b(env, "B", "2");
    a.pick(day);
    b.pick(day);
    QPlainTextEdit* notes = a.cal->rtbNotes;
    focusInto(notes);
    QTest::keyClicks(notes, "Bring the forms");
    a.type(14, "Meet");   // 07:00 AM
    ASSERT_EQ(a.column(day, "Select").toString(), "ALPHA");
    b.tick();
    ASSERT_EQ(b.cal->txtStatus->text(), "Locked By:\nALPHA");

    b.mdi->action("mnuUnlock")->trigger();
    ASSERT_EQ(b.prompt().lastText(), "Completed");
    b.tick();
    b.type(20, "Lunch");
    ASSERT_EQ(b.column(day, "Select").toString(), "B");

    a.tick();
    EXPECT_TRUE(a.cal->txtStatus->isVisible());
    EXPECT_EQ(a.cal->txtStatus->text(), "Locked By:\nB");
    EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");
    EXPECT_EQ(notes->toPlainText(), "Bring the forms");

    const QString lockText = "Record is currently locked by Computer: B.";
    const struct {
        const char* what;
        QPlainTextEdit* box;
        bool entered;   // the focus comes into it first
    } keys[] = {
        {"the box being typed", a.cal->txtCalendar[14], false},
        {"the notes", notes, false},
        {"another box", a.cal->txtCalendar[16], true},
        {"the box typed, entered again", a.cal->txtCalendar[14], true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        if (k.entered) focusInto(k.box);
        a.prompt().clear();
        QTest::keyClicks(k.box, "i");
        EXPECT_EQ(a.prompt().texts(), QStringList{lockText});
        EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");
        EXPECT_EQ(a.cal->txtCalendar[16]->toPlainText(), "");
        EXPECT_EQ(notes->toPlainText(), "Bring the forms");
    }
    // Leaving the box while B holds the day saves nothing and says nothing more.
    a.prompt().clear();
    a.leave(14);
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    // Nor does another tab, whose change saves the day: the banner names B.
    a.cal->SSTab1->setCurrentIndex(1);
    a.cal->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
    EXPECT_EQ(a.cal->txtStatus->text(), "Locked By:\nB");
    EXPECT_EQ(a.column(day, "Select").toString(), "B");
    EXPECT_TRUE(a.column(day, "Schedule Item").isNull());

    // B saves its day; ALPHA's next tick saves the kept typing beside B's.
    b.leave(20);
    ASSERT_TRUE(b.column(day, "Select").isNull());
    a.tick();
    EXPECT_TRUE(a.column(day, "Select").isNull());
    const QString schedule = a.column(day, "Schedule Item").toString();
    EXPECT_TRUE(schedule.contains("07:00 AM White Box - 07:30 AM  Meet")) << schedule.toStdString();
    EXPECT_TRUE(schedule.contains("Lunch")) << schedule.toStdString();
    EXPECT_EQ(a.column(day, "Notes").toString(), "Bring the forms");
    EXPECT_FALSE(a.cal->txtStatus->isVisible());
    EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");
    EXPECT_EQ(a.cal->txtCalendar[20]->toPlainText(), "Lunch");
    EXPECT_FALSE(a.cal->session().edited());
    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
}

// A save refused because another workstation took the day (after Unlock All
// Records) is told by the banner, not in a box: each save of the same edit
// while the day stays held (every change of tab saves) keeps the typing and
// says nothing; the first tick that finds the day free saves it, unasked.
TEST_F(CalendarScreen, ARefusedSaveIsToldOnceAndNotAgainAtTheSameEditsLaterSaves)
{
    Desk a(env, "ALPHA", "1"), b(env, "B", "2");
    a.pick(day);
    b.pick(day);
    a.type(14, "Meet");
    ASSERT_EQ(a.column(day, "Select").toString(), "ALPHA");
    b.mdi->action("mnuUnlock")->trigger();
    b.tick();
    b.type(20, "Lunch");
    ASSERT_EQ(b.column(day, "Select").toString(), "B");
    a.tick();
    a.prompt().clear();
    // Week, Day, Month, Day: four saves of the one edit, each refused.
    for (const int tab : {1, 0, 2, 0}) {
        SCOPED_TRACE(tab);
        a.cal->SSTab1->setCurrentIndex(tab);
        EXPECT_EQ(a.prompt().shown.size(), 0u) << a.prompt().texts().join("|").toStdString();
        EXPECT_EQ(a.cal->txtStatus->text(), "Locked By:\nB");
        EXPECT_EQ(a.column(day, "Select").toString(), "B");
        EXPECT_TRUE(a.cal->session().edited());
    }
    EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");
    EXPECT_TRUE(a.column(day, "Schedule Item").isNull());

    // B saves its day; ALPHA's next tick saves the kept typing, and nothing more is said.
    b.leave(20);
    ASSERT_TRUE(b.column(day, "Select").isNull());
    a.tick();
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Meet"));
    EXPECT_FALSE(a.cal->session().edited());
    EXPECT_EQ(a.prompt().shown.size(), 0u) << a.prompt().texts().join("|").toStdString();
}

// Every key that changes a box's text is typing: on a day another
// workstation holds it is refused with the lock, as a typed character is, and
// changes nothing (nothing deleted, cut, pasted or undone), in the keys the
// desktop gives cut, paste, undo, redo and the deletions too, whatever its
// scheme. So on a day only looked at here, and on one that was being typed
// here when the other workstation took it. Select all and copy change
// nothing: they are let be, the text is copied, nothing is said.
TEST_F(CalendarScreen, EveryKeyThatChangesTheTextOfADayHeldElsewhereIsRefused)
{
    struct Key {
        QString what;
        QKeyCombination key;
    };
    std::vector<Key> changing = {
        {"a letter", Qt::Key_X},
        {"Enter", Qt::Key_Return},
        {"Backspace", Qt::Key_Backspace},
        {"Delete", Qt::Key_Delete},
        {"Ctrl+X", Qt::ControlModifier | Qt::Key_X},
        {"Ctrl+V", Qt::ControlModifier | Qt::Key_V},
        {"Ctrl+Z", Qt::ControlModifier | Qt::Key_Z},
        {"Ctrl+Alt+Q, a third character of some keyboards", Qt::ControlModifier | Qt::AltModifier | Qt::Key_Q},
    };
    // And every key the desktop binds to a change of the text (Shift+Insert,
    // Shift+Delete, Alt+Backspace, Ctrl+U... as its scheme has them).
    for (const auto standard : {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
                                QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
                                QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
                                QKeySequence::DeleteCompleteLine, QKeySequence::InsertParagraphSeparator,
                                QKeySequence::InsertLineSeparator})
        for (const QKeySequence& s : QKeySequence::keyBindings(standard))
            changing.push_back({s.toString(QKeySequence::PortableText), s[0]});
    std::vector<Key> copying = {{"Ctrl+C", Qt::ControlModifier | Qt::Key_C}};
    for (const QKeySequence& s : QKeySequence::keyBindings(QKeySequence::Copy))
        copying.push_back({s.toString(QKeySequence::PortableText), s[0]});
    const std::size_t copies = copying.size();   // the rest select all
    copying.push_back({"Ctrl+A", Qt::ControlModifier | Qt::Key_A});
    for (const QKeySequence& s : QKeySequence::keyBindings(QKeySequence::SelectAll))
        copying.push_back({s.toString(QKeySequence::PortableText), s[0]});

    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    a.pick(day);
    b.pick(day);
    const QString lockText = "Record is currently locked by Computer: BETA.";
    const struct {
        const char* what;
        int slot;
        QString text;
        std::function<void()> reach;   // brings the day to where BETA holds it
    } states[] = {
        {"a day only looked at here, the box the user is in rewritten by the refresh", 18, "Dentist", [&] {
             focusInto(a.cal->txtCalendar[18]);
             b.type(18, "Dentist");
             b.leave(18);
             b.type(30, "Call back");
             a.tick();
         }},
        {"a day being typed here when BETA took it", 14, "Meet", [&] {
             b.leave(30);
             a.tick();
             a.type(14, "Meet");
             b.mdi->action("mnuUnlock")->trigger();
             b.tick();
             b.type(30, " soon");
             a.tick();
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        state.reach();
        ASSERT_EQ(a.column(day, "Select").toString(), "BETA");
        ASSERT_EQ(a.cal->txtStatus->text(), "Locked By:\nBETA");
        QPlainTextEdit* box = a.cal->txtCalendar[state.slot];
        ASSERT_EQ(box->toPlainText(), state.text);
        for (const Key& k : changing) {
            SCOPED_TRACE(k.what.toStdString());
            QGuiApplication::clipboard()->setText("pasted");
            selectText(box, 1, 3);
            a.prompt().clear();
            QTest::keyClick(box, k.key.key(), k.key.keyboardModifiers());
            EXPECT_EQ(a.prompt().texts(), QStringList{lockText});
            EXPECT_EQ(box->toPlainText(), state.text);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "pasted");
            EXPECT_EQ(a.column(day, "Select").toString(), "BETA");
        }
        for (std::size_t i = 0; i < copying.size(); ++i) {
            const Key& k = copying[i];
            SCOPED_TRACE(k.what.toStdString());
            QGuiApplication::clipboard()->setText("pasted");
            selectText(box, 1, 3);
            a.prompt().clear();
            QTest::keyClick(box, k.key.key(), k.key.keyboardModifiers());
            EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
            EXPECT_EQ(box->toPlainText(), state.text);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), i < copies ? state.text.mid(1, 2) : "pasted");
            EXPECT_EQ(a.column(day, "Select").toString(), "BETA");
        }
    }
}

namespace {

// A box or the notes of the day, as the user types into it.
QPlainTextEdit* placeBox(frmCalendar& c, int place) { return place < 0 ? c.rtbNotes : c.txtCalendar[place]; }

void typeAtEnd(QPlainTextEdit* box, const QString& text)
{
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, text);
}

} // namespace

// Nothing another workstation saved in a day is written over unseen. ALPHA
// types at the end of the 07:00 box or of the notes; BETA changes the same
// box, another box or the notes and saves, either before ALPHA's first key
// (ALPHA holds the lock from then on, its screen not yet refreshed) or after
// Unlock All Records cleared ALPHA's lock. ALPHA's day is then saved every
// way a day is saved. A box or the notes changed on both is asked about,
// naming it and showing both texts, and written only on the user's word (Yes
// keeps the typing; No puts the other's back, on the screen too); a change
// elsewhere to another box goes in beside the typing unasked.
TEST_F(CalendarScreen, ASaveNeverWritesOverWhatAnotherWorkstationSavedUnasked)
{
    testing_support::RegionScope british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    constexpr int Box = 14, OtherBox = 16, Notes = -1;
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    QApplication::setActiveWindow(a.mdi.get());
    const struct {
        const char* what;
        std::function<void()> save;
    } ways[] = {
        {"Tab moves on", [&] {
             QPlainTextEdit* in = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
             ASSERT_NE(in, nullptr);
             if (in == a.cal->rtbNotes) a.cal->txtCalendar[30]->setFocus();
             else QTest::keyClick(in, Qt::Key_Tab);
         }},
        {"the box is left", [&] {
             ASSERT_NE(QApplication::focusWidget(), nullptr);
             QApplication::focusWidget()->clearFocus();
         }},
        {"the Week tab is chosen", [&] { a.cal->SSTab1->setCurrentIndex(1); }},
        {"the twelfth tick", [&] { a.tick(12); }},
    };
    const struct {
        const char* what;
        int mine, theirs;   // where ALPHA types, where BETA's change is
        std::optional<ui::Answer> answer;   // the question's answer; none asked
    } changes[] = {
        {"the same box, ALPHA keeps the typing", Box, Box, ui::Answer::Yes},
        {"the same box, ALPHA takes BETA's", Box, Box, ui::Answer::No},
        {"another box", Box, OtherBox, std::nullopt},
        {"the notes, ALPHA keeps the typing", Notes, Notes, ui::Answer::Yes},
        {"the notes, ALPHA takes BETA's", Notes, Notes, ui::Answer::No},
    };
    DayContent was;
    was.boxes[Box] = {"Meet", BoxHeight};
    was.boxes[OtherBox] = {"Call", BoxHeight};
    was.notes = "Forms";
    const auto shown = [](int place, const DayContent& c) { return place < 0 ? c.notes : c.boxes[place].text; };
    int n = 0;
    for (const bool unlocked : {false, true})
        for (const auto& way : ways)
            for (const auto& change : changes) {
                SCOPED_TRACE(std::string(way.what) + ", BETA's change to " + change.what +
                             (unlocked ? ", after Unlock All Records" : ", ALPHA's lock held throughout"));
                const QDate d = day.addDays(++n);
                a.db().execute("INSERT INTO Calendar ([Date], [Schedule Item], [Notes]) VALUES (?, ?, ?)",
                               {d.toString(Qt::ISODate), SaveArray(was.boxes), was.notes});
                a.cal->SSTab1->setCurrentIndex(0);
                a.pick(d);
                b.pick(d);
                QPlainTextEdit* theirBox = placeBox(*b.cal, change.theirs);
                const auto betaSaves = [&] {
                    focusInto(theirBox);
                    theirBox->moveCursor(QTextCursor::End);
                    QTest::keyClicks(theirBox, " Y");
                    QFocusEvent out(QEvent::FocusOut);
                    QCoreApplication::sendEvent(theirBox, &out);
                    ASSERT_TRUE(b.column(d, "Select").isNull());
                };
                if (!unlocked) betaSaves();
                QPlainTextEdit* mine = placeBox(*a.cal, change.mine);
                typeAtEnd(mine, " XZ");
                ASSERT_EQ(a.column(d, "Select").toString(), "ALPHA");
                if (unlocked) {
                    b.tick();
                    b.mdi->action("mnuUnlock")->trigger();
                    b.tick();
                    betaSaves();
                }

                a.prompt().clear();
                a.prompt().answers.clear();
                if (change.answer) a.prompt().answers.push_back(*change.answer);
                way.save();

                const QString typed = shown(change.mine, was) + " XZ";
                const QString theirs = shown(change.theirs, was) + " Y";
                DayContent expected = was;
                const auto put = [&](int place, const QString& text) {
                    if (place < 0) expected.notes = text;
                    else expected.boxes[place].text = text;
                };
                put(change.theirs, theirs);
                if (change.answer != ui::Answer::No) put(change.mine, typed);
                if (change.answer) {
                    ASSERT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join("|").toStdString();
                    const QString asked = a.prompt().shown.front().text;
                    EXPECT_EQ(a.prompt().shown.front().buttons, ui::Buttons::YesNo);
                    // Enter, or a log-off that may not ask, keeps the other's work.
                    EXPECT_EQ(a.prompt().shown.front().defaultAnswer, ui::Answer::No);
                    EXPECT_TRUE(asked.startsWith("Another workstation has changed " +
                                                 QString(change.mine < 0 ? "the Notes" : "the 07:00 box") + " of " +
                                                 shortDateText(d) + " and saved it since you began typing here."))
                        << asked.toStdString();
                    const QString span = change.mine < 0 ? "" : " (07:00 - 07:30)";
                    EXPECT_TRUE(asked.contains("There: \"" + theirs + "\"" + span + "\nYours: \"" + typed + "\"" + span))
                        << asked.toStdString();
                } else {
                    EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
                }
                EXPECT_TRUE(a.column(d, "Select").isNull());
                EXPECT_EQ(a.column(d, "Schedule Item").toString().toStdString(), SaveArray(expected.boxes).toStdString());
                EXPECT_EQ(a.column(d, "Notes").toString().toStdString(), expected.notes.toStdString());
                EXPECT_FALSE(a.cal->session().edited());
                // ALPHA's screen shows the day as stored.
                a.cal->SSTab1->setCurrentIndex(0);
                for (int place : {Box, OtherBox, Notes})
                    EXPECT_EQ(placeBox(*a.cal, place)->toPlainText().toStdString(), shown(place, expected).toStdString()) << place;
            }
}

// The lock test of a key reads the day's holder from the file at the key,
// not as the last tick saw it: a key just after another workstation took the
// day is refused (the typing before it kept), and a key just after this
// workstation's own Unlock All Records takes the day.
TEST_F(CalendarScreen, AKeyIsTestedAgainstTheLockAsTheFileHoldsIt)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    const struct {
        const char* what;
        std::function<void()> reach;   // ALPHA's last tick saw otherwise than the file now holds
        bool refused;
    } cases[] = {
        {"BETA took the day, cleared by its Unlock All Records, while ALPHA typed", [&] {
             a.type(14, "Meet");
             b.tick();
             b.mdi->action("mnuUnlock")->trigger();
             b.tick();
             b.type(20, "Lunch");
         }, true},
        {"ALPHA cleared BETA's lock by its own Unlock All Records", [&] {
             b.type(20, "Lunch");
             a.tick();
             ASSERT_EQ(a.cal->txtStatus->text(), "Locked By:\nBETA");
             a.mdi->action("mnuUnlock")->trigger();
         }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDate d = day.addDays(++n);
        a.pick(d);
        b.pick(d);
        c.reach();
        ASSERT_EQ(a.column(d, "Select").toString(), c.refused ? "BETA" : "");
        a.prompt().clear();
        focusInto(a.cal->txtCalendar[14]);
        a.cal->txtCalendar[14]->moveCursor(QTextCursor::End);
        QTest::keyClicks(a.cal->txtCalendar[14], "s");
        if (c.refused) {
            EXPECT_EQ(a.prompt().texts(), QStringList{"Record is currently locked by Computer: BETA."});
            EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");   // the typing before it kept
            EXPECT_EQ(a.cal->txtStatus->text(), "Locked By:\nBETA");
            EXPECT_TRUE(a.cal->txtStatus->isVisible());
            EXPECT_EQ(a.column(d, "Select").toString(), "BETA");
        } else {
            EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
            EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "s");
            EXPECT_EQ(a.column(d, "Select").toString(), "ALPHA");
            EXPECT_FALSE(a.cal->txtStatus->isVisible());
        }
        // Both leave their boxes and tick: both typings go in, one beside the other.
        b.leave(20);
        a.leave(14);
        a.tick();
        b.tick();
        EXPECT_TRUE(a.column(d, "Select").isNull());
        EXPECT_FALSE(b.cal->session().edited());
        const QString schedule = a.column(d, "Schedule Item").toString();
        EXPECT_TRUE(schedule.contains(c.refused ? "  Meet0" : "  s0")) << schedule.toStdString();
        EXPECT_TRUE(schedule.contains("  Lunch0")) << schedule.toStdString();
        EXPECT_FALSE(a.cal->session().edited());
    }
}

// The timer's save meets another workstation's change to the box being typed:
// its question is a real message box, which takes the focus from the box, and
// the ticks go on under it; one question is asked, and the day is saved as
// the user answered once it is.
TEST_F(CalendarScreen, TheTimersQuestionAboutAnotherWorkstationsChangeIsAskedOnce)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    testing_support::ModalPrompt modal;
    a.ws->state.prompt = &modal;
    QApplication::setActiveWindow(a.mdi.get());
    a.pick(day);
    b.pick(day);
    b.type(14, "Meet");
    b.leave(14);
    a.tick();
    typeAtEnd(a.cal->txtCalendar[14], " XZ");
    b.tick();
    b.mdi->action("mnuUnlock")->trigger();
    b.tick();
    b.cal->txtCalendar[14]->moveCursor(QTextCursor::End);
    b.type(14, " Y");
    b.leave(14);
    ASSERT_TRUE(b.column(day, "Select").isNull());

    int under = 0;
    modal.whileUp = [&] {
        ++under;
        a.tick();
    };
    modal.answers.push_back(ui::Answer::No);
    a.tick(12);
    EXPECT_EQ(modal.answered(), 1);
    EXPECT_EQ(modal.deepest, 1);
    EXPECT_EQ(under, 1);
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_TRUE(modal.shown.front().text.contains("\"Meet Y\"")) << modal.shown.front().text.toStdString();
    EXPECT_TRUE(a.column(day, "Select").isNull());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("Meet Y"));
    EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet Y");
    EXPECT_FALSE(a.cal->session().edited());
    a.ws->state.prompt = a.ws->prompt.get();
}

// The refresh rewrites the box the user is in (another workstation saved the
// day); leaving it with nothing typed takes and saves nothing, says nothing,
// whether the day is free or the other workstation has taken it since the tick.
TEST_F(CalendarScreen, LeavingABoxTheRefreshRewroteWithNothingTypedDoesNothing)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    int n = 0;
    for (const bool takenSince : {false, true}) {
        SCOPED_TRACE(takenSince ? "BETA took the day after the tick" : "the day free");
        const QDate d = day.addDays(++n);
        a.pick(d);
        b.pick(d);
        focusInto(a.cal->txtCalendar[18]);
        b.type(18, "Dentist");
        b.leave(18);
        a.tick();
        ASSERT_EQ(a.cal->txtCalendar[18]->toPlainText(), "Dentist");
        if (takenSince) b.type(30, "Call");
        a.prompt().clear();
        a.leave(18);
        EXPECT_TRUE(a.prompt().shown.empty()) << a.prompt().texts().join("|").toStdString();
        EXPECT_FALSE(a.cal->session().edited());
        EXPECT_EQ(a.column(d, "Select").toString(), takenSince ? "BETA" : "");
        if (takenSince) b.leave(30);
    }
}

// The day's save where another workstation took the day after Unlock All
// Records and has saved it since: ALPHA's last tick saw the day held there.
// Tab out of the box asks about the other's change at the Tab, not at a
// later tick; the close box asks "Leave them unsaved?" at its first click
// while the other still holds the day, and saves at its first click once the
// day is free (one click, one answer).
TEST_F(CalendarScreen, LeavingADayTakenAndSavedElsewhereAsksAtOnce)
{
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    testing_support::ModalPrompt modal;
    a.ws->state.prompt = &modal;
    QApplication::setActiveWindow(a.mdi.get());
    const auto betaTakesTheDay = [&](const QDate& d, bool saves, bool alphaTicks = true) {
        a.pick(d);
        b.pick(d);
        // The user comes into the box and types: the box was entered empty.
        QApplication::setActiveWindow(a.mdi.get());
        a.cal->txtCalendar[30]->setFocus();
        typeAtEnd(a.cal->txtCalendar[14], "Meet");
        b.tick();
        b.mdi->action("mnuUnlock")->trigger();
        b.tick();
        b.type(14, "Call");
        if (alphaTicks) {
            a.tick();
            ASSERT_EQ(a.cal->txtStatus->text(), "Locked By:\nBETA");
        }
        if (saves) {
            b.leave(14);
            ASSERT_TRUE(b.column(d, "Select").isNull());
        }
        modal.clear();
    };

    // Tab: the question at once, No puts BETA's text back and saves.
    betaTakesTheDay(day, true);
    modal.answers.push_back(ui::Answer::No);
    QTest::keyClick(a.cal->txtCalendar[14], Qt::Key_Tab);
    ASSERT_EQ(modal.shown.size(), 1u) << modal.texts().join("|").toStdString();
    EXPECT_TRUE(modal.shown.front().text.contains("There: \"Call\"")) << modal.shown.front().text.toStdString();
    EXPECT_EQ(modal.shown.front().defaultAnswer, ui::Answer::No);
    EXPECT_FALSE(a.cal->session().edited());
    EXPECT_TRUE(a.column(day, "Schedule Item").toString().contains("  Call0"));
    EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Call");

    auto* frame = qobject_cast<QMdiSubWindow*>(a.cal->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Closing while BETA still holds the day, whether or not a tick here has
    // seen BETA take it, with the user still in the box typed, by the close
    // box or the Close button (which takes the focus from the box as it goes
    // down): the first click says so and asks; No keeps the screen with the
    // typing. No box comes up while the button is down: on a desktop the
    // release would then go to the box, and the click would be lost.
    const auto pressAndRelease = [&](QWidget* w, const QPoint& at) {
        QTest::mouseMove(w, at);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(modal.shown.empty()) << "while the button is down: " << modal.texts().join("|").toStdString();
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    };
    const struct {
        const char* what;
        std::function<void()> click;
    } closes[] = {
        {"the close box", [&] { pressAndRelease(frame, testing_support::closeBoxCentre(frame)); }},
        {"the Close button", [&] { pressAndRelease(a.cal->cmdClose, a.cal->cmdClose->rect().center()); }},
    };
    int n = 0;
    for (const auto& close : closes)
        for (const bool alphaTicks : {true, false}) {
            SCOPED_TRACE(std::string(close.what) +
                         (alphaTicks ? ", a tick saw BETA take the day" : ", no tick since BETA took the day"));
            const QDate d = day.addDays(++n);
            betaTakesTheDay(d, false, alphaTicks);
            modal.answers = {ui::Answer::No};
            close.click();
            QCoreApplication::processEvents();
            // One box, the question, saying why: ALPHA began first, and
            // its lock was cleared, so nothing says the two began together.
            EXPECT_EQ(modal.texts(),
                      QStringList{"The changes to " + shortDateText(d) +
                                  " could not be saved: Unlock All Records cleared this workstation's lock on the "
                                  "day, and Computer BETA has taken it since. They are saved here once that "
                                  "workstation lets the day go. Leave them unsaved?"});
            EXPECT_TRUE(a.mdi->screens().isOpen(app::screens::frmCalendar));
            EXPECT_EQ(a.cal->txtCalendar[14]->toPlainText(), "Meet");
            // BETA saves; ALPHA's next tick saves the day, asking about the box both changed.
            b.leave(14);
            a.tick();
            ASSERT_FALSE(a.cal->session().edited());
        }
    // The next click, once BETA has saved, saves ALPHA's day (Yes to the
    // question about the box both changed) and closes.
    const QDate last = day.addDays(++n);
    betaTakesTheDay(last, true);
    modal.answers = {ui::Answer::Yes};
    testing_support::clickCloseBox(frame);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(modal.shown.size(), 1u) << modal.texts().join("|").toStdString();
    EXPECT_FALSE(a.mdi->screens().isOpen(app::screens::frmCalendar));
    EXPECT_TRUE(a.column(last, "Schedule Item").toString().contains("  Meet0"));
    EXPECT_TRUE(a.column(last, "Select").isNull());
    a.cal = nullptr;
    a.ws->state.prompt = a.ws->prompt.get();
}
