// Money accounts: the reconciliation figures, the summary printout's pages,
// the designation rename carried into both expenditure tables, and posting
// mode with a second workstation at work meanwhile.
#include "../expenditures/ExpenditureFixture.h"
#include "accounts/AccountBook.h"
#include "accounts/PostingSession.h"
#include "accounts/Reconciliation.h"
#include "accounts/SummaryPages.h"
#include "ui/DisplayText.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace accounts;
using namespace expenditure_test;
using testing_support::TestEnv;

namespace {

// Money is kept as text so that a nullptr can stand for a Null or empty amount. The first three
// values after the name are what reconcile is given; the rest is what it must answer.
struct ReconcileCase {
    const char* name;
    const char* type;
    const char* balance;
    std::vector<const char*> unposted;   // nullptr: a Null cost
    bool card;
    // The positive costs are summed in a and the negative ones, without their sign, in b. Costs of
    // 40 and -100 give a = 40 and b = 100.
    const char* a;
    const char* b;
    // The bank kind takes a - b and the card kind b - a, and the statement adds that to the
    // balance. With 40 and 100 a balance of 1000 becomes 1000 - 60 = 940 on the bank kind, while a
    // card's 500 becomes 500 + 60 = 560.
    const char* activity;
    const char* statement;               // nullptr: empty
};

TEST(Reconciliation, WorkedCases)
{
    const ReconcileCase cases[] = {
        {"checking", "Checking", "1000", {"40", "-100"}, false, "40", "100", "-60", "940"},
        {"credit", "Credit", "500", {"40", "-100"}, true, "40", "100", "60", "560"},
        {"cash takes the bank kind", "Cash", "1000", {"40", "-100"}, false, "40", "100", "-60", "940"},
        {"unknown type takes the bank kind", "Savings", "1000", {"40", "-100"}, false, "40", "100", "-60", "940"},
        {"no type takes the bank kind", "", "1000", {"40", "-100"}, false, "40", "100", "-60", "940"},
        {"nothing unposted", "Checking", "250", {}, false, "0", "0", "0", "250"},
        // With nothing unposted only "Cash" and "Checking" read as the bank kind.
        {"nothing unposted, cash", "Cash", "250", {}, false, "0", "0", "0", "250"},
        {"nothing unposted, credit", "Credit", "250", {}, true, "0", "0", "0", "250"},
        {"nothing unposted, an unknown type takes the card kind", "Savings", "250", {}, true, "0", "0", "0", "250"},
        {"nothing unposted, no type takes the card kind", "", "250", {}, true, "0", "0", "0", "250"},
        {"a Null cost is still an unposted row: no type takes the bank kind", "", "250", {nullptr}, false, "0", "0",
         "0", "250"},
        {"a Null cost counts nowhere, a zero adds nothing", "Checking", "100", {nullptr, "0", "10"}, false, "10", "0", "10", "110"},
        {"an empty balance leaves the statement empty", "Checking", nullptr, {"10"}, false, "10", "0", "10", nullptr},
        {"fractions of a cent: the statement adds the activity as shown", "Checking", "100", {"10.004", "10.004"}, false,
         "20.008", "0", "20.008", "120.01"},
    };
    // The type alone doesn't settle the kind: "Savings" or no type goes to the bank kind as soon
    // as one unposted row exists, and to the card kind when there is none. A change to either
    // default has to be made with both groups of cases in view.
    for (const ReconcileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::optional<Currency>> costs;
        for (const char* u : c.unposted) costs.push_back(opt(u));
        const Reconciliation r = reconcile(c.type, opt(c.balance), costs);
        EXPECT_EQ(r.cardKind, c.card);
        EXPECT_EQ(r.a, cur(c.a));
        EXPECT_EQ(r.b, cur(c.b));
        EXPECT_EQ(r.activity, cur(c.activity));
        // The statement may be empty, so both sides are compared as shown text. That text has two
        // decimals, which is why 100 plus 20.008 is expected as 120.01 while the activity above is
        // compared unrounded.
        EXPECT_EQ(show(r.statement), show(opt(c.statement)));
        // The caption spells out the subtraction, so it has to turn round together with the kind;
        // otherwise the printed formula would contradict the sign of the figure beside it.
        EXPECT_EQ(r.captions().at(3), c.card ? "Activity not posted to Account (b - a):"
                                             : "Activity not posted to Account (a - b):");
    }
}

// Here the type and the costs come from the database through reconcileAccount, while the balance
// is handed in by the caller. The two rows of 999 are decoys, one already posted and one of
// another account.
TEST(Reconciliation, ReadsOnlyTheAccountsUnpostedRows)
{
    TestEnv env;
    auto ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    addAccount(db, "Visa", "Credit", cur("500"));
    addRow(db, "Visa", cur("40"));
    addRow(db, "Visa", cur("-100"));
    addRow(db, "Visa", cur("999"), "Paper", "Expenditures", "YES");
    addRow(db, "Other", cur("999"));
    // Only 40 and -100 may count, giving 500 + (100 - 40) = 560. Had one of the 999 rows slipped
    // in, a would be 1039 and the statement 500 + (100 - 1039) = -439.
    const Reconciliation r = reconcileAccount(db, "Visa", cur("500"));
    EXPECT_TRUE(r.cardKind);
    EXPECT_EQ(show(r.statement), "560.00");
    EXPECT_EQ(r.captions().at(4), "Bank Statement should show (c + (b - a)):");
    // An account that is no longer there takes the bank kind, with or without unposted rows.
    EXPECT_FALSE(reconcileAccount(db, "Other", cur("0")).cardKind);
    EXPECT_FALSE(reconcileAccount(db, "Gone", cur("0")).cardKind);
    // An account without a type and with nothing unposted takes the card kind.
    addAccount(db, "Untyped", QVariant(), cur("75"));
    // This row is posted, so the account has an expenditure but still nothing unposted. It is the
    // count of unposted rows, not of rows as such, that leads to the card kind.
    addRow(db, "Untyped", cur("5"), "Paper", "Expenditures", "YES");
    const Reconciliation untyped = reconcileAccount(db, "Untyped", cur("75"));
    EXPECT_TRUE(untyped.cardKind);
    EXPECT_EQ(untyped.captions().at(0), "Charges to Account not yet Posted (a):");
}

// The first page holds fewer rows than the later ones: 49 and then 56 in portrait, 36 and then 43
// in landscape. The cases sit on both sides of those limits, where one row more has to open a new
// page: 49 and 50, 36 and 37, 122 and 123.
TEST(SummaryPages, PortraitAndLandscape)
{
    struct PageCase {
        int rows;
        bool landscape;
        // First and last row of each page, counted from 1 and both included. With no rows there is
        // still one page, whose span {1, 0} ends before it begins, so a loop from first to last
        // draws nothing.
        std::vector<std::pair<int, int>> spans;
        // The expected heights follow (rows + 1) x 245 twips up to a ceiling: 10 rows give 11 x
        // 245 = 2695. A full later page reaches the ceiling, since 57 x 245 = 13965 is held to
        // 13950 in portrait and 44 x 245 = 10780 to 10350 in landscape. A page without rows has
        // height 0.
        std::vector<int> heights;
    };
    const PageCase cases[] = {
        {120, false, {{1, 49}, {50, 105}, {106, 120}}, {12250, 13950, 3920}},
        {0, false, {{1, 0}}, {0}},
        {49, false, {{1, 49}}, {12250}},
        {50, false, {{1, 49}, {50, 50}}, {12250, 490}},
        {105, false, {{1, 49}, {50, 105}}, {12250, 13950}},
        {10, false, {{1, 10}}, {2695}},
        {36, true, {{1, 36}}, {9065}},
        {37, true, {{1, 36}, {37, 37}}, {9065, 490}},
        {122, true, {{1, 36}, {37, 79}, {80, 122}}, {9065, 10350, 10350}},
        {123, true, {{1, 36}, {37, 79}, {80, 122}, {123, 123}}, {9065, 10350, 10350, 490}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.landscape ? " landscape" : " portrait"));
        const SummaryLayout l = c.landscape ? SummaryLayout::landscape() : SummaryLayout::portrait();
        const auto pages = summaryPages(c.rows, l);
        // This has to stop the test, because the loop below uses the page number as an index into
        // spans and heights and would read past their end if there were too many pages.
        ASSERT_EQ(pages.size(), c.spans.size());
        // The count has its own function, so it is held against the pages really laid out; 0 rows
        // must count as one page in both.
        EXPECT_EQ(summaryPageCount(c.rows, l), int(pages.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].firstRow, c.spans[i].first);
            EXPECT_EQ(pages[i].lastRow, c.spans[i].second);
            EXPECT_EQ(pages[i].gridHeightTwips, c.heights[i]);
            // The grid starts lower on the first page than on the following ones, which is also
            // why fewer rows fit there.
            EXPECT_EQ(pages[i].gridTopTwips, i == 0 ? 2510 : 550);
        }
    }
    // The same 12000 twips come out as 11400 in portrait but unchanged in landscape, so the width
    // limit belongs to the layout.
    EXPECT_EQ(summaryPrintedWidth(12000, SummaryLayout::portrait()), 11400);
    EXPECT_EQ(summaryPrintedWidth(12000, SummaryLayout::landscape()), 12000);
}

