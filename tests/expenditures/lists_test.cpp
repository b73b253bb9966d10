// The two expenditure lists as one table of their differences, and the
// numeric sort leaving rows that another workstation holds alone.
#include "ExpenditureFixture.h"
#include "expenditures/ExpenditureLists.h"
#include "grids/ListEngine.h"

#include <gtest/gtest.h>

using namespace expenditure_test;

namespace {

TEST(ExpenditureLists, TheArchiveListDiffersOnlyWhereItSays)
{
    const struct {
        const grids::ListDefinition& d;
        const char *word, *table, *section, *prefix, *report, *folder, *key, *window, *sheet;
        grids::ColumnKind distance;
    } cases[] = {
        {expenditures::expendituresListDefinition(), "Expenditures", "Expenditures", "Expentitures Grid", "GridExpense",
         "Expenditure.rpt", "Data Reports/Expenditures", "DataReportsExpendituresGrid", "GridExpWindow", "Expenditures",
         grids::ColumnKind::Number},
        {expenditures::expendituresArchiveListDefinition(), "ExpendituresArchive", "ExpendituresArchive",
         "ExpentituresArchive Grid", "GridExpenseArch", "ExpenditureArch.rpt", "Data Reports/Expenditures Archive",
         "DataReportsExpendituresArchiveGrid", "GridExpArchWindow", "Expenditures Archive",
         grids::ColumnKind::Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.d.word, c.word);
        EXPECT_EQ(c.d.table, c.table);
        EXPECT_EQ(c.d.layout.section, c.section);
        EXPECT_EQ(c.d.layout.prefix, c.prefix);
        EXPECT_EQ(c.d.reports.builtIns, QStringList{c.report});
        EXPECT_EQ(c.d.reports.defaultChoice, c.report);
        EXPECT_EQ(c.d.reports.folder, c.folder);
        EXPECT_EQ(c.d.reports.settingKey, c.key);
        EXPECT_EQ(c.d.window.prefix, c.window);
        EXPECT_EQ(c.d.sheetName, c.sheet);
        EXPECT_EQ(c.d.builtInShown(), (QStringList{"Category", "Date", "Description", "Cost"}));
        EXPECT_EQ(c.d.kindOf("Cost"), grids::ColumnKind::Money);
        EXPECT_EQ(c.d.kindOf("Tax"), grids::ColumnKind::Money);
        EXPECT_EQ(c.d.kindOf("Date"), grids::ColumnKind::Date);
        EXPECT_EQ(c.d.kindOf("Distance"), c.distance);
        EXPECT_EQ(c.d.kindOf("Check No"), grids::ColumnKind::Text);
        EXPECT_NE(grids::chooserCatalogue(c.word), nullptr);
    }
}

// On the archive list Distance is searched and sorted as text: Text Sort
// first, any value taken (no number check), the value compared as typed,
// "[Like]" finding it anywhere in the number's text.
TEST_F(TwoWorkstations, TheArchiveListTakesDistanceAsText)
{
    for (const char* d : {"4.5", "12", "140"})
        db.execute("INSERT INTO ExpendituresArchive (Account, Category, Distance) VALUES ('A', 'In-Town Travel', ?)",
                   {QString(d).toDouble()});
    grids::ListEngine engine(expenditures::expendituresArchiveListDefinition(), one->state);
    ASSERT_TRUE(engine.run({"Category", "Distance"}));
    EXPECT_EQ(engine.sortTypeOf("Distance"), grids::SortType::String);
    const struct {
        const char *op, *value;
        int found;
    } cases[] = {{"[=] Equals", "4.5", 1}, {"[Like]", "4", 2}, {"[>] Greater than", "12", 1}, {"[=] Equals", "far", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        one->prompt->shown.clear();
        const auto r = engine.search("Distance", c.op, c.value);
        if (c.found) {
            ASSERT_EQ(r, grids::ListEngine::SearchResult::Found);
            EXPECT_EQ(engine.count(), c.found);
        } else {
            EXPECT_EQ(r, grids::ListEngine::SearchResult::NotFound);
            EXPECT_EQ(one->prompt->lastText(), "Unable to find the entered value.");
        }
        engine.refresh();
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
    const std::vector<std::pair<qint64, QString>> checks{{free, "9"}, {locked, "100"}, {ticked, "20"}, {mine, "3"}};
    for (const auto& [index, check] : checks)
        db.execute("UPDATE Expenditures SET [Check No] = ?, ToNumber = -1 WHERE [Index] = ?", {check, index});
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", locked));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", ticked));
    ASSERT_TRUE(one->state.locks().mark("Expenditures", mine));
    grids::ListEngine engine(expenditures::expendituresListDefinition(), one->state);
    ASSERT_TRUE(engine.run({"Check No", "Cost"}));
    ASSERT_EQ(engine.sort("Check No", false, true), grids::ListEngine::SortResult::Sorted);
    EXPECT_EQ(engine.indexes(), (std::vector<qint64>{mine, free, ticked, locked}));
    QStringList numbers;
    for (int p = 0; p < engine.count(); ++p) numbers << engine.rowCells(p).last();
    EXPECT_EQ(numbers, (QStringList{"3", "9", "20", "100"}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Expenditures WHERE ToNumber <> -1").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {locked}).toString(), "BETA");
}

} // namespace
