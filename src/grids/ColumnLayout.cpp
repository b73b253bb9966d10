/*
 * Turns a list's grid columns into numbered settings entries, a name and a width under each index,
 * and back. Loading builds the fixed columns itself, takes only the shown names from the store,
 * then lays the stored widths over the result by index. Where the definition puts hidden columns
 * last, saving reorders the grid before numbering it and loading reverses that, so the two
 * reorderings must stay exact inverses.
 */
#include "grids/ColumnLayout.h"

#include "data/Catalogue.h"

#include <cmath>

namespace grids {

namespace {
QString key(const ListDefinition& d, const QString& rest) { return d.layout.prefix + rest; }
QString fieldKey(const ListDefinition& d, int i, const char* part)
{
    return d.layout.prefix + "Field" + QString::number(i) + part;
}

// The grid's columns in their stored order: as the grid holds them, or with
// the leading columns and ToNumber moved behind the shown ones.
GridLayout storedOrder(const ListDefinition& d, const GridLayout& grid)
{
    // The last column is taken to be ToNumber, so the grid must be longer than its leading
    // columns; this also keeps the length given to `mid` from going negative, which would mean "to
    // the end".
    if (!d.layout.hiddenLast || grid.size() <= d.leadingCount()) return grid;
    const int lead = d.leadingCount();
    GridLayout out = grid.mid(lead, grid.size() - lead - 1);
    out << grid.last() << grid.mid(0, lead);
    return out;
}

// Undoes storedOrder: of six stored columns with two leading, `shown` is 3, so ToNumber sits at
// index 3 and the leading columns at 4 and 5.
GridLayout gridOrder(const ListDefinition& d, const GridLayout& stored)
{
    if (!d.layout.hiddenLast || stored.size() <= d.leadingCount()) return stored;
    const int lead = d.leadingCount();
    const int shown = int(stored.size()) - lead - 1;
    return stored.mid(shown + 1, lead) + stored.mid(0, shown) + GridLayout{stored.at(shown)};
}
} // namespace

std::optional<GridLayout> loadLayout(const data::SettingsStore& s, const ListDefinition& d, QString* unusable)
{
    const auto cannot = [unusable](const QString& why) -> std::optional<GridLayout> {
        if (unusable) *unusable = why;
        return std::nullopt;
    };
    const auto& g = d.layout.group;
    const auto& sec = d.layout.section;
    const double count = data::tolerantNumber(s.read(g, sec, key(d, "NumFields"), "0"));
    const int n = int(std::lround(count));
    if (n <= 0) return std::nullopt;
    // A layout kept before the hidden columns went last still reads in the
    // grid's own order.
    const bool hiddenLast =
        d.layout.hiddenLast && s.read(g, sec, fieldKey(d, 0, "Name"), "") != d.leadingColumns().value(0);
    // A count too small to hold a shown column is the fixed columns alone.
    const data::TableDef* table = data::Catalogue::instance().table(d.table);
    GridLayout out;
    for (const QString& c : d.leadingColumns()) out << ColumnWidth{c, out.isEmpty() ? 600 : 0};
    const int first = hiddenLast ? 0 : d.leadingCount();
    // The count includes ToNumber: with n = 6 and two leading columns the shown names are at 0 to
    // 2 when hidden columns go last, otherwise at 2 to 4.
    const int last = hiddenLast ? n - 2 - d.leadingCount() : n - 2;
    for (int i = first; i <= last; ++i) {
        const QString name = s.read(g, sec, fieldKey(d, i, "Name"), "");
        if (name.isEmpty()) return cannot("lack the name of one of them");
        if (table && !table->has(name)) return cannot("name \"" + name + "\", a column it does not have");
        // The fixed columns are added here whatever is stored, so accepting one as a shown name
        // would put it in the grid twice.
        if (name.compare("ToNumber", Qt::CaseInsensitive) == 0 || d.leadingColumns().contains(name, Qt::CaseInsensitive))
            return cannot("name \"" + name + "\", a column it keeps to itself");
        out << ColumnWidth{name, 1500};
    }
    out << ColumnWidth{"ToNumber", 0};
    // Widths are matched by index, so the columns must stand in stored order before the loop
    // below.
    if (hiddenLast) out = storedOrder(d, out);
    for (int i = 0; i < n && i < out.size(); ++i) {
        if (!s.exists(g, sec, fieldKey(d, i, "Width"))) {
            out[i].width = 0;   // a column without a stored width is hidden
            continue;
        }
        bool ok = false;
        const double w = s.read(g, sec, fieldKey(d, i, "Width")).trimmed().toDouble(&ok);
        if (ok && std::isfinite(w)) out[i].width = std::max(0, int(std::lround(w)));
        // a width that is not a number keeps the column's usual width
    }
    return hiddenLast ? gridOrder(d, out) : out;
}

void saveLayout(data::SettingsStore& s, const ListDefinition& d, const GridLayout& shownGrid)
{
    const GridLayout grid = storedOrder(d, shownGrid);
    const auto& g = d.layout.group;
    const auto& sec = d.layout.section;
    const double stored = data::tolerantNumber(s.read(g, sec, key(d, "NumFields"), "0"));
    // Without this, a layout shrinking from eight columns to six would leave entries 6 and 7
    // behind.
    if (std::lround(stored) > 0) s.deleteSection(g, sec);
    s.write(g, sec, key(d, "NumFields"), QString::number(grid.size()));
    for (int i = 0; i < grid.size(); ++i) {
        if (grid[i].name.isEmpty()) continue;
        s.write(g, sec, fieldKey(d, i, "Width"), QString::number(grid[i].width));
        s.write(g, sec, fieldKey(d, i, "Name"), grid[i].name);
    }
    s.sync();
}

QStringList shownColumns(const GridLayout& grid, int leadingCount)
{
    QStringList out;
    for (int i = leadingCount; i < grid.size() - 1; ++i) out << grid[i].name;
    return out;
}

} // namespace grids
