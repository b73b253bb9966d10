/*
 * Remembers the stored values of a record, its dependent rows and its related rows, and later puts
 * into words how the database differs from them. `read` fills a snapshot from a SnapshotOf;
 * `compare` reads the same SnapshotOf again and pairs the two results by position. A record that
 * has gone ends the comparison with a single change; otherwise its own columns, its dependent rows
 * and its related rows are gone through in that order. The questions on `Compared` are answered
 * from the resulting list alone, without the database, and `changedSinceText` and `describe` give
 * the two halves of the message.
 */
#include "app/EditSnapshot.h"

#include "app/ChangeWords.h"

#include "data/Catalogue.h"
#include "data/Currency.h"
#include "data/Recordset.h"

#include <QDateTime>
#include <algorithm>

namespace app {

namespace {

using data::quoteName;

// A table or column the catalogue does not list reads as Text. The row's columns come from the
// database itself, so one the catalogue lacks is still compared and named, as text.
data::Kind kindOf(const QString& table, const QString& column)
{
    const data::TableDef* t = data::Catalogue::instance().table(table);
    const data::ColumnDef* c = t ? t->column(column) : nullptr;
    return c ? c->kind : data::Kind::Text;
}

// Taking or clearing the lock writes to the row too. `read` drops this column so that the lock
// alone never counts as a change.
bool isLock(const QString& column) { return column.compare("Select", Qt::CaseInsensitive) == 0; }

// Two stored values of a column that say the same: compared as the program
// reads them, an empty text and no text alike (one save writes Null where
// another wrote ""), and a Yes/No stored empty as not ticked (a tick box shows
// no value so, and its save writes 0).
// `emptyIs`: what an empty column reads as, where the program reads it as a value.
bool same(data::Kind kind, const QVariant& stored1, const QVariant& stored2, const QVariant& emptyIs = {})
{
    // Replaces an invalid or Null value, but not an empty text. With `emptyIs` 2, a Null against a
    // stored 2 reads as 2 against 2 and is no change; a Null against 3 is one.
    const auto read = [&](const QVariant& v) { return emptyIs.isValid() && (!v.isValid() || v.isNull()) ? emptyIs : v; };
    const QVariant a = read(stored1), b = read(stored2);
    // Decided before the test for empty values below: an empty value gives false from toBool, so
    // Null and 0 agree. Further down, Null against 0 would count as a difference.
    if (kind == data::Kind::YesNo) return a.toBool() == b.toBool();
    const QVariant x = data::Recordset::fromStorage(a, kind), y = data::Recordset::fromStorage(b, kind);
    const bool textual = kind == data::Kind::Text || kind == data::Kind::Memo;
    // The typed value is tested, not the stored one. Text of spaces is not empty here, so a change
    // from nothing to a single space is a difference.
    const bool xNone = !x.isValid() || (textual && x.toString().isEmpty());
    const bool yNone = !y.isValid() || (textual && y.toString().isEmpty());
    // Two empty values agree, and an empty one differs from any filled one. The comparisons below
    // can then count on both sides holding a value; without this, an empty number would equal 0.
    if (xNone || yNone) return xNone == yNone;
    // Compared as stored whole numbers, so no rounding or formatting of an amount comes into it.
    if (kind == data::Kind::Money) return a.toLongLong() == b.toLongLong();
    if (kind == data::Kind::Date) return x.toDateTime() == y.toDateTime();
    if (kind == data::Kind::Double) return x.toDouble() == y.toDouble();
    return x == y;
}

// A stored value as the user reads it, in the words every change is named in.
QString valueText(data::Kind kind, const QVariant& raw) { return ChangeWords::stored(kind, raw); }

QString labelOf(const QHash<QString, QString>& labels, const QString& column) { return labels.value(column, column); }

// Stricter than the test in `same`: text of spaces alone does not count as filled, as it could not
// name a row on the screen. A number 0 does count.
bool filled(data::Kind k, const QVariant& stored)
{
    const QVariant v = data::Recordset::fromStorage(stored, k);
    return v.isValid() && !((k == data::Kind::Text || k == data::Kind::Memo) && v.toString().trimmed().isEmpty());
}

// SELECT of the named columns (with the key first), bound to one value.
std::vector<data::Row> select(data::Database& db, const QString& table, const QStringList& columns,
                              const QString& where, const QVariant& key, const QString& order = {})
{
    // Names cannot be bound as parameters, so they are quoted into the statement; the key is
    // bound. `order` is appended as it stands, right after the placeholder, and so must start with
    // a space.
    QStringList quoted;
    for (const QString& c : columns) quoted << quoteName(c);
    return db.rows(QString("SELECT %1 FROM %2 WHERE %3 = ?%4")
                       .arg(quoted.join(", "), quoteName(table), quoteName(where), order),
                   {key});
}

} // namespace

// `compare` sets `worksFromStored` on changes to the record's own columns alone, so a changed,
// added or deleted dependent row stops the save, as does a related one. If just a carried Balance
// moved, the save goes on; if Comment moved as well, it stops and both are named.
bool EditSnapshot::Compared::stopsSave() const
{
    return std::any_of(changes.begin(), changes.end(), [](const SavedChange& c) { return !c.worksFromStored; });
}

bool EditSnapshot::Compared::rowGone() const
{
    return std::any_of(changes.begin(), changes.end(), [](const SavedChange& c) {
        return c.kind == SavedChange::Kind::RowDeleted || c.kind == SavedChange::Kind::RowArchived ||
               c.kind == SavedChange::Kind::RowGoneUnread;
    });
}

bool EditSnapshot::Compared::rowArchived() const
{
    return std::any_of(changes.begin(), changes.end(), [](const SavedChange& c) { return c.kind == SavedChange::Kind::RowArchived; });
}

// Ask this only when `rowGone()` is true: with no such change in the list, the answer falls
// through to the one for a deleted record.
RowGone EditSnapshot::Compared::whenGone(bool addsRows, bool blankAdd) const
{
    const auto archive = std::find_if(changes.begin(), changes.end(),
                                      [](const SavedChange& c) { return c.kind == SavedChange::Kind::RowArchived; });
    RowGone g;
    if (std::any_of(changes.begin(), changes.end(),
                    [](const SavedChange& c) { return c.kind == SavedChange::Kind::RowGoneUnread; })) {
        // Nothing tells a delete from an archive move here: guessed a delete,
        // the typing added again could be a second copy of archived work.
        g.told = "Record has been deleted or moved to the archive by another user.";
        // `keepAsNew` is left at its default of false here, whatever the two arguments say.
        g.kept = "\n\nThe file was busy when your change began, so what the record held could not be read then, "
                 "and whether it stands in the archive with its work cannot be told: saving what you typed as a new "
                 "record could put the same work in twice. Nothing has been saved, and nothing is saved here. What "
                 "you typed is still on the screen to read or copy: Cancel to drop it.";
        return g;
    }
    if (archive == changes.end()) {
        g.told = "Record has been deleted by another user.";
        // A deleted record leaves no copy behind, so `blankAdd` plays no part. `kept` is filled in
        // either way, but its words fit only a screen that does not add records.
        g.keepAsNew = addsRows;
        g.kept = "\n\nWhat you typed is still on the screen, but there is no record left to save it to: Cancel to drop it.";
        return g;
    }
    g.told = "Record has been moved to the archive" + (archive->archivedAs.isEmpty() ? QString() : " as " + archive->archivedAs) +
             " by another user.";
    // Both are needed: a screen that can add, and a stored row that held no work. A row with work
    // in it now stands in the archive, and adding the typing would charge for it twice.
    g.keepAsNew = addsRows && blankAdd;
    g.kept = "\n\nIt stands there with its work as it was stored, so saving what you typed here as well would put the "
             "same work in twice: nothing has been saved, and nothing is saved here. What you typed is still on the "
             "screen to read or copy: make your change to the archived record, or Cancel to drop it.";
    return g;
}

// Looks at the dependent rows as they were read, not at the record's own columns and not at the
// database now. With no dependent rows the answer is false.
bool EditSnapshot::heldWork() const
{
    for (size_t p = 0; p < parts_.size(); ++p)
        for (const data::Row& r : parts_[p].rows)
            for (int i = 1; i < parts_[p].columns.size(); ++i) {
                const data::Kind k = kindOf(what_.parts[p].table, parts_[p].columns[i]);
                const QVariant v = data::Recordset::fromStorage(r[size_t(i)], k);
                // Not trimmed: a single space typed into a text column counts as work.
                if ((k == data::Kind::Text || k == data::Kind::Memo) && !v.toString().isEmpty()) return true;
                // Numbers, dates and ticks are passed over, since a blank line may carry such
                // values as defaults. Of the rest, an amount counts when it is not zero, a
                // negative one included.
                if (k != data::Kind::Money) continue;
                if (const std::optional<data::Currency> c = data::Currency::fromVariant(v); c && c->raw() != 0) return true;
            }
    return false;
}

// Makes one entry in `parts_` and `related_` for each entry in `what`, in the same order, even
// when no rows are found. `compare`, `heldWork` and `partKeys` use the same number for both lists.
EditSnapshot EditSnapshot::read(data::Database& db, const SnapshotOf& what)
{
    EditSnapshot s;
    s.what_ = what;
    QStringList columns;
    for (const QString& c : db.columnNames(what.table))
        if (!isLock(c) && !what.ignored.contains(c, Qt::CaseInsensitive)) columns << c;
    // `compare` pairs old and new values by their place in this list, so both reads must give the
    // same columns in the same order.
    s.row_.columns = columns;
    s.row_.rows = select(db, what.table, columns, "Index", what.index);
    s.rowThere_ = !s.row_.rows.empty();
    for (const SnapshotParts& p : what.parts) {
        Rows r;
        // The key goes first, at place 0. Rows are matched by it, and the loops over a row's
        // values start at 1 to skip it.
        r.columns = QStringList{"Index"} + p.columns;
        r.rows = select(db, p.table, r.columns, p.parentColumn, what.index, " ORDER BY [Index]");
        s.parts_.push_back(std::move(r));
    }
    for (const SnapshotRelated& rel : what.related) {
        Rows r;
        r.columns = rel.columns;
        // Without a key there is no related row to look for, such as an invoice with no client
        // yet. The empty entry is still added, to keep the numbering in step.
        if (rel.key.isValid() && !rel.key.toString().isEmpty())
            r.rows = select(db, rel.table, rel.columns, rel.keyColumn, rel.key, " LIMIT 1");
        s.related_.push_back(std::move(r));
    }
    // Set even when the record was not found: `taken_` says that a read took place, `rowThere_`
    // whether it found the row. `compare` needs the two apart.
    s.taken_ = true;
    return s;
}

// In the order of the rows as read. A part number beyond the list gives an empty result.
std::vector<qint64> EditSnapshot::partKeys(std::size_t part) const
{
    std::vector<qint64> keys;
    if (part < parts_.size())
        for (const data::Row& r : parts_[part].rows) keys.push_back(r[0].toLongLong());
    return keys;
}

EditSnapshot::Compared EditSnapshot::compare(data::Database& db) const
{
    Compared out;
    // With nothing read there is nothing to compare: no changes, and `now` is an untaken snapshot
    // as well.
    if (!taken_) return out;
    out.now = read(db, what_);
    if (!rowThere_) {
        // Read only once the row had gone (the edit's first read met a busy
        // file and was put off to the save): nothing is known of what it held.
        if (!out.now.rowThere_) {
            SavedChange c;
            c.kind = SavedChange::Kind::RowGoneUnread;
            c.text = QStringLiteral("the record was deleted or moved to the archive");
            out.changes.push_back(std::move(c));
        }
        return out;
    }
    const SnapshotOf& w = what_;
    auto add = [&](SavedChange c) { out.changes.push_back(std::move(c)); };

    if (!out.now.rowThere_) {
        // Gone: moved to the archive when the archive holds a row as this one
        // was read (the latest such row, as the user knows it: its number).
        bool archived = false;
        QString archivedAs;
        if (!w.archive.isEmpty()) {
            QStringList match = w.archiveMatch;
            // `Index` is left out so that a row given a new key in the archive is still found.
            if (match.isEmpty())
                for (const QString& c : row_.columns)
                    if (c.compare("Index", Qt::CaseInsensitive) != 0) match << c;
            QStringList conditions;
            QVariantList values;
            for (const QString& c : match) {
                const int i = int(row_.columns.indexOf(c));
                // A column that was not read, such as an ignored one, has no value to look for and
                // adds no condition. The lookup is case-sensitive.
                if (i < 0) continue;
                // IS: an empty optional column (Null) matches the Null the move copied.
                conditions << quoteName(c) + " IS ?";
                values << row_.rows.front()[size_t(i)];
            }
            const QStringList named = w.archiveNumber.isEmpty() ? w.archiveNamedBy : QStringList{w.archiveNumber};
            // The constant keeps the column list from being empty when nothing names the archived
            // row. It takes place 0, which is why the naming values are read from place i + 1
            // below.
            QStringList selected{"1"};
            for (const QString& c : named) selected << quoteName(c);
            const std::vector<data::Row> found =
                db.rows(QString("SELECT %1 FROM %2 WHERE %3 ORDER BY [Index] DESC LIMIT 1")
                            .arg(selected.join(", "), quoteName(w.archive),
                                 conditions.isEmpty() ? QStringLiteral("1") : conditions.join(" AND ")),
                        values);
            archived = !found.empty();
            if (archived && !named.isEmpty()) {
                QStringList texts;
                for (int i = 0; i < named.size(); ++i) {
                    const QVariant& v = found.front()[size_t(i + 1)];
                    // A number is taken as stored, so 00001 keeps its zeros; other columns get the
                    // same wording as in a change.
                    texts << (w.archiveNumber.isEmpty() ? valueText(kindOf(w.archive, named[i]), v) : v.toString());
                }
                // The first naming column stands alone and the others follow in brackets: three of
                // them give "Paper" (5/1/2024, $10.00).
                archivedAs = !w.archiveNumber.isEmpty() ? "number " + texts.front()
                             : texts.size() == 1        ? texts.front()
                                                        : texts.front() + " (" + texts.mid(1).join(", ") + ")";
            }
        }
        SavedChange c;
        c.kind = archived ? SavedChange::Kind::RowArchived : SavedChange::Kind::RowDeleted;
        c.archivedAs = archivedAs;
        c.text = !archived              ? QStringLiteral("the record was deleted")
                 : archivedAs.isEmpty() ? QStringLiteral("the record was moved to the archive")
                                        : "the record was moved to the archive as " + archivedAs;
        add(c);
        // The dependent and related rows are not looked at: with the record gone, naming each of
        // its items as deleted too would bury the one fact that matters.
        return out;
    }

    // The row, column by column.
    const data::Row& was = row_.rows.front();
    const data::Row& is = out.now.row_.rows.front();
    for (int i = 0; i < row_.columns.size(); ++i) {
        const QString& col = row_.columns[i];
        const data::Kind k = kindOf(w.table, col);
        // A column without an entry in `emptyReadsAs` gives an invalid value, which `same` takes
        // as no replacement.
        if (same(k, was[size_t(i)], is[size_t(i)], w.emptyReadsAs.value(col))) continue;
        SavedChange c;
        c.kind = SavedChange::Kind::Field;
        c.column = col;
        c.before = data::Recordset::fromStorage(was[size_t(i)], k);
        c.after = data::Recordset::fromStorage(is[size_t(i)], k);
        c.worksFromStored = w.worksFromStored.contains(col, Qt::CaseInsensitive);
        const auto said = [&](const QVariant& raw) {
            const auto shown = w.shownAs.find(col);
            return shown == w.shownAs.end() ? valueText(k, raw)
                                            : ChangeWords::shown((*shown)(data::Recordset::fromStorage(raw, k)));
        };
        c.text = w.caption(col) + " changed from " + said(was[size_t(i)]) + " to " + said(is[size_t(i)]);
        add(c);
    }

    // Its rows, matched by their Index.
    for (size_t p = 0; p < w.parts.size(); ++p) {
        const SnapshotParts& def = w.parts[p];
        const Rows& before = parts_[p];
        const Rows& now = out.now.parts_[p];
        // Gives the place of the row with this key, or -1. Keys are compared, not places, so
        // deleting the first item does not make those after it look changed.
        auto find = [](const Rows& r, const QVariant& key) {
            for (size_t j = 0; j < r.rows.size(); ++j)
                if (r.rows[j][0].toLongLong() == key.toLongLong()) return int(j);
            return -1;
        };
        // A row as the screen names it: by the columns that name it (item 4
        // "Typing"), by its place among the rows read where it has none of them.
        const auto nameOf = [&](const data::Row& r, size_t place) {
            QStringList name;
            for (int n = 0; n < def.namedBy.size(); ++n) {
                const int i = int(before.columns.indexOf(def.namedBy[n]));
                if (i < 0) continue;
                const data::Kind k = kindOf(def.table, before.columns[i]);
                if (!filled(k, r[size_t(i)])) continue;
                const QString v = data::Recordset::fromStorage(r[size_t(i)], k).toString().trimmed();
                // Quoting goes by the column's place in `namedBy`, not by what has been filled so
                // far: with the Item ID empty, the row is still called item "Typing".
                name << (n == 0 ? v : "\"" + v + "\"");
            }
            if (def.namedBy.isEmpty()) return def.noun + " " + QString::number(place);
            // Worded differently from the plain number above, so that a place in the list is not
            // mistaken for an Item ID.
            if (name.isEmpty()) return "the " + def.noun + " in row " + QString::number(place);
            return def.noun + " " + name.join(" ");
        };
        // What a row holds, for naming one added or deleted: its filled columns
        // (those that name it left out once it is named by them).
        auto holds = [&](const data::Row& r, bool named) {
            QStringList shown;
            for (int i = 1; i < before.columns.size(); ++i) {
                // A deleted row has been named already, so its naming columns would be said twice.
                // An added row comes without a name and shows them here.
                if (named && def.namedBy.contains(before.columns[i])) continue;
                const data::Kind k = kindOf(def.table, before.columns[i]);
                const QVariant v = data::Recordset::fromStorage(r[size_t(i)], k);
                if (!v.isValid() || ((k == data::Kind::Text || k == data::Kind::Memo) && v.toString().isEmpty())) continue;
                shown << labelOf(def.labels, before.columns[i]) + " " + valueText(k, r[size_t(i)]);
            }
            return shown.isEmpty() ? QString() : " (" + shown.join(", ") + ")";
        };
        // The first pass goes over the rows as read and finds deleted and changed ones; the
        // second, over the rows stored now, finds the added ones.
        for (size_t j = 0; j < before.rows.size(); ++j) {
            const int there = find(now, before.rows[j][0]);
            // Named from the old values, so a row whose description was changed elsewhere is
            // called what the user saw when the edit began.
            const QString which = nameOf(before.rows[j], j + 1);
            if (there < 0) {
                SavedChange c;
                c.kind = SavedChange::Kind::PartDeleted;
                c.position = int(j + 1);
                c.part = which;
                c.text = which + holds(before.rows[j], true) + " was deleted";
                add(c);
                continue;
            }
            for (int i = 1; i < before.columns.size(); ++i) {
                const data::Kind k = kindOf(def.table, before.columns[i]);
                const QVariant& a = before.rows[j][size_t(i)];
                const QVariant& b = now.rows[size_t(there)][size_t(i)];
                if (same(k, a, b)) continue;
                SavedChange c;
                c.kind = SavedChange::Kind::PartChanged;
                c.column = before.columns[i];
                c.position = int(j + 1);
                c.before = data::Recordset::fromStorage(a, k);
                c.after = data::Recordset::fromStorage(b, k);
                c.part = which;
                const QString col = labelOf(def.labels, c.column);
                // Gives "Unit Price of item 4 "Typing" changed from ..." for a named row, and
                // "item 3's Unit Price changed from ..." for one known by its place.
                c.text = (def.namedBy.isEmpty() ? which + "'s " + col : col + " of " + which) + " changed from " +
                         valueText(k, a) + " to " + valueText(k, b);
                add(c);
            }
        }
        for (size_t j = 0; j < now.rows.size(); ++j) {
            if (find(before, now.rows[j][0]) >= 0) continue;
            SavedChange c;
            c.kind = SavedChange::Kind::PartAdded;
            c.position = int(j + 1);
            c.text = "an " + def.noun + " was added" + holds(now.rows[j], false);
            // The text starts with "an"; before a consonant its first two letters are swapped for
            // "a", so "an payment was added" becomes "a payment was added". The test for an empty
            // noun comes first, as front() needs a character.
            if (def.noun.isEmpty() || !QStringLiteral("aeiou").contains(def.noun.front().toLower()))
                c.text = "a" + c.text.mid(2);
            add(c);
        }
    }

    // The related rows.
    for (size_t r = 0; r < w.related.size(); ++r) {
        const SnapshotRelated& def = w.related[r];
        const Rows& before = related_[r];
        const Rows& now = out.now.related_[r];
        // Nothing was found at the first read, so there is no old value to compare; a related row
        // that has appeared since is not reported.
        if (before.rows.empty()) continue;
        if (now.rows.empty()) {
            SavedChange c;
            c.kind = SavedChange::Kind::RelatedGone;
            c.text = def.noun + " " + valueText(data::Kind::Text, def.key) + " was deleted";
            add(c);
            continue;
        }
        for (int i = 0; i < before.columns.size(); ++i) {
            const data::Kind k = kindOf(def.table, before.columns[i]);
            const QVariant& a = before.rows.front()[size_t(i)];
            const QVariant& b = now.rows.front()[size_t(i)];
            if (same(k, a, b)) continue;
            SavedChange c;
            c.kind = SavedChange::Kind::Related;
            c.column = before.columns[i];
            c.before = data::Recordset::fromStorage(a, k);
            c.after = data::Recordset::fromStorage(b, k);
            c.text = def.noun + "'s " + c.column + " changed from " + valueText(k, a) + " to " + valueText(k, b);
            add(c);
        }
    }
    return out;
}

// Keeps the order in which `compare` found the changes. An empty list gives an empty text.
QString EditSnapshot::describe(const std::vector<SavedChange>& changes)
{
    QStringList texts;
    for (const SavedChange& c : changes) texts << c.text;
    return texts.join("; ");
}

// Each of the four texts ends in a colon and a space, ready for the list from `describe` to
// follow.
QString EditSnapshot::changedSinceText(bool lockCleared, bool paymentApplied)
{
    // Unlock All Records may have been run here as well as elsewhere, and the
    // change made by another of this workstation's windows: no workstation is claimed.
    if (paymentApplied)
        return lockCleared ? "This invoice's lock was cleared and a payment was applied to it since you began. What changed: "
                           : "A payment was applied to this invoice since you began. What changed: ";
    // Unlock All Records is not the only way: an add whose save writes a
    // row stored already (the counting run's invoice) clears the row's lock
    // as it writes, and this edit may have taken it after an Unlock All.
    return lockCleared ? "The lock this edit held on the record was cleared meanwhile (by Unlock All Records, or by "
                         "another workstation's save of the record), and the record was changed since you began: "
                       : "This record was changed on another workstation since you began: ";
}

} // namespace app
