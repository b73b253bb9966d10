// Every way an amount is carried along a client's chain brings the later
// invoices' own payment rows with them: afterwards each later invoice's
// Previous and Current Balance, its payment row's Balance and the client's
// Balance tell the same chain. The figures are worked out by hand below, with
// four-decimal amounts, and again with the chain standing near the largest
// amount the money type holds.
#include "InvoiceFixture.h"
#include "invoices/InvoicePosting.h"
#include "payments/PaymentPosting.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

constexpr const char* kMine = "x1111";

// Acme's invoices 00001 to 00004 (Birch's B-1 among them), posted, each with
// its own payment row at its Current Balance; every balance of Acme's raised
// by `base`. By hand (base 0):
//   00001  0        + 100.1234 + 8.26 (8.25%)          = 108.3834
//   00002  108.3834 +  50.50   + 4.17 (8.25%) - 20.0001 = 143.0533
//   00003  143.0533 +  12.3456                          = 155.3989
//   00004  155.3989 +   7.00   + 0.58                   = 162.9789 = Acme's Balance
struct Chain : OneWorkstation {
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    Currency base;
    qint64 acme = 0, i1 = 0, b1 = 0, i2 = 0, i3 = 0, i4 = 0, item2 = 0;

    explicit Chain(Currency atBase) : base(atBase)
    {
        const auto at = [&](const char* amount) { return QVariant::fromValue(base + cur(amount)); };
        acme = addClient(db, "Acme", at("162.9789"));
        addClient(db, "Birch", m("10"));
        i1 = insertInvoice(db, "00001", "Acme", at("0"), m("100.1234"), m("8.26"), m("0"), at("108.3834"));
        insertItem(db, i1, "A", "100.1234", "8.25");
        b1 = insertInvoice(db, "B-1", "Birch", m("0"), m("10"), m("0"), m("0"), m("10"));
        i2 = insertInvoice(db, "00002", "Acme", at("108.3834"), m("50.5"), m("4.17"), m("20.0001"), at("143.0533"));
        item2 = insertItem(db, i2, "B", "50.50", "8.25");
        i3 = insertInvoice(db, "00003", "Acme", at("143.0533"), m("12.3456"), m("0"), m("0"), at("155.3989"));
        i4 = insertInvoice(db, "00004", "Acme", at("155.3989"), m("7"), m("0.58"), m("0"), at("162.9789"));
    }

    // The Balance of the invoice's own payment row (the one its save writes).
    std::optional<Currency> ownRow(qint64 invoice)
    {
        return money(db,
                     "SELECT Balance FROM Payments WHERE [Invoice Index] = ? AND [Index] NOT IN (SELECT [Payment "
                     "Index] FROM PaymentBookings) ORDER BY [Index] LIMIT 1",
                     {invoice});
    }
};

// One way a change of invoice 00002 is carried into 00003 and 00004, and
// where it leaves them (base 0): 00003's Previous and Current Balance, then
// 00004's Current Balance, which is also Acme's Balance.
struct CarryCase {
    const char* name;
    std::function<void(Chain&)> run;
    const char* prev3;
    const char* current3;
    const char* current4;
    // What a payment applied to 00002 took off the chain that the own rows of
    // 00002 to 00004 still hold: each is dated before the payment, so the
    // statement prints them before it, where the payment was not yet made.
    const char* paidAfterRows = "0";
};

