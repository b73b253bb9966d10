// The payments list's delete of the rows ticked here, over every kind of
// row at once: booked to an invoice or to none, with and without the
// client's Balance, negative and four-decimal amounts, rows of archived
// invoices (the client and the later invoices rise, the archive stays), rows the pop-up never booked, rows another workstation
// ticked. The file after it is pinned whole, and is what deleting the same
// rows one at a time leaves, in every region.
#include "PaymentFixture.h"
#include "data/AmountLimit.h"
#include "support/AccountStatement.h"
#include "support/Regions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace payments;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct Office {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    data::Database& db = *ws->state.gDatabase;
    PaymentPosting engine{ws->state.gDatabase, ws->state.identity};
    invoices::InvoicePosting posting{ws->state.gDatabase, ws->state.identity};
    std::map<QString, qint64> clients, invoices, pays;

    Office()
    {
        clients["Acme"] = addClient(db, "Acme", m("400"));
        clients["Birch"] = addClient(db, "Birch", m("25"));
        clients["Cole"] = addClient(db, "Cole", m("30"));
        db.execute("UPDATE Clients SET [Last Payment Date] = '2024-04-01', [Last Payment Amount] = ? WHERE [Client Name] = 'Acme'",
                   {m("7")});
        db.execute("INSERT INTO Payments ([Client Name], [Date], Payment) VALUES ('Acme', '2024-04-01', ?)", {m("7")});
        const struct {
            const char* number;
            const char* client;
            const char* prev;
            const char* sub;
            const char* current;
        } rows[] = {
            {"39", "Acme", "0", "100", "100"},   {"40", "Acme", "100", "100", "200"}, {"B1", "Birch", "0", "10", "10"},
            {"41", "Acme", "200", "100", "300"}, {"C1", "Cole", "0", "20", "20"},    {"42", "Acme", "300", "100", "400"},
            {"C2", "Cole", "20", "10", "30"},    {"B2", "Birch", "10", "15", "25"},
        };
        for (const auto& r : rows)
            invoices[r.number] = insertInvoice(db, r.number, r.client, m(r.prev), m(r.sub), m("0"), m("0"), m(r.current));
        db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {invoices["40"]});

        const struct {
            const char* key;
            const char* client;
            const char* invoice;   // nullptr: to no invoice
            const char* amount;
            bool update;
            int day;
        } booked[] = {
            {"a", "Acme", "40", "25", true, 2},      {"b", "Acme", "40", "10", false, 2},
            {"c", "Acme", "40", "25", true, 2},      {"d", "Acme", nullptr, "50", true, 3},
            {"e", "Acme", nullptr, "5", false, 4},   {"f", "Birch", "B1", "3.3333", true, 5},
            {"g", "Cole", "C1", "20", true, 6},      {"h", "Acme", "41", "-2", true, 7},
            {"i", "Acme", "42", "12.3456", true, 8}, {"j", "Birch", nullptr, "1", true, 9},
            {"k", "Cole", "C2", "4", true, 10},      {"l", "Birch", "B2", "2.5", false, 11},
        };
        for (const auto& b : booked) {
            const auto r = engine.apply(payment_test::newPayment(clients[b.client], b.invoice ? invoices[b.invoice] : 0,
                                                                 b.amount, QDate(2024, 5, b.day), b.update));
            EXPECT_TRUE(r.ok()) << b.key << ": " << r.error.toStdString();
            pays[b.key] = r.paymentIndex;
            if (QString(b.key) == "d") {
                // An invoice saved after a payment to no invoice starts from the lowered balance.
                const auto added = beginOneItemAdd(posting);
                EXPECT_TRUE(saveOneItemAdd(posting, db, added, "Acme", "20", *clientBalance(db, "Acme")).ok());
                invoices["A5"] = added.index;
            }
        }
        // C1 goes to the archive, which keeps its values when its payments go.
        EXPECT_TRUE(posting.archive(invoices["C1"]).ok());

        // Rows the pop-up never booked.
        const struct {
            const char* key;
            const char* client;
            const char* invoice;
            const char* amount;
            const char* date;
        } unbooked[] = {
            {"u1", "Acme", "39", "6", "2024-01-01"},  {"u2", "", "41", "8", "2024-01-02"},
            {"u3", "Zed", "40", "9", "2024-01-03"},   {"u4", "Acme", nullptr, "11", "2024-06-01"},
            {"u5", "Cole", "C1", "2", "2024-01-04"},  {"u6", "Birch", "B2", "0.0001", "2024-01-05"},
        };
        for (const auto& u : unbooked) {
            db.execute("INSERT INTO Payments ([Invoice Index], [Client Name], Payment, [Date]) VALUES (?, ?, ?, ?)",
                       {u.invoice ? QVariant(invoices[u.invoice]) : QVariant(), *u.client ? QVariant(u.client) : QVariant(),
                        m(u.amount), u.date});
            pays[u.key] = db.lastInsertId();
        }
        db.execute("UPDATE Payments SET [Select] = 'x2222' WHERE [Index] = ?", {pays["j"]});
    }

    // The rows the list's delete takes: all but i (not ticked) and j (ticked on BETA).
    std::vector<qint64> ticked() const
    {
        std::vector<qint64> out;
        for (const auto& [key, index] : pays)
            if (key != "i" && key != "j") out.push_back(index);
        std::sort(out.begin(), out.end());
        return out;
    }
    void tick(const std::vector<qint64>& rows)
    {
        for (qint64 p : rows) db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Index] = ?", {p});
    }

    QString state()
    {
        const char* queries[] = {
            "SELECT [Index], [Select], [Invoice Number], [Client Name], [Previous Balance], SubTotal, Payment, "
            "[Current Balance], Comment FROM Invoices ORDER BY [Index]",
            "SELECT [Invoice Number], [Client Name], [Previous Balance], Payment, [Current Balance], Comment "
            "FROM InvoicesArchive ORDER BY [Index]",
            "SELECT [Index], [Select], [Client Name], Balance, [Last Payment Date], [Last Payment Amount] FROM Clients "
            "ORDER BY [Index]",
            "SELECT [Index], [Select], [Invoice Index], [Invoice Number], [Client Name], [Client Index], Balance, [Date], "
            "Payment FROM Payments ORDER BY [Index]",
            "SELECT * FROM PaymentBookings ORDER BY 1",
            "SELECT COUNT(*) FROM PaymentsArchive",
        };
        QString out;
        for (const char* q : queries) {
            for (const auto& r : db.rows(q)) {
                QStringList cells;
                for (const QVariant& v : r) cells << (v.isNull() ? "-" : v.toString());
                out += cells.join("|") + "\n";
            }
            out += "--\n";
        }
        return out;
    }

    // The state after the list's delete of `rows`, all at once or one at a
    // time; the file is put back afterwards.
    QString afterDelete(const std::vector<qint64>& rows, bool oneAtATime)
    {
        data::Database::Transaction probe(db);
        int gone = 0;
        if (oneAtATime) {
            for (qint64 p : rows) {
                tick({p});
                const PaymentResult r = engine.removeMarked();
                EXPECT_TRUE(r.ok()) << r.error.toStdString();
                gone += r.rows;
            }
        } else {
            tick(rows);
            int seen = 0;
            const PaymentResult r = engine.removeMarked([&](int done) { EXPECT_EQ(done, ++seen); });
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(seen, int(rows.size()));
            gone = r.rows;
        }
        EXPECT_EQ(gone, int(rows.size()));
        return state();
    }
};

