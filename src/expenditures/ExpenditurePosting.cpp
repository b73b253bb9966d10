#include "expenditures/ExpenditurePosting.h"

#include "data/Catalogue.h"
#include "expenditures/Categories.h"

#include <map>

namespace expenditures {

using data::Database;
using data::DbError;

namespace {

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant moneyOrNull(const std::optional<Currency>& c) { return c ? c->toVariant() : QVariant(); }

// The columns an archive move copies, value for value.
const char* kArchiveColumns = "Category, [Date], [Time], Account, Description, Cost, Tax, [Check No], [Receipt No], "
                              "[Paid To], Remarks, Posted, [Item ID], Destination, Distance";

Result outcome(Outcome o, const QString& holder = {})
{
    Result r;
    r.outcome = o;
    r.holder = holder;
    return r;
}

RowReport report(qint64 index, Outcome o, const QString& holder = {})
{
    RowReport r;
    r.index = index;
    r.outcome = o;
    r.holder = holder;
    return r;
}

Result failed(const DbError& e)
{
    Result r;
    r.outcome = e.number() == data::err::DuplicateKey ? Outcome::DuplicateInArchive : Outcome::Failed;
    r.error = e.text();
    return r;
}

} // namespace

int BatchResult::done() const
{
    int n = 0;
    for (const auto& r : rows) n += r.outcome == Outcome::Done;
    return n;
}

std::vector<RowReport> BatchResult::skipped() const
{
    std::vector<RowReport> out;
    for (const auto& r : rows)
        if (r.outcome != Outcome::Done) out.push_back(r);
    return out;
}

ExpenditurePosting::ExpenditurePosting(std::shared_ptr<Database> db, data::Identity me, ExpenditureTables tables)
    : db_(std::move(db)), me_(std::move(me)), tables_(std::move(tables)), ledger_(*db_, me_)
{
}

void ExpenditurePosting::step(const char* name) const
{
    if (checkpoint) checkpoint(name);
}

ExpenditurePosting::Charge ExpenditurePosting::chargeOf(const QString& account,
                                                        const std::optional<Currency>& cost) const
{
    Charge c;
    if (!cost) return c;
    c.account = ledger_.find(account);
    if (c.account) c.effect = accounts::chargeEffect(c.account->type, *cost);
    return c;
}

void ExpenditurePosting::writeRow(SaveMode mode, qint64& index, const Expenditure& e)
{
    const bool travel = e.category == QLatin1String(kInTownTravel);
    QStringList cols = {"[Date]", "[Time]", "Account", "Description", "Cost", "Tax", "[Check No]", "Posted",
                        "[Receipt No]", "[Paid To]", "Remarks", "Destination", "Distance"};
    QVariantList values = {e.date ? QVariant(*e.date) : QVariant(), textOrNull(e.time), textOrNull(e.account),
                           textOrNull(e.description), moneyOrNull(e.cost), moneyOrNull(e.tax),
                           textOrNull(e.checkNo), QString(e.posted ? "YES" : "NO"), textOrNull(e.receiptNo),
                           textOrNull(e.paidTo), textOrNull(e.remarks),
                           travel ? textOrNull(e.destination) : QVariant(),
                           travel && e.distance ? QVariant(*e.distance) : QVariant()};
    // With no category chosen the stored one stays (a new row: Null).
    if (!e.category.isEmpty()) {
        cols << "Category";
        values << e.category;
    }
    const QString table = data::quoteName(tables_.table);
    if (mode == SaveMode::Add) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << "?";
        db_->execute(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), values);
        index = db_->lastInsertId();
        return;
    }
    QStringList sets;
    for (const QString& c : cols) sets << c + " = ?";
    values << index;
    // Writing the row releases this computer's lock in the same update.
    db_->execute(QString("UPDATE %1 SET %2, [Select] = NULL WHERE [Index] = ?").arg(table, sets.join(", ")), values);
}

