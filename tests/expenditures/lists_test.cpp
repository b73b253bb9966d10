// The two expenditure lists as one table of their differences, and the
// numeric sort leaving rows that another workstation holds alone.
#include "ExpenditureFixture.h"
#include "expenditures/ExpenditureLists.h"
#include "grids/ListEngine.h"
#include "support/Regions.h"

#include <gtest/gtest.h>

using namespace expenditure_test;

namespace {

TEST(ExpenditureLists, TheArchiveListDiffersOnlyWhereItSays)
{
    // Each row pairs a definition with the values that belong to it alone, while what both lists
    // share stands as literals in the loop below. The texts are compared exactly, the spelling
    // "Expentitures" included: section and prefix name where a list's column layout is stored, so
    // respelling them would leave saved layouts unfound.
    const struct {
        const grids::ListDefinition& d;
        const char *word, *table, *section, *prefix, *report, *folder, *key, *window, *sheet;
    } cases[] = {
        {expenditures::expendituresListDefinition(), "Expenditures", "Expenditures", "Expentitures Grid", "GridExpense",
         "Expenditure.rpt", "Data Reports/Expenditures", "DataReportsExpendituresGrid", "GridExpWindow", "Expenditures"},
        {expenditures::expendituresArchiveListDefinition(), "ExpendituresArchive", "ExpendituresArchive",
         "ExpentituresArchive Grid", "GridExpenseArch", "ExpenditureArch.rpt", "Data Reports/Expenditures Archive",
         "DataReportsExpendituresArchiveGrid", "GridExpArchWindow", "Expenditures Archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.d.word, c.word);
        EXPECT_EQ(c.d.table, c.table);
        EXPECT_EQ(c.d.layout.section, c.section);
        EXPECT_EQ(c.d.layout.prefix, c.prefix);
        // Comparing the whole list proves that there is exactly one built-in report, and the next
        // line that it is also the default choice.
        EXPECT_EQ(c.d.reports.builtIns, QStringList{c.report});
        EXPECT_EQ(c.d.reports.defaultChoice, c.report);
        EXPECT_EQ(c.d.reports.folder, c.folder);
        EXPECT_EQ(c.d.reports.settingKey, c.key);
        EXPECT_EQ(c.d.window.prefix, c.window);
        EXPECT_EQ(c.d.sheetName, c.sheet);
        // QStringList equality includes order, so this fixes the sequence of the columns as well
        // as their names.
        EXPECT_EQ(c.d.builtInShown(), (QStringList{"Category", "Date", "Description", "Cost"}));
        EXPECT_EQ(c.d.kindOf("Cost"), grids::ColumnKind::Money);
        // Tax is not among the four columns shown at first, yet it has a kind: kindOf must answer
        // for columns the user may add later.
        EXPECT_EQ(c.d.kindOf("Tax"), grids::ColumnKind::Money);
        EXPECT_EQ(c.d.kindOf("Date"), grids::ColumnKind::Date);
        EXPECT_EQ(c.d.kindOf("Distance"), grids::ColumnKind::Text);
        // A Text kind does not rule out a numeric sort; the last test here sorts Check No by
        // number.
        EXPECT_EQ(c.d.kindOf("Check No"), grids::ColumnKind::Text);
        EXPECT_NE(grids::chooserCatalogue(c.word), nullptr);
    }
}

// On both lists Distance sorts as text: Text Sort first, and a numeric sort
// by the digits of the number's text (12.5 gives 125). A search takes any
// value (no number check); a value that reads as a number in the user's
// region is compared as that number, and "[Like]" finds it anywhere in the
// number's text.
TEST_F(TwoWorkstations, BothListsTakeDistanceAsText)
{
    for (const bool archive : {false, true}) {
        const grids::ListDefinition& def =
            archive ? expenditures::expendituresArchiveListDefinition() : expenditures::expendituresListDefinition();
        SCOPED_TRACE(def.table.toStdString());
        testing_support::inEveryRegion([&](const testing_support::Region& region) {
            // The same database serves each region, so rows left from the previous pass would
            // raise the counts expected below.
            db.execute("DELETE FROM " + def.table);
            std::vector<qint64> rows;
            // These three values tell the orders apart: by value 4.5, 12, 140; character by
            // character 12, 140, 4.5; by digits alone 12, 45, 140.
            for (const double d : {4.5, 12.0, 140.0}) {
                db.execute("INSERT INTO " + def.table + " (Account, Category, Distance) VALUES ('A', 'Travel', ?)", {d});
                rows.push_back(db.lastInsertId());
            }
            grids::ListEngine engine(def, one->state);
            ASSERT_TRUE(engine.run({"Category", "Distance"}));
            EXPECT_EQ(engine.sortTypeOf("Distance"), grids::SortType::String);
            ASSERT_EQ(engine.sort("Distance", false, false), grids::ListEngine::SortResult::Sorted);
            // The text sort follows the stored value, 4.5 before 12 before 140, and not the
            // characters, which would put 4.5 last.
            EXPECT_EQ(engine.indexes(), (std::vector<qint64>{rows[0], rows[1], rows[2]}));
            ASSERT_EQ(engine.sort("Distance", false, true), grids::ListEngine::SortResult::Sorted);
            EXPECT_EQ(engine.indexes(), (std::vector<qint64>{rows[1], rows[0], rows[2]}));   // 12, 45, 140
            const struct {
                const char* op;
                QString value;
                int found;
            } cases[] = {{"[=] Equals", testing_support::typedAmount("4.5", region.locale), 1},
                         {"[Like]", "4", 2},
                         {"[>] Greater than", "12", 1},
                         {"[=] Equals", "far", 0}};
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.op) + " " + c.value.toStdString());
                // Emptied for each case, so that the message checked below can only come from this
                // search.
                one->prompt->shown.clear();
                const auto r = engine.search("Distance", c.op, c.value);
                if (c.found) {
                    // An ASSERT inside the lambda leaves only the lambda, so the remaining regions
                    // still run.
                    ASSERT_EQ(r, grids::ListEngine::SearchResult::Found);
                    EXPECT_EQ(engine.count(), c.found);
                } else {
                    EXPECT_EQ(r, grids::ListEngine::SearchResult::NotFound);
                    EXPECT_EQ(one->prompt->lastText(), "Unable to find the entered value.");
                }
                // A search that finds something narrows the list, here from three rows to one or
                // two, so the list is read again before the next case.
                engine.refresh();
            }
        });
    }
}

