#include "grids/GridScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "output/OutputServices.h"
#include "payments/GridPayment.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"

namespace grids {

std::unique_ptr<ListServices> programListServices(app::MainMDI& m)
{
    output::OutputServices& output = output::servicesFor(m);
    auto* runner = m.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
    return std::make_unique<ProgramListServices>(m.state(), runner, &output);
}

namespace {

// A list screen's printouts go through the main window's one report runner,
// which servicesFor() makes when the main window has none yet.
template <class Create>
app::ScreenFactory withPrinting(Create create)
{
    return [create](app::MainMDI& m) -> QWidget* {
        output::OutputServices& output = output::servicesFor(m);
        auto* runner = m.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
        return create(m.state(), runner, &output);
    };
}

} // namespace

void registerGridScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::GridClients, withPrinting([](auto& s, auto* r, auto* o) {
        return createGridClients(s, r, o);
    }), "GridClientWindow");
    for (const auto which : {payments::PaymentList::Current, payments::PaymentList::Archive}) {
        const bool archive = which == payments::PaymentList::Archive;
        mdi.registerScreen(archive ? app::screens::GridPaymentArch : app::screens::GridPayment,
                           withPrinting([which](auto& s, auto* r, auto* o) { return payments::createGridPayment(which, s, r, o); }),
                           (archive ? payments::paymentsArchiveDefinition() : payments::paymentsDefinition()).window.prefix);
    }
}

} // namespace grids
