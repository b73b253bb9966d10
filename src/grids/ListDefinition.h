#pragma once
// What one list screen is: its table, its columns and their kinds, its saved
// layout, its reports and its window. The list engine and the list widget read
// everything table-specific from here, so a new list screen is mostly one of
// these descriptions.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace data {
class Database;
}

namespace grids {

// How a shown column is searched, summed and sorted.
enum class ColumnKind { Text, Date, Money, YesNo, Number };

struct ColumnWidth {
    QString name;
    int width = 0;    // twips
};

struct LayoutKeys {
    QString group = "Grid Settings";
    QString section;              // "Clients Grid"
    QString prefix;               // "GridClientense"
    // The stored form names the shown columns first and the hidden ones after
    // them, ToNumber and then the leading columns (the accounts' activity).
    bool hiddenLast = false;
};

struct ReportList {
    QStringList builtIns;         // picker entries that come first
    QString labelsEntry;          // the built-in entry that opens the label sheets ("" = none)
    QString folder;               // under the program folder: "Data Reports/Clients"
    QString settingKey;           // group "Reports", section "Dictalyne"
    QString defaultChoice;
    QString labelSort;            // sort handed to the label sheets: "+{Clients.Client Name}"
    QString previewEntry{};       // the built-in entry that opens the invoice preview ("" = none)
};

struct WindowKeys {
    QString prefix;               // "GridClientWindow"
    int height = 7400, width = 11800, top = 0, left = 0;
};

// Where a list screen's right-hand buttons stand under the record count, in
// twips from the window's top: Go To, the entry form (0: the list opens none)
// and the bottom row of Excel and Close, each row `rowHeight` high.
struct RightColumn {
    int goToTop = 5040;
    int entryFormTop = 5640;
    int lastRowTop = 6240;
    int rowHeight = 495;
};

// How the frames under the list are drawn: the plain face, or the three large
// frames' captions in bold navy with the sort and search frames' labels in
// purple, the record count in bold dark red, the legend red on light grey and
// the rules (see `ruled`).
enum class FrameLook { Plain, NavyCaptions };

struct ListDefinition {
    QString word;                 // names the list to the column chooser: "Clients"
    QString caption;              // window caption
    QString table;                // "Clients"
    // Hidden columns that lead the query after `Select` and `Index`
    // (the payments lists carry `Client Index`).
    QStringList extraKeyColumns;
    QList<ColumnWidth> builtInLayout;   // shown columns and widths when nothing is stored
    QStringList dateColumns, moneyColumns, yesNoColumns, numberColumns;
    // Money columns of amounts a user typed to be kept as typed (a rate, a
    // unit price, a payment): shown with every decimal they hold, at least
    // two ("$0.0125"), in the list, its printout, its sum and its export, so
    // a four-decimal amount never reads as another; the other money columns
    // show the cent.
    QStringList keptColumns;
    // Times of day written "hh:mm AM": text columns that sort and compare by
    // the time, since their text order is not the day's ("01:00 PM" before "09:00 AM").
    QStringList timeColumns;
    // Columns whose stored form is not the one the user reads (a time of day,
    // a list of dates): the text a stored value shows as, in the list and in
    // its spreadsheet. Null values show blank as in every column.
    QHash<QString, std::function<QString(const QVariant& stored)>> shownAs;
    // The same columns the other way: a search value typed as the list shows
    // it, in the form the row keeps, whole or (`part`) as a piece of a pattern.
    QHash<QString, std::function<QString(const QString& typed, bool part)>> searchedAs;
    // A note a row's cell in `rowNoteColumn` shows after its value (the
    // invoices list names an invoice never saved so), from the row's Index;
    // empty: none. The first shown column takes it where that one is not shown.
    QString rowNoteColumn;
    std::function<QString(data::Database& db, qint64 index)> rowNote;
    // Short flags ("YES", "NO") shown in the middle of their cells.
    QStringList centredColumns;
    LayoutKeys layout;
    ReportList reports;
    WindowKeys window;
    RightColumn rightColumn;
    // Left edge of the report picker, which opens upward above its button.
    int reportPickerLeft = 6000;
    FrameLook frameLook = FrameLook::Plain;
    // Six rules on the screen: one between the list and the frames, three
    // short ones about the record count and two over the search buttons (a
    // list with navy captions has them too).
    bool ruled = false;
    bool boldCount = false;       // the record count in bold
    bool redLegend = false;       // the legend red on light grey in the plain face too
    // Print and its picker's button across the top of "Multiple Select
    // Functions", Delete under them (else Delete on top, Print under it).
    bool printOnTop = false;
    int helpContext = 0;
    QString sheetName;            // spreadsheet export
    int firstExportColumn = 2;
    // Records a page moves by: the list screens show 14 (+1); a list inside a
    // record screen, such as an account's activity, pages by fewer.
    int pageRows = 14;
    // The order the list opens in ("" = the table's own); a sort replaces it.
    QString openingOrderColumn;
    bool openingOrderDescending = false;
    // A search with an empty value box: told, and then made with the empty
    // value (true), or told and refused (false).
    bool emptyValueSearches = false;
    // A column dropped on the hidden last column moves nothing; true: the
    // list is read again all the same.
    bool dropOnLastColumnRereads = false;
    // The list run again after a command on the ticked rows turns the list's
    // commands on when it finds rows (true), or leaves them as they were.
    bool rerunEnablesButtons = false;
    // A highlight kept on the grid's last row is put back on the last record
    // row in view under the horizontal bar, as one below the grid is (the
    // invoice items); else it stays there where it can.
    bool keptLastRowBeyond = false;
    // A failed list printout adds the failure's own description to its message.
    bool printFailureNamesCause = false;
    // The first shown record is kept while the screen is left; lists naming
    // the same share start at the record the other was left at ("" = its own).
    QString keptTopShare;

    ColumnKind kindOf(const QString& column) const;
    bool isMoney(const QString& column) const { return moneyColumns.contains(column); }
    bool keepsDecimals(const QString& column) const { return keptColumns.contains(column) && isMoney(column); }
    // "Select", "Index" and the extra keys: the columns before the shown ones.
    QStringList leadingColumns() const;
    int leadingCount() const { return 2 + int(extraKeyColumns.size()); }
    QStringList builtInShown() const;
};

// The clients list.
const ListDefinition& clientsDefinition();

// The column chooser's view of every list it serves: the word a list screen
// names itself by, the catalogue it offers, the chooser's own Default split
// and the hidden leading columns it skips.
struct ChooserCatalogue {
    QString word;
    QStringList catalogue;
    QStringList defaultShown;     // in catalogue order
    int leadingCount = 2;         // Select, Index (3 with Client Index)
    bool itemsView = false;       // rebuilt by DoSqlItem rather than DoSql
    QList<ColumnWidth> newWidths{}; // a column newly shown: this width (else 1500)
};
const QList<ChooserCatalogue>& chooserCatalogues();
const ChooserCatalogue* chooserCatalogue(const QString& word);   // exact, case-sensitive

} // namespace grids
