// The money rules of an invoice, on the worked examples: totals, item totals,
// numbers, the posting of a save, the reverse posting of a delete, the
// archive move and the undo copy.
#include "InvoiceFixture.h"
#include "data/AmountLimit.h"
#include "invoices/InvoiceMath.h"
#include "invoices/InvoicePosting.h"
#include "invoices/UndoCopy.h"
#include "app/UpgradeDatabase.h"
#include "payments/PaymentPosting.h"
#include "platform/reports/ReportRunner.h"
#include "support/Regions.h"

#include <gtest/gtest.h>
#include <limits>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

ItemLine line(const QString& price, const QString& pct, qint64 index = 0)
{
    return ItemLine{index, "A1", "Typing", priceOf(price), percentOf(pct)};
}

struct TotalsCase {
    const char* name;
    std::vector<ItemLine> lines;
    const char* prev;
    const char* pay;
    const char* sub;
    const char* tax;
    const char* current;
};

} // namespace

TEST(InvoiceTotals, WorkedExamples)
{
    const TotalsCase cases[] = {
        {"two taxed items", {line("$100.00", "5"), line("$50.00", "10")}, "20", "30", "150", "10", "150"},
        {"negative item without tax", {line("$100.00", "10"), line("($100.00)", ""), line("$50.00", "10")}, "0", "0",
         "50", "15", "65"},
        {"tax rounded once to cents", {line("$3.33", "7")}, "0", "0", "3.33", "0.23", "3.56"},
        {"no items", {}, "20", "5", "0", "0", "15"},
        {"price without percent, percent without price", {line("$10.00", ""), line("", "8")}, "0", "0", "10", "0",
         "10"},
        // The rows' taxes are added unrounded: 0.005 - 0.0000499 is short of the half cent.
        {"row taxes summed exactly", {line("$0.10", "5"), line("($0.01)", "0.499")}, "0", "0", "0.09", "0", "0.09"},
        {"a percent with four decimals", {line("$100,000.02", "3.2501")}, "0", "0", "100000.02", "3250.10",
         "103250.12"},
        {"bad cells add nothing", {line("abc", "5"), line("$2.00", "x")}, "0", "0", "2", "0", "2"},
        {"payment larger than the amounts", {line("$10.00", "")}, "0", "25", "10", "0", "-15"},
        {"a previous balance and a price keep their four decimals", {line("$10.1234", "")}, "50.1234", "0", "10.1234",
         "0", "60.2468"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Totals t = computeTotals(c.lines, cur(c.prev), cur(c.pay));
        EXPECT_EQ(t.subTotal, cur(c.sub));
        EXPECT_EQ(t.tax, cur(c.tax));
        EXPECT_EQ(t.currentBalance, cur(c.current));
    }
    EXPECT_EQ(moneyText(cur("-15")), "($15.00)");
}

// An exact half cent of tax is rounded as the currency text rounds what it
// shows, away from zero, so the Tax billed is the cent the user reads; each
// item's total rounds its own tax the same way, and the items add up to
// SubTotal + Tax.
TEST(InvoiceTotals, AHalfCentOfTaxGoesAwayFromZero)
{
    struct Case {
        std::vector<ItemLine> lines;
        const char* tax;
        std::vector<const char*> totals;   // each item's Total Cost
    };
    const Case cases[] = {
        {{line("$10.50", "5")}, "0.53", {"11.03"}},                       // 0.525
        {{line("$45.50", "19")}, "8.65", {"54.15"}},                      // 8.645
        {{line("$0.30", "5")}, "0.02", {"0.32"}},                         // 0.015
        {{line("$0.10", "5")}, "0.01", {"0.11"}},                         // 0.005
        {{line("($10.50)", "5")}, "-0.53", {"-11.03"}},                   // -0.525
        {{line("($45.50)", "19")}, "-8.65", {"-54.15"}},
        {{line("$200.00", "1.2525")}, "2.51", {"202.51"}},                // 2.505, a four-decimal percent
        {{line("($200.00)", "1.2525")}, "-2.51", {"-202.51"}},
        {{line("$1,000.00", "0.0005")}, "0.01", {"1000.01"}},             // 0.005
        // The rows' exact sum is the half: 0.255 + 0.27 = 0.525.
        {{line("$5.10", "5"), line("$2.70", "10")}, "0.53", {"5.36", "2.97"}},
        // A credit and a charge whose taxes make a half: -0.525 + 1.05 = 0.525;
        // the credit's own tax rounded farthest, so it gives the cent back.
        {{line("($10.50)", "5"), line("$10.50", "10")}, "0.53", {"-11.02", "11.55"}},
        // Not a half: the nearest cent either way.
        {{line("$13.33", "7.1234")}, "0.95", {"14.28"}},
        {{line("$0.10", "4.9999")}, "0", {"0.10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front().unitPrice->toPlainString().toStdString() + " at " +
                     c.lines.front().taxPercent->toPlainString().toStdString() + "%");
        const Totals t = computeTotals(c.lines, cur("0"), cur("0"));
        EXPECT_EQ(t.tax, cur(c.tax));
        const auto totals = itemTotalCosts(c.lines);
        ASSERT_EQ(totals.size(), c.totals.size());
        Currency sum;
        for (size_t i = 0; i < totals.size(); ++i) {
            EXPECT_EQ(totals[i], cur(c.totals[i])) << i;
            sum += totals[i].value_or(Currency{});
        }
        EXPECT_EQ(sum, t.subTotal + t.tax);
    }
}

// What the screen's totals show when a box holds no amount or a figure passes the largest amount.
TEST(InvoiceTotals, ShownTotalsLeaveOutWhatCannotBeWorkedOut)
{
    const auto text = [](const std::optional<Currency>& c) { return c ? c->toPlainString().toStdString() : std::string("-"); };
    struct Case {
        const char* name;
        std::vector<ItemLine> lines;
        std::optional<Currency> prev, pay;
        const char *sub, *tax, *current;
        bool keepsBalance;
    } cases[] = {
        {"every amount", {line("$10.1234", "10")}, cur("50.1234"), cur("5.0001"), "10.1234", "1.01", "56.2567", false},
        {"a box of no amount keeps the balance shown", {line("$10", "")}, std::nullopt, cur("0"), "10.00", "0.00", "-", true},
        {"a balance past the largest", {line("$10", "")}, Currency::largest(), cur("0"), "10.00", "0.00", "-", false},
        {"items past the largest", {line("$922,337,203,685,477", ""), line("$1", "")}, cur("0"), cur("0"), "-", "-", "-",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownTotals t = shownTotals(c.lines, c.prev, c.pay);
        EXPECT_EQ(text(t.subTotal), c.sub);
        EXPECT_EQ(text(t.tax), c.tax);
        EXPECT_EQ(text(t.currentBalance), c.current);
        EXPECT_EQ(t.keepsBalance, c.keepsBalance);
    }
}

TEST(InvoiceTotals, ItemTotalCost)
{
    struct {
        const char* price;
        const char* pct;
        const char* total;
    } cases[] = {
        {"$10.00", "8.25", "10.83"},   // 0.825 of tax: the half cent away from zero, as the Tax
        {"$10.00", "", "10"},
        {"$1,234.50", "0", "1234.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(itemTotalCosts({line(c.price, c.pct)}).front(), cur(c.total));
    }
    // An item without a price, or with one the reader refuses (it never reaches
    // the row), has no Total Cost.
    EXPECT_EQ(itemTotalCosts({line("", "8.25")}).front(), std::nullopt);
    EXPECT_EQ(itemTotalCosts({line("ten", "5")}).front(), std::nullopt);
}

TEST(InvoiceNumbers, DigitFormatsAndYearParts)
{
    struct {
        qint64 index;
        const char* p1;
        const char* p2;
        const char* format;
        const char* number;
    } cases[] = {
        {7, "", "", "No leading Zeros", "7"},
        {7, "", "", "Minimum of 3 Digits", "007"},
        {7, "", "", "Minimum of 9 Digits", "000000007"},
        {7, "", "", "", "7"},
        {1000, "", "", "Minimum of 3 Digits", "1000"},
        {12, "Client Name", "Phone", "Minimum of 5 Digits", "00012"},
        {12, "Year", "Phone", "Minimum of 5 Digits", "2024 00012"},
        {12, "Year", "Year", "Minimum of 5 Digits", "2024 2024 00012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(invoiceNumberBase(c.index, {c.p1, c.p2, c.format}, {}, QDate(2024, 1, 1)), c.number);
    }
}

class Posting : public ::testing::Test, public OneWorkstation {
protected:

    // A payment to invoice `inv` of client `client`, as the payment pop-up books it on 5/1/2024.
    static payments::NewPayment paymentOf(qint64 client, qint64 inv, const char* amount, bool updateBalance)
    {
        payments::NewPayment p;
        p.clientIndex = client;
        p.invoiceIndex = inv;
        p.date = QDate(2024, 5, 1);
        p.dateText = "5/1/2024";
        p.amount = cur(amount);
        p.updateClientBalance = updateBalance;
        return p;
    }

    // Saves an edit of invoice `idx` under this computer's lock with the grid as stored.
    PostingResult saveEdit(qint64 idx, const InvoiceHeader& h)
    {
        lockInvoice(db, idx, "ALPHA");
        return engine.save(idx, false, h, gridOf(db, idx));
    }
};

TEST_F(Posting, AddedInvoiceGetsUniqueNumberAndPostsOnce)
{
    NumberSettings ns;
    db.execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('00002')");   // typed by hand
    const auto first = engine.addInvoice(ns, 2024);
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.number, "00002 [#2]");
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = 2").isNull(), true);

    addClient(db, "Acme", m("200"));
    engine.addItem(first.index, *data::Decimal::parse("8.25"));
    auto lines = gridOf(db, first.index);
    lines[0].unitPrice = cur("100.00");
    lines[0].itemId = "T1";
    InvoiceHeader h = header(first.number, "Acme", cur("200"), cur("20"));
    ASSERT_TRUE(engine.save(first.index, true, h, lines).ok());
    EXPECT_EQ(invoiceMoney(db, first.index, "Tax"), cur("8.25"));
    EXPECT_EQ(invoiceMoney(db, first.index, "Current Balance"), cur("288.25"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("288.25"));
    EXPECT_EQ(db.scalar("SELECT [Last Payment Amount] FROM Clients").toLongLong(), cur("20").raw());
    EXPECT_EQ(db.scalar("SELECT [Total Cost] FROM InvoiceItems").toLongLong(), cur("108.25").raw());

    // The same save once more (a retry after a lost answer) posts nothing again.
    ASSERT_TRUE(engine.save(first.index, true, h, lines).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("288.25"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), 1);
}

// What the invoice bills is what its lines add up to, on every output: each
// line's Total Cost is its price and its share of the Tax, so $12.50 and $7.99
// at 8.25% total $13.53 and $8.65 under SubTotal $20.49 + Tax $1.69 = $22.18,
// and $12.3456 totals $13.3656 under its Tax of $1.02 (not $13.3641).
TEST_F(Posting, ItemTotalsAddUpToWhatTheInvoiceBillsOnEveryOutput)
{
    addClient(db, "Acme", m("0"));
    struct Case {
        std::vector<const char*> prices;
        std::vector<const char*> totals;
        const char* subTotal;
        const char* tax;
    };
    const std::vector<Case> cases = {{{"12.50", "7.99"}, {"13.53", "8.65"}, "20.49", "1.69"},
                                     {{"12.3456"}, {"13.3656"}, "12.3456", "1.02"}};
    for (const Case& c : cases) {
        const auto inv = engine.addInvoice({}, 2024);
        for (size_t i = 0; i < c.prices.size(); ++i) engine.addItem(inv.index, *data::Decimal::parse("8.25"));
        auto lines = gridOf(db, inv.index);
        for (size_t i = 0; i < c.prices.size(); ++i) {
            lines[i].unitPrice = cur(c.prices[i]);
            lines[i].itemId = QString("L%1").arg(i + 1);
            lines[i].description = "Letters";
        }
        ASSERT_TRUE(engine.save(inv.index, true, header(inv.number, "Acme", cur("0"), Currency{}), lines).ok());
        EXPECT_EQ(invoiceMoney(db, inv.index, "SubTotal"), cur(c.subTotal));
        EXPECT_EQ(invoiceMoney(db, inv.index, "Tax"), cur(c.tax));
        const auto stored = db.rows("SELECT [Total Cost] FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index]", {inv.index});
        ASSERT_EQ(stored.size(), c.totals.size());
        Currency sum;
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i][0].toLongLong(), cur(c.totals[i]).raw()) << c.totals[i];
            sum += Currency::fromRaw(stored[i][0].toLongLong());
        }
        EXPECT_EQ(sum, cur(c.subTotal) + cur(c.tax));

        // The e-mailed invoice, the e-mail body, the printed invoice and the items summary show those lines.
        reports::ReportRunner runner(ws->state.gDatabase);
        for (const char* layout : {"e-Invoice.rpt", "m-Invoice.rpt", "Invoices.dsr", "InvoiceItemsSummary.rpt"}) {
            SCOPED_TRACE(layout);
            testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
            reports::ReportRequest r;
            r.reportFile = QString(DICTALYNE_SOURCE_DIR) + "/reports/" + layout;
            r.selectionFormula = QString(layout).startsWith("InvoiceItems")
                                     ? QString("{InvoiceItems.Invoice Index} = %1").arg(inv.index)
                                     : QString("{Invoices.Index} = %1").arg(inv.index);
            QStringList texts;
            for (const reports::Page& p : runner.render(r).pages)
                for (const reports::PageItem& it : p.items) texts << it.text;
            for (const char* total : c.totals) EXPECT_TRUE(texts.contains(cur(total).formatAsKept())) << texts.join(" | ").toStdString();
        }
    }
}

TEST_F(Posting, NewInvoiceAddsToTheBalanceAsItStandsAtTheSave)
{
    addClient(db, "Acme", m("200"));
    const auto inv = engine.addInvoice({}, 2024);
    // Meanwhile another workstation records a payment of 50 applied to no invoice.
    db.execute("UPDATE Clients SET Balance = Balance - ?", {m("50")});
    auto h = header(inv.number, "Acme", cur("200"), cur("0"));
    h.previousBalanceFilled = cur("200");   // the box as the client filled it
    ASSERT_TRUE(engine.save(inv.index, true, h, {line("$100.00", "")}).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("250"));   // 200 - 50 + 100, the payment kept
}

TEST_F(Posting, EditExamples)
{
    struct Case {
        const char* name;
        const char* newPayment;
        const char* newPrice;     // the one item's price after the edit
        const char* laterPrev;    // expected on both later invoices
        const char* laterCur;
        const char* balance;
        const char* paymentRow;
    } cases[] = {
        {"nothing changed", "0", "$100.00", "100", "150", "200", "0"},
        {"payment raised from 0 to 50", "50", "$100.00", "50", "100", "150", "50"},
        {"subtotal raised by 10", "0", "$110.00", "110", "160", "210", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneWorkstation o;   // each case on a new file
        data::Database& d = o.db;
        InvoicePosting& eng = o.engine;
        addClient(d, "Acme", m("200"));
        const qint64 inv = insertInvoice(d, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"), "2024-03-01");
        insertItem(d, inv, "A", "100", "0");
        const qint64 l1 = insertInvoice(d, "2", "Acme", m("100"), m("50"), m("0"), m("0"), m("150"), "2024-02-01");
        const qint64 l2 = insertInvoice(d, "3", "Acme", m("100"), m("50"), m("0"), m("0"), m("150"), "2024-02-01");
        d.execute("UPDATE Invoices SET [Previous Balance] = ?, [Current Balance] = ? WHERE [Index] = ?",
                  {m("150"), m("200"), l2});
        auto lines = gridOf(d, inv);
        lines[0].unitPrice = priceOf(c.newPrice);
        lockInvoice(d, inv, "ALPHA");
        ASSERT_TRUE(eng.save(inv, false, header("1", "Acme", cur("0"), cur(c.newPayment)), lines).ok());
        const Currency delta = cur(c.laterPrev) - cur("100");
        EXPECT_EQ(invoiceMoney(d, l1, "Previous Balance"), cur(c.laterPrev));
        EXPECT_EQ(invoiceMoney(d, l1, "Current Balance"), cur(c.laterCur));
        EXPECT_EQ(invoiceMoney(d, l2, "Previous Balance"), cur("150") + delta);
        EXPECT_EQ(invoiceMoney(d, l2, "Current Balance"), cur("200") + delta);
        EXPECT_EQ(clientBalance(d, "Acme"), cur(c.balance));
        EXPECT_EQ(money(d, "SELECT Payment FROM Payments WHERE [Invoice Index] = ?", {inv}), cur(c.paymentRow));
        EXPECT_TRUE(d.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {inv}).isNull());
        if (QString(c.newPayment) == "50") {
            EXPECT_EQ(d.scalar("SELECT [Last Payment Date] FROM Clients").toString(), "2024-03-15");
            EXPECT_EQ(d.scalar("SELECT [Last Payment Amount] FROM Clients").toLongLong(), cur("50").raw());
        }
    }
}

TEST_F(Posting, MovingAnInvoiceToAnotherClient)
{
    addClient(db, "A", m("1000"));
    addClient(db, "B", m("40"));
    insertInvoice(db, "B1", "B", m("0"), m("40"), m("0"), m("0"), m("40"));
    const qint64 inv = insertInvoice(db, "X", "A", m("500"), m("100"), m("5"), m("0"), m("605"));
    insertItem(db, inv, "I", "100", "5");
    const qint64 aLater = insertInvoice(db, "A2", "A", m("605"), m("395"), m("0"), m("0"), m("1000"));
    db.execute("INSERT INTO Payments ([Invoice Index], [Client Name], Payment) VALUES (?, 'A', ?)", {inv, m("0")});

    ASSERT_TRUE(saveEdit(inv, header("X", "B", cur("500"), cur("0"))).ok());
    EXPECT_EQ(invoiceMoney(db, aLater, "Previous Balance"), cur("500"));
    EXPECT_EQ(invoiceMoney(db, aLater, "Current Balance"), cur("895"));
    EXPECT_EQ(clientBalance(db, "A"), cur("895"));
    EXPECT_EQ(invoiceMoney(db, inv, "Previous Balance"), cur("40"));
    EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), cur("145"));
    EXPECT_EQ(clientBalance(db, "B"), cur("145"));
    const auto rows = db.rows("SELECT [Client Name], Payment, Balance FROM Payments WHERE [Invoice Index] = ?", {inv});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "B");
    EXPECT_EQ(rows[0][1].toLongLong(), 0);
    EXPECT_EQ(rows[0][2].toLongLong(), cur("145").raw());
}

