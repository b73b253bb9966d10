#include "counting/CountingScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "counting/frmSettings.h"

namespace counting {

void registerCountingDialogs(app::MainMDI& mdi)
{
    // The counting settings of the client in gClientIndex.
    mdi.registerDialog(app::screens::frmSettings, [](app::MainMDI& m) -> QDialog* {
        QWidget* parent = m.screen(app::screens::frmMainScreen);
        return new frmSettings(m.state(), parent ? parent : &m);
    });
}

} // namespace counting
