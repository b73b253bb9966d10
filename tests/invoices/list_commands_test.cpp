// The invoices list's commands on ticked rows, below the screen: deleting
// invoices with the reverse posting of the chain, deleting items with the
// invoice's totals and the chain lowered by the screen's own rule, the archive
// move, rows ticked elsewhere left alone, held clients and invoices changed as
// unheld ones, and failures that leave the file as it was.
#include "InvoiceFixture.h"
#include "invoices/InvoicePosting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct ListCommands : testing::Test, OneWorkstation {

    // The client's invoices as a chain from `opening`; returns their Index in order.
    struct Seed {
        const char* sub;
        const char* tax;   // nullptr: empty
        const char* pay;
        bool ticked;
    };
    std::vector<qint64> chain(const QString& client, const char* opening, const std::vector<Seed>& seeds)
    {
        Currency running = cur(opening);
        std::vector<qint64> out;
        for (const Seed& s : seeds) {
            const Currency net = cur(s.sub) + (s.tax ? cur(s.tax) : Currency{}) - cur(s.pay);
            const qint64 idx = insertInvoice(db, QString("%1-%2").arg(client).arg(out.size() + 1), client,
                                             QVariant::fromValue(running), m(s.sub), s.tax ? m(s.tax) : QVariant(),
                                             m(s.pay), QVariant::fromValue(running + net));
            running += net;
            if (s.ticked) tick("Invoices", idx);
            out.push_back(idx);
        }
        if (!db.scalar("SELECT 1 FROM Clients WHERE [Client Name] = ?", {client}).isValid())
            addClient(db, client, QVariant::fromValue(running));
        return out;
    }
    void tick(const char* table, qint64 idx, const char* mark = "x1111")
    {
        db.execute(QString("UPDATE %1 SET [Select] = ? WHERE [Index] = ?").arg(table), {mark, idx});
    }
    int count(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p).toInt(); }
    QByteArray fileBytes()
    {
        QFile f(env.dbPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

} // namespace

// Deleting ticked invoices: each net amount (SubTotal + Tax - Payment, an
// empty amount as 0) leaves the client's Balance and the Previous and
// Current Balance of every later invoice of the client.
TEST_F(ListCommands, DeletedInvoicesLeaveTheChainByTheirNetAmount)
{
    struct Case {
        const char* name;
        const char* opening;
        std::vector<Seed> seeds;
        bool clientRow;
        std::vector<const char*> currentAfter;   // the remaining invoices, in order
        const char* balanceAfter;                // nullptr: no client row
    };
    const Case cases[] = {
        {"one invoice of 100 + 8 - 30", "0", {{"50", "0", "0", false}, {"100", "8", "30", true}, {"20", "0", "0", false}},
         true, {"50", "70"}, "70"},
        {"two of one client, 50 and 20",
         "0",
         {{"10", "0", "0", false}, {"50", "0", "0", true}, {"5", "0", "0", false}, {"20", "0", "0", true},
          {"1", "0", "0", false}},
         true,
         {"10", "15", "16"},
         "16"},
        {"an empty Tax counts as 0", "40", {{"100", nullptr, "0", true}, {"5", "0", "0", false}}, true, {"45"}, "45"},
        {"a client without its row still moves the later invoices", "0",
         {{"30", "0", "0", true}, {"12", "0", "2", false}}, false, {"10"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Invoices");
        db.execute("DELETE FROM Payments");
        db.execute("DELETE FROM Clients");
        if (c.clientRow) addClient(db, "Acme", m("0"));
        const auto all = chain("Acme", c.opening, c.seeds);
        if (c.clientRow) {
            const auto last = invoiceMoney(db, all.back(), "Current Balance");
            db.execute("UPDATE Clients SET Balance = ?", {QVariant::fromValue(last)});
        } else {
            db.execute("DELETE FROM Clients");
        }
        for (qint64 inv : all) insertItem(db, inv, "A", "1", "0");

        const TickedResult r = engine.removeTicked();
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_TRUE(r.refused.empty());
        std::vector<qint64> left;
        for (size_t i = 0; i < all.size(); ++i)
            if (!c.seeds[i].ticked) left.push_back(all[i]);
            else {
                EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {all[i]}), 0);
                EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] = ?", {all[i]}), 0);
            }
        EXPECT_EQ(r.done, int(all.size() - left.size()));
        ASSERT_EQ(left.size(), c.currentAfter.size());
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(invoiceMoney(db, left[i], "Current Balance"), cur(c.currentAfter[i])) << i;
            // Each remaining invoice starts where the one before it now ends.
            EXPECT_EQ(invoiceMoney(db, left[i], "Previous Balance"), cur(i == 0 ? c.opening : c.currentAfter[i - 1])) << i;
        }
        if (c.balanceAfter) EXPECT_EQ(clientBalance(db, "Acme"), cur(c.balanceAfter));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), int(left.size()));
    }
}

