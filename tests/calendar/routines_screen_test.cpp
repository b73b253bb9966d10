// The routine screen and the routines list through the real main window:
// save and read back, unreadable exclusion dates, an open calendar kept in
// step, two workstations on one routine, closing with a pending edit or add,
// the title as typed, and the list's sort and search on Time and Days.
#include "app/MainMDI.h"
#include "program/ScreenCatalogue.h"
#include "app/ScreenNames.h"
#include "data/RecordLock.h"
#include "calendar/GridRoutines.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmRoutines.h"
#include "support/TestEnv.h"
#include "ui/Twips.h"
#include "support/Pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace calendar;
using testing_support::TestEnv;

namespace {

struct Desk {
    std::unique_ptr<TestEnv::Workstation> ws;
    std::unique_ptr<app::MainMDI> mdi;
    explicit Desk(TestEnv& env, const QString& name = "ALPHA", const QString& id = "1")
        : ws(env.workstation(name, id))
    {
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->resize(1100, 800);
        mdi->show();
    }
    ~Desk()
    {
        mdi->screens().closeAll();
    }
    frmRoutines* routines()
    {
        auto* r = qobject_cast<frmRoutines*>(mdi->openScreen(app::screens::frmRoutines));
        QCoreApplication::processEvents();
        return r;
    }
    data::Database& db() { return *ws->state.gDatabase; }
    ui::ScriptedPrompt& prompt() { return *ws->prompt; }
    QString lastMessage() { return prompt().shown.empty() ? QString() : prompt().shown.back().text; }
};

void enter(frmRoutines* r, const QString& event, const QString& time, const QString& duration,
           std::initializer_list<int> days, const QString& exclusions)
{
    r->cboEvent->setEditText(event);
    r->cboTime->setCurrentText(time);
    r->cboDuration->setCurrentText(duration);
    for (int d : days) r->chkDay[d]->click();
    r->rtbExclusions->setPlainText(exclusions);
}

QDate nextWeekday(int weekday)   // 1 = Sunday
{
    QDate d = QDate::currentDate().addDays(1);
    while (weekdayNumber(d) != weekday) d = d.addDays(1);
    return d;
}

// The routine screen in front over these routines (title, start time).
frmRoutines* shownWith(Desk& a, std::initializer_list<std::pair<const char*, const char*>> routines)
{
    for (const auto& [title, time] : routines)
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, ?, '1.0 Hours', 'M')",
                       {QString::fromUtf8(title), time});
    auto* r = a.routines();
    a.mdi->activateWindow();
    QApplication::setActiveWindow(a.mdi.get());
    return r;
}

// A title typed over the title box's text, as the user types it (empty: the text deleted).
void typeTitle(frmRoutines* r, const QString& typed)
{
    r->cboEvent->setFocus();
    r->cboEvent->lineEdit()->selectAll();
    if (typed.isEmpty()) QTest::keyClick(r->cboEvent->lineEdit(), Qt::Key_Delete);
    else QTest::keyClicks(r->cboEvent->lineEdit(), typed);
}

// Entry `entry` of the title list picked as the user picks it: the list
// opened with Alt+Down, the entry clicked.
void pickTitle(frmRoutines* r, int entry)
{
    r->cboEvent->setFocus();
    QTest::keyClick(r->cboEvent, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = r->cboEvent->view();
    ASSERT_TRUE(view->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(entry, 0)).center());
    QCoreApplication::processEvents();
}

// A title typed into the title box, then a click on Lookup.
void typeAndLookUp(Desk& a, frmRoutines* r, const QString& typed)
{
    typeTitle(r, typed);
    EXPECT_EQ(r->mode, app::Mode::Lookup) << typed.toStdString();
    a.prompt().clear();
    QTest::mouseClick(r->cmdLookup, Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace

TEST(RoutineScreen, SaveReadBackAndTheCalendarInStep)
{
    TestEnv env;
    Desk a(env);
    a.mdi->findChild<QAction*>("mnuCalendar")->trigger();
    auto* cal = qobject_cast<frmCalendar*>(a.mdi->screen(app::screens::frmCalendar));
    ASSERT_TRUE(cal);
    cal->MonthView1->setSelectedDate(nextWeekday(2));
    cal->cmdRoutines->click();
    auto* r = qobject_cast<frmRoutines*>(a.mdi->screen(app::screens::frmRoutines));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->windowTitle(), "Routine Event Scheduler");
    EXPECT_EQ(r->cboTime->count(), 49);
    EXPECT_FALSE(r->cmdDelete->isEnabled());

    r->cmdAdd_Click();
    enter(r, "Walk the dog", "07:00 AM", "1.0 Hours", {1, 3}, "4/5/03; 2003-04-12\n4/5/2003;");
    r->cmdSave_Click();
    const auto row = a.db().rows("SELECT Event, Time, Duration, Days, Exclusions, [Select] FROM Routines");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][3].toString(), "M, W");
    EXPECT_EQ(row[0][4].toString(), "2003-04-05; 2003-04-05; 2003-04-12;");
    EXPECT_TRUE(row[0][5].isNull());
    EXPECT_EQ(r->rtbExclusions->toPlainText(), "4/5/2003; 4/5/2003; 4/12/2003;");
    EXPECT_EQ(r->mode, app::Mode::Browse);
    // The open calendar shows it on its Monday.
    EXPECT_EQ(cal->txtRoutine[14]->toPlainText(), "07:00 AM - 08:00 AM  Walk the dog");

    // An unreadable date is refused by name and nothing is saved.
    r->rtbExclusions->setPlainText("4/5/03; abc;");
    EXPECT_EQ(r->mode, app::Mode::Edit);
    r->cmdSave_Click();
    EXPECT_TRUE(a.lastMessage().contains("\"abc\""));
    EXPECT_EQ(r->mode, app::Mode::Edit);
    EXPECT_EQ(a.db().scalar("SELECT Exclusions FROM Routines").toString(), "2003-04-05; 2003-04-05; 2003-04-12;");
    EXPECT_EQ(a.db().scalar("SELECT [Select] FROM Routines").toString(), "ALPHA");

    // No weekday ticked: the Part's message.
    r->rtbExclusions->clear();
    r->chkDay[1]->click();
    r->chkDay[3]->click();
    r->cmdSave_Click();
    EXPECT_EQ(a.lastMessage(), "You must check one or more days of the week. Make a selection or press Cancel");
    r->cmdCancel_Click();
    EXPECT_TRUE(a.db().scalar("SELECT [Select] FROM Routines").isNull());

    // Delete the only routine: the calendar's routine boxes empty.
    a.prompt().answers.push_back(ui::Answer::Yes);
    r->cmdDelete_Click();
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines").toInt(), 0);
    EXPECT_EQ(cal->txtRoutine[14]->toPlainText(), "");
    EXPECT_FALSE(r->cmdDelete->isEnabled());
    r->cmdAdd_Click();
    enter(r, "Staff meeting", "09:00 AM", "1.5 Hours", {2, 4}, "12/24/2026;");
    testing_support::keepPicture(*r->parentWidget(), "routines-entry.png");
}