TEST(PostingMove, AMovedInvoiceStartsWhereTheNewClientsEarlierInvoiceEnds)
{
    // Client B: invoice B1 (ends at 40), then the moved invoice's place, then
    // invoice B3: archived, or live after a payment of 10 to no invoice.
    struct Case {
        const char* name;
        bool archiveLater;
        const char* bBalance;      // before the move
        const char* bBalanceAfter;
    } cases[] = {
        {"the later invoice archived", true, "540", "645"},
        {"a payment to no invoice before the later one", false, "80", "185"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneWorkstation o;   // each case on a new file
        data::Database& d = o.db;
        InvoicePosting& eng = o.engine;
        addClient(d, "A", m("605"));
        addClient(d, "B", m(c.bBalance));
        insertInvoice(d, "B1", "B", m("0"), m("40"), m("0"), m("0"), m("40"));
        const qint64 inv = insertInvoice(d, "X", "A", m("500"), m("100"), m("5"), m("0"), m("605"));
        insertItem(d, inv, "I", "100", "5");
        const qint64 later = c.archiveLater ? insertInvoice(d, "B3", "B", m("40"), m("500"), m("0"), m("0"), m("540"))
                                            : insertInvoice(d, "B3", "B", m("30"), m("50"), m("0"), m("0"), m("80"));
        if (c.archiveLater) ASSERT_TRUE(eng.archive(later).ok());
        lockInvoice(d, inv, "ALPHA");
        ASSERT_TRUE(eng.save(inv, false, header("X", "B", cur("500"), cur("0")), gridOf(d, inv)).ok());
        EXPECT_EQ(invoiceMoney(d, inv, "Previous Balance"), cur("40"));
        EXPECT_EQ(invoiceMoney(d, inv, "Current Balance"), cur("145"));
        EXPECT_EQ(clientBalance(d, "B"), cur(c.bBalanceAfter));
        EXPECT_EQ(clientBalance(d, "A"), cur("500"));
        if (!c.archiveLater) {
            EXPECT_EQ(invoiceMoney(d, later, "Previous Balance"), cur("135"));
            EXPECT_EQ(invoiceMoney(d, later, "Current Balance"), cur("185"));
        }
    }
}

TEST(PostingMove, AMovedInvoiceBeforeTheNewClientsArchivedInvoiceStartsWhereThatOneStarted)
{
    // Client B has no live invoice before the moved one; after it comes B3,
    // archived. The archive row keeps its own figures as they were: the moved
    // invoice starts where B3 started, the Balance takes the moved amount.
    // B3's place is read from the payment row it left behind; without one,
    // from its date against the moved invoice's (15 March).
    struct Case {
        const char* name;
        const char* prev;     // B3's Previous Balance
        const char* amount;   // B3's SubTotal
        const char* date;     // B3's date
        bool keepsPaymentRow;
        bool liveLater;       // a live invoice of B after B3 (50, from B3's Current Balance)
        bool startsBefore;    // the moved invoice comes before B3
    } cases[] = {
        {"the only later invoice archived", "1234.56", "500.0001", "2024-03-01", true, false, true},
        {"near the largest amount", "922337203685000.12", "100.0001", "2024-03-01", true, false, true},
        {"its payment row gone, dated after", "1234.56", "500.0001", "2024-04-01", false, false, true},
        {"its payment row gone, dated before", "1234.56", "500.0001", "2024-03-01", false, false, false},
        {"a live invoice after the archived one", "1234.56", "500.0001", "2024-03-01", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneWorkstation o;   // each case on a new file
        data::Database& d = o.db;
        InvoicePosting& eng = o.engine;
        const Currency prev = cur(c.prev);
        const Currency b3End = prev + cur(c.amount);
        addClient(d, "A", m("605"));
        addClient(d, "B", QVariant::fromValue(c.liveLater ? b3End + cur("50") : b3End));
        const qint64 inv = insertInvoice(d, "X", "A", m("500"), m("100"), m("5"), m("0"), m("605"));
        insertItem(d, inv, "I", "100", "5");
        const qint64 b3 = insertInvoice(d, "B3", "B", QVariant::fromValue(prev), m(c.amount), m("0"), m("0"),
                                        QVariant::fromValue(b3End), c.date);
        const qint64 later = c.liveLater ? insertInvoice(d, "B4", "B", QVariant::fromValue(b3End), m("50"), m("0"),
                                                         m("0"), QVariant::fromValue(b3End + cur("50")))
                                         : 0;
        const PostingResult moved = eng.archive(b3);
        ASSERT_TRUE(moved.ok());
        if (!c.keepsPaymentRow) d.execute("DELETE FROM Payments WHERE [Invoice Index] = ?", {b3});
        lockInvoice(d, inv, "ALPHA");
        ASSERT_TRUE(eng.save(inv, false, header("X", "B", cur("500"), cur("0")), gridOf(d, inv)).ok());

        // Like its box, an invoice's Previous Balance keeps every decimal it is carried with.
        const Currency start = c.startsBefore ? prev : b3End;
        const Currency amount = cur("105");
        EXPECT_EQ(invoiceMoney(d, inv, "Previous Balance"), start);
        EXPECT_EQ(invoiceMoney(d, inv, "Current Balance"), start + amount);
        EXPECT_EQ(clientBalance(d, "B"), (c.liveLater ? b3End + cur("50") : b3End) + amount);
        EXPECT_EQ(clientBalance(d, "A"), cur("500"));
        EXPECT_EQ(money(d, "SELECT [Previous Balance] FROM InvoicesArchive WHERE [Index] = ?", {moved.index}), prev);
        EXPECT_EQ(money(d, "SELECT [Current Balance] FROM InvoicesArchive WHERE [Index] = ?", {moved.index}), b3End);
        if (c.liveLater) {
            EXPECT_EQ(invoiceMoney(d, later, "Previous Balance"), b3End + amount);
            EXPECT_EQ(invoiceMoney(d, later, "Current Balance"), b3End + cur("50") + amount);
        }
    }
}

TEST_F(Posting, ClientWithoutRowStillCarriesTheChain)
{
    const qint64 inv = insertInvoice(db, "1", "Ghost", m("0"), m("100"), m("0"), m("0"), m("100"));
    insertItem(db, inv, "I", "100", "0");
    const qint64 later = insertInvoice(db, "2", "Ghost", m("100"), m("10"), m("0"), m("0"), m("110"));
    ASSERT_TRUE(saveEdit(inv, header("1", "Ghost", cur("0"), cur("30"))).ok());
    EXPECT_EQ(money(db, "SELECT Payment FROM Payments WHERE [Invoice Index] = ?", {inv}), cur("30"));
    EXPECT_EQ(invoiceMoney(db, later, "Previous Balance"), cur("70"));
    EXPECT_EQ(invoiceMoney(db, later, "Current Balance"), cur("80"));
}

TEST_F(Posting, OnlyTheFirstPaymentRowTakesThePaymentDifference)
{
    addClient(db, "Acme", m("60"));
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("40"), m("60"));
    insertItem(db, inv, "I", "100", "0");
    db.execute("INSERT INTO Payments ([Invoice Index], [Client Name], Payment) VALUES (?, 'Acme', ?)", {inv, m("25")});
    ASSERT_TRUE(saveEdit(inv, header("1", "Acme", cur("0"), cur("50"))).ok());
    const auto rows = db.rows("SELECT Payment FROM Payments WHERE [Invoice Index] = ? ORDER BY [Index]", {inv});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toLongLong(), cur("50").raw());
    EXPECT_EQ(rows[1][0].toLongLong(), cur("25").raw());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("50"));
}

