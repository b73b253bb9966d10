#pragma once
// A multi-line box of the calendar: no scroll bars of its own, Tab moves on.
// The appointment boxes report the mouse (for stretching) in twips from
// their own top.
#include "calendar/ScheduleText.h"

#include <QPlainTextEdit>
#include <functional>

namespace calendar {

class CalendarBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CalendarBox(QWidget* parent);
    int heightTwips = BoxHeight;
    std::function<void(QMouseEvent*, int y)> onMousePress, onMouseMove, onMouseRelease;

protected:
    bool viewportEvent(QEvent* e) override;
};

} // namespace calendar
