// The balance chain holds whatever happens to the invoices: random runs of
// adds, edits, client moves, deletes and payments applied to no invoice, on
// one workstation or two interleaving, and failures injected at every step
// of a posting.
#include "InvoiceFixture.h"
#include "invoices/InvoicePosting.h"
#include "payments/PaymentPosting.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <optional>
#include <random>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

const QStringList kClients = {"Acme", "Birch", "Cole"};

class ChainRun : public OneWorkstation {
public:
    explicit ChainRun(unsigned seed) : rng(seed)
    {
        opening = {{"Acme", cur("0")}, {"Birch", cur("120")}, {"Cole", cur("35.50")}};
        for (auto it = opening.begin(); it != opening.end(); ++it) addClient(db, it->first, QVariant::fromValue(it->second));
    }

    // A second workstation on the same file.
    std::unique_ptr<TestEnv::Workstation> ws2 = env.workstation("BETA", "2222");
    InvoicePosting engine2{ws2->state.gDatabase, ws2->state.identity};
    InvoicePosting& engineOf(int w) { return w ? engine2 : engine; }
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    payments::PaymentPosting payer2{ws2->state.gDatabase, ws2->state.identity};
    payments::PaymentPosting& payerOf(int w) { return w ? payer2 : payer; }
    static QString computerOf(int w) { return w ? "BETA" : "ALPHA"; }
    // An Add begun on a workstation: its row, and the client and balance its screen shows.
    struct PendingAdd {
        qint64 index = 0;
        QString number;
        QString client;
        Currency shown;
    };
    std::optional<PendingAdd> pending[2];
    std::mt19937 rng;
    std::map<QString, Currency> opening;
    std::map<QString, Currency> tail;   // payments applied to no invoice since the client's last invoice
    std::map<qint64, Currency> gap;     // payments applied to no invoice just before an invoice
    int failures = 0;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    Currency amount(int maxCents) { return Currency::fromRaw(qint64(pick(maxCents) + 1) * 100); }

