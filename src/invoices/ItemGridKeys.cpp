#include "invoices/ItemGridKeys.h"

#include "ui/Refusal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace invoices {

EditorKeyMove editorKey(int key, const EditorKeyState& s)
{
    EditorKeyMove m{false, s.row, s.column, false};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m.consumed = true;
        if (s.column < kTaxColumn) m.column = s.column + 1;
        else m.leaveGrid = true;
        return m;
    case Qt::Key_Down:
        m.consumed = true;
        if (s.row < s.lastRow) m.row = s.row + 1;
        return m;
    case Qt::Key_Up:
        m.consumed = true;
        if (s.row > 0) m.row = s.row - 1;
        return m;
    case Qt::Key_Right:
    case Qt::Key_Left:
        break;
    default:
        return m;
    }
    const bool right = key == Qt::Key_Right;
    const bool empty = s.textLength == 0;
    auto step = [&] {
        m.consumed = true;
        if (right && s.column < kTaxColumn) m.column = s.column + 1;
        if (!right && s.column > kItemIdColumn) m.column = s.column - 1;
    };
    if (!empty && s.selectionStart == s.textLength) {
        // Caret at the end: only Right crosses over; Left moves the caret.
        if (right) step();
    } else if (!empty && s.selectionStart == 0 && s.selectionLength == 0) {
        if (!right) step();
    } else if (empty || s.selectionLength == s.textLength) {
        step();
    }
    return m;
}

int typingLimit(int column)
{
    switch (column) {
    case kItemIdColumn: return 50;
    case kDescriptionColumn: return 250;
    // A price or a percent is taken whole: its reader refuses what it cannot
    // hold, with a word, rather than the cell dropping typed digits.
    default: return 32767;
    }
}

Qt::Alignment editorAlignment(int column)
{
    return (column == kUnitPriceColumn || column == kTaxColumn) ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                : (Qt::AlignLeft | Qt::AlignVCenter);
}

ItemGridKeys::ItemGridKeys(QTableView* grid)
    : ui::AmountCells(grid, [](int column) { return column == kUnitPriceColumn; }), grid_(grid)
{
    // A click on the cell that is current already opens its editor at once, as
    // a click on another cell does. The view's own rule for that click (the
    // selected cell clicked) waits out the double-click time before it opens
    // the editor and drops every key typed meanwhile, so an Item ID typed right
    // after the click was lost.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        // A cell whose editor is open already (a refused cell among them) keeps it as it is.
        if (at != grid_->currentIndex() || grid_->indexWidget(at)) return;
        if (at.flags() & Qt::ItemIsEditable) grid_->edit(at);
    });
}

QWidget* ItemGridKeys::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    // The box that floats over the cell being typed into.
    if (w) w->setObjectName("Text1");
    // The box goes by its column's heading: what a message about it calls it.
    if (w) w->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setAlignment(editorAlignment(index.column()));
    return w;
}

void ItemGridKeys::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // A limit never cuts text the cell already holds; it only refuses more.
        e->setMaxLength(std::max(typingLimit(index.column()), int(e->text().size())));
        e->selectAll();
    }
}

bool ItemGridKeys::eventFilter(QObject* o, QEvent* e)
{
    auto* editor = qobject_cast<QLineEdit*>(o);
    if (editor && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // A message box or another program taking the activation is no
        // leaving of the cell: the editor stays as typed, and takes the focus
        // back with its window. Committing here would close the editor under
        // the box and leave the focus to nothing when the box goes.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
        QPointer<QLineEdit> guard(editor);
        if (ui::leavingToAbandon()) {
            // Cancel throws the typing away: nothing is checked or written.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return false;
        }
        // Another cell of the grid takes the focus when a cell is left; anything else is the grid being left.
        const QWidget* to = QApplication::focusWidget();
        const bool leaving = !(to && (to == grid_ || grid_->isAncestorOf(to)));
        if (commitRefused(editor, leaving)) return false;
        if (guard) emit closeEditor(guard, QAbstractItemDelegate::NoHint);
        return false;
    }
    if (editor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && grid_->currentIndex().isValid()) {
            // Tab moves on from the cell once its text is taken; a refused text keeps the editor on its cell.
            QPointer<QLineEdit> guard(editor);
            if (!commitRefused(editor, false) && guard)
                emit closeEditor(guard, k->key() == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                                : QAbstractItemDelegate::EditPreviousItem);
            return true;
        }
    }
    if (editor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        const QModelIndex cur = grid_->currentIndex();
        if (mods == Qt::NoModifier && cur.isValid()) {
            EditorKeyState s;
            s.row = cur.row();
            s.column = cur.column();
            s.lastRow = grid_->model()->rowCount() - 1;
            s.textLength = int(editor->text().size());
            s.selectionStart = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
            s.selectionLength = int(editor->selectedText().size());
            const EditorKeyMove m = editorKey(k->key(), s);
            if (m.consumed) {
                apply(editor, m);
                return true;
            }
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                // Changing the limit puts the caret at the end: the selection the key types over is kept.
                const int limit = std::max(typingLimit(s.column), s.textLength);
                if (editor->maxLength() != limit) {
                    const int start = editor->selectionStart(), length = s.selectionLength;
                    const int caret = editor->cursorPosition();
                    editor->setMaxLength(limit);
                    if (length > 0) editor->setSelection(start, length);
                    else editor->setCursorPosition(caret);
                }
            }
        }
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

bool ItemGridKeys::commitRefused(QLineEdit* editor, bool leavingGrid)
{
    QPointer<QLineEdit> guard(editor);
    grid_->setProperty("cellRefused", false);
    grid_->setProperty("focusLeavingGrid", leavingGrid);
    emit commitData(editor);
    grid_->setProperty("focusLeavingGrid", false);
    if (!grid_->property("cellRefused").toBool()) return false;
    // The refused text stays as typed, all selected, as a box keeps what was
    // typed into it: the user mends it rather than typing it all again, and
    // the cell never shows a value ("0,00 €") nobody typed.
    grid_->setProperty("cellRefused", false);
    if (guard) {
        guard->selectAll();
        guard->setFocus();
    }
    return true;
}

void ItemGridKeys::apply(QLineEdit* editor, const EditorKeyMove& m)
{
    const QModelIndex cur = grid_->currentIndex();
    const bool move = m.leaveGrid || m.row != cur.row() || m.column != cur.column();
    if (!move) return;
    QPointer<QLineEdit> guard(editor);
    if (commitRefused(editor, m.leaveGrid)) return;
    if (guard) emit closeEditor(guard, QAbstractItemDelegate::NoHint);
    if (m.leaveGrid) {
        focusNextControl();
        return;
    }
    // Committing can reload the grid (a refused lock shows the stored items again).
    if (m.row >= 0 && m.row < grid_->model()->rowCount() && m.column < grid_->model()->columnCount()) {
        grid_->setCurrentIndex(grid_->model()->index(m.row, m.column));   // opens the editor there
    }
}

void ItemGridKeys::focusNextControl()
{
    QWidget* w = grid_->nextInFocusChain();
    for (int guard = 0; w && w != grid_ && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        if (grid_->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    grid_->setFocus(Qt::TabFocusReason);
}

} // namespace invoices
