#pragma once
// The close box in the title bar of a screen's frame, clicked as the user
// clicks it: the pointer moves onto it (the frame marks the button under the
// pointer), then the button goes down and up there. The box's place is the
// frame style's, over the title bar the frame paints.
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

namespace testing_support {

inline QPoint closeBoxCentre(QMdiSubWindow* frame)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    // A frame with a border paints its title bar inside it, four pixels in.
    const bool bordered = !(frame->windowFlags() & Qt::FramelessWindowHint);
    const int border = bordered ? 4 : 0;
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame) + (bordered ? 4 : 0);
    bar.rect = QRect(border, border, frame->width() - 2 * border, height - border);
    return frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame).center();
}

inline void clickCloseBox(QMdiSubWindow* frame)
{
    const QPoint at = closeBoxCentre(frame);
    QTest::mouseMove(frame, at);
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace testing_support