    std::vector<qint64> invoicesOf(const QString& client)
    {
        std::vector<qint64> out;
        for (const auto& r : db.rows("SELECT [Index] FROM Invoices WHERE [Client Name] = ? ORDER BY [Index]", {client}))
            out.push_back(r[0].toLongLong());
        return out;
    }
    std::vector<qint64> allInvoices()
    {
        std::vector<qint64> out;
        for (const auto& r : db.rows("SELECT [Index] FROM Invoices ORDER BY [Index]")) {
            const qint64 inv = r[0].toLongLong();
            bool inAdd = false;
            for (const auto& p : pending) inAdd = inAdd || (p && p->index == inv);
            if (!inAdd) out.push_back(inv);
        }
        return out;
    }
    QString clientOf(qint64 inv) { return db.scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {inv}).toString(); }

    std::vector<ItemLine> randomGrid(std::vector<ItemLine> grid)
    {
        static const char* pcts[] = {"", "5", "8.25", "10"};   // "": an empty cell
        for (ItemLine& l : grid) {
            if (pick(2)) l.unitPrice = amount(40000).rounded(2);
            if (pick(3) == 0) l.taxPercent = percentOf(pcts[pick(4)]);
            l.itemId = "T";
        }
        return grid;
    }

    // Leaving a chain: the payments that stood before the invoice now stand before the next one.
    void leaveChain(const QString& client, qint64 inv)
    {
        if (client.isEmpty()) return;
        const auto list = invoicesOf(client);
        auto it = std::find(list.begin(), list.end(), inv);
        ASSERT_NE(it, list.end());
        if (std::next(it) != list.end()) gap[*std::next(it)] += gap[inv];
        else tail[client] += gap[inv];
        gap.erase(inv);
    }
    // Entering a chain where the Index places the invoice.
    void enterChain(const QString& client, qint64 inv)
    {
        gap[inv] = Currency{};
        if (client.isEmpty()) return;
        for (qint64 other : invoicesOf(client))
            if (other > inv) {
                gap[inv] = gap[other];
                gap[other] = Currency{};
                return;
            }
        gap[inv] = tail[client];
        tail[client] = Currency{};
    }

    // A moved invoice starts where the client's earlier invoice ends; with
    // none, where the client's first later invoice started: an archived one
    // (placed by the Index its payment rows still carry) at the Previous
    // Balance it was archived with; with none of those, it enters as a new
    // one does.
    void enterChainMoved(const QString& client, qint64 inv)
    {
        const auto live = invoicesOf(client);
        for (qint64 other : live)
            if (other < inv) {
                gap[inv] = Currency{};
                return;
            }
        std::optional<qint64> archivedNext;
        for (const auto& [old, a] : archived)
            if (a.client == client && old > inv && placeKnown(old) && (!archivedNext || old < *archivedNext))
                archivedNext = old;
        const auto liveNext = std::find_if(live.begin(), live.end(), [&](qint64 o) { return o > inv; });
        if (archivedNext && (liveNext == live.end() || *archivedNext < *liveNext)) {
            // What stood between the client's opening and the archived
            // invoice's start is now before this one; the rest stays where it was.
            gap[inv] = opening[client] - archived[*archivedNext].previous;
            if (liveNext != live.end()) gap[*liveNext] -= gap[inv];
            else tail[client] -= gap[inv];
            return;
        }
        enterChain(client, inv);
    }
    // The invoices archived, by the Index they had: their client and the
    // Previous Balance the archive keeps.
    struct Archived {
        QString client;
        Currency previous;
    };
    std::map<qint64, Archived> archived;
    bool placeKnown(qint64 old)
    {
        return db.scalar("SELECT [Index] FROM Payments WHERE [Invoice Index] = ? LIMIT 1", {old}).isValid();
    }

    void add()
    {
        const QString client = kClients[pick(3)];
        const auto inv = engine.addInvoice({}, 2024);
        const int n = pick(3) + 1;
        for (int i = 0; i < n; ++i) engine.addItem(inv.index, pick(2) ? *data::Decimal::parse("8.25") : data::Decimal{});
        const auto grid = randomGrid(gridOf(db, inv.index));
        const Currency prev = clientBalance(db, client).value_or(Currency{});
        const Currency pay = pick(2) ? amount(10000) : Currency{};
        const auto r = engine.save(inv.index, true, header(inv.number, client, prev, pay), grid);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        enterChain(client, inv.index);
    }
    // The Add of a workstation's screen: the row is numbered when the Add
    // begins, the client picked shows its balance, the save comes later.
    void beginAdd(int w)
    {
        const auto inv = engineOf(w).addInvoice({}, 2024);
        const int n = pick(3) + 1;
        for (int i = 0; i < n; ++i) engineOf(w).addItem(inv.index, pick(2) ? *data::Decimal::parse("8.25") : data::Decimal{});
        const QString client = kClients[pick(3)];
        pending[w] = PendingAdd{inv.index, inv.number, client, clientBalance(db, client).value_or(Currency{})};
    }
    void finishAdd(int w)
    {
        const PendingAdd p = *pending[w];
        const auto grid = randomGrid(gridOf(db, p.index));
        InvoiceHeader h = header(p.number, p.client, p.shown, pick(2) ? amount(10000) : Currency{});
        h.previousBalanceFilled = p.shown;
        const auto r = engineOf(w).save(p.index, true, h, grid);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        pending[w].reset();
        enterChain(p.client, p.index);
    }

    void edit(bool move, int w = 0)
    {
        const auto all = allInvoices();
        if (all.empty()) return;
        const qint64 inv = all[pick(int(all.size()))];
        const QString from = clientOf(inv);
        QString to = from;
        if (move) {
            QStringList targets = kClients;
            targets << "";
            targets.removeAll(from);
            to = targets[pick(int(targets.size()))];
        }
        auto grid = randomGrid(gridOf(db, inv));
        if (pick(4) == 0 && !grid.empty()) grid.erase(grid.begin());
        InvoiceHeader h = header(db.scalar("SELECT [Invoice Number] FROM Invoices WHERE [Index] = ?", {inv}).toString(), to,
                                 invoiceMoney(db, inv, "Previous Balance"), pick(2) ? amount(10000) : Currency{});
        if (move) leaveChain(from, inv);
        lockInvoice(db, inv, computerOf(w));
        const auto r = engineOf(w).save(inv, false, h, grid);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        if (move) enterChainMoved(to, inv);
    }
    void remove(int w = 0)
    {
        const auto all = allInvoices();
        if (all.empty()) return;
        const qint64 inv = all[pick(int(all.size()))];
        leaveChain(clientOf(inv), inv);
        ASSERT_TRUE(engineOf(w).remove(inv).ok());
    }
    // The invoices list: a few invoices (or items) ticked on a workstation
    // and deleted or archived in one go.
    std::vector<qint64> tickSome(int w, const char* table, const std::vector<qint64>& rows)
    {
        std::vector<qint64> out;
        for (qint64 r : rows)
            if (pick(3) == 0) {
                db.execute(QString("UPDATE %1 SET [Select] = ? WHERE [Index] = ?").arg(table), {w ? "x2222" : "x1111", r});
                out.push_back(r);
            }
        return out;
    }
    void listRemove(int w = 0)
    {
        const auto ticked = tickSome(w, "Invoices", allInvoices());
        for (qint64 inv : ticked) leaveChain(clientOf(inv), inv);
        const TickedResult r = engineOf(w).removeTicked();
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        ASSERT_EQ(r.done, int(ticked.size()));
    }
    void listRemoveItems(int w = 0)
    {
        std::vector<qint64> items;
        for (qint64 inv : allInvoices())
            for (const auto& row : db.rows("SELECT [Index] FROM InvoiceItems WHERE [Invoice Index] = ?", {inv}))
                items.push_back(row[0].toLongLong());
        const auto ticked = tickSome(w, "InvoiceItems", items);
        const TickedResult r = engineOf(w).removeTickedItems();
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        ASSERT_EQ(r.done, int(ticked.size()));
    }
    // The archive move takes the invoice out of the chain and leaves its
    // amount standing in what follows, as a payment of minus that amount would.
    void listArchive(int w = 0)
    {
        const auto ticked = tickSome(w, "Invoices", allInvoices());
        for (qint64 inv : ticked) {
            const QString client = clientOf(inv);
            const Currency net = invoiceMoney(db, inv, "SubTotal") + invoiceMoney(db, inv, "Tax") -
                                 invoiceMoney(db, inv, "Payment");
            gap[inv] -= net;
            if (!client.isEmpty()) archived[inv] = {client, invoiceMoney(db, inv, "Previous Balance")};
            leaveChain(client, inv);
            if (client.isEmpty()) gap.erase(inv);
        }
        const TickedResult r = engineOf(w).archiveTicked();
        ASSERT_FALSE(r.failed) << r.error.toStdString();
        ASSERT_EQ(r.done, int(ticked.size()));
    }
    void paymentToNoInvoice()
    {
        const QString client = kClients[pick(3)];
        const Currency x = amount(5000);
        db.execute("INSERT INTO Payments ([Client Name], [Date], Payment) VALUES (?, '2024-04-01', ?)",
                   {client, QVariant::fromValue(x)});
        db.execute("UPDATE Clients SET Balance = Balance - ? WHERE [Client Name] = ?", {QVariant::fromValue(x), client});
        tail[client] += x;
    }

    // A payment booked with the pop-up, to one of the client's invoices or to none.
    void applyPayment(int w)
    {
        const QString client = kClients[pick(3)];
        const auto list = invoicesOf(client);
        payments::NewPayment p;
        p.clientIndex = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {client}).toLongLong();
        p.invoiceIndex = !list.empty() && pick(3) ? list[pick(int(list.size()))] : 0;
        p.date = QDate(2024, 5, 1 + pick(28));
        p.dateText = ui::dateText(p.date);   // as the pop-up's date box shows it
        p.amount = amount(6000);
        const auto r = payerOf(w).apply(p);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        if (!p.invoiceIndex) tail[client] += p.amount;
    }
    // Deletes one payment row that the pop-up booked or an invoice saved.
    void deletePayment(int w)
    {
        const auto rows = db.rows("SELECT p.[Index], p.[Client Name], p.Payment, p.[Invoice Index], b.[Chain Index] "
                                  "FROM Payments p LEFT JOIN PaymentBookings b ON b.[Payment Index] = p.[Index] "
                                  "WHERE p.[Invoice Index] > 0 OR b.[Index] IS NOT NULL ORDER BY p.[Index]");
        if (rows.empty()) return;
        const data::Row& row = rows[pick(int(rows.size()))];
        if (row[3].toLongLong() <= 0) {
            // A payment to no invoice stood before the first invoice entered after it.
            const QString client = row[1].toString();
            const Currency x = *invoices::storedMoney(row[2]);
            bool inGap = false;
            for (qint64 inv : invoicesOf(client))
                if (inv > row[4].toLongLong()) {
                    gap[inv] -= x;
                    inGap = true;
                    break;
                }
            if (!inGap) tail[client] -= x;
        }
        db.execute("UPDATE Payments SET [Select] = ? WHERE [Index] = ?", {w ? "x2222" : "x1111", row[0]});
        const auto r = payerOf(w).removeMarked();
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_EQ(r.rows, 1);
    }

    void checkInvariant()
    {
        for (qint64 inv : allInvoices()) {
            const Currency expect = invoiceMoney(db, inv, "Previous Balance") + invoiceMoney(db, inv, "SubTotal") +
                                    invoiceMoney(db, inv, "Tax") - invoiceMoney(db, inv, "Payment");
            ASSERT_EQ(invoiceMoney(db, inv, "Current Balance"), expect) << "invoice " << inv;
            // Its own payment row (not one the payment pop-up booked) stands
            // where the invoice does, and holds what each payment booked onto
            // the invoice or one before it in the chain took off where the
            // statement prints that payment after the row (by date, then as entered).
            const auto own = db.rows("SELECT [Index], COALESCE([Date], ''), Balance FROM Payments WHERE [Invoice Index] = ? "
                                     "AND [Index] NOT IN (SELECT [Payment Index] FROM PaymentBookings) ORDER BY [Index] LIMIT 1",
                                     {inv});
            if (!own.empty()) {
                Currency later;
                const QString client =
                    db.scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {inv}).toString();
                for (const data::Row& b : db.rows("SELECT p.[Index], p.[Date], p.Payment, p.[Invoice Index], p.[Client Name] "
                                                  "FROM Payments p JOIN PaymentBookings k ON k.[Payment Index] = p.[Index]")) {
                    // An invoice of no client is on no chain, nor on any statement.
                    const bool onChain = !client.isEmpty() && b[4].toString() == client && b[3].toLongLong() > 0 &&
                                         b[3].toLongLong() <= inv;
                    const QString date = b[1].toString();
                    const bool printedAfter = !b[1].isNull() && (date > own.front()[1].toString() ||
                                                                 (date == own.front()[1].toString() &&
                                                                  b[0].toLongLong() > own.front()[0].toLongLong()));
                    if (onChain && printedAfter) later = later + invoices::storedMoney(b[2]).value_or(Currency{});
                }
                ASSERT_EQ(invoices::storedMoney(own.front()[2]), expect + later) << "payment row of invoice " << inv;
            }
        }
        for (const QString& c : kClients) {
            Currency running = opening[c];
            for (qint64 inv : invoicesOf(c)) {
                ASSERT_EQ(invoiceMoney(db, inv, "Previous Balance"), running - gap[inv])
                    << c.toStdString() << " invoice " << inv;
                running = invoiceMoney(db, inv, "Current Balance");
            }
            ASSERT_EQ(clientBalance(db, c), running - tail[c]) << c.toStdString();
        }
    }
};

} // namespace

