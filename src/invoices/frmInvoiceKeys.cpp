// The invoice screen's keyboard and mouse helpers: the item editor's keys,
// the pickers' hover and the number and name boxes' leave steps.
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"

#include "ui/ControlWatch.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace invoices {

using app::Mode;

void frmInvoice::installItemKeys()
{
    MSFlexGrid1->setItemDelegate(new ItemGridKeys(MSFlexGrid1));
    // The first character typed into an item cell starts the edit and takes the lock.
    watchCellEditors(MSFlexGrid1);
    ui::onFocusLeft(txtInvoice, [this] { txtInvoice_LostFocus(); });
    ui::onFocusLeft(txtClient, [this] { txtClient_LostFocus(); });
}

void frmInvoice::dropItemEditor()
{
    QAbstractItemDelegate* delegate = MSFlexGrid1->itemDelegate();
    for (QLineEdit* editor : MSFlexGrid1->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        // The view stops listening to the editor before it takes the focus
        // away, so the text is never committed.
        if (delegate && editor->isVisible()) emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void frmInvoice::txtInvoice_LostFocus()
{
    if (txtInvoice->text().isEmpty()) return;
    // A new invoice always keeps one item line to type into.
    if (mode == Mode::Add && shownIndex_ != 0) {
        try {
            if (!store_.hasItems(shownIndex_)) {
                store_.addEmptyItem(shownIndex_);
                itemsChanged_ = true;
                UpdateGrid();
            }
        } catch (const data::DbError& e) {
            // No line was added: the user can add one with the item button.
            tellFailure(e);
        }
    }
    cmdInsert->setEnabled(true);
    cmdDeleteItem->setEnabled(true);
}

} // namespace invoices
