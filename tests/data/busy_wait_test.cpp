// A statement that meets the file held by another program or workstation:
// past the quiet moment the program's waiter decides, nothing is done when
// the wait ends without the file, the failure is of the busy kind in the
// user's words, and the handle takes no statement while the waiter runs.
#include "data/Database.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using data::Database;
using testing_support::BusyWaiterDoubleInPlace;
using testing_support::HeldFile;
using testing_support::TestEnv;

namespace {
int routines(Database& db) { return db.scalar("SELECT count(*) FROM Routines").toInt(); }
} // namespace

TEST(BusyWait, AWaitEndedByTheWaiterChangesNothingAndIsToldAsBusy)
{
    for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
        SCOPED_TRACE(hold == HeldFile::Hold::Write ? "a write held" : "the file locked whole");
        TestEnv env;
        auto db = Database::open(env.dbPath());
        BusyWaiterDoubleInPlace waiter;
        HeldFile other(env.dbPath(), hold);
        ASSERT_TRUE(other.holding());
        try {
            Database::Transaction tx(*db);
            db->execute("INSERT INTO Routines (Event) VALUES ('mine')");
            tx.commit();
            ADD_FAILURE() << "the change went through a held file";
        } catch (const data::DbError& e) {
            EXPECT_TRUE(e.busy());
            EXPECT_EQ(e.text(), data::fileBusyText());
        }
        EXPECT_EQ(waiter->asked, 1);
        EXPECT_EQ(waiter->waitsOver, 1);
        EXPECT_FALSE(db->inTransaction());
        other.letGo();
        EXPECT_EQ(routines(*db), 0) << "half of the change was written";
    }
}

TEST(BusyWait, AFileThatComesFreeDuringTheWaitLetsTheStatementGoOnAndTheWaitIsToldOver)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    BusyWaiterDoubleInPlace waiter;
    HeldFile other(env.dbPath(), HeldFile::Hold::Whole);
    waiter->answer = [&](int n, int) {
        if (n == 3) other.letGo();
        return true;
    };
    EXPECT_EQ(db->execute("INSERT INTO Routines (Event) VALUES ('mine')"), 1);
    EXPECT_GE(waiter->asked, 3);
    EXPECT_EQ(waiter->waitsOver, 1);
    EXPECT_EQ(routines(*db), 1);
}

TEST(BusyWait, WhileTheWaiterRunsTheHandleRefusesEveryStatementAsBusy)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    BusyWaiterDoubleInPlace waiter;
    HeldFile other(env.dbPath(), HeldFile::Hold::Whole);
    bool refused = false, underWay = false;
    waiter->answer = [&](int, int) {
        underWay = Database::waitUnderWay();
        try {
            db->scalar("SELECT count(*) FROM Clients");
        } catch (const data::DbError& e) {
            refused = e.busy();
        }
        return false;
    };
    EXPECT_THROW(db->scalar("SELECT count(*) FROM Routines"), data::DbError);
    EXPECT_TRUE(underWay);
    EXPECT_TRUE(refused) << "a statement ran on the handle inside its own wait";
    EXPECT_FALSE(Database::waitUnderWay());
}

// A short wait (a timer's) passes a busy file over unseen: the waiter is
// never asked, and the failure is still of the busy kind.
TEST(BusyWait, AWaitShorterThanTheQuietMomentNeverReachesTheWaiter)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    BusyWaiterDoubleInPlace waiter;
    waiter->quiet = 300;
    db->setBusyWait(0);
    HeldFile other(env.dbPath(), HeldFile::Hold::Whole);
    try {
        db->scalar("SELECT count(*) FROM Routines");
        ADD_FAILURE() << "read through a file locked whole";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.busy());
    }
    EXPECT_EQ(waiter->asked, 0);
}
