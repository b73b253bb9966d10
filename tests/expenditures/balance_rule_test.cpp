// The account balance rule of the expenditure save, delete and archive move,
// as one table of worked cases, and the refusal when an account is held.
#include "ExpenditureFixture.h"
#include "expenditures/EntryChecks.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <vector>

using namespace expenditures;
using namespace expenditure_test;
using testing_support::TestEnv;

namespace {

// Add, Edit and Lookup go to save() with the mode of that name, Delete to remove() and Archive to
// archive().
enum class Act { Add, Edit, Lookup, Delete, Archive };

struct Acct {
    const char* name;
    const char* type;      // nullptr: Null Type
    const char* balance;   // nullptr: empty balance
};

// Both accounts are checked in each case, so a charge that lands on the wrong side of a move shows
// up, as does one that touches a bystander.
struct Case {
    const char* name;
    Acct a, b;
    const char* storedAccount;   // the row before the change (ignored for Add)
    // nullptr stores a row without a cost, which has nothing to take back when it is edited or
    // deleted.
    const char* storedCost;
    Act act;
    const char* newAccount;
    const char* newCost;
    // Passed as the last argument of save() and remove(). archive() takes no such flag, so the
    // value has no effect in the archive case.
    bool moveBalance;
    const char* expectA;         // nullptr: empty
    const char* expectB;
};

// A cost is added to a Credit balance and subtracted from that of another type, with an empty
// balance counting as zero. An edit takes the old charge back before it makes the new one:
// checking 75 with 25 -> 40 gives 75 + 25 - 40 = 60, and credit 125 gives 125 - 25 + 40 = 140. In
// "move with a new cost" A gets its 25 back (100 to 125) and B pays the 30 (50 to 20).
const Case kCases[] = {
    // Adds.
    {"add on checking", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "75", "10"},
    {"add on credit", {"A", "Credit", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "125", "10"},
    {"add, empty checking balance", {"A", "Checking", nullptr}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "-25", "10"},
    {"add, empty credit balance", {"A", "Credit", nullptr}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "25", "10"},
    {"deposit (negative cost) raises checking", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "-50", true, "150", "10"},
    {"deposit saved positive after Yes", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "50", true, "50", "10"},
    {"cash loses like checking", {"A", "Cash", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "75", "10"},
    {"unknown type loses like checking", {"A", "Savings", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "75", "10"},
    {"empty type loses like checking", {"A", nullptr, "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "75", "10"},
    {"'credit' in small letters is not Credit", {"A", "credit", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", true, "75", "10"},
    {"add without cost", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", nullptr, true, "100", "10"},
    {"add to an account nobody has", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "Z", "25", true, "100", "10"},
    {"DO NOT Update Account Balance", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", nullptr, Act::Add, "A", "25", false, "100", "10"},
    // Edits.
    {"edit 25 -> 40 on checking 75", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "A", "40", true, "60", "10"},
    {"edit 25 -> 40 in Lookup", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Lookup, "A", "40", true, "60", "10"},
    {"edit on credit 125", {"A", "Credit", "125"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "A", "40", true, "140", "10"},
    {"move checking A -> credit B", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "B", "25", true, "125", "35"},
    {"move, A's balance empty", {"A", "Checking", nullptr}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "B", "25", true, "25", "35"},
    {"move, credit A's balance empty", {"A", "Credit", nullptr}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "B", "25", true, "-25", "35"},
    {"move with a new cost", {"A", "Checking", "100"}, {"B", "Checking", "50"}, "A", "25", Act::Edit, "B", "30", true, "125", "20"},
    {"emptied cost takes the old cost back", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "A", nullptr, true, "100", "10"},
    {"emptied cost and a move", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "B", nullptr, true, "100", "10"},
    {"a cost where there was none", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "A", nullptr, Act::Edit, "A", "25", true, "75", "10"},
    {"an account where there was none", {"A", "Checking", "100"}, {"B", "Credit", "10"}, "", "25", Act::Edit, "A", "25", true, "75", "10"},
    {"moved off to no account", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "", "25", true, "100", "10"},
    {"account named in other letter case is the same account", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "a", "40", true, "60", "10"},
    {"edit with DO NOT Update", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Edit, "B", "40", false, "75", "10"},
    // Deletes and the archive move.
    {"delete on checking 75", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Delete, "", nullptr, true, "100", "10"},
    {"delete on credit 125", {"A", "Credit", "125"}, {"B", "Credit", "10"}, "A", "25", Act::Delete, "", nullptr, true, "100", "10"},
    {"delete, empty checking balance", {"A", "Checking", nullptr}, {"B", "Credit", "10"}, "A", "25", Act::Delete, "", nullptr, true, "25", "10"},
    {"delete, empty credit balance", {"A", "Credit", nullptr}, {"B", "Credit", "10"}, "A", "25", Act::Delete, "", nullptr, true, "-25", "10"},
    {"delete answered No", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Delete, "", nullptr, false, "75", "10"},
    {"delete of a row without cost", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", nullptr, Act::Delete, "", nullptr, true, "75", "10"},
    {"archive changes no balance", {"A", "Checking", "75"}, {"B", "Credit", "10"}, "A", "25", Act::Archive, "", nullptr, true, "75", "10"},
};

class BalanceRule : public ::testing::TestWithParam<Case> {};

// Runs one table row in an environment of its own: sets up both accounts, stores the row where the
// case needs one, makes the change, then compares the balances and what became of the row. Nothing
// carries over between cases, so their order is free.
TEST_P(BalanceRule, WorkedCase)
{
    const Case& c = GetParam();
    TestEnv env;
    auto ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    for (const Acct& a : {c.a, c.b}) addAccount(db, a.name, a.type ? QVariant(a.type) : QVariant(), opt(a.balance));
    ExpenditurePosting posting(ws->state.gDatabase, ws->state.identity);
    qint64 row = 0;
    // The row is put in directly, without charging its account. The balances in the table
    // therefore already include the stored cost: checking 75 with a row of 25 stands for an
    // account that had 100.
    if (c.act != Act::Add) row = addRow(db, c.storedAccount, opt(c.storedCost));
    Result r;
    switch (c.act) {
    case Act::Add: r = posting.save(SaveMode::Add, 0, entry(c.newAccount, opt(c.newCost)), c.moveBalance); break;
    case Act::Edit:
        // An Edit save is accepted only while this workstation holds the row's lock. Lookup below
        // is saved without taking one first, which is the difference between the two modes here.
        ASSERT_TRUE(ws->state.locks().takeLock("Expenditures", row));
        r = posting.save(SaveMode::Edit, row, entry(c.newAccount, opt(c.newCost)), c.moveBalance);
        break;
    case Act::Lookup: r = posting.save(SaveMode::Lookup, row, entry(c.newAccount, opt(c.newCost)), c.moveBalance); break;
    case Act::Delete: r = posting.remove(row, c.moveBalance); break;
    case Act::Archive: r = posting.archive(row); break;
    }
    // Fatal, because the checks below use r.index and the new balances, which mean nothing after a
    // refusal.
    ASSERT_TRUE(r.ok()) << int(r.outcome) << " " << r.error.toStdString();
    // Compared as text through show(), so an empty balance and an amount can be told apart in one
    // comparison.
    EXPECT_EQ(show(balance(db, c.a.name)), show(opt(c.expectA)));
    EXPECT_EQ(show(balance(db, c.b.name)), show(opt(c.expectB)));
    // The saved row carries no lock and what was entered.
    if (c.act == Act::Add || c.act == Act::Edit || c.act == Act::Lookup) {
        // An add is called with index 0, so the index in the result is what leads to the new row.
        const auto saved = db.rows("SELECT [Select], Account, Cost FROM Expenditures WHERE [Index] = ?", {r.index});
        ASSERT_EQ(saved.size(), 1u);
        // For an edit this also shows that the save itself cleared the lock taken above.
        EXPECT_TRUE(saved.front()[0].isNull());
        // A row saved without an account reads back as an empty text, which equals the "" of the
        // case whether the column holds a Null or a blank.
        EXPECT_EQ(saved.front()[1].toString(), QString(c.newAccount));
        EXPECT_EQ(show(accounts::storedMoney(saved.front()[2])), show(opt(c.newCost)));
    }
    if (c.act == Act::Delete || c.act == Act::Archive)
        EXPECT_FALSE(db.scalar("SELECT 1 FROM Expenditures WHERE [Index] = ?", {row}).isValid());
    if (c.act == Act::Archive) {
        // The archived row is looked up by the index in the result, while the check above uses the
        // old index to see that the row has left Expenditures.
        const auto arch = db.rows("SELECT Account, Cost, [Select] FROM ExpendituresArchive WHERE [Index] = ?", {r.index});
        ASSERT_EQ(arch.size(), 1u);
        EXPECT_EQ(arch.front()[0].toString(), "A");
        EXPECT_TRUE(arch.front()[2].isNull());
    }
}

// Test name suffixes may hold only letters, digits and underscores, so each other character
// becomes an underscore: "edit 25 -> 40 on checking 75" turns into "edit_25____40_on_checking_75".
// Two case names that differ only in such characters would collide, and names must be unique
// within the suite.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string s;
    // isalnum is undefined for negative values, and a plain char above 127 can be negative, hence
    // the cast.
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum((unsigned char)*p) ? *p : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Expenditures, BalanceRule, ::testing::ValuesIn(kCases), caseName);

// A cost may keep four decimals (saved before its box was left); each row
// charges its account the cost to the cent, so whatever an add, an edit, a
// move between accounts and a delete do in turn, the account ends where it
// began.
struct CentCase {
    const char* name;
    const char* typeA;
    std::vector<const char*> costs;   // the add, then each edit's cost
    bool moveToB;                     // the last edit also moves the row to B (and back before the delete)
    bool listDelete;                  // deleted from the list (ticked) rather than from the screen
    // Shows the rounding of the first charge by itself, before later edits can cancel it out.
    const char* afterAdd;             // A's balance after the add
};

TEST(BalanceRule, FourDecimalCostsMoveBackExactlyWhatTheyMoved)
{
    const CentCase cases[] = {
        {"12.345 edited to 12.355, then deleted", "Checking", {"12.345", "12.355"}, false, false, "87.66"},
        {"on a card", "Credit", {"12.345", "12.355", "0.0051"}, false, false, "112.34"},
        {"from the list", "Checking", {"12.345", "12.355"}, false, true, "87.66"},
        {"moved to another account and back", "Checking", {"0.005", "0.015", "0.025"}, true, false, "100.00"},
        {"deposits", "Checking", {"-7.8850", "-7.8950", "-7.8849"}, true, true, "107.88"},
        {"largest costs", "Checking", {"900000000000.0050", "900000000000.0150"}, false, false, "-899999999900.00"},
    };
    for (const CentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation();
        data::Database& db = *ws->state.gDatabase;
        addAccount(db, "A", c.typeA, cur("100"));
        addAccount(db, "B", "Credit", cur("10"));
        ExpenditurePosting posting(ws->state.gDatabase, ws->state.identity);
        // Takes the lock anew for each edit, since a save clears it. The assertions leave only the
        // lambda, so after a failure the test still goes on to the balance checks.
        auto edit = [&](qint64 row, const char* account, const char* cost) {
            ASSERT_TRUE(ws->state.locks().takeLock("Expenditures", row));
            ASSERT_TRUE(posting.save(SaveMode::Edit, row, entry(account, cur(cost)), true).ok());
        };
        // The index of this row is used for the edits, the tick and the delete that follow.
        const Result added = posting.save(SaveMode::Add, 0, entry("A", cur(c.costs.front())), true);
        ASSERT_TRUE(added.ok());
        EXPECT_EQ(show(balance(db, "A")), c.afterAdd);
        // The row keeps the cost as entered.
        EXPECT_EQ(show(accounts::storedMoney(db.scalar("SELECT Cost FROM Expenditures"))),
                  show(cur(c.costs.front())));
        // Starts at 1 because the add used the first cost. In the moving case with 0.005, 0.015
        // and 0.025, the second cost is saved on A and the third on B.
        for (size_t i = 1; i < c.costs.size(); ++i)
            edit(added.index, c.moveToB && i + 1 == c.costs.size() ? "B" : "A", c.costs[i]);
        // Moves the row home at an unchanged cost, so B has to give back exactly what it was
        // charged and the delete then credits A.
        if (c.moveToB) edit(added.index, "A", c.costs.back());
        if (c.listDelete) {
            // removeMarked() works on ticked rows instead of an index, so the row is ticked first;
            // a count of 1 confirms that it was found and deleted.
            ASSERT_TRUE(ws->state.locks().mark("Expenditures", added.index));
            ASSERT_EQ(posting.removeMarked(true).done(), 1);
        } else {
            ASSERT_TRUE(posting.remove(added.index, true).ok());
        }
        // Both accounts must be back at their opening balance, B too in the cases that never touch
        // it.
        EXPECT_EQ(show(balance(db, "A")), "100.00");
        EXPECT_EQ(show(balance(db, "B")), "10.00");
    }
}

// posting works with the database and identity of workstation one. Locks taken through one are
// therefore its own, and locks taken through two belong to another user.
struct Ws2Fixture : TwoWorkstations {
    ExpenditurePosting posting{one->state.gDatabase, one->state.identity};
};

using HeldAccount = Ws2Fixture;

TEST_F(HeldAccount, RefusesEveryChangeThatWouldMoveItAndWritesNothing)
{
    const qint64 a = addAccount(db, "A", "Checking", cur("100"));
    addAccount(db, "B", "Credit", cur("10"));
    const qint64 row = addRow(db, "B", cur("25"));
    ASSERT_TRUE(two->state.locks().takeLock("Accounts", a));   // the accounts screen on BETA edits A
    const QByteArray before = fileBytes(env.dbPath());

    Result r = posting.save(SaveMode::Add, 0, entry("A", cur("5")), true);
    // The refusal names the account and the workstation that holds it, which a message to the user
    // needs.
    EXPECT_EQ(r.outcome, Outcome::AccountHeld);
    EXPECT_EQ(r.account, "A");
    EXPECT_EQ(r.holder, "BETA");
    ASSERT_TRUE(one->state.locks().takeLock("Expenditures", row));
    // Taken after the row lock, because the lock is itself stored in the file and would otherwise
    // count as a change.
    const QByteArray locked = fileBytes(env.dbPath());
    // The cost stays at 25, but the move would credit B and charge A. As A is held, B's half must
    // not be written either, which is why B is checked at 10.00 below.
    r = posting.save(SaveMode::Edit, row, entry("A", cur("25")), true);   // a move onto A
    EXPECT_EQ(r.outcome, Outcome::AccountHeld);
    EXPECT_EQ(fileBytes(env.dbPath()), locked);
    EXPECT_EQ(show(balance(db, "B")), "10.00");
    // The refused edit left the file as it was, row lock included, so the lock has to be released
    // by hand.
    one->state.locks().releaseLock("Expenditures", row);

    // A change that leaves A alone goes through; with the balance left alone, too.
    EXPECT_TRUE(posting.save(SaveMode::Add, 0, entry("B", cur("5")), true).ok());
    // With the balance flag off A's balance is not written, so the lock on A does not stand in the
    // way.
    EXPECT_TRUE(posting.save(SaveMode::Add, 0, entry("A", cur("5")), false).ok());
    EXPECT_EQ(show(balance(db, "A")), "100.00");
    // B is a card: 10 plus the 5 of the add made with the flag on. The refused move has left no
    // trace in it.
    EXPECT_EQ(show(balance(db, "B")), "15.00");
}

TEST_F(HeldAccount, AHeldExpenditureRefusesSaveDeleteAndArchive)
{
    addAccount(db, "A", "Checking", cur("100"));
    const qint64 row = addRow(db, "A", cur("25"));
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", row));
    // Read once the lock is in place; the single comparison after the three calls covers all three
    // refusals.
    const QByteArray before = fileBytes(env.dbPath());
    // Lookup is the mode to try here, since it takes no lock ahead and so meets the other
    // workstation's lock during the save.
    EXPECT_EQ(posting.save(SaveMode::Lookup, row, entry("A", cur("40")), true).outcome, Outcome::HeldByAnother);
    EXPECT_EQ(posting.remove(row, true).outcome, Outcome::HeldByAnother);
    EXPECT_EQ(posting.archive(row).outcome, Outcome::HeldByAnother);
    EXPECT_EQ(fileBytes(env.dbPath()), before);
    // An edit whose lock was cleared meanwhile ("Unlock All Records") is refused too.
    data::RecordLocks::unlockAll(*two->state.gDatabase);
    // Nobody holds the row any more, yet the edit is refused: it relies on its own lock still
    // being there, not just on the absence of another. The outcome differs from HeldByAnother so
    // the two can be told apart.
    EXPECT_EQ(posting.save(SaveMode::Edit, row, entry("A", cur("40")), true).outcome, Outcome::LockLost);
    EXPECT_EQ(show(balance(db, "A")), "100.00");
}

TEST_F(HeldAccount, ABalanceChangedElsewhereIsKept)
{
    addAccount(db, "A", "Checking", cur("100"));
    const qint64 row = addRow(db, "A", cur("25"));
    // The lock covers the expenditure row, not its account, so the other workstation can still
    // charge A in the meantime.
    ASSERT_TRUE(one->state.locks().takeLock("Expenditures", row));
    // BETA charges 10 to A while ALPHA edits its row.
    ExpenditurePosting beta(two->state.gDatabase, two->state.identity);
    ASSERT_TRUE(beta.save(SaveMode::Add, 0, entry("A", cur("10")), true).ok());
    // The edit must apply its difference to the balance as it stands now, 90, giving 90 + 25 - 40
    // = 75. Working from the 100 seen when the lock was taken would give 85 and lose the other
    // charge.
    ASSERT_TRUE(posting.save(SaveMode::Edit, row, entry("A", cur("40")), true).ok());
    EXPECT_EQ(show(balance(db, "A")), "75.00");   // 100 - 10 - (40 - 25)
}

// field is the box that a refusal points at, and message the full text shown for it, compared word
// for word.
struct EntryCase {
    const char* name;
    EntryTexts in;
    EntryField field;
    const char* message;
};

// The distance box reads the user's regional form the same way when it is
// left, checked for the save, compared with the stored row and shown.
TEST(EntryChecks, DistanceReadsAndShowsInTheUserRegion)
{
    struct Case {
        QLocale locale;
        const char* typed;
        // Empty where the text is no number in that region, in which case the entry check has to
        // refuse it.
        std::optional<double> read;
        const char* shown;   // 12.5 as the box shows it
    };
    // The regions are built explicitly, so the result does not depend on the settings of the
    // machine running the test.
    const QLocale us(QLocale::English, QLocale::UnitedStates), uk(QLocale::English, QLocale::UnitedKingdom),
        de(QLocale::German, QLocale::Germany), fr(QLocale::French, QLocale::France);
    const Case cases[] = {
        {us, "12.5", 12.5, "12.5"}, {us, "24", 24.0, "12.5"},       {us, "ten", std::nullopt, "12.5"},
        {uk, "12.5", 12.5, "12.5"}, {de, "12,5", 12.5, "12,5"},     {de, "24", 24.0, "12,5"},
        {fr, "12,5", 12.5, "12,5"}, {fr, "zéro", std::nullopt, "12,5"},
    };
    // A default-constructed QLocale copies the current default. That default is shared by the
    // whole process, so it is put back at the end; the checks in the loop are non-fatal so that
    // this point is reached.
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed);
        // Must come before the calls below, which take the region from the default instead of a
        // parameter.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(readDistance(c.typed), c.read);
        EXPECT_EQ(distanceText(QVariant(12.5)), c.shown);
        // Text shown in the box must read back as the same number, or showing a row and saving it
        // again would change the distance.
        EXPECT_EQ(readDistance(distanceText(QVariant(12.5))), 12.5);
        EntryTexts t;
        // The date is written in the region just set, so the date check passes and the distance
        // alone decides the outcome.
        t.date = QLocale().toString(QDate(2024, 5, 2), QLocale::ShortFormat);
        // In-Town Travel requires neither description nor cost, so those boxes can stay empty
        // here.
        t.option = "optAutoTravel";
        t.distance = c.typed;
        Expenditure e;
        const EntryCheck check = checkEntry(t, e);
        EXPECT_EQ(check.ok(), c.read.has_value()) << check.message.toStdString();
        if (c.read) {
            EXPECT_EQ(e.distance, c.read);
            // The text the value was read from must not count as a change, so "12,5" in a German
            // form matches a stored 12.5.
            EXPECT_FALSE(differsFromStoredValue("Distance", c.typed, QVariant(*c.read)));
        } else {
            EXPECT_EQ(check.field, EntryField::Distance);
        }
    }
    QLocale::setDefault(before);
}

TEST(EntryChecks, RefusalsInOrderAndValues)
{
    // Formatted in the current region, because the date box is read that way; a fixed text would
    // fail on some machines.
    const QString day = QLocale().toString(QDate(2024, 5, 2), QLocale::ShortFormat);
    // Fills the four boxes that most cases vary and leaves tax, distance and the others empty. Tax
    // and distance are set afterwards where a case needs them.
    auto texts = [](QString date, QString desc, QString cost, QString option) {
        EntryTexts t;
        t.date = date;
        t.description = desc;
        t.cost = cost;
        t.option = option;
        return t;
    };
    EntryTexts badTax = texts(day, "Paper", "12", "optSupplies");
    badTax.tax = "abc";
    // Uses the travel option so that the empty description and cost pass and the check gets as far
    // as the distance.
    EntryTexts badDistance = texts(day, "", "", "optAutoTravel");
    badDistance.distance = "ten";
    // Each entry has a single thing wrong, so the reported field shows which check refused it.
    const EntryCase cases[] = {
        {"no date", texts("", "Paper", "12", "optSupplies"), EntryField::Date,
         "The Date Text Box cannot be left blank. Enter the required information or press Cancel"},
        {"no description", texts(day, "", "12", "optSupplies"), EntryField::Description,
         "The Description Text Box cannot be left blank. Enter the required information or press Cancel"},
        {"no cost", texts(day, "Paper", "", "optSupplies"), EntryField::Cost,
         "The Total Cost Text Box cannot be left blank. Enter the required information or press Cancel"},
        {"no category", texts(day, "Paper", "12", ""), EntryField::Category,
         "An Expenditure Category must be selected before the record can be saved. Select an Expenditure Category "
         "or press Cancel"},
        {"date not a date", texts("32/13/2024", "Paper", "12", "optSupplies"), EntryField::Date,
         "Date entry of '32/13/2024' is not a valid date format."},
        {"a time is no date", texts("10:30", "Paper", "12", "optSupplies"), EntryField::Date,
         "Date entry of '10:30' is not a valid date format."},
        {"cost not an amount", texts(day, "Paper", "12´50", "optSupplies"), EntryField::Cost,
         "The value of '12´50' is not a valid currency format."},
        {"tax not an amount", badTax, EntryField::Tax, "The value of 'abc' is not a valid currency format."},
        {"distance not a number", badDistance, EntryField::Distance, "The value of 'ten' is not a valid number format."},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Expenditure out;
        // A marker value: after a refusal it must still be there, which shows that the description
        // of the output was not overwritten.
        out.description = "untouched";
        const EntryCheck check = checkEntry(c.in, out);
        EXPECT_EQ(check.field, c.field);
        // The messages repeat the typed text, and one of those holds a character outside ASCII, so
        // the literal is decoded as UTF-8.
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(out.description, "untouched");
    }
    // In-Town Travel needs neither description nor cost.
    EntryTexts travel = texts(day, "", "", "optAutoTravel");
    travel.destination = "Bank";
    travel.distance = "12";
    Expenditure out;
    ASSERT_TRUE(checkEntry(travel, out).ok());
    // The description box was empty, so the saved description comes from the category.
    EXPECT_EQ(out.description, "In-Town Travel");
    EXPECT_EQ(out.category, "In-Town Travel");
    // An empty cost box stays an empty cost and does not become zero, so the row charges nothing.
    EXPECT_FALSE(out.cost.has_value());
    EXPECT_EQ(out.distance.value_or(0), 12.0);
    EXPECT_EQ(out.date, QDate(2024, 5, 2));
    // Other with no text stores "Other"; with text, the text.
    EntryTexts other = texts(day, "Bank", "-50", "optOther");
    ASSERT_TRUE(checkEntry(other, out).ok());
    EXPECT_EQ(out.category, "Other");
    // The text now given replaces the fallback category, while the rest of the entry stays the
    // same.
    other.otherText = "Deposit";
    ASSERT_TRUE(checkEntry(other, out).ok());
    EXPECT_EQ(out.category, "Deposit");
    // The minus sign is kept, since a negative cost is how a deposit is stored.
    EXPECT_EQ(out.cost->toPlainString(), "-50.00");
}

// A refusal puts the focus in its box; a category refusal leaves it where it is.
TEST(EntryChecks, ARefusalNamesTheColumnOfItsBox)
{
    // Category and None both yield an empty name, which tells the caller that there is no box to
    // focus.
    const std::pair<EntryField, const char*> cases[] = {
        {EntryField::Date, "Date"}, {EntryField::Description, "Description"}, {EntryField::Cost, "Cost"},
        {EntryField::Tax, "Tax"},   {EntryField::Distance, "Distance"},       {EntryField::Category, ""},
        {EntryField::None, ""},
    };
    for (const auto& [field, column] : cases) EXPECT_EQ(columnOf(field), QString(column)) << column;
}

// The question comes up when the other text is "Deposit" in whatever letter case and the cost is
// above zero. "Deposits" is a different word, and a cost of -50 already has the sign of a deposit.
TEST(EntryChecks, DepositQuestion)
{
    struct {
        const char* other;
        const char* cost;
        bool asks;
    } cases[] = {{"Deposit", "50", true}, {"dEPOSIT", "$50.00", true}, {"Deposit", "-50", false},
                 {"Deposit", "0", false}, {"Deposits", "50", false}, {"", "50", false}};
    for (const auto& c : cases) {
        EntryTexts t;
        t.otherText = c.other;
        t.cost = c.cost;
        EXPECT_EQ(asksDepositQuestion(t), c.asks) << c.other << " " << c.cost;
    }
}

} // namespace

namespace {

TEST(EntryChecks, WhatStartsAnEditOfABrowsedExpenditure)
{
    const QString day = QLocale().toString(QDate(2024, 5, 1), QLocale::ShortFormat);
    // Money is stored as a whole number of ten-thousandths, so 12 is held as 120000 and the box
    // text has to be read before it can be compared.
    const QVariant twelve = qint64(cur("12").raw());   // as the row stores it
    // Amounts, dates and distances are compared by value: "$12.00" and even "12.001" match a
    // stored 12, while "12.01" does not. Text that cannot be read counts as a change, and an empty
    // box equals a Null. Other columns are compared as plain text.
    const struct {
        const char* column;
        QString text;
        QVariant stored;
        bool differs;
    } cases[] = {
        {"Cost", "12", twelve, false},
        {"Cost", "12.00", twelve, false},
        {"Cost", "12.001", twelve, false},
        {"Cost", "$12.00", twelve, false},
        {"Cost", "12.01", twelve, true},
        {"Cost", "", twelve, true},
        {"Cost", "", QVariant(), false},
        {"Cost", "abc", twelve, true},
        {"Tax", "12.5", qint64(cur("12.50").raw()), false},
        {"Date", day, QString("2024-05-01"), false},
        {"Date", "not a date", QString("2024-05-01"), true},
        {"Distance", "12", 12.0, false},
        {"Distance", "ten", 12.0, true},
        {"Check No", "101", QString("101"), false},
        {"Check No", "1011", QString("101"), true},
        {"Paid To", "staples", QString("Staples"), true},   // letter case counts
        {"Remarks", "x", QVariant(), true},
        {"Remarks", "", QVariant(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(differsFromStoredValue(c.column, c.text, c.stored), c.differs)
            << c.column << " '" << c.text.toStdString() << "'";
    // The first argument is the state of the box, the second the stored value. NO and Null both
    // stand for an unticked box. A stored "yes" in small letters differs from neither state, so
    // such a row starts no edit either way.
    EXPECT_TRUE(postedBoxDiffers(false, QString("YES")));
    EXPECT_FALSE(postedBoxDiffers(true, QString("YES")));
    EXPECT_TRUE(postedBoxDiffers(true, QString("NO")));
    EXPECT_TRUE(postedBoxDiffers(true, QVariant()));
    EXPECT_FALSE(postedBoxDiffers(false, QVariant()));
    EXPECT_FALSE(postedBoxDiffers(true, QString("yes")));
    EXPECT_FALSE(postedBoxDiffers(false, QString("yes")));
}

} // namespace
