#include "ui/ProgramFocus.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

namespace ui {

namespace {

// Whether the program has had the focus since it started: until its first
// window is activated Qt counts it inactive, and leaving one screen for
// another then is the user's own move.
bool& beenActive()
{
    static bool active = false;
    return active;
}

void watchProgramState()
{
    static QPointer<QObject> watcher;
    if (watcher || !qGuiApp) return;
    watcher = new QObject(qGuiApp);
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) beenActive() = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, watcher, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) beenActive() = true;
    });
}

} // namespace

bool programInactive()
{
    watchProgramState();
    return beenActive() && QGuiApplication::applicationState() != Qt::ApplicationActive;
}

void watchForOtherPrograms() { watchProgramState(); }

bool programAway(const QWidget* w) { return programInactive() || (w && w->window()->isMinimized()); }

void onScreenActivation(QWidget* screen, std::function<void()> activated, std::function<void()> left)
{
    watchProgramState();
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (!sub) return;
    auto away = std::make_shared<ProgramAway>();
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, screen,
                     [screen, away, activated = std::move(activated), left = std::move(left)](Qt::WindowStates was,
                                                                                              Qt::WindowStates now) {
                         if (!(was & Qt::WindowActive) && (now & Qt::WindowActive)) {
                             if (!away->comingBack() && activated) activated();
                         } else if ((was & Qt::WindowActive) && !(now & Qt::WindowActive)) {
                             if (!away->leaving(screen) && left) left();
                         }
                     });
}

} // namespace ui