void saveWithNewTotal(Chain& c)
{
    // The item's price typed over: 60.1234 at 8.25% is Tax 4.96, so 00002
    // ends at 108.3834 + 60.1234 + 4.96 - 20.0001 = 153.4667, 10.4134 more.
    lockInvoice(c.db, c.i2, "ALPHA");
    auto grid = gridOf(c.db, c.i2);
    grid.front().unitPrice = cur("60.1234");
    InvoiceHeader h = header("00002", "Acme", c.base + cur("108.3834"), cur("20.0001"));
    h.previousBalanceFilled = h.previousBalance;
    const auto r = c.engine.save(c.i2, false, h, grid);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void applyPayment(Chain& c)
{
    payments::NewPayment p;
    p.clientIndex = c.acme;
    p.invoiceIndex = c.i2;
    p.date = QDate(2024, 4, 2);
    p.dateText = ui::dateText(p.date);
    p.amount = cur("12.3456");
    const auto r = c.payer.apply(p);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The payment's own row says where the client stood after it.
    EXPECT_EQ(money(c.db, "SELECT Balance FROM Payments WHERE [Index] = ?", {r.paymentIndex}),
              c.base + cur("150.6333"));
}

// `row` of `table` ticked on this workstation, and the list's command run on the ticked rows.
void onTicked(Chain& c, const char* table, qint64 row, TickedResult (InvoicePosting::*command)())
{
    c.db.execute(QString("UPDATE %1 SET [Select] = ? WHERE [Index] = ?").arg(table), {kMine, row});
    const TickedResult r = (c.engine.*command)();
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    ASSERT_EQ(r.done, 1);
}

const CarryCase kCases[] = {
    {"a save that changes the invoice's total (+10.4134)", saveWithNewTotal, "153.4667", "165.8123", "173.3923"},
    // 50.50 + 4.17 - 20.0001 = 34.6699 taken back.
    {"the invoice screen's delete (-34.6699)",
     [](Chain& c) { ASSERT_TRUE(c.engine.remove(c.i2).ok()); }, "108.3834", "120.7290", "128.3090"},
    {"the invoices list's delete (-34.6699)",
     [](Chain& c) { onTicked(c, "Invoices", c.i2, &InvoicePosting::removeTicked); },
     "108.3834", "120.7290", "128.3090"},
    {"the payment pop-up's Apply to the invoice (-12.3456)", applyPayment, "130.7077", "143.0533", "150.6333", "12.3456"},
    // The invoice's own row goes, and its 20.0001 comes back to the invoice and after it.
    {"the payments list's delete of the invoice's payment (+20.0001)",
     [](Chain& c) {
         c.db.execute("UPDATE Payments SET [Select] = ? WHERE [Invoice Index] = ?", {kMine, c.i2});
         const auto r = c.payer.removeMarked();
         ASSERT_TRUE(r.ok()) << r.error.toStdString();
         ASSERT_EQ(r.rows, 1);
     },
     "163.0534", "175.3990", "182.9790"},
    // 50.50 and its Tax 4.17 go: 00002 ends at 88.3833.
    {"the invoices list's delete of the invoice's item (-54.67)",
     [](Chain& c) { onTicked(c, "InvoiceItems", c.item2, &InvoicePosting::removeTickedItems); },
     "88.3833", "100.7289", "108.3089"},
    // The archive move leaves the invoice's amount standing in the chain: nothing is carried.
    {"the invoice screen's archive move (nothing carried)",
     [](Chain& c) { ASSERT_TRUE(c.engine.archive(c.i2).ok()); }, "143.0533", "155.3989", "162.9789"},
    {"the invoices list's archive move (nothing carried)",
     [](Chain& c) { onTicked(c, "Invoices", c.i2, &InvoicePosting::archiveTicked); },
     "143.0533", "155.3989", "162.9789"},
};

} // namespace

