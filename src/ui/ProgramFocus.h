#pragma once
// Moving between the program's own windows, and the program as a whole losing
// the focus to another program. The first is the user leaving a screen or a
// control: a screen gives up its pending edit, a box puts its text away. The
// second is not: a transcriptionist switches to the word processor all day,
// and coming back finds the screen as it was left, its edit typed, its lock
// held, nothing read again. The one rule every screen and control watch keeps.
#include <QWidget>
#include <functional>
#include <utility>

namespace ui {

// Whether the program as a whole has lost the focus to another program. Qt
// marks the program inactive before it takes the activation from the screens,
// so a screen or control being left can ask it then. Before the program first
// has the focus it has lost nothing (Qt counts it inactive until then).
bool programInactive();
// Starts following the program's state, for a watch set up before the program
// first has the focus (a screen's or a control's is).
void watchForOtherPrograms();

// Whether the program is away from the user: another program has the focus,
// or the main window holding `w` (if any) is minimised (its screens hide with it,
// which takes the activation from the one in front while the program itself
// still counts as active).
bool programAway(const QWidget* w);

// A screen's or control's memory of its last leaving, to tell the program's
// coming back from another program, or from being minimised, from the user
// coming to it.
class ProgramAway {
public:
    // `w` is left: true when the program went away (another program took the
    // focus, or the main window was minimised: nothing is to be done),
    // remembered until it is entered again.
    bool leaving(const QWidget* w = nullptr) { return forAnotherProgram_ = programAway(w); }
    // It is entered: true when this is the program getting the focus back to
    // it after such a leaving (nothing is to be done either).
    bool comingBack() { return std::exchange(forAnotherProgram_, false); }

private:
    bool forAnotherProgram_ = false;
};

// Whether the screen holding `w` is the one in front of its window of screens
// (a widget outside such a window always is). A step that runs behind the
// user's back (a timer's refill) moves the focus only within the screen in
// front: focus given to a control of a screen behind would bring that screen
// forward and take the user from what they are typing.
bool screenInFront(const QWidget* w);

// Gives the keyboard focus back to the program's window `window` (to the
// control that last had it there, else the window itself) once a dialog over
// it is gone. A dialog that closes while no window of the program is active
// (its last message box just closed, the screens under it closed by its run)
// hands the activation to none of them, and what the user types next goes nowhere.
void focusBackTo(QWidget* window);

// For a screen in a window of screens (an MDI area): runs `activated` when
// its sub-window becomes the active one and `left` when it stops being it,
// neither when the program loses the focus to another program or gets it
// back, nor when the main window is minimised or restored, nor while the
// screen is maximised or put back to its size (its frame hides meanwhile and
// the area makes another screen active until it shows again). A screen
// outside such a window gets neither.
void onScreenActivation(QWidget* screen, std::function<void()> activated, std::function<void()> left = {});

} // namespace ui