TEST(RoutineScreen, TwoWorkstationsAndClosingWithAPendingEdit)
{
    TestEnv env;
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')");
    auto* ra = a.routines();
    auto* rb = b.routines();
    ra->chkDay[3]->click();
    EXPECT_EQ(ra->mode, app::Mode::Edit);
    EXPECT_EQ(a.db().scalar("SELECT [Select] FROM Routines").toString(), "ALPHA");

    rb->TimerTick();
    EXPECT_TRUE(rb->lblStatus()->isVisible());
    EXPECT_EQ(rb->lblStatus()->text(), "Locked By:\r\nALPHA");
    rb->cboTime->setCurrentText("08:00 AM");
    EXPECT_EQ(b.lastMessage(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(rb->cboTime->currentText(), "07:00 AM");
    EXPECT_EQ(rb->mode, app::Mode::Browse);

    // Typing a title on BETA looks up; its Save takes the lock first and is refused.
    typeTitle(rb, "Walk the cat");
    EXPECT_EQ(rb->mode, app::Mode::Lookup);
    rb->cmdSave_Click();
    EXPECT_EQ(a.db().scalar("SELECT Event FROM Routines").toString(), "Walk");

    // ALPHA closes with its edit pending: asked, it answers No, and nothing is
    // saved; the edit is dropped with its lock, so BETA can edit the routine at once.
    a.prompt().clear();
    a.prompt().answers.push_back(ui::Answer::No);
    EXPECT_TRUE(a.mdi->screens().close(app::screens::frmRoutines));
    EXPECT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join(" / ").toStdString();
    EXPECT_TRUE(a.db().scalar("SELECT [Select] FROM Routines").isNull());
    EXPECT_EQ(a.db().scalar("SELECT Days FROM Routines").toString(), "M");

    // An add under way is dropped the same way: No, and no new routine.
    ra = a.routines();
    ra->cmdAdd_Click();
    enter(ra, "Swim", "09:00 AM", "1.0 Hours", {2}, "");
    ASSERT_EQ(ra->mode, app::Mode::Add);
    a.prompt().clear();
    a.prompt().answers.push_back(ui::Answer::No);
    EXPECT_TRUE(a.mdi->screens().close(app::screens::frmRoutines));
    EXPECT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join(" / ").toStdString();
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines").toInt(), 1);

    // The screen's help page tells it so.
    QFile help(QString(DICTALYNE_SOURCE_DIR) + "/help/1100.html");
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll()).simplified();
    EXPECT_TRUE(page.contains("closing the screen asks whether to save them first")) << page.toStdString();
    EXPECT_FALSE(page.contains("without asking")) << page.toStdString();
}

// A Save that meets a change another workstation made to a box the user
// typed into stores nothing: its question says so, and the words after it
// agree with it; the next Save stores what the Yes kept. Whether the typing
// began an edit (the time) or a lookup (the title, whose Save takes the edit).
TEST(RoutineScreen, TheQuestionOfASaveThatMetAChangeSaysNothingIsSavedYet)
{
    struct Case {
        const char* name;
        const char* column;
        const char* theirs;
        const char* yours;
        std::function<void(frmRoutines*)> type;
    };
    const Case cases[] = {
        {"an edit", "Time", "09:00 AM", "08:00 AM", [](frmRoutines* r) { r->cboTime->setCurrentText("08:00 AM"); }},
        {"a lookup", "Event", "Run", "Walk the cat", [](frmRoutines* r) { typeTitle(r, "Walk the cat"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        Desk a(env, "ALPHA", "1");
        auto other = env.workstation("BETA", "2");
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')");
        auto* r = a.routines();
        c.type(r);
        ASSERT_NE(r->mode, app::Mode::Browse);
        data::RecordLocks::unlockAll(*other->state.gDatabase);
        other->state.gDatabase->execute(QString("UPDATE Routines SET [%1] = ?").arg(c.column), {c.theirs});
        a.prompt().clear();
        a.prompt().answers = {ui::Answer::Yes, ui::Answer::Yes};
        r->cmdSave_Click();
        const QStringList told = a.prompt().texts();
        ASSERT_GE(told.size(), 2) << told.join(" / ").toStdString();
        for (const QString& t : told) EXPECT_FALSE(t.contains("your Save stores it")) << t.toStdString();
        EXPECT_TRUE(told.front().endsWith("Keep your change?  Nothing has been saved yet: Yes keeps what you typed on "
                                          "the screen, to save again; No shows the stored value."))
            << told.front().toStdString();
        EXPECT_TRUE(told.back().contains("Nothing has been saved yet")) << told.back().toStdString();
        EXPECT_EQ(a.db().scalar(QString("SELECT [%1] FROM Routines").arg(c.column)).toString(), c.theirs);
        a.prompt().clear();
        r->cmdSave_Click();
        EXPECT_EQ(a.db().scalar(QString("SELECT [%1] FROM Routines").arg(c.column)).toString(), c.yours)
            << a.prompt().texts().join(" / ").toStdString();
    }
}

// The title is what the user types: no stored title that begins with the
// typing is filled in, neither for a new routine nor for a lookup.
TEST(RoutineScreen, TheTitleIsWhatIsTyped)
{
    TestEnv env;
    Desk a(env);
    auto* r = shownWith(a, {{"Walk the dog", "07:00 AM"}});
    ASSERT_TRUE(r);

    // A new routine titled "Walk": typed, Tab, saved as typed.
    QTest::mouseClick(r->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(r->mode, app::Mode::Add);
    ASSERT_TRUE(r->cboEvent->hasFocus());
    QTest::keyClicks(r->cboEvent, "Walk");
    QTest::keyClick(r->cboEvent, Qt::Key_Tab);
    EXPECT_EQ(r->cboEvent->currentText(), "Walk");
    r->cboTime->setCurrentText("08:00 AM");
    r->cboDuration->setCurrentText("1.0 Hours");
    r->chkDay[1]->click();
    QTest::mouseClick(r->cmdSave, Qt::LeftButton);
    EXPECT_EQ(r->mode, app::Mode::Browse) << a.prompt().texts().join(" / ").toStdString();
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines WHERE Event = 'Walk'").toInt(), 1);
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines WHERE Event = 'Walk the dog'").toInt(), 1);

    // A part of a title typed while browsing stays a part for the lookup.
    r->cboEvent->setFocus();
    r->cboEvent->lineEdit()->selectAll();
    QTest::keyClicks(r->cboEvent, "Wal");
    EXPECT_EQ(r->mode, app::Mode::Lookup);
    EXPECT_EQ(r->cboEvent->currentText(), "Wal");
    a.prompt().clear();
    QTest::mouseClick(r->cmdLookup, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(r->mode, app::Mode::Browse) << a.prompt().texts().join(" / ").toStdString();
}

TEST(RoutinesList, SortAndSearchOnTimeAndDays)
{
    TestEnv env;
    Desk a(env);
    // Two in one hour, the later one stored first: the minutes order them.
    const char* rows[][3] = {{"Lunch", "12:00 PM", "M, W, F"}, {"Evening", "01:00 PM", "Tu"},
                             {"Coffee", "09:30 AM", "Tu"},    {"Early", "09:00 AM", "W"},
                             {"Night", "11:30 PM", "Su, Sa"}, {"Midnight", "12:30 AM", "Th"}};
    for (const auto& r : rows)
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, ?, '1.0 Hours', ?)",
                       {r[0], r[1], r[2]});
    auto* list = qobject_cast<GridRoutines*>(a.mdi->openScreen(app::screens::GridRoutines));
    ASSERT_TRUE(list);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), "Routines");
    EXPECT_EQ(list->headerTexts(), QStringList({"Select", "Index", "Time", "Event", "Duration", "Days", "Exclusions",
                                                "ToNumber"}));
    const auto column = [&](int col) {
        QStringList out;
        for (int row = 1; row < list->gridRows(); ++row)
            if (!list->gridText(row, col).isEmpty()) out << list->gridText(row, col);
        return out;
    };
    // In time order from the start: by the time of day, not the text.
    EXPECT_EQ(column(2), QStringList({"12:30 AM", "09:00 AM", "09:30 AM", "12:00 PM", "01:00 PM", "11:30 PM"}));
    list->Combo1->setCurrentText("Time");
    list->cmdSort2_Click();
    EXPECT_EQ(column(2), QStringList({"11:30 PM", "01:00 PM", "12:00 PM", "09:30 AM", "09:00 AM", "12:30 AM"}));
    list->Combo1->setCurrentText("Days");
    list->cmdSort1_Click();
    EXPECT_EQ(column(5).first(), "M, W, F");

    list->cboField->setCurrentText("Time");
    list->cboOperator->setCurrentIndex(4);   // [>] Greater than
    list->txtValue->setText("9:00 am");
    list->cmdSearch_Click();
    QStringList later = column(3);
    later.sort();
    EXPECT_EQ(later, QStringList({"Coffee", "Evening", "Lunch", "Night"}));
    list->cboField->setCurrentText("Days");
    list->cboOperator->setCurrentIndex(6);   // [Like]
    list->txtValue->setText("*W*");
    list->cmdSearch_Click();
    EXPECT_EQ(column(3), QStringList({"Lunch"}));
    list->txtValue->setText("later");
    list->cboField->setCurrentText("Time");
    list->cboOperator->setCurrentIndex(0);
    list->cmdSearch_Click();
    EXPECT_TRUE(a.lastMessage().startsWith("A valid time"));
    list->cmdRefGrid_Click();
    EXPECT_EQ(column(3).size(), 6);
    testing_support::keepPicture(*a.mdi, "routines-list.png");

    // Go To shows the highlighted routine on the routine screen.
    list->MSFlexGrid1_Click(1, 3);
    const QString index = list->gridText(1, 1);
    list->cmdGoTo_Click();
    QCoreApplication::processEvents();
    auto* r = qobject_cast<frmRoutines*>(a.mdi->screen(app::screens::frmRoutines));
    ASSERT_TRUE(r);
    EXPECT_EQ(QString::number(r->shownIndex()), index);
    EXPECT_FALSE(a.ws->state.goToRoutine.has_value());
}

// A column dropped on the hidden last column moves nothing, yet the list is
// read again: a routine added elsewhere meanwhile shows, and the count with it.
TEST(RoutinesList, ADropOnTheHiddenLastColumnReadsTheListAgain)
{
    TestEnv env;
    Desk a(env);
    for (const char* e : {"Gym", "Lunch"})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '09:00 AM', '1.0 Hours', 'M')", {e});
    auto* list = qobject_cast<GridRoutines*>(a.mdi->openScreen(app::screens::GridRoutines));
    ASSERT_TRUE(list);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->Label8->text(), "2");
    const QStringList before = list->headerTexts();
    a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '10:00 AM', '1.0 Hours', 'M')");
    list->view().moveColumn(3, int(before.size()) - 1);
    EXPECT_EQ(list->headerTexts(), before);
    EXPECT_EQ(list->Label8->text(), "3");
}

