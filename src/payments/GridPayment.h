#pragma once
// The payments list: the list browser over Payments, newest payment first,
// whose delete takes back what each payment moved, whose archive move keeps
// the client link, and whose go-to shows the payment's client on the Main Screen.
#include "grids/ListBrowser.h"
#include "payments/PaymentPosting.h"

namespace reports { class ReportRunner; }
namespace output { class OutputServices; }

namespace payments {

const grids::ListDefinition& paymentsDefinition();

class GridPayment : public grids::ListBrowser {
    Q_OBJECT
public:
    GridPayment(app::AppState& state, grids::ListServices* services, QWidget* parent = nullptr);

    QPushButton* cmdArchive;

    // Narrows the list to the payments of the named client.
    void LookupClient(const QString& clientName);

    void cmdDelete_Click() override;
    void cmdArchive_Click();
    void cmdGoTo_Click() override;
    bool altKey(QChar letter) override;
    QString altLetters() const override;

private:
    // The delete or the archive move of the ticked rows, with its messages.
    void onMarked(const QString& noun, const QString& verb, const QString& checkWord, PaymentResult (PaymentPosting::*op)());
    // The message for a delete or archive move that wrote nothing.
    void reportRefusal(const PaymentResult& r);
};

GridPayment* createGridPayment(app::AppState& state, reports::ReportRunner* runner, output::OutputServices* output);

} // namespace payments
