#include "ui/Refusal.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

int telling = 0;
int told = 0;

// Stops the mouse press whose focus move was refused: Qt moves the focus
// before it hands the press to the control pressed, so the press arrives
// after the refusal. That one press only, and only while its events are
// being handed on; a release without its press does nothing.
class PressStop : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> window;   // the window whose press is stopped
    QPointer<QWidget> box;      // the refused box, which keeps its own presses

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (!window || !o->isWidgetType() || (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick))
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() != window || (box && (w == box || box->isAncestorOf(w)))) return false;
        window = nullptr;
        box = nullptr;
        return true;
    }
};

PressStop* pressStop()
{
    static QPointer<PressStop> stop;
    if (!stop && QCoreApplication::instance()) {
        stop = new PressStop(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(stop);
    }
    return stop;
}

} // namespace

void abandonsTyping(QWidget* control) { control->setProperty("abandonsTyping", true); }

bool leavingToAbandon()
{
    const QWidget* to = QApplication::focusWidget();
    return to && to->property("abandonsTyping").toBool();
}

bool refusing() { return telling > 0; }

int refusalsTold() { return told; }

bool refuse(QWidget* box, const std::function<void()>& tell)
{
    if (telling > 0 || leavingToAbandon()) return false;
    // A button held down now is the press that moved the focus (read before the message, which may see it released).
    const bool byPress = QGuiApplication::mouseButtons() != Qt::NoButton;
    ++telling;
    ++told;
    const QPointer<QWidget> guard(box);
    tell();
    --telling;
    if (!guard) return true;
    // The box's screen stays in front: the box over it gave the activation
    // back to the window, not necessarily to this screen.
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
            break;
        }
    }
    box->setFocus(Qt::OtherFocusReason);
    if (PressStop* stop = byPress ? pressStop() : nullptr) {
        stop->window = box->window();
        stop->box = box;
        // The press that moved the focus is handed on right after this; later presses are the user's own.
        QTimer::singleShot(0, stop, [stop] {
            stop->window = nullptr;
            stop->box = nullptr;
        });
    }
    return true;
}

bool leaveFor(QWidget* to)
{
    if (!to || QApplication::focusWidget() == to) return true;
    const int before = told;
    to->setFocus(Qt::ShortcutFocusReason);
    return told == before;
}

} // namespace ui