TEST(RoutineScreen, EnterMovesOnFromTimeDurationAndExclusionsAndAGoToOfAMissingRoutineSaysSo)
{
    TestEnv env;
    Desk a(env);
    auto* r = a.routines();
    ASSERT_TRUE(r);
    r->cmdAdd_Click();
    enter(r, "Walk the dog", "07:00 AM", "12.5 Hours", {1}, "4/5/03;");
    r->cmdSave_Click();
    ASSERT_EQ(a.db().scalar("SELECT count(*) FROM Routines").toInt(), 1);
    testing_support::keepPicture(*r, "routine-screen.png");

    struct Field { const char* name; QWidget* box; std::function<QString()> value; };
    const Field fields[] = {
        {"time", r->cboTime, [r] { return r->cboTime->currentText(); }},
        {"duration", r->cboDuration, [r] { return r->cboDuration->currentText(); }},
        {"exclusions", r->rtbExclusions, [r] { return r->rtbExclusions->toPlainText(); }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        f.box->setFocus();
        const QString before = f.value();
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            f.box->setFocus();
            ASSERT_EQ(r->focusWidget(), f.box);
            QTest::keyClick(f.box, key);
            EXPECT_NE(r->focusWidget(), f.box);
            EXPECT_EQ(f.value(), before);
        }
    }
    EXPECT_EQ(r->mode, app::Mode::Browse);

    // The list's Go To of a routine deleted meanwhile.
    const qint64 shown = r->shownIndex();
    r->close();
    QCoreApplication::processEvents();
    a.prompt().clear();
    a.ws->state.goToRoutine = app::GoToRoutine{shown + 100};
    r = a.routines();
    ASSERT_TRUE(r);
    EXPECT_EQ(a.lastMessage(), "Unable to Find Record");
    EXPECT_EQ(a.prompt().shown.back().title, "Dictalyne");
    EXPECT_EQ(r->shownIndex(), shown);
    EXPECT_EQ(r->cboEvent->currentText(), "Walk the dog");
}