TEST_F(Posting, ABookedPaymentIsNeverRewrittenOrDeletedByASave)
{
    addClient(db, "Acme", m("100"));
    addClient(db, "Bee", m("0"));
    const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
    insertItem(db, inv, "I", "100", "0");
    ASSERT_TRUE(saveEdit(inv, header("1", "Acme", cur("0"), cur("30"))).ok());   // its own payment, 3/15
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    const payments::NewPayment p = paymentOf(acme, inv, "25", true);
    const qint64 booked = payer.apply(p).paymentIndex;
    ASSERT_GT(booked, 0);
    // The invoice's own payment row deleted from the payments list.
    db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Invoice Index] = ? AND [Index] <> ?", {inv, booked});
    ASSERT_TRUE(payer.removeMarked().ok());
    ASSERT_EQ(invoiceMoney(db, inv, "Payment"), cur("25"));

    const auto bookedRow = [&] {
        const auto r = db.rows("SELECT Payment, [Date], [Client Name] FROM Payments WHERE [Index] = ?", {booked});
        return r.empty() ? QString("gone") : QString("%1 %2 %3").arg(r[0][0].toString(), r[0][1].toString(), r[0][2].toString());
    };
    const auto ownRows = [&] {
        return db.rows("SELECT Payment FROM Payments WHERE [Invoice Index] = ? AND [Index] <> ?", {inv, booked});
    };
    // An edit: the booked payment stays as booked; the invoice gets its own row again for the rest.
    ASSERT_TRUE(saveEdit(inv, header("1", "Acme", cur("0"), cur("25"))).ok());
    EXPECT_EQ(bookedRow(), "250000 2024-05-01 Acme");
    ASSERT_EQ(ownRows().size(), 1u);
    EXPECT_EQ(ownRows()[0][0].toLongLong(), 0);
    EXPECT_EQ(clientBalance(db, "Acme"), cur("75"));

    // A move to another client takes the booked payment along, as it was booked.
    ASSERT_TRUE(saveEdit(inv, header("1", "Bee", cur("0"), cur("25"))).ok());
    EXPECT_EQ(bookedRow(), "250000 2024-05-01 Bee");
    ASSERT_EQ(ownRows().size(), 1u);
    EXPECT_EQ(ownRows()[0][0].toLongLong(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentBookings").toInt(), 1);
    EXPECT_EQ(clientBalance(db, "Acme"), cur("0"));
    EXPECT_EQ(clientBalance(db, "Bee"), cur("75"));

    // Deleting the invoice deletes its payments with what their booking recorded.
    ASSERT_TRUE(engine.remove(inv).ok());
    EXPECT_EQ(bookedRow(), "gone");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentBookings").toInt(), 0);
    EXPECT_EQ(clientBalance(db, "Bee"), cur("0"));
}

TEST_F(Posting, AFourDecimalPaymentSurvivesAReSaveOfItsInvoice)
{
    // The payment pop-up books what is typed, up to four decimals; saving the
    // invoice again with the Payment its box shows must not move a figure.
    addClient(db, "Acme", m("100"));
    const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
    insertItem(db, inv, "I", "100", "0");
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    const payments::NewPayment p = paymentOf(acme, inv, "12.3456", true);
    ASSERT_GT(payer.apply(p).paymentIndex, 0);
    ASSERT_EQ(invoiceMoney(db, inv, "Payment"), cur("12.3456"));
    const auto balance = clientBalance(db, "Acme");
    const auto current = invoiceMoney(db, inv, "Current Balance");
    EXPECT_EQ(current, cur("87.6544"));

    ASSERT_TRUE(saveEdit(inv, header("1", "Acme", cur("0"), cur("12.3456"))).ok());
    EXPECT_EQ(invoiceMoney(db, inv, "Payment"), cur("12.3456"));
    EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), current);
    EXPECT_EQ(clientBalance(db, "Acme"), balance);
}

