#include "clients/ClientScreens.h"

#include "app/MainMDI.h"
#include "clients/frmMainScreen.h"
#include "counting/MainScreenTabs.h"
#include "counting/frmSettings.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"

namespace clients {

namespace {

frmMainScreen* createMainScreen(app::MainMDI& mdi)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmMainScreen(state);
    // The screen's own report runner for the client reports: every run is
    // made with the roles set just before it.
    // It holds the database only while it runs, so the maintenance dialogs
    // can take the file away (UnloadMyDB) while the screen stays open.
    auto* runner = new reports::ReportRunner({}, screen);

    MainScreenLinks links;
    auto& screens = mdi.screens();
    if (screens.isRegistered(app::screens::GridClients)) {
        links.showClientsGrid = [&mdi] {
            if (QWidget* grid = mdi.openScreen(app::screens::GridClients)) grid->setFocus();
        };
    }
    links.showHelp = [&state](int context) {
        // The help service tells the user itself when the page cannot be shown.
        platform::help::ShowHelp(state, context);
        return true;
    };
    links.previewReport = [runner, &state](const QString& file, const QString& selection) {
        struct Release {
            reports::ReportRunner* r;
            ~Release() { r->setDatabase({}); }
        } release{runner};
        runner->setDatabase(state.gDatabase);
        runner->setSelectionFormula(selection);
        runner->setReportFileName(file);
        runner->setWindowState(reports::WindowState::Maximized);
        runner->setDestination(reports::Destination::Window);
        runner->setAction(1);
        return true;
    };
    links.showCountSettings = [&state, screen] {
        counting::frmSettings dlg(state, screen);
        dlg.exec();
    };
    screen->setLinks(std::move(links));

    counting::attachCountingTabs(*screen, state, [&mdi, &state](qint64 invoiceIndex) {
        // The invoice screen takes the counted invoice when it next activates.
        state.gGoToInvoiceRequest = true;
        state.gSelectedInvoiceIndex = QString::number(invoiceIndex);
        state.gNewInvoiceRequest = true;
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
