// The account's statement (the Account History) as it prints under a German
// desktop: an invoice's own row says what the invoice brought the client to,
// and a payment applied to it then takes the balance down from there, so the
// statement reads the invoice's amount, then the payment, and ends on the
// client's Current Balance. The figures are worked out by hand.
#include "PaymentFixture.h"
#include "support/AccountStatement.h"
#include "support/Regions.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace invoice_test;
using payment_test::newPayment;

namespace {

// Money as the statement prints it under the region in force.
std::string shown(const char* amount) { return ui::moneyText(cur(amount)).toStdString(); }
std::string row(const char* payment, const char* balance) { return shown(payment) + " -> " + shown(balance); }
std::string current(const char* balance) { return "Current Balance: " + shown(balance); }

struct Account : OneWorkstation {
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    qint64 client = 0;
    std::map<QString, qint64> invoices;

    explicit Account(const char* balance) { client = addClient(db, "Müller GmbH", m(balance)); }
    // An invoice posted, with one item of its amount, its own row on the statement.
    void invoice(const char* number, const char* previous, const char* amount, const char* current, const char* date)
    {
        const qint64 i = insertInvoice(db, number, "Müller GmbH", m(previous), m(amount), m("0"), m("0"), m(current), date);
        insertItem(db, i, "1", amount, "0");
        db.execute("UPDATE Payments SET [Client Index] = ? WHERE [Invoice Index] = ?", {client, i});
        invoices[number] = i;
    }
    qint64 pay(const char* number, const char* amount, QDate day)
    {
        const payments::PaymentResult r = payer.apply(newPayment(client, invoices.at(number), amount, day));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.paymentIndex;
    }
    std::vector<std::string> statement() { return testing_support::statementRows(ws->state.gDatabase, client); }
    std::vector<std::string> statementOf(qint64 other) { return testing_support::statementRows(ws->state.gDatabase, other); }
    // The invoice saved on Invoices Entry with `clientName` in its Name box
    // and `grid` as its items (as stored when none is given).
    void save(const char* number, const QString& clientName, std::vector<invoices::ItemLine> grid = {})
    {
        const qint64 invoice = invoices.at(number);
        lockInvoice(db, invoice, "ALPHA");
        if (grid.empty()) grid = gridOf(db, invoice);
        invoices::InvoiceHeader h = header(number, clientName, invoiceMoney(db, invoice, "Previous Balance"),
                                           invoiceMoney(db, invoice, "Payment"));
        h.previousBalanceFilled = h.previousBalance;
        h.date = QDate(2024, 3, 1);
        const auto saved = engine.save(invoice, false, h, grid);
        ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    }
};

// The client's 00003 of 100,00 € (01.03.) and a later 00004 (05.03.), and
// the payments booked onto them; the statement before and after 00003 goes
// from the client, and the new client's when it went to another.
struct TwoInvoices {
    const char* what;
    const char* later;     // the later invoice's amount
    const char* balance;   // the client's Balance with both invoices
    std::function<void(Account&)> pay;
    std::vector<std::string> before, after;
    std::vector<std::string> moved = {row("0", "100"), row("100", "0"), current("0")};

    void make(Account& a) const
    {
        a.invoice("00003", "0", "100", "100", "2024-03-01");
        a.invoice("00004", "100", later, balance, "2024-03-05");
        a.db.execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {m(balance), a.client});
        pay(a);
    }
};

// 00003 paid in full, figured under the region in force.
std::vector<TwoInvoices> paidInFull()
{
    return {
        {"00003 paid on 20.03.", "20", "120",
         [](Account& a) { a.pay("00003", "100", QDate(2024, 3, 20)); },
         {row("0", "100"), row("0", "120"), row("100", "20"), current("20")},
         {row("0", "20"), current("20")}},
        // 00004's payment was booked with 00003 in the Balance (140,00 €):
        // 00003 gone, it stands at 40,00 €, after 00004's 50,00 €.
        {"10,00 € on 00004 first, then 00003 paid", "50", "150",
         [](Account& a) {
             a.pay("00004", "10", QDate(2024, 3, 20));
             a.pay("00003", "100", QDate(2024, 3, 22));
         },
         {row("0", "100"), row("0", "150"), row("10", "140"), row("100", "40"), current("40")},
         {row("0", "50"), row("10", "40"), current("40")}},
    };
}

} // namespace

