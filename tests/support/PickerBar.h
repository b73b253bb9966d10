#pragma once
// A drop-down picker's scroll bar as the mouse meets it: a click where the
// user sees the bar's track below its slider, sent to the window so that
// whatever lies on top at that place takes it, as on a real screen.
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

namespace testing_support {

// The middle of the bar's track below its slider, in the bar's own coordinates.
inline QPoint lowerTrack(const QScrollBar* bar)
{
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddPage, bar).center();
}

// Clicks the window where the bar's lower track shows. Returns the bar's
// value after the click (unchanged when something else lay over the bar).
inline int clickLowerTrack(QScrollBar* bar)
{
    QWidget* window = bar->window();
    const QPoint at = bar->mapTo(window, lowerTrack(bar));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    return bar->value();
}

// Whether the bar is what the window shows at its lower track.
inline bool barOnTop(const QScrollBar* bar)
{
    const QWidget* window = bar->window();
    const QWidget* there = window->childAt(bar->mapTo(window, lowerTrack(bar)));
    return there == bar;
}

} // namespace testing_support
