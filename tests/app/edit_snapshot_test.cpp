// The check of every save: what an edit read of its row, the row's items and
// the rows it works from, compared with what another workstation stored
// meanwhile, each difference named as the user reads it.
#include "app/EditSnapshot.h"
#include "support/TestEnv.h"

#include <QLocale>
#include <gtest/gtest.h>

using app::EditSnapshot;
using app::SavedChange;
using testing_support::TestEnv;

namespace {

struct EditSnapshotOfInvoice : ::testing::Test {
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        a = env.workstation("ALPHA", "1111");
        b = env.workstation("BETA", "2222");
        db().execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Acme', 0)");
        db().execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], Comment, SubTotal, Tax, "
                     "[Current Balance], [Select]) VALUES ('00001', '2024-03-01', 'Acme', 'first', 20000, 0, 20000, 'ALPHA')");
        invoice = db().lastInsertId();
        for (const char* id : {"A", "B"})
            db().execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%]) "
                         "VALUES (?, ?, 'Typing', 10000, 0)",
                         {invoice, id});
    }
    data::Database& db() { return *a->state.gDatabase; }
    data::Database& other() { return *b->state.gDatabase; }
    app::SnapshotOf what() const
    {
        app::SnapshotOf w{.table = "Invoices", .index = invoice};
        w.parts.push_back({"InvoiceItems", "Invoice Index", "item", {"Item ID", "Item Description", "Unit Price", "Tx%"},
                           {{"Item Description", "Description"}}, {"Item ID", "Item Description"}});
        w.related.push_back({"Clients", "Client Name", "Acme", {"Balance"}, "the client"});
        w.archive = "InvoicesArchive";
        w.archiveMatch = {"Invoice Number"};
        w.worksFromStored = {"Previous Balance"};
        return w;
    }
    QStringList texts(const EditSnapshot::Compared& c)
    {
        QStringList t;
        for (const SavedChange& s : c.changes) t << s.text;
        return t;
    }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> a, b;
    qint64 invoice = 0;
};

} // namespace

TEST_F(EditSnapshotOfInvoice, NothingChangedElsewhereNothingToTell)
{
    const EditSnapshot s = EditSnapshot::read(db(), what());
    // The lock column moving (Unlock All Records, the lock taken back) is no change of the record.
    other().execute("UPDATE Invoices SET [Select] = NULL");
    const auto c = s.compare(db());
    EXPECT_TRUE(c.changes.empty()) << EditSnapshot::describe(c.changes).toStdString();
    EXPECT_FALSE(c.stopsSave());
}

// Null and an empty text say the same to the user, in a Text column (Street)
// and a Memo column (Comment) alike, whichever way round one save wrote them.
TEST_F(EditSnapshotOfInvoice, NullAndAnEmptyTextAreTheSame)
{
    for (const char* column : {"Street", "Comment"}) {
        for (const bool nullFirst : {true, false}) {
            SCOPED_TRACE(std::string(column) + (nullFirst ? ": Null, then empty" : ": empty, then Null"));
            const QString set = QString("UPDATE Invoices SET [%1] = %2").arg(column);
            db().execute(set.arg(nullFirst ? "NULL" : "''"));
            const EditSnapshot s = EditSnapshot::read(db(), what());
            other().execute(set.arg(nullFirst ? "''" : "NULL"));
            const auto c = s.compare(db());
            EXPECT_TRUE(c.changes.empty()) << EditSnapshot::describe(c.changes).toStdString();
        }
    }
}

// An empty column that the program reads as a value (a client's change
// weight, counted as 2) says the same as that value; another value is a change.
TEST_F(EditSnapshotOfInvoice, AnEmptyColumnReadAsAValueIsThatValue)
{
    db().execute("UPDATE Clients SET FontValue = NULL WHERE [Client Name] = 'Acme'");
    const qint64 client = db().scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    app::SnapshotOf w{.table = "Clients", .index = client};
    w.labels = {{"FontValue", "Apply a Count of"}};
    w.emptyReadsAs = {{"FontValue", qint64(2)}};
    const EditSnapshot read = EditSnapshot::read(db(), w);
    other().execute("UPDATE Clients SET FontValue = 2 WHERE [Index] = ?", {client});
    EXPECT_TRUE(read.compare(db()).changes.empty()) << EditSnapshot::describe(read.compare(db()).changes).toStdString();
    other().execute("UPDATE Clients SET FontValue = 3 WHERE [Index] = ?", {client});
    EXPECT_EQ(texts(read.compare(db())), QStringList{"Apply a Count of changed from nothing to 3"});
}

