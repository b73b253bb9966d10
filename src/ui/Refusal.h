#pragma once
// One rule for every value a box or a grid cell refuses when it is left: the
// refusal is told once, the focus goes back to what was refused, its screen
// stays the one in front, and the move that left it goes no further (a click
// on Save does not save, a click on a tab does not switch). Only a control
// that throws the typing away (Cancel) is left without a check, so that
// Cancel always cancels.
#include <QWidget>
#include <functional>

class QTabWidget;

namespace ui {

// Marks `control` as one that throws the typing away: leaving a box for it
// refuses nothing.
void abandonsTyping(QWidget* control);
// Whether the focus is leaving for such a control now (asked while a box is
// being left, when the control taking the focus already has it).
bool leavingToAbandon();

// Tells a refusal of what `box` holds and takes the user back to it: `tell`
// runs (the message) unless a refusal is being told already, for a focus move
// the message or the way back to the box makes is no second leaving; then `box` takes the focus back
// within its window, its screen stays the active one, and a mouse press that
// left the box goes no further. False when nothing was told: another refusal
// is being told, or the box was left for a control that throws the typing
// away, whose press goes on.
bool refuse(QWidget* box, const std::function<void()>& tell);

// Whether a refusal is being told now (its message is up, or the focus is
// being taken back to the refused box).
bool refusing();
// How many refusals have been told since the program started: a step that
// moves the focus (an Alt letter taking it to its button) compares it before
// and after to learn whether the move was refused.
int refusalsTold();
// Whether a box inside `within` refused its value in the step being handled
// now, its message answered: a move that left the box and is still going on
// (another screen made the active one) comes to nothing, for the box's screen
// is put back in front once that step is through.
bool refusedJustNow(const QWidget* within);

// Moves the focus to `to` as a click on it would, which leaves the box or
// cell being typed in (its leave check runs, and a cell's text is committed).
// False when that leaving was refused: the user is back at the refused box.
bool leaveFor(QWidget* to);

// Makes a press on another of `tabs`' tabs leave the box being typed in on
// the page shown first, as a press on a control that takes the focus does:
// the tab bar switches on the press, before the focus would leave the box.
// When that leaving is refused, the tab stays and the press goes no further;
// otherwise the tab switches and the focus goes into the page it shows, as a
// switch away from the focus's page takes it.
void leaveBeforeSwitching(QTabWidget* tabs);

} // namespace ui