TEST(BalanceChain, HoldsThroughRandomRuns)
{
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        ChainRun run(seed);
        for (int i = 0; i < 70; ++i) {
            switch (run.pick(7)) {
            case 0: case 1: run.add(); break;
            case 2: case 3: run.edit(false); break;
            case 4: run.edit(true); break;
            case 5: run.remove(); break;
            default: run.paymentToNoInvoice(); break;
            }
            ASSERT_NO_FATAL_FAILURE(run.checkInvariant()) << "after step " << i;
        }
    }
}

TEST(BalanceChain, HoldsWhenTwoWorkstationsInterleaveAddsEditsDeletesAndPayments)
{
    for (unsigned seed : {3u, 99u, 4096u}) {
        SCOPED_TRACE(seed);
        ChainRun run(seed);
        for (int i = 0; i < 120; ++i) {
            const int w = run.pick(2);
            switch (run.pick(10)) {
            case 0: case 1: case 2:
                if (run.pending[w]) run.finishAdd(w);
                else run.beginAdd(w);
                break;
            case 3: case 4: run.edit(false, w); break;
            case 5: run.edit(true, w); break;
            case 6: run.remove(w); break;
            case 7: run.applyPayment(w); break;
            case 8: run.deletePayment(w); break;
            default: run.paymentToNoInvoice(); break;
            }
            ASSERT_NO_FATAL_FAILURE(run.checkInvariant()) << "after step " << i;
        }
        for (int w : {0, 1})
            if (run.pending[w]) run.finishAdd(w);
        ASSERT_NO_FATAL_FAILURE(run.checkInvariant());
    }
}