TEST(AccountStatement, APaymentAppliedToAnInvoiceTakesTheBalanceDownFromTheInvoicesOwnRow)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(shown("24.28"), "24,28\u00a0€");
    const struct {
        const char* what;
        const char* balance;   // the client's Balance before the payment
        std::function<void(Account&)> make;
        std::vector<std::string> printed;
    } cases[] = {
        {"10,00 € on invoice 00003 of 24,28 €", "24.28",
         [](Account& a) {
             a.invoice("00003", "0", "24.28", "24.28", "2024-03-01");
             a.pay("00003", "10", QDate(2024, 3, 20));
         },
         {row("0", "24.28"), row("10", "14.28"), current("14.28")}},
        {"an over-payment of 30,00 € on invoice 00003 of 24,58 €", "24.58",
         [](Account& a) {
             a.invoice("00003", "0", "24.58", "24.58", "2024-03-01");
             a.pay("00003", "30", QDate(2024, 3, 20));
         },
         {row("0", "24.58"), row("30", "-5.42"), current("-5.42")}},
        // 00004 is dated before the payment and keeps what it printed; 00005,
        // posted before the payment was booked but dated after it, prints
        // after it and stands on the lowered balance, 30,28 € - 10,00 €: the
        // statement still ends on the Current Balance. (The payment's row
        // says where the client stood when it was booked, 00005 already in.)
        {"10,00 € on 00003 of 24,28 € between later invoices of 5,00 € (05.03.) and 1,00 € (25.03.)", "30.28",
         [](Account& a) {
             a.invoice("00003", "0", "24.28", "24.28", "2024-03-01");
             a.invoice("00004", "24.28", "5", "29.28", "2024-03-05");
             a.invoice("00005", "29.28", "1", "30.28", "2024-03-25");
             a.pay("00003", "10", QDate(2024, 3, 20));
         },
         {row("0", "24.28"), row("0", "29.28"), row("10", "20.28"), row("0", "20.28"), current("20.28")}},
        // Two payments on one invoice: each takes the balance down from the one before.
        {"10,00 € then 4,28 € on 00003 of 24,28 €", "24.28",
         [](Account& a) {
             a.invoice("00003", "0", "24.28", "24.28", "2024-03-01");
             a.pay("00003", "10", QDate(2024, 3, 20));
             a.pay("00003", "4.28", QDate(2024, 3, 22));
         },
         {row("0", "24.28"), row("10", "14.28"), row("4.28", "10"), current("10")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Account a(c.balance);
        c.make(a);
        EXPECT_EQ(a.statement(), c.printed);
    }
}

// What the last change to the statement mended stays: a later change to the
// invoice moves both its own row and the payment booked after it, and the
// payments list's delete of the payment leaves the invoice's row as it was.
TEST(AccountStatement, LaterChangesKeepTheInvoiceBeforeThePayment)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    Account a("24.28");
    a.invoice("00003", "0", "24.28", "24.28", "2024-03-01");
    const qint64 paid = a.pay("00003", "10", QDate(2024, 3, 20));
    ASSERT_EQ(a.statement(), (std::vector<std::string>{row("0", "24.28"), row("10", "14.28"), current("14.28")}));

    // The item typed from 24,28 € to 25,28 € and saved on the invoice screen.
    auto grid = gridOf(a.db, a.invoices.at("00003"));
    grid.front().unitPrice = cur("25.28");
    a.save("00003", "Müller GmbH", grid);
    EXPECT_EQ(a.statement(), (std::vector<std::string>{row("0", "25.28"), row("10", "15.28"), current("15.28")}));

    // The payment deleted from the payments list: the invoice's row is what it was.
    a.db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Index] = ?", {paid});
    const payments::PaymentResult removed = a.payer.removeMarked();
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    EXPECT_EQ(a.statement(), (std::vector<std::string>{row("0", "25.28"), current("25.28")}));
}

// An invoice paid in full by a payment booked onto it, deleted on Invoices
// Entry or from the invoices list: no balance moves (it took as much as it
// gave), but the payment goes with it. The own row of a later invoice that
// the statement printed before the payment no longer holds it; a payment
// booked onto the later invoice before that one held the deleted invoice's
// amount but not its payment, and now holds neither. The statement ends on
// the Balance.
TEST(AccountStatement, AnInvoiceDeletedWithThePaymentThatPaidItLeavesTheOtherRowsWithoutEither)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* how;
        std::function<void(Account&, qint64)> remove;
    } paths[] = {
        {"Invoices Entry's Delete",
         [](Account& a, qint64 invoice) { ASSERT_TRUE(a.engine.remove(invoice).ok()); }},
        {"the invoices list's Delete",
         [](Account& a, qint64 invoice) {
             a.db.execute("UPDATE Invoices SET [Select] = 'x1111' WHERE [Index] = ?", {invoice});
             const invoices::TickedResult r = a.engine.removeTicked();
             ASSERT_FALSE(r.failed) << r.error.toStdString();
             ASSERT_EQ(r.done, 1);
         }},
    };
    for (const auto& p : paths)
        for (const TwoInvoices& c : paidInFull()) {
            SCOPED_TRACE(std::string(p.how) + ", " + c.what);
            Account a("0");
            c.make(a);
            ASSERT_EQ(a.statement(), c.before);
            p.remove(a, a.invoices.at("00003"));
            EXPECT_EQ(a.statement(), c.after);
        }
}

