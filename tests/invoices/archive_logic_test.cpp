// What the archived-invoice screen does to the file, without the screen: the
// client block copied into the client records, and an archived invoice saved
// or deleted without moving any money.
#include "InvoiceFixture.h"
#include "invoices/ClientCopy.h"
#include "invoices/InvoicePosting.h"

#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

// Writes the archive row only, with Tax 0 and no lock in Select; items are added separately under
// the Index returned here. The four amounts go in exactly as given, so a caller wanting a
// consistent invoice has to work them out itself.
qint64 insertArchived(data::Database& db, const QString& number, const QString& client, const QVariant& prev,
                      const QVariant& sub, const QVariant& pay, const QVariant& current)
{
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], "
               "SubTotal, Tax, Payment, [Current Balance]) VALUES (?, '2023-05-01', ?, ?, ?, ?, ?, ?)",
               {number, client, prev, sub, m("0"), pay, current});
    // Read straight after the insert, since a later insert on the same handle would change what it
    // reports.
    return db.lastInsertId();
}

// Builds the item lines that a save is given, each carrying the Index of its stored row. Unlike
// gridOf, it leaves the tax percent at its default, which suits these tests because
// insertArchivedItem stores 0 there.
std::vector<ItemLine> archivedGrid(data::Database& db, qint64 invoice)
{
    std::vector<ItemLine> out;
    // Ordering by Index makes grid[0] the item inserted first, here the 60 one, and grid[1] the 40
    // one; the tests change prices by position and rely on this.
    for (const auto& r : db.rows("SELECT [Index], [Item ID], [Item Description], [Unit Price] FROM InvoiceItemsArchive "
                                 "WHERE [Invoice Index] = ? ORDER BY [Index]",
                                 {invoice})) {
        ItemLine l;
        l.index = r[0].toLongLong();
        l.itemId = r[1].toString();
        l.description = r[2].toString();
        // The column is read as Currency's raw integer, not as a decimal amount. A Null price
        // would come out as zero here rather than as no price.
        l.unitPrice = Currency::fromRaw(r[3].toLongLong());
        out.push_back(l);
    }
    return out;
}

// Everything but the archive tables and the undo copies, as text.
QString outsideTheArchive(data::Database& db)
{
    QString out;
    // The archive tables are skipped by name prefix, so a new table whose name starts the same way
    // would also drop out of the comparison. A table without rows contributes no text at all.
    for (const QString& t : db.tableNames())
        if (!t.startsWith("InvoicesArchive") && !t.startsWith("InvoiceItemsArchive") && t != "InvoiceItemsTemp")
            for (const auto& row : db.rows("SELECT * FROM [" + t + "] ORDER BY 1")) {
                QStringList cells;
                // Null is spelled out so that a column going from Null to an empty text shows up
                // as a change.
                for (const QVariant& v : row) cells << (v.isNull() ? "NULL" : v.toString());
                // Each line carries its table's name, so a row that moved from one table to
                // another still changes the text.
                out += t + ": " + cells.join("|") + "\n";
            }
    return out;
}

// A live client and posted invoice stand beside one archived invoice for the same client, so money
// leaking out of the archive would show in the live rows. Member order matters: env must exist
// before the workstation, and the workstation before the handle and the posting that use it.
struct Archive : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> alpha = env.workstation("ALPHA", "1111");
    data::Database& db = *alpha->state.gDatabase;
    // The same posting class as for live invoices, pointed at the archive tables by its third
    // argument.
    InvoicePosting archive{alpha->state.gDatabase, alpha->state.identity, InvoiceTables::archive()};
    qint64 acme = 0, inv = 0;

    void SetUp() override
    {
        // The balance of 250 agrees with the live invoice below: previous 0 plus subtotal 250,
        // with no tax or payment.
        acme = addClient(db, "Acme", m("250"));
        insertInvoice(db, "00001", "Acme", m("0"), m("250"), m("0"), m("0"), m("250"));
        // The amounts add up: 40 previous + 100 subtotal + 0 tax - 10 paid = 130. The two items
        // below, 60 and 40, make the subtotal.
        inv = insertArchived(db, "A-1", "Acme", m("40"), m("100"), m("10"), m("130"));
        insertArchivedItem(db, inv, "1", "60");
        insertArchivedItem(db, inv, "2", "40");
        // A save is accepted only while this computer holds the row, so the fixture takes the lock
        // by hand. Tests that need another holder, or none, overwrite Select themselves.
        db.execute("UPDATE InvoicesArchive SET [Select] = 'ALPHA' WHERE [Index] = ?", {inv});
    }
};

} // namespace

