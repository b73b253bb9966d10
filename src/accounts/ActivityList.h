#pragma once
// The activity of the shown account: the expenditures charged to it, newest
// first, as a list embedded in the accounts screen and paged by ten.
#include "grids/ListDefinition.h"

#include <QStringList>

namespace accounts {

// The list description (table Expenditures, layout section "Accounts").
const grids::ListDefinition& activityDefinition();

// The column chooser panel's catalogue and its default split.
const QStringList& activityCatalogue();
const QStringList& activityDefaults();
// The width a column takes when it is newly displayed.
int activityNewColumnWidth(const QString& column);
// The column chooser panel's view of the activity: its catalogue, default
// split and the widths of columns newly shown.
const grids::ChooserCatalogue& activityChooser();

// The activity's columns in posting mode: Posted first after the `lead`
// columns, at its new-column width (added when not shown), the other columns
// keeping their order and widths. `widths` holds the leading columns' too.
struct ActivityColumns {
    QStringList shown;
    QList<int> widths;
};
ActivityColumns postingColumns(ActivityColumns now, int lead);

// The sort type of a column: "Date" for the date, "String" for every other
// (a numeric sort goes through ToNumber when the user asks for it).
QString activitySortType(const QString& column);

} // namespace accounts
