#include "output/OutputServices.h"

#include "app/MainMDI.h"
#include "output/LabelDialogs.h"
#include "output/frmPopupEmail.h"
#include "output/frmPrintPopup.h"
#include "platform/mail/ClientMailing.h"
#include "platform/mail/Mail.h"
#include "platform/reports/MailAdapter.h"
#include "platform/reports/PreviewWidget.h"  // ReportRunner.h needs it complete
#include "platform/reports/ReportRunner.h"

#include <QLineEdit>
#include <QTextEdit>

namespace output {

bool RunnerAdapter::run(const reports::ReportRequest& request)
{
    if (state_ && state_->gDatabase) runner_.setDatabase(state_->gDatabase);
    return runner_.run(request);
}

LabelKind labelKindOf(const QString& selection)
{
    return selection.trimmed().startsWith("{Invoices.", Qt::CaseInsensitive) ? LabelKind::Invoice : LabelKind::Client;
}

OutputServices::OutputServices(app::AppState& state, reports::ReportRunner& runner, ClientMailing* mailing,
                               QWidget* dialogParent)
    : state_(state), runner_(&runner), adapter_(runner, &state), mailSender_(platform::mail::senderFromSettings(state.settings)),
      mailLayer_(state), mailing_(mailing ? mailing : &mailLayer_), parent_(dialogParent),
      previews_(std::make_unique<InvoicePreviews>(state))
{
    if (mailSender_) {
        // Read at each message: My Information may change while the program runs.
        invoiceMail_ = std::make_unique<reports::MailLayerSender>(*mailSender_, [this] {
            return state_.gDatabase ? platform::mail::ownAddress(*state_.gDatabase) : platform::mail::Address{};
        });
        runner.setMailSender(invoiceMail_.get());
    }
    // The invoice that Send attaches (rich text, Word or HTML) carries the
    // logo the preview and the printout show: the runner's runs place it too,
    // with the one logo measure the previews keep. In HTML the picture goes
    // inside the file as a data address: a picture file beside it would not
    // travel with the attachment, and a mail program or browser opening the
    // attachment alone shows the picture only when it is inside.
    runner.setSectionFormatHook(kLogoSection, [this](reports::SectionFormat& f) { placeInvoiceLogo(previews_->logo(), f); });
}

OutputServices::~OutputServices()
{
    // The runner may outlive this (the main window keeps both): it no longer calls back here.
    if (runner_) runner_->clearSectionFormatHook(kLogoSection);
}

void OutputServices::showInvoicePreview(InvoiceTables tables, const QString& selection)
{
    previews_->show(tables, selection);
}

void OutputServices::showMailingLabels(const QString& selection, const QString& sort)
{
    showBatchLabels(state_, adapter_, labelKindOf(selection), selection, sort, parent_);
}

void OutputServices::mailClients(const QString& query, const QVariantList& params, const std::vector<qint64>& listOrder)
{
    frmOutlook dialog(state_, *mailing_, parent_, &clientMailDraft_);
    dialog.myQuery = query;
    dialog.myParams = params;
    dialog.myListOrder = listOrder;
    dialog.exec();
}

PrintResult OutputServices::printText(const QString& text)
{
    frmPrintPopup dialog(state_, parent_);
    dialog.RichTextBox1->setPlainText(text);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
    return dialog.printerMissing() ? PrintResult::NoPrinter : PrintResult::Printed;
}

namespace {

// Keeps the program's OutputServices alive as long as the main window.
class OutputServicesHolder : public QObject {
    Q_OBJECT
public:
    OutputServicesHolder(app::MainMDI& mdi, reports::ReportRunner& runner)
        : QObject(&mdi), services(mdi.state(), runner, nullptr, &mdi)
    {
        setObjectName("OutputServicesHolder");
    }
    OutputServices services;
};

} // namespace

OutputServices& registerOutputs(app::MainMDI& mdi)
{
    OutputServices& output = (new OutputServicesHolder(mdi, mdi.reportRunner()))->services;
    mdi.registerReportLayout("Invoices.dsr", [&output](const app::ReportRequest& r) {
        const bool archived = r.selection.trimmed().startsWith("{InvoicesArchive.", Qt::CaseInsensitive);
        output.showInvoicePreview(archived ? InvoiceTables::Archive : InvoiceTables::Current, r.selection);
    });
    mdi.registerReportLayout(kArchivedInvoiceLayout, [&output](const app::ReportRequest& r) {
        output.showInvoicePreview(InvoiceTables::Archive, r.selection);
    });
    mdi.registerDialog(app::screens::frmMailLblClient, [&output](app::MainMDI& m, const app::GoTo&) -> QDialog* {
        app::AppState& state = m.state();
        return new frmMailLblClient(state, output.runner(), state.gMailLabelSelection, state.gMailLabelSort, &m);
    });
    mdi.registerDialog(app::screens::frmPopupEmail, [&output](app::MainMDI& m, const app::GoTo& request) -> QDialog* {
        const auto* mail = std::get_if<app::InvoiceMail>(&request);
        if (!mail) return nullptr;
        auto* dialog = new frmPopupEmail(m.state(), output.runner(), &m, output.mailSender());
        dialog->selectedRecord = mail->selection;
        dialog->invoiceTable = mail->table;
        dialog->invoiceIndex = mail->index;
        dialog->txtTo->setText(mail->to);
        dialog->txtSubject->setText(mail->subject);
        dialog->RichTextBox1->setPlainText(mail->message);
        return dialog;
    });
    return output;
}

} // namespace output

#include "OutputServices.moc"
