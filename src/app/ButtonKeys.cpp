#include "app/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace app {

void ButtonKeys::install()
{
    static ButtonKeys* filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    filter = new ButtonKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) return false;
    // A push button of a dialog already answers Enter itself.
    if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault())) return false;
    button->click();
    return true;
}

} // namespace app
