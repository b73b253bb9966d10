#include "clients/ClientScreens.h"

#include "app/MainMDI.h"
#include "clients/frmMainScreen.h"
#include "counting/MainScreenTabs.h"
#include "counting/frmSettings.h"
#include "output/OutputServices.h"
#include "payments/GridPayment.h"
#include "payments/frmPopupPayment.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"

#include <QLabel>
#include <QLineEdit>

namespace clients {

namespace {

frmMainScreen* createMainScreen(app::MainMDI& mdi)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmMainScreen(state);
    // The client reports and the label go through the main window's report
    // runner, as every printout of the program does.
    output::OutputServices& output = output::servicesFor(mdi);
    auto* runner = mdi.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);

    MainScreenLinks links;
    auto& screens = mdi.screens();
    if (screens.isRegistered(app::screens::GridClients)) {
        links.showClientsGrid = [&mdi] {
            if (QWidget* grid = mdi.openScreen(app::screens::GridClients)) grid->setFocus();
        };
    }
    if (screens.isRegistered(app::screens::GridPayment)) {
        // The payments list, narrowed to the client the Main Screen shows.
        links.viewPayments = [&mdi](const QString& clientName) {
            if (auto* list = qobject_cast<payments::GridPayment*>(mdi.openScreen(app::screens::GridPayment)))
                list->LookupClient(clientName);
        };
    }
    links.showHelp = [&state](int context) {
        // The help service tells the user itself when the page cannot be shown.
        platform::help::ShowHelp(state.programFolder, state.prompt, context);
        return true;
    };
    links.previewReport = [runner, &state](const QString& file, const QString& selection) {
        if (!runner) return false;
        // The handle may have been opened anew since (LoadMyDB).
        runner->setDatabase(state.gDatabase);
        runner->setSelectionFormula(selection);
        runner->setReportFileName(file);
        runner->setWindowState(reports::WindowState::Maximized);
        runner->setDestination(reports::Destination::Window);
        runner->setAction(1);
        return true;
    };
    links.showMailLabel = [&output] { output.showMailLblClient(); };
    // The payment pop-up, modal over the main window, on the client the
    // Main Screen hands over; its receipt goes through the same report runner.
    links.addPayment = [&mdi, &state, &output, preview = links.previewReport](const PaymentRequest& r) {
        payments::PopupPaymentLinks popup;
        popup.previewInvoice = [&output](const QString& selection) {
            output.showInvoicePreview(output::InvoiceTables::Current, selection);
        };
        popup.previewReport = preview;
        popup.showHelp = [&state](int context) { platform::help::ShowHelp(state.programFolder, state.prompt, context); };
        payments::frmPopupPayment dlg(state, std::move(popup), &mdi);
        dlg.GoToRecord();
        dlg.txtDate->setText(r.date);
        dlg.lblClient->setText(r.clientName);
        dlg.lblBalance->setText(r.balanceText);
        dlg.exec();
    };
    links.showCountSettings = [&state, screen] {
        counting::frmSettings dlg(state, screen);
        dlg.exec();
    };
    screen->setLinks(std::move(links));

    counting::attachCountingTabs(*screen, state, [&mdi, &state](qint64 invoiceIndex) {
        // The invoice screen takes the counted invoice when it next activates.
        state.goToInvoice = app::GoToInvoice{invoiceIndex, true};
        mdi.openScreen(app::screens::frmInvoice);
    });
    return screen;
}

} // namespace

void registerClientScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::frmMainScreen, [](app::MainMDI& m) { return createMainScreen(m); },
                       "ClientWindow");
}

} // namespace clients
