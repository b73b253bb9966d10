/*
 * Gives the main window the functions that build the Main Screen and the two client dialogs. The
 * Main Screen gets its counting tabs as it is built, and each dialog function first checks that
 * the request carries its own kind of data.
 */
#include "clients/ClientScreens.h"

#include "app/MainMDI.h"
#include "clients/frmAddBilling.h"
#include "clients/frmMainScreen.h"
#include "counting/MainScreenTabs.h"
#include "payments/PaymentPopup.h"

namespace clients {

namespace {

frmMainScreen* createMainScreen(app::MainMDI& mdi)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmMainScreen(state);
    // The callback keeps a reference to the main window, which must therefore outlive the tabs.
    counting::attachCountingTabs(screen->countingHost(), state, [&mdi](qint64 invoiceIndex) {
        // The invoice screen takes the counted invoice when it next activates.
        mdi.openScreen(app::screens::frmInvoice, app::GoToInvoice{invoiceIndex, true});
    });
    return screen;
}

} // namespace

void registerClientScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::frmMainScreen, [](app::MainMDI& m) { return createMainScreen(m); },
                       "ClientWindow");
    // The payment pop-up on the client the Main Screen hands over (it has set gClientIndex).
    mdi.registerDialog(app::screens::frmPopupPayment, [](app::MainMDI& m, const app::GoTo& request) -> QDialog* {
        const auto* payment = std::get_if<app::PaymentFor>(&request);
        // A request of another kind opens no dialog.
        if (!payment) return nullptr;
        return payments::makePaymentPopup(m.state(), *payment, &m);
    });
    mdi.registerDialog(app::screens::frmAddBilling, [](app::MainMDI& m, const app::GoTo& request) -> QDialog* {
        const auto* billing = std::get_if<app::BillingOf>(&request);
        if (!billing) return nullptr;
        m.state().gAddBillingCaller = billing->caller;
        // Any caller other than "InvoiceArchive" is taken as the invoice screen. If that screen is
        // not there, the main window becomes the parent.
        QWidget* parent = m.screen(billing->caller == "InvoiceArchive" ? app::screens::frmInvoiceArchive
                                                                        : app::screens::frmInvoice);
        return new frmAddBilling(m.state(), billing->clientName, parent ? parent : &m);
    });
}

} // namespace clients