Result ExpenditurePosting::save(SaveMode mode, qint64 index, const Expenditure& e, bool moveBalance)
{
    Result r;
    try {
        Database::Transaction tx(*db_);
        std::optional<Charge> before;
        if (mode != SaveMode::Add) {
            step("save: lock check");
            const auto rows = db_->rows(QString("SELECT [Select], Account, Cost FROM %1 WHERE [Index] = ?")
                                            .arg(data::quoteName(tables_.table)),
                                        {index});
            if (rows.empty()) return outcome(Outcome::RowGone);
            const QVariant select = rows.front()[0];
            if (data::isHeldByAnother(select, me_)) {
                r.outcome = Outcome::HeldByAnother;
                r.holder = select.toString();
                return r;
            }
            if (mode == SaveMode::Edit && (select.isNull() || select.toString().isEmpty()))
                return outcome(Outcome::LockLost);
            if (moveBalance && tables_.movesBalances)
                before = chargeOf(rows.front()[1].toString(), accounts::storedMoney(rows.front()[2]));
        }
        if (moveBalance && tables_.movesBalances) {
            // What the row charged is taken back and what it charges now is
            // applied: one net move per account, relative to its stored balance.
            std::map<qint64, std::pair<accounts::AccountRow, Currency>> moves;
            if (before && before->account) {
                auto& m = moves[before->account->index];
                m.first = *before->account;
                m.second -= before->effect;
            }
            const Charge after = chargeOf(e.account, e.cost);
            if (after.account) {
                auto& m = moves[after.account->index];
                m.first = *after.account;
                m.second += after.effect;
            }
            for (const auto& [idx, m] : moves) {
                step("save: balance");
                ledger_.move(m.first, m.second);
            }
        }
        step("save: row");
        writeRow(mode, index, e);
        step("save: commit");
        tx.commit();
        r.index = index;
    } catch (const accounts::AccountHeldError& held) {
        r.outcome = Outcome::AccountHeld;
        r.account = held.account;
        r.holder = held.holder;
    } catch (const DbError& err) {
        return failed(err);
    }
    return r;
}

Result ExpenditurePosting::remove(qint64 index, bool moveBalance)
{
    Result r;
    try {
        Database::Transaction tx(*db_);
        step("delete: lock check");
        const QString table = data::quoteName(tables_.table);
        const auto rows = db_->rows(QString("SELECT [Select], Account, Cost FROM %1 WHERE [Index] = ?").arg(table), {index});
        if (rows.empty()) return outcome(Outcome::RowGone);
        if (data::isHeldByAnother(rows.front()[0], me_)) {
            r.outcome = Outcome::HeldByAnother;
            r.holder = rows.front()[0].toString();
            return r;
        }
        if (moveBalance && tables_.movesBalances) {
            // Only what the stored row charged is taken back.
            const Charge c = chargeOf(rows.front()[1].toString(), accounts::storedMoney(rows.front()[2]));
            if (c.account) {
                step("delete: balance");
                ledger_.move(*c.account, -c.effect);
            }
        }
        step("delete: row");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(table), {index});
        step("delete: commit");
        tx.commit();
        r.index = index;
    } catch (const accounts::AccountHeldError& held) {
        r.outcome = Outcome::AccountHeld;
        r.account = held.account;
        r.holder = held.holder;
    } catch (const DbError& err) {
        return failed(err);
    }
    return r;
}

qint64 ExpenditurePosting::copyToArchive(qint64 index)
{
    step("archive: copy");
    db_->execute(QString("INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE [Index] = ?")
                     .arg(data::quoteName(tables_.archiveTable), data::quoteName(tables_.table), kArchiveColumns),
                 {index});
    const qint64 archived = db_->lastInsertId();
    step("archive: delete");
    db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.table)), {index});
    return archived;
}

