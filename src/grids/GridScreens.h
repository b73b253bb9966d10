#pragma once

namespace app { class MainMDI; }

namespace grids {

// Registers the list screens with the main window's screen registry.
void registerGridScreens(app::MainMDI& mdi);

} // namespace grids
