#include "data/RecordLock.h"

#include "data/Catalogue.h"

namespace data {

bool isRowMark(const QString& holder)
{
    // A row mark is "x" and the workstation's id (a whole number); a lock is a computer's name.
    bool number = false;
    holder.mid(1).toLongLong(&number);
    return holder.startsWith('x') && number;
}

QString lockedByText(const QString& holder)
{
    // A mark names no computer the user knows: it says where the row is held.
    if (isRowMark(holder)) return "Record is currently ticked in a list on another workstation.";
    return "Record is currently locked by Computer: " + holder + ".";
}

QString lockedMeanwhileText(const QString& holder)
{
    return lockedByText(holder) +
           "  You did not initially receive a red 'Locked By' flag because you both edited the record at about the same time.";
}

QString lockTakenSinceText(const QString& holder, const QString& what)
{
    return "Unlock All Records cleared this workstation's lock on the " + what + ", and Computer " + holder +
           " has taken it since.";
}

QString clientHeldHowText(const QString& holder)
{
    return isRowMark(holder) ? QString("ticked in a list on another workstation.")
                             : "currently locked by Computer: " + holder + ".";
}

QString clientAccountHeldText(const QString& holder)
{
    return "Unable to Update Client Account Information on Client Screen. The client's record is " +
           clientHeldHowText(holder);
}

bool isHeldByAnother(const QString& s, const Identity& me)
{
    return !s.isEmpty() && s != me.computerName && s != me.rowMark();
}

bool isHeldByAnother(const QVariant& select, const Identity& me)
{
    if (!select.isValid() || select.isNull()) return false;
    return isHeldByAnother(select.toString(), me);
}

QVariant RecordLocks::holder(const QString& table, qint64 index) const
{
    auto rows = db_.rows(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(quoteName(table)), {index});
    if (rows.empty()) return {};
    const QVariant v = rows.front().front();
    return v.isNull() ? QVariant(QString()) : v;
}

bool RecordLocks::rowExists(const QString& table, qint64 index) const
{
    return db_.scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ?").arg(quoteName(table)), {index}).isValid();
}

bool RecordLocks::takeLock(const QString& table, qint64 index)
{
    return db_.execute(QString("UPDATE %1 SET [Select] = ? WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '' "
                               "OR [Select] = ? OR [Select] = ?)").arg(quoteName(table)),
                       {me_.computerName, index, me_.computerName, me_.rowMark()}) == 1;
}

bool RecordLocks::releaseLock(const QString& table, qint64 index)
{
    return db_.execute(QString("UPDATE %1 SET [Select] = NULL WHERE [Index] = ? AND ([Select] = ? OR [Select] = ?)")
                           .arg(quoteName(table)),
                       {index, me_.computerName, me_.rowMark()}) == 1;
}

bool RecordLocks::mark(const QString& table, qint64 index)
{
    return db_.execute(QString("UPDATE %1 SET [Select] = ? WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '')")
                           .arg(quoteName(table)),
                       {me_.rowMark(), index}) == 1;
}

bool RecordLocks::unmark(const QString& table, qint64 index)
{
    return db_.execute(QString("UPDATE %1 SET [Select] = NULL WHERE [Index] = ? AND [Select] = ?").arg(quoteName(table)),
                       {index, me_.rowMark()}) == 1;
}

int RecordLocks::clearMarks(const QString& table)
{
    return db_.execute(QString("UPDATE %1 SET [Select] = NULL WHERE [Select] = ?").arg(quoteName(table)), {me_.rowMark()});
}

int RecordLocks::markAll(const QString& table, const QString& indexQuery, const QVariantList& params)
{
    QVariantList p{me_.rowMark()};
    p << params;
    return db_.execute(QString("UPDATE %1 SET [Select] = ? WHERE ([Select] IS NULL OR [Select] = '') AND [Index] IN (%2)")
                           .arg(quoteName(table), indexQuery),
                       p);
}

namespace {
// The undo copies of invoice items being edited keep the key of the edit that
// took them in `Select`: no lock and no tick. An edit's Cancel puts its items
// back from the copy of its key, so clearing that key would cost the edit
// its undo and leave the copy's rows in the table for good.
bool selectHoldsCopyKeys(const TableDef& t) { return t.name.compare("InvoiceItemsTemp", Qt::CaseInsensitive) == 0; }

// Empties `Select` where `condition` holds, in every table of the file that
// holds locks and ticks in it.
int clearEverywhere(Database& db, const QString& condition, const QVariantList& params)
{
    int n = 0;
    Database::Transaction tx(db);
    for (const TableDef& t : Catalogue::instance().tables()) {
        if (!t.has("Select") || selectHoldsCopyKeys(t) || !db.tableExists(t.name)) continue;
        n += db.execute(QString("UPDATE %1 SET [Select] = NULL WHERE %2").arg(quoteName(t.name), condition), params);
    }
    tx.commit();
    return n;
}
} // namespace

int RecordLocks::clearAllMarks() { return clearEverywhere(db_, "[Select] = ?", {me_.rowMark()}); }

int RecordLocks::unlockAll(Database& db) { return clearEverywhere(db, "[Select] IS NOT NULL", {}); }

} // namespace data