TEST(RoutineScreen, ASaveTheFileRefusesKeepsTheModeAndWhatWasTyped)
{
    struct Case {
        const char* name;
        bool adding;
        const char* trigger;
    };
    const Case cases[] = {
        {"add", true, "CREATE TRIGGER refuse BEFORE INSERT ON Routines BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"edit", false,
         "CREATE TRIGGER refuse BEFORE UPDATE OF Days ON Routines BEGIN SELECT RAISE(ABORT, 'refused'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        Desk a(env);
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')");
        auto* r = a.routines();
        ASSERT_TRUE(r);
        a.db().execute(c.trigger);
        if (c.adding) {
            r->cmdAdd_Click();
            enter(r, "Swim", "08:00 AM", "2.0 Hours", {4}, "4/5/03;");
        } else {
            r->chkDay[4]->click();
        }
        const app::Mode before = r->mode;
        a.prompt().clear();
        r->cmdSave_Click();
        EXPECT_EQ(a.prompt().texts(), QStringList{"An error has been encountered. Please try again."});
        EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne Error Message");
        EXPECT_EQ(r->mode, before);
        EXPECT_TRUE(r->chkDay[4]->isChecked());
        EXPECT_EQ(r->cboEvent->currentText(), c.adding ? "Swim" : "Walk");
        EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines").toInt(), 1);
        EXPECT_EQ(a.db().scalar("SELECT Days FROM Routines WHERE Event = 'Walk'").toString(), "M");

        // Saved once the file takes it.
        a.db().execute("DROP TRIGGER refuse");
        r->cmdSave_Click();
        EXPECT_EQ(r->mode, app::Mode::Browse);
        EXPECT_EQ(a.db().scalar(c.adding ? "SELECT Days FROM Routines WHERE Event = 'Swim'"
                                         : "SELECT Days FROM Routines WHERE Event = 'Walk'")
                      .toString(),
                  c.adding ? "Th" : "M, Th");
    }
}

TEST(RoutineScreen, ALookupADeleteAndAChosenTitleThatFailSaySo)
{
    TestEnv env;
    Desk a(env), b(env, "BETA", "2");
    for (const char* title : {"Alpha", "Beta", "Gamma"})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '07:00 AM', '1.0 Hours', 'M')",
                       {title});
    auto* r = a.routines();
    ASSERT_TRUE(r);
    const int beta = r->cboEvent->findText("Beta");
    ASSERT_GE(beta, 0);

    // A title chosen from the list that another workstation renamed meanwhile: the first routine.
    r->cmdFindNext_Click();
    r->cmdFindNext_Click();
    ASSERT_EQ(r->cboEvent->currentText(), "Gamma");
    b.db().execute("UPDATE Routines SET Event = 'Bravo' WHERE Event = 'Beta'");
    a.prompt().clear();
    pickTitle(r, beta);
    EXPECT_EQ(a.prompt().texts(), QStringList{"Unable to find the selected Event"});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne");
    EXPECT_EQ(r->cboEvent->currentText(), "Alpha");
    EXPECT_EQ(r->mode, app::Mode::Browse);

    // The same choice when the table cannot be read.
    b.db().execute("ALTER TABLE Routines RENAME TO RoutinesAway");
    a.prompt().clear();
    pickTitle(r, beta);
    EXPECT_EQ(a.prompt().texts(), QStringList{"Unable to find the selected Event."});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne");
    EXPECT_EQ(r->mode, app::Mode::Browse);

    // A lookup that cannot read the table: the typed title stays for another try.
    b.db().execute("ALTER TABLE RoutinesAway RENAME TO Routines");
    typeTitle(r, "Gam");
    ASSERT_EQ(r->mode, app::Mode::Lookup);
    b.db().execute("ALTER TABLE Routines RENAME TO RoutinesAway");
    a.prompt().clear();
    r->cmdLookup_Click();
    EXPECT_EQ(a.prompt().texts(), QStringList{"Unable to find the entered Event Title."});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(r->mode, app::Mode::Lookup);
    EXPECT_EQ(r->cboEvent->currentText(), "Gam");
    b.db().execute("ALTER TABLE RoutinesAway RENAME TO Routines");
    r->cmdLookup_Click();
    EXPECT_EQ(r->cboEvent->currentText(), "Gamma");
    EXPECT_EQ(r->mode, app::Mode::Browse);

    // A delete the file refuses.
    a.db().execute("CREATE TRIGGER refuse BEFORE DELETE ON Routines BEGIN SELECT RAISE(ABORT, 'refused'); END");
    a.prompt().clear();
    a.prompt().answers.push_back(ui::Answer::Yes);
    r->cmdDelete_Click();
    EXPECT_EQ(a.prompt().lastText(), "Unable to execute record deletion. Try again.");
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines").toInt(), 3);
    EXPECT_EQ(r->mode, app::Mode::Browse);
}

// The title list holds every title but blank ones, in alphabetical order
// whatever the letter case. Stepping onto a routine another workstation has
// deleted says so and shows the first routine; once none is left the screen
// is empty.
TEST(RoutineScreen, TheTitleListAndARoutineDeletedElsewhere)
{
    TestEnv env;
    Desk a(env), b(env, "BETA", "2");
    for (const char* title : {"gamma", "Alpha", " ", "Beta"})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '07:00 AM', '1.0 Hours', 'M')",
                       {title});
    auto* r = a.routines();
    ASSERT_TRUE(r);
    QStringList titles;
    for (int i = 0; i < r->cboEvent->count(); ++i) titles << r->cboEvent->itemText(i);
    EXPECT_EQ(titles, (QStringList{"Alpha", "Beta", "gamma"}));

    r->cmdFindNext_Click();
    ASSERT_EQ(r->cboEvent->currentText(), "Alpha");
    b.db().execute("DELETE FROM Routines WHERE Event = 'Beta'");
    a.prompt().clear();
    r->cmdFindNext_Click();
    EXPECT_EQ(a.prompt().texts(), QStringList{"Record has been deleted by another user."});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne");
    EXPECT_EQ(r->cboEvent->currentText(), " ");
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_TRUE(r->cmdDelete->isEnabled());

    b.db().execute("DELETE FROM Routines");
    a.prompt().clear();
    r->cmdFindNext_Click();
    EXPECT_EQ(a.prompt().texts(), QStringList{"Record has been deleted by another user."});
    EXPECT_EQ(r->cboEvent->currentText(), "");
    EXPECT_EQ(r->cboTime->currentText(), "");
    EXPECT_FALSE(r->chkDay[1]->isChecked());
    EXPECT_FALSE(r->cmdDelete->isEnabled());
    EXPECT_FALSE(r->lblStatus()->isVisible());
    EXPECT_EQ(r->mode, app::Mode::Browse);
}

