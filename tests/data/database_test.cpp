/*
 * Runs the data layer against real database files and checks what is stored, what is refused and
 * which DbError number reports a refusal. The tests share no variables: they create their own
 * TestEnv or temporary folder and open handles on a file there. Upgrade tests open the file in an
 * inner scope, drop tables or indexes, let the handle go, then reopen the file and ask for the
 * missing parts to be built. Tests of settings and transactions depend on scope as well, because
 * the guards undo or restore when they are destroyed. Where two workstations matter, two handles
 * on one file take turns and each is asked what the other did.
 */
#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/RecordLock.h"
#include "data/Recordset.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;
using testing_support::TestEnv;

namespace {
// Adds a client through Recordset and returns the new row's key, which callers use as the [Index]
// value in SQL and in lock calls. A DbError from update() passes straight through, and the
// duplicate-name tests depend on that.
qint64 addClient(Database& db, const QString& name, const QString& balance = "0")
{
    // shared_from_this() needs a Database already owned by a shared_ptr, as the ones from
    // Database::open are.
    Recordset rs(db.shared_from_this(), "Clients");
    rs.addNew();
    rs.setField("Client Name", name);
    // The parse result is dereferenced directly, so balance must be text that parses as an amount.
    // Amounts are stored as whole ten-thousandths: "12.3456" becomes 123456.
    rs.setField("Balance", Currency::parse(balance)->toVariant());
    rs.update();
    return rs.lastModified();
}
} // namespace

TEST(Catalogue, NewFileHasEveryTableWithColumnsInOrder)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    for (const TableDef& t : Catalogue::instance().tables()) {
        EXPECT_TRUE(db->tableExists(t.name)) << t.name.toStdString();
        // Comparing the lists checks order as well as content, so a column moved within a table
        // fails here.
        EXPECT_EQ(db->columnNames(t.name), t.columnNames()) << t.name.toStdString();
    }
    // The loop compares the file with the catalogue itself, so it would not notice a table removed
    // from both. The fixed count does.
    EXPECT_EQ(Catalogue::instance().tables().size(), 16);
    // Positions the screens read by number.
    struct Pos { const char* table; int pos; const char* column; };
    for (auto p : {Pos{"Clients", 2, "Client Name"}, Pos{"Invoices", 2, "Invoice Number"},
                   Pos{"InvoicesArchive", 2, "Invoice Number"}, Pos{"Routines", 2, "Event"},
                   Pos{"Expenditures", 1, "Index"}, Pos{"Expenditures", 4, "Description"},
                   Pos{"ExpendituresArchive", 4, "Description"}}) {
        Recordset rs(db, p.table);
        EXPECT_EQ(rs.fieldName(p.pos), p.column) << p.table;
    }
}

TEST(Catalogue, MissingTablesAreBuiltAndExistingLeftAlone)
{
    TestEnv env;
    {
        // The inner scope releases this handle before the file is opened again, so the later
        // checks see what was written to disk.
        auto db = Database::open(env.dbPath());
        addClient(*db, "Keep Me");
        for (auto t : {"Accounts", "Expenditures", "ExpendituresArchive"}) db->execute(QString("DROP TABLE [%1]").arg(t));
    }
    auto db = Database::open(env.dbPath());
    // Opening an existing file does not rebuild dropped tables. That takes the explicit
    // createMissingTables() call below.
    EXPECT_FALSE(db->tableExists("Accounts"));
    EXPECT_EQ(db->createMissingTables(), (QStringList{"Accounts", "Expenditures", "ExpendituresArchive"}));
    // A second call finds nothing to do, so the upgrade can be repeated without harm to the rows
    // already there.
    EXPECT_TRUE(db->createMissingTables().isEmpty());
    EXPECT_EQ(db->scalar("SELECT [Client Name] FROM Clients").toString(), "Keep Me");
    // The built Expenditures refuses a zero-length Check No and takes long remarks.
    try {
        db->execute("INSERT INTO Expenditures ([Check No]) VALUES ('')");
        // FAIL() records the failure and returns from the test. It does not throw by default, so
        // the catch below cannot swallow it.
        FAIL() << "zero-length accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::ZeroLengthText);
    }
    db->execute("INSERT INTO Expenditures ([Check No], Remarks, Distance) VALUES ('1', ?, 12.5)", {QString(300, 'r')});
    EXPECT_EQ(db->scalar("SELECT length(Remarks) FROM Expenditures").toInt(), 300);
}

