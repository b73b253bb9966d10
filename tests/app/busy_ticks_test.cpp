// The timers of the screens when the database is held by another
// workstation's write, or cannot be read: nothing escapes a tick, a busy file
// is passed over quietly and tried again on the next tick, and a failure that
// lasts is told once, not at every tick.
#include "app/MainMDI.h"
#include "app/TimerTicks.h"
#include "calendar/DaySession.h"
#include "calendar/frmCalendar.h"
#include "clients/frmMainScreen.h"
#include "grids/GridClients.h"
#include "grids/ListView.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"
#include "ThreeScreens.h"

#include <QFile>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testing_support::TestEnv;

namespace {

// Another workstation's program, as far as the file knows: a plain handle.
struct OtherHandle {
    sqlite3* db = nullptr;
    explicit OtherHandle(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~OtherHandle() { sqlite3_close(db); }
    int run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

struct Screens : testing_support::ThreeScreens {
    qint64 now = 0;

    Screens()
        : ThreeScreens([](data::Database& db) {
              db.execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds')");
          })
    {
        app::tickClock = [this] { return now; };
        ws->prompt->clear();
    }
    ~Screens()
    {
        app::tickClock = nullptr;
        mdi.screens().closeAll();
    }
    // One tick of every timer, as the event loop would run them.
    void tickAll()
    {
        main->TimerTick();
        list->view().Timer1_Timer();
        cal->Timer1_Timer();
    }
};

} // namespace

TEST(BusyTicks, AFileHeldByAnotherWriteIsPassedOverQuietlyAndTheNextFreeTickShowsTheChange)
{
    Screens s;
    ASSERT_TRUE(s.main && s.list && s.cal);
    ASSERT_EQ(s.main->txtCity->text(), "Leeds");

    OtherHandle other(s.env.dbPath());
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other.run("UPDATE Clients SET City = 'Hull'"), SQLITE_OK);
    for (int tick = 0; tick < 2; ++tick) {
        s.now += 5000;
        ASSERT_NO_THROW(s.tickAll());
    }
    EXPECT_TRUE(s.ws->prompt->shown.empty()) << s.ws->prompt->texts().join("|").toStdString();
    EXPECT_EQ(s.main->mode, app::Mode::Browse);
    ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);

    s.now += 5000;
    s.tickAll();
    EXPECT_EQ(s.main->txtCity->text(), "Hull");
    EXPECT_TRUE(s.ws->prompt->shown.empty());
    // The handle waits as long as ever outside the ticks.
    EXPECT_EQ(s.ws->state.gDatabase->busyWait(), data::Database::kBusyWaitMs);
}

TEST(BusyTicks, AFileBusyForOverAMinuteOrUnreadableIsToldOnceUntilTheTicksWorkAgain)
{
    Screens s;
    OtherHandle other(s.env.dbPath());
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    for (int tick = 0; tick < 2; ++tick) {
        s.now += 5000;
        ASSERT_NO_THROW(s.tickAll());
    }
    EXPECT_TRUE(s.ws->prompt->shown.empty());
    s.now += 60000;
    for (int tick = 0; tick < 2; ++tick) ASSERT_NO_THROW(s.tickAll());
    ASSERT_EQ(s.ws->prompt->shown.size(), 1u) << s.ws->prompt->texts().join("|").toStdString();
    // Another program holds it here: nothing claims a workstation.
    EXPECT_TRUE(s.ws->prompt->lastText().startsWith("The database file has been in use by another program or "
                                                    "workstation for over a minute"))
        << s.ws->prompt->lastText().toStdString();
    EXPECT_EQ(s.ws->prompt->lastTitle(), "Dictalyne Error Message");
    ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);
    s.tickAll();

    // A table that cannot be read: told at the first tick, not at the next.
    s.ws->prompt->clear();
    ASSERT_EQ(other.run("ALTER TABLE Clients RENAME TO ClientsAside"), SQLITE_OK);
    for (int tick = 0; tick < 3; ++tick) ASSERT_NO_THROW(s.tickAll());
    ASSERT_EQ(s.ws->prompt->shown.size(), 1u) << s.ws->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(s.ws->prompt->lastText().contains("cannot read the database")) << s.ws->prompt->lastText().toStdString();
    EXPECT_EQ(s.main->mode, app::Mode::Browse);

    // Working again, then failing again: told again.
    ASSERT_EQ(other.run("ALTER TABLE ClientsAside RENAME TO Clients"), SQLITE_OK);
    s.tickAll();
    EXPECT_EQ(s.ws->prompt->shown.size(), 1u);
    ASSERT_EQ(other.run("ALTER TABLE Clients RENAME TO ClientsAside"), SQLITE_OK);
    s.tickAll();
    s.tickAll();
    EXPECT_EQ(s.ws->prompt->shown.size(), 2u);
}

// A day typed into on the calendar waits for its auto-save while another
// workstation's write holds the file (a write that also blocks reading, and
// one that blocks writing only): nothing is told while the file is busy for
// less than a minute; then the calendar's own message for a day it cannot
// save, once, not the screens' one; the edit stays and is saved when the file
// is free again.
TEST(BusyTicks, ACalendarEditTheFileKeepsBusyIsToldWithTheCalendarsOwnMessage)
{
    for (const char* hold : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(hold);
        Screens s;
        ASSERT_TRUE(s.cal);
        QPlainTextEdit* box = s.cal->txtCalendar[18];
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(box, &in);
        QTest::keyClicks(box, "Dentist");
        ASSERT_TRUE(s.cal->session().edited());

        OtherHandle other(s.env.dbPath());
        ASSERT_EQ(other.run(hold), SQLITE_OK);
        ASSERT_EQ(other.run("UPDATE Clients SET City = 'Hull'"), SQLITE_OK);
        const auto tick = [&s] {
            s.now += calendar::AutoSave::TickMs;
            ASSERT_NO_THROW(s.cal->Timer1_Timer());
        };
        for (int i = 0; i < 15; ++i) tick();   // the save fell due on the twelfth tick
        EXPECT_TRUE(s.ws->prompt->shown.empty()) << s.ws->prompt->texts().join("|").toStdString();
        for (int i = 0; i < 40; ++i) tick();
        ASSERT_EQ(s.ws->prompt->shown.size(), 1u) << s.ws->prompt->texts().join("|").toStdString();
        // The busy file in the calendar's words, not the engine's "Error: database is locked", nor a
        // "try again" the calendar has no Save for: its timer saves the typing once the file is free.
        EXPECT_EQ(s.ws->prompt->lastText(), calendar::savedWhenFreeText());
        EXPECT_FALSE(s.ws->prompt->lastText().contains("Try again", Qt::CaseInsensitive));
        EXPECT_EQ(s.ws->prompt->lastTitle().toStdString(), "Dictalyne Error Message");
        EXPECT_TRUE(s.cal->session().edited());
        EXPECT_EQ(box->toPlainText().toStdString(), "Dentist");

        ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);
        tick();
        EXPECT_FALSE(s.cal->session().edited());
        EXPECT_TRUE(s.ws->state.gDatabase->scalar("SELECT [Schedule Item] FROM Calendar").toString().contains("Dentist"));
        EXPECT_EQ(s.ws->prompt->shown.size(), 1u);
    }
}
