#include "invoices/UndoCopy.h"

#include "data/Catalogue.h"

namespace invoices {

using data::Database;
using data::quoteName;

UndoCopy::UndoCopy(std::shared_ptr<Database> db, data::Identity me, InvoiceTables tables)
    : db_(std::move(db)), me_(std::move(me)), tables_(std::move(tables))
{
}

QString UndoCopy::key() const { return tables_.items + ":" + me_.workstationId; }

int UndoCopy::take(qint64 invoiceIndex)
{
    const QString temp = quoteName(tables_.undoTable);
    Database::Transaction tx(*db_);
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?").arg(temp), {invoiceIndex, key()});
    const int n = db_->execute(
        QString("INSERT INTO %1 ([Select], [Invoice Index], [Original Index], [Client Index], [Client Name], [Item ID], "
                "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                "SELECT ?, i.[Invoice Index], i.[Index], v.[Client Index], v.[Client Name], i.[Item ID], "
                "i.[Item Description], i.[Unit Price], i.[Tx%], i.[Total Cost], i.[Date] "
                "FROM %2 AS i LEFT JOIN %3 AS v ON v.[Index] = i.[Invoice Index] "
                "WHERE i.[Invoice Index] = ? ORDER BY i.[Index]")
            .arg(temp, quoteName(tables_.items), quoteName(tables_.invoices)),
        {key(), invoiceIndex});
    tx.commit();
    return n;
}

void UndoCopy::clear(qint64 invoiceIndex)
{
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?").arg(quoteName(tables_.undoTable)),
                 {invoiceIndex, key()});
}

int UndoCopy::rows(qint64 invoiceIndex) const
{
    return db_->scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?")
                           .arg(quoteName(tables_.undoTable)),
                       {invoiceIndex, key()})
        .toInt();
}

bool UndoCopy::restore(qint64 invoiceIndex, bool isAdd, int expectedRows)
{
    const QString items = quoteName(tables_.items);
    Database::Transaction tx(*db_);
    if (!isAdd && rows(invoiceIndex) < expectedRows) return false;
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(items), {invoiceIndex});
    if (!isAdd) {
        db_->execute(QString("INSERT INTO %1 ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                             "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                             "SELECT [Invoice Index], [Client Index], [Client Name], [Item ID], [Item Description], "
                             "[Unit Price], [Tx%], [Total Cost], [Date] FROM %2 "
                             "WHERE [Invoice Index] = ? AND [Select] = ? ORDER BY [Index]")
                         .arg(items, quoteName(tables_.undoTable)),
                     {invoiceIndex, key()});
        clear(invoiceIndex);
    }
    tx.commit();
    return true;
}

} // namespace invoices
