#pragma once
// Puts the Main Screen into the main window: registers it by name with its
// placement keys, and wires it to the neighbours that exist (the clients
// list, the help pages, the main window's report runner and label form, the
// counting tabs and their settings dialog, the invoice screen for a counted
// invoice).
namespace app {
class MainMDI;
}

namespace clients {

void registerClientScreens(app::MainMDI& mdi);

} // namespace clients
