#include "GridFixtures.h"
#include "data/Catalogue.h"
#include "data/Recordset.h"
#include "grids/ListEngine.h"
#include "support/FailingStatements.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "data/AmountLimit.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include <utility>

using namespace grids;
using testing_support::TestEnv;

namespace {
struct Lists : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> alpha = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    void SetUp() override { gridtest::addClients(*alpha->state.gDatabase, 40); }
    QString select(int clientNo)
    {
        return alpha->state.gDatabase
            ->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = ?",
                     {QString("Client %1").arg(clientNo, 5, 10, QChar('0'))})
            .toString();
    }
};
} // namespace

TEST_F(Lists, PageShowsMarksAndMoneyForms)
{
    ListEngine list(clientsDefinition(), alpha->state);
    ASSERT_TRUE(list.run());
    EXPECT_EQ(list.count(), 40);
    alpha->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x1111' WHERE [Index] = 1");
    alpha->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x2222' WHERE [Index] = 2");
    alpha->state.gDatabase->execute("UPDATE Clients SET [Select] = '' WHERE [Index] = 3");
    alpha->state.gDatabase->execute("UPDATE Clients SET [Select] = 'ALPHA' WHERE [Index] = 4");
    const QStringList h = list.headers();
    EXPECT_EQ(h.first(), "Select");
    EXPECT_EQ(h.last(), "ToNumber");
    QStringList marks;
    for (int p = 0; p < 5; ++p) marks << list.rowCells(p).first();
    // Any value but Null or this workstation's tick is held: a lock here too.
    EXPECT_EQ(marks, (QStringList{"x", "!", "!", "!", " "}));
    const QStringList row = list.rowCells(11);
    EXPECT_EQ(row[h.indexOf("Client Name")], "Client 00012");
    EXPECT_EQ(row[h.indexOf("Blank Lines")], "True");
    EXPECT_EQ(row[h.indexOf("Gross Cost")], " ");   // a Null money value is a blank
}

TEST_F(Lists, TwoWorkstationsTickTheSameRows)
{
    ListEngine a(clientsDefinition(), alpha->state), b(clientsDefinition(), beta->state);
    a.run();
    b.run();
    // Both pages were drawn with row 0 free; only the first tick wins.
    EXPECT_TRUE(a.clickMarkRow(0, " "));
    EXPECT_FALSE(b.clickMarkRow(0, " "));
    EXPECT_EQ(select(1), "x1111");
    EXPECT_EQ(b.rowCells(0).first(), "!");
    // An untick only clears one's own mark.
    EXPECT_FALSE(b.clickMarkRow(0, "x"));
    EXPECT_EQ(select(1), "x1111");
    // A click on a held row or a spacer row writes nothing, yet counts as a
    // mark click: the clearing of this workstation's ticks follows it.
    for (const auto& [position, shown] : {std::pair{0, "!"}, std::pair{-1, ""}}) {
        ListEngine c(clientsDefinition(), beta->state);
        c.run();
        EXPECT_FALSE(c.clickMarkRow(position, shown));
        EXPECT_TRUE(c.marksSet());
    }
    EXPECT_EQ(select(1), "x1111");

    // Header: beta ticks every free row, alpha's stays alpha's.
    b.clickMarkHeader();
    EXPECT_TRUE(b.allMarked());
    EXPECT_EQ(select(1), "x1111");
    EXPECT_EQ(select(2), "x2222");
    EXPECT_EQ(alpha->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] = 'x2222'").toInt(), 39);
    // Second header click clears beta's ticks only.
    b.clickMarkHeader();
    EXPECT_FALSE(b.allMarked());
    EXPECT_EQ(alpha->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] = 'x2222'").toInt(), 0);
    EXPECT_EQ(select(1), "x1111");
    // Closing alpha's list clears alpha's tick.
    a.unload();
    EXPECT_EQ(select(1), "");
}