TEST(Database, BadFilesGiveClearErrors)
{
    QTemporaryDir dir;
    const QString junk = dir.path() + "/Dictalyne.mdb";
    {
        // The scope closes the file, which flushes the bytes to disk before Database::open reads
        // them.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file needs content that is not a database header. SQLite accepts an empty file as a
        // new, empty database, so a zero-byte file would not provoke the error.
        f.write(QByteArray(4096, 'z'));
    }
    try {
        Database::open(junk);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::NotADatabase);
    }
    try {
        // With false as the second argument a missing file is an error. Calls that leave the
        // argument out, as in the next test, get a new file.
        Database::open(dir.path() + "/missing.mdb", false);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
    }
}

TEST(Database, AWriteRefusedBecauseTheFileCannotBeWrittenSaysSoAndWhy)
{
    // The engine refuses the write as it does for a file opened read-only
    // (the tests run with rights that would write through the file's own
    // read-only setting, so the refusal is asked of the engine directly).
    struct Case { const char* name; QFile::Permissions file, folder; const char* why; };
    const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const QFile::Permissions ro = QFile::ReadOwner | QFile::ReadUser;
    // A folder needs its execute bit to be entered, so both folder settings carry it. Without it
    // the file inside could not be reached at all, and the cause would no longer be the missing
    // write permission.
    const QFile::Permissions dirRw = rw | QFile::ExeOwner | QFile::ExeUser;
    const QFile::Permissions dirRo = ro | QFile::ExeOwner | QFile::ExeUser;
    const Case cases[] = {
        {"file read-only", ro, dirRw, "the file is read-only"},
        {"folder read-only", rw, dirRo, "its folder is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/Dictalyne.mdb";
        // The file is opened while everything is still writable, so opening succeeds and the
        // insert is the step that gets refused.
        auto db = Database::open(path);
        // query_only supplies the refusal, while the permissions set next decide which reason the
        // error text gives.
        db->execute("PRAGMA query_only = ON");
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.folder));
        try {
            db->execute("INSERT INTO Clients ([Client Name]) VALUES ('Ann')");
            // ADD_FAILURE() lets the loop carry on, where FAIL() would return before the
            // permissions below are put back.
            ADD_FAILURE() << "the write went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::PermissionDenied);
            // SQLite's own message is "attempt to write a readonly database". The user must get
            // the program's wording in its place.
            EXPECT_FALSE(e.text().contains("attempt to write")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("cannot be written")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.why)) << e.text().toStdString();
        }
        // QTemporaryDir deletes its folder at the end of this pass, and an ordinary user can
        // delete a file only from a folder with write permission.
        QFile::setPermissions(dir.path(), dirRw);
        QFile::setPermissions(path, rw);
    }
}

TEST(Recordset, TypedFieldsAndUniqueNamesIgnoreCase)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    addClient(*db, "O´Brien", "12.3456");
    Recordset rs(db, "SELECT * FROM Clients WHERE [Client Name] = ?", {"o´brien"});
    // An ASSERT, because the lines below read and edit the current row and need one to exist.
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("Balance").value<Currency>().raw(), 123456);
    // Phone was not set by addClient, so it is Null in the file and reads back as an invalid
    // QVariant.
    EXPECT_FALSE(rs.field("Phone").isValid());
    try {
        // Differs from the stored name in letter case alone, so the unique rule must ignore case
        // just as the query above does.
        addClient(*db, "O´BRIEN");
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::DuplicateKey);
    }
    // Empty text is stored as Null.
    rs.edit();
    rs.setField("Phone", QString(""));
    rs.update();
    // Asks the file through SQL and not through rs, so the check does not depend on how Recordset
    // presents a Null.
    EXPECT_TRUE(db->scalar("SELECT [Phone] IS NULL FROM Clients").toBool());
}