// An item is named as the grid shows it, by its Item ID and description,
// never by its place among the rows: Item IDs 1, 3, 4, 5, the fourth row's
// price changed is item 4's, not "item 3's". An item with neither is named by its row.
TEST_F(EditSnapshotOfInvoice, AnItemIsNamedByItsItemIdAndDescription)
{
    db().execute("DELETE FROM InvoiceItems");
    const struct { const char* id; const char* description; } items[] = {{"1", "One"}, {"3", "Three"}, {"4", "Four"}, {"5", ""}, {"", ""}};
    for (const auto& i : items)
        db().execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%]) "
                     "VALUES (?, ?, ?, 49380, 0)",
                     {invoice, i.id, i.description});
    const EditSnapshot s = EditSnapshot::read(db(), what());
    other().execute("UPDATE InvoiceItems SET [Unit Price] = 70000 WHERE [Item ID] IN ('4', '5', '')");
    other().execute("DELETE FROM InvoiceItems WHERE [Item ID] = '3'");
    EXPECT_EQ(texts(s.compare(db())).join("\n").toStdString(),
              QStringList({"item 3 \"Three\" (Unit Price $4.938, Tx% 0) was deleted",
                           "Unit Price of item 4 \"Four\" changed from $4.938 to $7.00",
                           "Unit Price of item 5 changed from $4.938 to $7.00",
                           "Unit Price of the item in row 5 changed from $4.938 to $7.00"})
                  .join("\n")
                  .toStdString());
}

TEST_F(EditSnapshotOfInvoice, EveryKindOfChangeIsNamedInTheUsersWords)
{
    const EditSnapshot s = EditSnapshot::read(db(), what());
    other().execute("UPDATE Invoices SET Comment = 'second', SubTotal = 30000, [Current Balance] = 30000");
    other().execute("UPDATE InvoiceItems SET [Unit Price] = 20000 WHERE [Item ID] = 'B'");
    other().execute("DELETE FROM InvoiceItems WHERE [Item ID] = 'A'");
    other().execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price]) "
                    "VALUES (?, 'C', 'Proofing', 5000)",
                    {invoice});
    other().execute("UPDATE Clients SET Balance = 12345");
    const auto c = s.compare(db());
    EXPECT_TRUE(c.stopsSave());
    EXPECT_FALSE(c.rowGone());
    EXPECT_EQ(texts(c).join("\n").toStdString(), QStringList({"Comment changed from \"first\" to \"second\"",
                                     "SubTotal changed from $2.00 to $3.00",
                                     "Current Balance changed from $2.00 to $3.00",
                                     "item A \"Typing\" (Unit Price $1.00, Tx% 0) was deleted",
                                     "Unit Price of item B \"Typing\" changed from $1.00 to $2.00",
                                     "an item was added (Item ID \"C\", Description \"Proofing\", Unit Price $0.50)",
                                     "the client's Balance changed from $0.00 to $1.2345"}).join("\n").toStdString());
    // What the user is told of is what the next save is checked against.
    EXPECT_TRUE(c.now.compare(db()).changes.empty());
}

TEST_F(EditSnapshotOfInvoice, AColumnTheSaveWorksOutAfreshStopsNothingAlone)
{
    const EditSnapshot s = EditSnapshot::read(db(), what());
    other().execute("UPDATE Invoices SET [Previous Balance] = 50000");
    const auto c = s.compare(db());
    ASSERT_EQ(c.changes.size(), 1u);
    EXPECT_TRUE(c.changes.front().worksFromStored);
    EXPECT_FALSE(c.stopsSave());
}

