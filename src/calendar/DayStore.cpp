#include "calendar/DayStore.h"

#include "data/Catalogue.h"
#include "ui/DisplayText.h"

#include <QHash>
#include <map>

namespace calendar {

namespace {

const QString IndexName = QStringLiteral("Calendar Date");

QString isoDay(const QDate& d) { return d.toString(Qt::ISODate); }

DayRecord recordOf(const data::Row& r)
{
    DayRecord rec;
    rec.index = r[0].toLongLong();
    rec.date = QDate::fromString(r[1].toString().left(10), Qt::ISODate);
    rec.select = r[2].toString();
    rec.content.boxes = ReadScheduleItem(r[3].toString());
    rec.content.notes = r[4].toString();
    return rec;
}

const QString Columns = QStringLiteral("[Index], [Date], [Select], [Schedule Item], [Notes]");

// The day of a stored date text: ISO first, then the forms users type.
QString normalisedDay(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return {};
    const QString t = stored.toString().trimmed();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid()) return isoDay(iso);
    if (const auto d = ui::readStoredDate(t)) return isoDay(*d);
    return t;
}

// Folds a duplicate day into the kept one without dropping text.
void fold(DayContent& kept, const DayContent& other)
{
    for (int s = 0; s < SlotCount; ++s) {
        SlotBox& k = kept.boxes[s];
        const SlotBox& o = other.boxes[s];
        if (o.text.isEmpty() || k.text.contains(o.text)) continue;
        if (k.text.isEmpty()) k = o;
        else {
            k.text += QChar('\n') + o.text;
            k.height = std::max(k.height, o.height);
        }
    }
    if (!other.notes.isEmpty() && !kept.notes.contains(other.notes))
        kept.notes = kept.notes.isEmpty() ? other.notes : kept.notes + QChar('\n') + other.notes;
}

bool indexExists(data::Database& db)
{
    return db.scalar("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {IndexName}).isValid();
}

} // namespace

QVariant scheduleValue(const DaySlots& boxes)
{
    const QString t = SaveArray(boxes);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QVariant notesValue(const QString& notes) { return notes.isEmpty() ? QVariant() : QVariant(notes); }

int DayStore::ensureOneRowPerDate(data::Database& db)
{
    if (indexExists(db)) return 0;
    data::Database::Transaction tx(db);
    if (indexExists(db)) return 0;   // another workstation built it meanwhile
    int folded = 0;
    std::map<QString, std::vector<data::Row>> byDay;   // rows in `Index` order within a day
    for (data::Row& r : db.rows("SELECT " + Columns + " FROM Calendar ORDER BY [Index]")) {
        const QString day = normalisedDay(r[1]);
        if (day.isEmpty()) continue;
        if (r[1].toString() != day) db.execute("UPDATE Calendar SET [Date] = ? WHERE [Index] = ?", {day, r[0]});
        byDay[day].push_back(std::move(r));
    }
    for (auto& [day, rows] : byDay) {
        if (rows.size() < 2) continue;
        DayRecord kept = recordOf(rows.front());
        for (size_t i = 1; i < rows.size(); ++i) {
            fold(kept.content, recordOf(rows[i]).content);
            db.execute("DELETE FROM Calendar WHERE [Index] = ?", {rows[i][0]});
            ++folded;
        }
        db.execute("UPDATE Calendar SET [Schedule Item] = ?, [Notes] = ? WHERE [Index] = ?",
                   {scheduleValue(kept.content.boxes), notesValue(kept.content.notes), kept.index});
    }
    db.execute(QString("CREATE UNIQUE INDEX %1 ON Calendar ([Date])").arg(data::quoteName(IndexName)));
    tx.commit();
    return folded;
}

std::optional<DayRecord> DayStore::find(const QDate& date) const
{
    const auto rows = db_.rows("SELECT " + Columns + " FROM Calendar WHERE [Date] = ? ORDER BY [Index] LIMIT 1",
                               {isoDay(date)});
    if (rows.empty()) return std::nullopt;
    return recordOf(rows.front());
}

StoredDays DayStore::between(const QDate& from, const QDate& to) const
{
    StoredDays out;
    for (const data::Row& r : db_.rows("SELECT " + Columns + " FROM Calendar WHERE [Date] >= ? AND [Date] <= ? "
                                       "ORDER BY [Date], [Index]",
                                       {isoDay(from), isoDay(to)})) {
        DayRecord rec = recordOf(r);
        if (rec.date.isValid() && !out.contains(rec.date)) out.insert(rec.date, std::move(rec.content));
    }
    return out;
}

DayStore::Outcome DayStore::claim(const QDate& date)
{
    Outcome o;
    data::RecordLocks locks(db_, me_);
    try {
        // A few rounds: between a refused take and the read of who holds the
        // day, the other workstation may give the lock back or delete the row;
        // either way the day is read again and taken as it then stands.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (const auto row = find(date)) {
                if (locks.takeLock("Calendar", row->index)) return o;
                const QString holder = locks.holder("Calendar", row->index).toString();
                if (holder.isEmpty()) continue;
                o.kind = Outcome::HeldByAnother;
                o.holder = holder;
                return o;
            }
            try {
                db_.execute("INSERT INTO Calendar ([Date], [Select]) VALUES (?, ?)", {isoDay(date), me_.computerName});
                o.added = true;
                return o;
            } catch (const data::DbError& e) {
                // Another workstation added the day first: take its row's lock instead.
                if (e.number() != data::err::DuplicateKey) throw;
            }
        }
        o.kind = Outcome::Failed;
        o.error = "The day's record kept changing on another workstation while this one tried to take it. Try again.";
    } catch (const data::DbError& e) {
        o.kind = Outcome::Failed;
        o.error = e.text();
        o.number = e.number();   // a busy file refuses the key in its own words
    }
    return o;
}

