#pragma once
// The day shown on the calendar's Day tab and its edit: the lock test before
// a key, the claim of the day at the first change, the save, and what each
// 3000 ms tick does. The screen shows what this says and asks nothing of the
// database itself.
//
// A save that another computer's lock refuses, or that fails, keeps the edit:
// the typed text stays on the screen and is saved once the day is free again.
// So does an edit whose lock another computer took meanwhile (after Unlock All
// Records): the keys typed while it holds the day are refused, what was typed
// before stays, and the first tick that finds the day free saves it.
#include "calendar/AutoSave.h"
#include "calendar/DayStore.h"
#include "ui/Prompt.h"

#include <optional>

namespace calendar {

// "Error: " and the database's description: a day that could not be taken or
// saved; a file held by another in the calendar's own words (savedWhenFreeText).
QString failureMessage(const QString& description);
// A day's edit the busy file keeps from being saved: the calendar has no
// Save to try again, and its timer saves the typing once the file is free.
QString savedWhenFreeText();

class DaySession {
public:
    explicit DaySession(DayStore& store) : store_(store) {}

    // Reads the picked day (a pending edit must have been saved first). A day
    // that cannot be read throws and changes nothing.
    void load(const QDate& date);
    const QDate& date() const { return date_; }
    const DayContent& stored() const { return stored_; }   // as last read
    const QString& holder() const { return holder_; }      // "" while free
    bool heldByAnother() const;
    bool rowExists() const { return rowExists_; }
    bool edited() const { return edited_; }
    // A save was refused or failed and the edit waits on the screen.
    bool savePending() const { return edited_ && refused_; }

    // A box or the notes that this edit changed and another workstation
    // saved otherwise since the edit read it.
    struct Clash {
        int place = 0;          // a slot, or DayStore::NotesPlace
        // "Save yours over it?", naming the place, the other's value and the
        // user's: Yes keeps the user's. No is the default, so Enter, or a
        // log-off that may not ask, keeps the other workstation's work.
        ui::Message question;
        QString theirs;         // the notes as stored (NotesPlace)
        SlotBox theirBox;       // the box as stored (a slot)
    };

    struct Result {
        bool ok = true;
        QString message, title;     // what to tell the user when not ok
        bool busy = false;          // another handle's write held the file
        QString failure;            // the database's description of a failure
        QList<Clash> clashes;       // a save that wrote nothing until the user has answered these
        // A refused key: the box it was for shows the day as stored again (no
        // edit is pending, so the box holds no typing of the user's).
        bool setBack = false;
        // A refused save of an edit whose earlier save was refused or failed
        // and told: the edit waits on the screen and nothing is said again.
        bool toldBefore = false;
        // A save refused because another workstation holds the day: it took
        // the day after Unlock All Records cleared this edit's lock. The
        // banner names it, and the first tick that finds the day free saves.
        bool heldElsewhere = false;
        // What the user is told when not ok.
        ui::Message notice() const { return {message, title, ui::Buttons::Ok, ui::Icon::None, {}}; }
    };

    // Before a key or change in a box of the day: refused while another
    // computer holds the day, as the file says at the key. The first change
    // of an edit takes the lock; a key of an edit whose lock was cleared
    // elsewhere (Unlock All Records) takes it back.
    Result beginEdit();

    // Leaving the day (another day picked, the screen closed) when its edit
    // could not be saved: "Leave them unsaved?", No the default, saying why
    // when another workstation holds the day.
    ui::Message leavingQuestion() const;
    // Why the edit's save is refused while `holder` has the day.
    static QString heldElsewhereText(const QString& holder);

    // The user leaves a box of the day (Tab, a click elsewhere, another
    // window) with its text changed: whether the day is saved now. The
    // holder is read from the file at the leaving, as at a key: a day another
    // workstation holds keeps the edit on the screen, saved at the first tick
    // that finds the day free, and nothing is said; a day freed since the
    // last tick (the other workstation saved it) is saved at once, so a
    // question about the other's change comes at the leaving.
    bool savesOnLeaving();

    // Saves the edit (`mine` is what the Day tab shows now); nothing to do
    // when the day is not being edited. On success `stored()` is what the
    // row holds and the boxes are refilled from it. A save that meets
    // clashes writes nothing and names them: each is the user's to decide
    // (`answer`), then the edit is saved again.
    Result save(const DayContent& mine);

    // The user's answer to a clash's question, with `shown` what the Day tab
    // shows now. The edit counts the other workstation's value as read, so
    // the next save writes whatever the Day tab then shows there. Yes keeps
    // the typing (none: the Day tab stays as it is); any other answer puts
    // the other's value back: `shown` with it at the clash's place.
    std::optional<DayContent> answer(const Clash& clash, ui::Answer answer, DayContent shown);

    struct Tick {
        bool refill = false;    // show stored() again (the day is only browsed and changed)
        bool save = false;      // save the edit now
    };
    // One timer tick while networking is enabled: re-reads the day.
    Tick tick();
    // What a tick that met `failure` tells the user: an edit waiting for the
    // file is the user's own work, told in the calendar's words for a day it
    // cannot save; none (the screens' own words) while nothing is edited.
    QString tickFailure(const QString& failure) const { return edited_ ? failureMessage(failure) : QString(); }

private:
    Clash clashAt(int place, const DayContent& stored, const DayContent& mine) const;
    Result claim();
    void read();
    void take(const std::optional<DayRecord>& row);

    DayStore& store_;
    AutoSave autoSave_;
    QDate date_;
    DayContent stored_, base_;
    QString holder_;
    bool rowExists_ = false;
    bool edited_ = false;
    bool refused_ = false;
    bool saveDue_ = false;      // the auto-save fell due and has not been made yet
};

// A place of the day as the user is told it: "the 07:00 box" (the time in
// the region's form), "the Notes".
QString placeName(int place);

} // namespace calendar
