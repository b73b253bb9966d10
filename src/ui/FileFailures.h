#pragma once
// Every command a user gives (a button, an Alt letter, a menu command, a
// screen's close box) runs through here where it is wired. A command that
// meets the database file it cannot use — held by another program or
// workstation past the wait, or one it may not write — tells the user once,
// in the file's own words, and ends there: its change has rolled back whole
// as the failure unwound, the screen stays with what was typed on it, and the
// same command can be given again once the file is free. Such a failure never
// reaches the event loop, whose generic "try again" says nothing of the file.
//
// Any other failure goes on as before: it is no state of the file the user
// can wait out, and the event loop tells and logs it.
#include "data/DbError.h"

#include <functional>

namespace ui {

class Prompt;

// Where a command tells what it met: the workstation's prompt as it is when
// the command runs (the program's end swaps in one that asks nothing).
using PromptOf = std::function<Prompt*()>;

// Whether a failure is the file's own: held past the wait, or not writable.
bool isFileFailure(const data::DbError& e);

// Runs `command`; a failure of the file it lets through is told in its own
// words (data::fileBusyText(), or which file cannot be written and why) and
// goes no further. False when the command ended so.
bool runCommand(const PromptOf& prompt, const std::function<void()>& command);

// `command` as it is wired to a button, a letter or a menu entry.
std::function<void()> guardedCommand(PromptOf prompt, std::function<void()> command);

} // namespace ui
