#include "ui/ControlWatch.h"

#include <QEvent>
#include <QFocusEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace ui {

namespace {

class Watch : public QObject {
public:
    Watch(QWidget* w, QEvent::Type type, std::function<void()> step) : QObject(w), type_(type), step_(std::move(step))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == type_ && step_) {
            if (type_ != QEvent::FocusOut) {
                step_();
            } else {
                const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
                if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) step_();
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type type_;
    std::function<void()> step_;
};

class KeyWatch : public QObject {
public:
    KeyWatch(QWidget* w, std::function<void(const QKeyEvent&)> step) : QObject(w), step_(std::move(step))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && step_) step_(*static_cast<QKeyEvent*>(e));
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(const QKeyEvent&)> step_;
};

// The screen's Alt letters, taken before the focused control and before the
// main window's menu bar, whose own letters ("&Help") would otherwise win.
class AltKeys : public QObject {
public:
    AltKeys(QWidget* screen, QList<int> keys, std::function<void(int)> command)
        : QObject(screen), screen_(screen), keys_(std::move(keys)), command_(std::move(command))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::KeyPress && t != QEvent::ShortcutOverride) || !o->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::AltModifier) || !keys_.contains(k->key())) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != screen_ && !screen_->isAncestorOf(w)) return false;   // a dialog over the screen keeps its keys
        e->accept();
        if (t == QEvent::KeyPress) command_(k->key());
        return true;
    }

private:
    QWidget* screen_;
    QList<int> keys_;
    std::function<void(int)> command_;
};

} // namespace

void onKeyPressed(QWidget* w, std::function<void(const QKeyEvent&)> step) { new KeyWatch(w, std::move(step)); }

void onFocusLeft(QWidget* w, std::function<void()> step) { new Watch(w, QEvent::FocusOut, std::move(step)); }

void onPressed(QWidget* w, std::function<void()> step) { new Watch(w, QEvent::MouseButtonPress, std::move(step)); }

void altKeys(QWidget* screen, const QList<int>& keys, std::function<void(int key)> command)
{
    new AltKeys(screen, keys, std::move(command));
}

void stillForTeardown(QWidget* screen)
{
    const QList<QObject*> objects = screen->findChildren<QObject*>();
    QList<QWidget*> widgets{screen};
    QList<QObject*> helpers;
    for (QObject* o : objects) {
        if (o->isWidgetType()) widgets << static_cast<QWidget*>(o);
        else helpers << o;
        if (auto* t = qobject_cast<QTimer*>(o)) t->stop();
    }
    for (QWidget* w : std::as_const(widgets))
        for (QObject* h : std::as_const(helpers)) w->removeEventFilter(h);
    QObject::disconnect(qApp, nullptr, screen, nullptr);
    for (QObject* o : objects) {
        QObject::disconnect(qApp, nullptr, o, nullptr);
        o->blockSignals(true);
    }
    screen->blockSignals(true);
    if (QWidget* f = QApplication::focusWidget(); f && (f == screen || screen->isAncestorOf(f))) f->clearFocus();
}

} // namespace ui
