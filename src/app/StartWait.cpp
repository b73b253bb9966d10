/*
 * Keeps a start step's wait for a busy database visible and bounded. waitOn and busyWaiting hand
 * out a callback into waiting(), which shows the box, lets events run and returns false once the
 * limit has passed or Cancel was clicked.
 */
#include "app/StartWait.h"

#include "app/frmUpdating.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace app {

StartWait::Step::Step(const StartWait& wait, QString what, bool cancellable)
    : limitMs_(wait.limitMs()), what_(std::move(what)), cancellable_(cancellable)
{
}

StartWait::Step::~Step()
{
    // The callback set by waitOn points at this step, so it must be replaced before the step is
    // gone.
    for (const auto& db : waitedOn_) db->setBusyWait(data::Database::kBusyWaitMs);
}

void StartWait::Step::waitOn(data::Database& db)
{
    waitedOn_.push_back(db.shared_from_this());
    db.setBusyWaiting(busyWaiting());
}

std::function<bool()> StartWait::Step::busyWaiting()
{
    // Captures this: the function must not be called after the step ends.
    return [this] { return waiting(); };
}

frmUpdating& StartWait::Step::box()
{
    if (!box_) {
        box_ = std::make_unique<frmUpdating>();
        if (cancellable_) {
            box_->setWindowModality(Qt::ApplicationModal);
            box_->setAttribute(Qt::WA_ShowWithoutActivating);
            box_->cmdCancel->show();
            QObject::connect(box_->cmdCancel, &QPushButton::clicked, [this] { cancelled_ = true; });
        }
        box_->show();
        box_->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return *box_;
}

void StartWait::Step::closeBox() { box_.reset(); }

QString StartWait::Step::waitingText() const
{
    // Its hold may be a read as well as a write: nothing says which.
    return QString("Another program is using the database file. Dictalyne waits for it to finish (at most %1 "
                   "seconds) before it %2.")
        .arg(limitMs_ / 1000)
        .arg(what_);
}

bool StartWait::Step::waiting()
{
    // The step's first wait is told before it begins; the limit counts from there.
    if (!waited_.isValid()) waited_.start();
    if (!box_ || !box_->lblWaiting->isVisible()) box().showWaiting(waitingText());
    if (cancelled_) return false;
    // One limit covers the whole step, as waited_ is never restarted: with 30000, a statement that
    // meets the busy file 20 seconds after the first wait began has 10 left.
    if (waited_.elapsed() >= limitMs_) {
        ranOut_ = true;
        return false;
    }
    QCoreApplication::processEvents(cancellable_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The Cancel click may have arrived in the events just run.
    return !cancelled_;
}

} // namespace app
