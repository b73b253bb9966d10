#pragma once
// What the rest of the program opens of the invoice reports, mailing labels,
// e-mail and print options: one object for the running program, made by the
// main window with the shared report runner and the mail layer.
//
//   invoice screens, invoices lists, payment pop-up -> showInvoicePreview
//   clients list, invoices list (print "Mailing Labels") -> showMailingLabels
//   Main Screen (print "Mailing Label")              -> the frmMailLblClient dialog
//   invoice screen (Send)                             -> the frmPopupEmail dialog
//   clients list (e-mail)                             -> mailClients
//   calendar (print)                                  -> printText
#include "app/AppState.h"
#include "output/LabelSheets.h"
#include "output/ReportRunning.h"
#include "output/frmInvRpt.h"
#include "output/frmOutlook.h"

#include <QPointer>
#include <QVariantList>
#include <memory>

class QWidget;

namespace app {
class MainMDI;
}
namespace platform::mail {
class MailSender;
}
namespace reports {
class ReportRunner;
class MailLayerSender;
}

namespace output {

// The shared report runner seen through the dialogs' interface.
// With the program's state, every run reads the database the program has
// open at that moment (restore and compact open it anew).
class RunnerAdapter : public ReportRunning {
public:
    explicit RunnerAdapter(reports::ReportRunner& runner, const app::AppState* state = nullptr)
        : runner_(runner), state_(state) {}
    bool run(const reports::ReportRequest& request) override;

private:
    reports::ReportRunner& runner_;
    const app::AppState* state_;
};

// The kind of labels a selection formula asks for, by the table it names.
LabelKind labelKindOf(const QString& selection);

enum class PrintResult { Printed, Cancelled, NoPrinter };

class OutputServices {
public:
    // Sets the runner's e-mail destination to the mail layer (the sendmail
    // command this workstation's settings name). Without a
    // mailing of its own, client mailings go through the mail layer too.
    OutputServices(app::AppState& state, reports::ReportRunner& runner, ClientMailing* mailing = nullptr,
                   QWidget* dialogParent = nullptr);
    ~OutputServices();

    ReportRunning& runner() { return adapter_; }
    // The mail layer's sender behind the runner's e-mail destination.
    platform::mail::MailSender* mailSender() { return mailSender_.get(); }
    InvoicePreviews& previews() { return *previews_; }
    void setClientMailing(ClientMailing* mailing) { mailing_ = mailing; }

    // The invoice preview of the current ("{Invoices.Index} = 12") or the
    // archived ("{InvoicesArchive.Index} = 12") invoices, shown without blocking.
    void showInvoicePreview(InvoiceTables tables, const QString& selection);
    // The batch label form of the list that asks (clients or invoices), shown
    // without blocking, with the selection and sort of that list.
    void showMailingLabels(const QString& selection, const QString& sort);
    // "Email" for the clients the query yields, modal; individual messages
    // go in `listOrder` (the clients' Index as the clients list shows them).
    void mailClients(const QString& query, const QVariantList& params, const std::vector<qint64>& listOrder = {});
    // "Print Options" for a text, modal.
    PrintResult printText(const QString& text);

private:
    app::AppState& state_;
    QPointer<reports::ReportRunner> runner_;
    RunnerAdapter adapter_;
    std::unique_ptr<platform::mail::MailSender> mailSender_;
    std::unique_ptr<reports::MailLayerSender> invoiceMail_;
    MailLayerMailing mailLayer_;
    ClientMailing* mailing_;
    // The typing of an individual mailing that did not go out whole, for the
    // next chooser of the session.
    MailDraft clientMailDraft_;
    QWidget* parent_;
    std::unique_ptr<InvoicePreviews> previews_;
};

// Makes the program's one OutputServices, kept by the main window over its
// report runner, and registers what screens open of it by name: the invoice
// layout drawn with the fitted logo ("Invoices.dsr", for the current or the
// archived invoices by the selection's table), the one-label form
// (frmMailLblClient) and the invoice e-mail dialog (frmPopupEmail, with an
// app::InvoiceMail). Called once, by the program's screen catalogue.
OutputServices& registerOutputs(app::MainMDI& mdi);

} // namespace output
