/*
 * Hands the main window a factory for the clients list, and builds the list services that tie a
 * screen's state to the output services.
 */
#include "grids/GridScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"

namespace grids {

std::unique_ptr<ListServices> programListServices(app::AppState& state, output::OutputServices& output)
{
    return std::make_unique<ProgramListServices>(state, &output);
}

void registerGridScreens(app::MainMDI& mdi, output::OutputServices& output)
{
    // The factory holds output by reference, so output must outlive every later call of it.
    mdi.registerScreen(app::screens::GridClients,
                       [&output](app::MainMDI& m) { return createGridClients(m.state(), &output); }, "GridClientWindow");
}

} // namespace grids
