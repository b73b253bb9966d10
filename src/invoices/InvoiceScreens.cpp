#include "invoices/InvoiceScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/frmAddBilling.h"
#include "invoices/frmInvoice.h"
#include "output/OutputServices.h"
#include "output/frmPopupEmail.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"

#include <QLineEdit>
#include <QTextEdit>
#include <memory>

namespace invoices {

namespace {

frmInvoice* create(app::MainMDI& mdi, bool archive)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmInvoice(state, archive ? InvoiceTables::archive() : InvoiceTables::current());
    auto* runner = new reports::ReportRunner(state.gDatabase, screen);
    const QString grid = archive ? app::screens::GridInvoiceArch : app::screens::GridInvoice;
    screen->hooks.showGrid = [&mdi, grid] {
        if (!mdi.screens().isRegistered(grid)) return;
        if (QWidget* w = mdi.openScreen(grid)) w->setFocus();
    };
    screen->hooks.showHelp = [&state] { platform::help::ShowHelp(state, 1030); };
    screen->hooks.showBilling = [&state, screen, archive](const QString& name) {
        state.gAddBillingCaller = archive ? "InvoiceArchive" : "Invoice";
        clients::frmAddBilling dlg(state, name, screen);
        dlg.exec();
    };
    screen->hooks.sendInvoice = [&state, runner, screen](const QString& selection, const QString& to,
                                                        const QString& subject, const QString& message) {
        output::RunnerAdapter adapter(*runner);
        output::frmPopupEmail dlg(state, adapter, screen);
        dlg.selectedRecord = selection;
        dlg.txtTo->setText(to);
        dlg.txtSubject->setText(subject);
        dlg.RichTextBox1->setPlainText(message);
        dlg.exec();
    };
    auto previews = std::make_shared<output::InvoicePreviews>(state);
    screen->hooks.print = [&state, runner, previews, archive](const QString& choice, const QString& selection) {
        if (choice == "Invoices.dsr") {
            // The built-in invoice layout with the fitted logo, in its own preview window.
            previews->show(archive ? output::InvoiceTables::Archive : output::InvoiceTables::Current, selection);
            return;
        }
        runner->setDatabase(state.gDatabase);
        runner->setSelectionFormula(selection);
        runner->setReportFileName(state.programFolder + "/" + choice);
        runner->setWindowState(reports::WindowState::Maximized);
        runner->setDestination(reports::Destination::Window);
        runner->setAction(1);
    };
    return screen;
}

} // namespace

void registerInvoiceScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::frmInvoice, [](app::MainMDI& m) { return create(m, false); }, "invoiceWindow");
    mdi.registerScreen(app::screens::frmInvoiceArchive, [](app::MainMDI& m) { return create(m, true); },
                       "invoicearchWindow");
}

} // namespace invoices