// A numeric sort orders every listed row by its number, a row another
// workstation holds included; nothing is written into the rows.
TEST_F(TwoWorkstations, NumericSortOrdersRowsAnotherHoldsByTheirNumberToo)
{
    const qint64 free = addRow(db, "A", cur("1"));
    const qint64 locked = addRow(db, "A", cur("2"));
    const qint64 ticked = addRow(db, "A", cur("3"));
    const qint64 mine = addRow(db, "A", cur("4"));
    // As text these would sort 100, 20, 3, 9, so the order expected below can come only from
    // comparing numbers. The costs, 1 to 4, follow a different order and cannot produce it by
    // chance.
    const std::vector<std::pair<qint64, QString>> checks{{free, "9"}, {locked, "100"}, {ticked, "20"}, {mine, "3"}};
    // The -1 is a mark put in each row beforehand: if the sort wrote its numbers into the table,
    // the count near the end would no longer be 0.
    for (const auto& [index, check] : checks)
        db.execute("UPDATE Expenditures SET [Check No] = ?, ToNumber = -1 WHERE [Index] = ?", {check, index});
    // Three ways of being held, seen from workstation one, whose engine does the sorting: a record
    // locked by the other, a row ticked by the other and a row ticked by itself. The row called
    // free is held by nobody.
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", locked));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", ticked));
    ASSERT_TRUE(one->state.locks().mark("Expenditures", mine));
    grids::ListEngine engine(expenditures::expendituresListDefinition(), one->state);
    ASSERT_TRUE(engine.run({"Check No", "Cost"}));
    ASSERT_EQ(engine.sort("Check No", false, true), grids::ListEngine::SortResult::Sorted);
    EXPECT_EQ(engine.indexes(), (std::vector<qint64>{mine, free, ticked, locked}));
    QStringList numbers;
    // The last cell is not the Cost asked for last, which would read 4, 1, 3, 2, but the number
    // the row was sorted by. The list shows it while the table keeps its -1.
    for (int p = 0; p < engine.count(); ++p) numbers << engine.rowCells(p).last();
    EXPECT_EQ(numbers, (QStringList{"3", "9", "20", "100"}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Expenditures WHERE ToNumber <> -1").toInt(), 0);
    // The other workstation's name must still stand in the row: sorting neither releases its lock
    // nor takes it over.
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {locked}).toString(), "BETA");
}

} // namespace
