#pragma once
// The invoices lists: the list browser with two views on one window, the
// invoices and the items of one chosen invoice. The current list deletes with
// the reverse posting of the balance chain and moves ticked invoices to the
// archive; the archived list only deletes, and no balance moves. Everything
// that tells the two apart is the configuration below and the invoice tables.
#include "app/GoTo.h"
#include "grids/ListBrowser.h"
#include "invoices/InvoicePosting.h"

namespace app { class MainMDI; }
namespace output { class OutputServices; }

namespace invoices {

// What one invoices list is, besides its two list definitions.
struct InvoiceListConfig {
    InvoiceTables tables;
    QString screenName;          // the list's own name in the main window
    QString recordScreen;        // the invoice screen its go-to and entry form open

    static const InvoiceListConfig& current();
    static const InvoiceListConfig& archive();
};

// The invoices view and the items view of the current (`archived` false) or the archived list.
const grids::ListDefinition& invoicesListDefinition(bool archived);
const grids::ListDefinition& invoiceItemsListDefinition(bool archived);

class GridInvoice : public grids::ListBrowser {
    Q_OBJECT
public:
    GridInvoice(const InvoiceListConfig& config, app::AppState& state, grids::ListServices* services,
                QWidget* parent = nullptr);

    const InvoiceListConfig& config() const { return config_; }
    bool archived() const { return !config_.tables.postsBalances(); }

    QPushButton* cmdGrid2;             // "View Invoice Items": shown in the invoices view
    QPushButton* cmdGrid1;             // "View Invoices": shown in the items view
    QPushButton* cmdArchive = nullptr; // the archive move; the current list only

    enum { InvoicesView = 0, ItemsView = 1 };

    void cmdGrid2_Click();
    void cmdGrid1_Click();
    void cmdDelete_Click() override;
    // The invoices view's Print (its reports and its mailing labels) refuses
    // ticked invoices never saved, naming them, as Invoices Entry's Print does.
    void cmdPrint_Click() override;
    void cmdArchive_Click();
    void cmdGoTo_Click() override;
    void cmdEntryForm_Click() override;
    bool altKey(QChar letter) override;
    QString altLetters() const override;

private:
    struct Texts {
        QString noneTicked, question, questionTitle, refusedHeading;
    };
    // A command over the rows ticked in view `target`: none ticked, the
    // question, the command in one transaction, the list in use again, then
    // what was refused.
    void onTicked(const Texts& t, int target, const std::function<TickedResult(InvoicePosting&)>& command);
    QString refusalText(const QString& heading, const std::vector<TickedRefusal>& refused);
    // The buttons that depend on the view in use, after each of its queries.
    void viewButtons(bool rebuilt);
    void openRecordScreen(const app::GoTo& request = {});
    // The `Index` of the invoices view's highlighted row, if it shows an invoice.
    std::optional<qint64> highlightedInvoice();

    const InvoiceListConfig& config_;
};

// The two lists with the running program's services, for the main window's registry.
void registerInvoiceLists(app::MainMDI& mdi, output::OutputServices& output);

} // namespace invoices