// The book under test works as workstation one, whose name in a lock is ALPHA; workstation two,
// BETA, plays the colleague who locks, charges or posts in between.
struct Accounts : TwoWorkstations {
    // This initializer reads through one while the fixture is being constructed, so the base class
    // must have filled one in by then. Filling it in a SetUp would be too late.
    AccountBook book{one->state.gDatabase, one->state.identity};
    // Only the designation and the balance are set; everything else keeps the defaults of
    // AccountFields. A test about the balance box has to fill in the balanceFilled pair itself.
    AccountFields fields(const QString& name, const char* balance = "100")
    {
        AccountFields f;
        f.designation = name;
        f.balance = opt(balance);
        return f;
    }
    int countOf(const QString& table, const QString& account)
    {
        // The binary collation counts by exact letters, so "Visa" and "VISA" stay apart whatever
        // the column's own collation is. Without it the rename that changes only the case could
        // not be told from no rename. The table name is put into the text because SQL cannot bind
        // one as a parameter.
        return db.scalar(QString("SELECT COUNT(*) FROM %1 WHERE Account = ? COLLATE BINARY").arg(table), {account}).toInt();
    }
};

using Rename = Accounts;

TEST_F(Rename, CarriedIntoBothExpenditureTables)
{
    const qint64 card = addAccount(db, "Card", "Credit", cur("100"));
    addRow(db, "Card", cur("1"));
    addRow(db, "Card", cur("2"));
    addRow(db, "Card", cur("3"), "Paper", "ExpendituresArchive");
    addRow(db, "Other", cur("4"));
    const qint64 held = addRow(db, "Card", cur("5"));
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", held));   // renamed all the same: a name, not a change of money

    // An edit needs the account's lock taken beforehand, or the save answers LockLost. The save
    // gives the lock back, so it is taken again before each further edit in this test.
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", card));
    const AccountResult r = book.save(AccountMode::Edit, card, fields("Visa"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Three rows of "Card" in Expenditures, the one held by BETA among them, and one in the
    // archive make 4. The row of "Other" must not be counted.
    EXPECT_EQ(r.renamedRows, 4);
    EXPECT_EQ(countOf("Expenditures", "Visa"), 3);
    EXPECT_EQ(countOf("ExpendituresArchive", "Visa"), 1);
    EXPECT_EQ(countOf("Expenditures", "Card"), 0);
    EXPECT_EQ(countOf("Expenditures", "Other"), 1);
    // A Null in Select shows that the successful save has also released the account.
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Accounts WHERE [Index] = ?", {card}).isNull());

    // A change of letter case alone is a rename too.
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", card));
    // The old and the new designation have to be compared letter by letter here. A comparison that
    // ignored case would take "Visa" and "VISA" as equal and leave all 4 rows under the old
    // spelling.
    EXPECT_EQ(book.save(AccountMode::Edit, card, fields("VISA")).renamedRows, 4);
    EXPECT_EQ(countOf("Expenditures", "VISA"), 3);
    // A new account renames nothing; an unchanged one neither.
    EXPECT_EQ(book.save(AccountMode::Add, 0, fields("Other")).renamedRows, 0);
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", card));
    EXPECT_EQ(book.save(AccountMode::Edit, card, fields("VISA")).renamedRows, 0);
}

// The save is first run once to count its checkpoints, then once for each checkpoint with an error
// thrown there. After each failure the database file must be byte for byte what it was, so no
// half-done rename can remain in one table only.
TEST_F(Rename, RolledBackWholeOnAnInjectedFailure)
{
    const qint64 card = addAccount(db, "Card", "Credit", cur("100"));
    addRow(db, "Card", cur("1"));
    addRow(db, "Card", cur("3"), "Paper", "ExpendituresArchive");
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", card));
    int steps = 0;
    book.checkpoint = [&](const char*) { ++steps; };
    {
        // The trial save runs inside this outer transaction, which is never committed and so is
        // undone at the end of the block. That leaves the old name and the account's lock in
        // place, and the loop below needs both: without the lock its saves would answer LockLost,
        // not Failed.
        data::Database::Transaction probe(db);
        ASSERT_TRUE(book.save(AccountMode::Edit, card, fields("Visa")).ok());
    }
    const QByteArray before = fileBytes(env.dbPath());
    // Guards the loop itself: if the save reported no checkpoints, the loop would not run at all
    // and the test would pass without having tried a failure.
    ASSERT_GE(steps, 4);
    for (int failAt = 1; failAt <= steps; ++failAt) {
        int seen = 0;
        book.checkpoint = [&](const char* step) {
            if (++seen == failAt) throw data::DbError(data::err::Generic, QString("injected at ") + step);
        };
        // The thrown error must not leave save; it comes back as the outcome Failed. The lock
        // taken before the trial run is still held after each rollback, so the next round can
        // start without taking it again.
        EXPECT_EQ(book.save(AccountMode::Edit, card, fields("Visa")).outcome, AccountOutcome::Failed);
        // Stops at the first difference, because later rounds would start from a changed file and
        // their comparison would mean nothing.
        ASSERT_EQ(fileBytes(env.dbPath()), before) << "failure at step " << failAt;
    }
}

// The refusals are tried first, while nothing can be written, then the two ways a balance is
// saved, then the deletion. The steps build on each other through the one account A and its lock.
TEST_F(Accounts, SaveChecksAndTheBalanceChargedMeanwhile)
{
    const qint64 a = addAccount(db, "A", "Checking", cur("100"));
    addAccount(db, "B", "Checking", cur("5"));
    EXPECT_EQ(book.save(AccountMode::Add, 0, fields("")).outcome, AccountOutcome::DesignationEmpty);
    // "b" collides with the stored "B", so the check for a taken designation ignores case,
    // although a rename by case alone counts as a rename.
    EXPECT_EQ(book.save(AccountMode::Add, 0, fields("b")).outcome, AccountOutcome::DesignationTaken);
    // Nobody holds the account here, and that is refused too: an edit must own the lock, not
    // merely find the account free. With BETA's lock in place the answer below changes to
    // HeldByAnother.
    EXPECT_EQ(book.save(AccountMode::Edit, a, fields("A")).outcome, AccountOutcome::LockLost);
    ASSERT_TRUE(two->state.locks().takeLock("Accounts", a));
    EXPECT_EQ(book.save(AccountMode::Edit, a, fields("A")).outcome, AccountOutcome::HeldByAnother);
    two->state.locks().releaseLock("Accounts", a);

    // ALPHA shows A at 100 and starts editing its street; BETA had charged 30
    // just before the lock was taken. The balance box still shows what it was
    // filled with, so the stored balance stands.
    db.execute("UPDATE Accounts SET Balance = Balance - ? WHERE [Index] = ?", {cur("30").toVariant(), a});
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", a));
    AccountFields f = fields("A", "100");
    // These two values tell the save what the box was filled with. It still holds 100, so the user
    // has not touched it and the stored 100 - 30 = 70 stays; writing the box back would wipe out
    // BETA's charge.
    f.balanceFilled = cur("100");
    f.balanceWasFilled = true;
    f.street = "Main St";
    ASSERT_TRUE(book.save(AccountMode::Edit, a, f).ok());
    EXPECT_EQ(show(balance(db, "A")), "70.00");
    // A balance the user typed is stored as typed.
    ASSERT_TRUE(one->state.locks().takeLock("Accounts", a));
    // 55 differs from the 100 the box was filled with, so it counts as typed and replaces the
    // stored 70.
    f.balance = cur("55");
    ASSERT_TRUE(book.save(AccountMode::Edit, a, f).ok());
    EXPECT_EQ(show(balance(db, "A")), "55.00");
    // Delete refuses a held account and leaves its expenditures' designation.
    addRow(db, "A", cur("1"));
    ASSERT_TRUE(two->state.locks().takeLock("Accounts", a));
    EXPECT_EQ(book.remove(a).outcome, AccountOutcome::HeldByAnother);
    two->state.locks().releaseLock("Accounts", a);
    // Unlike an edit, a deletion needs no lock taken by the caller; it is enough that no other
    // workstation holds the account.
    EXPECT_TRUE(book.remove(a).ok());
    EXPECT_EQ(countOf("Expenditures", "A"), 1);
}

// What the screen hands the save of the balance box: a balance the box was
// filled with and still holds keeps what is stored (an expenditure charged
// meanwhile stands); a typed one, one of an add, or one of a box never filled
// from the row is stored as the box has it.
TEST(AccountDecisions, ATypedBalanceIsStoredAndAShownOneKeepsTheStored)
{
    // Two cases save "100", the very amount the row had, and are still stored as typed: one
    // because the box was cleared in between, the other because an add has no stored balance to
    // keep. Equal amounts alone therefore don't decide.
    const struct {
        const char* what;
        AccountMode mode;
        bool filled;           // the box was filled from the row (and not cleared since)
        const char* inBox;     // the box as saved; the row filled it with "100"
        bool keepsStored;
    } cases[] = {
        {"an edit, the box as filled", AccountMode::Edit, true, "100", true},
        {"an edit, a balance typed", AccountMode::Edit, true, "55", false},
        {"an edit, the box emptied", AccountMode::Edit, true, nullptr, false},
        {"an edit, the box cleared since it was filled, a balance typed", AccountMode::Edit, false, "100", false},
        {"an edit, the box cleared since it was filled, left empty", AccountMode::Edit, false, nullptr, false},
        {"an add, the box holding the shown account's balance", AccountMode::Add, true, "100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FilledBalance box;
        box.filled(cur("100"));
        // Clearing has to come after filling, since it makes the box forget what the row put in
        // it.
        if (!c.filled) box.cleared();
        AccountFields f;
        f.balance = opt(c.inBox);
        box.into(f);
        EXPECT_EQ(keepsStoredBalance(c.mode, f), c.keepsStored);
    }
    // A row with no balance fills the box with nothing: an empty box keeps that.
    FilledBalance none;
    // Being filled with nothing is not the same as never having been filled. This empty box keeps
    // the stored balance, while the empty box of the case that was cleared above does not.
    none.filled(std::nullopt);
    AccountFields f;
    none.into(f);
    EXPECT_TRUE(keepsStoredBalance(AccountMode::Edit, f));
}

// A Null or empty type is shown as "Checking", and any other text is shown as stored, even one
// such as "Credit Card" that is not among the plain types. The display thus differs from the
// reconciliation, which puts an account without type and without unposted rows in the card kind.
TEST(AccountDecisions, TheTypeShownAndTheDesignationRefusals)
{
    const struct {
        QVariant stored;
        const char* shown;
    } types[] = {{QVariant(), "Checking"}, {"", "Checking"}, {"Checking", "Checking"}, {"Credit", "Credit"},
                 {"Cash", "Cash"}, {"Credit Card", "Credit Card"}};
    for (const auto& t : types) EXPECT_EQ(shownType(t.stored).toStdString(), t.shown) << t.stored.toString().toStdString();

    EXPECT_EQ(designationRefusal(AccountOutcome::DesignationEmpty).toStdString(),
              "The Account Text Box cannot be left blank. Enter the required information or press Cancel");
    EXPECT_EQ(designationRefusal(AccountOutcome::DesignationTaken).toStdString(),
              "The entered Account already exists in the current database for a different entry.  Enter a unique "
              "Account name or press Cancel");
    // An empty text means that the outcome is not about the designation, so a caller can tell from
    // the text alone whether there is such a refusal to show.
    for (const auto other : {AccountOutcome::Done, AccountOutcome::RowGone, AccountOutcome::LockLost,
                             AccountOutcome::HeldByAnother, AccountOutcome::Failed})
        EXPECT_TRUE(designationRefusal(other).isEmpty());
}

using Posting = Accounts;

// Each row stands for one situation a posting can meet: posted, unposted, locked or ticked by
// BETA, changed by BETA during the posting, of another account, and ticked in ALPHA's own list. A
// first round is cancelled and a second one saved.
TEST_F(Posting, TicksStayApartAndOnlyChangedRowsAreWritten)
{
    const qint64 account = addAccount(db, "A", "Checking", cur("100"));
    const qint64 posted = addRow(db, "A", cur("1"), "p", "Expenditures", "YES");
    const qint64 unposted = addRow(db, "A", cur("2"));
    const qint64 lockedElsewhere = addRow(db, "A", cur("3"));
    const qint64 tickedElsewhere = addRow(db, "A", cur("4"), "p", "Expenditures", "YES");
    const qint64 postedMeanwhile = addRow(db, "A", cur("5"));
    const qint64 otherAccount = addRow(db, "B", cur("6"), "p", "Expenditures", "YES");
    const qint64 myListTick = addRow(db, "A", cur("7"));
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", lockedElsewhere));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", tickedElsewhere));
    ASSERT_TRUE(one->state.locks().mark("Expenditures", myListTick));
    // Takes every column of every row, in a fixed order, so that a change anywhere in the table
    // shows up and not only one in Posted.
    const auto expenditures = [&] {
        QStringList out;
        for (const auto& r : db.rows("SELECT * FROM Expenditures ORDER BY [Index]")) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            out << cells.join('|');
        }
        return out;
    };
    const QStringList before = expenditures();

    PostingSession session(db, one->state.identity);
    const std::vector<qint64> shown = {posted, unposted, lockedElsewhere, tickedElsewhere, postedMeanwhile, myListTick};
    session.start(account, shown);
    // Taken after the start, because starting writes the lock on the account into the file. From
    // here until the cancel the bytes must not move, since ticks live in the session alone.
    const QByteArray held = fileBytes(env.dbPath());
    EXPECT_EQ(session.cell(posted), "x");
    EXPECT_EQ(session.cell(unposted), " ");
    EXPECT_EQ(session.cell(lockedElsewhere), "!");
    EXPECT_EQ(session.cell(tickedElsewhere), "!");
    // A tick of one's own list doesn't bar the row from posting, while the same kind of tick set
    // by BETA gives "!" above. The blank only says that the row is not posted.
    EXPECT_EQ(session.cell(myListTick), " ");
    EXPECT_EQ(session.cell(otherAccount), "!");   // not the shown account's
    // A row shown as "!" refuses the toggle and answers false, so it can't enter the save.
    EXPECT_FALSE(session.toggle(lockedElsewhere));
    EXPECT_FALSE(session.toggle(otherAccount));

    // Ticking and unticking write nothing; cancel leaves nothing behind.
    EXPECT_TRUE(session.toggle(posted));
    EXPECT_TRUE(session.toggle(unposted));
    session.toggleAll();
    session.toggleAll();
    EXPECT_EQ(fileBytes(env.dbPath()), held);
    session.cancel();
    EXPECT_FALSE(session.active());
    EXPECT_EQ(expenditures(), before);
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Accounts WHERE [Index] = ?", {account}).isNull());

    // Again, and save: meanwhile BETA posts a row and takes another.
    session.start(account, shown);
    EXPECT_TRUE(session.toggle(posted));            // YES -> NO
    EXPECT_TRUE(session.toggle(unposted));          // NO -> YES
    EXPECT_TRUE(session.toggle(postedMeanwhile));   // NO -> YES here...
    EXPECT_TRUE(session.toggle(myListTick));        // NO -> YES
    two->state.gDatabase->execute("UPDATE Expenditures SET Posted = 'YES' WHERE [Index] = ?", {postedMeanwhile});
    two->state.gDatabase->execute("UPDATE Expenditures SET Posted = 'NO' WHERE [Index] = ?", {postedMeanwhile});
    // This clears every lock and tick, ALPHA's lock on the account included, so BETA's own locks
    // have to be taken after it. The save below still goes through, because nobody has taken the
    // account since.
    data::RecordLocks::unlockAll(*two->state.gDatabase);
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", unposted));
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", lockedElsewhere));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", tickedElsewhere));
    // The row was NO when the session started and is YES when it is saved. ALPHA wants YES as
    // well, yet the row is reported as changed: the stored value is compared with the one at the
    // start, not with the one wanted.
    two->state.gDatabase->execute("UPDATE Expenditures SET Posted = 'YES' WHERE [Index] = ?", {postedMeanwhile});

    const PostingSession::SaveResult r = session.save();
    EXPECT_FALSE(r.failed);
    // Four rows were ticked: two are written, one is held by BETA and one was changed meanwhile.
    // The rows that could not be ticked are not mentioned in the result.
    EXPECT_EQ(r.written, 2);   // posted and myListTick
    EXPECT_EQ(r.held, std::vector<qint64>{unposted});
    EXPECT_EQ(r.changed, std::vector<qint64>{postedMeanwhile});
    // Told by the rows as the activity shows them, not by their hidden Index.
    const QString paper = "Expenditure \"Paper\" of " + ui::dateText(QDate(2024, 5, 1));
    // Both rows carry the same description and date, so the same words appear twice with different
    // reasons. Held rows are listed before changed ones.
    EXPECT_EQ(r.leftAlone().toStdString(),
              ("These expenditures were left as they are:\n" + paper + ": it is held by another workstation.\n" + paper +
               ": its Posted was changed on another workstation meanwhile.")
                  .toStdString());
    EXPECT_FALSE(session.active());
    // Rows left alone don't keep the posting open; it ends and the notice names them.
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(r.notice().text, r.leftAlone());
    EXPECT_EQ(r.notice().title, "Dictalyne");
    auto postedOf = [&](qint64 i) { return db.scalar("SELECT Posted FROM Expenditures WHERE [Index] = ?", {i}).toString(); };
    auto selectOf = [&](qint64 i) { return db.scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {i}).toString(); };
    EXPECT_EQ(postedOf(posted), "NO");
    EXPECT_EQ(postedOf(unposted), "NO");            // BETA holds it: not written
    EXPECT_EQ(postedOf(postedMeanwhile), "YES");    // as BETA left it
    EXPECT_EQ(postedOf(myListTick), "YES");
    EXPECT_EQ(postedOf(tickedElsewhere), "YES");
    EXPECT_EQ(postedOf(otherAccount), "YES");
    EXPECT_EQ(selectOf(unposted), "BETA");
    EXPECT_EQ(selectOf(lockedElsewhere), "BETA");
    // A lock leaves the workstation's name in Select and a tick leaves a mark of another form,
    // which lets the two be told apart in one column.
    EXPECT_EQ(selectOf(tickedElsewhere), "x2222");
    EXPECT_EQ(selectOf(myListTick), "");            // my list's tick was cleared by BETA's unlock, not by posting
}

