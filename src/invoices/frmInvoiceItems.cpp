// The invoice screen's items: the grid of the invoice shown, read from the
// file and laid out, what a cell typed into may hold, and the item buttons,
// which add and remove item rows through InvoicePosting under the invoice's
// add or edit (a Cancel puts them back from the undo copy).
#include "invoices/frmInvoice.h"

#include "app/SharedRoutines.h"
#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "ui/DisplayText.h"
#include "ui/Refusal.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRect>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>

namespace invoices {

using ui::tw;
using app::Mode;
using data::DbError;

namespace {

const QString kSelectRow = "Select a row for Deletion by clicking the Grey Cell to the left of the desired row.";
// "-" pressed on a browsed invoice changed elsewhere since it was shown: the
// press removed nothing, and its edit is over.
const QString kNothingRemoved = "Nothing was removed, and nothing is being edited: the invoice is shown as it is stored "
                                "now. Choose the rows again, then press \"-\".";
const QString kNumberFirst = "The Invoice Number Text Box must contain a number before you can enter an Item.";

QStringList itemColumnNames(const QString& table)
{
    QStringList names;
    for (const auto& col : data::Catalogue::instance().table(table)->columns) names << col.name;
    return names;
}

// Where the user stands in the item grid: the current cell and the chosen
// cells (a row chosen by its grey cell, or a Shift-extended block), as
// numbers, so they can be put back over rows shown anew.
struct GridPlace {
    int row = -1, column = -1;
    std::vector<QRect> blocks;   // left = column, top = row

    static GridPlace of(const QTableView* grid)
    {
        GridPlace p;
        const QModelIndex cur = grid->currentIndex();
        if (cur.isValid()) p.row = cur.row(), p.column = cur.column();
        for (const QItemSelectionRange& r : grid->selectionModel()->selection())
            p.blocks.push_back(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom())));
        return p;
    }

    // Puts the place back over the rows the grid holds now; a row gone takes nothing.
    void putBack(QTableView* grid) const
    {
        QAbstractItemModel* m = grid->model();
        const int rows = m->rowCount();
        // Standing on the cell opens no editor: the user has not come to it.
        const QAbstractItemView::EditTriggers triggers = grid->editTriggers();
        grid->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
        if (row >= 0 && row < rows) grid->selectionModel()->setCurrentIndex(m->index(row, column), QItemSelectionModel::NoUpdate);
        QItemSelection chosenNow;
        for (const QRect& b : blocks)
            if (b.top() < rows) chosenNow.select(m->index(b.top(), b.left()), m->index(std::min(b.bottom(), rows - 1), b.right()));
        grid->selectionModel()->select(chosenNow, QItemSelectionModel::ClearAndSelect);
        grid->setEditTriggers(triggers);
    }
};

} // namespace

void frmInvoice::useItemRows()
{
    items_ = new ItemRows(itemColumnNames(tables_.items), this);
    items_->accepts = [this](int row, int col, const QString& typed) { return itemTyped(row, col, typed); };
    // A Unit Price or a Tx% left shows the totals it makes at once: the figures
    // the user approves are the ones the save stores.
    connect(items_, &ItemRows::typed, this, [this](int, int col) {
        if ((col == kUnitPriceColumn || col == kTaxColumn) && (mode == Mode::Edit || mode == Mode::Add)) ComputeTotals();
    });
    MSFlexGrid1->setModel(items_);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The bar comes and goes as the rows are laid out, after the columns were set.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { SetColumns(); });
}

std::vector<ItemLine> frmInvoice::gridLines() const { return items_->lines(); }