// Changes the price, client, previous balance and payment all at once, then compares everything
// outside the archive with a snapshot taken beforehand. Birch has no client row in this fixture,
// so a save that created or charged one would be caught too.
TEST_F(Archive, SavingMovesNoMoneyOutsideTheArchive)
{
    const QString before = outsideTheArchive(db);
    auto grid = archivedGrid(db, inv);
    // The subtotal becomes 160 + 40 = 200, which differs from the stored 100 and so shows that it
    // was worked out again from the items.
    grid[0].unitPrice = cur("160.00");
    InvoiceHeader h = header("A-1", "Birch", cur("75"), cur("500"));
    // The second argument is false because the row already exists; the fixture's add helper passes
    // true.
    const PostingResult r = archive.save(inv, false, h, grid);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(outsideTheArchive(db), before);
    // The amounts are stored as the screen shows them and nothing follows from them.
    EXPECT_EQ(money(db, "SELECT SubTotal FROM InvoicesArchive WHERE [Index] = ?", {inv}), cur("200"));
    EXPECT_EQ(money(db, "SELECT [Previous Balance] FROM InvoicesArchive WHERE [Index] = ?", {inv}), cur("75"));
    // 75 previous + 200 subtotal + 0 tax - 500 paid = -225, so a payment above the total leaves a
    // negative balance.
    EXPECT_EQ(money(db, "SELECT [Current Balance] FROM InvoicesArchive WHERE [Index] = ?", {inv}), cur("-225"));
    // A successful save also releases the lock, which is what makes the repeated save in the next
    // test fail.
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM InvoicesArchive WHERE [Index] = ?", {inv}).isNull());
}

// Three saves of the same data: one broken off midway, one that succeeds, and one repeated after
// the success. Whole-file dumps show that the first and third leave nothing behind.
TEST_F(Archive, ASaveIsOneTransactionAndARetryWritesItOnce)
{
    auto grid = archivedGrid(db, inv);
    grid[1].unitPrice = cur("45.00");
    const QString before = dump(db);
    // The posting calls this hook with the name of the step it has reached. Throwing at an item
    // row stops the save among its writes, where a partial result would show if the steps were not
    // in one transaction.
    archive.checkpoint = [](const char* step) {
        if (QString(step) == "items: row") throw data::DbError(3000, "disk full");
    };
    PostingResult r = archive.save(inv, false, header("A-1", "Acme", cur("40"), cur("10")), grid);
    // The DbError does not escape from save; it comes back as the Failed outcome.
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(dump(db), before);   // the row and its items as they were, still locked by this computer

    // With the hook removed, the retry needs no new lock, because the failed save left Select as
    // it was.
    archive.checkpoint = nullptr;
    r = archive.save(inv, false, header("A-1", "Acme", cur("40"), cur("10")), grid);
    ASSERT_TRUE(r.ok());
    const QString once = dump(db);
    // The retry of a save that went through meets the lock it released: refused, nothing written twice.
    r = archive.save(inv, false, header("A-1", "Acme", cur("40"), cur("10")), grid);
    EXPECT_EQ(r.outcome, Outcome::LockLost);
    EXPECT_EQ(dump(db), once);
    // Still the two original items: the save updated them by Index instead of adding a second
    // pair.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {inv}).toInt(), 2);
}

TEST_F(Archive, AnotherHolderOrAVanishedRowRefusesTheSave)
{
    // One grid serves every case, since a refused save changes none of the rows it was read from.
    const auto grid = archivedGrid(db, inv);
    struct Case {
        const char* select;
        // A computer name and a row mark, written as x and a number, both count as another holder.
        // A row nobody holds is refused as well, but as LockLost, so the two situations can be
        // told apart.
        Outcome expected;
    } cases[] = {{"BETA", Outcome::HeldByAnother}, {"x2222", Outcome::HeldByAnother}, {"", Outcome::LockLost}};
    for (const Case& c : cases) {
        db.execute("UPDATE InvoicesArchive SET [Select] = ? WHERE [Index] = ?", {QString(c.select), inv});
        const QString before = dump(db);
        EXPECT_EQ(archive.save(inv, false, header("A-1", "Acme", cur("1"), cur("1")), grid).outcome, c.expected)
            << c.select;
        EXPECT_EQ(dump(db), before) << c.select;
    }
    // Only the invoice row goes and its items stay, so RowGone must come from the missing row
    // itself.
    db.execute("DELETE FROM InvoicesArchive WHERE [Index] = ?", {inv});
    EXPECT_EQ(archive.save(inv, false, header("A-1", "Acme", cur("1"), cur("1")), grid).outcome, Outcome::RowGone);
}

