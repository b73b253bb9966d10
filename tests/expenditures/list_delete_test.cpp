// The expenditures list's delete of the ticked rows: each row its own
// transaction with its balance correction, rows whose account is held skipped
// and reported, only rows still carrying this workstation's tick, nothing at
// all when the ticked rows cannot be read. And the archive list's delete,
// which moves no balance.
#include "ExpenditureFixture.h"

#include <gtest/gtest.h>

using namespace expenditures;
using namespace expenditure_test;
using testing_support::TestEnv;

namespace {

// The posting object works with the first workstation's database and identity, and ticked() marks
// rows through that same workstation, so list finds them as its own. A row added with addRow alone
// stays unticked and serves as a bystander. The mark is checked at once, because a row that failed
// to take its tick would make later counts misleading.
struct Fixture : TwoWorkstations {
    ExpenditurePosting list{one->state.gDatabase, one->state.identity};
    qint64 ticked(const QString& account, const std::optional<Currency>& cost, const QString& table = "Expenditures")
    {
        const qint64 idx = addRow(db, account, cost, "Paper", table);
        EXPECT_TRUE(one->state.locks().mark(table, idx));
        return idx;
    }
    int count(const QString& table = "Expenditures") { return db.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
};

struct DeleteCase {
    const char* name;
    const char* type;
    // Null stands for an account whose balance is empty, which is stored differently from zero.
    const char* balance;
    // Unused places are null and add no row, unlike "-", which adds a ticked row without a cost.
    const char* costs[3];     // up to three ticked rows on the account; "-" for a row with an empty cost
    bool correct;             // "Update Account Balances?" answered Yes
    const char* expected;
};

// Deleting a row takes its charge back. A checking balance rises by the cost, 100 + 10 + 5 = 115,
// while a credit balance falls, 50 - 10 - 5 = 35. An empty balance counts as zero, so a cost of 20
// leaves 20 on cash and -20 on credit. A negative cost works the other way: 100 - 40 = 60.
const DeleteCase kDeletes[] = {
    {"checking 100, costs 10 and 5", "Checking", "100", {"10", "5", nullptr}, true, "115"},
    {"credit 50, costs 10 and 5", "Credit", "50", {"10", "5", nullptr}, true, "35"},
    {"cash with empty balance, cost 20", "Cash", nullptr, {"20", nullptr, nullptr}, true, "20"},
    {"credit with empty balance, cost 20", "Credit", nullptr, {"20", nullptr, nullptr}, true, "-20"},
    {"a deposit deleted lowers checking", "Checking", "100", {"-40", nullptr, nullptr}, true, "60"},
    {"unknown type counts as checking", "Savings", "100", {"10", nullptr, nullptr}, true, "110"},
    {"an empty cost corrects nothing", "Checking", "100", {"-", "5", nullptr}, true, "105"},
    {"answered No", "Checking", "100", {"10", "5", nullptr}, false, "100"},
};

using ListDelete = Fixture;

TEST_F(ListDelete, WorkedCases)
{
    for (const DeleteCase& c : kDeletes) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so both tables are emptied first. Otherwise a second
        // "Acct" and the previous case's unticked row would upset the balance and the final count.
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        addAccount(db, "Acct", c.type, opt(c.balance));
        // Its cost of 7 would show in the balance if the row were wrongly deleted with correction:
        // the first case would end at 122 instead of 115.
        const qint64 untouched = addRow(db, "Acct", cur("7"));   // not ticked
        for (const char* cost : c.costs)
            if (cost) ticked("Acct", QString(cost) == "-" ? std::nullopt : opt(cost));
        const BatchResult r = list.removeMarked(c.correct);
        EXPECT_FALSE(r.queryFailed);
        EXPECT_TRUE(r.skipped().empty());
        EXPECT_EQ(show(balance(db, "Acct")), show(opt(c.expected)));
        EXPECT_EQ(count(), 1);
        EXPECT_TRUE(db.scalar("SELECT 1 FROM Expenditures WHERE [Index] = ?", {untouched}).isValid());
    }
}

// One row has an empty account and the other names an account that does not exist. Neither counts
// as skipped, although correction is asked for, and the unrelated account keeps its balance.
TEST_F(ListDelete, RowsWithoutAnAccountToCorrectAreDeletedWithoutCorrection)
{
    addAccount(db, "Acct", "Checking", cur("100"));
    ticked("", cur("10"));
    ticked("Gone", cur("10"));
    const BatchResult r = list.removeMarked(true);
    EXPECT_EQ(r.done(), 2);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(show(balance(db, "Acct")), "100.00");
}

TEST_F(ListDelete, AFailedTickedRowsQueryDeletesNothing)
{
    addAccount(db, "Acct", "Checking", cur("100"));
    ticked("Acct", cur("10"));
    addRow(db, "Acct", cur("5"));
    // Comparing the file's bytes also catches a lost tick or a moved balance, which a row count
    // would miss.
    const QByteArray before = fileBytes(env.dbPath());
    list.checkpoint = [](const char* step) {
        if (QString(step) == "marked: query") throw data::DbError(data::err::Generic, "the query failed");
    };
    const BatchResult r = list.removeMarked(true);
    // The flag tells a failed read apart from a list with nothing ticked, since both leave the
    // report without rows.
    EXPECT_TRUE(r.queryFailed);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(fileBytes(env.dbPath()), before);
    // The hook is still set, so the archive move meets the same failure when it reads the ticked
    // rows.
    EXPECT_EQ(list.archiveMarked().queryFailed, true);
    EXPECT_EQ(fileBytes(env.dbPath()), before);
}

TEST_F(ListDelete, AHeldAccountSkipsItsRowsAndReportsThem)
{
    const qint64 held = addAccount(db, "Held", "Checking", cur("100"));
    addAccount(db, "Free", "Credit", cur("50"));
    const qint64 a = ticked("Held", cur("10"));
    const qint64 b = ticked("Free", cur("5"));
    ASSERT_TRUE(two->state.locks().takeLock("Accounts", held));
    const BatchResult r = list.removeMarked(true);
    ASSERT_EQ(r.skipped().size(), 1u);
    EXPECT_EQ(r.skipped().front().index, a);
    EXPECT_EQ(r.skipped().front().outcome, Outcome::AccountHeld);
    EXPECT_EQ(r.skipped().front().account, "Held");
    EXPECT_EQ(r.skipped().front().holder, "BETA");
    EXPECT_EQ(show(balance(db, "Held")), "100.00");
    // The held account does not stop the other row: its credit balance still falls, 50 - 5 = 45.
    EXPECT_EQ(show(balance(db, "Free")), "45.00");
    // The skipped row is still there with its tick; without the correction it goes.
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {a}).toString(), "x1111");
    EXPECT_FALSE(db.scalar("SELECT 1 FROM Expenditures WHERE [Index] = ?", {b}).isValid());
    // Without correction no balance has to change, so BETA's hold on the account no longer matters
    // and the row is deleted.
    EXPECT_EQ(list.removeMarked(false).done(), 1);
    EXPECT_EQ(show(balance(db, "Held")), "100.00");
}