bool frmInvoice::UpdateGrid(ItemsRead how)
{
    Filling f(*this);
    // The user in the grid (a message may be up over the screen) stays in
    // it, on the same cell: the cell editor the refill lets go of would
    // otherwise pass the focus on to the next control in the main window, a
    // control of another screen (the Selection Menu) among them, which then
    // comes in front of the invoice.
    const QWidget* typing = window()->focusWidget();
    const bool inGrid = typing && (typing == MSFlexGrid1 || MSFlexGrid1->isAncestorOf(typing));
    const QModelIndex cell = MSFlexGrid1->currentIndex();
    if (inGrid && typing != MSFlexGrid1) {
        dropItemEditor();
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    }
    const auto backOnCell = [&] {
        if (!inGrid || !cell.isValid() || cell.row() >= items_->rowCount()) return;
        // The cell only: its editor opens again when the user types or clicks.
        const QAbstractItemView::EditTriggers triggers = MSFlexGrid1->editTriggers();
        MSFlexGrid1->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
        MSFlexGrid1->setCurrentIndex(items_->index(cell.row(), cell.column()));
        MSFlexGrid1->setEditTriggers(triggers);
    };
    std::vector<ItemRow> rows;
    itemsRead_ = true;
    if (shownIndex_ != 0) {
        try {
            rows = store_.items(shownIndex_);
        } catch (const DbError& e) {
            // The grid stays empty and says so; the save reads the items again before it writes any.
            itemsRead_ = false;
            items_->clear();
            SetColumns();
            tellFailure(e);
            return false;
        }
    }
    if (how == ItemsRead::Again) {
        // The timed re-read: a row the user chose by its grey cell (or a
        // Shift-extended block) is what "-" removes next, so it stays chosen,
        // and so does the cell stood on, as the grid shows them.
        const GridPlace place = GridPlace::of(MSFlexGrid1);
        if (!items_->showAgain(std::move(rows))) place.putBack(MSFlexGrid1);
        SetColumns();
        return true;
    }
    items_->show(std::move(rows));
    SetColumns();
    backOnCell();
    return true;
}

void frmInvoice::SetColumns()
{
    MSFlexGrid1->setColumnWidth(kSelectorColumn, tw(300));
    for (int c = 1; c < kItemGridColumns; ++c) MSFlexGrid1->setColumnHidden(c, !(c >= kItemIdColumn && c <= kTaxColumn));
    MSFlexGrid1->setColumnWidth(kItemIdColumn, tw(900));
    MSFlexGrid1->setColumnWidth(kDescriptionColumn, tw(5020));
    // The Unit Price column narrows to give the vertical scroll bar its room whenever the bar
    // shows, so the Tx% column stands whole beside it and no sideways bar is needed.
    const bool barShown = items_->rowCount() + 1 > 15 || MSFlexGrid1->verticalScrollBar()->maximum() > 0;
    MSFlexGrid1->setColumnWidth(kUnitPriceColumn, tw(barShown ? 1240 : 1500));
    MSFlexGrid1->setColumnWidth(kTaxColumn, tw(860));
}

bool frmInvoice::itemTyped(int row, int col, const QString& typed)
{
    if (filling()) return true;
    if (mode == Mode::Browse) {
        // Typing into a browsed invoice starts its edit (or is refused with the lock message).
        SetAddEditMode();
        if (mode != Mode::Edit && mode != Mode::Add) {
            UpdateGrid();
            return false;
        }
    }
    if (mode != Mode::Edit && mode != Mode::Add) return true;
    itemsChanged_ = true;
    if (col != kUnitPriceColumn && col != kTaxColumn) return true;
    const QString t = typed.trimmed();
    // The Tx% refusal words differ by how the cell was left: for another cell, or out of the grid.
    const bool gridLeft = MSFlexGrid1->property("focusLeavingGrid").toBool();
    QString refusal;
    if (!t.isEmpty() && !(col == kUnitPriceColumn ? ui::readMoney(t, ui::AmountTyped::ToTheCent).has_value()
                                                  : ui::readNumber(t).has_value()))
        refusal = col == kUnitPriceColumn
                      ? ui::currencyRefusal(typed)
                      : "The value of '" + typed + "' is not a valid " + (gridLeft ? "numeric value." : "numerical value.");
    else if (totalsOf(items_->linesWith(row, col, typed)).pastLargest())
        // A price or a percent that takes the totals past the largest amount
        // is told as the cell is left, as a price too large is, rather than
        // leaving a blank Current Balance for the save to refuse.
        refusal = data::amountTooLargeText();
    else
        return true;
    MSFlexGrid1->setProperty("cellRefused", true);   // the item editor stays on this cell
    const QModelIndex cell = items_->index(row, col);
    QWidget* editor = MSFlexGrid1->indexWidget(cell);
    ui::refuse(editor ? editor : MSFlexGrid1, [&] { state_.prompt->error(refusal); });
    if (MSFlexGrid1->currentIndex() != cell) MSFlexGrid1->setCurrentIndex(cell);
    return false;
}

bool frmInvoice::UpdateRecordset()
{
    if (txtInvoice->text().isEmpty()) {
        state_.prompt->info(kNumberFirst);
        txtInvoice->setFocus();
        return false;
    }
    // Written under the save's check: items another workstation changed
    // meanwhile are shown and told, never written over unseen. Nothing written
    // (a failure, or a change told): the grid keeps what was typed, and no row
    // is added or removed.
    if (!checkedWrite([this] { posting_.writeItems(shownIndex_, gridLines(), clientIndex_); })) return false;
    editedItems_.wrote();   // a Cancel puts them back
    return true;
}

