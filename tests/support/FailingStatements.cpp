/*
 * Each factory pairs the statements that break a table with those that undo them; the constructor
 * runs the first at once and keeps the second for mend(). The handle stays open in between.
 */
#include "support/FailingStatements.h"

#include "data/Catalogue.h"

#include <utility>

namespace testing_support {

FailingStatements::FailingStatements(const QString& dbPath, const QStringList& breakSql, QStringList mendSql)
    : db_(data::Database::open(dbPath, false)), mend_(std::move(mendSql))
{
    for (const QString& sql : breakSql) db_->execute(sql);
}

FailingStatements FailingStatements::reads(const QString& dbPath, const QString& table)
{
    const QString away = data::quoteName(table + "Away");
    return FailingStatements(dbPath, {QString("ALTER TABLE %1 RENAME TO %2").arg(data::quoteName(table), away)},
                             {QString("ALTER TABLE %1 RENAME TO %2").arg(away, data::quoteName(table))});
}

FailingStatements FailingStatements::writes(const QString& dbPath, const QString& table, const QString& column)
{
    // ABORT undoes the refused statement alone and leaves the caller's transaction open, so the
    // caller still has to end it.
    const QString refuse = QString(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(kRefusal);
    return FailingStatements(dbPath,
                             {QString("CREATE TRIGGER refuse_insert BEFORE INSERT ON %1%2").arg(data::quoteName(table), refuse),
                              QString("CREATE TRIGGER refuse_update BEFORE UPDATE OF %1 ON %2%3")
                                  .arg(data::quoteName(column), data::quoteName(table), refuse)},
                             {"DROP TRIGGER refuse_insert", "DROP TRIGGER refuse_update"});
}

void FailingStatements::mend()
{
    // Empty after an earlier mend() or once moved from, so the destructor of a moved-from object
    // does not undo the break early.
    if (!db_) return;
    for (const QString& sql : std::exchange(mend_, {})) db_->execute(sql);
    db_.reset();
}

} // namespace testing_support
