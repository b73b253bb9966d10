// The list's delete and archive move of many ticked rows as one commit:
// a row another workstation holds is still skipped and named while the rows
// around it go with their exact balance moves; a commit that fails, or a
// failure that ends the whole transaction, leaves the file as it was and
// reports every row as not done.
#include "ExpenditureFixture.h"

#include "data/AmountLimit.h"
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

// Every row of a table, every column, in Index order: the whole stored state.
QStringList dump(data::Database& db, const QString& table)
{
    QStringList columns;
    QStringList out;
    for (const data::Row& row : db.rows("SELECT * FROM " + table + " ORDER BY [Index]", {}, &columns)) {
        QStringList cells;
        for (size_t i = 0; i < row.size(); ++i)
            cells << columns[int(i)] + "=" + (row[i].isNull() ? QString("NULL") : row[i].toString());
        out << cells.join('|');
    }
    return out;
}

// One line a row, so a difference shows as lines.
std::string lines(const QStringList& rows) { return rows.join('\n').toStdString(); }

QString cell(const QString& row, const QString& column)
{
    for (const QString& c : row.split('|'))
        if (c.section('=', 0, 0) == column) return c.section('=', 1);
    return {};
}

QString report(const RowReport& r)
{
    return QString("%1 %2 %3 %4").arg(r.index).arg(int(r.outcome)).arg(r.holder, r.account);
}

struct WholeCase {
    const char* name;
    Command command;
    bool passingLargest;    // rows 17 and 18 ticked: a balance passes the largest part way
    bool rowByRow;          // so the rows go one at a time
};