TEST(LaterPaymentRows, EveryCarryBringsTheLaterInvoicesOwnPaymentRowsAlong)
{
    // The largest amount is 922,337,203,685,477.5807: the chain stands within 500 of it.
    for (const Currency base : {Currency{}, cur("922337203685000")}) {
        for (const CarryCase& k : kCases) {
            SCOPED_TRACE(std::string(k.name) + " from " + base.format().toStdString());
            Chain c(base);
            k.run(c);
            if (testing::Test::HasFatalFailure()) return;
            data::Database& db = c.db;
            // The figures worked out by hand.
            EXPECT_EQ(invoiceMoney(db, c.i3, "Previous Balance"), base + cur(k.prev3));
            EXPECT_EQ(invoiceMoney(db, c.i3, "Current Balance"), base + cur(k.current3));
            EXPECT_EQ(invoiceMoney(db, c.i4, "Previous Balance"), base + cur(k.current3));
            EXPECT_EQ(invoiceMoney(db, c.i4, "Current Balance"), base + cur(k.current4));
            EXPECT_EQ(clientBalance(db, "Acme"), base + cur(k.current4));
            // Each later invoice's own payment row stands at its Current
            // Balance, and what a payment printed after it took off.
            const Currency paid = cur(k.paidAfterRows);
            EXPECT_EQ(c.ownRow(c.i3), base + cur(k.current3) + paid);
            EXPECT_EQ(c.ownRow(c.i4), base + cur(k.current4) + paid);
            // And the chain holds: each invoice's Current Balance is its Previous
            // Balance and its amount; 00003 starts where 00002 ends, where 00002 stands.
            for (const qint64 inv : {c.i2, c.i3, c.i4}) {
                if (!db.scalar("SELECT 1 FROM Invoices WHERE [Index] = ?", {inv}).isValid()) continue;
                EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"),
                          invoiceMoney(db, inv, "Previous Balance") + invoiceMoney(db, inv, "SubTotal") +
                              invoiceMoney(db, inv, "Tax") - invoiceMoney(db, inv, "Payment"))
                    << inv;
                if (const auto row = c.ownRow(inv)) EXPECT_EQ(*row, invoiceMoney(db, inv, "Current Balance") + paid) << inv;
            }
            if (db.scalar("SELECT 1 FROM Invoices WHERE [Index] = ?", {c.i2}).isValid())
                EXPECT_EQ(invoiceMoney(db, c.i3, "Previous Balance"), invoiceMoney(db, c.i2, "Current Balance"));
            // What stands before 00002, and the other client's chain, are left as they were.
            EXPECT_EQ(invoiceMoney(db, c.i1, "Current Balance"), base + cur("108.3834"));
            EXPECT_EQ(c.ownRow(c.i1), base + cur("108.3834"));
            EXPECT_EQ(invoiceMoney(db, c.b1, "Current Balance"), cur("10"));
            EXPECT_EQ(c.ownRow(c.b1), cur("10"));
            EXPECT_EQ(clientBalance(db, "Birch"), cur("10"));
        }
    }
}