TEST(Recordset, NavigationFindAndDelete)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    for (auto n : {"Ann", "Bob", "Cy", "Dee"}) addClient(*db, n);
    // Descending order gives Dee, Cy, Bob, Ann at positions 0 to 3, which is why Bob is expected
    // at position 2 below.
    Recordset rs(db, "SELECT * FROM Clients ORDER BY [Client Name] DESC");
    EXPECT_EQ(rs.text("Client Name"), "Dee");
    rs.moveLast();
    EXPECT_EQ(rs.text("Client Name"), "Ann");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Past the last row there is no current record, so reading a field throws and does not return
    // an empty value.
    EXPECT_THROW(rs.field("Client Name"), DbError);
    // findFirst searches from the start even when the cursor stands past the end. LIKE ignores
    // ASCII case, so "b%" matches Bob.
    EXPECT_TRUE(rs.findFirst("[Client Name] LIKE ?", {"b%"}));
    EXPECT_EQ(rs.absolutePosition(), 2);
    // Bob is the sole match. A search that fails returns false and leaves the cursor where it was.
    EXPECT_FALSE(rs.findNext("[Client Name] LIKE ?", {"b%"}));
    EXPECT_EQ(rs.absolutePosition(), 2);
    const qint64 bob = rs.bookmark();
    rs.moveFirst();
    rs.setBookmark(bob);
    EXPECT_EQ(rs.text("Client Name"), "Bob");
    // After remove() the cursor stays in the gap: reading gives NoCurrentRecord until a move, and
    // moveNext() lands on Ann, the row that followed Bob.
    rs.remove();
    try { rs.field("Client Name"); FAIL(); } catch (const DbError& e) { EXPECT_EQ(e.number(), err::NoCurrentRecord); }
    rs.moveNext();
    EXPECT_EQ(rs.text("Client Name"), "Ann");
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST(Recordset, TransactionsAreAllOrNothing)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    addClient(*db, "Ann", "10");
    try {
        // The guard rolls back when it is destroyed without commit(). The exception from the
        // duplicate leaves the block before commit() runs, so the balance update is undone too.
        Database::Transaction tx(*db);
        db->execute("UPDATE Clients SET Balance = Balance + ?", {Currency::fromUnits(5).toVariant()});
        addClient(*db, "ann");   // duplicate: the whole change goes
        tx.commit();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::DuplicateKey);
    }
    // 100000 is the original 10 in ten-thousandths. Had the duplicate been accepted, no exception
    // would come, but this check and the row count would both fail.
    EXPECT_EQ(db->scalar("SELECT Balance FROM Clients").toLongLong(), 100000);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Clients").toInt(), 1);
}

TEST(TwoWorkstations, ChangesAndDeletionsShowOnTheOtherHandle)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "-2222");
    const qint64 ann = addClient(*a->state.gDatabase, "Ann");
    addClient(*a->state.gDatabase, "Bob");

    // Ordering by [Index] puts Ann first, so the cursor of rsB rests on the row that the other
    // workstation changes and then deletes.
    Recordset rsB(b->state.gDatabase, "SELECT * FROM Clients ORDER BY [Index]");
    Recordset rsA(a->state.gDatabase, "Clients");
    rsA.edit();
    rsA.setField("City", "Leeds");
    rsA.update();
    rsB.refresh();
    EXPECT_EQ(rsB.text("City"), "Leeds");

    a->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {ann});
    // A row deleted through the other handle keeps its place in rsB. Reading or editing it reports
    // RecordDeleted, unlike the NoCurrentRecord that follows the recordset's own remove().
    rsB.refresh();
    try { rsB.field("Client Name"); FAIL(); } catch (const DbError& e) { EXPECT_EQ(e.number(), err::RecordDeleted); }
    rsB.moveFirst();
    try { rsB.edit(); FAIL(); } catch (const DbError& e) { EXPECT_EQ(e.number(), err::RecordDeleted); }
    // The deleted row still occupies the first place, so one step forward reaches Bob.
    rsB.moveNext();
    EXPECT_EQ(rsB.text("Client Name"), "Bob");
}

