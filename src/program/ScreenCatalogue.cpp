#include "program/ScreenCatalogue.h"

#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "calendar/CalendarScreens.h"
#include "clients/ClientScreens.h"
#include "counting/CountingScreens.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "grids/GridScreens.h"
#include "invoices/GridInvoice.h"
#include "invoices/InvoiceScreens.h"
#include "maintenance/UpkeepDialog.h"
#include "output/OutputServices.h"
#include "payments/GridPayment.h"

namespace app {

output::OutputServices& registerProgramScreens(MainMDI& mdi)
{
    // One line per screen, with its placement key prefix when it is a
    // resizable screen, e.g.
    //   mdi.registerScreen(screens::GridClients, [](MainMDI& m) { return new GridClients(m); }, "GridClientWindow");
    //   mdi.registerDialog(screens::frmBackup, [](MainMDI& m) { return new frmBackup(m.state(), &m); });
    // A command whose screen is not registered stays disabled.
    // The invoice layout, the label forms and e-mail, over the main window's report runner.
    output::OutputServices& output = output::registerOutputs(mdi);
    clients::registerClientScreens(mdi);     // frmMainScreen, frmPopupPayment, frmAddBilling
    counting::registerCountingDialogs(mdi);  // frmSettings
    invoices::registerInvoiceScreens(mdi);   // frmInvoice, frmInvoiceArchive
    grids::registerGridScreens(mdi, output); // GridClients
    payments::registerPaymentLists(mdi, output);   // GridPayment, GridPaymentArch
    expenditures::registerExpenditureLists(mdi, output);   // GridExpenditures, GridExpendituresArch
    calendar::registerCalendarScreens(mdi, output);  // frmCalendar, GridRoutines, frmRoutines
    maintenance::registerUpkeepDialogs(mdi);       // frmBackup, frmRestore, frmCompactRepair
    invoices::registerInvoiceLists(mdi, output);   // GridInvoice, GridInvoiceArch
    expenditures::registerExpenditureScreens(mdi); // frmExpenditures, frmExpendituresArchive
    accounts::registerAccountScreen(mdi);          // frmAccounts
    return output;
}

} // namespace app
