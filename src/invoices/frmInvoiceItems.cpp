// The invoice screen's items: the grid of the invoice shown, read from the
// file and laid out, what a cell typed into may hold, and the item buttons,
// which add and remove item rows through InvoicePosting under the invoice's
// add or edit (a Cancel puts them back from the undo copy).
#include "invoices/frmInvoice.h"

#include "app/ScreenNames.h"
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
#include <algorithm>
#include <QTableView>

namespace invoices {

const ui::KeptChoice::Keeper& itemGridKeeper();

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

// An item as the grid shows it: by its Item ID and its description.
QString itemName(const ItemRow& r)
{
    QStringList name;
    if (!r.itemId.trimmed().isEmpty()) name << r.itemId.trimmed();
    if (!r.description.trimmed().isEmpty()) name << "\"" + r.description.trimmed() + "\"";
    return name.isEmpty() ? QString("an item with no Item ID or description") : "item " + name.join(" ");
}

const ui::KeptChoice::Keeper kItemGrid{"the timed re-read of the invoice's items",
                                       {app::screens::frmInvoice, app::screens::frmInvoiceArchive}};

} // namespace

const ui::KeptChoice::Keeper& itemGridKeeper() { return kItemGrid; }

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
    // What the user chooses is kept as the items it names; the screen's own refills change nothing of it.
    const auto chosen = [this] {
        if (!filling()) takeItemChoice();
    };
    connect(MSFlexGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, chosen);
    connect(MSFlexGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, chosen);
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
        // and so does the cell stood on, on the items they name, wherever
        // another workstation's change has moved them.
        items_->showAgain(std::move(rows));
        putItemChoiceBack();
        SetColumns();
        return true;
    }
    items_->show(std::move(rows));
    SetColumns();
    backOnCell();
    takeItemChoice();
    return true;
}

void frmInvoice::takeItemChoice()
{
    const std::vector<ItemRow>& rows = items_->rows();
    const QModelIndex cur = MSFlexGrid1->currentIndex();
    qint64 current = 0;
    choiceColumn_ = -1;
    if (cur.isValid() && size_t(cur.row()) < rows.size()) {
        current = rows[size_t(cur.row())].index();
        choiceColumn_ = cur.column();
    }
    std::vector<ui::KeptChoice::Row> chosen;
    std::vector<int> chosenRows;
    bool first = true;
    for (const QItemSelectionRange& r : MSFlexGrid1->selectionModel()->selection()) {
        chosenLeft_ = first ? r.left() : std::min(chosenLeft_, r.left());
        chosenRight_ = first ? r.right() : std::max(chosenRight_, r.right());
        first = false;
        for (int row = r.top(); row <= r.bottom() && size_t(row) < rows.size(); ++row)
            if (std::find(chosenRows.begin(), chosenRows.end(), row) == chosenRows.end()) chosenRows.push_back(row);
    }
    std::sort(chosenRows.begin(), chosenRows.end());
    for (int row : chosenRows) chosen.push_back({rows[size_t(row)].index(), itemName(rows[size_t(row)])});
    chosenItems_.take(current, std::move(chosen));
}

void frmInvoice::putItemChoiceBack()
{
    std::vector<qint64> shown;
    for (const ItemRow& r : items_->rows()) shown.push_back(r.index());
    const ui::KeptChoice::Place place = chosenItems_.over(shown);
    QItemSelectionModel* sel = MSFlexGrid1->selectionModel();
    // Where the grid stands now; when that is where the choice stands, it is
    // left alone, and with it where a Shift-extension starts.
    std::vector<int> chosenNow;
    for (const QItemSelectionRange& r : sel->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (std::find(chosenNow.begin(), chosenNow.end(), row) == chosenNow.end()) chosenNow.push_back(row);
    std::sort(chosenNow.begin(), chosenNow.end());
    const QModelIndex cur = MSFlexGrid1->currentIndex();
    const int currentNow = cur.isValid() ? cur.row() : -1;
    if (chosenNow == place.chosen && currentNow == place.current &&
        (place.current < 0 || cur.column() == choiceColumn_))
        return;
    QAbstractItemModel* m = MSFlexGrid1->model();
    // Standing on the cell opens no editor: the user has not come to it.
    const QAbstractItemView::EditTriggers triggers = MSFlexGrid1->editTriggers();
    MSFlexGrid1->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    sel->setCurrentIndex(place.current >= 0 ? m->index(place.current, choiceColumn_) : QModelIndex(),
                         QItemSelectionModel::NoUpdate);
    QItemSelection chosen;
    for (int row : place.chosen) chosen.select(m->index(row, chosenLeft_), m->index(row, chosenRight_));
    sel->select(chosen, QItemSelectionModel::ClearAndSelect);
    MSFlexGrid1->setEditTriggers(triggers);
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
    // A row chosen that another workstation removed since is named, and
    // nothing is removed in its place: the user chooses again.
    if (chosenItems_.anyGone()) {
        const bool one = chosenItems_.gone().size() == 1;
        state_.prompt->info(QString(one ? "The item you chose, " : "The items you chose, ") + chosenItems_.goneNames() +
                            (one ? ", has" : ", have") + " been removed on another workstation since. Nothing has been removed: choose the rows "
                            "to remove again by clicking the Grey Cell to the left of each.");
        chosenItems_.goneTold();
        return;
    }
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
