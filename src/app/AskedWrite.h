#pragma once
// The one rule of every command that asks and then writes (a Delete, a copy
// into the client records, an over-write, a put-back, an Update Account
// Balance, a pop-up's Apply): the question holds no lock, so another
// workstation may save, delete or archive what it is about while it is open.
// What the question was about (its subject) is read before it is asked;
// inside the write's transaction it is compared with what the file holds.
// Where it changed, nothing is written: the change is named and the user
// asked again, checked next from what they were told. Where it went, nothing
// is written and that is said. So a value the user did not see is never
// written back over another workstation's change.
//
// Plain C++ over data::Database: the screens ask, this decides. A command
// with nothing of its own between the check and the write runs the whole
// round with `run`; one that has (RecordScreen::DeleteRecord, which shows
// the row again behind the question) checks with `check` inside its own
// transaction and goes on from `told`.
#include "app/EditSnapshot.h"

#include <QString>
#include <functional>
#include <optional>

namespace app {

class AskedWrite {
public:
    AskedWrite() = default;
    // The subject as the user was shown it (a snapshot the screen took).
    explicit AskedWrite(EditSnapshot subject) : subject_(std::move(subject)) {}
    // The subject read now, before the question. Throws data::DbError.
    static AskedWrite readNow(data::Database& db, const SnapshotOf& what);

    const EditSnapshot& subject() const { return subject_; }

    // Inside the write's transaction: what stops the write (a change since
    // the subject was read, or the row gone), none where it may go on.
    // `stops` decides which changes stop it (default: any change at all).
    // Throws data::DbError.
    std::optional<EditSnapshot::Compared> check(
        data::Database& db, const std::function<bool(const EditSnapshot::Compared&)>& stops = {}) const;
    // The user was told of `seen` and asked again: the next check starts from it.
    void told(const EditSnapshot::Compared& seen) { subject_ = seen.now; }

    // The question again after a change: what changed, that nothing was
    // written, and `again` ("Delete this record all the same?").
    // `since`: what the subject is called ("This record", "The client "Acme"").
    static QString againQuestion(const QString& since, const std::vector<SavedChange>& changes, const QString& notYet,
                                 const QString& again);

    // The whole round for a command with nothing between the check and the
    // write: asks `question`; on yes, checks and writes in one transaction
    // (`write` false: nothing written, rolled back); a change since the
    // subject was read is asked about again through `againOf`; a row gone
    // ends it. Throws data::DbError (nothing written).
    enum class Result { Written, Declined, NotWritten, Gone };
    struct Round {
        std::function<bool(const QString& question)> ask;
        std::function<QString(const std::vector<SavedChange>& changes)> againOf;
        std::function<bool()> write;
    };
    Result run(data::Database& db, const QString& question, const Round& round);
    // Gone: what was found (deleted, or moved to the archive as number …).
    const EditSnapshot::Compared& gone() const { return gone_; }

private:
    EditSnapshot subject_;
    EditSnapshot::Compared gone_;
};

} // namespace app