// Two workstations posting one account: the second is refused as a locked
// record until the first saves or cancels, so the later save can never undo
// the other's ticks unseen; a workstation that took the account meanwhile
// (after an unlock of every record) keeps the first one's save from writing.
TEST_F(Posting, TheAccountIsHeldAgainstASecondWorkstationsPosting)
{
    const qint64 account = addAccount(db, "Banque", "Checking", cur("100"));
    const qint64 deposit = addRow(db, "Banque", cur("10"), "Deposit", "Expenditures", "NO");
    const qint64 paper = addRow(db, "Banque", cur("20"), "Papeterie", "Expenditures", "YES");
    const std::vector<qint64> shown = {deposit, paper};
    const auto accountSelect = [&] { return db.scalar("SELECT [Select] FROM Accounts WHERE [Index] = ?", {account}); };
    const auto postedOf = [&](qint64 i) { return db.scalar("SELECT Posted FROM Expenditures WHERE [Index] = ?", {i}).toString(); };
    PostingSession alpha(db, one->state.identity);
    // The second session uses its own workstation's database connection, so what it sees of
    // ALPHA's lock and postings comes through the shared file.
    PostingSession beta(*two->state.gDatabase, two->state.identity);

    ASSERT_EQ(alpha.start(account, shown).outcome, PostingSession::Start::Started);
    EXPECT_EQ(accountSelect().toString(), "ALPHA");
    ASSERT_TRUE(alpha.toggle(deposit));
    const PostingSession::StartResult refused = beta.start(account, shown);
    EXPECT_EQ(refused.outcome, PostingSession::Start::HeldByAnother);
    EXPECT_EQ(refused.holder, "ALPHA");
    EXPECT_FALSE(beta.active());
    // A refused start leaves the session inactive, and an inactive session takes no ticks.
    EXPECT_FALSE(beta.toggle(paper));

    // Saved: the lock goes back with the rows, and BETA posts on what ALPHA stored.
    EXPECT_EQ(alpha.save().written, 1);
    EXPECT_TRUE(accountSelect().isNull());
    ASSERT_EQ(beta.start(account, shown).outcome, PostingSession::Start::Started);
    // The start reads Posted afresh, so the deposit that ALPHA has just saved appears as posted.
    EXPECT_EQ(beta.cell(deposit), "x");
    EXPECT_EQ(alpha.start(account, shown).outcome, PostingSession::Start::HeldByAnother);
    ASSERT_TRUE(beta.toggle(paper));
    beta.cancel();
    EXPECT_TRUE(accountSelect().isNull());
    EXPECT_EQ(postedOf(paper), "YES");

    // Taken meanwhile by BETA after an unlock: ALPHA's save writes nothing and keeps its ticks.
    ASSERT_EQ(alpha.start(account, shown).outcome, PostingSession::Start::Started);
    ASSERT_TRUE(alpha.toggle(paper));
    data::RecordLocks::unlockAll(*two->state.gDatabase);
    ASSERT_EQ(beta.start(account, shown).outcome, PostingSession::Start::Started);
    // The save looks at the account's lock again before it writes. A lock that was merely cleared
    // would not stop it, but one now in BETA's name does, and the session stays active with its
    // tick.
    const PostingSession::SaveResult held = alpha.save();
    EXPECT_EQ(held.accountHeldBy, "BETA");
    EXPECT_EQ(held.written, 0);
    EXPECT_TRUE(alpha.active());
    // Told what happened (the lock cleared and taken since) and that nothing
    // was posted; the posting goes on with its ticks.
    EXPECT_FALSE(held.ended());
    EXPECT_EQ(held.notice().text,
              "Unlock All Records cleared this workstation's lock on the account, and Computer BETA has taken it "
              "since. Nothing has been posted: your ticks are still on the screen. Save them once that workstation "
              "lets the account go, or Cancel to drop them.");
    EXPECT_EQ(held.notice().title, "Dictalyne");
    EXPECT_EQ(postedOf(paper), "YES");
    beta.cancel();
    // ALPHA doesn't start again: the tick kept since the refused save is written as soon as BETA
    // has let the account go, turning the row from YES to NO.
    EXPECT_EQ(alpha.save().written, 1);
    EXPECT_EQ(postedOf(paper), "NO");
    EXPECT_TRUE(accountSelect().isNull());

    // An account deleted meanwhile starts nothing.
    db.execute("DELETE FROM Accounts WHERE [Index] = ?", {account});
    EXPECT_EQ(alpha.start(account, shown).outcome, PostingSession::Start::AccountGone);
    EXPECT_FALSE(alpha.active());
}

