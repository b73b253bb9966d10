#pragma once
// The whole program on a test file with the clients list, the calendar and
// the Main Screen on its clients tab open, the Main Screen in front; the rows
// are written before the program opens the file.
#include "app/MainMDI.h"
#include "calendar/frmCalendar.h"
#include "clients/frmMainScreen.h"
#include "grids/GridClients.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testing_support {

struct ThreeScreens {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    app::MainMDI mdi{ws->state};
    clients::frmMainScreen* main = nullptr;
    grids::GridClients* list = nullptr;
    calendar::frmCalendar* cal = nullptr;

    explicit ThreeScreens(const std::function<void(data::Database&)>& rows)
    {
        rows(*ws->state.gDatabase);
        ws->state.gDatabase.reset();
        app::registerProgramScreens(mdi);
        EXPECT_TRUE(mdi.Load());
        mdi.show();
        list = qobject_cast<grids::GridClients*>(mdi.openScreen(app::screens::GridClients));
        cal = qobject_cast<calendar::frmCalendar*>(mdi.openScreen(app::screens::frmCalendar));
        main = qobject_cast<clients::frmMainScreen*>(mdi.openScreen(app::screens::frmMainScreen, app::MainScreenTab{2}));
    }
};

} // namespace testing_support
