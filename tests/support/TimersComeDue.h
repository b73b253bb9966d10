#pragma once
// A test answers its questions and waits at once; a user's box stands while
// it is read, and the busy file's wait for up to half a minute, long enough
// for every screen's timer to come due. Every test's boxes and waits make them
// come due (the test main sets it), so what the screens' timers would do in
// the middle of a command happens in the suite as it does on a desktop.
namespace testing_support {

// Fires, as though its interval had passed, every running timer of every
// window of the program.
void screensTimersComeDue();

} // namespace testing_support
