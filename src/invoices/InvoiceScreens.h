#pragma once
// Registers the invoice screen and its archive twin with the main window.
namespace app {
class MainMDI;
}

namespace invoices {

void registerInvoiceScreens(app::MainMDI& mdi);

} // namespace invoices
