#pragma once
// The one check of every save that writes a record the user worked on:
// nothing another workstation saved is written over unseen.
//
// An edit keeps what it read of everything its save will write — the row
// (every column but the lock column `Select`), the rows that belong to it
// (an invoice's items, in the order of their key) and the rows of other
// tables it writes or works from (a client's Balance). Inside the save's
// transaction it is compared with what is stored then; every difference is
// named in the user's words, and the save writes nothing until the user has
// been told and saves again (the check then starts from what they were told).
//
// Plain C++ over data::Database: no screen. The record screens hold one per
// edit (app::RecordScreen), and so can any other path that writes a record.
#include "data/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// Rows of another table that belong to the record (an invoice's items),
// found by the record's Index in `parentColumn`, in the order of their Index.
struct SnapshotParts {
    QString table;                  // "InvoiceItems"
    QString parentColumn;           // "Invoice Index"
    QString noun;                   // "item": "Unit Price of item 4 "Typing" changed ..."
    QStringList columns;            // the columns compared, in the order they are named
    QHash<QString, QString> labels; // a column's name as the screen shows it ("Item Description" -> "Description")
    // The columns that name a row as the screen shows it, the first bare, the
    // second quoted ("Item ID", "Item Description": item 4 "Typing"). None:
    // a row is named by its place among the rows read.
    QStringList namedBy;
};

// A row of another table the save writes or works from, found by one column
// (the client's row by its name).
struct SnapshotRelated {
    QString table;                  // "Clients"
    QString keyColumn;              // "Client Name"
    QVariant key;
    QStringList columns;            // "Balance"
    QString noun;                   // "the client": "the client's Balance changed ..."
};

// Everything one save writes.
struct SnapshotOf {
    QString table;
    qint64 index = 0;
    std::vector<SnapshotParts> parts;
    std::vector<SnapshotRelated> related;
    // The table an archive move puts the row in, and the columns that find
    // it there (none named: every column but `Select`, `Index` and `ToNumber`).
    // No table: the row can only be deleted.
    QString archive;
    QStringList archiveMatch;
    // How the user knows the row found in the archive: by its number (an
    // invoice's "Invoice Number": "moved to the archive as number 00001"),
    // else by the columns named here ("Paper" (5/1/2024, $10.00)); neither: not named.
    QString archiveNumber;
    QStringList archiveNamedBy;
    // Columns the save works out afresh from what is stored when it writes
    // (a balance carried along a client's chain): a change of theirs alone
    // stops no save (the save keeps what is stored), and is named beside a
    // change that does. A screen whose user typed into the column's box
    // makes the change one that stops (RecordScreen::typedInto).
    QStringList worksFromStored;
    // Columns left out of the comparison beside `Select` (a sort key no user sees).
    QStringList ignored = {"ToNumber"};
    QHash<QString, QString> labels; // a column's name as the screen shows it
    // What an empty column reads as, where the program reads it as a value
    // (a client's change weight: 2): the two say the same, and no change is named.
    QHash<QString, QVariant> emptyReadsAs;
    // A column whose box shows a stored value in a form of its own (a
    // routine's Exclusions: dates in the desktop's form, not the file's):
    // what the box shows of a value (Recordset::fromStorage). Its changes are
    // named in that form, as the user reads them.
    QHash<QString, std::function<QString(const QVariant&)>> shownAs;
    // The one place a column becomes the caption the user reads: its label, else its name.
    QString caption(const QString& column) const { return labels.value(column, column); }
};

