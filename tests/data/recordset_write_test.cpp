// What an update writes: only the columns set to something other than the value
// the caller had, so a value carried over from an older read never overwrites
// one another workstation stored meanwhile.
#include "data/Database.h"
#include "data/Recordset.h"
#include "support/FailingStatements.h"
#include "support/TestEnv.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace data;
using testing_support::FailingStatements;
using testing_support::TestEnv;

namespace {
QVariant stored(Database& db, const QString& column)
{
    return db.scalar(QString("SELECT %1 FROM Clients").arg(quoteName(column)));
}
} // namespace

// Each case: the other workstation stores `theirs` in a column after this one
// read the row; this one then sets every column to what it read (as a screen
// writing all its boxes does) except `mine`, which it changes.
TEST(RecordsetWrite, CarriedOverValuesLeaveNewerStoredOnesAlone)
{
    struct Case {
        const char* column;      // changed by the other workstation
        QVariant before, theirs;
        const char* mine;        // changed here
        QVariant mineValue;
    };
    const Case cases[] = {
        {"Fax", "111", "222", "City", "Leeds"},
        {"Fax", QVariant(), "222", "City", "Leeds"},          // Null read, text stored since
        {"Fax", "111", QVariant(), "City", "Leeds"},          // cleared since
        {"Balance", Currency::fromRaw(10000).toVariant(), Currency::fromRaw(5000).toVariant(), "Phone", "555"},
        {"Blank Lines", false, true, "Street", "1 High St"},
        {"Blank Lines", QVariant(), true, "Street", "1 High St"},   // Null read shows as unticked
        {"CharactersPerLine", qint64(60), qint64(65), "Fax", "999"},
        {"Last Payment Date", QDate(2026, 1, 5), QDate(2026, 2, 9), "City", "York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " / " + c.mine);
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        Database& dbA = *a->state.gDatabase;
        dbA.execute(QString("INSERT INTO Clients ([Client Name], %1) VALUES (?, ?)").arg(quoteName(c.column)),
                    {"Ann", c.before});

        Recordset rs(a->state.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
        QVariantList had;
        for (int i = 0; i < rs.fieldCount(); ++i) had << rs.field(i);

        b->state.gDatabase->execute(QString("UPDATE Clients SET %1 = ?").arg(quoteName(c.column)), {c.theirs});

        rs.edit();
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldKind(i) != Kind::AutoIndex) rs.setField(i, had[i]);
        rs.setField(c.mine, c.mineValue);
        EXPECT_FALSE(rs.isChanged(c.column));
        EXPECT_TRUE(rs.isChanged(c.mine));
        rs.update();

        EXPECT_EQ(Recordset::fromStorage(stored(dbA, c.column), rs.fieldKind(rs.fieldIndex(c.column))),
                  Recordset::fromStorage(toStorage(c.theirs), rs.fieldKind(rs.fieldIndex(c.column))));
        EXPECT_EQ(rs.field(c.mine), c.mineValue);
    }
}

TEST(RecordsetWrite, AValueComputedFromTheStoredOneIsWrittenEvenWhenItEqualsTheOldRead)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    Database& dbA = *a->state.gDatabase;
    dbA.execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Ann', ?)", {Currency::fromRaw(1000000).toVariant()});
    Recordset rs(a->state.gDatabase, "Clients");
    ASSERT_EQ(rs.field("Balance").value<Currency>().raw(), 1000000);   // 100.00 read
    b->state.gDatabase->execute("UPDATE Clients SET Balance = 800000");  // a payment of 20.00 meanwhile

    // A correction of +20.00 carried onto what the file holds: 80 + 20 = 100,
    // the old read by chance, yet a real change of the stored 80.
    rs.edit();
    const Currency now = rs.field("Balance").value<Currency>();
    rs.setField("Balance", (now + Currency::fromRaw(200000)).toVariant());
    EXPECT_TRUE(rs.isChanged("Balance"));
    rs.update();
    EXPECT_EQ(stored(dbA, "Balance").toLongLong(), 1000000);
}

TEST(RecordsetWrite, ADateShownWithoutItsTimeKeepsTheTime)
{
    TestEnv env;
    auto a = env.workstation();
    Database& db = *a->state.gDatabase;
    db.execute("INSERT INTO Clients ([Client Name], [Last Payment Date]) VALUES ('Ann', '2026-03-04 10:30:00')");
    Recordset rs(a->state.gDatabase, "Clients");
    rs.edit();
    rs.setField("Last Payment Date", QDate(2026, 3, 4));
    EXPECT_FALSE(rs.isChanged("Last Payment Date"));
    rs.setField("City", "Ely");
    rs.update();
    EXPECT_EQ(stored(db, "Last Payment Date").toString(), "2026-03-04 10:30:00");
    EXPECT_EQ(stored(db, "City").toString(), "Ely");
}

TEST(RecordsetWrite, NewRowsWriteEverySetColumnAndSettingBackUndoesAChange)
{
    TestEnv env;
    auto a = env.workstation();
    Database& db = *a->state.gDatabase;
    Recordset rs(a->state.gDatabase, "Clients");
    rs.addNew();
    rs.setField("Client Name", "Ann");
    rs.setField("Blank Lines", false);
    EXPECT_TRUE(rs.isChanged("Blank Lines"));
    rs.update();
    EXPECT_EQ(stored(db, "Blank Lines").toLongLong(), 0);

    rs.edit();
    rs.setField("City", "Hull");
    rs.setField("City", QString());   // typed and rubbed out again
    EXPECT_FALSE(rs.isChanged("City"));
    EXPECT_EQ(rs.field("City"), QVariant());
    rs.update();
    EXPECT_TRUE(stored(db, "City").isNull());
}

// Two clients, Ann of Leeds and Bob of York, in a set by name.
class RecordsetRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = *a->state.gDatabase;
        db.execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds')");
        db.execute("INSERT INTO Clients ([Client Name], City) VALUES ('Bob', 'York')");
        rs = std::make_unique<Recordset>(a->state.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
    }
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> a = env.workstation("ALPHA", "1111");
    std::unique_ptr<Recordset> rs;
};

// A row that cannot be read leaves the set with no row to give: every column
// asked for afterwards is "No current record", never what a short row held.
TEST_F(RecordsetRead, ARowThatCouldNotBeReadGivesNoColumns)
{
    ASSERT_EQ(rs->field("City").toString(), "Leeds");
    {
        FailingStatements broken = FailingStatements::reads(env.dbPath(), "Clients");
        EXPECT_THROW(rs->moveNext(), DbError);
        for (int i = 0; i < rs->fieldCount(); ++i) {
            try {
                rs->field(i);
                ADD_FAILURE() << "column " << i << " gave a value of a row never read";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), err::NoCurrentRecord);
            }
        }
        EXPECT_THROW(rs->edit(), DbError);
    }
    rs->refresh();
    EXPECT_EQ(rs->field("City").toString(), "York");
}

// A requery the file refuses leaves the rows, and the row shown, as they were
// last read: a screen over them goes on showing and changing the row it shows.
TEST_F(RecordsetRead, ARefusedRequeryKeepsTheRowsLastRead)
{
    rs->moveNext();
    const qint64 bob = rs->bookmark();
    {
        FailingStatements broken = FailingStatements::reads(env.dbPath(), "Clients");
        EXPECT_THROW(rs->requery(), DbError);
        EXPECT_EQ(rs->recordCount(), 2);
        EXPECT_EQ(rs->bookmark(), bob);
    }
    EXPECT_EQ(rs->field("City").toString(), "York");
}
