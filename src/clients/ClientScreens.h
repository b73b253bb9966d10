#pragma once
// Puts the Main Screen into the main window: registers it by name with its
// placement keys, with the counting tabs (a counted invoice goes to the
// invoice screen), and the client dialogs other screens open: the payment
// pop-up (frmPopupPayment) and the billing pop-up (frmAddBilling).
namespace app {
class MainMDI;
}

namespace clients {

void registerClientScreens(app::MainMDI& mdi);

} // namespace clients
