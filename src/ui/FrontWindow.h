#pragma once
// A window of its own (a preview, a dialog kept open between uses) that a
// command shows again: it comes back as it was left, in front and active. A
// window the user minimised to reach the screens behind it is restored, since
// show() alone leaves it minimised and the command would seem to do nothing.
#include <QWidget>

namespace ui {

inline void bringToFront(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
