#pragma once
// Tells the user something while they go on typing: no box takes the focus
// or waits for an answer, so the keys that follow reach the control they were
// typed into (or wherever the user goes next), never a message box they did
// not see coming. For what needs no answer and happens under the user's hands
// (a paste cut to what a box holds).
#include <QString>

class QWidget;

namespace ui {

// Shown just below `near` (or over the active window) for some seconds; a
// new notice takes the place of the one before.
void showNotice(const QString& text, QWidget* near);

// The text of the notice showing now; empty when none shows.
QString noticeShowing();

} // namespace ui
