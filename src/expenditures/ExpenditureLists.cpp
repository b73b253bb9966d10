#include "expenditures/ExpenditureLists.h"

#include "platform/help/Help.h"

namespace expenditures {

namespace {

// What the two lists share; `archive` names what differs.
grids::ListDefinition listOn(bool archive)
{
    grids::ListDefinition d;
    d.word = archive ? "ExpendituresArchive" : "Expenditures";
    d.caption = archive ? "Expenditures (Archived Records)" : "Expenditures";
    d.table = archive ? "ExpendituresArchive" : "Expenditures";
    d.builtInLayout = {{"Select", 600}, {"Index", 0},   {"Category", 2000}, {"Date", 1000},
                       {"Description", 2000}, {"Cost", 1000}, {"ToNumber", 0}};
    d.dateColumns = {"Date"};
    d.moneyColumns = {"Cost", "Tax"};
    // Distance is taken as text on both lists: Text Sort first, a numeric
    // sort by its digits, any search value, "[Like]" finding it anywhere.
    // The section names and key prefixes are stored exactly so.
    d.layout = archive ? grids::LayoutKeys{"Grid Settings", "ExpentituresArchive Grid", "GridExpenseArch"}
                       : grids::LayoutKeys{"Grid Settings", "Expentitures Grid", "GridExpense"};
    d.reports = archive ? grids::ReportList{{"ExpenditureArch.rpt"}, "", "Data Reports/Expenditures Archive",
                                            "DataReportsExpendituresArchiveGrid", "ExpenditureArch.rpt", ""}
                        : grids::ReportList{{"Expenditure.rpt"}, "", "Data Reports/Expenditures",
                                            "DataReportsExpendituresGrid", "Expenditure.rpt", ""};
    d.window = {archive ? "GridExpArchWindow" : "GridExpWindow", 7400, 11800, 0, 0};
    d.helpContext = platform::help::kListScreens;
    d.sheetName = archive ? "Expenditures Archive" : "Expenditures";
    d.boldCount = true;
    d.redLegend = !archive;
    d.printOnTop = archive;
    // The accounts screen's activity starts where this list was left, and this list where the activity was.
    if (!archive) d.keptTopShare = "Expenditures";
    return d;
}

} // namespace

const grids::ListDefinition& expendituresListDefinition()
{
    static const grids::ListDefinition d = listOn(false);
    return d;
}

const grids::ListDefinition& expendituresArchiveListDefinition()
{
    static const grids::ListDefinition d = listOn(true);
    return d;
}

} // namespace expenditures