DayStore::Outcome DayStore::save(const QDate& date, const DayContent& base, const DayContent& mine)
{
    Outcome o;
    try {
        data::Database::Transaction tx(db_);
        const auto row = find(date);
        if (row && data::isHeldByAnother(row->select, me_)) {
            o.kind = Outcome::HeldByAnother;
            o.holder = row->select;
            return o;
        }
        // Compared as they are stored: an empty box is an empty box whatever its height.
        const DaySlots was = ReadScheduleItem(SaveArray(base.boxes)), now = ReadScheduleItem(SaveArray(mine.boxes));
        const DayContent held = row ? row->content : DayContent{};
        DayContent merged = held;
        // A place this edit changed is written only where the file still
        // holds what the edit read there (or already what it would write):
        // otherwise another workstation saved it meanwhile, and writing over
        // that is the user's to decide, not the save's.
        const auto clashes = [](const auto& read, const auto& stored, const auto& mineNow) {
            return stored != read && stored != mineNow;
        };
        for (int s = 0; s < SlotCount; ++s) {
            if (now[s] == was[s]) continue;
            if (clashes(was[s], held.boxes[s], now[s])) o.clashes << s;
            else merged.boxes[s] = now[s];
        }
        if (mine.notes != base.notes) {
            if (clashes(base.notes, held.notes, mine.notes)) o.clashes << NotesPlace;
            else merged.notes = mine.notes;
        }
        if (!o.clashes.isEmpty()) {
            o.kind = Outcome::ChangedMeanwhile;
            o.stored = held;
            return o;
        }
        const QVariant schedule = scheduleValue(merged.boxes), notes = notesValue(merged.notes);
        if (row) {
            db_.execute("UPDATE Calendar SET [Schedule Item] = ?, [Notes] = ?, [Select] = NULL WHERE [Index] = ?",
                        {schedule, notes, row->index});
        } else {
            db_.execute("INSERT INTO Calendar ([Date], [Schedule Item], [Notes], [Select]) VALUES (?, ?, ?, NULL)",
                        {isoDay(date), schedule, notes});
            o.added = true;
        }
        tx.commit();
        o.stored = {ReadScheduleItem(schedule.toString()), merged.notes};
    } catch (const data::DbError& e) {
        o.kind = Outcome::Failed;
        o.error = e.text();
        o.number = e.number();
        o.added = false;
    }
    return o;
}

} // namespace calendar