TEST_F(Archive, DeletingRemovesTheRowAndItsItemsOnly)
{
    // The fixture's lock is cleared first, so the removal is tried on a row nobody holds. No WHERE
    // is needed with a single archived invoice.
    db.execute("UPDATE InvoicesArchive SET [Select] = NULL");
    const QString before = outsideTheArchive(db);
    ASSERT_TRUE(archive.remove(inv).ok());
    // The client's balance and the live invoice are part of this text, so deleting an archived
    // invoice gives no money back.
    EXPECT_EQ(outsideTheArchive(db), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 0);
}

// ---------------------------------------------------------------- the client block into Clients

namespace {

// The values are positional: name, street, city, state, postal code, phone, fax, e-mail. State and
// fax are left empty on purpose, so the tests can check how empty boxes are stored.
ClientBlock block(const QString& name)
{
    return {name, "1 Main St", "Springfield", "", "12345", "555-1", "", "a@b.c"};
}

} // namespace

TEST(ClientCopy, ANewNameAddsARowHoldingExactlyTheBlock)
{
    TestEnv env;
    auto ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    ClientCopy copy(ws->state.gDatabase);
    ASSERT_FALSE(copy.find("Zed"));
    const qint64 at = copy.add(block("Zed"));
    const auto row = db.rows("SELECT [Client Name], Street, City, State, [Postal Code], Phone, Fax, [e-mail], Balance, "
                             "[Select] FROM Clients WHERE [Index] = ?",
                             {at});
    ASSERT_EQ(row.size(), 1u);
    // Listed in the order of the SELECT above, which the loop relies on. The last two are Balance
    // and Select: a copied client starts with no balance, not a zero one, and unlocked.
    const QStringList expected = {"Zed", "1 Main St", "Springfield", "NULL", "12345", "555-1", "NULL", "a@b.c", "NULL",
                                  "NULL"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.front()[i].isNull() ? QString("NULL") : row.front()[i].toString(), expected[i]) << i;
}

TEST(ClientCopy, OverwriteKeepsEveryOtherColumnAndAnyHolderRefusesIt)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    ClientCopy copy(ws->state.gDatabase);
    const qint64 first = addClient(db, "Acme", m("80"));
    // State is among the columns the copy writes and Billing Method is not, so the first must be
    // cleared and the second must survive.
    db.execute("UPDATE Clients SET State = 'OH', [Billing Method] = 'Hourly' WHERE [Index] = ?", {first});
    // A second client whose name begins the same way; find has to match the whole name to return
    // the first.
    addClient(db, "Acme2", m("0"));

    auto found = copy.find("Acme");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, first);
    EXPECT_TRUE(found->holder.isEmpty());
    ASSERT_TRUE(copy.overwrite(first, block("Acme")));
    const auto row = db.rows("SELECT State, Street, Balance, [Billing Method] FROM Clients WHERE [Index] = ?", {first});
    EXPECT_TRUE(row.front()[0].isNull());   // an empty box clears its column
    EXPECT_EQ(row.front()[1].toString(), "1 Main St");
    EXPECT_EQ(invoices::storedMoney(row.front()[2]), cur("80"));
    EXPECT_EQ(row.front()[3].toString(), "Hourly");

    // This computer's own lock, its own row mark and another's lock all refuse, and nothing is written.
    for (const char* holder : {"ALPHA", "x1111", "BETA"}) {
        db.execute("UPDATE Clients SET [Select] = ? WHERE [Index] = ?", {QString(holder), first});
        // find reports the holder even when it is this computer; refusing the write is left to
        // overwrite.
        EXPECT_EQ(copy.find("Acme")->holder, holder);
        EXPECT_FALSE(copy.overwrite(first, block("Acme")));
    }
}

TEST(ClientCopy, ANameAlreadyInTheRecordsIsFoundAndNeverAddedTwice)
{
    TestEnv env;
    auto ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    ClientCopy copy(ws->state.gDatabase);
    const qint64 first = addClient(db, "Acme", m("1"));
    EXPECT_EQ(copy.find("Acme")->index, first);
    try {
        // The letter case differs from the stored Acme, so this relies on the table's unique name
        // rather than on an exact match.
        copy.add(block("acme"));   // the name is unique whatever its letter case
        FAIL() << "a second Acme was added";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.number(), data::err::DuplicateKey);
        EXPECT_EQ(ClientCopy::failureText(e), "You are trying to add a new record that has a Name that already exists "
                                              "in the database. Try again with a different Name.");
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Clients").toInt(), 1);
}

