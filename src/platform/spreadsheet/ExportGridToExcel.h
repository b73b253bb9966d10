#pragma once
// Export of a list to a spreadsheet workbook: the list's headers and every
// row of its query go into a new .xlsx file, which is then opened with the
// desktop's default program for the user to go on with.
//
// Cells keep their kinds: text stays text, but a text that is a number in
// its plain form (an Item ID "3", a postal code 12345, "-2.5") goes in as
// that number; any other text stays as typed ("01234", "1.50", "$12"), and an
// invoice number is always text, so 00123 keeps its zeros. Money is a number in the currency
// format, dates are text in the form the lists show them (kept as text, as a
// date typed after an apostrophe), whole and decimal numbers are numbers
// (written with a decimal point, the file's own form, whatever the desktop's),
// yes/no is "True" or "False" as the lists show it.
#include "data/Catalogue.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace data { class Database; }
namespace ui { class Prompt; }

namespace platform::spreadsheet {

struct ExportOptions {
    // Folder that receives the workbook; empty: "Dictalyne Exports" in the
    // user's documents folder.
    QString folder;
    // Open the workbook with the desktop's default program (through
    // platform::desktop::open, which tests replace).
    bool open = true;
    // Runs once the desktop's opener has ended, where the result says it
    // was started (ExportResult::opening): the opener may take seconds to
    // start a program, or to tell that none is set up.
    std::function<void()> openingEnded;
    // A cell as the list shows it, by its column's header (empty: as stored).
    std::function<QVariant(const QString& header, const QVariant& stored)> shownAs;
    // Headers of money columns whose cells show every decimal the amount
    // keeps, at least two (a rate of $0.0125), as the list shows them.
    QStringList keptMoney;
    // Told after each row written, with the rows written and the rows of the
    // whole list; false stops the export, and the unfinished workbook is removed.
    std::function<bool(int written, int total)> progress;
    // The rows in the order the list shows them, by their `Index` (empty: as
    // the query gives them). A query without an order may give its rows in
    // another order each time it runs; the sheet follows the list. A row
    // deleted since the list read it is left out.
    std::vector<qint64> rowOrder;
};

struct ExportResult {
    bool ok = false;
    QString path;        // the workbook written
    int rows = 0;        // data rows written
    int columns = 0;     // sheet columns written
    QString error;       // what went wrong (already shown to the user)
    bool cancelled = false;   // stopped by the user: no workbook was left behind
    QStringList cutCells;     // cells ("C5") whose text was cut at what a cell holds
    bool opening = false;     // the desktop's opener was started: ExportOptions::openingEnded runs
};

// What the user is told of cells whose text was cut ("C5, D9").
QString cutCellsText(const QStringList& cells);

// The list screens' export. `headers` are the grid's column headers (row 0),
// grid column c showing field c of the query; columns from `firstColumn` up
// to the last but one are exported (the last, ToNumber, never is). The
// sheet takes the first 30 characters of `sheetName`. Failures are shown
// through `prompt` with the title "Dictalyne Error Message".
ExportResult ExportGridToExcel(data::Database* db, ui::Prompt* prompt, const QStringList& headers, const QString& sheetName,
                               int firstColumn, const QString& sql, const QVariantList& params = {},
                               const ExportOptions& options = {});

// The workbook itself, for callers that already hold their rows.
enum class CellKind { Text, Money, Date, Number, YesNo, Auto };
struct SheetColumn {
    QString header;
    CellKind kind = CellKind::Auto;
    // Money shown with every decimal it keeps, at least two, not to the cent.
    bool keptDecimals = false;
};
// Values are storage values (as data::Database::rows gives them) or typed
// values (Currency, QDate, bool). Throws nothing; returns the failure text.
ExportResult writeWorkbook(const QString& path, const QString& sheetName, const QList<SheetColumn>& columns,
                           const std::vector<data::Row>& rows);
// The same, the rows handed one at a time and written as they come, so the
// memory it takes does not grow with the rows: `next` fills the row and says
// true, or says false after the last. `progress` is told after each row with
// the rows written; false stops the export. A workbook that was stopped or
// failed is removed.
using RowReader = std::function<bool(data::Row& row)>;
ExportResult writeWorkbook(const QString& path, const QString& sheetName, const QList<SheetColumn>& columns,
                           const RowReader& next, const std::function<bool(int written)>& progress = {});

// The kind a catalogue column exports as; money also by the list headers
// that name the money columns.
CellKind kindFor(data::Kind kind);
bool isMoneyHeader(const QString& header);
// The sheet name: its first 30 characters, without the characters a
// worksheet name cannot hold.
QString sheetNameFor(const QString& name);

} // namespace platform::spreadsheet
