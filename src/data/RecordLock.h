#pragma once
// Record locks and row marks in the `Select` column. A computer name there
// means the row is being edited on that computer; "x" and a workstation id
// means the row is ticked in a list on that workstation. Taking either is one
// conditional UPDATE, so two workstations can never both win.
#include "data/Database.h"

#include <QString>
#include <QVariant>

namespace data {

struct Identity {
    QString computerName;   // gComputerName
    QString workstationId;  // gWorkstationId
    QString rowMark() const { return "x" + workstationId; }
};

// Whether `holder` (a `Select`) is a row mark ("x" and a workstation id)
// rather than a computer's name.
bool isRowMark(const QString& holder);

// What the user is told of a row another computer holds:
// "Record is currently locked by Computer: BETA.", or, for a row ticked in a
// list on another workstation, "Record is currently ticked in a list on
// another workstation." (a mark names no computer).
QString lockedByText(const QString& holder);
// The same when the row was taken while the user was changing it too.
QString lockedMeanwhileText(const QString& holder);
// A lock this workstation's work held, cleared by Unlock All Records and
// taken by `holder` since: "Unlock All Records cleared this workstation's
// lock on the day, and Computer BETA has taken it since."
QString lockTakenSinceText(const QString& holder, const QString& what);

// What an invoice's save tells when the client's row, whose balance it must
// post to, is held elsewhere: the message with the holder named
// ("… locked by Computer: BETA.", or ticked in a list on another workstation).
QString clientAccountHeldText(const QString& holder);
// How a client's row is held, as the user knows the holder: "currently locked
// by Computer: BETA." or "ticked in a list on another workstation."
QString clientHeldHowText(const QString& holder);

// Held by another: not empty, not this computer's name, not this workstation's mark.
bool isHeldByAnother(const QVariant& select, const Identity& me);
bool isHeldByAnother(const QString& select, const Identity& me);

class RecordLocks {
public:
    RecordLocks(Database& db, Identity me) : db_(db), me_(std::move(me)) {}

    // Current `Select` of a row; Null when free; invalid when the row is gone.
    QVariant holder(const QString& table, qint64 index) const;
    bool rowExists(const QString& table, qint64 index) const;

    // Writes this computer's name when the row is free, already ours or
    // carries our row mark. Returns false when another holds it (or the row is gone).
    bool takeLock(const QString& table, qint64 index);
    // Clears our lock (or our mark) on the row; a foreign holder is left alone.
    bool releaseLock(const QString& table, qint64 index);

    // Ticks a free row; false when anyone holds it.
    bool mark(const QString& table, qint64 index);
    // Unticks our own mark only.
    bool unmark(const QString& table, qint64 index);
    // Clears every mark of this workstation in the table (rows = those cleared).
    int clearMarks(const QString& table);
    // The same in every table that has the column, in one transaction.
    int clearAllMarks();
    // Marks every free row whose `Index` the query returns.
    int markAll(const QString& table, const QString& indexQuery, const QVariantList& params = {});

    // "Unlock All Records": every lock and tick cleared (`Select` to Null), in
    // every table but that of the undo copies of edits under way, whose
    // `Select` keys each copy to its edit. Returns rows cleared.
    static int unlockAll(Database& db);

    const Identity& identity() const { return me_; }

private:
    Database& db_;
    Identity me_;
};

} // namespace data
