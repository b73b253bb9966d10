#include "app/StartWait.h"

#include "app/frmUpdating.h"
#include "data/Database.h"

#include <QCoreApplication>

namespace app {

StartWait::Step::Step(const StartWait& wait, QString what) : limitMs_(wait.limitMs()), what_(std::move(what)) {}

StartWait::Step::~Step()
{
    for (const auto& db : waitedOn_) db->setBusyWait(data::Database::kBusyWaitMs);
}

void StartWait::Step::waitOn(data::Database& db)
{
    waitedOn_.push_back(db.shared_from_this());
    db.setBusyWaiting(busyWaiting());
}

std::function<bool()> StartWait::Step::busyWaiting()
{
    return [this] { return waiting(); };
}

frmUpdating& StartWait::Step::box()
{
    if (!box_) {
        box_ = std::make_unique<frmUpdating>();
        box_->show();
        box_->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return *box_;
}

QString StartWait::Step::waitingText() const
{
    return QString("Another program is writing to the database file. Dictalyne waits for it to finish (at most %1 "
                   "seconds) before it %2.")
        .arg(limitMs_ / 1000)
        .arg(what_);
}

bool StartWait::Step::waiting()
{
    // The step's first wait is told before it begins; the limit counts from there.
    if (!waited_.isValid()) {
        waited_.start();
        box().showWaiting(waitingText());
    }
    if (waited_.elapsed() >= limitMs_) {
        ranOut_ = true;
        return false;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

} // namespace app
