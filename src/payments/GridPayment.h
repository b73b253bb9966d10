#pragma once
// The payments list and the archived payments list: the list browser over
// Payments or PaymentsArchive, newest payment first, whose go-to shows the
// payment's client on the Main Screen. On the current list the delete takes
// back what each payment moved and the archive move keeps the client link;
// the archived list deletes only, and no balance moves. Everything that tells
// the two apart is the list description and the table.
#include "grids/ListBrowser.h"
#include "payments/PaymentPosting.h"

#include "app/GoTo.h"

namespace app { class FileBusyMet; class MainMDI; }
namespace output { class OutputServices; }

namespace payments {

enum class PaymentList { Current, Archive };

const grids::ListDefinition& paymentsDefinition();
const grids::ListDefinition& paymentsArchiveDefinition();

class GridPayment : public grids::ListBrowser, public app::GoToTarget {
    Q_OBJECT
public:
    GridPayment(PaymentList which, app::AppState& state, grids::ListServices* services, QWidget* parent = nullptr);

    bool archived() const { return which_ == PaymentList::Archive; }
    // The archive move; null on the archived list.
    QPushButton* cmdArchive = nullptr;

    // Narrows the list to the payments of the named client.
    void LookupClient(const QString& clientName);
    // app::ClientPayments narrows the list as it opens.
    void takeGoTo(const app::GoTo& request) override;

    void cmdDelete_Click() override;
    void cmdArchive_Click();
    void cmdGoTo_Click() override;
    bool altKey(QChar letter) override;
    QString altLetters() const override;

private:
    // The delete or the archive move of the ticked rows, with its messages.
    void onMarked(const QString& noun, const QString& verb, const QString& checkWord,
                  const std::function<PaymentResult(PaymentPosting&)>& op);
    // The message for a delete or archive move that wrote nothing; `busy`,
    // made before it ran, tells whether the busy file was the cause.
    void reportRefusal(const PaymentResult& r, const app::FileBusyMet& busy);
    // What a delete tells of the notes it left on their invoices.
    static QString notesLeftText(const QStringList& notes);
    // The archived list's delete: the ticked rows alone, no balance.
    void deleteArchived();

    PaymentList which_;
};

GridPayment* createGridPayment(PaymentList which, app::AppState& state, output::OutputServices* output);
// Registers the two payment lists (GridPayment, GridPaymentArch) with the main window.
void registerPaymentLists(app::MainMDI& mdi, output::OutputServices& output);

} // namespace payments
