#pragma once
// Posting mode of the accounts screen: the user ticks which expenditures of
// the shown account have cleared, and the save stores the ticks as `Posted`.
//
// The ticks live here, in memory, apart from the rows' `Select` column: no
// other workstation's lock or row mark is ever written over, nothing is left
// in the table when the session is cancelled or the screen closes, and the
// save writes only the rows whose posted state the user changed, in one
// transaction, each only while no other workstation holds it and its
// `Posted` is still what the session read (a row posted elsewhere meanwhile
// keeps that).
//
// The session holds the account itself under this computer's record lock
// from its start to its save or cancel: a second workstation's posting of
// the same account is refused as a locked record, so two sets of ticks are
// never saved over each other (the later save would silently undo the
// other's).
#include "data/Database.h"
#include "data/RecordLock.h"
#include "ui/Prompt.h"

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace accounts {

class PostingSession {
public:
    PostingSession(data::Database& db, data::Identity me) : db_(db), me_(std::move(me)) {}

    std::function<void(const char* step)> checkpoint;

    enum class Start { Started, HeldByAnother, AccountGone };
    struct StartResult {
        Start outcome = Start::Started;
        QString holder;   // who holds the account, when another does
    };
    // Takes the account's record lock and starts on the rows the activity
    // grid shows (its query's Index values, which are the account's rows).
    // Posted "YES" starts ticked. Nothing starts when another workstation
    // holds the account or it is gone. Throws data::DbError when the file
    // cannot be read or written (the lock is then not kept).
    StartResult start(qint64 account, const std::vector<qint64>& activityRows);
    bool active() const { return active_; }

    // The posting column's text for a row: " " free, "x" ticked, "!" held by another.
    QString cell(qint64 index) const;
    bool ticked(qint64 index) const;
    bool available(qint64 index) const;

    // Ticks a free row or unticks a ticked one; re-reads the holder first, so
    // a row taken meanwhile turns unavailable and is left alone. False when
    // nothing changed.
    bool toggle(qint64 index);
    // The header click: alternately ticks every available row and clears every tick.
    void toggleAll();

    struct SaveResult {
        int written = 0;
        std::vector<qint64> held;       // the user changed them, but another workstation holds them
        std::vector<qint64> changed;    // their Posted was changed elsewhere meanwhile; kept
        std::map<qint64, QString> shown; // those rows as the activity shows them ("Paper" of 01.05.2024)
        bool failed = false;            // nothing was written
        bool fileFailed = false;        // for the file (busy, or not writable): told in its words, `error`
        QString accountHeldBy;          // nothing was written: another workstation took the account meanwhile
        QString error;
        // What the user is told of the rows the save left as they are; empty when none.
        QString leftAlone() const;
        // The ticks were written and the posting is over; otherwise nothing
        // was written and the ticks stay, to be saved again or cancelled.
        bool ended() const { return !failed && accountHeldBy.isEmpty(); }
        // What the user is told of the save: a failure, the account taken
        // meanwhile, or the rows left alone; no text when there is nothing to say.
        ui::Message notice() const;
    };
    // Writes the changed rows and gives the account's lock back in one
    // transaction, and ends the session (unless it failed or the account was
    // taken meanwhile: the ticks are then kept).
    SaveResult save();
    // Ends the session and gives the account's lock back; no tick was ever written.
    void cancel();

    // The rows whose tick differs from what was read.
    std::vector<qint64> pendingRows() const;

private:
    struct RowState {
        QString storedPosted;   // as read, Null as ""
        bool ticked = false;
        bool available = true;
        QString shown;          // the row as the activity shows it, for naming it
    };
    void step(const char* name) const
    {
        if (checkpoint) checkpoint(name);
    }
    data::Database& db_;
    data::Identity me_;
    void readRows(const std::vector<qint64>& activityRows);
    void releaseAccount();
    qint64 account_ = 0;
    std::vector<qint64> order_;
    std::map<qint64, RowState> rows_;
    bool active_ = false;
    bool markAllToggle_ = false;
};

} // namespace accounts