// The whole copy, with what happens while the user is asked about the
// overwrite: a change saved elsewhere meanwhile is named and asked about
// again, never written over unseen.
TEST(ClientCopy, TheCopysOutcomeFollowsTheRecordsAndTheAnswer)
{
    using O = ClientCopy::Copied::Outcome;
    struct Case {
        const char* name;
        const char* copied;        // the block's name
        const char* holder;        // Acme's Select before the copy
        // Read with at(), so a question beyond those listed throws and fails the test instead of
        // getting a made-up answer.
        std::vector<bool> answers; // to each question, in turn
        const char* meanwhile;     // run while the first question is up
        O outcome;
        const char* heldBy;
        int asked;                 // questions shown
        const char* street;        // Acme's street afterwards
        const char* fax;           // Acme's fax afterwards
        const char* named;         // what the second question names
    } cases[] = {
        {"a new name is added without a question", "Zed", "", {true}, "", O::Added, "", 0, "Old St", "0113 496", ""},
        {"an agreed overwrite", "Acme", "", {true}, "", O::Overwritten, "", 1, "1 Main St", "", ""},
        {"a declined overwrite writes nothing", "Acme", "", {false}, "", O::Declined, "", 1, "Old St", "0113 496", ""},
        {"a held row is never written", "Acme", "BETA", {true}, "", O::Held, "BETA", 1, "Old St", "0113 496", ""},
        {"held while asked", "Acme", "", {true}, "UPDATE Clients SET [Select] = 'BETA'", O::Held, "BETA", 1, "Old St",
         "0113 496", ""},
        {"gone while asked", "Acme", "", {true}, "DELETE FROM Clients", O::Gone, "", 1, "", "", ""},
        {"changed while asked, declined once told", "Acme", "", {true, false}, "UPDATE Clients SET Fax = '0113 777'",
         O::Declined, "", 2, "Old St", "0113 777", "Fax changed from \"0113 496\" to \"0113 777\""},
        {"changed while asked, agreed once told", "Acme", "", {true, true}, "UPDATE Clients SET Fax = '0113 777'",
         O::Overwritten, "", 2, "1 Main St", "", "Fax changed from \"0113 496\" to \"0113 777\""},
        {"a column the copy does not write changes nothing asked", "Acme", "", {true},
         "UPDATE Clients SET Balance = 5, [Billing Method] = 'Hourly'", O::Overwritten, "", 1, "1 Main St", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        data::Database& db = *ws->state.gDatabase;
        const qint64 acme = addClient(db, "Acme", m("80"));
        // Without a holder Select is stored as Null, the state of an unlocked row.
        db.execute("UPDATE Clients SET Street = 'Old St', Fax = '0113 496', [Select] = ? WHERE [Index] = ?",
                   {*c.holder ? QVariant(c.holder) : QVariant(), acme});
        QStringList asked;
        // The callback stands in for the user. The other workstation's statement runs inside it,
        // after the copy has looked at the row but before it gets the answer, and on the first
        // question only. With Fax changed to 0113 777, a Yes therefore leads to a second question,
        // and only a second Yes writes the block.
        const ClientCopy::Copied done = ClientCopy(ws->state.gDatabase).copy(block(c.copied), [&](const QString& q) {
            asked << q;
            if (asked.size() == 1 && *c.meanwhile) env.workstation("BETA", "2222")->state.gDatabase->execute(c.meanwhile);
            return c.answers.at(size_t(asked.size() - 1));
        });
        EXPECT_EQ(done.outcome, c.outcome);
        EXPECT_EQ(done.holder, c.heldBy);
        // Must stop the test on a mismatch, because front() and back() below need a question to be
        // there. A row held from the start still counts one question: the refusal comes after the
        // Yes.
        ASSERT_EQ(asked.size(), c.asked);
        if (c.asked > 0) EXPECT_EQ(asked.front(), ClientCopy::overwriteQuestion());
        if (*c.named) {
            EXPECT_EQ(asked.back(), "The client \"Acme\" was changed on another workstation since it was shown: " +
                                        QString(c.named) + ".\n\nNothing has been copied yet. Do you wish to over-write "
                                                           "it all the same?");
        }
        if (c.outcome == O::Gone) EXPECT_TRUE(done.told.contains("was deleted on another workstation")) << done.told.toStdString();
        // Looked up by Index. When the client was deleted meanwhile the scalar has no value and
        // reads as empty text, which is what that case lists.
        EXPECT_EQ(db.scalar("SELECT Street FROM Clients WHERE [Index] = ?", {acme}).toString(), c.street);
        EXPECT_EQ(db.scalar("SELECT Fax FROM Clients WHERE [Index] = ?", {acme}).toString(), c.fax);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Clients WHERE [Client Name] = 'Zed'").toInt(),
                  QString(c.copied) == "Zed" ? 1 : 0);
    }
}