// The account's statement (the Account History, and the payments list beside
// it) shows each row's Balance in date order, and the client's Balance under
// it: a payment booked with the pop-up says where the client stood after it,
// and a later change to an invoice that stood in that figure moves it too, so
// the last row agrees with the client's Balance. A German desktop, real
// figures: two invoices of 33,99 € (items 29,40 € and 4,59 €) and 3,55 €, a
// payment of 37,54 € to the first, then one change. An invoice posted after
// the payment never stood in its figure: its change leaves the payment's row.
TEST(LaterPaymentRows, APaymentsBalanceFollowsLaterChangesToTheInvoicesItHeld)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Account : OneWorkstation {
        payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
        qint64 client = 0, i1 = 0, i2 = 0, item2 = 0, i3 = 0, paid = 0;
        Account()
        {
            client = addClient(db, "Müller GmbH", m("37.54"));
            i1 = insertInvoice(db, "2024-0001", "Müller GmbH", m("0"), m("33.99"), m("0"), m("0"), m("33.99"), "2024-03-01");
            insertItem(db, i1, "1", "29.40", "0");
            item2 = insertItem(db, i1, "2", "4.59", "0");
            i2 = insertInvoice(db, "2024-0002", "Müller GmbH", m("33.99"), m("3.55"), m("0"), m("0"), m("37.54"), "2024-03-05");
            insertItem(db, i2, "1", "3.55", "0");
            payments::NewPayment p;
            p.clientIndex = client;
            p.invoiceIndex = i1;
            p.date = QDate(2024, 3, 20);
            p.dateText = ui::dateText(p.date);
            p.amount = cur("37.54");
            const auto r = payer.apply(p);
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            paid = r.paymentIndex;
        }
        // Saves the invoice with item `row` at `price`, as the invoice screen does.
        void saveWithPrice(qint64 invoice, const QString& number, std::size_t row, const char* price)
        {
            lockInvoice(db, invoice, "ALPHA");
            auto grid = gridOf(db, invoice);
            grid.at(row).unitPrice = cur(price);
            InvoiceHeader h = header(number, "Müller GmbH", invoiceMoney(db, invoice, "Previous Balance"),
                                     invoiceMoney(db, invoice, "Payment"));
            h.previousBalanceFilled = h.previousBalance;
            h.date = QDate::fromString(
                db.scalar("SELECT [Invoice Date] FROM Invoices WHERE [Index] = ?", {invoice}).toString().left(10), Qt::ISODate);
            const auto r = engine.save(invoice, false, h, grid);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
        }
    };
    const struct {
        const char* what;
        std::function<void(Account&)> change;
        const char* balance;   // the client's Balance afterwards, by hand
        const char* payment;   // the payment row's Balance afterwards
    } cases[] = {
        {"item 2 of the first invoice from 4,59 € to 5,00 € (+0,41 €)",
         [](Account& a) { a.saveWithPrice(a.i1, "2024-0001", 1, "5.00"); }, "0.41", "0.41"},
        {"the second invoice, after the payment's invoice, from 3,55 € to 4,00 € (+0,45 €)",
         [](Account& a) { a.saveWithPrice(a.i2, "2024-0002", 0, "4.00"); }, "0.45", "0.45"},
        {"the second invoice deleted on its screen (-3,55 €)",
         [](Account& a) { ASSERT_TRUE(a.engine.remove(a.i2).ok()); }, "-3.55", "-3.55"},
        {"the second invoice deleted from the list (-3,55 €)",
         [](Account& a) {
             a.db.execute("UPDATE Invoices SET [Select] = ? WHERE [Index] = ?", {kMine, a.i2});
             ASSERT_EQ(a.engine.removeTicked().done, 1);
         },
         "-3.55", "-3.55"},
        {"item 2 of the first invoice deleted from the items list (-4,59 €)",
         [](Account& a) {
             a.db.execute("UPDATE InvoiceItems SET [Select] = ? WHERE [Index] = ?", {kMine, a.item2});
             ASSERT_EQ(a.engine.removeTickedItems().done, 1);
         },
         "-4.59", "-4.59"},
        {"a third invoice posted after the payment, then changed from 1,00 € to 2,00 €",
         [](Account& a) {
             a.i3 = insertInvoice(a.db, "2024-0003", "Müller GmbH", m("0"), m("1"), m("0"), m("0"), m("1"), "2024-03-25");
             insertItem(a.db, a.i3, "1", "1.00", "0");
             a.db.execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {m("1"), a.client});
             a.saveWithPrice(a.i3, "2024-0003", 0, "2.00");
         },
         "2.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Account a;
        ASSERT_EQ(money(a.db, "SELECT Balance FROM Payments WHERE [Index] = ?", {a.paid}), cur("0"));
        c.change(a);
        if (testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(clientBalance(a.db, "Müller GmbH"), cur(c.balance));
        EXPECT_EQ(money(a.db, "SELECT Balance FROM Payments WHERE [Index] = ?", {a.paid}), cur(c.payment));
        // The statement's rows in date order: the last one says what the client's Balance says.
        const auto rows = a.db.rows("SELECT Balance FROM Payments WHERE [Client Index] = ? OR [Client Name] = ? "
                                    "ORDER BY [Date], [Index]",
                                    {a.client, "Müller GmbH"});
        ASSERT_FALSE(rows.empty());
        const auto last = storedMoney(rows.back()[0]);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(ui::moneyText(*last).toStdString(), ui::moneyText(*clientBalance(a.db, "Müller GmbH")).toStdString());
    }
}
