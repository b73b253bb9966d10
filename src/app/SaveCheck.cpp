/*
 * Decides what happens around a save, a delete or an archive of a record, and words the messages
 * for it. The functions work only from what they are passed and hand back a verdict or a text, so
 * acting on it is the caller's part. A save goes through beforeSave() for the lock, stopping() for
 * changes made elsewhere and afterWrite() for the result. A lock that is to be taken back leads
 * through notTakenBack() when that does not succeed.
 */
#include "app/SaveCheck.h"

#include "app/AskedWrite.h"
#include "data/DbError.h"

namespace app {

// Three cases are told apart. An invalid holder gives nothing to judge and the save goes on; a
// valid one naming another workstation stops it; a valid one with empty text is a cleared lock. A
// null QVariant of string type is still valid, so it counts as cleared, not as the first case.
SaveCheck::Lock SaveCheck::beforeSave(const QVariant& holder, const data::Identity& me, bool editing)
{
    if (!holder.isValid()) return Lock::GoOn;
    const QString s = holder.toString();
    if (data::isHeldByAnother(s, me)) return Lock::HeldByAnother;
    // Nobody has edited the row for a lock cleared elsewhere: it is taken back.
    if (s.isEmpty() && editing) return Lock::TakeBack;
    return Lock::GoOn;
}

// Unlike beforeSave(), this ignores the holder's text: even a valid but empty value counts as held
// by another, and only an invalid one lets the save go on.
SaveCheck::Lock SaveCheck::notTakenBack(const QVariant& holder)
{
    return holder.isValid() ? Lock::HeldByAnother : Lock::GoOn;
}

std::optional<EditSnapshot::Compared> SaveCheck::stopping(EditSnapshot::Compared now,
                                                          const std::function<bool(const QString&)>& typedInto)
{
    // A field the user typed into no longer counts as worked out from the stored value. The flag
    // has to be cleared before stopsSave() is asked, so that the answer rests on the adjusted
    // changes. `now` is a copy, so the caller's comparison keeps its flags.
    for (SavedChange& c : now.changes)
        if (c.worksFromStored && c.kind == SavedChange::Kind::Field && typedInto(c.column)) c.worksFromStored = false;
    if (!now.stopsSave()) return std::nullopt;
    return now;
}

bool SaveCheck::stopsDelete(const EditSnapshot::Compared& now)
{
    // A row that is gone without being archived never stops a delete, even where it would stop a
    // save; an archived one still can.
    return now.stopsSave() && (!now.rowGone() || now.rowArchived());
}

RowGone SaveCheck::whenGone(const EditSnapshot::Compared& seen, bool adding, bool addsRows, bool addWritesStoredRow,
                            const EditSnapshot& lastWritten)
{
    // The last argument is true only when all three hold: the screen is adding, its add writes a
    // stored row, and the snapshot last written held no work. For an edit it is false whatever the
    // other two say.
    return seen.whenGone(addsRows, adding && addWritesStoredRow && !lastWritten.heldWork());
}

std::vector<SavedChange> SaveCheck::namedBesideBoxes(const std::vector<SavedChange>& changes, const QStringList& boxesTold,
                                                     const std::function<bool(const QString&)>& hasBox)
{
    std::vector<SavedChange> rest;
    // `boxesTold` only switches the filter on; what drops out is decided by `hasBox`. With no box
    // told every change stays. With one told, field changes whose column has a box are left out,
    // while changes of other kinds stay.
    for (const SavedChange& c : changes)
        if (boxesTold.isEmpty() || c.kind != SavedChange::Kind::Field || !hasBox(c.column)) rest.push_back(c);
    return rest;
}

QString SaveCheck::changedElsewhereText(const QString& since, QStringList boxesTold, const std::vector<SavedChange>& rest,
                                        const QString& parts, const QStringList& theirsKept)
{
    // `boxesTold` is taken by value, so the described rest joins the same "; " list without
    // altering the caller's.
    if (!rest.empty()) boxesTold << EditSnapshot::describe(rest);
    const QString changes = since + boxesTold.join("; ") + ".\n\nNothing has been saved yet. ";
    if (theirsKept.isEmpty())
        return changes + "What you typed is still on the screen, the other changes beside it: check them and save "
                         "again to keep yours, or Cancel to drop yours." + parts;
    // Where the user chose the other workstation's value the box shows it:
    // the typing there is gone.
    return changes + theirsKept.join(", ") + (theirsKept.size() == 1 ? " shows" : " show") +
           " the other workstation's value, as you chose; anything else you typed is still on the screen, the other "
           "changes beside it: check them and save again to keep yours, or Cancel to drop yours." + parts;
}

QString SaveCheck::commandStoppedText(const QString& since, QStringList boxesTold, const std::vector<SavedChange>& rest,
                                      const QString& notDone)
{
    if (!rest.empty()) boxesTold << EditSnapshot::describe(rest);
    return since + boxesTold.join("; ") + ".\n\n" + notDone;
}

SaveCheck::Then SaveCheck::afterWrite(const SaveResult& r, bool firstWrite, bool busyMet)
{
    switch (r.outcome) {
    case SaveResult::Outcome::Saved: return Then::Saved;
    case SaveResult::Outcome::TakenMeanwhile: return Then::HeldByAnother;
    // A lock lost on the first write asks for it to be taken back and the write tried again; on a
    // later write it is final. The caller must pass `firstWrite` as false on the retry, or the two
    // could go round without end.
    case SaveResult::Outcome::LockLost: return firstWrite ? Then::TakeBack : Then::LockLost;
    // `busyMet` matters only for a refusal; a save that went through after meeting a busy file is
    // still Saved.
    case SaveResult::Outcome::Refused: return busyMet ? Then::FileBusy : Then::Refused;
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when an outcome is added and not handled.
    return Then::Refused;
}

QString SaveCheck::typingKept()
{
    // The leading blank line makes this a tail, to be joined to a message that gives the reason
    // first.
    return "\n\nWhat you typed is still on the screen: save it again, or Cancel to drop it.";
}

QString SaveCheck::busyText() { return data::fileBusyText() + typingKept(); }

QString SaveCheck::heldOnSaveText(const QString& holder, bool editHeldLock)
{
    // An edit held the lock: another workstation can have it only once the
    // lock was cleared by Unlock All Records (here or there) and taken there.
    const QString how = editHeldLock ? data::lockedByText(holder) +
                                           "  The lock this edit held was cleared by Unlock All Records, "
                                           "and that workstation has taken the record since."
                                     : data::lockedMeanwhileText(holder);
    // Saving again is no way out while the other workstation holds the row:
    // every Save is refused the same way until it lets the record go.
    return how + "\n\nWhat you typed is still on the screen. It can be saved once that workstation has let the record "
                 "go: until then every Save is refused this way. Save it then, or Cancel to drop it.";
}

QString SaveCheck::lockLostText()
{
    return "The lock on this record was cleared on another workstation while it was being saved, so nothing has been "
           "saved." + typingKept();
}

QString SaveCheck::keptAsNewText(const QString& told)
{
    return told + "\n\nWhat you typed is kept on the screen as a new record. Nothing has been saved yet: save it to "
                  "add it, or Cancel to drop it.";
}

QString SaveCheck::cancelKeptText()
{
    // Also a tail, like the close and exit texts after it: the reason has to be told before it.
    return "\n\nNothing has been cancelled: what you typed is still on the screen. Cancel again once the file is "
           "free, or save it.";
}

QString SaveCheck::closeKeptText()
{
    return "\n\nThe screen has not been closed: what you typed is still on it, not cancelled. Close it again once "
           "the file is free, or save it.";
}

QString SaveCheck::exitKeptText()
{
    return "\n\nDictalyne has not exited and nothing has been closed: what you typed on this screen is still on it, "
           "not cancelled. Exit again once the file is free, or save it.";
}

QString SaveCheck::cancelledUnshownText()
{
    // Complete in itself, without a leading blank line, because here the cancel did go through and
    // only showing the record failed.
    return "Cancelled. Another program or workstation is using the database file, so the record cannot be shown now: "
           "move to it again once the file is free.";
}

QString SaveCheck::deleteAgainQuestion(const std::vector<SavedChange>& changes)
{
    return AskedWrite::againQuestion("This record", changes, "Nothing has been deleted yet.", "Delete this record all the same?");
}

QString SaveCheck::archiveAgainQuestion(const std::vector<SavedChange>& changes)
{
    return AskedWrite::againQuestion("This record", changes, "Nothing has been moved to the archive yet.",
                                     "Archive this record all the same?");
}

QString SaveCheck::goneBeforeDeleteText(const EditSnapshot::Compared& seen)
{
    // Both flags are false, so the row is told as gone without any adding. "else" is used only for
    // a row that is not archived, since that one has already been deleted.
    return seen.whenGone(false, false).told + (seen.rowArchived() ? " Nothing has been deleted." : " Nothing else has been deleted.");
}

// No value means there is nothing to tell. The flag beside the text is true only for the Failed
// outcome.
std::optional<SaveCheck::Told> SaveCheck::removalTold(const Removal& r, bool busyMet, const QString& failed)
{
    switch (r.outcome) {
    case Removal::Outcome::Removed: return std::nullopt;
    case Removal::Outcome::HeldByAnother: return Told{data::lockedByText(r.holder), false};
    case Removal::Outcome::Refused: return Told{r.message, false};
    case Removal::Outcome::Failed: break;
    }
    // A busy file comes first, whether this removal or an earlier step met it, then the caller's
    // `failed` text, then the removal's own message. With no busy file and `failed` empty,
    // `r.message` is told.
    return Told{r.busy || busyMet ? data::fileBusyText() : failed.isEmpty() ? r.message : failed, true};
}

} // namespace app
