// The program losing the focus to another program is told apart from the user
// moving between the program's own screens, from the program's very start: Qt
// counts the program inactive until its first window is activated, and that is
// not another program having taken the focus. Once any window of a process has
// been active that start is gone for good, so the rule is checked in a process
// of its own, started afresh for it, whatever ran before in this one.
#include "ui/ProgramFocus.h"
#include "support/OtherProgram.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs in the fresh process: each step's verdict, and out with 0 only when all hold.
[[noreturn]] void startToOtherProgramAndBack()
{
    std::string wrong;
    auto expect = [&wrong](bool holds, const char* what) {
        if (!holds) wrong += std::string(what) + "\n";
    };
    expect(QGuiApplication::applicationState() != Qt::ApplicationActive,
           "the process had been active before the check began");
    expect(!ui::programInactive(), "before it first has the focus, the program counted as left for another program");
    ui::ProgramAway early;
    expect(!early.leaving(), "a screen left before the program first had the focus counted as left for another program");
    expect(!early.comingBack(), "coming back to that screen counted as coming back from another program");

    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    expect(QTest::qWaitForWindowActive(&window), "the program's window never became active");
    expect(!ui::programInactive(), "with the focus, the program counted as left for another program");
    {
        testing_support::OtherProgramFocused other(&window);
        expect(ui::programInactive(), "another program taking the focus was not told");
        ui::ProgramAway away;
        expect(away.leaving(), "a screen left for another program counted as the user's own move");
        expect(away.comingBack(), "coming back from another program counted as the user's own move");
    }
    expect(!ui::programInactive(), "with the focus back, the program still counted as left for another program");

    std::fputs(wrong.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(wrong.empty() ? 0 : 1);
}

} // namespace

TEST(ProgramFocus, OnlyAnotherProgramTakingTheFocusCountsFromTheStart)
{
    // Re-run this test's own program, so the scenario starts where the program starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startToOtherProgramAndBack(), ::testing::ExitedWithCode(0), "");
}