TEST(RoutineScreen, AFailedNextOrPreviousSaysErrorLocatingRecord)
{
    TestEnv env;
    Desk a(env);
    for (const char* title : {"Filing", "Backup"})
        a.db().execute("INSERT INTO Routines (Event, [Time], Duration, Days) VALUES (?, '9:00 AM', '1.0 Hours', 'M')",
                       {title});
    frmRoutines* r = a.routines();
    ASSERT_TRUE(r);
    Desk b(env, "BETA", "2");
    b.db().execute("ALTER TABLE Routines RENAME TO RoutinesGone");
    for (QPushButton* button : {r->cmdFindNext, r->cmdFindPrev}) {
        a.prompt().clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(a.lastMessage(), "Error Locating Record") << button->objectName().toStdString();
        EXPECT_EQ(a.prompt().shown.size(), 1u) << a.prompt().texts().join(" / ").toStdString();
    }
}

TEST(RoutineScreen, ADeleteShowsTheRoutineThatFollowedAndAltLLooksUpOnlyDuringALookup)
{
    TestEnv env;
    Desk a(env);
    for (const char* title : {"Alpha", "Beta", "Gamma"})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '07:00 AM', '1.0 Hours', 'M')",
                       {title});
    auto* r = a.routines();
    ASSERT_TRUE(r);

    // Alt+L while browsing looks nothing up; during a lookup it finds the typed title.
    r->cboEvent->setFocus();
    QTest::keyClick(r->cboEvent, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_TRUE(a.prompt().shown.empty());
    typeTitle(r, "Gam");
    ASSERT_EQ(r->mode, app::Mode::Lookup);
    EXPECT_FALSE(r->cmdLookup->isHidden());
    QTest::keyClick(r->cboEvent, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_EQ(r->cboEvent->currentText(), "Gamma");
    EXPECT_TRUE(r->cmdLookup->isHidden());

    // Deleting the middle routine shows the one after it; deleting the last shows the new last.
    r->cmdFindPrev_Click();
    ASSERT_EQ(r->cboEvent->currentText(), "Beta");
    a.prompt().answers.push_back(ui::Answer::Yes);
    r->cmdDelete_Click();
    EXPECT_EQ(r->cboEvent->currentText(), "Gamma");
    EXPECT_EQ(r->cboEvent->findText("Beta"), -1);
    a.prompt().answers.push_back(ui::Answer::Yes);
    r->cmdDelete_Click();
    EXPECT_EQ(r->cboEvent->currentText(), "Alpha");
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_TRUE(r->cmdDelete->isEnabled());
}

// The routine screen opens at its own place every time, whatever the user
// did with it before; the place is not stored.
// The window itself, title bar and borders included, is 5805 twips wide and
// 6540 high, as every other screen's stored size is its window's; the screen
// takes the inside, and every control lies within it.
TEST(RoutineScreen, OpensAtItsOwnPlaceAndSizeEveryTime)
{
    TestEnv env;
    Desk d(env);
    frmRoutines* r = d.routines();
    ASSERT_NE(r, nullptr);
    QWidget* window = r->parentWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(ui::tw(3000), ui::tw(100)));
    EXPECT_EQ(window->size(), QSize(ui::tw(5805), ui::tw(6540)));
    EXPECT_LT(r->height(), window->height());
    EXPECT_TRUE(window->rect().contains(r->geometry())) << r->width() << "x" << r->height();
    for (QWidget* c : r->findChildren<QWidget*>())
        if (c->isVisibleTo(r) && c->parentWidget() == r)
            EXPECT_TRUE(r->rect().contains(c->geometry())) << c->objectName().toStdString();
    window->move(10, 10);
    d.mdi->screens().close(app::screens::frmRoutines);
    QCoreApplication::processEvents();
    r = d.routines();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parentWidget()->pos(), QPoint(ui::tw(3000), ui::tw(100)));
}

TEST(RoutineScreen, TheDatePickerClosesWhenACommandButtonTakesTheFocus)
{
    TestEnv env;
    Desk a(env);
    for (const char* title : {"Alpha", "Beta"})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '07:00 AM', '1.0 Hours', 'M')",
                       {title});
    auto* r = a.routines();
    ASSERT_TRUE(r);
    a.mdi->activateWindow();
    QApplication::setActiveWindow(a.mdi.get());
    auto focusCloses = [&](QPushButton* b, const char* name) {
        r->cmdDateOpen->click();
        ASSERT_TRUE(r->MonthView1->isVisible()) << name;
        // A date clicked keeps it open for the next one: the focus goes to the dates box.
        r->rtbExclusions->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(r->MonthView1->isVisible()) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        b->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(b->hasFocus()) << name;
        EXPECT_FALSE(r->MonthView1->isVisible()) << name;
        EXPECT_FALSE(r->cmdDateClose->isVisible()) << name;
        EXPECT_TRUE(r->cmdDateOpen->isVisible()) << name;
    };
    for (auto [b, name] : {std::pair{r->cmdAdd, "Add"}, {r->cmdDelete, "Delete"}, {r->cmdFindNext, "Next"},
                           {r->cmdFindPrev, "Previous"}, {r->cmdGrid, "Grid"}, {r->cmdHelp, "Help"}})
        focusCloses(b, name);
    r->cmdAdd_Click();
    for (auto [b, name] : {std::pair{r->cmdSave, "Save"}, {r->cmdCancel, "Cancel"}}) focusCloses(b, name);
}

