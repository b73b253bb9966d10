#pragma once
// The whole program in its main window on a test file: the given rows are
// written first, every screen is registered, and the window is loaded and
// shown as the active one. Screens still open at the end are closed the way
// the program closes them.
#include "app/MainMDI.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testing_support {

struct ProgramWindow {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    std::unique_ptr<app::MainMDI> mdi;

    explicit ProgramWindow(const std::vector<const char*>& rows)
    {
        for (const char* sql : rows) ws->state.gDatabase->execute(sql);
        ws->state.gDatabase.reset();
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        EXPECT_TRUE(mdi->Load());
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
    }
    ~ProgramWindow()
    {
        if (mdi) mdi->screens().closeAll();
    }
};

} // namespace testing_support
