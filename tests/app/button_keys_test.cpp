// Enter on a focused button presses it, inside the real main window.
#include "AppFixture.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A small screen with one push button, one tool button and one check box is registered under a
// list screen's name and opened through the main window, so the key presses meet whatever key
// handling that window brings. Click counters then tell whether a key pressed a button.
TEST(ButtonKeys, EnterOnAFocusedButtonPressesItAsSpaceDoes)
{
    apptest::Frame f;
    app::MainMDI mdi(f.state);
    int pushed = 0, tooled = 0;
    QPushButton* push = nullptr;
    QToolButton* tool = nullptr;
    QCheckBox* check = nullptr;
    // The three pointers stay null until openScreen runs this lambda, so nothing may touch them
    // before that call.
    mdi.registerScreen(app::screens::GridClients, [&](app::MainMDI&) {
        auto* w = new QWidget;
        auto* box = new QVBoxLayout(w);
        push = new QPushButton("&Save", w);
        tool = new QToolButton(w);
        check = new QCheckBox("Posted", w);
        box->addWidget(push);
        box->addWidget(tool);
        box->addWidget(check);
        QObject::connect(push, &QPushButton::clicked, [&] { ++pushed; });
        QObject::connect(tool, &QToolButton::clicked, [&] { ++tooled; });
        return w;
    }, "GridClientWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    ASSERT_NE(mdi.openScreen(app::screens::GridClients), nullptr);
    mdi.activateWindow();

    // Enter from the keypad arrives as Key_Enter with KeypadModifier, so a check for no modifiers
    // at all would miss it; Ctrl+Return must leave the count at 0.
    const struct { Qt::Key key; Qt::KeyboardModifiers mods; int pushes; } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Space, Qt::NoModifier, 1},
        {Qt::Key_Return, Qt::ControlModifier, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a count of 1 also rules out a double press.
        pushed = 0;
        push->setFocus();
        QTest::keyClick(push, c.key, c.mods);
        EXPECT_EQ(pushed, c.pushes) << c.key;
    }
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(tooled, 1);

    // A disabled button stays unpressed; a check box is not ticked by Enter.
    pushed = 0;
    push->setEnabled(false);
    QTest::keyClick(push, Qt::Key_Return);
    EXPECT_EQ(pushed, 0);
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
}
