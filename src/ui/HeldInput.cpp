#include "ui/HeldInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Drops the user's keys and mouse presses on one window.
class InputDrop : public QObject {
public:
    explicit InputDrop(QWidget* window) : QObject(QCoreApplication::instance()), window_(window) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: break;
        default: return false;
        }
        if (!window_ || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != window_) return false;
        // An accepted override keeps the key from every shortcut (the menu bar's letters too).
        e->accept();
        return true;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

HeldInput::HeldInput(QWidget* window) : filter_(new InputDrop(window ? window->window() : nullptr))
{
    QCoreApplication::instance()->installEventFilter(filter_);
}

HeldInput::~HeldInput()
{
    // What the window system still holds was typed or clicked while the
    // command ran: taken now, while the hold still drops it.
    QCoreApplication::processEvents();
    delete filter_;
}

} // namespace ui