TEST_F(Posting, APaymentBookedWithoutTheBalanceStaysOutOfItWhenItsInvoiceMovesOrGoes)
{
    // A $25 payment booked with "Update Client Balance" unticked lowered the
    // invoice but never the client's Balance. Each client's Balance keeps
    // saying what its own rows say: the move takes the whole invoice out of
    // Acme's and puts its $100 into Bee's (the payment still lowers no
    // Balance); deleting the payment or the invoice afterwards stays exact.
    const struct { const char* name; bool deletePaymentFirst; } cases[] = {{"invoice deleted", false},
                                                                             {"payment deleted, then the invoice", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Clients");
        db.execute("DELETE FROM Invoices");
        db.execute("DELETE FROM Payments");
        db.execute("DELETE FROM PaymentBookings");
        addClient(db, "Acme", m("100"));
        addClient(db, "Bee", m("10"));
        const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
        const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        insertItem(db, inv, "I", "100", "0");
        ASSERT_TRUE(saveEdit(inv, header("1", "Acme", cur("0"), cur("0"))).ok());
        payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
        const payments::NewPayment p = paymentOf(acme, inv, "25", false);
        const qint64 booked = payer.apply(p).paymentIndex;
        ASSERT_GT(booked, 0);
        ASSERT_EQ(clientBalance(db, "Acme"), cur("100"));

        ASSERT_TRUE(saveEdit(inv, header("1", "Bee", cur("0"), cur("25"))).ok());
        EXPECT_EQ(clientBalance(db, "Acme"), cur("0"));
        EXPECT_EQ(clientBalance(db, "Bee"), cur("110"));
        EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), cur("85"));

        if (c.deletePaymentFirst) {
            db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Index] = ?", {booked});
            ASSERT_TRUE(payer.removeMarked().ok());
            EXPECT_EQ(clientBalance(db, "Bee"), cur("110"));
            EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), cur("110"));
        }
        ASSERT_TRUE(engine.remove(inv).ok());
        EXPECT_EQ(clientBalance(db, "Acme"), cur("0"));
        EXPECT_EQ(clientBalance(db, "Bee"), cur("10"));
    }
}