// Deleting ticked items: the invoice loses what its totals lose by them
// under the invoice screen's rule, and so do the later invoices and the client.
TEST_F(ListCommands, DeletedItemsLowerTheirInvoiceTheLaterInvoicesAndTheClient)
{
    struct Item {
        const char* price;
        const char* pct;
        bool ticked;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        const char* lessSub;
        const char* lessTax;
        const char* keptTax = nullptr;   // a Tax an older version stored, rounded half to even
    };
    const Case cases[] = {
        {"100 at 8 %", {{"100", "8", true}, {"10", "0", false}}, "100", "8"},
        {"an empty price changes nothing", {{"", "8", true}, {"10", "0", false}}, "0", "0"},
        {"an empty percent takes the price alone", {{"40", "", true}}, "40", "0"},
        // The tax of the items is summed, then rounded once as the invoice
        // screen rounds it: 0.005 + 0.004 is 0.01, and 0.004 alone nothing;
        // 0.005 + 0.005 is 0.01, and 0.005 alone a cent too (away from zero).
        {"the tax rounds as the invoice screen rounds it", {{"0.05", "10", true}, {"0.04", "10", false}}, "0.05", "0.01"},
        {"a half cent left rounds away from zero", {{"0.05", "10", true}, {"0.05", "10", false}}, "0.05", "0"},
        // 10.50 at 5 % is 0.525: kept as 0.52 by an older version, where today's
        // rule makes 0.53. The items take away what the invoice holds, so its
        // Tax ends at the remaining items' own, never at -0.01.
        {"a Tax kept by an older rounding", {{"10.50", "5", true}}, "10.50", "0.52", "0.52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"Invoices", "InvoiceItems", "Payments", "Clients"}) db.execute(QString("DELETE FROM %1").arg(t));
        addClient(db, "Acme", m("0"));
        const qint64 first = insertInvoice(db, "1", "Acme", m("5"), m("0"), m("0"), m("0"), m("5"));
        std::vector<qint64> items;
        for (const Item& it : c.items) {
            db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Client Name], [Unit Price], [Tx%]) VALUES (?, ?, ?, ?)",
                       {first, "Acme (old name)", *it.price ? m(it.price) : QVariant(),
                        *it.pct ? QVariant(QString(it.pct).toDouble()) : QVariant()});
            items.push_back(db.lastInsertId());
        }
        // The stored totals as the invoice screen saved them.
        Totals t = computeTotals(gridOf(db, first), cur("5"), Currency{});
        if (c.keptTax) {
            t.currentBalance = t.currentBalance - t.tax + cur(c.keptTax);
            t.tax = cur(c.keptTax);
        }
        db.execute("UPDATE Invoices SET SubTotal = ?, Tax = ?, [Current Balance] = ? WHERE [Index] = ?",
                   {QVariant::fromValue(t.subTotal), QVariant::fromValue(t.tax), QVariant::fromValue(t.currentBalance), first});
        const qint64 later = insertInvoice(db, "2", "Acme", QVariant::fromValue(t.currentBalance), m("7"), m("0"), m("0"),
                                           QVariant::fromValue(t.currentBalance + cur("7")));
        db.execute("UPDATE Clients SET Balance = ?", {QVariant::fromValue(t.currentBalance + cur("7"))});
        int ticked = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (c.items[i].ticked) {
                tick("InvoiceItems", items[i]);
                ++ticked;
            }

        const TickedResult r = engine.removeTickedItems();
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(r.done, ticked);
        const Currency less = cur(c.lessSub) + cur(c.lessTax);
        EXPECT_EQ(invoiceMoney(db, first, "SubTotal"), t.subTotal - cur(c.lessSub));
        EXPECT_EQ(invoiceMoney(db, first, "Tax"), t.tax - cur(c.lessTax));
        EXPECT_EQ(invoiceMoney(db, first, "Current Balance"), t.currentBalance - less);
        // The item rows carry a stale client name: the chain is the invoice's client's.
        EXPECT_EQ(invoiceMoney(db, later, "Previous Balance"), t.currentBalance - less);
        EXPECT_EQ(invoiceMoney(db, later, "Current Balance"), t.currentBalance + cur("7") - less);
        EXPECT_EQ(clientBalance(db, "Acme"), t.currentBalance + cur("7") - less);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItems"), int(items.size()) - ticked);
    }
}