// An invoice paid by a payment booked onto it, saved on Invoices Entry with
// another client's name: the invoice takes its payment along. The old
// client's statement reads as if neither had been there, as a delete leaves
// it; the new client's reads the invoice, then its payment. Both end on
// their Balance.
TEST(AccountStatement, AnInvoiceMovedToAnotherClientTakesItsPaymentAndLeavesBothStatementsEndingOnTheBalance)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    std::vector<TwoInvoices> cases = paidInFull();
    // Booked without "Update Client Balance": no Balance held it, nor holds it now.
    cases.push_back({"25,00 € on 00003 outside the Balance", "20", "120",
                     [](Account& a) {
                         const payments::PaymentResult r = a.payer.apply(
                             newPayment(a.client, a.invoices.at("00003"), "25", QDate(2024, 3, 20), false));
                         ASSERT_TRUE(r.ok()) << r.error.toStdString();
                     },
                     {row("0", "100"), row("0", "120"), row("25", "120"), current("120")},
                     {row("0", "20"), current("20")},
                     {row("0", "100"), row("25", "100"), current("100")}});
    // Paid the day it was written: the invoice's row stays before its payment.
    cases.push_back({"40,00 € on 00003 on 01.03.", "20", "120",
                     [](Account& a) { a.pay("00003", "40", QDate(2024, 3, 1)); },
                     {row("0", "100"), row("40", "80"), row("0", "80"), current("80")},
                     {row("0", "20"), current("20")},
                     {row("0", "100"), row("40", "60"), current("60")}});
    for (const TwoInvoices& c : cases) {
        SCOPED_TRACE(c.what);
        Account a("0");
        const qint64 other = addClient(a.db, "Becker KG", m("0"));
        c.make(a);
        ASSERT_EQ(a.statement(), c.before);
        a.save("00003", "Becker KG");
        EXPECT_EQ(a.statement(), c.after);
        EXPECT_EQ(a.statementOf(other), c.moved);
    }
}

// The new client's own payments booked after the moved invoice's place in
// its account now stand after the invoice: they take its amount in, and the
// statement still ends on the Balance.
TEST(AccountStatement, AnInvoiceMovedInFrontOfTheNewClientsPaymentsIsHeldByThem)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* what;
        bool paidLater;   // 00003 paid 100,00 € on 28.03., after the new client's payment was booked
        std::vector<std::string> moved;
    } cases[] = {
        {"00003 unpaid", false, {row("0", "100"), row("0", "140"), row("10", "130"), current("130")}},
        // The payment booked onto 00003 last stands after the new client's own.
        {"00003 paid after the new client's payment", true,
         {row("0", "100"), row("0", "140"), row("10", "130"), row("100", "30"), current("30")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Account a("100");
        a.invoice("00003", "0", "100", "100", "2024-03-01");
        const qint64 other = addClient(a.db, "Becker KG", m("40"));
        const qint64 b1 = insertInvoice(a.db, "B1", "Becker KG", m("0"), m("40"), m("0"), m("0"), m("40"), "2024-03-05");
        insertItem(a.db, b1, "1", "40", "0");
        a.db.execute("UPDATE Payments SET [Client Index] = ? WHERE [Invoice Index] = ?", {other, b1});
        const payments::PaymentResult paid = a.payer.apply(newPayment(other, b1, "10", QDate(2024, 3, 25)));
        ASSERT_TRUE(paid.ok()) << paid.error.toStdString();
        ASSERT_EQ(a.statementOf(other), (std::vector<std::string>{row("0", "40"), row("10", "30"), current("30")}));
        if (c.paidLater) a.pay("00003", "100", QDate(2024, 3, 28));

        a.save("00003", "Becker KG");
        EXPECT_EQ(a.statement(), (std::vector<std::string>{current("0")}));
        EXPECT_EQ(a.statementOf(other), c.moved);
    }
}
