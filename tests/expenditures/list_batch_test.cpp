// The list's delete and archive move of many ticked rows as one commit:
// a row another workstation holds is still skipped and named while the rows
// around it go with their exact balance moves; a commit that fails, or a
// failure that ends the whole transaction, leaves the file as it was and
// reports every row as not done.
#include "ExpenditureFixture.h"

#include "data/RecordLock.h"

#include <gtest/gtest.h>

using namespace expenditures;
using namespace expenditure_test;

namespace {

enum class Command { Delete, Archive };

struct Fixture : TwoWorkstations {
    ExpenditurePosting list{one->state.gDatabase, one->state.identity};
    std::vector<int> counted;
    Fixture()
    {
        list.onRowGone = [this](int gone) { counted.push_back(gone); };
    }
    qint64 ticked(const QString& account, const char* cost)
    {
        const qint64 idx = addRow(db, account, cur(cost));
        EXPECT_TRUE(one->state.locks().mark("Expenditures", idx));
        return idx;
    }
    BatchResult run(Command c) { return c == Command::Delete ? list.removeMarked(true) : list.archiveMarked(); }
    int count(const QString& table = "Expenditures") { return db.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    bool there(qint64 idx) { return db.scalar("SELECT 1 FROM Expenditures WHERE [Index] = ?", {idx}).isValid(); }
};

using ListBatch = Fixture;

struct MiddleCase {
    const char* name;
    Command command;
    bool accountHeld;       // else the row itself is taken for editing
    Outcome outcome;
    const char* first;      // the balance of the account of the rows that go
};

TEST_F(ListBatch, ARowHeldInTheMiddleIsSkippedAndNamedWhileTheRowsAroundItGo)
{
    const MiddleCase cases[] = {
        {"delete, the row taken for editing", Command::Delete, false, Outcome::HeldByAnother, "100130.69"},
        {"delete, its account held", Command::Delete, true, Outcome::AccountHeld, "100130.69"},
        {"archive, the row taken for editing", Command::Archive, false, Outcome::HeldByAnother, "100.0000"},
    };
    for (const MiddleCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        db.execute("DELETE FROM ExpendituresArchive");
        counted.clear();
        addAccount(db, "First", "Checking", cur("100.0000"));
        const qint64 second = addAccount(db, "Second", "Credit", cur("50.0000"));
        // Each row charges its cost to the cent: 10.12, 20.57, 0.00 and 100000.00.
        const qint64 a = ticked("First", "10.1234");
        const qint64 b = ticked("First", "20.5678");
        const qint64 middle = ticked("Second", "5.0000");
        const qint64 d = ticked("First", "0.0049");
        const qint64 e = ticked("First", "99999.9999");
        if (c.accountHeld) ASSERT_TRUE(two->state.locks().takeLock("Accounts", second));
        // Between the list's read of its ticks and the command, BETA clears
        // the middle row's tick and opens it for editing.
        list.checkpoint = [&, fired = false](const char* step) mutable {
            if (fired || c.accountHeld || !QString(step).endsWith(": start")) return;
            fired = true;
            two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = NULL WHERE [Index] = ?", {middle});
            ASSERT_TRUE(two->state.locks().takeLock("Expenditures", middle));
        };
        const BatchResult r = run(c.command);
        list.checkpoint = nullptr;

        EXPECT_EQ(r.done(), 4);
        ASSERT_EQ(r.skipped().size(), 1u);
        EXPECT_EQ(r.skipped().front().index, middle);
        EXPECT_EQ(r.skipped().front().outcome, c.outcome);
        EXPECT_EQ(r.skipped().front().holder, "BETA");
        EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4}));
        for (const qint64 gone : {a, b, d, e}) EXPECT_FALSE(there(gone));
        EXPECT_TRUE(there(middle));
        EXPECT_EQ(count("ExpendituresArchive"), c.command == Command::Archive ? 4 : 0);
        EXPECT_EQ(balance(db, "First")->toPlainString(), Currency::parse(c.first)->toPlainString());
        EXPECT_EQ(show(balance(db, "Second")), "50.00");
        if (c.accountHeld) two->state.locks().releaseLock("Accounts", second);
    }
}

TEST_F(ListBatch, AFailedCommitChangesNothingAndReportsEveryRow)
{
    for (const Command command : {Command::Delete, Command::Archive}) {
        SCOPED_TRACE(command == Command::Delete ? "delete" : "archive");
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        counted.clear();
        addAccount(db, "Acct", "Checking", cur("100.0000"));
        for (const char* cost : {"10.1234", "20.5678", "30.0001"}) ticked("Acct", cost);
        const QByteArray before = fileBytes(env.dbPath());

        // BETA is in the middle of reading the file, so ALPHA's commit cannot have it.
        data::Database& beta = *two->state.gDatabase;
        beta.execute("BEGIN");
        beta.scalar("SELECT COUNT(*) FROM Expenditures");
        db.setBusyWait(50);
        const BatchResult r = run(command);
        db.setBusyWait(data::Database::kBusyWaitMs);
        beta.execute("COMMIT");

        EXPECT_FALSE(r.queryFailed);
        EXPECT_EQ(r.done(), 0);
        ASSERT_EQ(r.skipped().size(), 3u);
        for (const RowReport& row : r.skipped()) {
            EXPECT_EQ(row.outcome, Outcome::Failed);
            EXPECT_FALSE(row.holder.isEmpty());   // the engine's text, shown with the row
        }
        // The running count went up as the rows went and back to none.
        EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 0}));
        EXPECT_EQ(fileBytes(env.dbPath()), before);
        EXPECT_EQ(show(balance(db, "Acct")), "100.00");

        // Once BETA has finished reading, the same command goes through.
        EXPECT_EQ(run(command).done(), 3);
        EXPECT_EQ(count(), 0);
    }
}

TEST_F(ListBatch, AFailureThatEndsTheTransactionWritesNothingAfterIt)
{
    for (const Command command : {Command::Delete, Command::Archive}) {
        SCOPED_TRACE(command == Command::Delete ? "delete" : "archive");
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        db.execute("DELETE FROM ExpendituresArchive");
        addAccount(db, "Acct", "Checking", cur("100.0000"));
        for (const char* cost : {"10.1234", "20.5678", "30.0001", "40"}) ticked("Acct", cost);
        const QByteArray before = fileBytes(env.dbPath());
        // The second row fails the way a full disk does: the engine rolls
        // back the whole transaction, not only the failed statement.
        int rows = 0;
        list.checkpoint = [&](const char* step) {
            const QString s(step);
            if ((s != "delete: row" && s != "archive: copy") || ++rows != 2) return;
            db.execute("ROLLBACK");
            throw data::DbError(data::err::DeviceIoError, "disk I/O error");
        };
        const BatchResult r = run(command);
        list.checkpoint = nullptr;
        EXPECT_EQ(r.done(), 0);
        EXPECT_EQ(r.skipped().size(), 4u);
        EXPECT_EQ(count(), 4);
        EXPECT_EQ(count("ExpendituresArchive"), 0);
        EXPECT_EQ(fileBytes(env.dbPath()), before);
        EXPECT_EQ(show(balance(db, "Acct")), "100.00");
    }
}

} // namespace
