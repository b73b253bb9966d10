#pragma once
// The decisions of a record screen's save, cancel and delete, apart from the
// screen: given what the row's lock holds, what the save's check found
// (EditSnapshot::Compared), what the write came to and what the user typed,
// which way the command goes on and what the user is told. The screen
// (app::RecordScreen) reads its boxes and the file, shows and asks; what it
// does with the answer is decided here.
#include "app/EditSnapshot.h"
#include "data/RecordLock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// What a screen's write of the row came to (see RecordScreen::WriteRecord).
struct SaveResult {
    enum class Outcome {
        Saved,            // written and committed
        TakenMeanwhile,   // another holds the row: told, the typing kept
        LockLost,         // the edit's lock was released elsewhere: taken back (see SaveRecord)
        Refused,          // the screen's own reason, handed to SaveRefused
    };
    Outcome outcome = Outcome::Saved;
    qint64 index = 0;     // Saved: the row written
    QString holder;       // TakenMeanwhile; Refused: who holds what the reason names
    int reason = 0;       // Refused: the screen's own code
    QString subject;      // Refused: what the reason names (the account held)
};

// A posting book's outcome as the save's result. The books share Done,
// HeldByAnother and LockLost with this protocol; every other outcome is the
// screen's own reason, handed to its SaveRefused (with the book's holder).
template <class BookOutcome>
SaveResult saveResultOf(BookOutcome o, qint64 index, const QString& holder)
{
    SaveResult r;
    r.index = index;
    r.holder = holder;
    if (o == BookOutcome::HeldByAnother) r.outcome = SaveResult::Outcome::TakenMeanwhile;
    else if (o == BookOutcome::LockLost) r.outcome = SaveResult::Outcome::LockLost;
    else if (o != BookOutcome::Done) {
        r.outcome = SaveResult::Outcome::Refused;
        r.reason = int(o);
    }
    return r;
}

// What removing the shown row came to (see RecordScreen::RemoveRecord).
struct Removal {
    enum class Outcome {
        Removed,
        HeldByAnother,   // "Record is currently locked by Computer: …"
        Refused,         // the screen's own reason, told as information: nothing was removed
        Failed,          // told as an error
    };
    Outcome outcome = Outcome::Removed;
    QString holder;       // HeldByAnother
    QString message;      // Refused, Failed: what the user is told
    bool busy = false;    // Failed: the file was held by another past the wait
};

// A posting book's outcome as a removal: a row already gone counts as
// removed; any outcome but the book's HeldByAnother fails with the delete's
// own text unless the screen sets another.
template <class BookOutcome>
Removal removalOf(BookOutcome o, const QString& holder)
{
    Removal r;
    if (o == BookOutcome::HeldByAnother) {
        r.outcome = Removal::Outcome::HeldByAnother;
        r.holder = holder;
    } else if (o != BookOutcome::Done && o != BookOutcome::RowGone) {
        r.outcome = Removal::Outcome::Failed;
    }
    return r;
}

class SaveCheck {
public:
    // ---- the row's lock, looked at before the save checks or writes anything
    enum class Lock {
        GoOn,            // the save goes on (a row gone is left to the write, which meets it and says so)
        HeldByAnother,   // refused, the typing kept (heldOnSaveText)
        TakeBack,        // the edit's lock was cleared elsewhere (Unlock All Records): taken back, and on
    };
    // `holder`: the row's `Select` as stored now, invalid where the row is
    // gone; `editing`: an edit, which held the lock (an add or a lookup holds none).
    static Lock beforeSave(const QVariant& holder, const data::Identity& me, bool editing);
    // A cleared lock that could not be taken back, `holder` holding the row
    // then: GoOn where the row is gone (the save's check meets it and says
    // so), else HeldByAnother.
    static Lock notTakenBack(const QVariant& holder);

