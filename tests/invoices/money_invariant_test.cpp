// Money stays where its rows say, whatever happens to it: seeded random runs
// of expenditure adds, edits, moves between accounts, deletes and archive
// moves, invoices saved and deleted (from the screen and the list), payments
// applied and deleted, with amounts of four decimals and amounts up to the
// largest the money type holds. After every step each account's balance is
// its opening balance plus what its rows charge, each client's balance its
// opening balance plus its invoices less its payments to no invoice, to the
// ten-thousandth; a change refused (a balance that would pass the money
// range) leaves the file as it was. Client balances, invoice amounts and
// payments reach up to the largest amount either way.
#include "InvoiceFixture.h"
#include "accounts/AccountBalance.h"
#include "expenditures/ExpenditurePosting.h"
#include "invoices/InvoicePosting.h"
#include "payments/PaymentPosting.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct Named {
    const char* name;
    const char* type;
};
const Named kAccounts[] = {{"Checking", "Checking"}, {"Visa", "Credit"}, {"Petty", "Cash"}};
const char* const kClients[] = {"Acme", "Birch", "Cole"};
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

class MoneyRun {
public:
    explicit MoneyRun(std::uint64_t seed) : rng(seed)
    {
        for (const Named& a : kAccounts) {
            accountOpening[a.name] = amount(Size::Small);
            db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES (?, ?, ?)",
                       {a.name, a.type, accountOpening[a.name].toVariant()});
        }
        for (const char* c : kClients) {
            // Some clients start near either end of the range, so invoices
            // and payments carry their balances up to it.
            clientOpening[c] = pick(2) ? amount(Size::Small) : amount(Size::Largest);
            addClient(db, c, clientOpening[c].toVariant());
        }
    }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    expenditures::ExpenditurePosting spending{ws->state.gDatabase, ws->state.identity};
    invoices::InvoicePosting billing{ws->state.gDatabase, ws->state.identity};
    payments::PaymentPosting receiving{ws->state.gDatabase, ws->state.identity};
    std::mt19937_64 rng;
    std::map<QString, Currency> accountOpening, clientOpening;
    int done = 0, refused = 0;

    std::int64_t between(std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); }
    int pick(int n) { return int(between(0, n - 1)); }

    enum class Size { Small, Large, Largest };
    // Four decimals always; a sign at random for the large ones.
    Currency amount(Size size)
    {
        switch (size) {
        case Size::Small: return Currency::fromRaw(between(0, 9'999'999'999));                  // to 999,999.9999
        case Size::Large: return Currency::fromRaw((pick(2) ? 1 : -1) * between(0, 99'999'999'999'999'999));  // to 10^13
        case Size::Largest: break;
        }
        // Up to the largest the type holds (less what a cent rounding may add).
        return Currency::fromRaw((pick(2) ? 1 : -1) * between(kLargest / 2, kLargest - 50));
    }
    Currency anyAmount()
    {
        const int r = pick(20);
        return amount(r < 14 ? Size::Small : r < 19 ? Size::Large : Size::Largest);
    }

    std::vector<qint64> indexes(const QString& sql, const QVariantList& params = {})
    {
        std::vector<qint64> out;
        for (const auto& r : db.rows(sql, params)) out.push_back(r[0].toLongLong());
        return out;
    }
    qint64 any(const std::vector<qint64>& v) { return v[pick(int(v.size()))]; }
    QString anyAccount()
    {
        const int i = pick(5);
        return i < 3 ? QString(kAccounts[i].name) : i == 3 ? QString() : QString("Closed");
    }
    std::optional<Currency> anyCost()
    {
        if (pick(10) == 0) return std::nullopt;
        return anyAmount();
    }
    expenditures::Expenditure expenditure(const QString& account, std::optional<Currency> cost)
    {
        expenditures::Expenditure e;
        e.category = "Supplies";
        e.date = QDate(2024, 5, 2);
        e.account = account;
        e.description = "Paper";
        e.cost = cost;
        return e;
    }
    void tick(const QString& table, const std::vector<qint64>& rows)
    {
        for (qint64 r : rows)
            if (pick(3) == 0) db.execute(QString("UPDATE %1 SET [Select] = 'x1111' WHERE [Index] = ?").arg(table), {r});
    }
    void untickAll()
    {
        for (const char* t : {"Expenditures", "Invoices", "InvoiceItems", "Payments"})
            db.execute(QString("UPDATE %1 SET [Select] = NULL WHERE [Select] = 'x1111'").arg(t));
    }

    // One random step: done, refused as a whole (nothing may have been
    // written), or done in part (a list's rows each go on their own).
    enum class Step { Done, Refused, Partial };
    static Step whole(bool ok) { return ok ? Step::Done : Step::Refused; }
    Step step(int op)
    {
        using namespace expenditures;
        const auto spent = indexes("SELECT [Index] FROM Expenditures ORDER BY [Index]");
        const auto billed = indexes("SELECT [Index] FROM Invoices ORDER BY [Index]");
        switch (op) {
        case 0: return whole(spending.save(SaveMode::Add, 0, expenditure(anyAccount(), anyCost()), true).ok());
        case 1: {
            if (spent.empty()) return Step::Done;
            const qint64 row = any(spent);
            EXPECT_TRUE(ws->state.locks().takeLock("Expenditures", row));
            const auto stored = db.rows("SELECT Account, Cost FROM Expenditures WHERE [Index] = ?", {row}).front();
            const int what = pick(3);   // the cost, the account (a move between accounts), or both
            const QString account = what == 0 ? stored[0].toString() : anyAccount();
            const auto cost = what == 1 ? accounts::storedMoney(stored[1]) : anyCost();
            const bool ok = spending.save(SaveMode::Edit, row, expenditure(account, cost), true).ok();
            if (!ok) ws->state.locks().releaseLock("Expenditures", row);
            return whole(ok);
        }
        case 2: return whole(spent.empty() || spending.remove(any(spent), true).ok());
        case 3:
        case 4: {
            if (op == 4 && !spent.empty() && pick(2)) return whole(spending.archive(any(spent)).ok());
            tick("Expenditures", spent);
            const BatchResult r = op == 3 ? spending.removeMarked(true) : spending.archiveMarked();
            untickAll();
            return r.skipped().empty() ? Step::Done : Step::Partial;
        }
        case 5: return saveInvoice();
        case 6: return whole(billed.empty() || billing.remove(any(billed)).ok());
        case 7: {
            tick("Invoices", billed);
            const invoices::TickedResult r = billing.removeTicked();
            untickAll();
            if (r.failed) return Step::Refused;
            return r.refused.empty() ? Step::Done : Step::Partial;
        }
        case 8: {
            const QString client = kClients[pick(3)];
            const auto theirs = indexes("SELECT [Index] FROM Invoices WHERE [Client Name] = ?", {client});
            payments::NewPayment p;
            p.clientIndex = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {client}).toLongLong();
            p.invoiceIndex = !theirs.empty() && pick(3) ? any(theirs) : 0;
            p.date = QDate(2024, 6, 1 + pick(28));
            p.dateText = p.date.toString("M/d/yyyy");
            p.amount = anyAmount();
            return whole(receiving.apply(p).ok());
        }
        default: {
            const auto paid = indexes("SELECT [Index] FROM Payments ORDER BY [Index]");
            if (paid.empty()) return Step::Done;
            db.execute("UPDATE Payments SET [Select] = 'x1111' WHERE [Index] = ?", {any(paid)});
            const bool ok = receiving.removeMarked().ok();
            untickAll();
            return whole(ok);
        }
        }
    }

    // The invoice screen's Add and Save; a refused save gives the numbered row up again.
    Step saveInvoice()
    {
        const QString client = kClients[pick(3)];
        const auto inv = billing.addInvoice({}, 2024);
        static const char* const percents[] = {"", "0", "8.25", "7.125"};
        const int n = pick(3) + 1;
        for (int i = 0; i < n; ++i) billing.addItem(inv.index, data::Decimal{});
        auto grid = gridOf(db, inv.index);
        for (auto& line : grid) {
            const Currency price = pick(8) ? amount(Size::Small) : anyAmount();
            line.unitPrice = price;
            line.taxPercent = percentOf(percents[pick(4)]);
            line.itemId = "T";
        }
        const Currency payment = pick(2) ? anyAmount() : Currency{};
        const auto r = billing.save(inv.index, true, header(inv.number, client, std::nullopt, payment), grid);
        if (r.ok()) return Step::Done;
        billing.discardNew(inv.index);
        return Step::Partial;
    }

    static std::optional<Currency> moneyOf(const QVariant& v) { return accounts::storedMoney(v); }
    static QString text(const std::optional<Currency>& c) { return c ? c->toPlainString() : QString("(empty)"); }

    void expectInvariant()
    {
        // Every stored amount is an exact whole of ten-thousandths.
        for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
                 {"Accounts", "Balance"}, {"Clients", "Balance"}, {"Expenditures", "Cost"},
                 {"ExpendituresArchive", "Cost"}, {"Invoices", "SubTotal"}, {"Invoices", "Tax"},
                 {"Invoices", "Payment"}, {"Invoices", "Current Balance"}, {"Payments", "Payment"}})
            EXPECT_EQ(db.scalar(QString("SELECT COUNT(*) FROM %1 WHERE typeof([%2]) NOT IN ('integer', 'null')")
                                    .arg(table, column))
                          .toInt(),
                      0)
                << table << "." << column;

        for (const Named& a : kAccounts) {
            Currency expected = accountOpening[a.name];
            for (const char* table : {"Expenditures", "ExpendituresArchive"})
                for (const auto& r : db.rows(QString("SELECT Cost FROM %1 WHERE Account = ?").arg(table), {a.name}))
                    if (const auto c = moneyOf(r[0])) expected += accounts::chargeEffect(a.type, *c).rounded(2);
            EXPECT_EQ(text(moneyOf(db.scalar("SELECT Balance FROM Accounts WHERE Designation = ?", {a.name}))),
                      text(expected))
                << a.name;
        }
        // Summed in 128 bits: the rows' running sum may pass the range on its
        // way to a balance that lies inside it.
        auto exact = [](const QVariant& v) { return __int128(moneyOf(v).value_or(Currency()).raw()); };
        auto textOf = [](__int128 v) {
            if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
                return QString("(past the range)");
            return Currency::fromRaw(std::int64_t(v)).toPlainString();
        };
        for (const char* c : kClients) {
            __int128 expected = clientOpening[c].raw();
            for (const auto& r : db.rows("SELECT SubTotal, Tax, Payment FROM Invoices WHERE [Client Name] = ?", {c}))
                expected += exact(r[0]) + exact(r[1]) - exact(r[2]);
            for (const auto& r : db.rows("SELECT Payment FROM Payments WHERE [Client Name] = ? "
                                         "AND COALESCE([Invoice Index], 0) <= 0",
                                         {c}))
                expected -= exact(r[0]);
            EXPECT_EQ(text(clientBalance(db, c)), textOf(expected)) << c;
        }
        for (const auto& r : db.rows("SELECT [Index], [Previous Balance], SubTotal, Tax, Payment, [Current Balance] "
                                     "FROM Invoices")) {
            const __int128 expected = exact(r[1]) + exact(r[2]) + exact(r[3]) - exact(r[4]);
            EXPECT_EQ(text(moneyOf(r[5])), textOf(expected)) << "invoice " << r[0].toLongLong();
        }
    }
};

} // namespace

TEST(MoneyInvariant, RandomRunsKeepEveryBalanceWhereItsRowsSay)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (std::uint64_t seed : {1ull, 17ull, 2024ull, 90210ull}) {
        SCOPED_TRACE(seed);
        MoneyRun run(seed);
        for (int i = 0; i < 200; ++i) {
            // Edits (where a rounding of the difference would drift) the most often.
            static const int kOps[] = {0, 0, 1, 1, 1, 1, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9};
            const int op = kOps[run.pick(int(std::size(kOps)))];
            const QString file = dump(run.db);
            const MoneyRun::Step done = run.step(op);
            if (done == MoneyRun::Step::Done) ++run.done;
            else ++run.refused;
            // A refusal writes nothing.
            if (done == MoneyRun::Step::Refused) ASSERT_EQ(dump(run.db), file) << "step " << i << " op " << op;
            ASSERT_NO_FATAL_FAILURE(run.expectInvariant());
            if (::testing::Test::HasFailure()) FAIL() << "after step " << i << " op " << op;
        }
        EXPECT_GT(run.done, 150);
    }
    QLocale::setDefault(before);
}
