#pragma once
// Small watches a screen puts on its controls: a step when the user leaves a
// control, a step when the mouse is pressed on one, and the Alt-letter
// commands that reach the screen before whichever control has the focus.
#include <QList>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace ui {

// Runs `step` when `w` loses the focus to another control of the program. A
// message box or another window taking the focus is not the user leaving the
// control, so the step does not run for those. Installed before the
// control's other filters, it runs after them.
void onFocusLeft(QWidget* w, std::function<void()> step);

// Runs `step` when a mouse button is pressed on `w`, before `w` takes the press.
void onPressed(QWidget* w, std::function<void()> step);

// Runs `step` with every key pressed on `w`, before `w` takes it.
void onKeyPressed(QWidget* w, std::function<void(const QKeyEvent&)> step);

// Alt plus each of `keys` (Qt::Key_A ...), with or without Shift and Ctrl,
// runs `command(key)` while the focus is anywhere inside `screen`.
void altKeys(QWidget* screen, const QList<int>& keys, std::function<void(int key)> command);

// For a screen being destroyed, before its controls go: no signal of its
// controls and no watch or filter object among them reaches a handler any
// more, its timers stop, and the focus leaves it while everything is still
// in place. Destroying a control that has the focus moves the focus on and
// sends focus-out and change notices; without this they would reach the
// handlers of a screen whose own part is already gone.
void stillForTeardown(QWidget* screen);

} // namespace ui
