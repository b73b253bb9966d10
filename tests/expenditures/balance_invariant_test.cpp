// Each account's balance is its opening balance plus the charges of its
// rows, whatever random adds, edits, account moves, deletes and archive moves
// do; and a failure injected at any step of a change leaves the file as it was,
// byte for byte.
#include "ExpenditureFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace expenditures;
using namespace expenditure_test;
using testing_support::TestEnv;

namespace {

struct Opening {
    const char* name;
    const char* type;
    const char* balance;
};
// randomAccount picks by position, so its bound of 5 has to match this table. Petty starts with an
// empty balance and NoType without a type, which brings both states into the runs.
const Opening kAccounts[] = {
    {"Checking", "Checking", "1000"}, {"Visa", "Credit", "250.50"}, {"Petty", "Cash", nullptr}, {"Odd", "Savings", "10"},
    {"NoType", nullptr, "0"},
};

// Members are built in the order they are declared: ws needs env, db refers into ws, and posting
// shares the database of ws. Reordering them would use one before it exists.
class Ledger {
public:
    explicit Ledger(unsigned seed) : rng(seed)
    {
        for (const Opening& o : kAccounts)
            addAccount(db, o.name, o.type ? QVariant(o.type) : QVariant(), opt(o.balance));
    }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    ExpenditurePosting posting{ws->state.gDatabase, ws->state.identity};
    std::mt19937 rng;

    // Draws from 0 to n - 1 inclusive, so n must be at least 1; step() never calls it for an empty
    // row list.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    QString randomAccount()
    {
        const int i = pick(7);
        if (i < 5) return kAccounts[i].name;
        return i == 5 ? QString() : QString("Gone");   // none, or a name no account has
    }
    std::optional<Currency> randomCost()
    {
        if (pick(8) == 0) return std::nullopt;
        // 40000 values shifted down by 5000 give -50.00 to 349.99. Raw money counts
        // ten-thousandths, so 1234 cents become raw 123400, which is 12.34.
        const qint64 cents = pick(40000) - 5000;   // deposits too
        return Currency::fromRaw(cents * 100);
    }
    std::vector<qint64> rows()
    {
        std::vector<qint64> out;
        for (const auto& r : db.rows("SELECT [Index] FROM Expenditures ORDER BY [Index]")) out.push_back(r[0].toLongLong());
        return out;
    }

    void step()
    {
        const auto existing = rows();
        // An empty table allows just an add. Otherwise adds hold two of the six numbers and delete
        // and archive move one apiece, so rows enter and leave at equal odds.
        const int op = existing.empty() ? 0 : pick(6);
        const qint64 row = existing.empty() ? 0 : existing[pick(int(existing.size()))];
        Result r;
        switch (op) {
        case 0:
        case 1: r = posting.save(SaveMode::Add, 0, entry(randomAccount(), randomCost()), true); break;
        case 2:   // an edit of the cost, the account or both
        {
            // An Edit save needs its row locked beforehand; the Lookup save below goes without a
            // lock.
            ASSERT_TRUE(ws->state.locks().takeLock("Expenditures", row));
            const auto stored = db.rows("SELECT Account, Cost FROM Expenditures WHERE [Index] = ?", {row}).front();
            // 0 keeps the stored cost, 1 keeps the stored account, 2 draws both anew.
            const int what = pick(3);
            const QString account = what == 1 ? stored[0].toString() : randomAccount();
            const auto cost = what == 0 ? accounts::storedMoney(stored[1]) : randomCost();
            r = posting.save(SaveMode::Edit, row, entry(account, cost), true);
            break;
        }
        case 3: r = posting.save(SaveMode::Lookup, row, entry(randomAccount(), randomCost()), true); break;
        case 4: r = posting.remove(row, true); break;
        default: r = posting.archive(row); break;
        }
        // A fatal assertion leaves just this function, so the caller wraps the call to stop its
        // own loop.
        ASSERT_TRUE(r.ok()) << "op " << op << ": " << r.error.toStdString();
    }