TEST_F(Posting, AFailedSaveWritesNothingKeepsTheTicksAndIsToldInTheFilesWordsWhereTheFileFailed)
{
    // What failed, and what the user is told of it: a file held past the wait,
    // or one none may write, is no error to try again at once.
    const QString readOnly = "The database file /x/Dictalyne.mdb cannot be written: the file is read-only. Nothing was saved.";
    // An error of the general kind is told in a fixed sentence and its own text is not shown. A
    // busy or write-protected file is told in the words of the error, because they name the cause.
    const struct {
        data::DbError failure;
        QString told;
    } cases[] = {
        {data::DbError(data::err::Generic, "injected"), "An Error has been encountered.  Please try again."},
        {data::DbError(data::err::Locked, data::fileBusyText()), data::fileBusyText()},
        {data::DbError(data::err::PermissionDenied, readOnly), readOnly},
    };
    const qint64 account = addAccount(db, "A", "Checking", cur("100"));
    const qint64 r1 = addRow(db, "A", cur("1"));
    const qint64 r2 = addRow(db, "A", cur("2"), "p", "Expenditures", "YES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        PostingSession session(db, one->state.identity);
        session.start(account, {r1, r2});
        session.toggle(r1);
        session.toggle(r2);
        // Taken with the session open, so the account's lock is part of the picture. Equal bytes
        // after the failure mean that the rows are untouched and the lock is still there.
        const QByteArray before = fileBytes(env.dbPath());
        int calls = 0;
        session.checkpoint = [&](const char*) {
            // Throwing at the second checkpoint lets the save get past its first step, so that the
            // comparison below tests a rollback and not just an early refusal.
            if (++calls == 2) throw c.failure;
        };
        const PostingSession::SaveResult failed = session.save();
        EXPECT_TRUE(failed.failed);
        EXPECT_EQ(fileBytes(env.dbPath()), before);
        EXPECT_TRUE(session.active());
        EXPECT_FALSE(failed.ended());
        EXPECT_EQ(failed.notice().text, c.told);
        EXPECT_EQ(failed.notice().title, "Dictalyne Error Message");
        // A failed save leaves the session active, so the account has to be given back here before
        // the next case opens a session of its own.
        session.cancel();
    }
    // With no checkpoint set the same two ticks are both written, which also shows that the failed
    // saves left the rows ready to be posted.
    PostingSession session(db, one->state.identity);
    session.start(account, {r1, r2});
    session.toggle(r1);
    session.toggle(r2);
    EXPECT_EQ(session.save().written, 2);
}

} // namespace