TEST(TwoWorkstations, LocksAndMarks)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "-2222");
    auto& dbA = *a->state.gDatabase;
    const qint64 row = addClient(dbA, "Ann");
    const qint64 row2 = addClient(dbA, "Bob");
    RecordLocks la = a->state.locks(), lb = b->state.locks();

    // Only one of two takers wins.
    EXPECT_TRUE(la.takeLock("Clients", row));
    // Losing the race is an ordinary false result, not an exception, so callers must check the
    // return value.
    EXPECT_FALSE(lb.takeLock("Clients", row));
    EXPECT_EQ(lb.holder("Clients", row).toString(), "ALPHA");
    // The holder's text alone does not say whether a row is free to use. It is compared with the
    // asking workstation's identity, so one's own lock does not count as held by another.
    EXPECT_TRUE(isHeldByAnother(lb.holder("Clients", row), b->state.identity));
    EXPECT_FALSE(isHeldByAnother(la.holder("Clients", row), a->state.identity));
    EXPECT_FALSE(lb.releaseLock("Clients", row));   // a foreign lock is left alone
    EXPECT_TRUE(la.releaseLock("Clients", row));
    // An empty holder means the row is free.
    EXPECT_TRUE(lb.holder("Clients", row).toString().isEmpty());

    // A mark holds the row against the other workstation, not against its owner.
    EXPECT_TRUE(lb.mark("Clients", row));
    // A lock shows the workstation's name, but a mark shows "x" followed by the second value given
    // to workstation(): "-2222" becomes "x-2222", sign included.
    EXPECT_EQ(la.holder("Clients", row).toString(), "x-2222");
    EXPECT_FALSE(la.mark("Clients", row));
    EXPECT_FALSE(la.takeLock("Clients", row));
    EXPECT_TRUE(lb.takeLock("Clients", row));       // own mark turns into the lock
    // Releasing the lock does not bring the earlier mark back. The row is free again, so markAll
    // below can claim both rows.
    EXPECT_TRUE(lb.releaseLock("Clients", row));

    EXPECT_EQ(la.markAll("Clients", "SELECT [Index] FROM Clients"), 2);
    // clearMarks removes the caller's own marks, so B clears none of the two that A holds.
    EXPECT_EQ(lb.clearMarks("Clients"), 0);
    EXPECT_EQ(la.clearMarks("Clients"), 2);
    EXPECT_TRUE(lb.mark("Clients", row2));
    EXPECT_TRUE(la.takeLock("Clients", row));
    // unlockAll takes a database and no workstation, so it clears across owners and kinds: B's
    // mark on row2 and A's lock on row make 2.
    EXPECT_EQ(RecordLocks::unlockAll(dbA), 2);
    EXPECT_TRUE(lb.holder("Clients", row2).toString().isEmpty());
}

TEST(Catalogue, ItemsAreLookedUpByTheirInvoiceThroughAnIndexOlderFilesGainToo)
{
    TestEnv env;
    const auto plan = [](Database& db, const char* table) {
        QString all;
        // EXPLAIN QUERY PLAN returns the steps SQLite would take without running the query. Column
        // 3 holds the readable detail, such as "SEARCH ... USING INDEX ...".
        Statement st(db.handle(), QString("EXPLAIN QUERY PLAN SELECT * FROM [%1] WHERE [Invoice Index] = 7").arg(table));
        while (st.step()) all += st.value(3).toString() + "\n";
        return all;
    };
    {
        auto db = Database::open(env.dbPath());
        for (auto t : {"InvoiceItems", "InvoiceItemsArchive"})
            EXPECT_TRUE(plan(*db, t).contains("USING INDEX")) << t << plan(*db, t).toStdString();
        // The row is stored before the index is dropped, so the rebuilt index has to take in
        // existing data.
        db->execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID]) VALUES (7, 'kept')");
        // A file from before the index.
        db->execute("DROP INDEX [InvoiceItems Invoice Index]");
        EXPECT_FALSE(plan(*db, "InvoiceItems").contains("USING INDEX"));
    }
    auto db = Database::open(env.dbPath());
    // Just the dropped index is reported. The one on InvoiceItemsArchive was left in place and is
    // not built again.
    EXPECT_EQ(db->createMissingIndexes(), QStringList{"InvoiceItems Invoice Index"});
    EXPECT_TRUE(db->createMissingIndexes().isEmpty());
    EXPECT_TRUE(plan(*db, "InvoiceItems").contains("USING INDEX"));
    EXPECT_EQ(db->scalar("SELECT [Item ID] FROM InvoiceItems WHERE [Invoice Index] = 7").toString(), "kept");
}

