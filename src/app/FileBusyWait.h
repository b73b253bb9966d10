#pragma once
// The one wait for a database file that another program or workstation holds,
// for every statement the program runs outside the start (which has its own
// box, StartWait). A statement that meets the file held waits a short moment
// unseen; past it this waiter shows a notice that the file is busy and that
// Dictalyne waits, keeps every window painting, and offers to stop waiting.
// The wait ends when the file comes free, when the user stops it, or at its
// limit; then the statement fails as busy (data::DbError::busy()) and the
// command that ran it says so once, in the user's words (busyOrFailureText),
// with its transaction rolled back whole and the typing kept on the screen.
//
// While it waits, the windows take no input but the notice's, and the timers'
// work waits for their next tick (data::Database::waitUnderWay): the handle
// that waits takes no other statement meanwhile.
#include "data/Database.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {
class Prompt;
}

namespace app {

class FileBusyNotice : public data::BusyWaiter {
public:
    // Unseen this long: another workstation's everyday write is over by then,
    // and the notice is up well within a second.
    static constexpr int kQuietMs = 300;
    // The wait's end, as the start's.
    static constexpr int kLimitMs = 30000;

    explicit FileBusyNotice(QWidget* over = nullptr, int limitMs = kLimitMs);
    ~FileBusyNotice() override;

    int quietMs() const override { return kQuietMs; }
    bool waitOn(int waitedMs) override;
    void waitOver() override;

    // The notice while it is shown (null otherwise), its text and its button.
    QDialog* notice() const;
    QLabel* text() const { return text_; }
    QPushButton* stopButton() const { return stop_; }
    QString waitingText() const;

private:
    void show();
    void close();
    void decline();
    QPointer<QWidget> over_;
    int limitMs_;
    QPointer<QDialog> notice_;
    QLabel* text_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool stopped_ = false;
    // A wait ended (stopped or at its limit) ends the command's further
    // waits too, until the program is idle again: one command, one wait.
    bool declined_ = false;
    // Closes the notice when no statement has waited for a moment: a wait
    // that ended with the file, where no statement of the handle followed.
    QTimer over_soon_;
};

// Registers `waiter` as the program's wait for the busy file for as long as
// it lives; the one it replaced is given back when it ends.
class BusyWaiterInPlace {
public:
    explicit BusyWaiterInPlace(std::shared_ptr<data::BusyWaiter> waiter);
    ~BusyWaiterInPlace();
    BusyWaiterInPlace(const BusyWaiterInPlace&) = delete;
    BusyWaiterInPlace& operator=(const BusyWaiterInPlace&) = delete;

private:
    std::shared_ptr<data::BusyWaiter> mine_;
    // Not kept alive by this one: a waiter whose own place has ended since
    // (another main window's, closed first) is not put back.
    std::weak_ptr<data::BusyWaiter> before_;
};

// What a command tells the user of a failure of the file: a busy file in the
// user's words alone (nothing was changed; the typing is on the screen), a
// file that cannot be written in its own words (which file, and why), any
// other failure as `ownText` followed by what the file said, when
// `withCause`.
QString busyOrFailureText(const data::DbError& e, const QString& ownText, bool withCause = true);

// The one check before a question whose Yes writes (a Delete, an Archive, a
// list's command on its ticked rows): whether the file takes a write now,
// through the program's one wait. Where it does not (another program or
// workstation holds it, or it is read-only) the user is told once, in the
// file's own words, and true says the command stops there: a question whose
// answer could not then be carried out is not asked.
bool refuseUnwritableFile(data::Database& db, ui::Prompt& prompt);

// Whether a statement run since it was made failed for the busy file. A
// command whose book turns a failure into an outcome (a posting's Failed, a
// row's reason) no longer holds the error: made before the book runs, this
// tells the busy file in place of the command's own failure text.
class FileBusyMet {
public:
    bool met() const { return data::Database::busyFailures() != before_; }
    // The busy file's words alone where it was met, else `ownText`.
    QString failureText(const QString& ownText) const { return met() ? data::fileBusyText() : ownText; }

private:
    const int before_ = data::Database::busyFailures();
};

} // namespace app