// The client row and the owning invoice change even while another
// workstation holds them for editing: the holder's save works the balances
// out from what is stored, or compares what it writes, so nothing is written
// over. They change exactly as they would unheld.
TEST_F(ListCommands, AHeldClientOrOwningInvoiceChangesAsAnUnheldOneDoes)
{
    const auto acme = chain("Acme", "0", {{"10", "0", "0", true}, {"20", "0", "0", false}});
    const auto birch = chain("Birch", "0", {{"30", "0", "0", true}});
    // Another workstation edits Birch's client row.
    db.execute("UPDATE Clients SET [Select] = 'BETA' WHERE [Client Name] = 'Birch'");
    TickedResult r = engine.removeTicked();
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(clientBalance(db, "Birch"), cur("0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {birch[0]}), 0);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Birch'").toString(), "BETA");
    EXPECT_EQ(invoiceMoney(db, acme[1], "Previous Balance"), cur("0"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("20"));

    // Items of an invoice another computer is editing, whose client is held too.
    const qint64 item = insertItem(db, acme[1], "A", "4", "0");
    insertItem(db, acme[1], "B", "16", "0");
    tick("InvoiceItems", item);
    lockInvoice(db, acme[1], "BETA");
    db.execute("UPDATE Clients SET [Select] = 'GAMMA' WHERE [Client Name] = 'Acme'");
    r = engine.removeTickedItems();
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.done, 1);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItems WHERE [Index] = ?", {item}), 0);
    EXPECT_EQ(invoiceMoney(db, acme[1], "SubTotal"), cur("16"));
    EXPECT_EQ(invoiceMoney(db, acme[1], "Current Balance"), cur("16"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("16"));
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {acme[1]}).toString(), "BETA");
    db.execute("UPDATE Clients SET [Select] = NULL");
    db.execute("UPDATE Invoices SET [Select] = NULL");

    // Rows that lost this workstation's tick to another are not touched.
    db.execute("UPDATE Invoices SET [Select] = 'x2222'");
    r = engine.archiveTicked();
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoicesArchive"), 0);
}

// The list's archive move writes no own-business block (My Name .. My Web
// Site) and no Client Index of an item: the archived invoice keeps its client
// by name and address.
TEST_F(ListCommands, TheArchiveMoveKeepsTheClientByNameWithoutTheOwnBusinessBlockAndEveryBalance)
{
    const auto acme = chain("Acme", "0", {{"10", "0", "0", true}, {"20", "0", "0", false}});
    db.execute("UPDATE Invoices SET [Client Index] = 7, [My Name] = 'Clearline', [Comment] = NULL WHERE [Index] = ?",
               {acme[0]});
    insertItem(db, acme[0], "A", "4", "5");
    insertItem(db, acme[0], "B", "6", "0");
    db.execute("UPDATE InvoiceItems SET [Client Index] = 7");
    const TickedResult r = engine.archiveTicked();
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.done, 1);
    const auto arch = db.rows("SELECT [Index], [Client Index], [My Name], [Select], Comment, SubTotal FROM InvoicesArchive");
    ASSERT_EQ(arch.size(), 1u);
    EXPECT_EQ(arch[0][1].toString(), "0");
    EXPECT_TRUE(arch[0][2].isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Client Index] IS NOT NULL"), 0);
    EXPECT_TRUE(arch[0][3].isNull());
    EXPECT_TRUE(arch[0][4].isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ? AND [Select] IS NULL", {arch[0][0]}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItems"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 1);
    // Payments and balances stay where they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] = ?", {acme[0]}), 1);
    EXPECT_EQ(invoiceMoney(db, acme[1], "Previous Balance"), cur("10"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("30"));
}