TEST_F(Posting, RefusalsChangeNothing)
{
    addClient(db, "Acme", m("100"));
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
    insertInvoice(db, "2", "Acme", m("100"), m("1"), m("0"), m("0"), m("101"));
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number]) VALUES ('OLD')");
    const QString before = dump(db);
    struct {
        const char* name;
        const char* holder;     // the invoice's Select before the save
        const char* number;
        const char* clientHolder;
        Outcome outcome;
    } cases[] = {
        {"lock released elsewhere", "", "1", "", Outcome::LockLost},
        {"held by another computer", "BETA", "1", "", Outcome::HeldByAnother},
        {"held by another workstation's mark", "x2222", "1", "", Outcome::HeldByAnother},
        {"number empty", "ALPHA", "", "", Outcome::NumberEmpty},
        {"number of another invoice", "ALPHA", "2", "", Outcome::NumberTaken},
        {"number in the archive", "ALPHA", "OLD", "", Outcome::NumberArchived},
        {"client held by another", "ALPHA", "1", "BETA", Outcome::ClientHeld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lockInvoice(db, inv, c.holder);
        if (QString(c.holder).isEmpty()) db.execute("UPDATE Invoices SET [Select] = NULL WHERE [Index] = ?", {inv});
        db.execute("UPDATE Clients SET [Select] = ?", {QString(c.clientHolder).isEmpty() ? QVariant() : c.clientHolder});
        const auto r = engine.save(inv, false, header(c.number, "Acme", cur("0"), cur("10")), {});
        EXPECT_EQ(r.outcome, c.outcome);
        db.execute("UPDATE Invoices SET [Select] = NULL");
        db.execute("UPDATE Clients SET [Select] = NULL");
        EXPECT_EQ(dump(db), before);
    }
    // This workstation's own row mark counts as free.
    lockInvoice(db, inv, "x1111");
    EXPECT_TRUE(engine.save(inv, false, header("1", "Acme", cur("0"), cur("0")), {}).ok());
}