// Statements are kept prepared between calls: a call leaves nothing running
// that would hold the file against another workstation's write, a statement
// used again while an earlier use is still reading gets its own, and past
// the cache's size every text still runs.
TEST(Database, KeptStatementsHoldNothingBetweenCalls)
{
    TestEnv env;
    auto a = Database::open(env.dbPath());
    auto b = Database::open(env.dbPath());
    // Balances are 0 to 4, so the total is 10, or 100000 as stored. Leaving out C0 changes
    // nothing, leaving out C4 gives 60000 and leaving out C1 gives 90000.
    for (int i = 0; i < 5; ++i) addClient(*a, QString("C%1").arg(i), QString::number(i));
    const QString sum = "SELECT SUM(Balance) FROM Clients WHERE [Client Name] <> ?";
    EXPECT_EQ(a->scalar(sum, {"C0"}).toLongLong(), 100000);
    EXPECT_EQ(a->rows("SELECT [Index] FROM Clients ORDER BY [Index]").size(), 5u);
    // With no waiting time, a read lock left behind by a makes the BEGIN fail at once and does not
    // just delay it.
    b->setBusyWait(0);
    EXPECT_NO_THROW(b->execute("BEGIN EXCLUSIVE"));
    // Gives up the exclusive lock, which would otherwise block the reads through a that follow.
    b->execute("ROLLBACK");

    // The same text run again from inside a row of its own reading.
    a->defineFunction("again", 1, [&](const std::vector<QVariant>& v) {
        return a->scalar(sum, {v[0]});
    });
    // The outer reading is still open while again() runs sum once for each client, so the inner
    // calls must not reset or rebind the outer statement.
    const auto nested = a->rows("SELECT again([Client Name]) FROM Clients ORDER BY [Index]");
    ASSERT_EQ(nested.size(), 5u);
    EXPECT_EQ(nested[0][0].toLongLong(), 100000);
    EXPECT_EQ(nested[4][0].toLongLong(), 60000);
    EXPECT_EQ(a->scalar(sum, {"C4"}).toLongLong(), 60000);

    // Each number makes a different SQL text, so these crowd the cache. The sum after the loop
    // must then work whether its statement was kept or has to be prepared again.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(a->scalar(QString("SELECT %1").arg(i)).toInt(), i);
    EXPECT_EQ(a->scalar(sum, {"C1"}).toLongLong(), 90000);
    EXPECT_THROW(a->execute("SELECT nothing FROM Clients"), DbError);
    // execute() returns the number of rows changed. It also shows that the failed statement before
    // it left the handle usable.
    EXPECT_EQ(a->execute("UPDATE Clients SET City = ? WHERE [Client Name] = ?", {"Leeds", "C2"}), 1);
}

