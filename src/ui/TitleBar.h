#pragma once
// How wide a window must be for the window manager to show its title whole:
// `shownTitle` with the computer's name a window manager may add to it, in a
// title bar's face, beside the window's icon and buttons. The message boxes
// keep this room (Prompt.cpp, where it is worked out); a fixed dialog too
// narrow for its title is widened to it.
#include <QString>

class QWidget;

namespace ui {

int titleBarWidth(const QWidget& window, const QString& shownTitle);

} // namespace ui
