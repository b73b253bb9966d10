#include "program/ScreenCatalogue.h"

#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "calendar/CalendarScreens.h"
#include "clients/ClientScreens.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "grids/GridScreens.h"
#include "invoices/GridInvoice.h"
#include "invoices/InvoiceScreens.h"
#include "maintenance/UpkeepDialog.h"

namespace app {

void registerProgramScreens(MainMDI& mdi)
{
    // One line per screen, with its placement key prefix when it is a
    // resizable screen, e.g.
    //   mdi.registerScreen(screens::GridClients, [](MainMDI& m) { return new GridClients(m); }, "GridClientWindow");
    //   mdi.registerDialog(screens::frmBackup, [](MainMDI& m) { return new frmBackup(m.state(), &m); });
    // A command whose screen is not registered stays disabled.
    clients::registerClientScreens(mdi);     // frmMainScreen
    invoices::registerInvoiceScreens(mdi);   // frmInvoice, frmInvoiceArchive
    grids::registerGridScreens(mdi);         // GridClients, GridPayment, GridPaymentArch
    expenditures::registerExpenditureLists(mdi);   // GridExpenditures, GridExpendituresArch
    calendar::registerCalendarScreens(mdi);  // frmCalendar
    maintenance::registerUpkeepDialogs(mdi);       // frmBackup, frmRestore, frmCompactRepair
    invoices::registerInvoiceLists(mdi);     // GridInvoice, GridInvoiceArch
    expenditures::registerExpenditureScreens(mdi); // frmExpenditures, frmExpendituresArchive
    accounts::registerAccountScreen(mdi);          // frmAccounts
    Q_UNUSED(mdi);
}

} // namespace app
