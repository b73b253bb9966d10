#pragma once
// Statements on one table of a test's file made to fail, from a handle of
// their own, the way a damaged, locked or read-only file makes them fail:
// reads (the table is moved out of the way, so every statement naming it
// fails) or writes (inserts, and updates of one column, are refused with
// `kRefusal`). The table is put right when the object goes, or on mend().
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace testing_support {

class FailingStatements {
public:
    // What the file says when it refuses a write.
    static constexpr const char* kRefusal = "the disk refused";

    // Every statement on `table` fails.
    static FailingStatements reads(const QString& dbPath, const QString& table);
    // Inserts into `table` and updates of its `column` fail; reads, and
    // writes of its other columns (a record lock), go through.
    static FailingStatements writes(const QString& dbPath, const QString& table, const QString& column);

    FailingStatements(FailingStatements&&) = default;
    ~FailingStatements() { mend(); }
    void mend();

private:
    FailingStatements(const QString& dbPath, const QStringList& breakSql, QStringList mendSql);
    std::shared_ptr<data::Database> db_;
    QStringList mend_;
};

} // namespace testing_support