// What the file holds after the delete (United States), as the row-by-row delete left it. Each
// invoice's own payment row stands at its invoice's Current Balance and what the payments booked
// onto its chain that print after it took off (42's 12.3456, booked on 5/8/2024: 42's row and
// 00009's hold it; the archived C1's at the 20.00 it was posted at, its payment printed after
// it: an Apply leaves the rows printed before it as they were); the rows the pop-up booked after a deleted
// row that had lowered their client's Balance rise by it (Acme's i by 25 + 25 + 50 - 2, Birch's j
// by f's 3.3333), the rest keep theirs.
const char* const kAfter = R"(1|-|39|Acme|0|1000000|-60000|1060000|-
2|-|40|Acme|1060000|1000000|-90000|2150000|Net 30
3|-|B1|Birch|0|100000|0|100000|-
4|-|41|Acme|2060000|1000000|-80000|3140000|-
6|-|42|Acme|3060000|1000000|123456|3936544|Payment Received 5/8/2024 for $12.3456
7|-|C2|Cole|220000|100000|0|320000|-
8|-|B2|Birch|100000|150000|-1|250001|-
9|-|00009|Acme|4036544|200000|0|4236544|-
--
C1|Cole|0|200000|0|Payment Received 5/6/2024 for $20.00
--
1|-|Acme|4246544|2024-05-08|123456
2|-|Birch|240001|2024-05-09|10000
3|-|Cole|320000|-|0
--
1|-|-|-|Acme|-|-|2024-04-01|70000
2|-|1|39|Acme|-|1060000|2024-03-01|0
3|-|2|40|Acme|-|2150000|2024-03-01|0
4|-|3|B1|Birch|-|100000|2024-03-01|0
5|-|4|41|Acme|-|3140000|2024-03-01|0
6|-|5|C1|Cole|-|200000|2024-03-01|0
7|-|6|42|Acme|-|4060000|2024-03-01|0
8|-|7|C2|Cole|-|320000|2024-03-01|0
9|-|8|B2|Birch|-|250001|2024-03-01|0
14|-|9|00009|Acme|1|4360000|2024-03-15|0
19|-|6|42|Acme|1|4076544|2024-05-08|123456
20|x2222|-|-|Birch|2|240000|2024-05-09|10000
--
-|9|19|6|1|Payment Received 5/8/2024 for $12.3456
-|10|20|8|1|-
--
0
--
)";

} // namespace

