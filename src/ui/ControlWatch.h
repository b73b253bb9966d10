#pragma once
// Small watches a screen puts on its controls: a step when the user enters or
// leaves a control, when the mouse is pressed on one, before a key types into
// one, and the Alt-letter commands of a screen.
#include <QList>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace ui {

// Which focus changes a focus watch counts.
enum class FocusMoves {
    // The user moving from control to control: a message box, a pop-up or
    // another window taking the focus (or giving it back) is none.
    BetweenControls,
    // Every change, another window of the program taking the focus included:
    // for a step that puts the user's work away whenever the control is left.
    // Another program taking the focus, and giving it back, is none.
    Any,
};

// Runs `step` when `w` loses the focus. Installed before the control's other
// filters, it runs after them.
void onFocusLeft(QWidget* w, std::function<void()> step, FocusMoves counted = FocusMoves::BetweenControls);

// Runs `step` when `w` takes the focus.
void onFocusEntered(QWidget* w, std::function<void()> step, FocusMoves counted = FocusMoves::BetweenControls);

// Runs `step` when a mouse button is pressed on `w`, before `w` takes the press.
void onPressed(QWidget* w, std::function<void()> step);

// Runs `step` with every key pressed on `w`, before `w` takes it.
void onKeyPressed(QWidget* w, std::function<void(const QKeyEvent&)> step);

// For a dialog without a cancel button: Esc that no control of `dialog`
// takes (an open drop-down list closes on it) closes nothing, where a dialog
// would otherwise close on it as on Cancel.
void noCancelButton(QWidget* dialog);

// Asks `takes` before `w` takes a key that types: one that gives text
// (Enter and Backspace among them, Tab where `w` keeps tabs), Delete, or any
// key the desktop binds to cut, paste, undo, redo or a deletion (Shift+Insert,
// Alt+Backspace...); never Esc, a key held with Alt (Ctrl+Alt giving a
// character apart), Tab or Shift+Tab that move the focus on, nor select all or
// copy, which change nothing.
// When `takes` says no, the key does not reach `w`.
void onTyping(QWidget* w, std::function<bool()> takes);

// The screen's Alt-letter commands: Alt plus each of `keys` (Qt::Key_A ...),
// with or without Shift and Ctrl, runs `command(key)` while the focus is
// anywhere inside `screen`, or, in a window of screens (an MDI area), while
// `screen` is the active one and the focus is outside every screen. The
// screen is asked before any control and before the window's menu bar, so
// "&Help" or "&Screens" never take a letter the screen uses; a letter it
// does not use goes on as it would have.
void altKeys(QWidget* screen, const QList<int>& keys, std::function<void(int key)> command);
// The same for a screen whose letters depend on its state: `uses(key)` says
// whether Alt+key is the screen's now.
void altKeys(QWidget* screen, std::function<bool(int key)> uses, std::function<void(int key)> command);

// Installs the one application-wide route of the Alt keys (altKeys installs
// it too). Inside a window of screens it also gives a screen without Alt
// commands of its own its buttons' caption letters ("&Print") ahead of the
// menu bar. Later calls do nothing.
void routeAltKeys();

// For a screen being destroyed, before its controls go: no signal of its
// controls and no watch or filter object among them reaches a handler any
// more, its timers stop, and the focus leaves it while everything is still
// in place. Destroying a control that has the focus moves the focus on and
// sends focus-out and change notices; without this they would reach the
// handlers of a screen whose own part is already gone.
void stillForTeardown(QWidget* screen);

} // namespace ui