Result ExpenditurePosting::archive(qint64 index)
{
    Result r;
    if (!tables_.hasArchiveMove()) return outcome(Outcome::Failed);
    try {
        Database::Transaction tx(*db_);
        step("archive: lock check");
        const QVariant select = data::RecordLocks(*db_, me_).holder(tables_.table, index);
        if (!select.isValid()) return outcome(Outcome::RowGone);
        if (data::isHeldByAnother(select, me_)) {
            r.outcome = Outcome::HeldByAnother;
            r.holder = select.toString();
            return r;
        }
        r.index = copyToArchive(index);
        step("archive: commit");
        tx.commit();
    } catch (const DbError& err) {
        return failed(err);
    }
    return r;
}

std::vector<qint64> ExpenditurePosting::markedRows() const
{
    step("marked: query");
    std::vector<qint64> out;
    for (const auto& row : db_->rows(
             QString("SELECT [Index] FROM %1 WHERE [Select] = ? ORDER BY [Index]").arg(data::quoteName(tables_.table)),
             {me_.rowMark()}))
        out.push_back(row[0].toLongLong());
    return out;
}

RowReport ExpenditurePosting::removeOneMarked(qint64 index, bool moveBalances)
{
    RowReport rep = report(index, Outcome::Done);
    try {
        step("delete marked: next row");
        Database::Transaction tx(*db_);
        step("delete marked: check");
        const QString table = data::quoteName(tables_.table);
        const auto rows = db_->rows(QString("SELECT [Select], Account, Cost FROM %1 WHERE [Index] = ?").arg(table), {index});
        if (rows.empty()) return report(index, Outcome::RowGone);
        // Only a row that still carries this workstation's tick goes.
        if (rows.front()[0].toString() != me_.rowMark()) return report(index, Outcome::HeldByAnother, rows.front()[0].toString());
        if (moveBalances && tables_.movesBalances) {
            const Charge c = chargeOf(rows.front()[1].toString(), accounts::storedMoney(rows.front()[2]));
            if (c.account) {
                step("delete marked: balance");
                ledger_.move(*c.account, -c.effect);
            }
        }
        step("delete marked: row");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ? AND [Select] = ?").arg(table), {index, me_.rowMark()});
        step("delete marked: commit");
        tx.commit();
    } catch (const accounts::AccountHeldError& held) {
        rep.outcome = Outcome::AccountHeld;
        rep.account = held.account;
        rep.holder = held.holder;
    } catch (const DbError& err) {
        rep.outcome = Outcome::Failed;
        rep.holder = err.text();
    }
    return rep;
}

RowReport ExpenditurePosting::archiveOneMarked(qint64 index)
{
    RowReport rep = report(index, Outcome::Done);
    try {
        step("archive marked: next row");
        Database::Transaction tx(*db_);
        step("archive marked: check");
        const QVariant select = data::RecordLocks(*db_, me_).holder(tables_.table, index);
        if (!select.isValid()) return report(index, Outcome::RowGone);
        if (select.toString() != me_.rowMark()) return report(index, Outcome::HeldByAnother, select.toString());
        copyToArchive(index);
        step("archive marked: commit");
        tx.commit();
    } catch (const DbError& err) {
        rep.outcome = err.number() == data::err::DuplicateKey ? Outcome::DuplicateInArchive : Outcome::Failed;
        rep.holder = err.text();
    }
    return rep;
}

BatchResult ExpenditurePosting::removeMarked(bool moveBalances)
{
    BatchResult out;
    std::vector<qint64> marked;
    try {
        marked = markedRows();
    } catch (const DbError& err) {
        out.queryFailed = true;
        out.error = err.text();
        return out;
    }
    for (qint64 idx : marked) out.rows.push_back(removeOneMarked(idx, moveBalances));
    return out;
}

BatchResult ExpenditurePosting::archiveMarked()
{
    BatchResult out;
    if (!tables_.hasArchiveMove()) {
        out.queryFailed = true;
        out.error = "no archive move";
        return out;
    }
    std::vector<qint64> marked;
    try {
        marked = markedRows();
    } catch (const DbError& err) {
        out.queryFailed = true;
        out.error = err.text();
        return out;
    }
    for (qint64 idx : marked) out.rows.push_back(archiveOneMarked(idx));
    return out;
}

} // namespace expenditures
