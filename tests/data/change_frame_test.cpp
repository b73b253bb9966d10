// The one frame every posting runs in: a change kept whole or not at all,
// its failure told with the file's words and whether trying again can help.
#include "data/Change.h"
#include "data/Currency.h"
#include "support/FailingStatements.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using data::ChangeFailure;
using data::ChangeFrame;
using data::Currency;
using testing_support::FailingStatements;
using testing_support::TestEnv;

namespace {

struct Outcome {
    bool done = false;
    ChangeFailure failure;
    bool failed = false;
};

struct ChangeFrames : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    std::vector<QString> steps;
    ChangeFrame frame{data::ChangeScale::Rows, [this](const char* step) { steps.emplace_back(step); }, "the commit", {}};

    int clients() { return db.scalar("SELECT COUNT(*) FROM Clients").toInt(); }
    // Adds a client, then runs `then`, as one change.
    Outcome addClientThen(const std::function<void()>& then, bool keep = true)
    {
        return data::asOneChange(
            db, frame,
            [&] {
                EXPECT_TRUE(db.inTransaction());
                db.execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Acme', ?)", {Currency::fromUnits(5).toVariant()});
                then();
                return Outcome{keep, {}, false};
            },
            [](const Outcome& o) { return o.done; },
            [](const ChangeFailure& f) { return Outcome{false, f, true}; });
    }
};

} // namespace

TEST_F(ChangeFrames, KeepsAFinishedChangeAndDropsARefusedOneWhole)
{
    Outcome o = addClientThen([] {}, false);
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(clients(), 0);
    EXPECT_TRUE(steps.empty());   // a refusal never reaches the commit

    o = addClientThen([] {});
    EXPECT_TRUE(o.done);
    EXPECT_EQ(clients(), 1);
    EXPECT_EQ(steps, std::vector<QString>{"the commit"});
    EXPECT_FALSE(db.inTransaction());
}

// A statement the file refuses part way, an amount past the money range and
// a commit that fails each leave the file as it was, and say so.
TEST_F(ChangeFrames, AFailureAnywhereLeavesNothingAndIsToldOnce)
{
    {
        auto refused = FailingStatements::writes(env.dbPath(), "Payments", "Payment");
        const Outcome o = addClientThen([&] { db.execute("INSERT INTO Payments ([Client Name]) VALUES ('Acme')"); });
        EXPECT_TRUE(o.failed);
        EXPECT_TRUE(o.failure.text.contains(FailingStatements::kRefusal)) << o.failure.text.toStdString();
        EXPECT_FALSE(o.failure.tooLarge);
        EXPECT_EQ(clients(), 0);
    }
    Outcome o = addClientThen([&] {
        db.execute("UPDATE Clients SET Balance = MoneyAdd(Balance, ?)", {Currency::largest().toVariant()});
    });
    EXPECT_TRUE(o.failed);
    EXPECT_TRUE(o.failure.tooLarge);
    EXPECT_EQ(clients(), 0);

    frame.checkpoint = [](const char*) { throw data::DbError(data::err::Locked, "the file is busy"); };
    o = addClientThen([] {});
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.failure.number, data::err::Locked);
    EXPECT_EQ(o.failure.text, "the file is busy");
    EXPECT_EQ(clients(), 0);
    EXPECT_FALSE(db.inTransaction());
}