// Both workstations begin an Add for a client standing at $100.00; each
// screen shows $100.00 as the Previous Balance; they save $30.00 and $50.00
// in either order.
TEST(BalanceChain, HoldsThroughTheInvoicesListsDeletesAndArchiveMoves)
{
    for (unsigned seed : {11u, 64u, 512u}) {
        SCOPED_TRACE(seed);
        ChainRun run(seed);
        for (int i = 0; i < 90; ++i) {
            const int w = run.pick(2);
            switch (run.pick(9)) {
            case 0: case 1: case 2: run.add(); break;
            case 3: run.edit(run.pick(2) == 0, w); break;
            case 4: run.listRemove(w); break;
            case 5: case 6: run.listRemoveItems(w); break;
            case 7: run.listArchive(w); break;
            default: run.applyPayment(w); break;
            }
            ASSERT_NO_FATAL_FAILURE(run.checkInvariant()) << "after step " << i;
        }
    }
}

TEST(BalanceChain, TwoAddsBegunTogetherChainInIndexOrder)
{
    struct Case {
        bool firstSavesFirst;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.firstSavesFirst);
        testing_support::TwoOnOneFile file;
        auto &a = file.a, &b = file.b;
        data::Database& db = file.db;
        addClient(db, "Acme", m("100"));
        InvoicePosting ea{a->state.gDatabase, a->state.identity}, eb{b->state.gDatabase, b->state.identity};
        const auto ia = beginOneItemAdd(ea);
        const auto ib = beginOneItemAdd(eb);
        if (c.firstSavesFirst) {
            ASSERT_TRUE(saveOneItemAdd(ea, db, ia, "Acme", "30", cur("100")).ok());
            ASSERT_TRUE(saveOneItemAdd(eb, db, ib, "Acme", "50", cur("100")).ok());
        } else {
            ASSERT_TRUE(saveOneItemAdd(eb, db, ib, "Acme", "50", cur("100")).ok());
            ASSERT_TRUE(saveOneItemAdd(ea, db, ia, "Acme", "30", cur("100")).ok());
        }
        EXPECT_EQ(invoiceMoney(db, ia.index, "Previous Balance"), cur("100"));
        EXPECT_EQ(invoiceMoney(db, ia.index, "Current Balance"), cur("130"));
        EXPECT_EQ(invoiceMoney(db, ib.index, "Previous Balance"), cur("130"));
        EXPECT_EQ(invoiceMoney(db, ib.index, "Current Balance"), cur("180"));
        EXPECT_EQ(clientBalance(db, "Acme"), cur("180"));
    }
}