// Each of the eight columns the copy writes, changed on another workstation
// while the over-write's question is open: named and asked about again, never
// written over unseen; No keeps the other's value, Yes writes the block.
TEST(ClientCopy, AChangeElsewhereToAnyColumnItWritesIsNamedAndAskedAgain)
{
    struct Column {
        const char* column;
        const char* named;    // how the question names it
        const char* first;    // Acme's value before the copy
        const char* theirs;   // saved elsewhere while the question is open
        const char* copied;   // the block's ("": none, stored as Null)
    };
    // Outside Client Name, the three values in a row all differ, so the stored text tells whether
    // the old value, the other workstation's or the block's won.
    const Column columns[] = {
        {"Client Name", "Name", "Acme", "Acme Ltd", "Acme"},
        {"Street", "Street", "Old St", "2 Side St", "1 Main St"},
        {"City", "City", "Oldtown", "Newtown", "Springfield"},
        {"State", "State", "OH", "NY", ""},
        {"Postal Code", "Postal Code", "99999", "54321", "12345"},
        {"Phone", "Phone", "555-0", "555-9", "555-1"},
        {"Fax", "Fax", "0113 496", "0113 777", ""},
        {"e-mail", "e-mail", "old@b.c", "new@b.c", "a@b.c"},
    };
    using O = ClientCopy::Copied::Outcome;
    for (const Column& c : columns) {
        // Each column is tried with both answers in a fresh environment, sixteen runs in all, so
        // no change carries over into the next.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.column) + (yes ? ", Yes" : ", No"));
            TestEnv env;
            auto ws = env.workstation("ALPHA", "1111");
            auto other = env.workstation("BETA", "2222");
            data::Database& db = *ws->state.gDatabase;
            const qint64 acme = addClient(db, "Acme", m("80"));
            // All eight columns get known starting values, so the check at the end can also spot a
            // change to a column nobody touched.
            for (const Column& each : columns)
                db.execute("UPDATE Clients SET [" + QString(each.column) + "] = ? WHERE [Index] = ?", {each.first, acme});
            // Reads by Index and not by name, because in the Client Name case the row is renamed
            // to Acme Ltd while the question is open.
            const auto stored = [&](const char* column) {
                return db.scalar("SELECT [" + QString(column) + "] FROM Clients WHERE [Index] = ?", {acme}).toString();
            };
            QStringList asked;
            const ClientCopy::Copied done = ClientCopy(ws->state.gDatabase).copy(block("Acme"), [&](const QString& q) {
                asked << q;
                if (asked.size() == 1)
                    other->state.gDatabase->execute("UPDATE Clients SET [" + QString(c.column) + "] = ? WHERE [Index] = ?",
                                                    {c.theirs, acme});
                // The first question is always agreed to, so the copy goes on to find the change;
                // only the second answer varies.
                return asked.size() == 1 || yes;
            });
            ASSERT_EQ(asked.size(), 2) << "written over unseen: " << stored(c.column).toStdString();
            EXPECT_EQ(asked.back(), QString("The client \"Acme\" was changed on another workstation since it was shown: "
                                            "%1 changed from \"%2\" to \"%3\".\n\nNothing has been copied yet. Do you "
                                            "wish to over-write it all the same?")
                                        .arg(c.named, c.first, c.theirs));
            EXPECT_EQ(done.outcome, yes ? O::Overwritten : O::Declined);
            for (const Column& each : columns) {
                // After Yes every column holds the block's value. After No the changed column
                // keeps the other workstation's value and the rest their first one. Comparing
                // addresses works because both loops refer to the same array.
                const char* expected = yes ? each.copied : &each == &c ? each.theirs : each.first;
                EXPECT_EQ(stored(each.column), expected) << each.column;
            }
        }
    }
}
