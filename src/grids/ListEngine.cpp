#include "grids/ListEngine.h"
#include "ui/FileFailures.h"

#include "app/Application.h"
#include "app/FileBusyWait.h"
#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "data/ExactSum.h"
#include "data/RecordLock.h"

#include <algorithm>
#include <utility>


namespace grids {

ListEngine::ListEngine(ListDefinition def, app::AppState& state) : def_(std::move(def)), state_(state)
{
    shown_ = def_.builtInShown();
    order_.column = def_.openingOrderColumn;
    order_.descending = def_.openingOrderDescending;
}

QStringList ListEngine::headers() const
{
    QStringList h = def_.leadingColumns();
    h << shown_ << "ToNumber";
    return h;
}

void ListEngine::showMessage(const QString& text, const QString& title)
{
    if (state_.prompt) state_.prompt->info(text, title);
}

bool ListEngine::open(const QString& sql, const QVariantList& params, QString* cause)
{
    lastOpenBusy_ = false;
    try {
        defineSortNumber(*state_.gDatabase);   // a numeric order calls it; once per handle
        auto rs = std::make_unique<data::Recordset>(state_.gDatabase, sql, params);
        rs_ = std::move(rs);
        return true;
    } catch (const data::DbError& e) {
        lastOpenBusy_ = e.busy();
        if (cause) *cause = e.text();
        return false;
    }
}

void ListEngine::tellRunFailed(const QString& otherwise)
{
    if (!state_.prompt) return;
    // Not "unsuccessful": the rows sought may well be there.
    if (lastOpenBusy_) state_.prompt->error(data::fileBusyText());
    else if (!otherwise.isEmpty()) showMessage(otherwise);
}

bool ListEngine::run(const QStringList& shown)
{
    // Only columns the table has reach the query text.
    const data::TableDef* t = data::Catalogue::instance().table(def_.table);
    for (const QString& c : shown)
        if (c.isEmpty() || (t && !t->has(c))) return false;
    justRan_ = false;
    const QString sql = listQueryText(def_, shown, where_, order_);
    if (!open(sql, where_.params())) return false;
    shown_ = shown;
    query_ = sql;
    moneyFields_.clear();
    const QStringList h = headers();
    for (int i = 0; i < h.size(); ++i)
        if (def_.isMoney(h[i])) moneyFields_.insert(i, def_.keepsDecimals(h[i]) ? MoneyForm::AsKept : MoneyForm::Cents);
    shownFields_.clear();
    for (int i = 0; i < h.size(); ++i)
        if (const auto it = def_.shownAs.constFind(h[i]); it != def_.shownAs.cend()) shownFields_.insert(i, *it);
    noteField_ = -1;
    if (def_.rowNote) noteField_ = h.contains(def_.rowNoteColumn) ? int(h.indexOf(def_.rowNoteColumn)) : h.size() > 2 ? 2 : -1;
    top_ = clampTop(top_, count(), def_.pageRows);
    return true;
}

bool ListEngine::runUnlessJustRead(const QStringList& shown)
{
    const bool justRan = std::exchange(justRan_, false);
    if (justRan && rs_ && shown == shown_ && listQueryText(def_, shown, where_, order_) == query_) return true;
    return run(shown);
}

bool ListEngine::rerun()
{
    QString cause;
    if (reread(&cause)) return true;
    // The rows read before stay listed, each read fresh as it shows; the
    // user learns that the list may not be what the file now holds.
    if (state_.prompt)
        state_.prompt->error(lastOpenBusy_ ? data::fileBusyText()
                             : cause.isEmpty() ? QString(app::Application::kFailureText)
                                               : app::Application::failureText(cause));
    return false;
}

bool ListEngine::reread(QString* cause)
{
    justRan_ = false;
    if (query_.isEmpty()) return run();
    if (!open(query_, where_.params(), cause)) return false;
    top_ = clampTop(top_, count(), def_.pageRows);
    return true;
}

QString ListEngine::markSymbol(const QVariant& select) const
{
    if (!select.isValid() || select.isNull()) return " ";
    if (select.toString() == state_.rowMark()) return "x";
    return "!";
}

QStringList ListEngine::rowCells(int position) const
{
    try {
        return readRowCells(position);
    } catch (const data::DbError&) {
        // Safe: a row that cannot be read shows blank and is read again as the page is drawn again.
        const int n = rs_ ? rs_->fieldCount() : 0;
        QStringList cells;
        for (int f = 0; f < n; ++f) cells << " ";
        return cells;
    }
}

QStringList ListEngine::readRowCells(int position) const
{
    QStringList cells;
    const int n = rs_ ? rs_->fieldCount() : 0;
    {
        rs_->setAbsolutePosition(position);
        cells << markSymbol(rs_->field(0));
        for (int f = 1; f < n; ++f) {
            const QVariant v = rs_->field(f);
            if (const auto it = shownFields_.constFind(f); it != shownFields_.cend() && !v.isNull()) cells << (*it)(v);
            else cells << cellText(v, moneyFields_.value(f, MoneyForm::None));
        }
        // After a numeric sort the ToNumber cell holds the number the row is
        // ordered by (the stored one where the value gives none).
        const int sorted = order_.byNumber ? int(headers().indexOf(order_.column)) : -1;
        if (sorted > 0 && n > 0)
            if (const auto number = sortNumber(rs_->field(sorted))) cells[n - 1] = cellText(QVariant(*number), false);
        if (noteField_ > 0 && noteField_ < cells.size()) cells[noteField_] += def_.rowNote(*state_.gDatabase, rs_->bookmark());
    }
    return cells;
}

qint64 ListEngine::indexAt(int position) const
{
    if (!rs_ || position < 0 || position >= count()) return -1;
    try {
        rs_->setAbsolutePosition(position);
        return rs_->bookmark();
    } catch (const data::DbError&) {
        return -1;
    }
}

// --- row marks ---------------------------------------------------------------

void ListEngine::clickMarkHeader()
{
    marksSet_ = true;
    const QString listRows = "SELECT " + qualified(def_.table, "Index") + " FROM " + data::quoteName(def_.table)
                             + where_.sql();
    const bool allMarkedBefore = allMarked_;
    try {
        if (allMarked_) {
            allMarked_ = false;
            marksSet_ = false;
            if (count() == 0) return;
            QVariantList p{state_.rowMark()};
            p << where_.params();
            state_.gDatabase->execute("UPDATE " + data::quoteName(def_.table)
                                          + " SET [Select] = NULL WHERE [Select] = ? AND [Index] IN (" + listRows + ")",
                                      p);
        } else {
            allMarked_ = true;
            if (count() == 0) return;
            state_.locks().markAll(def_.table, listRows, where_.params());
        }
    } catch (const data::DbError& e) {
        // The rows keep the ticks they had (a file another workstation keeps
        // busy, say): the next click tries the same again, and the user learns
        // why this one changed nothing.
        allMarked_ = allMarkedBefore;
        marksSet_ = true;
        if (state_.prompt) state_.prompt->error(app::busyOrFailureText(e, app::Application::kFailureText));
    }
}

bool ListEngine::clickMarkRow(int position, const QString& shown)
{
    // Every click in the mark column counts for the clearing of this
    // workstation's ticks; a row held elsewhere, or a spacer row, changes nothing.
    marksSet_ = true;
    if (shown == "!") return false;
    qint64 index = -1;
    try {
        if (rs_ && position >= 0 && position < count()) {
            rs_->setAbsolutePosition(position);
            index = rs_->bookmark();
        }
    } catch (const data::DbError& e) {
        // The row could not be read to tick it: said, where another failure shows as a blank row.
        if (!e.busy()) return false;
        if (state_.prompt) state_.prompt->error(e.text());
        return false;
    }
    if (index < 0) return false;
    data::RecordLocks locks = state_.locks();
    // Both are one conditional UPDATE: a row another workstation took since
    // the page was drawn is never overwritten.
    try {
        if (shown == "x") return locks.unmark(def_.table, index);
        return locks.mark(def_.table, index);
    } catch (const data::DbError& e) {
        // The row keeps the tick it had; the user learns why the click did nothing.
        if (state_.prompt) state_.prompt->error(app::busyOrFailureText(e, app::Application::kFailureText));
        return false;
    }
}

void ListEngine::clearOwnMarksIfSet()
{
    if (!marksSet_) return;
    marksSet_ = false;
    allMarked_ = false;
    try {
        state_.locks().clearMarks(def_.table);
    } catch (const data::DbError&) {
        // Safe: this workstation's ticks stay only until the next clearing or "Unlock All Records".
    }
}

QString ListEngine::markedRowsQuery() const
{
    return "SELECT * FROM " + data::quoteName(def_.table) + " WHERE [Select] = ?";
}

// --- search, sort, sum ------------------------------------------------------------

ListEngine::SearchResult ListEngine::search(const QString& column, const QString& opEntry, const QString& value)
{
    if (value.isEmpty() && def_.emptyValueSearches) showMessage(kEmptySearchValue);
    const SearchTerm term = buildSearchTerm(*state_.gDatabase, def_, column, opEntry, value);
    if (!term.condition) {
        showMessage(term.message);
        return term.refused ? SearchResult::Refused : SearchResult::Failed;
    }
    const SearchClause before = where_;
    const int topBefore = top_;
    where_.conditions << *term.condition;
    top_ = 0;
    if (!run(shown_)) {
        where_ = before;
        top_ = topBefore;
        tellRunFailed("Search effort was unsuccessful");
        return SearchResult::Failed;
    }
    if (count() == 0) {
        showMessage("Unable to find the entered value.");
        where_ = before;
        run(shown_);
        return SearchResult::NotFound;
    }
    if (marksSet_) clearOwnMarksIfSet();
    justRan_ = true;
    return SearchResult::Found;
}

bool ListEngine::refresh()
{
    const SearchClause before = where_;
    where_ = base_;
    if (!run(shown_)) {
        // The rows listed stay with the search they answer.
        where_ = before;
        tellRunFailed(app::Application::kFailureText);
        return false;
    }
    clearOwnMarksIfSet();
    return true;
}

SortType ListEngine::sortTypeOf(const QString& column) const
{
    switch (def_.kindOf(column)) {
    case ColumnKind::Date: return SortType::Date;
    case ColumnKind::Number: return SortType::Number;
    default: return SortType::String;
    }
}

ListEngine::SortResult ListEngine::sort(const QString& column, bool descending, bool numericChosen)
{
    if (column.isEmpty()) {
        showMessage("Select a Column from the Drop Down List");
        return SortResult::NoColumn;
    }
    top_ = 0;
    sortColumn_ = column;
    SortOrder next{column, descending, false};
    if (numericChosen && sortTypeOf(column) == SortType::String) {
        if (count() > 4000) {
            // The question users know, in its words, when the list as it
            // stands holds more than 4000 rows and the column sorts as text
            // (any but a date or number column, amounts included). Its
            // "several minutes" no longer holds: the numbers are worked out
            // by the one query that orders the list and nothing is written,
            // so the sort takes about as long as a text sort of the same
            // list. No leaves the order as it was.
            const ui::Message q{"Sorting the selected column as a numerical value may take several minutes to "
                                 "complete.  Do you wish to proceed?",
                                 "Dictalyne Check", ui::Buttons::YesNo, ui::Icon::Warning, ui::Answer::No};
            if (!state_.prompt || state_.prompt->message(q) != ui::Answer::Yes) return SortResult::Declined;
        }
        next.byNumber = true;
    }
    const SortOrder before = order_;
    order_ = next;
    if (!run(shown_)) {
        order_ = before;
        tellRunFailed(app::Application::kFailureText);
        return SortResult::Failed;
    }
    justRan_ = true;
    return SortResult::Sorted;
}

QString ListEngine::sumText(const QString& column, SumFailure told)
{
    const data::TableDef* t = data::Catalogue::instance().table(def_.table);
    const data::ColumnDef* cd = t ? t->column(column) : nullptr;
    // Exact: a money column adds as money, every other number as the decimal
    // it is, so a total of many amounts is the sum of what is stored.
    data::ExactSum sum;
    std::vector<data::Row> rows;
    if (cd && count() > 0) {
        try {
            rows = state_.gDatabase->rows(columnQueryText(def_, column, where_), where_.params());
        } catch (const data::DbError& e) {
            // A sum taken again after a query: a file that could not be read
            // was told by the command or refresh that ran the query (a timer's
            // tells nothing); the sum shows no figure until it is read again.
            if (told == SumFailure::Told || !ui::isFileFailure(e)) showMessage(e.text());
            return "Sum = ";
        }
        for (const auto& r : rows) {
            const QVariant v = data::Recordset::fromStorage(r[1], cd->kind);
            if (!v.isValid() || v.isNull()) continue;
            switch (cd->kind) {
            case data::Kind::Money:
                sum.add(v.value<data::Currency>());
                break;
            case data::Kind::YesNo: sum.addInteger(v.toBool() ? -1 : 0); break;
            case data::Kind::Date: break;
            case data::Kind::Long: case data::Kind::AutoIndex: sum.addInteger(v.toLongLong()); break;
            case data::Kind::Double: sum.addDouble(v.toDouble()); break;
            case data::Kind::Text: case data::Kind::Memo:
                sum.addTyped(v.toString());   // text that is no number adds nothing
                break;
            }
        }
    }
    // A total past the money range is said, not wrapped.
    if (def_.isMoney(column)) {
        const auto total = sum.amount();
        if (!total) return "Sum = " + data::amountTooLargeText();
        // A column showing every decimal its amounts keep shows its sum as
        // every amount is shown there: the decimals the total keeps, at least
        // two, no trailing zero ("10,752 €", not "10,7520 €").
        return "Sum = " + (def_.keepsDecimals(column) ? total->formatAsKept() : total->format());
    }
    if (sum.beyondReach()) return "Sum = " + data::amountTooLargeText();
    return "Sum = " + sum.text(data::userLocale());
}

// --- multi-row commands ---------------------------------------------------------

ListEngine::DeleteResult ListEngine::onMarked(const MarkedCommand& c)
{
    std::vector<data::Row> marked;
    try {
        marked = state_.gDatabase->rows("SELECT [Index] FROM " + data::quoteName(def_.table) + " WHERE [Select] = ?",
                                        {state_.rowMark()});
    } catch (const data::DbError& e) {
        // Whether anything is ticked is not known: saying nothing is would
        // send the user ticking rows that are ticked already.
        if (state_.prompt) state_.prompt->error(app::busyOrFailureText(e, app::Application::kFailureText, false));
        reread(nullptr);   // the failure is told just above, once
        return DeleteResult::Failed;
    }
    if (marked.empty()) {
        rerun();
        showMessage(c.noneMarked);
        return DeleteResult::NoneMarked;
    }
    // A question whose Yes the file would then refuse is not asked.
    if (state_.prompt && app::refuseUnwritableFile(*state_.gDatabase, *state_.prompt)) {
        rerun();
        return DeleteResult::Failed;
    }
    const bool yes = state_.prompt && state_.prompt->confirm(c.question, c.questionTitle);
    if (!yes) {
        rerun();
        return DeleteResult::Declined;
    }
    if (!anyTickLeft()) {
        std::vector<qint64> asked;
        for (const data::Row& r : marked) asked.push_back(r[0].toLongLong());
        const QString told = nothingLeftText(asked);
        marksSet_ = allMarked_ = false;
        rerun();
        showMessage(told);
        return DeleteResult::ClearedElsewhere;
    }
    top_ = 0;
    c.act(marked);
    allMarked_ = false;
    // A command refused whole (a busy file, a balance past the largest
    // amount) leaves its ticks in the file: they stay in view to try again,
    // and Refresh Grid or closing the list still clears them.
    marksSet_ = anyTickLeft();
    rerun();
    return DeleteResult::Deleted;
}

bool ListEngine::anyTickLeft()
{
    try {
        return state_.gDatabase
            ->scalar("SELECT 1 FROM " + data::quoteName(def_.table) + " WHERE [Select] = ? LIMIT 1", {state_.rowMark()})
            .isValid();
    } catch (const data::DbError&) {
        // Safe: the command reads its ticked rows itself and tells the failure it meets there.
        return true;
    }
}

namespace {
QString ticksClearedText(const char* when)
{
    return QString("Nothing was done: the ticks were cleared by another workstation (Unlock All Records) %1. Tick the "
                   "rows again to go on.")
        .arg(QLatin1String(when));
}
} // namespace

const QString& ListEngine::ticksClearedElsewhereText()
{
    static const QString text = ticksClearedText("while the question was open");
    return text;
}

std::vector<qint64> ListEngine::ownTicked()
{
    std::vector<qint64> out;
    for (const data::Row& r : state_.gDatabase->rows(
             "SELECT [Index] FROM " + data::quoteName(def_.table) + " WHERE [Select] = ?", {state_.rowMark()}))
        out.push_back(r[0].toLongLong());
    return out;
}

QString ListEngine::nothingLeftText(const std::optional<std::vector<qint64>>& asked)
{
    if (!asked) return nothingLeftText(0, std::nullopt, archivable());
    std::optional<std::size_t> gone;
    try {
        std::size_t n = 0;
        for (const qint64 index : *asked)
            n += !state_.gDatabase
                      ->scalar("SELECT 1 FROM " + data::quoteName(def_.table) + " WHERE [Index] = ?", {index})
                      .isValid();
        gone = n;
    } catch (const data::DbError&) {
        // Safe: nothing was done either way; the words then name both things that may have happened.
    }
    return nothingLeftText(asked->size(), gone, archivable());
}

bool ListEngine::archivable() const { return data::Catalogue::instance().table(def_.table + "Archive") != nullptr; }

bool ListEngine::rowThere(qint64 index)
{
    try {
        return state_.gDatabase
            ->scalar("SELECT 1 FROM " + data::quoteName(def_.table) + " WHERE [Index] = ?", {index})
            .isValid();
    } catch (const data::DbError&) {
        // Safe: the entry screen reads the row itself and tells the failure it meets there.
        return true;
    }
}

QString ListEngine::goToGoneText(bool archivable)
{
    return "The highlighted record has been " + QString(archivable ? "deleted or moved to the archive" : "deleted")
           + " by another user since the list was read, so it cannot be shown. The list shows what is there now.";
}

QString ListEngine::nothingLeftText(std::size_t asked, std::optional<std::size_t> gone, bool archivable)
{
    const QString wentHow = archivable ? QStringLiteral("deleted or moved to the archive") : QStringLiteral("deleted");
    if (!gone)
        return "Nothing was done: while the question was open another workstation " + wentHow
               + " the ticked rows or cleared their ticks (Unlock All Records). Tick the rows again to go on.";
    if (*gone == 0) return ticksClearedElsewhereText();
    if (*gone >= asked)
        return (asked == 1 ? "Nothing was done: the ticked row was " + wentHow
                           : QString("Nothing was done: the %1 ticked rows were ").arg(asked) + wentHow)
               + " by another workstation while the question was open.";
    return QString("Nothing was done: while the question was open another workstation %1 %2 of the %3 ticked rows "
                   "and cleared the ticks of the others (Unlock All Records). Tick the rows again to go on.")
        .arg(wentHow)
        .arg(*gone)
        .arg(asked);
}

const QString& ListEngine::ticksClearedSinceText()
{
    static const QString text = ticksClearedText("since they were made");
    return text;
}

ListEngine::DeleteResult ListEngine::deleteMarked(const std::function<void(int)>& onRow)
{
    deleted_ = 0;
    auto& db = *state_.gDatabase;
    const QString table = data::quoteName(def_.table);
    return onMarked({"No Row has been selected for Deletion. To Delete a Row, click the Check Box next to the Row "
                     "you wish to Delete.",
                     "Are you sure you want to delete the selected record(s)?", "Dictalyne Record Deletion Check",
                     [&](const std::vector<data::Row>& marked) {
                         int remaining = count();
                         try {
                             data::Database::Transaction tx(db);
                             for (const auto& r : marked) {
                                 // Only a row that still carries this workstation's tick goes.
                                 try {
                                     deleted_ += db.execute("DELETE FROM " + table + " WHERE [Index] = ? AND [Select] = ?",
                                                            {r[0], state_.rowMark()});
                                 } catch (const data::DbError& e) {
                                     // A busy file ends the whole delete, rolled back: one wait, one message.
                                     if (e.busy()) throw;
                                     // Safe: the row stays in the list with its tick, in view; the others go on.
                                 }
                                 if (onRow) onRow(--remaining);
                             }
                             tx.commit();
                         } catch (const data::DbError& e) {
                             deleted_ = 0;   // nothing was deleted; the list shows what is there
                             if (state_.prompt)
                                 state_.prompt->error(app::busyOrFailureText(e, app::Application::kFailureText));
                         }
                     }});
}

void ListEngine::unload()
{
    if (marksSet_) {
        marksSet_ = false;
        allMarked_ = false;
        try {
            if (state_.gDatabase->scalar("SELECT 1 FROM " + data::quoteName(def_.table) + " WHERE [Select] = ?",
                                         {state_.rowMark()}).isValid())
                state_.locks().clearMarks(def_.table);
        } catch (const data::DbError&) {
            // Safe: this workstation's ticks stay only until the next clearing or "Unlock All Records".
        }
    }
    rs_.reset();
}

} // namespace grids
