#pragma once
// Every timer of the program does its database work through runTick, so no
// database failure ever leaves a timer (where nothing could catch it and the
// program would end). A busy file (another workstation's write) is passed
// over quietly and the next tick tries again; a tick never waits long for
// it, so the screens stay responsive. Nor does a tick's work run while a
// command asks or waits (ui/CommandUnderWay.h): the next tick does it. A failure that lasts is told once for
// the whole program, and again only after every timer has worked since.
#include "app/AppState.h"

#include <QString>
#include <functional>

namespace app {

// How long a tick's statements wait for another handle's write (ms).
constexpr int kTickBusyWaitMs = 250;
// A file busy this long (ms of the tick clock) is a lasting failure.
constexpr qint64 kTickBusyTellAfterMs = 60000;

// The clock the ticks measure a busy file by (ms); tests give their own.
extern std::function<qint64()> tickClock;

// Runs one tick of the named timer. True when the work ran to its end; false
// when a failure ended it (the work's own state is its to put right, e.g.
// through a scope guard).
//
// `ownBusyText`, when given, names the user's work a busy file keeps waiting
// (an edit the timer saves): given the database's description it returns the
// timer's own message, or "" when nothing of the user's waits. When the file
// stays busy that message is told once in place of the program's.
bool runTick(AppState& state, const QString& timer, const std::function<void()>& work,
             const std::function<QString(const QString& failure)>& ownBusyText = {});

} // namespace app
