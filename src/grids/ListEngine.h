#pragma once
// The list browser without its widgets: one list's query (shown columns, its
// own search clause, its sort order), the recordset of its rows, the page,
// this workstation's row marks, search, sort and sum. Every list screen owns
// one, configured by its ListDefinition.
#include "app/AppState.h"
#include "data/Recordset.h"
#include "grids/ListDefinition.h"
#include "grids/ListPaging.h"
#include "grids/ListQuery.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace grids {

class ListEngine {
public:
    ListEngine(ListDefinition def, app::AppState& state);

    const ListDefinition& definition() const { return def_; }
    app::AppState& state() const { return state_; }

    // --- the query -------------------------------------------------------
    const QStringList& shown() const { return shown_; }
    // "Select", "Index", extra keys, the shown columns, "ToNumber".
    QStringList headers() const;
    // Builds the query from these shown columns with the list's search clause
    // and sort order and runs it. A query the database refuses changes
    // nothing and returns false.
    bool run(const QStringList& shown);
    // The screen's rebuild right after a search or sort: the rows that have
    // just been read stand when they answer this same query, so the query
    // runs once; otherwise as run().
    bool runUnlessJustRead(const QStringList& shown);
    bool run() { return run(shown_); }
    // Runs the same query again (after rows were deleted). A read that fails
    // is told; the rows read before stay listed.
    bool rerun();
    bool isOpen() const { return bool(rs_); }
    int count() const { return rs_ ? rs_->recordCount() : 0; }
    const QString& query() const { return query_; }
    QVariantList params() const { return where_.params(); }
    data::Recordset* recordset() { return rs_.get(); }
    // The last read of the rows met the file held by another past the wait.
    bool lastReadBusy() const { return lastOpenBusy_; }

    // --- the page ----------------------------------------------------------
    int top() const { return top_; }
    void setTop(int top) { top_ = top; }
    // Records a page shows after the first: the definition's, or more when the
    // list has grown taller than its design.
    int pageRows() const { return def_.pageRows; }
    void setPageRows(int rows) { def_.pageRows = rows; }
    void clampTopToCount() { top_ = clampTop(top_, count(), def_.pageRows); }
    PageLayout page(bool hBar) const { return pageLayout(count(), top_, hBar, def_.pageRows); }
    // The grid cells of one record: its mark symbol, then every field's text
    // (money columns in the currency form). A row that cannot be read shows blanks.
    QStringList rowCells(int position) const;
    // The same, for a printout: a row that cannot be read throws data::DbError.
    QStringList readRowCells(int position) const;
    // " " free, "x" ticked here, "!" held by anyone else.
    QString markSymbol(const QVariant& select) const;
    qint64 indexAt(int position) const;   // -1 when there is no such row
    // Every row's `Index` in the list's order, as the list holds them (no row is read).
    std::vector<qint64> indexes() const { return rs_ ? rs_->bookmarks() : std::vector<qint64>{}; }

    // --- row marks ----------------------------------------------------------
    bool marksSet() const { return marksSet_; }
    bool allMarked() const { return allMarked_; }
    // A click in the mark column's header: ticks every free row of the list,
    // or on the next click clears this workstation's ticks on the list's rows.
    void clickMarkHeader();
    // A click on the mark cell at `position` (none: a spacer row) showing
    // `shown`; returns whether a row changed. A tick or untick the file
    // refuses is told. Any such click counts as a tick made (marksSet).
    bool clickMarkRow(int position, const QString& shown);
    // Clears this workstation's ticks in the whole table when a mark click
    // happened since the last clearing.
    void clearOwnMarksIfSet();
    QString rowMark() const { return state_.rowMark(); }
    // The rows of the table that carry this workstation's tick.
    QString markedRowsQuery() const;

    // --- search, sort, sum ----------------------------------------------------
    const SearchClause& where() const { return where_; }
    const SearchClause& baseWhere() const { return base_; }
    void setBaseWhere(const SearchClause& base)
    {
        base_ = base;
        where_ = base;
        justRan_ = false;
    }
    // Replaces the search clause (a lookup narrowing the list to one record's rows).
    void setSearchClause(const SearchClause& where)
    {
        where_ = where;
        justRan_ = false;
    }
    enum class SearchResult { Refused, Failed, NotFound, Found };
    // Narrows the list by one more condition. Whatever goes wrong, the list
    // stays as it was; messages go through the prompt service.
    SearchResult search(const QString& column, const QString& opEntry, const QString& value);
    // Back to the base clause (the sort stays); clears this workstation's ticks
    // when set. A list the file does not let be read again stays as it was,
    // its search and ticks too, and the failure is told (false).
    bool refresh();