TEST_F(Posting, DeleteExamples)
{
    struct {
        const char* name;
        QVariant tax;
        const char* balance;
        const char* laterPrev;
        const char* laterCur;
    } cases[] = {
        {"with tax", m("8"), "442", "242", "292"},
        {"empty tax counts as 0", QVariant(), "450", "250", "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneWorkstation o;   // each case on a new file
        data::Database& d = o.db;
        InvoicePosting& eng = o.engine;
        addClient(d, "Acme", m("500"));
        insertInvoice(d, "0", "Acme", m("0"), m("5"), m("0"), m("0"), m("5"), "2024-01-01");
        d.execute("INSERT INTO Payments ([Client Name], [Date], Payment) VALUES ('Acme', '2024-01-02', ?)", {m("7")});
        const qint64 inv = insertInvoice(d, "1", "Acme", m("0"), m("100"), c.tax, m("50"), m("0"), "2024-03-01");
        insertItem(d, inv, "I", "100", "8");
        const qint64 later = insertInvoice(d, "2", "Acme", m("300"), m("50"), m("0"), m("0"), m("350"));
        ASSERT_TRUE(eng.remove(inv).ok());
        EXPECT_EQ(clientBalance(d, "Acme"), cur(c.balance));
        EXPECT_EQ(invoiceMoney(d, later, "Previous Balance"), cur(c.laterPrev));
        EXPECT_EQ(invoiceMoney(d, later, "Current Balance"), cur(c.laterCur));
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 0);
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] = ?", {inv}).toInt(), 0);
        // The deleted invoice's payment was the latest: the one before it takes its place.
        EXPECT_EQ(d.scalar("SELECT [Last Payment Date] FROM Clients").toString(), "2024-01-02");
        EXPECT_EQ(d.scalar("SELECT [Last Payment Amount] FROM Clients").toLongLong(), cur("7").raw());
    }
}

TEST_F(Posting, DeleteWithEmptyAmountsAndHeldRows)
{
    addClient(db, "Acme", m("100"));
    const qint64 blank = insertInvoice(db, "1", "Acme", QVariant(), QVariant(), QVariant(), QVariant(), QVariant());
    const qint64 later = insertInvoice(db, "2", "Acme", m("100"), m("0"), m("0"), m("0"), m("100"));
    ASSERT_TRUE(engine.remove(blank).ok());   // empty amounts count as 0: nothing moves, nothing half-done
    EXPECT_EQ(clientBalance(db, "Acme"), cur("100"));
    EXPECT_EQ(invoiceMoney(db, later, "Current Balance"), cur("100"));

    lockInvoice(db, later, "BETA");
    QString before = dump(db);
    EXPECT_EQ(engine.remove(later).outcome, Outcome::HeldByAnother);
    EXPECT_EQ(dump(db), before);
    lockInvoice(db, later, "ALPHA");
    db.execute("UPDATE Clients SET [Select] = 'BETA'");
    before = dump(db);
    const auto r = engine.remove(later);
    EXPECT_EQ(r.outcome, Outcome::ClientHeld);
    EXPECT_EQ(r.holder, "BETA");
    EXPECT_EQ(dump(db), before);
}

