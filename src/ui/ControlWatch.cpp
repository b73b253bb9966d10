#include "ui/ControlWatch.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QApplication>
#include <QShortcut>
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

} // namespace

void onFocusLeft(QWidget* w, std::function<void()> step) { new Watch(w, QEvent::FocusOut, std::move(step)); }

void onPressed(QWidget* w, std::function<void()> step) { new Watch(w, QEvent::MouseButtonPress, std::move(step)); }

void altKeys(QWidget* screen, const QList<int>& keys, std::function<void(int key)> command)
{
    for (int key : keys)
        for (int extra : {0, int(Qt::SHIFT), int(Qt::CTRL), int(Qt::SHIFT | Qt::CTRL)}) {
            auto* sc = new QShortcut(QKeySequence(int(Qt::ALT) | extra | key), screen);
            sc->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(sc, &QShortcut::activated, screen, [command, key] { command(key); });
        }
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