    SortType sortTypeOf(const QString& column) const;
    const QString& sortColumn() const { return sortColumn_; }
    const SortOrder& order() const { return order_; }
    // Back to the order the list opens in (the column last sorted by is kept for the sort list).
    void resetOrder()
    {
        order_ = SortOrder{def_.openingOrderColumn, def_.openingOrderDescending, false};
        justRan_ = false;
    }
    enum class SortResult { Sorted, NoColumn, Declined, Failed };
    // `numericChosen`: the "Numeric Sort" option: the list is ordered by the
    // number of each row's digits (every row, whoever holds it), which the
    // ToNumber cell then shows; no row is written. Over more than 4000 rows
    // of a column that sorts as text it asks first (Declined: the order stays).
    SortResult sort(const QString& column, bool descending, bool numericChosen);
    // "Sum = ..." over every row of the list.
    // Whether a file failure the sum meets is told: a sum taken again after a
    // query leaves that to the query's command.
    enum class SumFailure { Told, ToldByTheQuery };
    QString sumText(const QString& column, SumFailure told = SumFailure::Told);

    // --- multi-row commands ------------------------------------------------------
    enum class DeleteResult { NoneMarked, Declined, Deleted, Failed, ClearedElsewhere };
    // Deletes the rows ticked here after the question; `onRow` sees the count fall.
    DeleteResult deleteMarked(const std::function<void(int remaining)>& onRow = {});
    // A command on the rows ticked here: with none, the list runs again and
    // `noneMarked` is shown; when the ticked rows cannot be read, "An error
    // has been encountered, please try again" is shown and the list runs
    // again (Failed); a file that would refuse the command's write is told
    // before the question, which is not asked (Failed); after any answer but Yes to `question` the list
    // runs again as it was; after Yes `act` runs, the list goes to its first
    // page and runs again. Ticks `act` left in the file (it refused, or kept
    // some rows) are cleared as any ticks are: at Refresh Grid or on closing.
    struct MarkedCommand {
        QString noneMarked;
        QString question, questionTitle;
        std::function<void(const std::vector<data::Row>& markedIndexes)> act;
    };
    // When no tick of this workstation is left in the table once the user has
    // said Yes (another workstation's Unlock All Records cleared them while
    // the question was open), nothing is done, the list runs again and
    // `ticksClearedElsewhereText` is shown (ClearedElsewhere).
    DeleteResult onMarked(const MarkedCommand& c);
    // Whether this workstation has a tick left in the list's table. A read
    // the file refuses counts as ticks left: the command then reads its
    // ticked rows itself and tells the failure it meets.
    bool anyTickLeft();
    static const QString& ticksClearedElsewhereText();
    // This workstation's ticked rows in the list's table, by `Index`. Throws data::DbError.
    std::vector<qint64> ownTicked();
    // What the user is told when the Yes finds no tick of this workstation's
    // left: of the `asked` rows ticked as the question was asked (not known:
    // nullopt), how many are gone from the table meanwhile. Rows gone are
    // said deleted, or deleted or moved to the archive where the table has
    // an archive; ticks cleared are said cleared.
    QString nothingLeftText(const std::optional<std::vector<qint64>>& asked);
    static QString nothingLeftText(std::size_t asked, std::optional<std::size_t> gone, bool archivable);
    // Whether the list's table has an archive the archive move takes its rows to.
    bool archivable() const;
    // Whether the row is still in the list's table (one that cannot be read counts as there).
    bool rowThere(qint64 index);
    // Go To on a row deleted (or moved to the archive) since the page was drawn.
    static QString goToGoneText(bool archivable);
    // The same, found as a command begins: the ticks went since they were made.
    static const QString& ticksClearedSinceText();
    int deletedCount() const { return deleted_; }
    // A screen's own command on the ticked rows (a delete with balance
    // corrections, an archive move) has run: the list starts at its first
    // row, and the ticks this workstation still holds (rows the command
    // skipped) are cleared on closing.
    void ticksHandled(bool ownTicksLeft)
    {
        top_ = 0;
        allMarked_ = false;
        marksSet_ = ownTicksLeft;
    }

    // The screen closes: this workstation's ticks go.
    void unload();

private:
    void showMessage(const QString& text, const QString& title = ui::kTitle);
    // A query the database refuses leaves the rows as they were; `cause`, when
    // given, takes what the engine said.
    bool open(const QString& sql, const QVariantList& params, QString* cause = nullptr);
    // rerun() without a word: false, with the engine's words in `cause` when given.
    bool reread(QString* cause);

    ListDefinition def_;
    app::AppState& state_;
    QStringList shown_;
    SearchClause base_, where_;
    SortOrder order_;
    QString sortColumn_;
    QString query_;
    std::unique_ptr<data::Recordset> rs_;
    int top_ = 0;
    bool marksSet_ = false;
    bool allMarked_ = false;
    int deleted_ = 0;
    bool justRan_ = false;           // the rows are those a search or sort has just read
    bool lastOpenBusy_ = false;      // the last read of the rows met the file held by another
    // A search or sort that could not read the rows: a busy file is told in
    // its own words (the rows are there; the list is as it was), any other
    // failure as `otherwise`, when given.
    void tellRunFailed(const QString& otherwise);
    QHash<int, MoneyForm> moneyFields_;   // field numbers shown in a currency form, and which
    QHash<int, std::function<QString(const QVariant&)>> shownFields_;   // field numbers shown otherwise than stored
    int noteField_ = -1;   // the field whose cell shows the row's note (definition().rowNote), -1: none
};

} // namespace grids
