#include "ui/ProgramFocus.h"

#include "ui/CommandUnderWay.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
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

void focusBackTo(QWidget* window)
{
    if (!window || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
    if (QWidget* last = window->focusWidget(); last && last->isVisible() && last->isEnabled()) last->setFocus(Qt::ActiveWindowFocusReason);
    else window->setFocus(Qt::ActiveWindowFocusReason);
}

bool screenInFront(const QWidget* w)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub;
    return true;
}

void onScreenActivation(QWidget* screen, std::function<void()> activated, std::function<void()> left)
{
    watchProgramState();
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (!sub) return;
    auto away = std::make_shared<ProgramAway>();
    // A sub-window hides itself while it is maximised or put back to its size,
    // and the area makes another screen the active one until it shows again:
    // the user has gone nowhere. A leaving by hiding is settled once the
    // events have passed, and counts only when the screen is not the active
    // one by then (it was closed or hidden for good).
    enum class Hiding { None, Waiting };
    auto hiding = std::make_shared<Hiding>(Hiding::None);
    // A screen's coming and going waits for a command under way (a box that
    // took the activation, a wait), in the order it happened.
    auto leave = [screen, away, left = std::move(left)] {
        if (!away->leaving(screen) && left) whenCommandEnds(screen, left);
    };
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, screen,
                     [screen, sub, away, hiding, leave, activated = std::move(activated)](Qt::WindowStates was,
                                                                                          Qt::WindowStates now) {
                         if (!(was & Qt::WindowActive) && (now & Qt::WindowActive)) {
                             // Shown again after its own hiding: it was never left.
                             if (*hiding == Hiding::Waiting) return;
                             if (!away->comingBack() && activated) whenCommandEnds(screen, activated);
                         } else if ((was & Qt::WindowActive) && !(now & Qt::WindowActive)) {
                             if (sub->isHidden()) {
                                 if (*hiding == Hiding::Waiting) return;
                                 *hiding = Hiding::Waiting;
                                 QTimer::singleShot(0, screen, [sub, hiding, leave] {
                                     if (*hiding != Hiding::Waiting) return;   // settled meanwhile
                                     *hiding = Hiding::None;
                                     const QMdiArea* area = sub->mdiArea();
                                     if (sub->isVisible() && area && area->activeSubWindow() == sub) return;
                                     leave();
                                 });
                                 return;
                             }
                             // Left for another screen after coming back from its own hiding:
                             // one leaving, now.
                             *hiding = Hiding::None;
                             leave();
                         }
                     });
}

} // namespace ui