TEST_F(Posting, ArchiveMovesTheRowAndItsItems)
{
    const qint64 inv = insertInvoice(db, "A-1", "Acme", m("0"), m("30"), QVariant(), m("0"), m("30"));
    insertItem(db, inv, "one", "10", "0");
    insertItem(db, inv, "two", "20", "0");
    const auto r = engine.archive(inv);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT [Invoice Number] FROM InvoicesArchive WHERE [Index] = ?", {r.index}).toString(), "A-1");
    EXPECT_TRUE(db.scalar("SELECT Tax FROM InvoicesArchive").isNull());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {r.index}).toInt(), 2);

    // A number the archive already holds: nothing moves, nothing stays half-moved.
    const qint64 again = insertInvoice(db, "a-1", "Acme", m("0"), m("1"), m("0"), m("0"), m("1"));
    insertItem(db, again, "x", "1", "0");
    const QString before = dump(db);
    EXPECT_EQ(engine.archive(again).outcome, Outcome::DuplicateInArchive);
    EXPECT_EQ(dump(db), before);
}

TEST_F(Posting, UndoCopiesAreKeptApartPerWorkstationAndTable)
{
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("30"), m("0"), m("0"), m("30"));
    insertItem(db, inv, "one", "10", "0");
    insertItem(db, inv, "two", "20", "0");
    // The archive screen on another workstation edits an archived invoice with the same Index.
    db.execute("INSERT INTO InvoiceItemsArchive ([Invoice Index], [Item ID]) VALUES (?, 'archived')", {inv});
    auto other = env.workstation("BETA", "2222");
    UndoCopy mine(ws->state.gDatabase, ws->state.identity);
    UndoCopy archiveCopy(other->state.gDatabase, other->state.identity, InvoiceTables::archive());
    EXPECT_EQ(archiveCopy.take(inv), 1);
    EXPECT_EQ(mine.take(inv), 2);
    EXPECT_EQ(archiveCopy.rows(inv), 1);   // not replaced by this screen's copy

    // Change the items, then undo: the old items come back in their order, under new Indexes.
    db.execute("DELETE FROM InvoiceItems WHERE [Item ID] = 'one'");
    db.execute("UPDATE InvoiceItems SET [Unit Price] = ?", {m("99")});
    insertItem(db, inv, "three", "5", "0");
    ASSERT_TRUE(mine.restore(inv, false, 2));
    const auto rows = db.rows("SELECT [Item ID], [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index]", {inv});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "one");
    EXPECT_EQ(rows[1][1].toLongLong(), cur("20").raw());
    EXPECT_EQ(mine.rows(inv), 0);
    EXPECT_EQ(archiveCopy.rows(inv), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 1);

    // A copy that went missing (all locks cleared meanwhile) never costs the items.
    mine.take(inv);
    db.execute("UPDATE InvoiceItemsTemp SET [Select] = NULL");
    EXPECT_FALSE(mine.restore(inv, false, 2));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {inv}).toInt(), 2);
}

// Unlock All Records clears locks and ticks, never the key of an undo copy
// an edit under way took: the edit's Cancel still puts its items back.
TEST_F(Posting, UnlockAllRecordsLeavesTheUndoCopiesOfEditsUnderWay)
{
    const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), m("30"), m("0"), m("0"), m("30"));
    insertItem(db, inv, "one", "10", "0");
    insertItem(db, inv, "two", "20", "0");
    UndoCopy mine(ws->state.gDatabase, ws->state.identity);
    ASSERT_EQ(mine.take(inv), 2);
    lockInvoice(db, inv, "ALPHA");
    db.execute("UPDATE InvoiceItems SET [Unit Price] = ?", {m("99")});

    auto other = env.workstation("BETA", "2222");
    data::RecordLocks::unlockAll(*other->state.gDatabase);
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {inv}).isNull());
    EXPECT_EQ(mine.rows(inv), 2);

    ASSERT_TRUE(mine.restore(inv, false, 2));
    EXPECT_EQ(db.scalar("SELECT group_concat([Item ID] || '=' || ([Unit Price] / 10000), ',') FROM "
                        "(SELECT * FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index])", {inv}).toString(),
              "one=10,two=20");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0);
}

TEST_F(Posting, ItemRowsFromTheGrid)
{
    const auto inv = engine.addInvoice({}, 2024);
    const qint64 a = engine.addItem(inv.index, *data::Decimal::parse("8.25"));
    const qint64 b = engine.addItem(inv.index, data::Decimal{});
    const qint64 c = engine.addItem(inv.index, data::Decimal{});
    insertItem(db, inv.index, "stray", "1", "0");   // written after the grid was loaded: no grid row
    std::vector<ItemLine> grid = {{a, "ID1", "Letter", cur("10.00"), percentOf("8.25")},
                                  {b, "", "", std::nullopt, percentOf("5")},
                                  {c, "", "Note", std::nullopt, std::nullopt}};
    engine.writeItems(inv.index, grid, 7);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 3);   // the stray row went, empty rows stay
    // 0.825 of tax: the half cent away from zero.
    EXPECT_EQ(db.scalar("SELECT [Total Cost] FROM InvoiceItems WHERE [Index] = ?", {a}).toLongLong(), cur("10.83").raw());
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM InvoiceItems WHERE [Index] = ?", {a}).toInt(), 7);
    // At the save the empty row goes and the described one stays, its price
    // and Total Cost still empty: an hourly run's document row bills nothing
    // and shows no $0.00 once it is saved.
    ASSERT_TRUE(engine.save(inv.index, true, header(inv.number, "", std::nullopt, Currency{}), grid).ok());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 2);
    EXPECT_TRUE(db.scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Index] = ?", {c}).isNull());
    EXPECT_TRUE(db.scalar("SELECT [Total Cost] FROM InvoiceItems WHERE [Index] = ?", {c}).isNull());
    EXPECT_EQ(db.scalar("SELECT [Date] FROM InvoiceItems WHERE [Index] = ?", {c}).toString(), "2024-03-15");
}