TEST_F(ListCommands, AFailureAtAnyStepLeavesTheFileByteForByteAsItWas)
{
    const auto acme = chain("Acme", "0", {{"10", "1", "0", true}, {"20", "0", "5", true}, {"7", "0", "0", false}});
    chain("Birch", "3", {{"30", "0", "0", true}});
    for (qint64 inv : acme) {
        tick("InvoiceItems", insertItem(db, inv, "A", "4", "5"));
        insertItem(db, inv, "B", "6", "0");
    }
    struct Op {
        const char* name;
        TickedResult (InvoicePosting::*run)();
    };
    for (const Op& op : {Op{"delete of invoices", &InvoicePosting::removeTicked},
                         Op{"delete of items", &InvoicePosting::removeTickedItems},
                         Op{"archive move", &InvoicePosting::archiveTicked}}) {
        SCOPED_TRACE(op.name);
        const QByteArray before = fileBytes();
        int steps = 0;
        engine.checkpoint = [&](const char*) { ++steps; };
        {
            data::Database::Transaction probe(db);
            const TickedResult r = (engine.*op.run)();
            ASSERT_FALSE(r.failed);
            ASSERT_GT(r.done, 1);
        }
        ASSERT_EQ(fileBytes(), before);
        ASSERT_GT(steps, 3);
        for (int failAt = 1; failAt <= steps; ++failAt) {
            int seen = 0;
            engine.checkpoint = [&](const char* step) {
                if (++seen == failAt) throw data::DbError(data::err::Generic, QString("injected at ") + step);
            };
            const TickedResult r = (engine.*op.run)();
            EXPECT_TRUE(r.failed) << "step " << failAt;
            EXPECT_EQ(r.done, 0);
            ASSERT_EQ(fileBytes(), before) << "failure at step " << failAt;
        }
        engine.checkpoint = nullptr;
    }
}

TEST_F(ListCommands, TheArchivedListDeletesRowsAndNoAmount)
{
    InvoicePosting archive{ws->state.gDatabase, ws->state.identity, InvoiceTables::archive()};
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], SubTotal, [Current Balance], [Select]) "
               "VALUES ('A1', 'Acme', ?, ?, 'x1111')",
               {m("10"), m("10")});
    const qint64 a1 = db.lastInsertId();
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], SubTotal, [Current Balance]) "
               "VALUES ('A2', 'Acme', ?, ?)",
               {m("10"), m("10")});
    const qint64 a2 = db.lastInsertId();
    for (qint64 inv : {a1, a1, a2, a2})
        db.execute("INSERT INTO InvoiceItemsArchive ([Invoice Index], [Unit Price], [Select]) VALUES (?, ?, ?)",
                   {inv, m("5"), inv == a1 ? QVariant("x2222") : QVariant()});
    addClient(db, "Acme", m("99"));
    TickedResult r = archive.removeTicked();
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.done, 1);
    // Its items go with it, whoever ticked them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}), 0);
    db.execute("UPDATE InvoiceItemsArchive SET [Select] = 'x1111' WHERE [Index] = (SELECT MIN([Index]) FROM "
               "InvoiceItemsArchive)");
    r = archive.removeTickedItems();
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceItemsArchive"), 1);
    EXPECT_EQ(money(db, "SELECT SubTotal FROM InvoicesArchive WHERE [Index] = ?", {a2}), cur("10"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("99"));
    EXPECT_TRUE(archive.archiveTicked().failed);
}