#include "accounts/SummaryPrintout.h"
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Captions, widths and the cells of a row belong together by position, eight of each, so a column
// has to be added or moved in all three. The last three have width 0 but still need their cells.
// Every seventh row has a blank cost: row 7 is blank and row 8 holds 12.
accounts::SummaryInput summaryOf(int rows)
{
    accounts::SummaryInput in;
    in.header = accounts::summaryHeader("Checking", accounts::summaryFilterText({"Category = Supplies", "Cost > 100"}),
                                        "Checking", cur("1000"), std::nullopt, "");
    in.captions = {"Posted", "Date", "Category", "Description", "Cost", "ToNumber", "Select", "Index"};
    in.widths = {600, 1200, 1800, 3000, 1200, 0, 0, 0};
    for (int i = 1; i <= rows; ++i)
        in.rows.push_back({"NO", "5/1/2024", "Supplies", QString("Row %1").arg(i), i % 7 ? QString::number(i * 1.5) : " ",
                           " ", " ", QString::number(i)});
    return in;
}

TEST(SummaryPrintout, HeaderLinesAndPagesOnAPdf)
{
    // 120 rows make three pages in either layout, 49 + 56 + 15 in portrait and 36 + 43 + 41 in
    // landscape, so the loop below can expect 3 from both.
    const auto in = summaryOf(120);
    // The filter text begins with a blank of its own when there are conditions, which accounts for
    // one of the two blanks after the colon. Without conditions it is entirely empty.
    EXPECT_EQ(in.header.at(2), "Filtered for:  Category = Supplies And Cost > 100");
    EXPECT_EQ(in.header.at(4), "Balance: $1,000.00");
    EXPECT_EQ(in.header.at(5), "Credit Line: ");
    EXPECT_EQ(accounts::summaryFilterText({}), "");
    // Each condition as the user asked for it, quotes and brackets of a typed value kept.
    EXPECT_EQ(accounts::summaryFilterText({"Description = O'Brien [ink] (refill)", "Date > 1/1/2024"}),
              " Description = O'Brien [ink] (refill) And Date > 1/1/2024");
    QTemporaryDir dir;
    for (const auto& l : {accounts::SummaryLayout::portrait(), accounts::SummaryLayout::landscape()}) {
        QPdfWriter pdf(dir.path() + "/summary.pdf");
        std::vector<int> seen;
        // The callback decides after each row whether printing goes on, and true means continue.
        // When nothing stops it, printSummary returns the number of pages.
        EXPECT_EQ(accounts::printSummary(in, pdf, l, [&](int page, int) { seen.push_back(page); return true; }),
                  3);
        // Once for each row, naming the page the row is put on.
        ASSERT_EQ(seen.size(), 120u);
        EXPECT_EQ(seen.front(), 1);
        EXPECT_EQ(seen.back(), 3);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        QPdfWriter again(dir.path() + "/cancelled.pdf");
        // Stops on the first row of page 2. A cancelled printout answers -1 and not the pages done
        // so far, so the caller can't mistake it for a short one.
        EXPECT_EQ(accounts::printSummary(in, again, l, [](int page, int) { return page < 2; }), -1);
    }
    // Pages drawn to pictures, to look at.
    const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT");
    if (out.isEmpty()) return;
    for (const auto& l : {accounts::SummaryLayout::portrait(), accounts::SummaryLayout::landscape()})
        for (int page = 0; page < 3; ++page) {
            // At 100 pixels to the inch this is a page of 8.5 by 11 inches, turned on its side for
            // landscape.
            QImage img(l.isLandscape ? 1100 : 850, l.isLandscape ? 850 : 1100, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            // The drawing works in twips, 1440 to the inch, and the picture has 100 pixels to the
            // inch; this scale joins the two, so 1440 twips become 100 pixels.
            p.scale(100.0 / 1440, 100.0 / 1440);
            // Pages are counted from 0 here, but from 1 in the callback of printSummary and in the
            // file names, hence the + 1 below.
            accounts::drawSummaryPage(p, in, l, page);
            // The painter has to finish before the picture it draws on is saved.
            p.end();
            img.save(QString("%1/summary-%2-%3.png").arg(out, l.isLandscape ? "landscape" : "portrait").arg(page + 1));
        }
}

} // namespace