// The columns the lists order by and the balance chain walks get indexes; an
// older file without them gains them when the program upgrades it.
TEST(Catalogue, ListAndChainColumnsAreIndexedOlderFilesGainThem)
{
    TestEnv env;
    const auto plan = [](Database& db, const QString& sql) {
        QString all;
        Statement st(db.handle(), "EXPLAIN QUERY PLAN " + sql);
        while (st.step()) all += st.value(3).toString() + "\n";
        return all;
    };
    // These queries select only [Index], so SQLite may answer from the index alone and print
    // "USING COVERING INDEX". The checks therefore look for "INDEX" and not "USING INDEX".
    const QStringList queries{
        "SELECT [Index] FROM Invoices WHERE [Client Name] = 'A' AND [Index] > 3 ORDER BY [Index]",
        "SELECT [Index] FROM Invoices ORDER BY [Client Name], [Index]",
        "SELECT [Index] FROM Payments WHERE [Invoice Index] = 3",
        "SELECT [Index] FROM Payments WHERE [Client Name] = 'A'",
        "SELECT [Index] FROM PaymentsArchive WHERE [Client Name] = 'A'",
        "SELECT [Index] FROM PaymentBookings WHERE [Payment Index] = 3",
        "SELECT [Index] FROM Expenditures WHERE Account = 'A'",
        "SELECT [Index] FROM Expenditures ORDER BY Category, [Index]",
        "SELECT [Index] FROM ExpendituresArchive WHERE Account = 'A'"};
    // Eight names stand for nine queries, as the first two both use the client name column of
    // Invoices.
    const QStringList names{"Invoices Client Name", "Payments Invoice Index", "Payments Client Name Date", "PaymentBookings Payment Index",
                            "PaymentsArchive Client Name Date", "Expenditures Account", "Expenditures Category", "ExpendituresArchive Account"};
    {
        auto db = Database::open(env.dbPath());
        for (const QString& q : queries) EXPECT_TRUE(plan(*db, q).contains("INDEX")) << q.toStdString() << plan(*db, q).toStdString();
        // A client's latest payment comes straight from the index, with no sort.
        const QString latest = "SELECT [Index] FROM Payments WHERE [Client Name] = 'A' ORDER BY [Date] DESC, [Index] DESC LIMIT 1";
        // "TEMP B-TREE" is how SQLite's plan reports a separate sorting step. An index on client
        // name and then date, read backwards, already yields the latest payment first.
        EXPECT_FALSE(plan(*db, latest).contains("TEMP B-TREE")) << plan(*db, latest).toStdString();
        // The index names contain spaces, so they must be quoted before they are put into the SQL.
        for (const QString& n : names) db->execute("DROP INDEX " + quoteName(n));
        EXPECT_FALSE(plan(*db, queries[0]).contains("INDEX"));
        // An older file has the payments' one-column client index instead.
        db->execute("CREATE INDEX [Payments Client Name] ON Payments ([Client Name])");
    }
    auto db = Database::open(env.dbPath());
    const QStringList built = db->createMissingIndexes();
    // Looks for each name separately, so the order of the returned list does not matter.
    for (const QString& n : names) EXPECT_TRUE(built.contains(n)) << n.toStdString();
    for (const QString& q : queries) EXPECT_TRUE(plan(*db, q).contains("INDEX")) << q.toStdString();
    // Building the two-column index also removes the older one-column index on the same leading
    // column.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Payments Client Name'").toInt(), 0);
    EXPECT_TRUE(db->createMissingIndexes().isEmpty());
    // One left behind by another workstation's older program goes too.
    db->execute("CREATE INDEX [Payments Client Name] ON Payments ([Client Name])");
    // The list names indexes that were built, not ones removed. It is empty here although the call
    // drops the leftover, as the count below confirms.
    EXPECT_TRUE(db->createMissingIndexes().isEmpty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Payments Client Name'").toInt(), 0);
}

// A move of rows within the file leaves the pages it frees as they are while
// it runs, and gives the handle its own setting back afterwards, whether the
// move was kept or rolled back; a handle that clears nothing is left alone.
TEST(Database, AMoveWithinTheFileLeavesFreedPagesAndGivesTheSettingBack)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    for (const qint64 own : {1, 0}) {
        db->execute(QString("PRAGMA secure_delete = %1").arg(own));
        for (const bool keep : {true, false}) {
            {
                // Declared before the transaction so that it is destroyed after it: the commit or
                // rollback finishes first, then the handle's setting is given back.
                Database::MoveWithinFile move(*db);
                // A handle set to 1 is lowered to 2 for the move, while a handle at 0 stays at 0
                // and is not raised to 2.
                EXPECT_EQ(db->scalar("PRAGMA secure_delete").toLongLong(), own == 1 ? 2 : 0);   // 2: the engine's "fast"
                Database::Transaction tx(*db);
                addClient(*db, QString("%1 %2").arg(keep ? "Kept" : "Dropped").arg(own));
                if (keep) tx.commit();
            }
            EXPECT_EQ(db->scalar("PRAGMA secure_delete").toLongLong(), own);
        }
    }
    // Four names were added and two rolled back. The inner query sorts them, because group_concat
    // joins rows in the order it receives them.
    EXPECT_EQ(db->scalar("SELECT group_concat(n) FROM (SELECT [Client Name] AS n FROM Clients ORDER BY n)").toString(),
              "Kept 0,Kept 1");
}