TEST(PaymentListDelete, EveryKindOfRowAtOnceLeavesWhatOneAtATimeLeaves)
{
    testing_support::inEveryRegion([](const testing_support::Region& region) {
        Office o;
        const QString before = o.state();
        const QString together = o.afterDelete(o.ticked(), false);
        EXPECT_EQ(o.state(), before);
        EXPECT_NE(together, before);
        EXPECT_EQ(together.toStdString(), o.afterDelete(o.ticked(), true).toStdString());
        if (QString(region.name) == "United States") EXPECT_EQ(together.toStdString(), std::string(kAfter));
    });
}

// The delete tests no lock on the invoices and clients it takes the payments
// back from: held or ticked elsewhere, they change as they would unheld
// (their holders' saves work the balances out from what is stored).
TEST(PaymentListDelete, AHeldInvoiceOrClientChangesAsAnUnheldOneDoes)
{
    Office o;
    // The holders' marks aside, the file reads the same.
    const auto unmarked = [](QString state) {
        for (const char* holder : {"BETA", "GAMMA", "ALPHA", "x2222"})
            state.replace(QString("|%1|").arg(holder), "|-|");
        return state;
    };
    const QString unheld = unmarked(o.afterDelete(o.ticked(), false));
    struct Hold {
        const char* table;
        const char* row;
        const char* holder;
    };
    struct Case {
        const char* name;
        std::vector<Hold> holds;
    };
    const Case cases[] = {
        {"client edited on another computer", {{"Clients", "Cole", "BETA"}}},
        {"invoice ticked on another workstation", {{"Invoices", "41", "x2222"}}},
        {"invoice edited on this computer", {{"Invoices", "B2", "ALPHA"}}},
        {"an invoice and a client held", {{"Invoices", "41", "BETA"}, {"Clients", "Birch", "GAMMA"}}},
        {"every client and invoice held",
         {{"Invoices", "39", "BETA"}, {"Invoices", "40", "BETA"}, {"Invoices", "41", "BETA"},
          {"Invoices", "42", "BETA"}, {"Invoices", "B1", "BETA"}, {"Invoices", "B2", "BETA"},
          {"Invoices", "C2", "BETA"}, {"Clients", "Acme", "BETA"}, {"Clients", "Birch", "BETA"},
          {"Clients", "Cole", "BETA"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Hold& h : c.holds) {
            if (QString(h.table) == "Clients")
                o.db.execute("UPDATE Clients SET [Select] = ? WHERE [Client Name] = ?", {h.holder, h.row});
            else
                o.db.execute("UPDATE Invoices SET [Select] = ? WHERE [Invoice Number] = ?", {h.holder, h.row});
        }
        EXPECT_EQ(unmarked(o.afterDelete(o.ticked(), false)).toStdString(), unheld.toStdString());
        o.db.execute("UPDATE Clients SET [Select] = NULL");
        o.db.execute("UPDATE Invoices SET [Select] = NULL");
    }
}

TEST(PaymentListDelete, OnlyEachBalanceAfterTheDeleteHasToFitTheMoneyType)
{
    // A payment and its correction near the largest balance: taken back one
    // at a time, the first would pass the largest amount; together they
    // leave the balance where it is.
    Office o;
    const qint64 kNearLargest = std::numeric_limits<qint64>::max() - 10000;
    std::vector<qint64> rows;
    for (const char* amount : {"25", "-25"})
        rows.push_back(o.engine.apply(payment_test::newPayment(o.clients["Acme"], 0, amount, QDate(2024, 7, 1))).paymentIndex);
    o.db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {kNearLargest});
    o.tick(rows);
    const PaymentResult r = o.engine.removeMarked();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(o.db.scalar("SELECT Balance FROM Clients WHERE [Client Name] = 'Acme'").toLongLong(), kNearLargest);

    // A sum past it is refused whole.
    rows.clear();
    rows.push_back(o.engine.apply(payment_test::newPayment(o.clients["Acme"], 0, "25", QDate(2024, 7, 2))).paymentIndex);
    o.db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {kNearLargest});
    o.tick(rows);
    const QString before = dump(o.db);
    const PaymentResult refused = o.engine.removeMarked();
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.error, data::amountTooLargeText());
    EXPECT_EQ(dump(o.db), before);
}

