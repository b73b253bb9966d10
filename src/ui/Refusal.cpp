#include "ui/Refusal.h"
#include "ui/ProgramFocus.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace ui {

namespace {

int telling = 0;
int told = 0;
// The last refusal told, until the step that told it is through.
QPointer<QWidget> settlingBox;
int settlingTold = 0;

// The window of screens holding `box`, and the screen's frame in it.
QMdiSubWindow* frameOf(const QWidget* box)
{
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->mdiArea() ? sub : nullptr;
    return nullptr;
}

// Makes `box`'s screen the one in front, with the focus in `box`.
void backToBox(QWidget* box)
{
    if (!screenInFront(box)) frameOf(box)->mdiArea()->setActiveSubWindow(frameOf(box));
    box->setFocus(Qt::OtherFocusReason);
}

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

// Where the focus goes on a page just shown: the control it had there last,
// or else the page's first control the Tab key reaches.
void focusInto(QWidget* page)
{
    QWidget* to = page->focusWidget();
    if (to && !(to->isVisible() && to->isEnabled())) to = nullptr;
    for (QWidget* w = page->nextInFocusChain(); !to && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() &&
            w->isEnabled())
            to = w;
    (to ? to : page)->setFocus(Qt::OtherFocusReason);
}

// Sees a press on another tab before the tab bar switches on it, and leaves
// the box being typed in on the page shown first.
class TabLeave : public QObject {
public:
    explicit TabLeave(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) { tabs->tabBar()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (passing_ || !switches(o, e)) return false;
        QWidget* page = tabs_->currentWidget();
        const QWidget* focus = QApplication::focusWidget();
        if (!page || !focus || !page->isAncestorOf(focus)) return false;
        // Refused: the user is back at the box and the tab stays. A click the
        // window system hands on has moved the focus to the screen's frame
        // before the bar sees it, so its refusal was told then and the press
        // stopped; a press sent straight to the bar (an accessibility tool's)
        // finds the box still left to check and no button held, so no
        // PressStop is armed, and only this keeps the press from switching.
        if (!leaveFor(tabs_->tabBar())) return true;
        // The focus is on the tab bar now, where the switch would leave it.
        passing_ = true;
        QCoreApplication::sendEvent(o, e);
        passing_ = false;
        if (QWidget* shown = tabs_->currentWidget(); shown && shown != page) focusInto(shown);
        return true;
    }

private:
    // Whether `e` on the tab bar is the user switching to another tab: the bar switches on the press.
    bool switches(QObject* o, QEvent* e) const
    {
        const QTabBar* bar = tabs_->tabBar();
        if (o != bar || e->type() != QEvent::MouseButtonPress) return false;
        const auto* press = static_cast<QMouseEvent*>(e);
        const int index = bar->tabAt(press->position().toPoint());
        return press->button() == Qt::LeftButton && index >= 0 && index != bar->currentIndex() &&
               bar->isTabEnabled(index);
    }

    QTabWidget* tabs_;
    bool passing_ = false;
};

} // namespace

void abandonsTyping(QWidget* control) { control->setProperty("abandonsTyping", true); }

bool leavingToAbandon()
{
    const QWidget* to = QApplication::focusWidget();
    return to && to->property("abandonsTyping").toBool();
}

bool refusing() { return telling > 0; }

int refusalsTold() { return told; }

bool refusedJustNow(const QWidget* within)
{
    return settlingBox && settlingTold == told && within && (within == settlingBox || within->isAncestorOf(settlingBox));
}

bool refuse(QWidget* box, const std::function<void()>& tell)
{
    if (telling > 0 || leavingToAbandon()) return false;
    // A button held down now is the press that moved the focus (read before the message, which may see it released).
    const bool byPress = QGuiApplication::mouseButtons() != Qt::NoButton;
    ++telling;
    ++told;
    const QPointer<QWidget> guard(box);
    tell();
    if (!guard) {
        --telling;
        return true;
    }
    // The box's screen stays in front: the box over it gave the activation
    // back to the window, not necessarily to this screen. Taking the focus
    // back leaves whatever box the message gave it back to, which is no
    // leaving of the user's: another box's refusal there would take it on
    // again, and the two would pass it between them.
    backToBox(box);
    --telling;
    // The move that left the box may still be going on: the area making
    // another screen the active one tells the screen left only after the box
    // has had its say, and a message's own event loop may have answered it
    // before the window had the activation back. That move comes to nothing:
    // once it is through, the box's screen is put back in front and the focus
    // into the box.
    settlingBox = box;
    settlingTold = told;
    QTimer::singleShot(0, box, [box, mine = told] {
        if (settlingTold != mine) return;
        settlingBox = nullptr;
        if (!screenInFront(box)) backToBox(box);
    });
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

void leaveBeforeSwitching(QTabWidget* tabs) { new TabLeave(tabs); }

bool leaveFor(QWidget* to)
{
    if (!to || QApplication::focusWidget() == to) return true;
    const int before = told;
    to->setFocus(Qt::ShortcutFocusReason);
    return told == before;
}

} // namespace ui