    // ---- the check, inside the write's transaction
    // What stops the write, from what the check found: none where nothing but
    // the columns the save works out afresh changed. A value the user typed
    // into the box of such a column (`typedInto`) is theirs, and is checked as
    // any other box is: the save would write it over, or add it to, what moved.
    static std::optional<EditSnapshot::Compared> stopping(EditSnapshot::Compared now,
                                                          const std::function<bool(const QString&)>& typedInto);
    // Whether a delete's check stops it: a change since the row was shown,
    // or a move to the archive. A row deleted elsewhere is gone as the user asked.
    static bool stopsDelete(const EditSnapshot::Compared& now);
    // The row went while the user changed it: what becomes of the typing
    // (EditSnapshot::Compared::whenGone). `adding` with `addWritesStoredRow`:
    // the add stored its row itself, and `lastWritten` says whether it held
    // any of the user's work when it went.
    static RowGone whenGone(const EditSnapshot::Compared& seen, bool adding, bool addsRows, bool addWritesStoredRow,
                            const EditSnapshot& lastWritten);
    // The changes named in words beside what the boxes show: the items, the
    // totals and the columns no box shows (`hasBox`), or every change where
    // the boxes show none (`boxesTold` empty).
    static std::vector<SavedChange> namedBesideBoxes(const std::vector<SavedChange>& changes, const QStringList& boxesTold,
                                                     const std::function<bool(const QString&)>& hasBox);
    // The message of a save the check stopped: how it begins (`since`), what
    // the boxes show now, the other changes named, and what the screen says
    // of its parts beyond the boxes (`parts`). `theirsKept` names the boxes
    // whose question the user answered No: they show the other's value now,
    // so the typing there is not said to be on the screen.
    static QString changedElsewhereText(const QString& since, QStringList boxesTold,
                                        const std::vector<SavedChange>& rest, const QString& parts,
                                        const QStringList& theirsKept = {});
    // The same for a command begun from browsing with nothing typed (an
    // item's "-"): the changes, then what the command did not do in place of
    // the Save's words.
    static QString commandStoppedText(const QString& since, QStringList boxesTold,
                                      const std::vector<SavedChange>& rest, const QString& notDone);

    // ---- what the write came to
    enum class Then {
        Saved,
        HeldByAnother,   // heldOnSaveText
        TakeBack,        // the lock cleared before the write: taken back, and written once more
        LockLost,        // cleared again the moment it was taken back: nothing written (lockLostText)
        FileBusy,        // the screen's refusal came of the file held past the wait (busyText)
        Refused,         // the screen's own reason (RecordScreen::SaveRefused)
    };
    // `firstWrite`: no lock was taken back for this save yet; `busyMet`: the
    // write met the file busy (a book turns the failure into its own outcome).
    static Then afterWrite(const SaveResult& r, bool firstWrite, bool busyMet);

    // ---- what the user is told
    // After any save that wrote nothing: the typing stays.
    static QString typingKept();
    // The file held past the wait: nothing written, the typing kept.
    static QString busyText();
    // The row is another's: `editHeldLock`, the edit's own lock was cleared
    // by Unlock All Records and that workstation took the record since.
    static QString heldOnSaveText(const QString& holder, bool editHeldLock);
    static QString lockLostText();
    // The typing became a new record the next Save adds (`told`: how the row went).
    static QString keptAsNewText(const QString& told);
    // A refused Cancel: nothing was cancelled.
    static QString cancelKeptText();
    // The same for a Cancel that closing the screen, or exiting the program,
    // runs: the close or the exit has not been done, and nothing was cancelled.
    static QString closeKeptText();
    static QString exitKeptText();
    // A Cancel done whose row could not be shown for the file held.
    static QString cancelledUnshownText();

    // ---- a delete
    // The question again, after the check found the row changed since it was shown.
    static QString deleteAgainQuestion(const std::vector<SavedChange>& changes);
    // The same for an Archive.
    static QString archiveAgainQuestion(const std::vector<SavedChange>& changes);
    // The row was deleted or moved to the archive while the question was open.
    static QString goneBeforeDeleteText(const EditSnapshot::Compared& seen);
    // What the user is told of a removal (none: removed): `busyMet`, a
    // failure of it met the file busy; `failed`, the screen's own text of a
    // failed delete (empty: the removal's own).
    struct Told {
        QString text;
        bool error = false;   // told as an error, else as information
    };
    static std::optional<Told> removalTold(const Removal& r, bool busyMet, const QString& failed);
};

} // namespace app