TEST_F(ListDelete, TwoWorkstationsTickingAndDeletingAtOnce)
{
    addAccount(db, "Acct", "Checking", cur("100"));
    const qint64 mine1 = ticked("Acct", cur("10"));
    const qint64 mine2 = ticked("Acct", cur("20"));
    const qint64 theirs = addRow(db, "Acct", cur("40"));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", theirs));
    ASSERT_FALSE(two->state.locks().mark("Expenditures", mine1));   // a row ticked here cannot be ticked there

    // While ALPHA deletes, BETA clears every mark and opens mine2 for editing.
    list.checkpoint = [&, fired = false](const char* step) mutable {
        // This step comes after the ticked rows are read, so both rows are already on the list
        // when their ticks vanish. The flag limits the interference to one time.
        if (!fired && QString(step) == "delete: start") {
            fired = true;
            // This must come before the lock, or it would clear the hold just taken. It also
            // removes BETA's tick on its own row, which is why that row is marked again later.
            data::RecordLocks::unlockAll(*two->state.gDatabase);
            ASSERT_TRUE(two->state.locks().takeLock("Expenditures", mine2));
        }
    };
    const BatchResult r = list.removeMarked(true);
    list.checkpoint = nullptr;
    EXPECT_EQ(r.done(), 0);   // mine1 lost its tick too, so nothing of the two went
    ASSERT_EQ(r.skipped().size(), 2u);
    // The second entry is mine2, because the report follows the order in which the rows were
    // added.
    EXPECT_EQ(r.skipped()[1].outcome, Outcome::HeldByAnother);
    EXPECT_EQ(r.skipped()[1].holder, "BETA");
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(show(balance(db, "Acct")), "100.00");

    // BETA's own delete takes only its ticked row.
    ASSERT_TRUE(two->state.locks().mark("Expenditures", theirs));
    ASSERT_TRUE(one->state.locks().mark("Expenditures", mine1));
    ExpenditurePosting beta(two->state.gDatabase, two->state.identity);
    EXPECT_EQ(beta.removeMarked(true).done(), 1);
    EXPECT_EQ(list.removeMarked(true).done(), 1);
    // The row left is mine2, which BETA still holds for editing and which has no tick of either
    // workstation.
    EXPECT_EQ(count(), 1);
    // The two deletes add up on the shared account: 100 + 40 + 10 = 150.
    EXPECT_EQ(show(balance(db, "Acct")), "150.00");
}

