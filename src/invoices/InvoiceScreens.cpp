#include "invoices/InvoiceScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/frmAddBilling.h"
#include "invoices/InvoicePosting.h"
#include "invoices/frmInvoice.h"
#include "output/OutputServices.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"


namespace invoices {

namespace {

frmInvoice* create(app::MainMDI& mdi, bool archive)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmInvoice(state, archive ? InvoiceTables::archive() : InvoiceTables::current());
    // Printouts, previews and e-mail go through the main window's one report
    // runner and its output services, so the e-mail destination and the
    // fitted logo are the same for every screen.
    output::OutputServices& output = output::servicesFor(mdi);
    auto* runner = mdi.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
    const QString grid = archive ? app::screens::GridInvoiceArch : app::screens::GridInvoice;
    screen->hooks.showGrid = [&mdi, grid] {
        if (!mdi.screens().isRegistered(grid)) return;
        if (QWidget* w = mdi.openScreen(grid)) w->setFocus();
    };
    screen->hooks.gridAvailable = [&mdi, grid] { return mdi.screens().isRegistered(grid); };
    screen->hooks.showHelp = [&state] { platform::help::ShowHelp(state.programFolder, state.prompt, 1030); };
    screen->hooks.showBilling = [&state, screen, archive](const QString& name) {
        state.gAddBillingCaller = archive ? "InvoiceArchive" : "Invoice";
        clients::frmAddBilling dlg(state, name, screen);
        dlg.exec();
    };
    screen->hooks.sendInvoice = [&output](const QString& selection, const QString& to, const QString& subject,
                                          const QString& message) {
        output.emailInvoice(selection, to, subject, message);
    };
    screen->hooks.print = [&state, &output, runner, archive](const QString& choice, const QString& selection) {
        if (choice == "Invoices.dsr") {
            // The built-in invoice layout with the fitted logo, in its own preview window.
            output.showInvoicePreview(archive ? output::InvoiceTables::Archive : output::InvoiceTables::Current,
                                      selection);
            return;
        }
        if (!runner) return;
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
    mdi.addStartupStep([](app::AppState& state) {
        try {
            // An invoice Add that this computer was in when it stopped left its numbered row.
            InvoicePosting::clearCutOffAdds(*state.gDatabase, state.identity.computerName);
        } catch (const data::DbError&) {
            // Cleared on a later start; the row is only an unsaved number meanwhile.
        }
    });
    mdi.registerScreen(app::screens::frmInvoice, [](app::MainMDI& m) { return create(m, false); }, "invoiceWindow");
    mdi.registerScreen(app::screens::frmInvoiceArchive, [](app::MainMDI& m) { return create(m, true); },
                       "invoicearchWindow");
}

} // namespace invoices
