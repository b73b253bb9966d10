#include "app/FileBusyWait.h"

#include "ui/CommandUnderWay.h"
#include "ui/Controls.h"
#include "ui/FileFailures.h"
#include "ui/Dialog.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace app {

FileBusyNotice::FileBusyNotice(QWidget* over, int limitMs) : over_(over), limitMs_(limitMs)
{
    over_soon_.setSingleShot(true);
    over_soon_.setInterval(500);
    QObject::connect(&over_soon_, &QTimer::timeout, [this] { waitOver(); });
}

FileBusyNotice::~FileBusyNotice() { close(); }

QDialog* FileBusyNotice::notice() const { return notice_.data(); }

QString FileBusyNotice::waitingText() const
{
    // Keys typed while it waits reach no box (the notice is modal to the
    // whole program), and Enter, Escape and the close box end the wait: said.
    return QString("Another program or workstation is using the database file. Dictalyne waits for it to finish "
                   "(at most %1 seconds) before it goes on with what you asked. Keys pressed meanwhile are not typed. "
                   "Stop Waiting (or Enter, Esc, Alt+F4) gives up what you asked, a close or an exit too, and changes "
                   "nothing; what is on your screens stays as it is.")
        .arg(limitMs_ / 1000);
}

void FileBusyNotice::show()
{
    // Deleted by its close, once no command is under way: never on its own
    // closing (Stop Waiting, Escape), while a box may yet stand on it.
    auto* box = new ui::Dialog(over_);
    box->setObjectName("FileBusyNotice");
    box->setProperty(ui::kPassingWindow, true);
    box->setWindowTitle(ui::kTitle);
    // Modal to the whole program: the windows paint, but no click or key
    // reaches them until the wait is over, so nothing starts a second change
    // on the handle that waits.
    box->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(box);
    text_ = new QLabel(waitingText(), box);
    text_->setObjectName("lblBusy");
    text_->setWordWrap(true);
    text_->setMinimumWidth(360);
    layout->addWidget(text_);
    stop_ = new QPushButton("&Stop Waiting", box);
    stop_->setObjectName("cmdStopWaiting");
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    // The button, Escape and the close box all end the wait.
    QObject::connect(stop_, &QPushButton::clicked, box, &QDialog::reject);
    QObject::connect(box, &QDialog::rejected, [this] { stopped_ = true; });
    notice_ = box;
    // Not made the active window: the box being typed in keeps the focus, so
    // nothing that a box does on losing it (the calendar saves its day)
    // starts in the middle of the wait.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
    // Over the program's window, not the middle of the whole desktop: the
    // wait is the program's, and its window may stand anywhere.
    ui::centreOverWindow(box, over_);
    box->raise();
    box->repaint();
}

void FileBusyNotice::close()
{
    over_soon_.stop();
    text_ = nullptr;
    stop_ = nullptr;
    if (!notice_) return;
    QDialog* box = notice_;
    notice_ = nullptr;
    // The box's own end: not a stop of the next wait.
    QObject::disconnect(box, &QDialog::rejected, nullptr, nullptr);
    box->hide();
    // Not while a command runs: a box the command shows next, or one shown
    // from inside the wait, may stand on it.
    ui::whenCommandEnds(box, [box] { box->deleteLater(); });
}

bool FileBusyNotice::waitOn(int waitedMs)
{
    if (declined_) return false;
    if (stopped_ || waitedMs >= limitMs_) {
        close();
        decline();
        return false;
    }
    if (!notice_) show();
    over_soon_.start();
    // Painting and the notice's button. The wait is the command's: what
    // comes due meanwhile (a timer's re-read, an activation, a process's
    // report) waits for the command's end.
    ui::waitPass(30);
    if (!stopped_) return true;
    close();
    decline();
    return false;
}

void FileBusyNotice::decline()
{
    if (std::exchange(declined_, true)) return;
    // The next pass of the event loop comes once the command has ended.
    QTimer::singleShot(0, &over_soon_, [this] { declined_ = false; });
}

void FileBusyNotice::waitOver()
{
    stopped_ = false;
    close();
}

BusyWaiterInPlace::BusyWaiterInPlace(std::shared_ptr<data::BusyWaiter> waiter) : mine_(waiter)
{
    before_ = data::Database::setBusyWaiter(std::move(waiter));
}

BusyWaiterInPlace::~BusyWaiterInPlace()
{
    // Only its own place: one put in place since (by another main window) stays.
    if (data::Database::busyWaiter() == mine_) data::Database::setBusyWaiter(before_.lock());
}

QString busyOrFailureText(const data::DbError& e, const QString& ownText, bool withCause)
{
    if (e.busy()) return data::fileBusyText();
    // A file none may write says which and why, and that nothing was saved: its words alone, as the busy file's.
    if (ui::isFileFailure(e)) return e.text();
    return withCause && !e.text().isEmpty() ? ownText + "\n\n" + e.text() : ownText;
}

bool refuseUnwritableFile(data::Database& db, ui::Prompt& prompt)
{
    try {
        // Begun and rolled back at once: the write lock alone, taken through
        // the busy wait as the command's write would take it; nothing changes.
        // Inside a change under way the write has begun already.
        if (!db.inTransaction()) {
            const data::Database::Transaction probe(db);
        }
    } catch (const data::DbError& e) {
        // The read-only file's words are the engine's failure text already.
        prompt.error(busyOrFailureText(e, e.text(), false));
        return true;
    }
    return false;
}

} // namespace app