// One difference between what the edit read and what is stored now.
struct SavedChange {
    enum class Kind {
        Field,          // a column of the row
        PartChanged,    // a column of one of its rows (an item)
        PartAdded,
        PartDeleted,
        Related,        // a column of a related row
        RelatedGone,    // the related row is no longer there
        RowDeleted,
        RowArchived,
        // The row was gone already when the edit's record of it was read (that
        // read was put off while the file was busy): what it held, and so
        // whether it was deleted or moved to the archive, cannot be told.
        RowGoneUnread,
    };
    Kind kind = Kind::Field;
    QString column;          // Field, PartChanged, Related: the column's name
    int position = 0;        // PartChanged, PartDeleted: its place among the rows read (1 = first); PartAdded: among the rows now
    QString part;            // PartChanged, PartDeleted: the row as the screen names it (item 4 "Typing")
    QVariant before, after;  // typed values (Recordset::fromStorage), Null invalid
    bool worksFromStored = false;   // a column the save works out afresh (see SnapshotOf)
    QString archivedAs;      // RowArchived: the row in the archive as the user knows it ("number 00001")
    QString text;            // in the user's words: `Comment changed from "first" to "second"`
};

class EditSnapshot {
public:
    EditSnapshot() = default;

    // Reads everything `what` names as it is stored now. Throws data::DbError.
    static EditSnapshot read(data::Database& db, const SnapshotOf& what);

    bool taken() const { return taken_; }
    // Whether the record's own rows (an invoice's items) held anything typed
    // when read: a text or an amount other than zero. A blank line, only its
    // tax rate set from the default, holds nothing.
    bool heldWork() const;
    const SnapshotOf& what() const { return what_; }
    void clear() { *this = EditSnapshot(); }

    // What is stored now, compared with what was read: `changes` empty when
    // nothing differs; `now` the snapshot as stored now (what the user is told
    // of becomes what the next save is checked against). Run inside the
    // save's transaction, so nothing can come between the look and the write.
    // Throws data::DbError.
    struct Compared;
    Compared compare(data::Database& db) const;

    // Every change named, joined for a message: "a; b; c".
    static QString describe(const std::vector<SavedChange>& changes);

    // How the message of a save stopped by a change begins: the record changed
    // on another workstation, or, where the edit's lock was cleared by Unlock
    // All Records (on any workstation, this one too), the record changed since.
    // `paymentApplied`: a payment was applied to it (perhaps by this
    // workstation's own payment pop-up, so no workstation is claimed).
    static QString changedSinceText(bool lockCleared, bool paymentApplied = false);

    // The keys (`Index`) of the rows of `what().parts[part]` as read.
    std::vector<qint64> partKeys(std::size_t part) const;

private:
    struct Rows {
        QStringList columns;
        std::vector<data::Row> rows;   // stored values
    };
    SnapshotOf what_;
    bool taken_ = false;
    bool rowThere_ = false;
    Rows row_;                       // the row: one row or none
    std::vector<Rows> parts_;        // per SnapshotParts
    std::vector<Rows> related_;      // per SnapshotRelated: one row or none
};

// What becomes of the user's typing when the row went elsewhere while it was
// changed. A delete takes the record's work and money back with it, so the
// typing may become a new record the next Save adds. An archive move keeps
// the work and what it charged standing in the archive: adding the typing
// again would put the same work in twice, so the typing waits on the screen
// for Cancel and every Save says the same again (the edit's check still finds
// the row archived). Only an add whose stored row held none of the user's work
// yet (an invoice's numbered row before its first save, with no items) may
// become a new record after an archive move: nothing of it stands twice.
struct RowGone {
    bool keepAsNew = false;   // the typing becomes a new record the next Save adds
    QString told;             // "Record has been moved to the archive as number 00001 by another user."
    QString kept;             // for keepAsNew false: what becomes of the typing ("\n\nWhat you typed ...")
};

struct EditSnapshot::Compared {
    std::vector<SavedChange> changes;
    EditSnapshot now;
    // Whether the save is to stop: a change beyond the columns it works out afresh.
    bool stopsSave() const;
    // The row went (deleted or archived elsewhere).
    bool rowGone() const;
    bool rowArchived() const;
    // For a row gone: what the screen does with the typing, and says.
    // `addsRows`: the screen adds records; `blankAdd`: the row was stored by
    // this add and held none of the user's work when it went. A row gone
    // before the edit could read it (RowGoneUnread) may stand in the archive
    // with its work: the typing is never made a new record, whatever the
    // screen, and waits for Cancel.
    RowGone whenGone(bool addsRows, bool blankAdd) const;
};

} // namespace app