TEST_F(ListBatch, TheWholeFileAfterACommandIsWhatEachTickedRowAloneWouldLeave)
{
    const WholeCase cases[] = {
        {"delete", Command::Delete, false, false},
        {"delete, a balance passing the largest", Command::Delete, true, true},
        {"archive", Command::Archive, true, false},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Command command = c.command;
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        db.execute("DELETE FROM ExpendituresArchive");
        db.execute("DELETE FROM sqlite_sequence");
        // Archive numbers go on from the last one ever given, not from the highest left.
        for (int i = 0; i < 3; ++i) addRow(db, "Bank", cur("1"), "Old", "ExpendituresArchive");
        db.execute("DELETE FROM ExpendituresArchive WHERE [Index] = 3");

        addAccount(db, "Bank", "Checking", cur("1000.0000"));
        addAccount(db, "Card", "Credit", cur("50.0000"));
        const qint64 heldAccount = addAccount(db, "Held", "Checking", cur("10.0000"));
        addAccount(db, "Big", "Checking", cur("0"));
        addAccount(db, "Full", "Checking", cur("922337203685477.0000"));
        addAccount(db, "Empty", "Checking", std::nullopt);
        addAccount(db, "Bank", "Credit", cur("7.0000"));   // a second of the name: never moved
        struct Row {
            const char* account;
            const char* cost;
            bool tick;
        };
        const Row rows[] = {
            {"Bank", "10.1234", true},                     // 1
            {"Card", "20.5678", true},                     // 2
            {"Bank", "5", false},                          // 3 not ticked
            {"Held", "3.3333", true},                      // 4 its account held
            {"Bank", "7.77", true},                        // 5 taken for editing by BETA
            {"Big", "922337203685477.5807", true},         // 6 the largest cost
            {"Big", "0.0049", true},                       // 7 charges nothing
            {"Held", "0.0049", true},                      // 8 charges nothing to a held account
            {"Empty", "5", true},                          // 9
            {"Empty", "-5", true},                         // 10 moves back to zero, not to empty
            {"", "1", true},                               // 11 no account
            {"Nowhere", "1", true},                        // 12 no such account
            {"Bank", nullptr, true},                       // 13 no cost
            {"Card", "-2.005", true},                      // 14 a deposit, half a cent
            {"Bank", "1", false},                          // 15 ticked by BETA
            {"Bank", "2", true},                           // 16 deleted by BETA
            {"Full", "1.0000", true},                      // 17 would pass the largest balance
            {"Full", "-0.5000", true},                     // 18
        };
        for (const Row& r : rows) {
            const qint64 idx = addRow(db, r.account, opt(r.cost));
            db.execute("UPDATE Expenditures SET [Time] = '10:15', Tax = ?, [Check No] = ?, [Receipt No] = 'R', "
                       "[Paid To] = 'Shop', Remarks = 'long text', [Item ID] = ?, Destination = 'Town', "
                       "Distance = 2.5, ToNumber = 9 WHERE [Index] = ?",
                       {cur("0.1234").toVariant(), QString::number(idx * 7), QString("item %1").arg(idx), idx});
            if (r.tick && (idx < 17 || c.passingLargest)) EXPECT_TRUE(one->state.locks().mark("Expenditures", idx));
        }
        ASSERT_TRUE(two->state.locks().mark("Expenditures", 15));
        const QStringList rowsBefore = dump(db, "Expenditures");
        const QStringList archiveBefore = dump(db, "ExpendituresArchive");
        const QStringList accountsBefore = dump(db, "Accounts");
        ASSERT_TRUE(two->state.locks().takeLock("Accounts", heldAccount));

        QStringList steps;
        list.checkpoint = [&, fired = false](const char* step) mutable {
            steps << step;
            if (fired || !QString(step).endsWith(": start")) return;
            fired = true;
            data::Database& beta = *two->state.gDatabase;
            beta.execute("UPDATE Expenditures SET [Select] = NULL WHERE [Index] = 5");
            ASSERT_TRUE(two->state.locks().takeLock("Expenditures", 5));
            beta.execute("DELETE FROM Expenditures WHERE [Index] = 16");
        };
        const BatchResult r = run(command);
        list.checkpoint = nullptr;
        two->state.locks().releaseLock("Accounts", heldAccount);

        EXPECT_EQ(steps.contains("delete: row") || steps.contains("archive: copy"), c.rowByRow);
        QStringList reports;
        for (const RowReport& row : r.rows) reports << report(row);
        // Rows 17 and 18 are left as they were when not ticked.
        auto ticked = [&](QStringList expected) {
            if (!c.passingLargest) expected.removeIf([](const QString& e) { return e.startsWith("17") || e.startsWith("18"); });
            return expected;
        };
        const QString tooLarge = data::amountTooLargeText();
        QStringList gone;
        if (command == Command::Delete) {
            EXPECT_EQ(lines(reports), lines(ticked({"1 0  ", "2 0  ", "4 4 BETA Held", "5 3 BETA ", "6 0  ", "7 0  ",
                                                    "8 0  ", "9 0  ", "10 0  ", "11 0  ", "12 0  ", "13 0  ", "14 0  ",
                                                    "16 1  ", "17 6 " + tooLarge + " ", "18 0  "})));
            gone = ticked({"1", "2", "6", "7", "8", "9", "10", "11", "12", "13", "14", "18"});
            EXPECT_EQ(lines(dump(db, "ExpendituresArchive")), lines(archiveBefore));
            QStringList accounts = accountsBefore;
            auto balanceIs = [&](int row, const char* was, const char* now) {
                ASSERT_TRUE(accounts[row].contains(QString("|Balance=%1|").arg(was))) << accounts[row].toStdString();
                accounts[row].replace(QString("|Balance=%1|").arg(was), QString("|Balance=%1|").arg(now));
            };
            balanceIs(0, "10000000", "10101200");                          // Bank + 10.12
            balanceIs(1, "500000", "314300");                              // Card - 20.57 + 2.00 (half a cent to even)
            balanceIs(3, "0", "9223372036854775800");                      // Big + the largest to the cent
            if (c.passingLargest) balanceIs(4, "9223372036854770000", "9223372036854765000");   // Full - 0.50 only
            balanceIs(5, "NULL", "0");                                     // Empty + 5 - 5
            EXPECT_EQ(lines(dump(db, "Accounts")), lines(accounts));
        } else {
            EXPECT_EQ(lines(reports), lines(ticked({"1 0  ", "2 0  ", "4 0  ", "5 3 BETA ", "6 0  ", "7 0  ", "8 0  ",
                                                    "9 0  ", "10 0  ", "11 0  ", "12 0  ", "13 0  ", "14 0  ", "16 1  ",
                                                    "17 0  ", "18 0  "})));
            gone = ticked({"1", "2", "4", "6", "7", "8", "9", "10", "11", "12", "13", "14", "17", "18"});
            EXPECT_EQ(lines(dump(db, "Accounts")), lines(accountsBefore));
            // Each goes to the archive in Index order, numbered on from 3,
            // with every value but its tick and ToNumber.
            QStringList archive = archiveBefore;
            qint64 next = 4;
            for (const QString& line : rowsBefore) {
                if (!gone.contains(cell(line, "Index"))) continue;
                QStringList cells = line.split('|');
                for (QString& c : cells) {
                    const QString column = c.section('=', 0, 0);
                    if (column == "Index") c = QString("Index=%1").arg(next++);
                    if (column == "Select" || column == "ToNumber") c = column + "=NULL";
                }
                archive << cells.join('|');
            }
            EXPECT_EQ(lines(dump(db, "ExpendituresArchive")), lines(archive));
            EXPECT_EQ(db.scalar("SELECT seq FROM sqlite_sequence WHERE name = 'ExpendituresArchive'").toLongLong(),
                      next - 1);
        }
        QStringList left;
        for (const QString& line : rowsBefore) {
            const QString idx = cell(line, "Index");
            if (idx == "16" || gone.contains(idx)) continue;
            // BETA's hold replaced this workstation's tick.
            left << (idx == "5" ? QString(line).replace("Select=x1111|", "Select=BETA|") : line);
        }
        EXPECT_EQ(lines(dump(db, "Expenditures")), lines(left));
        EXPECT_EQ(r.done(), gone.size());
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

struct FailureCase {
    const char* name;
    Command command;
    const char* step;       // the step that fails
    int turn;               // ... the n-th time it runs
    bool endsWhole;         // the way a full disk does: the engine rolls back the whole transaction
    bool nearLargest;       // the account's balance is near the largest, so the rows go one at a time
};

TEST_F(ListBatch, AFailureThatEndsTheTransactionWritesNothingAfterIt)
{
    const FailureCase cases[] = {
        {"delete, its start", Command::Delete, "delete: start", 1, false, false},
        {"delete, a balance", Command::Delete, "delete: ticked balance", 1, false, false},
        {"delete, a balance, whole", Command::Delete, "delete: ticked balance", 1, true, false},
        {"delete, the rows", Command::Delete, "delete: ticked rows", 1, false, false},
        {"delete, the rows, whole", Command::Delete, "delete: ticked rows", 1, true, false},
        {"archive, its start", Command::Archive, "archive: start", 1, false, false},
        {"archive, the copy", Command::Archive, "archive: copy ticked", 1, false, false},
        {"archive, the copy, whole", Command::Archive, "archive: copy ticked", 1, true, false},
        {"archive, the rows", Command::Archive, "archive: delete ticked", 1, false, false},
        {"archive, the rows, whole", Command::Archive, "archive: delete ticked", 1, true, false},
        // One at a time: the first row's balance would pass the largest and
        // fails alone; the second ends it all.
        {"delete, row by row, whole", Command::Delete, "delete: row", 2, true, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Accounts");
        db.execute("DELETE FROM Expenditures");
        db.execute("DELETE FROM ExpendituresArchive");
        const char* opening = c.nearLargest ? "922337203685477.0000" : "100.0000";
        addAccount(db, "Acct", "Checking", cur(opening));
        // Only the first row's delete raises the balance.
        for (const char* cost : {"10.1234", "-20.5678", "-30.0001", "-40"}) ticked("Acct", cost);
        const QByteArray before = fileBytes(env.dbPath());
        int turns = 0;
        list.checkpoint = [&](const char* step) {
            if (QString(step) != c.step || ++turns != c.turn) return;
            if (c.endsWhole) db.execute("ROLLBACK");
            throw data::DbError(data::err::DeviceIoError, "disk I/O error");
        };
        const BatchResult r = run(c.command);
        list.checkpoint = nullptr;
        EXPECT_EQ(r.done(), 0);
        EXPECT_EQ(r.skipped().size(), 4u);
        EXPECT_EQ(count(), 4);
        EXPECT_EQ(count("ExpendituresArchive"), 0);
        EXPECT_EQ(fileBytes(env.dbPath()), before);
        EXPECT_EQ(balance(db, "Acct")->toPlainString(), cur(opening).toPlainString());
    }
}

} // namespace