TEST(RoutineScreen, TheCommandButtonsArePicturesAndLookupUnderlinesItsLetter)
{
    TestEnv env;
    Desk a(env);
    auto* r = a.routines();
    ASSERT_TRUE(r);
    // The lookup's caption carries its letter.
    EXPECT_EQ(QKeySequence::mnemonic(r->cmdLookup->text()), QKeySequence(int(Qt::ALT) | Qt::Key_L));
    // The row of commands shows pictures without captions, each named by its tool tip.
    const struct { QPushButton* b; const char* tip; } cases[] = {
        {r->cmdFindPrev, "Previous record"}, {r->cmdFindNext, "Next record"}, {r->cmdAdd, "Add"},
        {r->cmdSave, "Save"},                {r->cmdDelete, "Delete"},         {r->cmdGrid, "Open the list"},
        {r->cmdHelp, "Help"},                {r->cmdClose, "Close"},           {r->cmdCancel, "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_TRUE(c.b->text().isEmpty()) << c.b->text().toStdString();
        EXPECT_EQ(c.b->toolTip(), c.tip);
        EXPECT_FALSE(c.b->icon().isNull());
    }
}

// Lookup by a typed title: an exact title wins over one that only contains
// the text; else the first title holding it anywhere (in any letter case,
// the typed % and _ as themselves). An exact hit leaves the focus where the
// click left it; a title found by its part puts the focus into the title box. Nothing found offers Retry (the typed title
// stays) or Cancel (the routine shown before comes back); nothing typed asks
// for a title. A routine found that another workstation holds keeps its flag.
TEST(RoutineScreen, LookupExactFirstThenContainsAndItsMessages)
{
    TestEnv env;
    Desk a(env), b(env, "BETA", "2");
    auto* r = shownWith(a, {{"Dog walk", "07:00 AM"}, {"Gamma", "09:00 AM"}, {"Task_2", "10:00 AM"},
                             {"Walk", "08:00 AM"}, {"Zoo 50%", "11:00 AM"}});
    ASSERT_TRUE(r);
    const auto lookUp = [&](const QString& typed) { typeAndLookUp(a, r, typed); };
    const struct { const char* typed; const char* found; const char* time; } hits[] = {
        {"Walk", "Walk", "08:00 AM"},      // exact, though "Dog walk" holds it and comes first
        {"walk", "Walk", "08:00 AM"},      // titles compare in any letter case
        {"DOG", "Dog walk", "07:00 AM"},
        {"amm", "Gamma", "09:00 AM"},
        {"_", "Task_2", "10:00 AM"},
        {"0%", "Zoo 50%", "11:00 AM"},
    };
    for (const auto& h : hits) {
        lookUp(h.typed);
        EXPECT_TRUE(a.prompt().shown.empty()) << h.typed << ": " << a.prompt().texts().join(" / ").toStdString();
        EXPECT_EQ(r->cboEvent->currentText(), h.found) << h.typed;
        EXPECT_EQ(r->cboTime->currentText(), h.time) << h.typed;
        EXPECT_EQ(r->mode, app::Mode::Browse) << h.typed;
        EXPECT_TRUE(r->cmdLookup->isHidden()) << h.typed;
        EXPECT_TRUE(r->cmdAdd->isVisible() && r->cmdAdd->isEnabled()) << h.typed;
        // Titles compare in any letter case: "walk" is an exact hit on "Walk".
        EXPECT_EQ(r->cboEvent->hasFocus(), r->cboEvent->currentText().compare(h.typed, Qt::CaseInsensitive) != 0)
            << h.typed;
        EXPECT_TRUE(a.db().scalar("SELECT count(*) FROM Routines WHERE [Select] IS NOT NULL").toInt() == 0) << h.typed;
    }

    // Nothing found, Retry: still looking up with the typed title, on the routine shown before.
    lookUp("Gamma");
    ASSERT_EQ(r->cboEvent->currentText(), "Gamma");
    a.prompt().answers.push_back(ui::Answer::Retry);
    lookUp("Zebra");
    ASSERT_EQ(a.prompt().shown.size(), 1u);
    EXPECT_EQ(a.prompt().lastText(), "Unable to find the entered Event Title");
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(a.prompt().shown.back().buttons, ui::Buttons::RetryCancel);
    EXPECT_EQ(r->mode, app::Mode::Lookup);
    EXPECT_EQ(r->cboEvent->currentText(), "Zebra");
    EXPECT_FALSE(r->cmdLookup->isHidden());
    EXPECT_TRUE(r->cboEvent->hasFocus());
    // Cancel: the routine shown before comes back, browsing.
    a.prompt().answers.push_back(ui::Answer::Cancel);
    lookUp("Zebras");
    EXPECT_EQ(a.prompt().lastText(), "Unable to find the entered Event Title");
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_EQ(r->cboEvent->currentText(), "Gamma");
    EXPECT_EQ(r->cboTime->currentText(), "09:00 AM");
    EXPECT_TRUE(r->cmdLookup->isHidden());
    EXPECT_TRUE(r->cboEvent->hasFocus());

    // Nothing typed: asked for a title, still looking up.
    lookUp("");
    EXPECT_EQ(a.prompt().texts(), QStringList{"Enter an Event Title to be searched"});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne");
    EXPECT_EQ(r->mode, app::Mode::Lookup);
    r->cmdCancel_Click();
    ASSERT_EQ(r->mode, app::Mode::Browse);

    // A routine another workstation holds keeps its flag once found; one nobody holds shows none.
    b.db().execute("UPDATE Routines SET [Select] = 'BETA' WHERE Event = 'Walk'");
    lookUp("Walk");
    EXPECT_EQ(r->cboEvent->currentText(), "Walk");
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_TRUE(r->lblStatus()->isVisible());
    EXPECT_EQ(r->lblStatus()->text(), "Locked By:\r\nBETA");
    lookUp("Gamma");
    EXPECT_EQ(r->cboEvent->currentText(), "Gamma");
    EXPECT_FALSE(r->lblStatus()->isVisible());
}

// The two frames' titles are bold; the captions, lists, boxes, day boxes,
// the hint and the date picker's buttons inside them are plain.
TEST(RoutineScreen, FrameTitlesAreBoldWhatTheyHoldPlain)
{
    TestEnv env;
    Desk a(env);
    auto* r = a.routines();
    ASSERT_TRUE(r);
    const auto bold = [](QWidget* w) {
        w->ensurePolished();
        return w->font().bold();
    };
    for (const char* name : {"frame1", "frame2"}) {
        SCOPED_TRACE(name);
        auto* frame = r->findChild<QGroupBox*>(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(bold(frame));
        int plain = 0;
        for (QWidget* w : frame->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(r)) continue;
            EXPECT_FALSE(bold(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
            // The screen's size; the duration list a smaller one, so that "24.0 Hours" shows whole in its width.
            if (QString(w->objectName()) == "cboDuration" || qobject_cast<QComboBox*>(w->parentWidget()) == r->cboDuration) {
                EXPECT_LT(w->font().pointSizeF(), r->font().pointSizeF()) << w->objectName().toStdString();
                EXPECT_GE(w->font().pointSizeF(), r->font().pointSizeF() * 0.75) << w->objectName().toStdString();
            } else {
                EXPECT_EQ(w->font().pointSizeF(), r->font().pointSizeF()) << w->objectName().toStdString();
            }
            ++plain;
        }
        EXPECT_GE(plain, 3);
    }
    EXPECT_EQ(r->cmdDateOpen->parentWidget(), r->findChild<QGroupBox*>("frame2"));
    EXPECT_FALSE(bold(r->cmdDateOpen));
    EXPECT_FALSE(bold(r->chkDay[3]));
    EXPECT_FALSE(bold(r->cboEvent));
}

// A title typed into the lookup is a pattern: * any run, ? one character,
// # one digit, [..] one of a list, [!..] one not in it; the database gets it
// only as a bound value. An apostrophe is kept as typed. An open [ is no
// pattern: the lookup says it cannot search and stays on the routine shown
// before, so a save from there writes that routine and no other.
TEST(RoutineScreen, ATypedTitleIsAPatternAndAnOpenListCannotBeSearched)
{
    TestEnv env;
    Desk a(env);
    auto* r = shownWith(a, {{"Call O'Brien", "07:00 AM"}, {"Gym [legs]", "08:00 AM"}, {"Room 4 cleaning", "09:00 AM"},
                             {"Walk the dog", "10:00 AM"}, {"Water plants", "11:00 AM"}, {"What? Why*", "12:00 PM"}});
    ASSERT_TRUE(r);
    const auto lookUp = [&](const QString& typed) { typeAndLookUp(a, r, typed); };
    const struct { const char* typed; const char* found; } hits[] = {
        {"W*t", "Walk the dog"},                  // * any run: the first in title order
        {"Call O'Brien", "Call O'Brien"},        // exact, apostrophe and all
        {"Wa?er", "Water plants"},                // ? one character
        {"o'brien", "Call O'Brien"},              // exact in another letter case
        {"Room #", "Room 4 cleaning"},            // # one digit
        {"[!W]a", "Call O'Brien"},                // a, not after a W
        {"[lw]a", "Walk the dog"},
        {"What? Why*", "What? Why*"},             // exact
        {"[[]", "Gym [legs]"},                    // [[] is the [ itself
        {"What[?] Why[*]", "What? Why*"},         // [?] and [*] themselves
        {"legs]", "Gym [legs]"},                  // a ] alone is itself
    };
    for (const auto& h : hits) {
        lookUp(QString::fromUtf8(h.typed));
        EXPECT_TRUE(a.prompt().shown.empty()) << h.typed << ": " << a.prompt().texts().join(" / ").toStdString();
        EXPECT_EQ(r->cboEvent->currentText(), QString::fromUtf8(h.found)) << h.typed;
        EXPECT_EQ(r->mode, app::Mode::Browse) << h.typed;
        EXPECT_EQ(r->cboEvent->hasFocus(), QString::fromUtf8(h.typed).compare(h.found, Qt::CaseInsensitive) != 0)
            << h.typed;
    }

    // Patterns that find nothing: Retry keeps the typed title and the lookup.
    for (const char* typed : {"Room ##", "[qxz]", "Wa*z", "*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?"}) {
        a.prompt().answers.push_back(ui::Answer::Retry);
        lookUp(typed);
        EXPECT_EQ(a.prompt().texts(), QStringList{"Unable to find the entered Event Title"}) << typed;
        EXPECT_EQ(r->cboEvent->currentText(), typed);
        EXPECT_EQ(r->mode, app::Mode::Lookup) << typed;
        r->cmdCancel_Click();
    }

    // An open [: the search cannot run. The lookup stops there, on the routine shown before.
    lookUp("Water plants");
    ASSERT_EQ(r->cboEvent->currentText(), "Water plants");
    lookUp("Gym [le");
    EXPECT_EQ(a.prompt().texts(), QStringList{"Unable to find the entered Event Title."});
    EXPECT_EQ(a.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(a.prompt().shown.back().buttons, ui::Buttons::Ok);
    EXPECT_EQ(r->mode, app::Mode::Lookup);
    EXPECT_EQ(r->cboEvent->currentText(), "Gym [le");
    r->cmdSave_Click();
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_EQ(a.db().scalar("SELECT Time FROM Routines WHERE Event = 'Gym [le'").toString(), "11:00 AM");
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines WHERE Event = 'Call O''Brien'").toInt(), 1);
}

// Titles need not be unique: the title list holds a title as often as it is
// stored, and each entry shows its own routine, so the second of two routines
// of one title is reached from the list too.
TEST(RoutineScreen, EachEntryOfATitleStoredTwiceShowsItsOwnRoutine)
{
    TestEnv env;
    Desk a(env);
    for (const auto& [title, time] : {std::pair{"Alpha", "07:00 AM"}, std::pair{"Staff meeting", "09:00 AM"},
                                      std::pair{"Staff meeting", "02:00 PM"}, std::pair{"Zulu", "06:00 PM"}})
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, ?, '1.0 Hours', 'M')",
                       {QString(title), QString(time)});
    auto* r = a.routines();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->cboEvent->count(), 4);
    QStringList shownTimes;
    for (int entry : {1, 2}) {
        ASSERT_EQ(r->cboEvent->itemText(entry), "Staff meeting");
        a.prompt().clear();
        pickTitle(r, entry);
        EXPECT_TRUE(a.prompt().texts().isEmpty());
        EXPECT_EQ(r->cboEvent->currentText(), "Staff meeting");
        EXPECT_EQ(r->mode, app::Mode::Browse);
        shownTimes << r->cboTime->currentText();
    }
    std::sort(shownTimes.begin(), shownTimes.end());
    EXPECT_EQ(shownTimes, (QStringList{"02:00 PM", "09:00 AM"}));

    // The routine shown is the one the screen stands on: a change is saved into it.
    pickTitle(r, 2);
    const QString second = r->cboTime->currentText();
    r->chkDay[5]->click();
    ASSERT_EQ(r->mode, app::Mode::Edit);
    r->cmdSave_Click();
    EXPECT_EQ(a.db().scalar("SELECT Days FROM Routines WHERE Time = ?", {second}).toString(), "M, F");
    EXPECT_EQ(a.db().scalar("SELECT count(*) FROM Routines WHERE Days = 'M'").toInt(), 3);
}

// Cancel puts the focus in the title box, after an add, an edit or a lookup,
// and when a Save that finds the lock gone cancels.
TEST(RoutineScreen, CancelPutsTheFocusInTheTitleBox)
{
    TestEnv env;
    Desk a(env), b(env, "BETA", "2");
    auto* r = shownWith(a, {{"Alpha", "07:00 AM"}, {"Beta", "08:00 AM"}});
    ASSERT_TRUE(r);
    const auto cancelFrom = [&](const char* what, const std::function<void()>& begin, app::Mode during) {
        SCOPED_TRACE(what);
        begin();
        ASSERT_EQ(r->mode, during);
        r->cmdCancel->setFocus();
        ASSERT_TRUE(r->cmdCancel->hasFocus());
        QTest::mouseClick(r->cmdCancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(r->mode, app::Mode::Browse);
        EXPECT_TRUE(r->cboEvent->hasFocus());
        EXPECT_EQ(r->cboEvent->currentText(), "Alpha");
    };
    cancelFrom("add", [&] { r->cmdAdd->click(); }, app::Mode::Add);
    cancelFrom("edit", [&] { r->chkDay[2]->click(); }, app::Mode::Edit);
    cancelFrom("lookup", [&] { typeTitle(r, "Gam"); }, app::Mode::Lookup);

    // A Save that finds the lock taken over is refused with the tick kept;
    // the Cancel that drops it then goes the same way.
    r->chkDay[2]->click();
    ASSERT_EQ(r->mode, app::Mode::Edit);
    b.db().execute("UPDATE Routines SET [Select] = 'BETA' WHERE Event = 'Alpha'");
    r->cmdSave->setFocus();
    a.prompt().clear();
    QTest::mouseClick(r->cmdSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.prompt().texts().size(), 1);
    EXPECT_EQ(r->mode, app::Mode::Edit);
    EXPECT_TRUE(r->chkDay[2]->isChecked());
    QTest::mouseClick(r->cmdCancel, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(r->mode, app::Mode::Browse);
    EXPECT_TRUE(r->cboEvent->hasFocus());
    EXPECT_EQ(b.db().scalar("SELECT [Select] FROM Routines WHERE Event = 'Alpha'").toString(), "BETA");
}

TEST(RoutineScreen, TabInTheExclusionsMovesOnAndOnlyDatesAreStored)
{
    TestEnv env;
    Desk a(env);
    auto* r = a.routines();
    ASSERT_TRUE(r);
    r->cmdAdd_Click();
    enter(r, "Walk the dog", "07:00 AM", "1.5 Hours", {1}, "");
    r->rtbExclusions->setFocus();
    QTest::keyClicks(r->rtbExclusions, "4/5/03; 12/24/26;");
    QTest::keyClick(r->rtbExclusions, Qt::Key_Tab);
    EXPECT_NE(r->focusWidget(), r->rtbExclusions);
    EXPECT_EQ(r->rtbExclusions->toPlainText(), "4/5/03; 12/24/26;");
    // Shift+Tab comes back into the box, and leaves it again, typing nothing.
    QTest::keyClick(r->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(r->focusWidget(), r->rtbExclusions);
    QTest::keyClick(r->rtbExclusions, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(r->focusWidget(), r->rtbExclusions);
    EXPECT_EQ(r->rtbExclusions->toPlainText(), "4/5/03; 12/24/26;");
    r->cmdSave_Click();
    ASSERT_EQ(r->mode, app::Mode::Browse) << a.lastMessage().toStdString();
    const QString stored = a.db().scalar("SELECT Exclusions FROM Routines").toString();
    EXPECT_EQ(stored, "2003-04-05; 2026-12-24;");
}

// A lock this computer left in a routine (a run that ended mid-edit) stays
// while the routine is only shown, without a flag, and goes at the next timed
// re-read while browsing; with networking off nothing re-reads it.
TEST(RoutineScreen, ALockThisComputerLeftGoesAtTheNextTimedReRead)
{
    for (const bool networking : {true, false}) {
        TestEnv env;
        Desk a(env);
        a.ws->state.gNetworking = networking ? "" : "Disable";
        a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days, [Select]) "
                       "VALUES ('Walk', '09:00 AM', '1.0 Hours', 'M', 'ALPHA')");
        auto* r = a.routines();
        ASSERT_TRUE(r);
        const auto lock = [&] { return a.db().scalar("SELECT [Select] FROM Routines").toString().toStdString(); };
        EXPECT_EQ(r->cboEvent->currentText(), "Walk");
        EXPECT_FALSE(r->lblStatus()->isVisible());
        EXPECT_EQ(lock(), "ALPHA") << "networking " << networking;
        r->TimerTick();
        EXPECT_EQ(lock(), networking ? "" : "ALPHA") << "networking " << networking;
        EXPECT_FALSE(r->lblStatus()->isVisible());
        EXPECT_EQ(r->mode, app::Mode::Browse);
    }
}

// A title longer than the box takes (from an older file, or written by
// another workstation) shows whole, in the box and in its list, and an
// unrelated edit saves it back whole; typing still stops at 255 characters.
TEST(RoutineScreen, ALongerStoredTitleShowsAndSavesWholeWhileTypingStopsAtTheLimit)
{
    TestEnv env;
    Desk a(env);
    const QString title = QString("Walk the dog ").repeated(23);   // 299 characters
    ASSERT_GT(title.size(), 255);
    a.db().execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES (?, '07:00 AM', '1.0 Hours', 'M')",
                   {title});
    auto* r = a.routines();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cboEvent->currentText().toStdString(), title.toStdString());
    ASSERT_GE(r->cboEvent->count(), 1);
    EXPECT_EQ(r->cboEvent->itemText(0).toStdString(), title.toStdString());

    // The unrelated edit: one more day ticked, saved.
    r->chkDay[3]->click();
    ASSERT_EQ(r->mode, app::Mode::Edit);
    QTest::mouseClick(r->cmdSave, Qt::LeftButton);
    EXPECT_EQ(r->mode, app::Mode::Browse) << a.prompt().texts().join(" / ").toStdString();
    EXPECT_EQ(a.db().scalar("SELECT Event FROM Routines").toString().toStdString(), title.toStdString());

    // Picking the listed entry shows it whole as well.
    r->cboEvent->setCurrentIndex(-1);
    r->cboEvent->setCurrentIndex(0);
    EXPECT_EQ(r->cboEvent->currentText().toStdString(), title.toStdString());

    // A new routine's title: the typing stops at the box's length.
    QTest::mouseClick(r->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(r->mode, app::Mode::Add);
    r->cboEvent->setFocus();
    QTest::keyClicks(r->cboEvent, QString(300, QChar('x')));
    EXPECT_EQ(r->cboEvent->currentText().size(), 255);
}