// A save or delete whose move would carry the client's balance, the invoice's
// own amounts or a later invoice's balance past the largest amount is refused
// whole, with the program's "too large" text.
TEST(PostingLimits, MovesPastTheLargestAmountAreRefusedWhole)
{
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const QVariant nearLargest = qint64(kMax - 10000);   // a dollar below it
    enum class Kind { Add, Edit, Delete };
    struct Case {
        const char* name;
        Kind kind;
        QVariant clientBalance;
        QVariant previousTyped;   // Add: the Previous Balance typed into its box
        QVariant laterCurrent;    // the later invoice's Current Balance
    };
    const Case cases[] = {
        {"a new invoice lifts the client's balance past it", Kind::Add, nearLargest, m("0"), m("0")},
        {"a new invoice's own Current Balance past it", Kind::Add, m("0"), nearLargest, m("0")},
        {"an edit lifts a later invoice past it", Kind::Edit, m("100"), QVariant(), nearLargest},
        {"an edit lifts the client's balance past it", Kind::Edit, nearLargest, QVariant(), m("100")},
        {"deleting a credit lifts the client's balance past it", Kind::Delete, nearLargest, QVariant(), m("0")},
        {"deleting a credit lifts a later invoice past it", Kind::Delete, m("0"), QVariant(), nearLargest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        data::Database& db = *ws->state.gDatabase;
        InvoicePosting engine{ws->state.gDatabase, ws->state.identity};
        addClient(db, "Acme", c.clientBalance);
        PostingResult r;
        QString before;
        if (c.kind == Kind::Add) {
            const auto inv = beginOneItemAdd(engine);
            before = dump(db);
            // The Previous Balance box as the user typed over it.
            r = saveOneItemAdd(engine, db, inv, "Acme", "$5.00", Currency{}, Currency::fromRaw(c.previousTyped.toLongLong()));
        } else {
            // Invoice 1 bills 100 (Delete: credits 5); invoice 2 follows it.
            const bool credit = c.kind == Kind::Delete;
            const qint64 inv = insertInvoice(db, "1", "Acme", m("0"), credit ? m("-5") : m("100"), m("0"), m("0"),
                                             credit ? m("-5") : m("100"));
            insertItem(db, inv, "I", credit ? "-5" : "100", "");
            insertInvoice(db, "2", "Acme", m("100"), m("0"), m("0"), m("0"), c.laterCurrent);
            if (c.kind == Kind::Edit) {
                lockInvoice(db, inv, "ALPHA");
                auto grid = gridOf(db, inv);
                grid.front().unitPrice = cur("105.00");
                before = dump(db);
                r = engine.save(inv, false, header("1", "Acme", cur("0"), cur("0")), grid);
            } else {
                before = dump(db);
                r = engine.remove(inv);
            }
        }
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.error, data::amountTooLargeText());
        EXPECT_EQ(dump(db), before);
    }
}

// A file an earlier version filled, whose item totals were each price plus its
// own tax to four decimals, is brought in line once at start-up: the lines add
// up to what the invoice bills, and what it bills stays as it was.
TEST_F(Posting, ItemTotalsOfAnEarlierVersionAreRestatedOnceAtStartUp)
{
    const auto restate = [&] { ASSERT_TRUE(app::UpgradeDatabase(ws->state).opened); };
    const qint64 inv = engine.addInvoice({}, 2024).index;
    db.execute("UPDATE Invoices SET SubTotal = ?, Tax = ?, [Current Balance] = ? WHERE [Index] = ?",
               {cur("20.49").toVariant(), cur("1.69").toVariant(), cur("22.18").toVariant(), inv});
    const qint64 a = insertItem(db, inv, "1", "12.50", "8.25"), b = insertItem(db, inv, "2", "7.99", "8.25");
    const qint64 archived = insertItem(db, inv + 1, "3", "12.3456", "8.25");
    db.execute("INSERT INTO InvoiceItemsArchive SELECT * FROM InvoiceItems WHERE [Index] = ?", {archived});
    db.execute("DELETE FROM InvoiceItems WHERE [Index] = ?", {archived});
    const qint64 unpriced = insertItem(db, inv, "4", "0", "8.25");
    db.execute("UPDATE InvoiceItems SET [Unit Price] = NULL WHERE [Index] = ?", {unpriced});
    // An invoice whose tax is an exact half cent, 0.525, stored as that version rounded it: to the even cent.
    const qint64 half = engine.addInvoice({}, 2024).index;
    db.execute("UPDATE Invoices SET SubTotal = ?, Tax = ?, [Current Balance] = ? WHERE [Index] = ?",
               {cur("10.50").toVariant(), cur("0.52").toVariant(), cur("11.02").toVariant(), half});
    const qint64 c = insertItem(db, half, "1", "10.50", "5");
    for (const auto& [table, key, old] : {std::tuple{"InvoiceItems", a, "13.5312"}, std::tuple{"InvoiceItems", b, "8.6492"},
                                          std::tuple{"InvoiceItemsArchive", archived, "13.3641"},
                                          std::tuple{"InvoiceItems", c, "11.025"}})
        db.execute(QString("UPDATE %1 SET [Total Cost] = ? WHERE [Index] = ?").arg(table), {cur(old).toVariant(), key});
    restate();
    data::Database& now = *ws->state.gDatabase;
    const auto totalNow = [&](const char* table, qint64 key) {
        return now.scalar(QString("SELECT [Total Cost] FROM %1 WHERE [Index] = ?").arg(table), {key});
    };
    EXPECT_EQ(totalNow("InvoiceItems", a).toLongLong(), cur("13.53").raw());
    EXPECT_EQ(totalNow("InvoiceItems", b).toLongLong(), cur("8.65").raw());
    EXPECT_EQ(totalNow("InvoiceItemsArchive", archived).toLongLong(), cur("13.3656").raw());
    EXPECT_TRUE(totalNow("InvoiceItems", unpriced).isNull());
    EXPECT_EQ(totalNow("InvoiceItems", c).toLongLong(), cur("11.02").raw());
    EXPECT_EQ(invoiceMoney(now, half, "Tax"), cur("0.52"));
    EXPECT_EQ(invoiceMoney(now, inv, "SubTotal"), cur("20.49"));
    EXPECT_EQ(invoiceMoney(now, inv, "Tax"), cur("1.69"));
    EXPECT_EQ(invoiceMoney(now, inv, "Current Balance"), cur("22.18"));
    // Once: a total written afterwards (by hand, or by an earlier version on
    // another workstation) is not looked at again at the next start.
    now.execute("UPDATE InvoiceItems SET [Total Cost] = ? WHERE [Index] = ?", {cur("13.5312").toVariant(), a});
    restate();
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT [Total Cost] FROM InvoiceItems WHERE [Index] = ?", {a}).toLongLong(),
              cur("13.5312").raw());
}