TEST_F(EditSnapshotOfInvoice, TheRowDeletedOrArchivedElsewhereIsToldApart)
{
    {
        const EditSnapshot s = EditSnapshot::read(db(), what());
        other().execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name]) SELECT [Invoice Number], "
                        "[Client Name] FROM Invoices");
        other().execute("DELETE FROM Invoices");
        const auto c = s.compare(db());
        EXPECT_TRUE(c.rowGone());
        EXPECT_TRUE(c.rowArchived());
        EXPECT_EQ(texts(c), QStringList{"the record was moved to the archive"});
    }
    other().execute("DELETE FROM InvoicesArchive");
    other().execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('00002')");
    app::SnapshotOf w = what();
    w.index = other().lastInsertId();
    const EditSnapshot s = EditSnapshot::read(db(), w);
    other().execute("DELETE FROM Invoices");
    const auto c = s.compare(db());
    EXPECT_TRUE(c.rowGone());
    EXPECT_FALSE(c.rowArchived());
    EXPECT_EQ(texts(c), QStringList{"the record was deleted"});
}

// An edit whose first read met a busy file reads the record at its save. A
// row gone by then may have been deleted or moved to the archive with its
// work, which nothing tells apart: the save stops, and the typing never
// becomes a new record (it could be a second copy of archived work).
TEST_F(EditSnapshotOfInvoice, ARowGoneBeforeTheEditCouldReadItIsNeverKeptAsNew)
{
    struct Case {
        const char* name;
        const char* gone;   // what another workstation did to the row
    };
    const Case cases[] = {
        {"moved to the archive", "INSERT INTO InvoicesArchive ([Invoice Number], [Client Name]) SELECT [Invoice Number], "
                                 "[Client Name] FROM Invoices"},
        {"deleted", "SELECT 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other().execute("DELETE FROM InvoicesArchive");
        other().execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('00002')");
        app::SnapshotOf w = what();
        w.index = other().lastInsertId();
        other().execute(c.gone);
        other().execute("DELETE FROM Invoices WHERE [Index] = ?", {w.index});
        const EditSnapshot s = EditSnapshot::read(db(), w);   // read only now
        ASSERT_TRUE(s.taken());
        const auto seen = s.compare(db());
        EXPECT_TRUE(seen.stopsSave());
        EXPECT_TRUE(seen.rowGone());
        EXPECT_FALSE(seen.rowArchived());
        EXPECT_EQ(texts(seen), QStringList{"the record was deleted or moved to the archive"});
        for (const bool blankAdd : {false, true}) {
            const app::RowGone g = seen.whenGone(true, blankAdd);
            EXPECT_FALSE(g.keepAsNew) << blankAdd;
            EXPECT_EQ(g.told, "Record has been deleted or moved to the archive by another user.");
            EXPECT_TRUE(g.kept.contains("Cancel to drop it")) << g.kept.toStdString();
        }
    }
}

TEST_F(EditSnapshotOfInvoice, ASnapshotNotTakenComparesNothing)
{
    EXPECT_FALSE(EditSnapshot().taken());
    EXPECT_TRUE(EditSnapshot().compare(db()).changes.empty());
}

// A tick box shows a Yes/No stored empty as not ticked, and its save writes 0:
// the two say the same, while a tick set elsewhere is a change.
TEST_F(EditSnapshotOfInvoice, AYesNoStoredEmptyIsTheSameAsUnticked)
{
    db().execute("UPDATE Clients SET [Blank Lines] = NULL WHERE [Client Name] = 'Acme'");
    const qint64 client = db().scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    const app::SnapshotOf terms{.table = "Clients", .index = client};
    const EditSnapshot read = EditSnapshot::read(db(), terms);
    other().execute("UPDATE Clients SET [Blank Lines] = 0 WHERE [Index] = ?", {client});
    EXPECT_TRUE(read.compare(db()).changes.empty());
    other().execute("UPDATE Clients SET [Blank Lines] = 1 WHERE [Index] = ?", {client});
    const auto c = read.compare(db());
    ASSERT_EQ(c.changes.size(), 1u);
    EXPECT_EQ(c.changes.front().column, "Blank Lines");
}
