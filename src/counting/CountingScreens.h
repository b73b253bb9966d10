#pragma once
// Puts the counting side's dialogs into the main window: the counting
// settings (frmSettings) of the client in gClientIndex, over the Main Screen.
namespace app {
class MainMDI;
}

namespace counting {

void registerCountingDialogs(app::MainMDI& mdi);

} // namespace counting