// The account's statement (the Account History) lists a client's payment rows
// by date with the Balance each says, and the client's Balance under them. A
// row the pop-up booked says where the client stood after it, an earlier
// payment paid; so when the list deletes that earlier payment, whose amount
// comes back to the client's Balance, the later booked rows come up by it too,
// and the statement still ends on the client's Balance. A German desktop,
// real figures: invoices of 33,99 € and 3,55 €, a payment of 20,00 € to the
// first on 10.03.2024 and one of 17,54 € to the second on 20.03.2024.
TEST(PaymentListDelete, TheStatementStillEndsOnTheClientsBalanceAfterAnEarlierPaymentGoes)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Account {
        TestEnv env;
        std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
        data::Database& db = *ws->state.gDatabase;
        PaymentPosting engine{ws->state.gDatabase, ws->state.identity};
        qint64 client = 0, first = 0, second = 0, unmoved = 0;
        Account()
        {
            client = addClient(db, "Müller GmbH", m("37.54"));
            const qint64 i1 = insertInvoice(db, "2024-0001", "Müller GmbH", m("0"), m("33.99"), m("0"), m("0"), m("33.99"),
                                            "2024-03-01");
            const qint64 i2 = insertInvoice(db, "2024-0002", "Müller GmbH", m("33.99"), m("3.55"), m("0"), m("0"),
                                            m("37.54"), "2024-03-05");
            // The invoices' own rows stand on the statement too.
            db.execute("UPDATE Payments SET [Client Index] = ?", {client});
            const auto pay = [&](qint64 invoice, const char* amount, QDate day, bool update = true) {
                const PaymentResult r = engine.apply(payment_test::newPayment(client, invoice, amount, day, update));
                EXPECT_TRUE(r.ok()) << r.error.toStdString();
                return r.paymentIndex;
            };
            first = pay(i1, "20", QDate(2024, 3, 10));
            // Booked without lowering the client's Balance: its delete moves nothing.
            unmoved = pay(0, "5", QDate(2024, 3, 15), false);
            second = pay(i2, "17.54", QDate(2024, 3, 20));
        }
        // The statement as printed: its last row's Balance and the Current Balance under it.
        std::pair<std::string, std::string> statement() { return testing_support::statementEnd(ws->state.gDatabase, client); }
    };
    const struct {
        const char* what;
        std::vector<qint64 Account::*> deleted;
        const char* balance;   // the client's Balance afterwards, by hand (as the desktop writes 20,00 €)
        const char* last;      // the statement's last row's Balance afterwards
    } cases[] = {
        // 0,00 € + 20,00 €: the later payment's row, 0,00 € when booked, rises with it.
        {"the earlier payment", {&Account::first}, "20.00", "20.00"},
        // The last payment: the earlier one's row (17,54 €) is the last now.
        {"the last payment", {&Account::second}, "17.54", "17.54"},
        // Both: the row booked on 15.03. without lowering the Balance ends the
        // statement, up from 17,54 € by the first payment's 20,00 €.
        {"both payments", {&Account::first, &Account::second}, "37.54", "37.54"},
        // Booked without lowering the Balance: nothing comes back, nothing moves.
        {"the payment that left the Balance", {&Account::unmoved}, "0.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Account a;
        const auto shown = [](const char* amount) { return ui::moneyText(cur(amount)).toStdString(); };
        ASSERT_TRUE(QString::fromStdString(shown("20")).startsWith("20,00") && QString::fromStdString(shown("20")).endsWith(QString::fromUtf8("€"))) << shown("20");
        ASSERT_EQ(a.statement(), std::make_pair(shown("0"), shown("0")));
        for (const auto member : c.deleted)
            a.db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Index] = ?", {a.*member});
        const PaymentResult r = a.engine.removeMarked();
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.rows, int(c.deleted.size()));
        EXPECT_EQ(clientBalance(a.db, "Müller GmbH"), cur(c.balance));
        EXPECT_EQ(a.statement(), std::make_pair(shown(c.last), shown(c.balance)));
    }
}
