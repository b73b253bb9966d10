#pragma once
// The main window on the first workstation of two, with every screen the
// program registers, for driving the expenditure screens as a user does.
#include "ExpenditureFixture.h"
#include "app/MainMDI.h"
#include "expenditures/frmExpenditures.h"
#include "program/ScreenCatalogue.h"

#include <QAction>
#include <QLocale>
#include <QTest>

namespace expenditure_test {

struct ExpenditureWindow : TwoWorkstations {
    app::MainMDI mdi{one->state};
    ui::ScriptedPrompt& prompt = *one->prompt;

    // The main window opens the file anew: always its present handle.
    data::Database& file() { return *one->state.gDatabase; }

    void SetUp() override
    {
        // The screens write dates in the United States short form; the regional reading agrees with it here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app::registerProgramScreens(mdi);
        ASSERT_TRUE(mdi.Load());
        mdi.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    }
    // Opens (or brings forward) the screen a menu command names.
    expenditures::frmExpenditures* openBy(const char* command)
    {
        mdi.action(command)->trigger();
        QTest::qWait(20);
        // What the opening command left for its end (the screen's coming to
        // the front) has run before the test reads the screen, however slow the machine.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const QString name = QString(command) == "mnuExpenditures" ? "frmExpenditures" : "frmExpendituresArchive";
        return mdi.findChild<expenditures::frmExpenditures*>(name);
    }
};

} // namespace expenditure_test