#include "accounts/ActivityList.h"
#include "grids/ListPaging.h"

namespace {

TEST(ActivityList, CatalogueDefaultsSortTypesAndPagingByTen)
{
    const auto& d = accounts::activityDefinition();
    EXPECT_EQ(d.pageRows, 10);
    EXPECT_EQ(d.table, "Expenditures");
    EXPECT_EQ(d.layout.section, "Accounts");
    EXPECT_EQ(d.layout.prefix, "GridAccount");
    EXPECT_EQ(d.builtInShown(), accounts::activityDefaults());
    EXPECT_EQ(accounts::activityCatalogue().size(), 9);
    for (const QString& c : accounts::activityCatalogue()) {
        // Only Date is sorted as a date; every other column of the catalogue is sorted as text.
        EXPECT_EQ(accounts::activitySortType(c), c == "Date" ? "Date" : "String") << c.toStdString();
        EXPECT_EQ(accounts::activityNewColumnWidth(c), c == "Posted" ? 600 : 1500);
    }
    // The scroll bar: 25 records, maximum 15, value 15 -> 14 (15 beside the grid's own bar); 16 records,
    // maximum 6, value 3 -> 2.5 -> 2; value 0 -> 0.
    EXPECT_EQ(grids::scrollRange(25, 10).max, 15);
    // Beside the grid's own bar the value is taken as the top row unchanged. Otherwise the
    // expected figures fit value x (maximum - 1) / maximum, cut down to a whole number: 15 x 14 /
    // 15 = 14 and 3 x 5 / 6 = 2.5, which gives 2.
    EXPECT_EQ(grids::topForScrollValue(15, 25, 15, false, 10), 14);
    EXPECT_EQ(grids::topForScrollValue(15, 25, 15, true, 10), 15);
    EXPECT_EQ(grids::topForScrollValue(3, 16, 6, false, 10), 2);
    EXPECT_EQ(grids::topForScrollValue(0, 16, 6, false, 10), 0);
}

} // namespace
