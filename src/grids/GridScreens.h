#pragma once
#include <memory>

namespace app { class MainMDI; }

namespace grids {

class ListServices;

// Registers the list screens with the main window's screen registry.
void registerGridScreens(app::MainMDI& mdi);

// The running program's services for one list screen opened in this main
// window: its one report runner (made when it has none yet) and its outputs.
std::unique_ptr<ListServices> programListServices(app::MainMDI& mdi);

} // namespace grids
