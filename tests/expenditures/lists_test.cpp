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
        EXPECT_EQ(c.d.kindOf("Distance"), grids::ColumnKind::Number);
        EXPECT_EQ(c.d.kindOf("Check No"), grids::ColumnKind::Text);
        EXPECT_NE(grids::chooserCatalogue(c.word), nullptr);
    }
}

TEST_F(TwoWorkstations, NumericSortWritesNoNumberIntoARowAnotherHolds)
{
    const qint64 free = addRow(db, "A", cur("1"));
    const qint64 locked = addRow(db, "A", cur("2"));
    const qint64 ticked = addRow(db, "A", cur("3"));
    const qint64 mine = addRow(db, "A", cur("4"));
    db.execute("UPDATE Expenditures SET [Check No] = CAST([Index] * 10 AS TEXT), ToNumber = -1");
    ASSERT_TRUE(two->state.locks().takeLock("Expenditures", locked));
    ASSERT_TRUE(two->state.locks().mark("Expenditures", ticked));
    ASSERT_TRUE(one->state.locks().mark("Expenditures", mine));
    grids::ListEngine engine(expenditures::expendituresListDefinition(), one->state);
    ASSERT_TRUE(engine.run({"Check No", "Cost"}));
    ASSERT_EQ(engine.sort("Check No", false, true), grids::ListEngine::SortResult::Sorted);
    auto number = [&](qint64 i) { return db.scalar("SELECT ToNumber FROM Expenditures WHERE [Index] = ?", {i}).toDouble(); };
    EXPECT_EQ(number(free), free * 10.0);
    EXPECT_EQ(number(mine), mine * 10.0);
    EXPECT_EQ(number(locked), -1.0);
    EXPECT_EQ(number(ticked), -1.0);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {locked}).toString(), "BETA");
}

} // namespace
