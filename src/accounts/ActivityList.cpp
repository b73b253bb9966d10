/*
 * Describes the activity list to the shared grid code: its columns, widths, layout section and
 * reports. The descriptions are function statics built on first use, so activityChooser can safely
 * take its word from activityDefinition. postingColumns rearranges a copy of the current columns
 * for posting mode and takes the width for Posted from the chooser's table.
 */
#include "accounts/ActivityList.h"

#include "platform/help/Help.h"

namespace accounts {

const QStringList& activityCatalogue()
{
    static const QStringList c{"Date",     "Category", "Item ID",    "Description", "Cost",
                               "Check No", "Posted",   "Receipt No", "Paid To"};
    return c;
}

const QStringList& activityDefaults()
{
    static const QStringList d{"Date", "Category", "Description", "Cost"};
    return d;
}

const grids::ChooserCatalogue& activityChooser()
{
    static const grids::ChooserCatalogue c{activityDefinition().word, activityCatalogue(), activityDefaults(), 2,
                                           false, {{"Posted", 600}}};
    return c;
}

int activityNewColumnWidth(const QString& column)
{
    for (const grids::ColumnWidth& w : activityChooser().newWidths)
        if (w.name == column) return w.width;
    // The width for a column that has no entry in newWidths.
    return 1500;
}

ActivityColumns postingColumns(ActivityColumns c, int lead)
{
    const QString posted = "Posted";
    // With lead 2, shown Date, Posted, Cost and widths 0, 0, 1000, 900, 1000, Posted is at 1. It
    // moves to the front of shown, and its width moves from 3 to 2, giving 0, 0, 900, 1000, 1000;
    // the line after the branches then makes the 900 a 600.
    if (const auto at = c.shown.indexOf(posted); at >= 0) {
        c.shown.move(at, 0);
        c.widths.move(lead + int(at), lead);
    } else {
        c.shown.prepend(posted);
        // The 0 only makes room, keeping widths in step with shown; the real width is set below.
        // widths must already hold the lead entries.
        c.widths.insert(lead, 0);
    }
    c.widths[lead] = activityNewColumnWidth(posted);
    return c;
}

QString activitySortType(const QString& column) { return column == QLatin1String("Date") ? "Date" : "String"; }

const grids::ListDefinition& activityDefinition()
{
    static const grids::ListDefinition d = [] {
        grids::ListDefinition a;
        a.word = "Activity";
        a.caption = "Activity for Displayed Account";
        a.table = "Expenditures";
        // Posted is not among these, so posting on the built-in layout adds the column instead of
        // moving it.
        a.builtInLayout = {{"Select", 0}, {"Index", 0}, {"Date", 1000}, {"Category", 2000},
                           {"Description", 2000}, {"Cost", 1000}, {"ToNumber", 0}};
        a.dateColumns = {"Date"};
        a.moneyColumns = {"Cost"};
        a.centredColumns = {"Posted"};
        a.layout = {"Grid Settings", "Accounts", "GridAccount", true};
        a.reports = {{"Account Summary Report - Portrait", "Account Summary Report - Landscape"}, "",
                     "Data Reports/Accounts", "DataReportsAccounts", "Account Summary Report - Portrait", ""};
        a.helpContext = platform::help::kAccounts;
        a.sheetName = "Account Activity";
        a.pageRows = 10;
        a.keptTopShare = "Expenditures";   // the expenditures list's: each starts where the other was left
        return a;
    }();
    return d;
}

} // namespace accounts
