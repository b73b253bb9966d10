#include "support/TimersComeDue.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <vector>

namespace testing_support {

void screensTimersComeDue()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Taken first: a timer's work may open or close windows.
    std::vector<QPointer<QTimer>> due;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QTimer* t : w->findChildren<QTimer*>())
            // A zero timer runs in the event loop's pass anyway.
            if (t->isActive() && t->interval() > 0) due.emplace_back(t);
    for (const QPointer<QTimer>& t : due) {
        if (!t || !t->isActive()) continue;
        QTimerEvent elapsed(t->timerId());
        QCoreApplication::sendEvent(t, &elapsed);
    }
}

} // namespace testing_support
