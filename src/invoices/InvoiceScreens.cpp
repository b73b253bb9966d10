#include "invoices/InvoiceScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/InvoicePosting.h"
#include "invoices/frmInvoice.h"

namespace invoices {

void registerInvoiceScreens(app::MainMDI& mdi)
{
    // An invoice Add that this computer was in when it stopped left its numbered row.
    mdi.addStartupStep({"removes the unsaved invoices left by an Add cut off when Dictalyne last stopped",
                        "The unsaved invoices left by an Add cut off when Dictalyne last stopped have not been removed: "
                        "they are removed at a later start. Until then they show among the invoices, numbered and "
                        "without a client.",
                        [](app::AppState& state) {
                            try {
                                InvoicePosting::clearCutOffAdds(*state.gDatabase, state.identity.computerName);
                            } catch (const data::DbError& e) {
                                // A file kept busy past the start's wait is the start's to tell.
                                if (e.number() == data::err::Locked) throw;
                                // Cleared on a later start; the row is only an unsaved number meanwhile.
                            }
                        }});
    mdi.registerScreen(app::screens::frmInvoice,
                       [](app::MainMDI& m) { return new frmInvoice(m.state(), InvoiceTables::current()); },
                       "invoiceWindow");
    mdi.registerScreen(app::screens::frmInvoiceArchive,
                       [](app::MainMDI& m) { return new frmInvoice(m.state(), InvoiceTables::archive()); },
                       "invoicearchWindow");
}

} // namespace invoices
