#pragma once
// A list's saved column layout in the settings store: the grid's column count,
// and each column's header text and width, under the list's own group,
// section and key prefix ("Grid Settings", "Clients Grid", "GridClientense").
#include "data/Settings.h"
#include "grids/ListDefinition.h"

#include <optional>

namespace grids {

// Every grid column, the row-mark column, the hidden keys and ToNumber included.
using GridLayout = QList<ColumnWidth>;

// The stored layout, or nothing when none is stored or what is stored cannot
// be shown (a count that is not a whole number of columns, a missing name, a
// column the table lacks): the list then uses its built-in layout. Where
// columns are stored and cannot be shown, `unusable` (when given) says why,
// in a few words the user is told ("name "Fax", a column it does not
// have"); it stays empty when nothing is stored or the layout is shown.
std::optional<GridLayout> loadLayout(const data::SettingsStore& store, const ListDefinition& def,
                                     QString* unusable = nullptr);
// Replaces the list's section with the grid's present layout.
void saveLayout(data::SettingsStore& store, const ListDefinition& def, const GridLayout& grid);
// The shown columns of a layout (between the leading columns and ToNumber).
QStringList shownColumns(const GridLayout& grid, int leadingCount);

} // namespace grids
