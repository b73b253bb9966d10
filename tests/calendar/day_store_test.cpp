// The `Calendar` rows shared by two workstations: one row per date, the
// day's lock, the save that gives it back, failures reported, no lost text.
#include "calendar/DayStore.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace calendar;
using testing_support::TestEnv;

namespace {

struct TwoWorkstations : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> alpha = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    DayStore a{*alpha->state.gDatabase, alpha->state.identity};
    DayStore b{*beta->state.gDatabase, beta->state.identity};
    const QDate day{2004, 3, 17};

    data::Database& db() { return *alpha->state.gDatabase; }
    qint64 rowsOf(const QDate& d)
    {
        return db().scalar("SELECT count(*) FROM Calendar WHERE [Date] = ?", {d.toString(Qt::ISODate)}).toLongLong();
    }
    static DayContent content(int slot, const QString& text, const QString& notes = {})
    {
        DayContent c;
        c.boxes[slot] = {text, BoxHeight};
        c.notes = notes;
        return c;
    }
};

} // namespace

TEST_F(TwoWorkstations, ClaimAddsTheDayOnceAndHoldsIt)
{
    const auto claimed = a.claim(day);
    ASSERT_TRUE(claimed);
    EXPECT_TRUE(claimed.added);
    EXPECT_EQ(rowsOf(day), 1);
    EXPECT_EQ(db().scalar("SELECT [Date] FROM Calendar").toString(), "2004-03-17");
    EXPECT_EQ(a.find(day)->select, "ALPHA");

    const auto refused = b.claim(day);
    EXPECT_EQ(refused.kind, DayStore::Outcome::HeldByAnother);
    EXPECT_EQ(refused.holder, "ALPHA");
    EXPECT_EQ(rowsOf(day), 1);
    EXPECT_TRUE(a.claim(day));   // claiming again while holding it is fine

    // The unique date refuses a second row whoever writes it.
    EXPECT_THROW(db().execute("INSERT INTO Calendar ([Date]) VALUES ('2004-03-17')"), data::DbError);
}

TEST_F(TwoWorkstations, SaveWritesTheDayAndGivesTheLockBack)
{
    ASSERT_TRUE(a.claim(day));
    const DayContent mine = content(18, "Dentist", "forms");
    const auto saved = a.save(day, DayContent{}, mine);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.stored, mine);
    const auto row = b.find(day);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->select, "");
    EXPECT_EQ(row->content, mine);
    EXPECT_EQ(db().scalar("SELECT [Schedule Item] FROM Calendar").toString(),
              "09:00 AM White Box - 09:30 AM  Dentist00540{%*%}\r\n");

    // Emptied: both columns Null, the row stays.
    ASSERT_TRUE(b.claim(day));
    ASSERT_TRUE(b.save(day, mine, DayContent{}));
    EXPECT_TRUE(db().scalar("SELECT [Schedule Item] IS NULL AND Notes IS NULL AND [Select] IS NULL FROM Calendar")
                    .toBool());
    EXPECT_EQ(rowsOf(day), 1);
}

TEST_F(TwoWorkstations, SaveRefusedWhileAnotherHoldsTheDay)
{
    ASSERT_TRUE(a.claim(day));
    const auto refused = b.save(day, DayContent{}, content(3, "mine"));
    EXPECT_EQ(refused.kind, DayStore::Outcome::HeldByAnother);
    EXPECT_EQ(refused.holder, "ALPHA");
    EXPECT_EQ(a.find(day)->content, DayContent{});
}

