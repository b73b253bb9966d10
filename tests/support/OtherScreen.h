#pragma once
// Another screen open in the main window beside the one under test, as the
// Selection Menu stands beside it: a screen with one button that takes the
// focus, so that a click on it moves the focus to another screen.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

namespace testing_support {

inline QMdiSubWindow* openOtherScreen(QMdiArea* area)
{
    auto* menu = new QWidget;
    (new QPushButton("Menu", menu))->setFocusPolicy(Qt::StrongFocus);
    QMdiSubWindow* other = area->addSubWindow(menu);
    other->show();
    return other;
}

} // namespace testing_support
