#pragma once
// The `Calendar` rows: one row per date (a unique date), the date as ISO
// text, the day's lock in `Select`. A claim of the day is one conditional
// UPDATE (or the insert of the day's row with the lock in it); a save writes
// the day and gives the lock back in one transaction.
#include "calendar/CalendarViews.h"
#include "data/Database.h"
#include "data/RecordLock.h"

#include <QDate>
#include <optional>

namespace calendar {

struct DayRecord {
    qint64 index = 0;
    QDate date;
    QString select;         // "" when free
    DayContent content;
};

class DayStore {
public:
    DayStore(data::Database& db, data::Identity me) : db_(db), me_(std::move(me)) {}

    // Gives the table its one row per date: dates written in other forms
    // become ISO days, the rows of a date that an older file holds twice are
    // folded into its first row (no text is dropped: a box or notes that the
    // rows hold differently are kept one after the other), and the unique
    // index is built. Does nothing once the index is there. Returns the rows folded.
    static int ensureOneRowPerDate(data::Database& db);

    std::optional<DayRecord> find(const QDate& date) const;
    // The stored days from `from` to `to`, both included.
    StoredDays between(const QDate& from, const QDate& to) const;

    // A place of the day in a clash: a slot, or the notes.
    static constexpr int NotesPlace = -1;

    struct Outcome {
        enum Kind { Done, HeldByAnother, ChangedMeanwhile, Failed } kind = Done;
        QString holder;     // HeldByAnother: the `Select` that holds the day
        // ChangedMeanwhile: the places (slots in time order, then NotesPlace)
        // this edit changed that another workstation saved otherwise since
        // the edit read them; `stored` is then the day as the file holds it.
        QList<int> clashes;
        QString error;      // Failed: the database's description
        int number = 0;     // Failed: the database's error number
        bool added = false; // Claim: the day's row was added
        DayContent stored;  // Save: what the row now holds (or holds still, ChangedMeanwhile)
        explicit operator bool() const { return kind == Done; }
    };

    // Takes the day's lock; adds the day's row (with the date and the lock)
    // when it has none.
    Outcome claim(const QDate& date);

    // Saves the day and releases the lock in one write. The boxes and notes
    // changed here since `base` (the day as it was shown when the edit began)
    // go over what the row holds now; the rest keeps what is stored, so a
    // change saved meanwhile by another workstation is not overwritten.
    // Compared inside the write's transaction: a box or the notes changed
    // here whose stored value another workstation also changed since `base`
    // (to something else) is a clash, and nothing at all is written then
    // (ChangedMeanwhile) until the edit has seen the other's value (its base
    // takes it). Refused while another computer holds the day; nothing is
    // written then or on a failure.
    Outcome save(const QDate& date, const DayContent& base, const DayContent& mine);

    const data::Identity& identity() const { return me_; }

private:
    data::Database& db_;
    data::Identity me_;
};

// The `Schedule Item` and `Notes` column values of a day: Null when empty.
QVariant scheduleValue(const DaySlots& boxes);
QVariant notesValue(const QString& notes);

} // namespace calendar
