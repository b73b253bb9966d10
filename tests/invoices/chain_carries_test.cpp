// Carries gathered and written together leave every invoice as the same
// carries written one by one do.
#include "InvoiceFixture.h"
#include "data/AmountLimit.h"
#include "invoices/ChainCarries.h"
#include "invoices/InvoicePosting.h"

#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

// A carry along `client`'s chain after `after`; or, with `takeBack`, invoice
// `after` giving back `delta` of its own payments.
struct Move {
    const char* client;
    qint64 after;
    Currency delta;
    bool takeBack = false;
};

Currency largest() { return Currency::largest(); }
Currency raw(qint64 r) { return Currency::fromRaw(r); }

struct CarryCase {
    const char* name;
    std::vector<Move> moves;
};

class ChainCarriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Acme 1 3 5 8, Birch 2 4 9 (9 near the largest amount), Cole 6
        // (nothing after it), Dale 7 with empty balances, no client 10.
        const struct {
            const char* client;
            QVariant prev, current;
        } rows[] = {
            {"Acme", m("0"), m("100")},           {"Birch", m("20.5"), m("70.5")},
            {"Acme", m("100"), m("150.1234")},    {"Birch", m("70.5"), m("-10")},
            {"Acme", m("150.1234"), m("160")},    {"Cole", m("-5"), m("5")},
            {"Dale", QVariant(), QVariant()},     {"Acme", m("160"), m("0.0001")},
            {"Birch", m("-10"), QVariant::fromValue(raw(std::numeric_limits<qint64>::max() - 100000))},
            {"", m("1"), m("2")},
        };
        int n = 0;
        for (const auto& r : rows)
            insertInvoice(db, QString("INV-%1").arg(++n), r.client, r.prev, m("1"), m("0"), m("0"), r.current);
    }

    // The invoices after the moves, or the failure's text.
    QString oneByOne(const std::vector<Move>& moves)
    {
        data::Database::Transaction tx(db);
        try {
            for (const Move& mv : moves) {
                if (mv.takeBack)
                    db.execute("UPDATE Invoices SET Payment = MoneySub(Payment, ?), [Current Balance] = "
                               "MoneyAdd([Current Balance], ?) WHERE [Index] = ?",
                               {QVariant::fromValue(mv.delta), QVariant::fromValue(mv.delta), mv.after});
                else if (!QString(mv.client).isEmpty() && mv.delta != Currency{})
                    db.execute("UPDATE Invoices SET [Previous Balance] = MoneyAdd([Previous Balance], ?), [Current "
                               "Balance] = MoneyAdd([Current Balance], ?) WHERE [Client Name] = ? AND [Index] > ?",
                               {QVariant::fromValue(mv.delta), QVariant::fromValue(mv.delta), mv.client, mv.after});
            }
        } catch (const data::DbError& e) {
            return "failed: " + e.text();
        }
        return invoices();   // rolled back as the transaction ends
    }
    QString together(const std::vector<Move>& moves)
    {
        data::Database::Transaction tx(db);
        try {
            ChainCarries carries(db, InvoiceTables::current());
            for (const Move& mv : moves) {
                if (mv.takeBack) carries.takeBack(mv.after, mv.delta);
                else carries.add(mv.client, mv.after, mv.delta);
            }
            carries.apply();
        } catch (const data::DbError& e) {
            return "failed: " + e.text();
        }
        return invoices();
    }
    QString invoices()
    {
        QString out;
        for (const auto& r : db.rows("SELECT [Index], [Client Name], [Previous Balance], [Current Balance], SubTotal, "
                                     "Payment FROM Invoices ORDER BY [Index]")) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? "NULL" : v.toString());
            out += cells.join("|") + "\n";
        }
        return out;
    }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
};

} // namespace