// A Previous Balance the user typed stands, and the client's Balance becomes
// the new invoice's Current Balance, whatever it was before.
TEST(BalanceChain, ATypedPreviousBalanceIsKept)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    data::Database& db = *a->state.gDatabase;
    addClient(db, "Acme", m("100"));
    InvoicePosting e{a->state.gDatabase, a->state.identity};
    const auto inv = beginOneItemAdd(e);
    ASSERT_TRUE(saveOneItemAdd(e, db, inv, "Acme", "20", cur("100"), cur("90")).ok());
    EXPECT_EQ(invoiceMoney(db, inv.index, "Previous Balance"), cur("90"));
    EXPECT_EQ(invoiceMoney(db, inv.index, "Current Balance"), cur("110"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("110"));
}

// A new invoice's Previous Balance typed by the user says where the client
// stands: the client's Balance becomes the invoice's Current Balance. Left as
// the client filled it, the invoice adds its amount to the Balance as it
// stands at the save, so a payment booked meanwhile is kept.
TEST(BalanceChain, ANewInvoiceWithATypedPreviousBalanceSetsTheClientsBalance)
{
    const struct {
        const char* name;
        const char* price;                 // "" for an empty item
        std::optional<const char*> typed;  // the Previous Balance typed over the 200 shown
        const char* meanwhile;             // the client's Balance when the save comes
        const char* previous;
        const char* current;
        const char* balance;
    } cases[] = {
        {"typed, no items", "", "50", "200", "50", "50", "50"},
        {"typed, one item", "20", "50", "200", "50", "70", "70"},
        {"typed, a payment booked meanwhile", "20", "50", "170", "50", "70", "70"},
        {"as filled", "20", std::nullopt, "200", "200", "220", "220"},
        {"as filled, a payment booked meanwhile", "20", std::nullopt, "170", "170", "190", "190"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        data::Database& db = *a->state.gDatabase;
        addClient(db, "Acme", m("200"));
        InvoicePosting e{a->state.gDatabase, a->state.identity};
        const auto inv = beginOneItemAdd(e);
        db.execute("UPDATE Clients SET Balance = ?", {m(c.meanwhile)});
        const std::optional<Currency> typed = c.typed ? cur(*c.typed) : std::optional<Currency>();
        ASSERT_TRUE(saveOneItemAdd(e, db, inv, "Acme", c.price, cur("200"), typed).ok());
        EXPECT_EQ(invoiceMoney(db, inv.index, "Previous Balance"), cur(c.previous));
        EXPECT_EQ(invoiceMoney(db, inv.index, "Current Balance"), cur(c.current));
        EXPECT_EQ(clientBalance(db, "Acme"), cur(c.balance));
    }
}

TEST(BalanceChain, FailureAtAnyStepLeavesTheFileAsItWas)
{
    ChainRun run(5);
    for (int i = 0; i < 6; ++i) run.add();
    run.paymentToNoInvoice();
    InvoicePosting& e = run.engine;
    data::Database& db = run.db;

    const auto all = run.allInvoices();
    const qint64 victim = all[2];
    const QString victimClient = run.clientOf(victim);
    const QString other = victimClient == "Acme" ? "Birch" : "Acme";
    lockInvoice(db, victim, "ALPHA");
    const qint64 fresh = e.addInvoice({}, 2024).index;
    e.addItem(fresh, data::Decimal::fromInt(5));

    struct Op {
        const char* name;
        std::function<PostingResult()> run;
    };
    auto hdr = [&](qint64 inv, const QString& client, Currency pay) {
        return header(db.scalar("SELECT [Invoice Number] FROM Invoices WHERE [Index] = ?", {inv}).toString(), client,
                      invoiceMoney(db, inv, "Previous Balance"), pay);
    };
    auto grid = [&](qint64 inv) {
        auto g = gridOf(db, inv);
        for (auto& l : g) l.unitPrice = cur("77.77");
        return g;
    };
    const Op ops[] = {
        {"save of a new invoice", [&] { return e.save(fresh, true, header("NEW", "Cole", cur("10"), cur("1")), grid(fresh)); }},
        {"save of an edit", [&] { return e.save(victim, false, hdr(victim, victimClient, cur("3")), grid(victim)); }},
        {"save moving the client", [&] { return e.save(victim, false, hdr(victim, other, cur("3")), grid(victim)); }},
        {"delete", [&] { return e.remove(victim); }},
        {"archive move", [&] { return e.archive(victim); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        const QString before = dump(db);
        int steps = 0;
        e.checkpoint = [&](const char*) { ++steps; };
        {
            // Count the steps on a copy of the state: run it and roll it back.
            data::Database::Transaction probe(db);
            ASSERT_TRUE(op.run().ok());
        }
        ASSERT_EQ(dump(db), before);
        ASSERT_GT(steps, 2);
        for (int failAt = 1; failAt <= steps; ++failAt) {
            int seen = 0;
            e.checkpoint = [&](const char* step) {
                if (++seen == failAt) throw data::DbError(data::err::Generic, QString("injected at ") + step);
            };
            const PostingResult r = op.run();
            EXPECT_EQ(r.outcome, Outcome::Failed) << "step " << failAt;
            ASSERT_EQ(dump(db), before) << "failure at step " << failAt;
        }
        e.checkpoint = nullptr;
    }
    // The add itself is one change too.
    const QString before = dump(db);
    e.checkpoint = [](const char* step) {
        if (QString(step) == "add: number") throw data::DbError(data::err::Generic, "injected");
    };
    EXPECT_THROW(e.addInvoice({}, 2024), data::DbError);
    EXPECT_EQ(dump(db), before);
}
