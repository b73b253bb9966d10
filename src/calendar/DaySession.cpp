#include "calendar/DaySession.h"
#include "data/RecordLock.h"

namespace calendar {

namespace {
const QString Title = QStringLiteral("Dictalyne");
const QString ErrorTitle = QStringLiteral("Dictalyne Error Message");
} // namespace

QString failureMessage(const QString& description)
{
    // A file held by another is said in the user's words, not as an error.
    if (description == data::fileBusyText()) return savedWhenFreeText();
    return QStringLiteral("Error: ") + description;
}

QString savedWhenFreeText()
{
    return QStringLiteral("Another program or workstation is using the database file, so your changes to the day "
                          "could not be saved yet. They stay on the screen, and the calendar saves them by itself "
                          "once the file is free: there is nothing to do again.");
}

namespace {

DaySession::Result told(const QString& message)
{
    DaySession::Result r;
    r.ok = false;
    r.message = message;
    r.title = Title;
    return r;
}

// The day could not be read, taken or saved: the database's description.
DaySession::Result failed(const QString& description, int number)
{
    DaySession::Result r = told(failureMessage(description));
    r.title = ErrorTitle;
    r.busy = number == data::err::Locked;
    r.failure = description;
    return r;
}

// A key that would start the edit, refused because the lock could not be
// read or taken: a busy file says so in the user's words.
DaySession::Result keyRefused(const QString& description, int number)
{
    DaySession::Result r = failed(description, number);
    if (number == data::err::Locked) r.message = data::fileBusyKeyText();
    return r;
}

// A box as the question shows it: its text and the hours it covers.
QString toldBox(int slot, const SlotBox& box)
{
    if (box.text.isEmpty()) return QStringLiteral("nothing");
    return QStringLiteral("\"%1\" (%2 - %3)")
        .arg(box.text, shownTimeText(timeText(slotMinutes(slot))), shownTimeText(endTimeText(slot, box.height)));
}

QString toldNotes(const QString& notes)
{
    return notes.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("\"%1\"").arg(notes);
}

} // namespace

QString placeName(int place)
{
    if (place == DayStore::NotesPlace) return QStringLiteral("the Notes");
    return QStringLiteral("the %1 box").arg(shownTimeText(timeText(slotMinutes(place))));
}

DaySession::Clash DaySession::clashAt(int place, const DayContent& stored, const DayContent& mine) const
{
    Clash c;
    c.place = place;
    QString theirs, yours;
    if (place == DayStore::NotesPlace) {
        c.theirs = stored.notes;
        theirs = toldNotes(stored.notes);
        yours = toldNotes(mine.notes);
    } else {
        c.theirBox = stored.boxes[place];
        theirs = toldBox(place, c.theirBox);
        yours = toldBox(place, mine.boxes[place]);
    }
    c.question = {QStringLiteral("Another workstation has changed %1 of %2 and saved it since you began typing here.\n\n"
                                 "There: %3\nYours: %4\n\n"
                                 "Save yours over it?  Yes saves what you typed; No puts back what the other "
                                 "workstation saved, and your other changes are saved.")
                      .arg(placeName(place), shortDateText(date_), theirs, yours),
                  Title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No};
    return c;
}

std::optional<DayContent> DaySession::answer(const Clash& clash, ui::Answer answer, DayContent shown)
{
    // Either way the other's value is read now: the next save compares with it.
    if (clash.place == DayStore::NotesPlace) base_.notes = clash.theirs;
    else base_.boxes[clash.place] = clash.theirBox;
    if (answer == ui::Answer::Yes) return std::nullopt;
    if (clash.place == DayStore::NotesPlace) shown.notes = clash.theirs;
    else shown.boxes[clash.place] = clash.theirBox;
    return shown;
}

ui::Message DaySession::leavingQuestion() const
{
    const QString why = heldByAnother() ? ": " + heldElsewhereText(holder_) : QStringLiteral(".");
    return {"The changes to " + shortDateText(date_) + " could not be saved" + why + " Leave them unsaved?", Title,
            ui::Buttons::YesNo, ui::Icon::Warning, ui::Answer::No};
}

QString DaySession::heldElsewhereText(const QString& holder)
{
    // An edit of the day always holds its lock (the first change takes it):
    // another computer can hold the day now only because Unlock All Records
    // cleared that lock and the other took the day since.
    return data::lockTakenSinceText(holder, "day") + " They are saved here once that workstation lets the day go.";
}


void DaySession::read() { take(store_.find(date_)); }

void DaySession::take(const std::optional<DayRecord>& row)
{
    rowExists_ = row.has_value();
    holder_ = row ? row->select : QString();
    if (!edited_) stored_ = row ? row->content : DayContent{};
}

void DaySession::load(const QDate& date)
{
    // Read before anything moves: a day that cannot be read leaves the session on the day it had.
    const auto row = store_.find(date);
    date_ = date;
    edited_ = refused_ = saveDue_ = false;
    autoSave_.editEnded();
    take(row);
}

bool DaySession::heldByAnother() const { return data::isHeldByAnother(holder_, store_.identity()); }

DaySession::Result DaySession::beginEdit()
{
    Result r = claim();
    // A change refused while an edit is pending (another computer took the
    // day while the user typed) leaves the boxes alone: they hold that
    // typing, which stays on the screen and is saved once the day is free.
    r.setBack = !r.ok && !edited_;
    return r;
}

DaySession::Result DaySession::claim()
{
    // The lock as the file has it at this key: the holder the last tick saw
    // may be three seconds old, and the day may have been taken elsewhere,
    // or freed by Unlock All Records here or elsewhere, since. Only the
    // holder is taken from the read: what the boxes show stays what the
    // edit counts as read, so that the save compares against that.
    try {
        const auto row = store_.find(date_);
        holder_ = row ? row->select : QString();
    } catch (const data::DbError& e) {
        return keyRefused(e.text(), e.number());
    }
    if (heldByAnother()) {
        // An edit the other took meanwhile is saved at the first tick that finds the day free.
        if (edited_) saveDue_ = true;
        return told(data::lockedByText(holder_));
    }
    if (edited_ && !holder_.isEmpty()) return {};
    const auto claimed = store_.claim(date_);
    if (claimed.kind == DayStore::Outcome::HeldByAnother) {
        holder_ = claimed.holder;
        return told(data::lockedByText(holder_));
    }
    if (!claimed) return keyRefused(claimed.error, claimed.number);
    holder_ = store_.identity().computerName;
    rowExists_ = true;
    if (edited_) return {};   // the lock taken back: the edit goes on from what it read
    base_ = stored_;
    edited_ = true;
    refused_ = saveDue_ = false;
    autoSave_.editBegan();
    return {};
}

bool DaySession::savesOnLeaving()
{
    try {
        const auto row = store_.find(date_);
        holder_ = row ? row->select : QString();
    } catch (const data::DbError&) {
        // The save that follows meets the same file and tells its failure.
        return true;
    }
    if (!heldByAnother()) return true;
    if (edited_) saveDue_ = true;
    return false;
}

DaySession::Result DaySession::save(const DayContent& mine)
{
    if (!edited_) return {};
    // A refusal was told at an earlier save of this edit: the next ones are tried quietly.
    const bool toldBefore = savePending();
    const auto saved = store_.save(date_, base_, mine);
    if (saved.kind == DayStore::Outcome::HeldByAnother) {
        holder_ = saved.holder;
        refused_ = true;
        Result r = told(heldElsewhereText(holder_));
        r.heldElsewhere = true;
        r.toldBefore = toldBefore;
        return r;
    }
    if (saved.kind == DayStore::Outcome::ChangedMeanwhile) {
        Result r = told({});
        for (const int place : saved.clashes) r.clashes << clashAt(place, saved.stored, mine);
        return r;
    }
    if (!saved) {
        refused_ = true;
        Result r = failed(saved.error, saved.number);
        r.toldBefore = toldBefore;
        return r;
    }
    stored_ = saved.stored;
    holder_.clear();
    rowExists_ = true;
    edited_ = refused_ = saveDue_ = false;
    autoSave_.editEnded();
    return {};
}

DaySession::Tick DaySession::tick()
{
    Tick t;
    // A tick counts towards the auto-save even when the day cannot be read
    // (a busy file): a save that fell due then is made at the first tick that
    // can read the day again.
    if (autoSave_.tick() && edited_) saveDue_ = true;
    const DayContent before = stored_;
    const QString holderBefore = holder_;
    read();
    if (!edited_) {
        t.refill = rowExists_ && (stored_ != before || holder_ != holderBefore);
        return t;
    }
    // A refused save is tried again once the day is free; a lock that passed to
    // another computer keeps the edit on the screen until then, and the edit,
    // no longer holding the day, is saved at the first tick that finds it free
    // (before a third computer can take it), not at its twelfth.
    if (heldByAnother()) {
        saveDue_ = true;
        return t;
    }
    t.save = saveDue_ || refused_;
    return t;
}

} // namespace calendar