TEST_F(Lists, HeaderTickCoversOnlyTheSearchedRows)
{
    ListEngine list(clientsDefinition(), alpha->state);
    list.run();
    ASSERT_EQ(list.search("Blank Lines", "[=] Equals", "true"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 13);
    list.clickMarkHeader();
    EXPECT_EQ(alpha->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] = 'x1111'").toInt(), 13);
    // Refresh drops the search and clears the ticks.
    list.refresh();
    EXPECT_EQ(list.count(), 40);
    EXPECT_EQ(alpha->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] IS NOT NULL").toInt(), 0);
}

TEST_F(Lists, SearchesNarrowAndAFailedSearchLeavesTheListAsItWas)
{
    ListEngine list(clientsDefinition(), alpha->state);
    list.run();
    list.setTop(20);
    ASSERT_EQ(list.search("Balance", "[>] Greater than", "$10.00"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 30);
    EXPECT_EQ(list.top(), 0);
    ASSERT_EQ(list.search("Billing Method", "[=] Equals", "gross"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 15);
    const SearchClause narrowed = list.where();
    const QString query = list.query();
    list.setTop(1);

    struct Case { const char* column; const char* op; const char* value; ListEngine::SearchResult r; const char* message; };
    const Case cases[] = {
        {"Client Name", "[=] Equals", "", ListEngine::SearchResult::Refused, "Enter a Value or Expression to search"},
        {"Balance", "[Like]", "12", ListEngine::SearchResult::Failed, "Search effort was unsuccessful"},
        {"Last Payment Date", "[>] Greater than", "soon", ListEngine::SearchResult::Refused,
         "A valid Date format must be entered to search this date column."},
        {"Client Name", "[=] Equals", "Nobody's Here", ListEngine::SearchResult::NotFound, "Unable to find the entered value."},
    };
    for (const Case& c : cases) {
        alpha->prompt->clear();
        EXPECT_EQ(list.search(c.column, c.op, c.value), c.r) << c.value;
        EXPECT_EQ(alpha->prompt->lastText(), c.message);
        EXPECT_EQ(list.where(), narrowed);
        EXPECT_EQ(list.query(), query);
        EXPECT_EQ(list.count(), 15);
    }
    // Quotes typed by the user are only data.
    alpha->state.gDatabase->execute("UPDATE Clients SET [Client Name] = ? WHERE [Index] = 11", {"O'Brien'; --"});
    list.refresh();
    ASSERT_EQ(list.search("Client Name", "[=] Equals", "O'Brien'; --"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(list.search("Last Payment Date", "[>=] Equal to or greater than", "1/12/2005"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(Lists, EachListKeepsItsOwnSearch)
{
    ListEngine one(clientsDefinition(), alpha->state), two(clientsDefinition(), alpha->state);
    one.run();
    two.run();
    one.search("Client Name", "[Like]", "0001");
    EXPECT_EQ(one.count(), 11);   // 00001 and 00010 to 00019
    two.run();
    EXPECT_EQ(two.count(), 40);
    EXPECT_TRUE(two.where().isEmpty());
}

// [Like] takes the value the way every pattern of the program is typed:
// # a digit, [..] one of a list, [!..] none of it, [x] the character itself,
// letters in any case (beyond ASCII too); SQL's own % and _ are plain text.
TEST_F(Lists, LikeSearchesTakeTheProgramsPatterns)
{
    data::Database& db = *alpha->state.gDatabase;
    const QStringList names{"a1c", "abc", "bat", "cat", "hat", "[x", "100%", "100x", "10_5", "1005", "Émile", "zoé"};
    for (int i = 0; i < names.size(); ++i)
        db.execute("UPDATE Clients SET [Client Name] = ? WHERE [Index] = ?", {names[i], i + 1});
    ListEngine list(clientsDefinition(), alpha->state);
    list.run();
    const auto shownNames = [&] {
        QStringList out;
        for (int p = 0; p < list.count(); ++p)
            out << db.scalar("SELECT [Client Name] FROM Clients WHERE [Index] = ?", {list.indexAt(p)}).toString();
        out.sort();
        return out.join(" | ").toStdString();
    };
    struct Case { QString typed; QStringList found; };
    const Case cases[] = {
        {"a#c", {"a1c"}},
        {"[bc]at", {"bat", "cat"}},
        {"[!b]at", {"cat", "hat"}},
        {"[a-b]#c", {"a1c"}},
        {"[[]x", {"[x"}},
        {"100[%]", {"100%"}},
        {"100%", {"100%"}},
        {"10_5", {"10_5"}},
        {"10?5", {"1005", "10_5"}},
        {"É", {"zoé", "Émile"}},
        {"émILE", {"Émile"}},
        {"Émile*", {"Émile"}},
        {"[#]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        list.refresh();
        alpha->prompt->clear();
        QStringList expected = c.found;
        expected.sort();
        const auto r = list.search("Client Name", "[Like]", c.typed);
        EXPECT_EQ(r, expected.isEmpty() ? ListEngine::SearchResult::NotFound : ListEngine::SearchResult::Found);
        if (r == ListEngine::SearchResult::Found) EXPECT_EQ(shownNames(), expected.join(" | ").toStdString());
    }
    list.refresh();
    ASSERT_EQ(list.search("Client Name", "[Like]", "*"), ListEngine::SearchResult::Found);
    EXPECT_EQ(list.count(), 40);

    // A value that is no pattern (an open list) narrows nothing and says the search failed.
    ASSERT_EQ(list.search("Client Name", "[Like]", "a#"), ListEngine::SearchResult::Found);
    const SearchClause narrowed = list.where();
    alpha->prompt->clear();
    EXPECT_EQ(list.search("Client Name", "[Like]", "[ab"), ListEngine::SearchResult::Failed);
    EXPECT_EQ(alpha->prompt->lastText(), "Search effort was unsuccessful");
    EXPECT_EQ(list.where(), narrowed);
    EXPECT_EQ(shownNames(), "a1c");
}

// The ToNumber cell the list shows for the row with this Index.
double numberCell(const ListEngine& list, qint64 index)
{
    for (int p = 0; p < list.count(); ++p)
        if (list.indexAt(p) == index) return list.rowCells(p).last().toDouble();
    return std::nan("");
}

TEST_F(Lists, NumericSortSumAndTheLongSortQuestion)
{
    ListEngine list(clientsDefinition(), alpha->state);
    list.run({"Client Name", "Phone", "Balance", "Blank Lines", "Last Payment Date"});
    alpha->state.gDatabase->execute("UPDATE Clients SET Phone = 'A-12/3' WHERE [Index] = 1");
    alpha->state.gDatabase->execute("UPDATE Clients SET Phone = NULL, ToNumber = 7 WHERE [Index] = 2");
    ASSERT_EQ(list.sort("Phone", false, true), ListEngine::SortResult::Sorted);
    EXPECT_EQ(list.order().byNumber, true);
    EXPECT_EQ(numberCell(list, 1), 123);
    EXPECT_EQ(numberCell(list, 2), 7);   // a Null value keeps the number it had
    double last = -1;
    for (int p = 0; p < list.count(); ++p) {
        const double n = list.rowCells(p).last().toDouble();
        EXPECT_GE(n, last);
        last = n;
    }
    // Text sort of the same column orders by the text.
    list.sort("Client Name", true, false);
    EXPECT_EQ(list.rowCells(0)[2], "Client 00040");
    EXPECT_EQ(list.sort("", false, false), ListEngine::SortResult::NoColumn);
    EXPECT_EQ(alpha->prompt->lastText(), "Select a Column from the Drop Down List");

    EXPECT_EQ(list.sumText("Balance"), "Sum = $820.00");
    EXPECT_EQ(list.sumText("Blank Lines"), "Sum = -13");
    EXPECT_EQ(list.sumText("Last Payment Date"), "Sum = 0");

    gridtest::addClients(*alpha->state.gDatabase, 3961, 41);   // 4001 rows
    list.run();
    alpha->prompt->answers = {ui::Answer::No};
    const SortOrder before = list.order();
    EXPECT_EQ(list.sort("Phone", false, true), ListEngine::SortResult::Declined);
    EXPECT_EQ(alpha->prompt->shown.back().title, "Dictalyne Check");
    EXPECT_EQ(list.order().column, before.column);
}

TEST_F(Lists, DeleteTickedRowsOnly)
{
    ListEngine a(clientsDefinition(), alpha->state), b(clientsDefinition(), beta->state);
    a.run();
    b.run();
    EXPECT_EQ(a.deleteMarked(), ListEngine::DeleteResult::NoneMarked);
    EXPECT_TRUE(alpha->prompt->lastText().startsWith("No Row has been selected for Deletion."));
    a.clickMarkRow(0, " ");
    a.clickMarkRow(1, " ");
    b.clickMarkRow(2, " ");
    alpha->prompt->answers = {ui::Answer::No};
    EXPECT_EQ(a.deleteMarked(), ListEngine::DeleteResult::Declined);
    EXPECT_EQ(a.count(), 40);
    alpha->prompt->answers = {ui::Answer::Yes};
    std::vector<int> seen;
    EXPECT_EQ(a.deleteMarked([&](int n) { seen.push_back(n); }), ListEngine::DeleteResult::Deleted);
    EXPECT_EQ(alpha->prompt->lastTitle(), "Dictalyne Record Deletion Check");
    EXPECT_EQ(seen, (std::vector<int>{39, 38}));
    EXPECT_EQ(a.count(), 38);
    EXPECT_EQ(select(3), "x2222");   // beta's tick and row untouched
}

// When the ticked rows cannot be read, the user is told of the failure, not
// that nothing is ticked; nothing is asked or deleted and the list shows its rows.
TEST_F(Lists, ACommandWhoseTickedRowsCannotBeReadSaysSoAndDeletesNothing)
{
    ListEngine a(clientsDefinition(), alpha->state);
    a.run();
    a.clickMarkRow(0, " ");
    alpha->state.gDatabase->execute("PRAGMA busy_timeout = 20");
    beta->state.gDatabase->execute("BEGIN EXCLUSIVE");
    alpha->prompt->answers = {ui::Answer::Yes};
    bool acted = false;
    EXPECT_EQ(a.onMarked({"none ticked", "Sure?", "Check", [&](const std::vector<data::Row>&) { acted = true; }}),
              ListEngine::DeleteResult::Failed);
    EXPECT_FALSE(acted);
    ASSERT_EQ(alpha->prompt->shown.size(), 1u) << alpha->prompt->texts().join("|").toStdString();
    // Unreadable because the file is held: said in the busy file's own words.
    EXPECT_EQ(alpha->prompt->lastText(), data::fileBusyText());
    EXPECT_EQ(alpha->prompt->lastTitle(), "Dictalyne Error Message");
    beta->state.gDatabase->execute("COMMIT");
    EXPECT_EQ(a.count(), 40);
    EXPECT_EQ(select(1), "x1111");
}

// A delete the file will not commit (another workstation is reading it) is
// told as the busy file it meets; every ticked row stays, ticked, in the list.
TEST_F(Lists, ADeleteTheFileWillNotCommitIsToldAndDeletesNothing)
{
    ListEngine a(clientsDefinition(), alpha->state);
    a.run();
    a.clickMarkRow(0, " ");
    a.clickMarkRow(1, " ");
    alpha->state.gDatabase->setBusyWait(20);
    data::Database& reading = *beta->state.gDatabase;
    reading.execute("BEGIN");
    reading.scalar("SELECT COUNT(*) FROM Clients");
    alpha->prompt->answers = {ui::Answer::Yes};
    a.deleteMarked();
    reading.execute("COMMIT");
    ASSERT_EQ(alpha->prompt->shown.size(), 2u) << alpha->prompt->texts().join("|").toStdString();
    EXPECT_EQ(alpha->prompt->lastText(), data::fileBusyText());
    EXPECT_EQ(a.count(), 40);
    EXPECT_EQ(select(1), "x1111");
    EXPECT_EQ(select(2), "x1111");
}

TEST_F(Lists, ABusyFileLeavesRowsAsTheyWereWithoutThrowing)
{
    ListEngine list(clientsDefinition(), alpha->state);
    list.run();
    alpha->state.gDatabase->execute("PRAGMA busy_timeout = 20");
    beta->state.gDatabase->execute("BEGIN EXCLUSIVE");
    EXPECT_FALSE(list.clickMarkRow(0, " "));
    EXPECT_NO_THROW(list.clickMarkHeader());
    EXPECT_NO_THROW(list.sumText("Balance"));
    EXPECT_NO_THROW(list.sort("Phone", false, true));
    EXPECT_NO_THROW(list.unload());
    beta->state.gDatabase->execute("ROLLBACK");
    list.run();
    EXPECT_TRUE(list.clickMarkRow(0, " "));
    EXPECT_EQ(select(1), "x1111");
}

// A tick the file refuses, and a list that cannot be read again after a
// change, are told with the cause; the list keeps the rows it holds.
TEST_F(Lists, ARefusedTickAndAFailedRereadAreTold)
{
    using testing_support::FailingStatements;
    ListEngine list(clientsDefinition(), alpha->state);
    ASSERT_TRUE(list.run());
    {
        auto refused = FailingStatements::writes(env.dbPath(), "Clients", "Select");
        alpha->prompt->clear();
        EXPECT_FALSE(list.clickMarkRow(0, " "));
        ASSERT_EQ(alpha->prompt->shown.size(), 1u);
        EXPECT_TRUE(alpha->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"));
        EXPECT_TRUE(alpha->prompt->lastText().contains(FailingStatements::kRefusal));
        EXPECT_EQ(alpha->prompt->lastTitle(), "Dictalyne Error Message");
    }
    EXPECT_TRUE(select(1).isEmpty());
    {
        auto unreadable = FailingStatements::reads(env.dbPath(), "Clients");
        alpha->prompt->clear();
        EXPECT_FALSE(list.rerun());
        ASSERT_EQ(alpha->prompt->shown.size(), 1u);
        EXPECT_TRUE(alpha->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"))
            << alpha->prompt->lastText().toStdString();
        EXPECT_EQ(alpha->prompt->lastTitle(), "Dictalyne Error Message");
    }
    EXPECT_EQ(list.count(), 40);
    alpha->prompt->clear();
    EXPECT_TRUE(list.rerun());
    EXPECT_TRUE(alpha->prompt->shown.empty());
}

// The number each listed row is ordered by, and shows in its ToNumber cell,
// is that of the per-row rule (all the digits of the value as the list shows
// it unformatted), for money, numbers and text alike, in every region; Null
// values and values with more digits than a number holds keep the number
// stored. Nothing is written into the file.
TEST_F(Lists, NumericSortOrdersEachListedRowByTheNumberOfItsDigits)
{
    auto& db = *alpha->state.gDatabase;
    struct Case {
        const char* phone;      // text column
        qint64 balance;         // money, in ten-thousandths
    };
    const std::vector<Case> cases{{"A-12/3", 12345000},        {"12.5", -52500},          {"$1,000", 10000000},
                                  {"no digits", 1},            {"", 0},                   {"007", 9223372036854775807LL},
                                  {"1e5", -9223372036854775807LL}, {"9 9 9", 123456789}};
    for (size_t i = 0; i < cases.size(); ++i)
        db.execute("UPDATE Clients SET Phone = ?, Balance = ?, ToNumber = -1 WHERE [Index] = ?",
                   {cases[i].phone, cases[i].balance, qlonglong(i + 1)});
    db.execute("UPDATE Clients SET Phone = ?, ToNumber = -1 WHERE [Index] = 9", {QString(400, QChar('9'))});
    db.execute("UPDATE Clients SET Phone = NULL, Balance = NULL, ToNumber = -1 WHERE [Index] = 10");
    db.execute("UPDATE Clients SET ToNumber = -1 WHERE [Index] > 10");
    const auto expected = [&](qint64 index, const QString& column) {
        const data::ColumnDef* cd = data::Catalogue::instance().table("Clients")->column(column);
        const QVariant stored = db.scalar(QString("SELECT [%1] FROM Clients WHERE [Index] = ?").arg(column), {index});
        if (stored.isNull()) return -1.0;
        const auto n = digitsNumber(cellText(data::Recordset::fromStorage(stored, cd->kind), false));
        return n ? *n : -1.0;
    };
    for (const QLocale& region : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(region);
        for (const QString column : {"Phone", "Balance"}) {
            SCOPED_TRACE((region.name() + " " + column).toStdString());
            ListEngine list(clientsDefinition(), alpha->state);
            list.run({"Client Name", "Phone", "Balance"});
            ASSERT_EQ(list.search("Client Name", "[<=] Equal to or less than", "Client 00030"),
                      ListEngine::SearchResult::Found);
            ASSERT_EQ(list.sort(column, false, true), ListEngine::SortResult::Sorted);
            ASSERT_EQ(list.count(), 30);
            double last = -2;
            for (int p = 0; p < list.count(); ++p) {
                const qint64 index = list.indexAt(p);
                const double n = list.rowCells(p).last().toDouble();
                EXPECT_EQ(n, expected(index, column)) << "row " << index;
                EXPECT_GE(n, last) << "row " << index;
                last = n;
            }
            EXPECT_EQ(db.scalar("SELECT count(*) FROM Clients WHERE ToNumber <> -1").toInt(), 0);
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A numeric sort of amounts puts the rows in the order of the numbers their
// ToNumber cells show, up and down, with rows of one number in the order
// they were entered: amounts below and above zero, zero, four decimals,
// trailing zeros, the largest and smallest the type holds, amounts of more
// digits than fifteen, equal amounts, Null amounts (the number stored) and
// amounts the file holds as a real or as text.
TEST_F(Lists, NumericSortOfAmountsFollowsTheNumbersShown)
{
    auto& db = *alpha->state.gDatabase;
    const qint64 largest = std::numeric_limits<qint64>::max();
    const std::vector<QVariant> balances{
        qlonglong(12345),   qlonglong(-12345),  qlonglong(0),          qlonglong(1234500),   qlonglong(10000),
        qlonglong(1),       qlonglong(50),      qlonglong(-7000),      qlonglong(7),         qlonglong(123450),
        largest,            -largest,           qlonglong(std::numeric_limits<qint64>::min()),
        qlonglong(999999999999999),             qlonglong(1000000000000001), qlonglong(1000000000000000),
        qlonglong(9007199254740993),            qlonglong(9007199254740992), qlonglong(12345),
        QVariant(),         QVariant(),         qlonglong(-1),         12.5,                 QString("$3.25"),
        qlonglong(70000),   qlonglong(123456789012345678),       qlonglong(-9007199254740993),
        qlonglong(-9007199254740992),           qlonglong(9007199254740991)};
    for (size_t i = 0; i < balances.size(); ++i)
        db.execute("UPDATE Clients SET Balance = ?, ToNumber = ? WHERE [Index] = ?",
                   {balances[i], i == 19 ? QVariant(7.0) : QVariant(1.0), qlonglong(i + 1)});
    db.execute("UPDATE Clients SET ToNumber = 7 WHERE [Index] > ?", {qlonglong(balances.size())});
    const data::ColumnDef* cd = data::Catalogue::instance().table("Clients")->column("Balance");
    // The number each row shows: its amount's digits, or the number stored.
    std::vector<std::pair<double, qint64>> rows;
    for (qint64 index = 1; index <= 40; ++index) {
        const QVariant stored = db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {index});
        const auto n = sortNumber(data::Recordset::fromStorage(stored, cd->kind));
        rows.emplace_back(n ? *n : db.scalar("SELECT ToNumber FROM Clients WHERE [Index] = ?", {index}).toDouble(),
                          index);
    }
    for (const QLocale& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(region);
        for (const bool descending : {false, true}) {
            SCOPED_TRACE((region.name() + (descending ? " down" : " up")).toStdString());
            std::vector<std::pair<double, qint64>> want = rows;
            std::stable_sort(want.begin(), want.end(), [&](const auto& a, const auto& b) {
                return a.first != b.first ? (descending ? a.first > b.first : a.first < b.first) : a.second < b.second;
            });
            ListEngine list(clientsDefinition(), alpha->state);
            list.run({"Client Name", "Balance"});
            ASSERT_EQ(list.sort("Balance", descending, true), ListEngine::SortResult::Sorted);
            ASSERT_EQ(list.count(), int(want.size()));
            for (int p = 0; p < list.count(); ++p) {
                EXPECT_EQ(list.indexAt(p), want[size_t(p)].second) << "position " << p;
                EXPECT_EQ(list.rowCells(p).last(), cellText(QVariant(want[size_t(p)].first), false)) << "position " << p;
            }
        }
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A list's Sum is the exact total of what is stored: 100,000 four-decimal
// balances, balances near the largest amount, and decimal numbers, in every
// region; a total past the largest amount says so.
TEST_F(Lists, SumsAreExact)
{
    data::Database& db = *alpha->state.gDatabase;
    data::WideRaw exact = 0;
    {
        data::Database::Transaction tx(db);
        std::uint64_t x = 0x2545F4914F6CDD1DULL;
        db.execute("UPDATE Clients SET Balance = 0, ToNumber = 0.1");
        for (int i = 0; i < 100000 - 40; ++i) {
            x ^= x << 13; x ^= x >> 7; x ^= x << 17;
            std::int64_t raw = std::int64_t(x % 10000000000000ULL);   // up to 999,999,999.9999
            if (i % 3 == 1) raw = -raw;
            exact += raw;
            db.execute("INSERT INTO Clients ([Client Name], Balance, ToNumber) VALUES (?, ?, 0.1)",
                       {QString("Many %1").arg(i), qlonglong(raw)});
        }
        tx.commit();
    }
    ListEngine list(clientsDefinition(), alpha->state);
    list.run({"Client Name", "Balance", "ToNumber"});
    ASSERT_EQ(list.count(), 100000);
    const data::Currency big = data::Currency::largest();
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        EXPECT_EQ(list.sumText("Balance"), "Sum = " + data::Currency::fromWideSum(exact)->format(r.locale));
        EXPECT_EQ(list.sumText("ToNumber"), "Sum = 10000");   // 100,000 x 0.1
    });
    db.execute("UPDATE Clients SET Balance = 0, ToNumber = 0.125");
    db.execute("UPDATE Clients SET Balance = ? WHERE [Index] IN (1, 2)", {qlonglong(big.raw())});
    db.execute("UPDATE Clients SET Balance = ? WHERE [Index] = 3", {qlonglong(-big.raw())});
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        // Past the largest on the way and back: the total is whole.
        EXPECT_EQ(list.sumText("Balance"), "Sum = " + big.format(r.locale));
        EXPECT_EQ(list.sumText("ToNumber"), "Sum = 12500");
    });
    db.execute("UPDATE Clients SET Balance = 1 WHERE [Index] = 3");
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        EXPECT_EQ(list.sumText("Balance"), "Sum = " + data::amountTooLargeText());
    });
}

// A sum takes its column's form: a column of amounts shown with every
// decimal they keep shows its sum as each amount is shown there, with the
// decimals the total keeps, at least two, and no trailing zero: "5.3755" and
// "5.3765" add up to "10.752", not "10.7520", in every region.
TEST_F(Lists, ASumShowsTheDecimalsItsColumnShows)
{
    data::Database& db = *alpha->state.gDatabase;
    struct Case {
        const char* amounts[2];   // Gross Cost of clients 1 and 2 (the others have none)
        const char* us;           // the Sum box in the United States
        const char* de;           // and in Germany
        const char* total;        // the total's digits, "." for the region's decimal sign
    };
    const Case cases[] = {
        {{"5.3755", "5.3765"}, "Sum = $10.752", "Sum = 10,752\u00a0\u20ac", "10.752"},
        {{"10.1234", "67.8456"}, "Sum = $77.969", "Sum = 77,969\u00a0\u20ac", "77.969"},
        {{"10.1234", "67.8457"}, "Sum = $77.9691", "Sum = 77,9691\u00a0\u20ac", "77.9691"},
        {{"1.255", "1.245"}, "Sum = $2.50", "Sum = 2,50\u00a0\u20ac", "2.50"},
        {{"1.25", "2.5"}, "Sum = $3.75", "Sum = 3,75\u00a0\u20ac", "3.75"},
        {{"0.0125", "-0.0125"}, "Sum = $0.00", "Sum = 0,00\u00a0\u20ac", "0.00"},
    };
    db.execute("UPDATE Clients SET [Gross Cost] = NULL");
    ListEngine list(clientsDefinition(), alpha->state);
    ASSERT_TRUE(list.run());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        for (int i = 0; i < 2; ++i)
            db.execute("UPDATE Clients SET [Gross Cost] = ? WHERE [Index] = ?",
                       {qlonglong(data::Currency::parse(c.amounts[i])->raw()), i + 1});
        {
            testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(list.sumText("Gross Cost").toStdString(), c.us);
        }
        {
            testing_support::RegionScope germany(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(list.sumText("Gross Cost").toStdString(), c.de);
        }
        // The United Kingdom and France alike: the total's digits, and no more.
        testing_support::inEveryRegion([&](const testing_support::Region& r) {
            const QString digits = QString(c.total).replace('.', r.locale.decimalPoint());
            const QString sum = list.sumText("Gross Cost");
            const qsizetype at = sum.indexOf(digits);
            ASSERT_GE(at, 0) << sum.toStdString();
            const qsizetype after = at + digits.size();
            EXPECT_TRUE(after == sum.size() || !sum[after].isDigit()) << sum.toStdString();
        });
    }
}

// What a Yes that finds none of its ticks left says: the rows gone are said
// gone (deleted, or deleted or moved to the archive where the list's table
// has an archive), ticks cleared are said cleared, and a mix names both.
TEST(ListEngineWords, AYesThatFindsNoTickLeftSaysWhatBecameOfTheRows)
{
    struct Case {
        std::size_t asked;
        std::optional<std::size_t> gone;
        bool archivable;
        QString told;
    };
    const Case cases[] = {
        {1, 0, true, ListEngine::ticksClearedElsewhereText()},
        {1, 1, true,
         "Nothing was done: the ticked row was deleted or moved to the archive by another workstation while the question "
         "was open."},
        {1, 1, false, "Nothing was done: the ticked row was deleted by another workstation while the question was open."},
        {3, 3, true,
         "Nothing was done: the 3 ticked rows were deleted or moved to the archive by another workstation while the "
         "question was open."},
        {3, 1, false,
         "Nothing was done: while the question was open another workstation deleted 1 of the 3 ticked rows and cleared "
         "the ticks of the others (Unlock All Records). Tick the rows again to go on."},
        {2, std::nullopt, true,
         "Nothing was done: while the question was open another workstation deleted or moved to the archive the ticked "
         "rows or cleared their ticks (Unlock All Records). Tick the rows again to go on."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        EXPECT_EQ(ListEngine::nothingLeftText(c.asked, c.gone, c.archivable), c.told);
    }
}