    // Opening balance plus the charges of the current rows, an archived row's
    // charge included (the archive move leaves it in the balance).
    void expectInvariant()
    {
        for (const Opening& o : kAccounts) {
            Currency expected = opt(o.balance).value_or(Currency());
            for (const char* table : {"Expenditures", "ExpendituresArchive"})
                for (const auto& r : db.rows(QString("SELECT Cost FROM %1 WHERE Account = ?").arg(table), {o.name}))
                    if (const auto c = accounts::storedMoney(r[0]))
                        expected += accounts::chargeEffect(o.type ? o.type : "", *c).rounded(2);
            const auto stored = balance(db, o.name);
            // expected starts at zero even for an empty opening balance, so an account still empty
            // would otherwise be compared with zero and fail.
            if (!o.balance && !stored) continue;   // never charged
            EXPECT_EQ(show(stored), show(expected)) << o.name;
        }
    }
};

TEST(BalanceInvariant, SeededRandomRuns)
{
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        Ledger run(seed);
        for (int i = 0; i < 60; ++i) {
            ASSERT_NO_FATAL_FAILURE(run.step());
            // Checks after 10, 20 and so on up to 60 steps, so a drift shows within ten steps of
            // its cause.
            if (i % 10 == 9) run.expectInvariant();
        }
        run.expectInvariant();
    }
}

// Each operation first runs in a transaction that is undone, to count its checkpoints, then once
// per checkpoint with a failure thrown there. As nothing lasts, the same two rows serve the whole
// table.
TEST(BalanceInvariant, InjectedFailureAtEveryStepLeavesTheFileByteIdentical)
{
    Ledger run(3);
    data::Database& db = run.db;
    ExpenditurePosting& e = run.posting;
    const qint64 victim = addRow(db, "Checking", cur("25"));
    const qint64 ticked = addRow(db, "Visa", cur("12.34"));
    // The edits need this lock and the list operations the tick below. Both are set before the
    // bytes are recorded, so they belong to the expected state.
    ASSERT_TRUE(run.ws->state.locks().takeLock("Expenditures", victim));
    ASSERT_TRUE(run.ws->state.locks().mark("Expenditures", ticked));

    struct Op {
        const char* name;
        std::function<bool()> run;
    };
    const Op ops[] = {
        {"add", [&] { return e.save(SaveMode::Add, 0, entry("Checking", cur("40")), true).ok(); }},
        {"edit of the cost", [&] { return e.save(SaveMode::Edit, victim, entry("Checking", cur("40")), true).ok(); }},
        {"move to another account",
         [&] { return e.save(SaveMode::Edit, victim, entry("Visa", cur("30")), true).ok(); }},
        {"delete", [&] { return e.remove(victim, true).ok(); }},
        {"archive move", [&] { return e.archive(victim).ok(); }},
        {"list delete", [&] { return e.removeMarked(true).done() == 1; }},
        {"list archive move", [&] { return e.archiveMarked().done() == 1; }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // Count the steps: run it inside a transaction that is then rolled back.
        int steps = 0;
        e.checkpoint = [&](const char*) { ++steps; };
        {
            // The inner braces end this uncommitted transaction, and so undo the operation, before
            // the bytes are read.
            data::Database::Transaction probe(db);
            ASSERT_TRUE(op.run());
        }
        const QByteArray before = fileBytes(run.env.dbPath());
        // Without checkpoints the loop below would pass and test nothing.
        ASSERT_GT(steps, 2);
        for (int failAt = 1; failAt <= steps; ++failAt) {
            int seen = 0;
            e.checkpoint = [&](const char* step) {
                // With failAt 3 the first two checkpoints pass and the third throws.
                if (++seen == failAt) throw data::DbError(data::err::Generic, QString("injected at ") + step);
            };
            EXPECT_FALSE(op.run()) << "step " << failAt;
            // Fatal, because later comparisons would start from a file already altered.
            ASSERT_EQ(fileBytes(run.env.dbPath()), before) << "failure at step " << failAt;
        }
        // The callback refers to locals of the loop that has ended, so it must not stay installed.
        e.checkpoint = nullptr;
    }
}

} // namespace
