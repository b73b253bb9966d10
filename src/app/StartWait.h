#pragma once
// How the start waits while another program holds the database file. Each
// step of the start that may meet the file busy runs as a StartWait::Step:
// when one of its statements has to wait, the wait box says at once that the
// file is busy and what waits for it, and the wait has an end (the statement
// then fails with err::Locked, and the start says what was left undone).
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class Database;
}

namespace app {

class frmUpdating;

class StartWait {
public:
    explicit StartWait(int limitMs = 30000) : limitMs_(limitMs) {}
    int limitMs() const { return limitMs_; }

    // One step of the start. `what` ends the box's sentence "… Dictalyne
    // waits for it to finish (at most 30 seconds) before it …" ("opens it").
    // When the step ends the handles it waited on have their plain wait
    // back and the box is closed.
    class Step {
    public:
        // `cancellable`: the box offers Cancel, which ends the wait as its
        // limit does; the box then takes the user's clicks, and keeps every
        // other window from them while it stands (the start has no window
        // of its own to leave free).
        Step(const StartWait& wait, QString what, bool cancellable = false);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

        // `db`'s statements wait through this step's wait until the step ends.
        void waitOn(data::Database& db);
        // The same wait for a handle being opened (Database::open).
        std::function<bool()> busyWaiting();
        // The step met the busy file and waited the whole time without getting it.
        bool ranOut() const { return ranOut_; }
        // The user ended the wait with Cancel.
        bool cancelled() const { return cancelled_; }
        int limitMs() const { return limitMs_; }
        // The box, shown now; the upgrade shows its progress in it too.
        frmUpdating& box();
        // The box goes, before a question or a message takes the user's
        // eye; a later wait of the step shows it again.
        void closeBox();
        // The sentence the box shows while the step waits.
        QString waitingText() const;

    private:
        bool waiting();
        int limitMs_;
        QString what_;
        QElapsedTimer waited_;
        bool ranOut_ = false;
        bool cancellable_ = false;
        bool cancelled_ = false;
        std::unique_ptr<frmUpdating> box_;
        std::vector<std::shared_ptr<data::Database>> waitedOn_;
    };

private:
    int limitMs_;
};

} // namespace app
