#pragma once
// The program's names for its screens and dialogs: the names the main
// window, the Selection Menu and the screens open each other by.
#include <QString>

namespace app::screens {

inline const QString frmWelcome = "frmWelcome";
inline const QString frmMainScreen = "frmMainScreen";
inline const QString frmInvoice = "frmInvoice";
inline const QString frmInvoiceArchive = "frmInvoiceArchive";
inline const QString frmExpenditures = "frmExpenditures";
inline const QString frmExpendituresArchive = "frmExpendituresArchive";
inline const QString frmAccounts = "frmAccounts";
inline const QString frmCalendar = "frmCalendar";
inline const QString GridClients = "GridClients";
inline const QString GridInvoice = "GridInvoice";
inline const QString GridInvoiceArch = "GridInvoiceArch";
inline const QString GridPayment = "GridPayment";
inline const QString GridPaymentArch = "GridPaymentArch";
inline const QString GridExpenditures = "GridExpenditures";
inline const QString GridExpendituresArch = "GridExpendituresArch";
inline const QString GridRoutines = "GridRoutines";
inline const QString frmRoutines = "frmRoutines";

// Modal dialogs of the Utilities menu.
inline const QString frmCompactRepair = "frmCompactRepair";
inline const QString frmBackup = "frmBackup";
inline const QString frmRestore = "frmRestore";

// Dialogs the screens open with a request (app/GoTo.h).
inline const QString frmAddBilling = "frmAddBilling";          // app::BillingOf
inline const QString frmPopupEmail = "frmPopupEmail";          // app::InvoiceMail
inline const QString frmMailLblClient = "frmMailLblClient";    // gMailLabelSelection, gMailLabelSort
inline const QString frmSettings = "frmSettings";              // the counting settings of gClientIndex
inline const QString frmPopupPayment = "frmPopupPayment";      // app::PaymentFor

} // namespace app::screens
