#include "grids/GridScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "payments/GridPayment.h"

namespace grids {

std::unique_ptr<ListServices> programListServices(app::AppState& state, output::OutputServices& output)
{
    return std::make_unique<ProgramListServices>(state, &output);
}

void registerGridScreens(app::MainMDI& mdi, output::OutputServices& output)
{
    mdi.registerScreen(app::screens::GridClients,
                       [&output](app::MainMDI& m) { return createGridClients(m.state(), &output); }, "GridClientWindow");
    for (const auto which : {payments::PaymentList::Current, payments::PaymentList::Archive}) {
        const bool archive = which == payments::PaymentList::Archive;
        mdi.registerScreen(archive ? app::screens::GridPaymentArch : app::screens::GridPayment,
                           [which, &output](app::MainMDI& m) { return payments::createGridPayment(which, m.state(), &output); },
                           (archive ? payments::paymentsArchiveDefinition() : payments::paymentsDefinition()).window.prefix);
    }
}

} // namespace grids