TEST_F(TwoWorkstations, NoTextLostWhenTheLockPassedMeanwhile)
{
    // ALPHA edits the 9 AM box; meanwhile its lock is cleared ("Unlock All
    // Records") and BETA saves the 3 PM box and the notes.
    ASSERT_TRUE(a.claim(day));
    const DayContent shown;
    data::RecordLocks::unlockAll(db());
    ASSERT_TRUE(b.claim(day));
    DayContent theirs = content(30, "Call back", "from BETA");
    ASSERT_TRUE(b.save(day, shown, theirs));

    const auto saved = a.save(day, shown, content(18, "Dentist"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.stored.boxes[18].text, "Dentist");
    EXPECT_EQ(saved.stored.boxes[30].text, "Call back");
    EXPECT_EQ(saved.stored.notes, "from BETA");
    EXPECT_EQ(b.find(day)->content, saved.stored);
}

TEST_F(TwoWorkstations, AFailedSaveIsReportedAndWritesNothing)
{
    ASSERT_TRUE(a.claim(day));
    db().execute("CREATE TRIGGER refuse BEFORE UPDATE OF [Schedule Item] ON Calendar "
                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    const auto failed = a.save(day, DayContent{}, content(18, "Dentist"));
    EXPECT_EQ(failed.kind, DayStore::Outcome::Failed);
    EXPECT_TRUE(failed.error.contains("the disk is full")) << failed.error.toStdString();
    EXPECT_EQ(a.find(day)->content, DayContent{});
    EXPECT_EQ(a.find(day)->select, "ALPHA");   // still ours: the edit can be saved again
}

TEST_F(TwoWorkstations, BetweenGivesTheStoredDays)
{
    for (int d : {9, 10, 16, 17}) {
        const QDate date(2004, 3, d);
        ASSERT_TRUE(a.claim(date));
        ASSERT_TRUE(a.save(date, {}, content(d, QString::number(d))));
    }
    const StoredDays week = b.between(QDate(2004, 3, 10), QDate(2004, 3, 16));
    EXPECT_EQ(week.keys(), QList<QDate>({QDate(2004, 3, 10), QDate(2004, 3, 16)}));
    EXPECT_EQ(week.value(QDate(2004, 3, 16)).boxes[16].text, "16");
}

TEST_F(TwoWorkstations, AnOlderFileWithDuplicateDatesIsFoldedIntoOneRowPerDate)
{
    db().execute("DROP INDEX [Calendar Date]");
    const auto add = [&](const QString& date, const QVariant& schedule, const QVariant& notes) {
        db().execute("INSERT INTO Calendar ([Date], [Schedule Item], Notes) VALUES (?, ?, ?)", {date, schedule, notes});
    };
    add("2004-03-17", "09:00 AM White Box - 09:30 AM  Dentist00540{%*%}\r\n", "first");
    add("2004-03-17 00:00:00", "09:00 AM White Box - 10:00 AM  Other01060{%*%}\r\n"
                               "03:00 PM White Box - 03:30 PM  Call00540{%*%}\r\n", "second");
    add("3/17/2004", QVariant(), "first");
    add("2004-03-18T00:00:00", QVariant(), "alone");

    EXPECT_EQ(DayStore::ensureOneRowPerDate(db()), 2);
    EXPECT_EQ(rowsOf(day), 1);
    EXPECT_EQ(rowsOf(QDate(2004, 3, 18)), 1);
    const auto row = a.find(day);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->content.boxes[18], (SlotBox{"Dentist\nOther", 1060}));
    EXPECT_EQ(row->content.boxes[30].text, "Call");
    EXPECT_EQ(row->content.notes, "first\nsecond");
    EXPECT_EQ(DayStore::ensureOneRowPerDate(db()), 0);
    EXPECT_THROW(add("2004-03-18", {}, {}), data::DbError);
}

// The other workstation gives the day back, or deletes it, between this
// one's refused take and its read of who holds it: the day is read again and
// taken (added afresh when it went), never told as deleted. The moment is
// made exact by letting the second workstation act when this one prepares
// that read.
TEST_F(TwoWorkstations, ADayGivenBackOrDeletedDuringTheClaimIsTakenNotToldAsDeleted)
{
    struct Race {
        data::Database* other;
        const char* meanwhile;
        bool sawTake = false, done = false;
        static int authorize(void* self, int action, const char* table, const char* column, const char*, const char*)
        {
            auto* r = static_cast<Race*>(self);
            const bool selectColumn = table && column && QString(table) == "Calendar" && QString(column) == "Select";
            if (action == SQLITE_UPDATE && selectColumn) r->sawTake = true;
            if (action == SQLITE_READ && selectColumn && r->sawTake && !r->done) {
                r->done = true;
                r->other->execute(r->meanwhile);
            }
            return SQLITE_OK;
        }
    };
    for (const auto& [meanwhile, added] : {std::pair{"UPDATE Calendar SET [Select] = NULL", false},
                                           std::pair{"DELETE FROM Calendar", true}}) {
        SCOPED_TRACE(meanwhile);
        db().execute("DELETE FROM Calendar");
        ASSERT_TRUE(b.claim(day));
        Race race{beta->state.gDatabase.get(), meanwhile};
        sqlite3_set_authorizer(db().handle(), &Race::authorize, &race);
        const auto claimed = a.claim(day);
        sqlite3_set_authorizer(db().handle(), nullptr, nullptr);
        ASSERT_TRUE(race.done);
        EXPECT_TRUE(claimed) << claimed.error.toStdString();
        EXPECT_EQ(claimed.added, added);
        EXPECT_EQ(a.find(day)->select, "ALPHA");
        EXPECT_EQ(rowsOf(day), 1);
    }
}

// A save writes a box or the notes it changed only where the file still holds
// what the edit read there, or already what it writes; otherwise it writes
// nothing and names the clash, and the file keeps the other's value.
TEST_F(TwoWorkstations, ABoxOrTheNotesChangedOnBothIsAClashAndNothingIsWritten)
{
    const SlotBox meet{"Meet", BoxHeight}, longer{"Meet", 2 * SlotTwips + 20}, y{"Meet Y", BoxHeight},
        xz{"Meet XZ", BoxHeight}, none{};
    const struct {
        const char* what;
        SlotBox read, stored, mine;
        bool clash;
    } boxes[] = {
        {"changed here only", meet, meet, xz, false},
        {"changed elsewhere only", meet, y, meet, false},
        {"changed on both", meet, y, xz, true},
        {"changed on both alike", meet, xz, xz, false},
        {"stretched elsewhere, typed here", meet, longer, xz, true},
        {"emptied elsewhere, typed here", meet, none, xz, true},
        {"emptied here, changed elsewhere", meet, y, none, true},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.what);
        DayContent read, stored, mine;
        read.boxes[14] = c.read;
        stored.boxes[14] = c.stored;
        mine.boxes[14] = c.mine;
        read.notes = stored.notes = mine.notes = "n";
        ASSERT_TRUE(b.claim(day));
        ASSERT_TRUE(b.save(day, b.find(day)->content, stored));
        ASSERT_TRUE(a.claim(day));
        const auto saved = a.save(day, read, mine);
        if (c.clash) {
            EXPECT_EQ(saved.kind, DayStore::Outcome::ChangedMeanwhile);
            EXPECT_EQ(saved.clashes, QList<int>{14});
            EXPECT_EQ(saved.stored.boxes[14], c.stored);
            EXPECT_EQ(a.find(day)->content.boxes[14], c.stored);
            EXPECT_EQ(a.find(day)->select, "ALPHA");   // the lock stays with the edit
            ASSERT_TRUE(a.save(day, stored, mine));   // once the edit has read the other's value
        } else {
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved.stored.boxes[14], c.mine == c.read ? c.stored : c.mine);
        }
    }
    // The notes the same way, named after every box.
    DayContent read, stored, mine;
    read.notes = "Forms";
    stored = mine = read;
    stored.notes += " Y";
    mine.notes += " XZ";
    stored.boxes[3] = {"there", BoxHeight};
    mine.boxes[2] = mine.boxes[3] = {"here", BoxHeight};
    ASSERT_TRUE(b.claim(day));
    ASSERT_TRUE(b.save(day, b.find(day)->content, stored));
    ASSERT_TRUE(a.claim(day));
    const auto saved = a.save(day, read, mine);
    EXPECT_EQ(saved.clashes, (QList<int>{3, DayStore::NotesPlace}));
    EXPECT_EQ(a.find(day)->content.notes, "Forms Y");
    EXPECT_TRUE(a.find(day)->content.boxes[2].text.isEmpty());   // nothing at all was written
}
