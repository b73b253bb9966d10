/*
 * Reports mouse events to the box's optional callbacks first, then lets the text edit handle them
 * as usual.
 */
#include "calendar/CalendarBox.h"

#include "ui/Twips.h"

#include <QMouseEvent>

namespace calendar {

CalendarBox::CalendarBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameShape(QFrame::Box);
    document()->setDocumentMargin(2);
    // Without tracking, moves arrive only while a button is held.
    viewport()->setMouseTracking(true);
}

bool CalendarBox::viewportEvent(QEvent* e)
{
    const auto handler = [this](QEvent::Type t) -> const std::function<void(QMouseEvent*, int)>* {
        switch (t) {
        case QEvent::MouseButtonPress: return &onMousePress;
        case QEvent::MouseMove: return &onMouseMove;
        case QEvent::MouseButtonRelease: return &onMouseRelease;
        default: return nullptr;
        }
    }(e->type());
    // The second test skips a callback nobody set; calling an empty std::function throws.
    if (handler && *handler) {
        // Adding the viewport's offset makes the height count from the box's top, frame included.
        auto* m = static_cast<QMouseEvent*>(e);
        (*handler)(m, ui::pixelsToTwips(int(m->position().y()) + viewport()->y()));
    }
    return QPlainTextEdit::viewportEvent(e);
}

} // namespace calendar
