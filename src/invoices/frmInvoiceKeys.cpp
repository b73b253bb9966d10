// The invoice screen's keyboard and mouse helpers: the item editor's keys,
// the pickers' hover and the invoice-number box's leave step.
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"

#include "data/Catalogue.h"
#include "data/Database.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace invoices {

using app::Mode;

namespace {

// Runs a step when a control loses the focus (before the control's other focus handling).
class FocusOutWatch : public QObject {
public:
    FocusOutWatch(QWidget* w, std::function<void()> step) : QObject(w), step_(std::move(step))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A message box or another window taking the focus is not the user leaving the control.
        if (e->type() == QEvent::FocusOut && step_) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) step_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> step_;
};

} // namespace

void frmInvoice::installItemKeys()
{
    MSFlexGrid1->setItemDelegate(new ItemGridKeys(MSFlexGrid1));
    new FocusOutWatch(txtInvoice, [this] { txtInvoice_LostFocus(); });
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
