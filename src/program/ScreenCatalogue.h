#pragma once
// Every screen and dialog the program offers, registered with the main
// window by name. A screen becomes reachable from the menus and the
// Selection Menu by one line in ScreenCatalogue.cpp.
namespace output {
class OutputServices;
}

namespace app {

class MainMDI;

// Returns the program's output services (the invoice previews, the label
// forms, e-mail), which the screens reach through the main window.
output::OutputServices& registerProgramScreens(MainMDI& mdi);

} // namespace app
