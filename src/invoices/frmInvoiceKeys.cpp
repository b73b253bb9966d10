// The invoice screen's keyboard and mouse helpers: the item editor's keys,
// the pickers' hover and the invoice-number box's leave step.
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"

#include "data/Catalogue.h"
#include "data/Database.h"
#include "ui/ControlWatch.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace invoices {

using app::Mode;

void frmInvoice::installItemKeys()
{
    MSFlexGrid1->setItemDelegate(new ItemGridKeys(MSFlexGrid1));
    // The first character typed into an item cell starts the edit and takes the lock.
    watchCellEditors(MSFlexGrid1);
    ui::onFocusLeft(txtInvoice, [this] { txtInvoice_LostFocus(); });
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
        data::Database& db = posting_.database();
        const QString items = data::quoteName(tables_.items);
        bool none = false;
        try {
            none = db.scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Invoice Index] = ?").arg(items), {shownIndex_})
                       .toInt() == 0;
        } catch (const data::DbError&) {
        }
        if (none) {
            itemsChanged_ = true;
            for (int attempt = 0; attempt < 3; ++attempt) {
                try {
                    db.execute(QString("INSERT INTO %1 ([Invoice Index]) VALUES (?)").arg(items), {shownIndex_});
                    break;
                } catch (const data::DbError&) {
                }
            }
            UpdateGrid();
        }
    }
    cmdInsert->setEnabled(true);
    cmdDeleteItem->setEnabled(true);
}

} // namespace invoices
