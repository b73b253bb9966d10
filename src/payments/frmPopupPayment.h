#pragma once
// The "Add Payment" pop-up of the Main Screen's clients tab: one payment of
// one client, its date and amount, the invoice it settles ticked in the
// client's invoice list, and whether it lowers the client's balance. Apply
// books it through PaymentPosting in one transaction; "Apply and Print
// Receipt" then previews the invoice that took it, or a receipt.
//
// Other screens open it through payments/PaymentPopup.h, never through its controls.
#include "app/AppState.h"
#include "app/GoTo.h"
#include "payments/PaymentPosting.h"

#include "ui/Dialog.h"
#include "ui/KeptChoice.h"

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class AmountCells;
class DatePicker;
}

namespace payments {

// The pop-up's refill of the client's invoices keeps the invoice the user ticked.
const ui::KeptChoice::Keeper& invoiceTickKeeper();

// The invoice preview, the receipt and the help page go through the
// program's services (state.services).
class frmPopupPayment : public ui::Dialog {
    Q_OBJECT
public:
    explicit frmPopupPayment(app::AppState& state, QWidget* parent = nullptr);
    ~frmPopupPayment() override;

    // The hand-over: the client whose Index the request names becomes the
    // pop-up's client (none when there is no such row: Apply then refuses),
    // and the date box, the name and the balance show the request's texts.
    void handOver(const app::PaymentFor& request);
    qint64 clientIndex() const { return clientIndex_; }

    // Fills the invoice list of the pop-up's client; a tick made before stays
    // on its invoice, and the user is told when that invoice is now held.
    void UpdateGrid();
    // Books the payment from the window's inputs. Sets applyCancelled when
    // nothing was written (declined, refused or failed), else appliedInvoiceIndex.
    void UpdateTables();

    // The checks run when the date box and the amount box lose the focus.
    void txtDate_LostFocus();
    void txtAmount_LostFocus();
    // A click or double click in the invoice list; rows as the list counts
    // them (0 = the header row).
    void MSFlexGrid1_Click(int row, int col);
    // The list as the user sees it: row 0 is the header row.
    int gridRows() const;
    QString gridText(int row, int col) const;
    // The first ticked invoice's Index, 0 when none is ticked.
    qint64 tickedInvoice() const;
    QString tickedNumber() const;   // the Invoice Number of the ticked row (empty: none)

    bool applyCancelled = false;
    qint64 appliedInvoiceIndex = 0;
    // What the last apply did (its payment row, the client as stored after it).
    const PaymentResult& lastResult() const { return result_; }

    QLabel *lblClient, *lblBalance;
    QLineEdit *txtDate, *txtAmount;
    QPushButton *cmdDateOpen, *cmdDateClose;
    QCalendarWidget* mvwDate;
    QTableWidget* MSFlexGrid1;
    QPushButton *cmdApplyPrint, *cmdApply, *cmdClose;
    QCheckBox* chkUpdateClient;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void chkUpdateClient_Click();
    void cmdApply_Click();
    void cmdApplyPrint_Click();
    // The two apply buttons' common start: the minimum inputs, then the
    // apply; true when the payment was booked.
    bool applyFromButton();
    // The inputs read for an apply; false, after telling the user, when one is missing or bad.
    bool readInputs(NewPayment& p);
    void tellClientGone(qint64 client, const QString& text);
    // Tells the user why an apply wrote nothing.
    void SetColumns();
    // The tick the list shows is the user's choice: the invoice it names.
    void takeTick();

    app::AppState& state_;
    ui::DatePicker* datePicker_ = nullptr;
    qint64 clientIndex_ = 0;
    qint64 clientGone_ = 0;   // the client asked for, deleted before the pop-up read it
    ui::AmountCells* cells_ = nullptr;   // the list's cell painter
    QString clientName_;
    bool listFilled_ = false;
    // The invoice ticked, by its Index, over every refill; one gone meanwhile
    // is kept as gone, for Apply to name rather than book the payment to none.
    ui::KeptChoice tick_{invoiceTickKeeper()};
    // The ticked invoice the user has been told is held elsewhere (0: none).
    qint64 toldHeld_ = 0;
    PaymentResult result_;
};

} // namespace payments