// A change of many rows has more room in memory while it runs, and the
// handle has its own room back afterwards, whether the change was kept or
// rolled back; the rolled-back change leaves nothing behind.
TEST(Database, ABulkChangeHasRoomWhileItRunsAndGivesItBack)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    // The handle's own values are read first, so the test holds whatever defaults the engine or
    // the program sets.
    const qint64 own = db->scalar("PRAGMA cache_size").toLongLong();
    const qint64 ownTemp = db->scalar("PRAGMA temp_store").toLongLong();
    for (const bool keep : {true, false}) {
        {
            Database::RoomForBulkChange room(*db);
            // A lower number means more memory here: for example, -8000 allows 8000 KiB where
            // -2000 allows 2000.
            EXPECT_LT(db->scalar("PRAGMA cache_size").toLongLong(), own);   // kibibytes count below zero
            EXPECT_EQ(db->scalar("PRAGMA temp_store").toLongLong(), 2);     // each row's savepoint undo in memory
            Database::Transaction tx(*db);
            {
                Database::Transaction row(*db);   // a savepoint, as each row of a list's bulk command is
                addClient(*db, keep ? "Kept" : "Dropped");
                // Committing the inner transaction only releases its savepoint. The row stays
                // subject to the outer transaction, so "Dropped" disappears when that one ends
                // without a commit.
                row.commit();
            }
            if (keep) tx.commit();
        }
        EXPECT_EQ(db->scalar("PRAGMA cache_size").toLongLong(), own);
        EXPECT_EQ(db->scalar("PRAGMA temp_store").toLongLong(), ownTemp);
    }
    EXPECT_EQ(db->scalar("SELECT group_concat([Client Name]) FROM Clients").toString(), "Kept");
}

// The checked add and subtract of stored amounts, also where an older file
// holds a Balance as a real: the real is moved the way the arithmetic says,
// and Null stays Null.
TEST(Database, CheckedMoneyArithmeticMovesIntegersAndReals)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    const qint64 client = addClient(*db, "Acme");
    const struct {
        const char* name;
        // The type inside the QVariant decides how SQLite receives the value: qint64 as an
        // integer, double as a real, an empty QVariant as Null.
        QVariant stored;
        const char* function;
        QVariant by;
        QVariant expected;
    } cases[] = {
        {"integer less", qint64(1000000), "MoneySub", qint64(250000), qint64(750000)},
        {"integer more", qint64(1000000), "MoneyAdd", qint64(250000), qint64(1250000)},
        {"real less", 1000000.5, "MoneySub", qint64(250000), 750000.5},
        {"real more", 1000000.5, "MoneyAdd", qint64(250000), 1250000.5},
        {"less a real", qint64(1000000), "MoneySub", 0.5, 999999.5},
        {"real less a negative", 1000000.5, "MoneySub", qint64(-250000), 1250000.5},
        {"Null less", QVariant(), "MoneySub", qint64(250000), QVariant()},
        {"Null more", QVariant(), "MoneyAdd", qint64(250000), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the balance first, so no result carries over. The value is bound as
        // it stands, without Currency, which is how a real gets into the column.
        db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {c.stored, client});
        // A function name cannot be a bound parameter, so it is put into the text from the fixed
        // table above. The amounts are still bound.
        db->execute(QString("UPDATE Clients SET Balance = %1(Balance, ?) WHERE [Index] = ?").arg(c.function),
                    {c.by, client});
        const QVariant now = db->scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {client});
        // Null is compared separately because a Null QVariant converts to 0.0, which would make it
        // look the same as a zero balance.
        EXPECT_EQ(now.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) EXPECT_DOUBLE_EQ(now.toDouble(), c.expected.toDouble());
    }
}