TEST_F(ChainCarriesTest, WriteWhatTheCarriesOneByOneWrite)
{
    const CarryCase cases[] = {
        {"one carry from the start", {{"Acme", 0, cur("10")}}},
        {"several clients", {{"Acme", 1, cur("2")}, {"Birch", 2, cur("-3")}, {"Acme", 5, cur("4")}}},
        {"moves at the same index", {{"Acme", 3, cur("5")}, {"Acme", 3, cur("-2.5")}, {"Acme", 3, cur("0.0001")}}},
        {"negative and four decimals",
         {{"Acme", 1, cur("-0.0001")}, {"Acme", 5, cur("123.4567")}, {"Birch", 4, cur("-99999.9999")}}},
        {"added out of order",
         {{"Acme", 5, cur("1")}, {"Acme", 0, cur("2")}, {"Acme", 3, cur("4")}, {"Acme", 1, cur("8")}, {"Acme", 3, cur("16")}}},
        {"starts between invoices and past the last", {{"Acme", 2, cur("7")}, {"Acme", 6, cur("-7.77")}, {"Acme", 8, cur("1")}}},
        {"carries that cancel", {{"Acme", 1, cur("7")}, {"Acme", 1, cur("-7")}, {"Acme", 3, cur("9")}, {"Acme", 5, cur("-9")}}},
        {"a client with no later invoices", {{"Cole", 6, cur("50")}, {"Cole", 100, cur("1")}}},
        {"empty balances stay empty", {{"Dale", 0, cur("12.34")}}},
        {"empty names and zero amounts carry nothing",
         {{"", 0, cur("5")}, {"", 9, cur("-5")}, {"Acme", 0, Currency{}}, {"Birch", 0, Currency{}}}},
        {"a client with no invoices", {{"Zed", 0, cur("3")}}},
        {"up to the largest amount", {{"Birch", 2, raw(40000)}, {"Birch", 4, raw(60000)}}},
        {"near the largest amount, both ways",
         {{"Acme", 5, raw(largest().raw() - 2000000)}, {"Acme", 5, raw(2000000 - largest().raw())}, {"Acme", 3, cur("1")}}},
        {"near the largest amount, one way", {{"Acme", 5, raw(largest().raw() - 1600000)}}},
        {"past the largest amount", {{"Birch", 2, raw(50000)}, {"Birch", 4, raw(50001)}}},
        {"past the largest amount in one carry", {{"Birch", 4, largest()}}},
        {"payments given back with the carries that reach their invoices",
         {{"Acme", 3, cur("5"), true}, {"Acme", 1, cur("2")}, {"Acme", 3, cur("5")}, {"Acme", 3, cur("0.0001"), true},
          {"Birch", 4, cur("-3"), true}, {"Birch", 2, cur("1")}}},
        {"a payment given back by an invoice no carry reaches", {{"Cole", 6, cur("7.5"), true}}},
        {"a payment given back on empty amounts", {{"Dale", 7, cur("4"), true}, {"Dale", 0, cur("1")}}},
        {"a payment given back by an invoice that is not there", {{"", 99, cur("4"), true}}},
        {"given back up to the largest amount", {{"Birch", 9, raw(100000), true}}},
        {"given back past the largest amount", {{"Birch", 9, raw(100001), true}}},
        {"given back and carried past the largest amount", {{"Birch", 9, raw(50000), true}, {"Birch", 4, raw(50001)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = invoices();
        const QString expected = oneByOne(c.moves);
        EXPECT_EQ(invoices(), before);
        EXPECT_EQ(together(c.moves).toStdString(), expected.toStdString());
        EXPECT_EQ(invoices(), before);
    }
}

TEST_F(ChainCarriesTest, ACaseThatMovesIsNotTheFileUnchanged)
{
    // The comparison above would pass if neither wrote anything.
    const QString before = invoices();
    EXPECT_NE(together({{"Acme", 1, cur("2")}, {"Birch", 2, cur("-3")}}), before);
}

TEST_F(ChainCarriesTest, EachInvoiceIsWrittenOnce)
{
    // Invoices written by the carries of five rows of Acme's: 4 + 3 + 3 + 2 + 1 one by one, 4 together,
    // each with its own payment row once.
    ChainCarries carries(db, InvoiceTables::current());
    for (const qint64 after : {0, 1, 1, 3, 5}) carries.add("Acme", after, cur("1"));
    carries.apply();
    const int changes = db.scalar("SELECT total_changes()").toInt();
    ChainCarries again(db, InvoiceTables::current());
    for (const qint64 after : {0, 1, 1, 3, 5}) again.add("Acme", after, cur("1"));
    again.apply();
    EXPECT_EQ(db.scalar("SELECT total_changes()").toInt() - changes, 4 + 4);
    EXPECT_TRUE(again.empty());
}

TEST_F(ChainCarriesTest, AnInvoiceGivingBackPaymentsThatCarriesReachIsWrittenOnce)
{
    // Acme 3 and 5 give back payments and are reached by the carry after 1,
    // as is 8: three invoices, each written once, and each one's own payment row once.
    ChainCarries carries(db, InvoiceTables::current());
    carries.add("Acme", 1, cur("1"));
    carries.takeBack(3, cur("2"));
    carries.takeBack(3, cur("3"));
    carries.takeBack(5, cur("4"));
    const int changes = db.scalar("SELECT total_changes()").toInt();
    carries.apply();
    EXPECT_EQ(db.scalar("SELECT total_changes()").toInt() - changes, 3 + 3);
    EXPECT_TRUE(carries.empty());
}

TEST_F(ChainCarriesTest, ASumPastTheLargestAmountThatReachesNoAmountIsNoFailure)
{
    // Two carries of the largest amount: their sum no amount holds, but only
    // Cole's invoice 6 would take it, and Cole has nothing after 6.
    const QString before = invoices();
    EXPECT_EQ(together({{"Cole", 6, largest()}, {"Cole", 6, largest()}}), before);
    EXPECT_EQ(together({{"Dale", 0, largest()}, {"Dale", 0, largest()}}), before);
    EXPECT_EQ(together({{"Acme", 0, largest()}, {"Acme", 0, largest()}}), "failed: " + data::amountTooLargeText());
}

TEST_F(ChainCarriesTest, OnlyTheSumHasToFitNotEachStepOnTheWay)
{
    // One by one, the first carry takes invoice 9 past the largest amount and
    // the change is refused; together the invoice ends where it started.
    const std::vector<Move> moves = {{"Birch", 4, cur("20")}, {"Birch", 4, cur("-20")}};
    EXPECT_EQ(oneByOne(moves), "failed: " + data::amountTooLargeText());
    EXPECT_EQ(together(moves), invoices());
}