TEST_F(ListDelete, ListArchiveMoveCopiesTheRowsAndMovesNoBalance)
{
    addAccount(db, "Acct", "Checking", cur("100"));
    for (int i = 0; i < 3; ++i) ticked("Acct", cur("10"));
    // There is no WHERE, so all three rows get the same values and the checks below need no
    // particular order.
    db.execute("UPDATE Expenditures SET [Item ID] = 'I7', ToNumber = 3, Distance = 4.5, Posted = 'YES'");
    const BatchResult r = list.archiveMarked();
    EXPECT_EQ(r.done(), 3);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(count("ExpendituresArchive"), 3);
    const auto rows = db.rows("SELECT [Select], [Item ID], ToNumber, Distance, Posted, Cost FROM ExpendituresArchive");
    for (const auto& row : rows) {
        // The tick must not travel with the row, or the copy would arrive in the archive already
        // marked for its list's next command.
        EXPECT_TRUE(row[0].isNull());
        EXPECT_EQ(row[1].toString(), "I7");
        EXPECT_TRUE(row[2].isNull());
        EXPECT_EQ(row[3].toDouble(), 4.5);
        EXPECT_EQ(row[4].toString(), "YES");
    }
    // Had the move been treated as a delete with correction, the balance would be 130.00.
    EXPECT_EQ(show(balance(db, "Acct")), "100.00");
}

// The archived expenditures are the same operations configured for their table.
struct ConfigCase {
    const char* name;
    ExpenditureTables tables;
    const char* table;
    bool archiveMove;
    const char* balanceAfterDelete;
};

TEST_F(ListDelete, ArchiveConfigurationAsATable)
{
    const ConfigCase cases[] = {
        {"current", ExpenditureTables::current(), "Expenditures", true, "110.00"},
        {"archive", ExpenditureTables::archive(), "ExpendituresArchive", false, "100.00"},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the accounts are cleared. The first case leaves a row in each table, but neither is
        // ticked, so the second case's delete still counts exactly one.
        db.execute("DELETE FROM Accounts");
        addAccount(db, "Acct", "Checking", cur("100"));
        ExpenditurePosting p(one->state.gDatabase, one->state.identity, c.tables);
        EXPECT_EQ(p.tables().table, c.table);
        EXPECT_EQ(p.tables().hasArchiveMove(), c.archiveMove);
        const qint64 row = ticked("Acct", cur("10"), c.table);
        // A configuration without an archive move answers with queryFailed and leaves the ticked
        // row in place.
        EXPECT_EQ(p.archiveMarked().queryFailed, !c.archiveMove);
        // The move has just taken the first ticked row, so the current table needs another for the
        // delete below. The archive table still has its own.
        if (c.archiveMove) ticked("Acct", cur("10"), c.table);
        EXPECT_EQ(p.removeMarked(true).done(), 1);
        EXPECT_EQ(show(balance(db, "Acct")), c.balanceAfterDelete);
        // A save of an archived row moves no balance either.
        const qint64 kept = addRow(db, "Acct", cur("10"), "Paper", c.table);
        ASSERT_TRUE(p.save(SaveMode::Lookup, kept, entry("Acct", cur("30")), true).ok());
        // Saving replaces the old charge with the new one: 110 + 10 - 30 = 90 for the current
        // table.
        EXPECT_EQ(show(balance(db, "Acct")), c.archiveMove ? "90.00" : "100.00");
        (void)row;
    }
}

} // namespace
