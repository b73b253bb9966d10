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
                           {{"Item Description", "Description"}}});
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
    // Null and an empty text say the same to the user.
    other().execute("UPDATE Invoices SET Street = '' WHERE Street IS NULL");
    EXPECT_TRUE(s.compare(db()).changes.empty());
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
                                     "item 1 (Item ID \"A\", Description \"Typing\", Unit Price $1.00, Tx% 0) was deleted",
                                     "item 2's Unit Price changed from $1.00 to $2.00",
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
