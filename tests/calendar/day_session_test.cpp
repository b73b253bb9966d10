// Two workstations on one day: the lock, the refresh and no lost text.
#include "calendar/DaySession.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace calendar;
using testing_support::TestEnv;

namespace {

struct Desk {
    std::unique_ptr<TestEnv::Workstation> ws;
    DayStore store;
    DaySession session;
    Desk(TestEnv& env, const QString& name, const QString& id)
        : ws(env.workstation(name, id)), store(*ws->state.gDatabase, ws->state.identity),
          session(store)
    {
    }
    // Ticks (three seconds apart) until the session asks for a save; the number of ticks.
    int ticksUntilSave(int limit = 20)
    {
        for (int t = 1; t <= limit; ++t) {
            if (session.tick().save) return t;
        }
        return 0;
    }
};

DayContent with(DayContent c, int slot, const QString& text)
{
    c.boxes[slot] = {text, BoxHeight};
    return c;
}

} // namespace

TEST(DaySession, TwoWorkstationsOnOneDay)
{
    TestEnv env;
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    const QDate day(2004, 3, 17);
    a.session.load(day);
    b.session.load(day);
    EXPECT_FALSE(a.session.rowExists());

    // ALPHA's first key adds the day with its lock; BETA sees the holder on its next tick.
    ASSERT_TRUE(a.session.beginEdit().ok);
    EXPECT_TRUE(a.session.edited());
    EXPECT_TRUE(b.session.tick().refill);
    EXPECT_EQ(b.session.holder(), "ALPHA");
    const auto refused = b.session.beginEdit();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(refused.title, "Dictalyne");

    // Twelve ticks after ALPHA's edit began the day is saved and freed.
    const DayContent typed = with({}, 18, "Dentist");
    EXPECT_EQ(a.ticksUntilSave(), 12);
    ASSERT_TRUE(a.session.save(typed).ok);
    EXPECT_FALSE(a.session.edited());
    EXPECT_TRUE(b.session.tick().refill);
    EXPECT_EQ(b.session.stored(), typed);
    EXPECT_EQ(b.session.holder(), "");
    EXPECT_FALSE(b.session.tick().refill);   // nothing changed since
}

// The lock of an edit passes to another computer (after Unlock All Records):
// the edit is kept, neither refilled nor saved while the other holds the day,
// and a key then is refused. The first tick that finds the day free saves it,
// whether a save of it was refused meanwhile or not (long before its twelfth
// tick: the edit no longer holds the day), and it goes in beside the other's.
TEST(DaySession, AnEditIsKeptWhenTheLockPassesToAnotherWorkstation)
{
    for (const bool saveTried : {true, false}) {
        SCOPED_TRACE(saveTried ? "a save refused meanwhile" : "no save tried meanwhile");
        TestEnv env;
        Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
        const QDate day(2004, 3, 17);
        a.session.load(day);
        ASSERT_TRUE(a.session.beginEdit().ok);
        const DayContent alphaTyped = with({}, 18, "Dentist");

        // The lock is cleared elsewhere and BETA takes the day.
        data::RecordLocks::unlockAll(*b.ws->state.gDatabase);
        b.session.load(day);
        ASSERT_TRUE(b.session.beginEdit().ok);

        // ALPHA's ticks neither refill nor save; a key and a save are refused and keep the edit.
        const auto tick = a.session.tick();
        EXPECT_FALSE(tick.refill);
        EXPECT_FALSE(tick.save);
        EXPECT_TRUE(a.session.heldByAnother());
        EXPECT_FALSE(a.session.beginEdit().ok);
        EXPECT_TRUE(a.session.edited());
        if (saveTried) {
            const auto refused = a.session.save(alphaTyped);
            EXPECT_FALSE(refused.ok);
            EXPECT_TRUE(refused.message.startsWith("Record is currently locked by Computer: BETA.  You did not"));
            EXPECT_TRUE(a.session.savePending());
        }

        // BETA saves its own box; ALPHA's next tick saves the kept edit beside it.
        ASSERT_TRUE(b.session.save(with({}, 30, "Call back")).ok);
        EXPECT_TRUE(a.session.tick().save);
        ASSERT_TRUE(a.session.save(alphaTyped).ok);
        EXPECT_EQ(a.session.stored().boxes[18].text, "Dentist");
        EXPECT_EQ(a.session.stored().boxes[30].text, "Call back");
        EXPECT_FALSE(a.session.savePending());
    }
}

TEST(DaySession, AFailedSaveKeepsTheEditAndSaysWhy)
{
    TestEnv env;
    Desk a(env, "ALPHA", "1");
    const QDate day(2004, 3, 17);
    a.session.load(day);
    ASSERT_TRUE(a.session.beginEdit().ok);
    a.ws->state.gDatabase->execute("CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON Calendar "
                                   "BEGIN SELECT RAISE(ABORT, 'no room left'); END");
    DayContent mine;
    mine.notes = "keep me";
    const auto failed = a.session.save(mine);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.title, "Dictalyne Error Message");
    EXPECT_TRUE(failed.message.startsWith("Error: "));
    EXPECT_TRUE(a.session.edited());
    a.ws->state.gDatabase->execute("DROP TRIGGER refuse");
    EXPECT_TRUE(a.session.tick().save);
    ASSERT_TRUE(a.session.save(mine).ok);
    EXPECT_EQ(a.session.stored().notes, "keep me");
}