void frmInvoice::cmdInsert_Click()
{
    if (shownIndex_ == 0) return;
    if (refuseHeldRow()) return;
    if (mode == Mode::Add) {
        if (txtInvoice->text().isEmpty()) {
            state_.prompt->info(kNumberFirst);
            txtInvoice->setFocus();
            return;
        }
        // Items the file would not take stay typed in the grid, and no row is added under them.
        if (!UpdateRecordset()) return;
        itemsChanged_ = true;
    } else if (mode == Mode::Edit) {
        if (!UpdateRecordset()) return;
        itemsChanged_ = true;
    } else {
        itemsChanged_ = true;
        SetAddEditMode();
        if (mode != Mode::Edit && mode != Mode::Add) {
            itemsChanged_ = false;
            return;
        }
    }
    data::Decimal pct;
    if (state_.settings)
        pct = data::tolerantDecimal(state_.settings->read(data::keys::kOptions, data::keys::kProgramSection, "TaxRate", "0"));
    // The new row is the edit's own: what the next check starts from.
    const bool added = checkedWrite([&] { posting_.addItem(shownIndex_, pct); }, [this](const DbError&) {
        // The new row is one insert, refused whole: nothing was added, so "+"
        // again adds the one row. It is not retried here, where a file that
        // refuses it would be asked again and again.
        state_.prompt->error("An error has been encountered. Please try again.");
    });
    if (added) editedItems_.wrote();
    UpdateGrid();
    if (const int n = items_->rowCount(); n > 0) {
        MSFlexGrid1->setCurrentIndex(items_->index(n - 1, kItemIdColumn));
        MSFlexGrid1->scrollTo(items_->index(n - 1, kItemIdColumn));
    }
}

void frmInvoice::cmdDeleteItem_Click()
{
    if (items_->rowCount() == 0) {
        state_.prompt->info("No records are available for deletion");
        return;
    }
    std::vector<qint64> chosen;
    for (int r = 0; r < items_->rowCount(); ++r)
        if (MSFlexGrid1->selectionModel()->isRowSelected(r, QModelIndex())) chosen.push_back(items_->rows()[size_t(r)].index());
    // With an item cell current the user is first shown how to choose a row;
    // otherwise an invoice held elsewhere is said before anything else.
    const QModelIndex current = MSFlexGrid1->currentIndex();
    if (chosen.empty() && current.isValid() && current.column() != kSelectorColumn) {
        state_.prompt->info(kSelectRow);
        return;
    }
    if (refuseHeldRow()) return;
    // No row chosen: said at once, with no edit begun. Taking the lock only
    // to give it back (a browsed invoice's edit cancelled) before this very
    // message would leave the screen, the file and the lock as they are now.
    if (chosen.empty()) {
        state_.prompt->info(kSelectRow);
        return;
    }
    const bool wasBrowsing = mode == Mode::Browse;
    // The rows were chosen as the grid showed them: a change saved elsewhere
    // since, up to the lock this press takes, is named before any goes.
    const app::EditSnapshot asShown = shownRecord();
    SetAddEditMode();
    if (mode != Mode::Edit && mode != Mode::Add) return;
    // Begun from browsing, nothing was typed: a change met is told as this
    // press's, and the edit the press began ends, its lock given back.
    const QScopedValueRollback notDone(commandNotDone_, wasBrowsing ? kNothingRemoved : QString());
    commandMetChange_ = false;
    const auto endPressEdit = [&] {
        if (wasBrowsing && std::exchange(commandMetChange_, false)) cmdCancel_Click();
    };
    if (wasBrowsing) checkFrom(asShown);
    if (!UpdateRecordset()) {
        endPressEdit();
        return;
    }
    int n = 0;
    // Under the save's check, as the items written just before (nothing
    // removed where it refused: the grid shows the items as they stand).
    if (!checkedWrite([&] { n = posting_.removeItems(shownIndex_, chosen); })) {
        UpdateGrid();
        endPressEdit();
        return;
    }
    if (n > 0) itemsChanged_ = true;
    UpdateGrid();
    ComputeTotals();
    if (n == 0) {
        if (wasBrowsing) cmdCancel_Click();
        state_.prompt->info(kSelectRow);
    }
}

} // namespace invoices
