#include "ui/ProgramFocus.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <memory>

namespace ui {

bool programInactive() { return QGuiApplication::applicationState() != Qt::ApplicationActive; }

void onScreenActivation(QWidget* screen, std::function<void()> activated, std::function<void()> left)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (!sub) return;
    auto away = std::make_shared<ProgramAway>();
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, screen,
                     [away, activated = std::move(activated), left = std::move(left)](Qt::WindowStates was,
                                                                                      Qt::WindowStates now) {
                         if (!(was & Qt::WindowActive) && (now & Qt::WindowActive)) {
                             if (!away->comingBack() && activated) activated();
                         } else if ((was & Qt::WindowActive) && !(now & Qt::WindowActive)) {
                             if (!away->leaving() && left) left();
                         }
                     });
}

} // namespace ui
