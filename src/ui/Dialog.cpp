#include "ui/Dialog.h"

#include "ui/CommandUnderWay.h"

#include "ui/Controls.h"

#include <QEvent>
#include <QTimer>

namespace ui {

namespace {
class StaysUp : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // A dialog that leaves the program free (the label dialogs) may be
        // minimised as any window; only one the program waits on comes back.
        if (e->type() == QEvent::WindowStateChange && w && w->isModal() && w->isMinimized())
            // After the change has gone through: a window manager may ignore
            // a state set while it is still telling of the last one.
            QTimer::singleShot(0, w, [w] {
                if (!w->isModal() || !w->isMinimized()) return;
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                w->show();
                w->raise();
                w->activateWindow();
            });
        return false;
    }
};
} // namespace

void keepFromMinimising(QWidget& window) { window.installEventFilter(new StaysUp(&window)); }

Dialog::Dialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    centreOnScreen(this);
    keepFromMinimising(*this);
}

int Dialog::exec()
{
    const OwnGround own;
    return QDialog::exec();
}

} // namespace ui
