#pragma once
// What may run while a command runs. A command asks (a message box, a file
// dialog) and waits (for the database file another program holds, for a mail
// program), and each of those runs the event loop inside it: whatever is due
// would run there, in the middle of the command. A screen's timed re-read
// would move the screen to another record behind a Delete's question, whose
// Yes then takes the record shown; an activation would refill a screen the
// command is reading; a finished process's handler would open a box over the
// wait; a deferred delete would free a window a box is standing on.
//
// So the one rule, for every command: while one is under way, the timers'
// work (app::runTick), the screens' activations (ui::onScreenActivation),
// the late reports of processes the program started and the closing of the
// busy file's notice wait (through whenCommandEnds) until the last command
// has ended, and then run in the order they came. A command is under way
// while ui::runCommand runs it (every command the user gives is wired through
// it), while a prompt asks, while the busy file's wait runs, and while a
// timer does its work.
//
// A modal dialog a command opens (a pop-up the user works in) is a place of
// its own: while it is up the gate is set aside (OwnGround), so the screens
// behind it keep showing the file's changes and the dialog's own commands
// are under way in turn.
#include <functional>

class QObject;

namespace ui {

// Whether a command is under way (and so nothing else may run).
bool commandUnderWay();

// A command under way for as long as it lives.
class CommandUnderWay {
public:
    CommandUnderWay();
    ~CommandUnderWay();
    CommandUnderWay(const CommandUnderWay&) = delete;
    CommandUnderWay& operator=(const CommandUnderWay&) = delete;
};

// Runs `work` now when no command is under way; else once the last command
// has ended, after what was waiting before it, unless `context` has gone by
// then (null: the application's).
void whenCommandEnds(QObject* context, std::function<void()> work);

// For as long as it lives the commands under way are set aside: a modal
// dialog the user works in is a place of its own. What waits for them still
// waits for their end.
class OwnGround {
public:
    OwnGround();
    ~OwnGround();
    OwnGround(const OwnGround&) = delete;
    OwnGround& operator=(const OwnGround&) = delete;

private:
    int depth_;
};

// What time brings while a question's box is up or the busy file's wait
// runs, besides what their event loop runs itself: in the program nothing
// (the timers come due by the clock); a test, whose box is answered at once,
// makes every screen's timer come due here, so that its questions and waits
// meet what a user's do. Called by the boxes and the wait before they run the
// event loop.
void setComeDue(std::function<void()> due);
void comeDue();

// One pass of a command's wait (for the busy file): what has come due, then
// the event loop for at most `ms` (painting, the wait's own box), all of it
// under way as the command is. Every wait runs through here.
void waitPass(int ms);

} // namespace ui
