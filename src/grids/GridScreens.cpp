#include "grids/GridScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "output/OutputServices.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"

namespace grids {

void registerGridScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::GridClients, [](app::MainMDI& m) -> QWidget* {
        // Printouts go through the main window's one report runner, which
        // servicesFor() makes when the main window has none yet.
        output::OutputServices& output = output::servicesFor(m);
        auto* runner = m.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
        return createGridClients(m.state(), runner, &output);
    }, "GridClientWindow");
}

} // namespace grids
