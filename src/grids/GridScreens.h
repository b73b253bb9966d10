#pragma once
#include <memory>

namespace app {
class MainMDI;
struct AppState;
}
namespace output { class OutputServices; }

namespace grids {

class ListServices;

// Registers the clients list with the main window's screen registry.
void registerGridScreens(app::MainMDI& mdi, output::OutputServices& output);

// The running program's list services (labels, mailing, export) for one list screen.
std::unique_ptr<ListServices> programListServices(app::AppState& state, output::OutputServices& output);

} // namespace grids
