#pragma once
// Every screen and dialog the program offers, registered with the main
// window by name. A screen becomes reachable from the menus and the
// Selection Menu by one line in ScreenCatalogue.cpp.
namespace app {

class MainMDI;

void registerProgramScreens(MainMDI& mdi);

} // namespace app
