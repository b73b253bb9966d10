#include "invoices/InvoiceScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/InvoicePosting.h"
#include "invoices/frmInvoice.h"

namespace invoices {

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
    mdi.registerScreen(app::screens::frmInvoice,
                       [](app::MainMDI& m) { return new frmInvoice(m.state(), InvoiceTables::current()); },
                       "invoiceWindow");
    mdi.registerScreen(app::screens::frmInvoiceArchive,
                       [](app::MainMDI& m) { return new frmInvoice(m.state(), InvoiceTables::archive()); },
                       "invoicearchWindow");
}

} // namespace invoices