// The archive move of many ticked invoices leaves the file exactly as moving
// them one after another, in the order they stand, leaves it: the same
// archive rows with the same Index values, the items following their
// invoices in the same order, a number the archive holds already refused
// with its invoice left whole, as is an invoice never saved (its amount in
// no balance yet), another workstation's tick untouched. With
// no number taken the move numbers its rows without any moved alone first.
// Archive rows deleted from the end leave their numbers used: the move
// numbers on from the largest the archive ever gave, as one by one does.
struct ArchiveMoveCase {
    bool numberTaken;
    bool lastArchivedDeleted;
};
class ArchiveMoveOfMany : public ListCommands, public testing::WithParamInterface<ArchiveMoveCase> {};

TEST_P(ArchiveMoveOfMany, EqualsMovingThemOneByOne)
{
    const bool numberTaken = GetParam().numberTaken;
    if (numberTaken)
        db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name]) VALUES ('BIRCH-2', 'Birch')");
    if (GetParam().lastArchivedDeleted) {
        db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name]) VALUES ('OLD-1', 'Acme'), ('OLD-2', 'Acme')");
        db.execute("DELETE FROM InvoicesArchive WHERE [Invoice Number] LIKE 'OLD-%'");
    }
    const auto acme = chain("Acme", "0", {{"10", "1", "0", true}, {"20", "0", "5", true}, {"7", "0", "0", false},
                                          {"3", nullptr, "0", true}});
    const auto birch = chain("Birch", "3", {{"30", "0", "0", true}, {"40", "0", "0", true}, {"50", "0", "0", true}});
    // Items written out of their invoices' order, some invoices without any.
    for (qint64 inv : {birch[2], acme[0], birch[0], acme[0], acme[2], birch[2], birch[1]})
        insertItem(db, inv, QString("I%1").arg(inv), "4", "5");
    tick("Invoices", birch[2], "x2222");
    InvoicePosting::recordUnposted(db, acme[3], "ALPHA");

    const QString copy = env.dbPath() + ".one-by-one";
    ASSERT_TRUE(QFile::copy(env.dbPath(), copy));
    auto other = data::Database::open(copy);
    InvoicePosting oneByOne{other, ws->state.identity};
    const qint64 archivedBefore = other->scalar("SELECT coalesce(max([Index]), 0) FROM InvoicesArchive").toLongLong();
    TickedResult expected;
    for (const auto& r : other->rows("SELECT [Index] FROM Invoices WHERE [Select] = 'x1111' ORDER BY [Index]")) {
        const PostingResult one = oneByOne.archive(r[0].toLongLong(), "x1111");
        if (one.ok()) ++expected.done;
        else expected.refused.push_back({r[0].toLongLong(), one.outcome, one.error});
    }
    // Where the invoice screen's move keeps the invoice's Client Index, the list's writes 0.
    other->execute("UPDATE InvoicesArchive SET [Client Index] = 0 WHERE [Index] > ?", {archivedBefore});

    const TickedResult r = engine.archiveTicked();
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.done, numberTaken ? 3 : 4);
    EXPECT_EQ(r.done, expected.done);
    ASSERT_EQ(r.refused.size(), numberTaken ? 2u : 1u);
    EXPECT_EQ(r.refused[0].invoice, acme[3]);
    EXPECT_EQ(r.refused[0].outcome, Outcome::NotSaved);
    EXPECT_FALSE(engine.isPosted(acme[3]));
    if (numberTaken) {
        EXPECT_EQ(r.refused[1].invoice, birch[1]);
        EXPECT_EQ(r.refused[1].outcome, Outcome::DuplicateInArchive);
        EXPECT_EQ(r.refused[1].holder, expected.refused.at(1).holder);
    }
    EXPECT_EQ(dump(db), dump(*other));
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {birch[2]}).toString(), "x2222");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveMoveOfMany,
                         testing::Values(ArchiveMoveCase{false, false}, ArchiveMoveCase{true, false},
                                         ArchiveMoveCase{false, true}, ArchiveMoveCase{true, true}),
                         [](const testing::TestParamInfo<ArchiveMoveCase>& i) {
                             return std::string(i.param.numberTaken ? "NumberTaken" : "NoNumberTaken")
                                    + (i.param.lastArchivedDeleted ? "LastArchivedDeleted" : "");
                         });
