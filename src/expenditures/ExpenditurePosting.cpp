#include "expenditures/ExpenditurePosting.h"

#include "data/AmountLimit.h"
#include "data/BoundList.h"
#include "data/Catalogue.h"
#include "data/Change.h"
#include "expenditures/Categories.h"
#include "ui/DisplayText.h"

#include <map>

namespace expenditures {

using data::Database;
using data::DbError;

namespace {

using accounts::moneyOrNull;
using accounts::textOrNull;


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

Result failed(const data::ChangeFailure& f)
{
    Result r;
    r.outcome = f.number == data::err::DuplicateKey ? Outcome::DuplicateInArchive
                : f.tooLarge                        ? Outcome::TooLarge
                                                    : Outcome::Failed;
    r.error = f.text;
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

// One change in the postings' shared frame, committed when it is done: a
// held account or a database failure ends it with nothing written.
Result ExpenditurePosting::asOneChange(const char* commitStep, const std::function<void()>& before,
                                       const std::function<Result()>& body)
{
    try {
        return data::asOneChange(*db_, data::ChangeFrame{data::ChangeScale::Rows, checkpoint, commitStep, before}, body,
                                 [](const Result& r) { return r.outcome == Outcome::Done; }, failed);
    } catch (const accounts::AccountHeldError& held) {
        Result r;
        r.outcome = Outcome::AccountHeld;
        r.account = held.account;
        r.holder = held.holder;
        return r;
    }
}

ExpenditurePosting::Charge ExpenditurePosting::chargeOf(
    const QString& account, const std::optional<Currency>& cost,
    std::map<QString, std::optional<accounts::AccountRow>>* found) const
{
    Charge c;
    if (!cost) return c;
    if (!found) c.account = ledger_.find(account);
    else {
        auto it = found->find(account);
        if (it == found->end()) it = found->emplace(account, ledger_.find(account)).first;
        c.account = it->second;
    }
    // A cost may keep four decimals while a balance is kept to the cent. Each
    // row charges its cost to the cent (the figure the screens show for it),
    // so an edit moves the difference of two such charges and a delete takes
    // back exactly what the row charged, never a rounding of their sum.
    if (c.account) c.effect = accounts::chargeEffect(c.account->type, *cost).rounded(2);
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
    return asOneChange("save: commit", {}, [&] {
        const bool moves = moveBalance && tables_.movesBalances;
        // What the row charged is taken back and what it charges now is
        // applied: one net move per account, relative to its stored balance.
        std::map<qint64, std::pair<accounts::AccountRow, Currency>> balanceMoves;
        auto add = [&](const Charge& c, int sign) {
            if (!c.account) return;
            auto& m = balanceMoves[c.account->index];
            m.first = *c.account;
            m.second += sign > 0 ? c.effect : -c.effect;
        };
        if (mode != SaveMode::Add) {
            step("save: lock check");
            const auto stored = readStored(index);
            if (!stored) return outcome(Outcome::RowGone);
            if (data::isHeldByAnother(stored->select, me_)) return outcome(Outcome::HeldByAnother, stored->select.toString());
            if (mode == SaveMode::Edit && stored->select.toString().isEmpty()) return outcome(Outcome::LockLost);
            if (moves) add(chargeOf(stored->account, stored->cost), -1);
        }
        if (moves) add(chargeOf(e.account, e.cost), +1);
        for (const auto& [idx, m] : balanceMoves) {
            step("save: balance");
            ledger_.move(m.first, m.second);
        }
        step("save: row");
        writeRow(mode, index, e);
        Result r;
        r.index = index;
        return r;
    });
}

std::optional<ExpenditurePosting::Stored> ExpenditurePosting::readStored(qint64 index) const
{
    const auto rows = db_->rows(
        QString("SELECT [Select], Account, Cost FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.table)), {index});
    if (rows.empty()) return std::nullopt;
    return storedFrom(rows.front(), 0);
}

ExpenditurePosting::Stored ExpenditurePosting::storedFrom(const data::Row& row, size_t first)
{
    const QVariant select = row[first].isNull() ? QVariant(QString()) : row[first];
    return Stored{select, row[first + 1].toString(), accounts::storedMoney(row[first + 2])};
}

std::optional<Result> ExpenditurePosting::refusal(const std::optional<Stored>& stored, const QString& requiredHolder) const
{
    if (!stored) return outcome(Outcome::RowGone);
    const QString holder = stored->select.toString();
    // A list acts only on rows that still carry its tick; the screen on any row no other holds.
    if (requiredHolder.isEmpty() ? data::isHeldByAnother(stored->select, me_) : holder != requiredHolder)
        return outcome(Outcome::HeldByAnother, holder);
    return std::nullopt;
}

Result ExpenditurePosting::remove(qint64 index, bool moveBalance, const QString& requiredHolder)
{
    const auto start = [this] {
        step("delete: start");
        joinBatch();
    };
    return asOneChange("delete: commit", start, [&] {
        const auto stored = readStored(index);
        if (auto refused = refusal(stored, requiredHolder)) return *refused;
        if (moveBalance && tables_.movesBalances) {
            // Only what the stored row charged is taken back.
            const Charge c = chargeOf(stored->account, stored->cost);
            if (c.account) {
                step("delete: balance");
                ledger_.move(*c.account, -c.effect);
            }
        }
        step("delete: row");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.table)), {index});
        Result r;
        r.index = index;
        return r;
    });
}

Result ExpenditurePosting::archive(qint64 index, const QString& requiredHolder)
{
    if (!tables_.hasArchiveMove()) return outcome(Outcome::Failed);
    const auto start = [this] {
        step("archive: start");
        joinBatch();
    };
    return asOneChange("archive: commit", start, [&] {
        if (auto refused = refusal(readStored(index), requiredHolder)) return *refused;
        step("archive: copy");
        db_->execute(QString("INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE [Index] = ?")
                         .arg(data::quoteName(tables_.archiveTable), data::quoteName(tables_.table), kArchiveColumns),
                     {index});
        Result r;
        r.index = db_->lastInsertId();
        step("archive: delete");
        db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables_.table)), {index});
        return r;
    });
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

std::map<qint64, QString> ExpenditurePosting::shownNames(const std::vector<qint64>& rows) const
{
    std::map<qint64, QString> out;
    for (const auto& r : db_->rows(QString("SELECT [Index], Description, [Date] FROM %1 WHERE [Index] IN "
                                           "(SELECT value FROM json_each(?))")
                                       .arg(data::quoteName(tables_.table)),
                                   {data::boundList(rows)}))
        out[r[0].toLongLong()] = ui::rowShownAs(r[1], r[2]);
    return out;
}

void ExpenditurePosting::joinBatch()
{
    if (batch_ && !*batch_) batch_->emplace(*db_);
}

namespace {

// Every row that would have gone did not: the transaction rolled back.
void noneWent(BatchResult& out, const QString& why)
{
    for (RowReport& rep : out.rows)
        if (rep.outcome == Outcome::Done) {
            rep.outcome = Outcome::Failed;
            rep.holder = why;
        }
}

} // namespace

BatchResult ExpenditurePosting::forEachMarked(bool archive, bool moveBalances)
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
    Database::RoomForBulkChange room(*db_);
    std::optional<Database::MoveWithinFile> within;
    if (archive) within.emplace(*db_);
    if (auto done = allAtOnce(marked, archive, moveBalances)) return *done;
    if (archive) return rowByRow(marked, [&](qint64 idx) { return this->archive(idx, me_.rowMark()); });
    return rowByRow(marked, [&](qint64 idx) { return remove(idx, moveBalances, me_.rowMark()); });
}

std::optional<BatchResult> ExpenditurePosting::allAtOnce(const std::vector<qint64>& marked, bool archive,
                                                         bool moveBalances)
{
    if (marked.empty()) return BatchResult{};
    // The ticks were read before the transaction, so another workstation
    // may have taken or deleted a row since; everything below is read
    // inside it, and nothing can change until it ends.
    std::optional<Database::Transaction> tx;
    // Any failure leaves the file as it was and names every ticked row.
    auto failedWhole = [&](BatchResult& out, const DbError& err) {
        noneWent(out, err.text());
        for (size_t i = out.rows.size(); i < marked.size(); ++i)
            out.rows.push_back(RowReport{marked[i], Outcome::Failed, err.text(), {}, {}});
        return out;
    };
    try {
        step(archive ? "archive: start" : "delete: start");
        tx.emplace(*db_);
    } catch (const DbError& err) {
        BatchResult none;
        return failedWhole(none, err);
    }
    const QString table = data::quoteName(tables_.table);
    BatchResult out;
    std::vector<qint64> going;
    try {
        // Only the ticked rows are read, by their numbers, not the whole table.
        std::map<qint64, Stored> stored;
        for (const auto& row :
             db_->rows(QString("SELECT [Index], [Select], Account, Cost FROM %1 WHERE [Index] IN "
                               "(SELECT value FROM json_each(?))")
                           .arg(table),
                       {data::boundList(marked)}))
            stored.emplace(row[0].toLongLong(), storedFrom(row, 1));
        // What each row moves, to the cent, account by account in the
        // order the rows go; an empty balance counts as zero.
        std::map<QString, std::optional<accounts::AccountRow>> found;
        struct Move {
            qint64 running = 0;
            qint64 total = 0;
        };
        std::map<qint64, Move> moves;
        std::map<qint64, std::pair<QString, qint64>> balances;   // Index: (storage type, value)
        const bool moving = moveBalances && tables_.movesBalances && !archive;
        if (moving)
            for (const auto& row : db_->rows("SELECT [Index], typeof(Balance), Balance FROM Accounts"))
                balances[row[0].toLongLong()] = {row[1].toString(), row[2].toLongLong()};
        for (const qint64 idx : marked) {
            RowReport rep;
            rep.index = idx;
            const auto it = stored.find(idx);
            if (auto refused = refusal(it == stored.end() ? std::nullopt : std::optional(it->second), me_.rowMark())) {
                rep.outcome = refused->outcome;
                rep.holder = refused->holder;
                out.rows.push_back(rep);
                continue;
            }
            if (moving) {
                const Charge c = chargeOf(it->second.account, it->second.cost, &found);
                const Currency amount = (-c.effect).rounded(2);
                if (c.account && amount.raw() != 0) {
                    if (data::isHeldByAnother(c.account->select, me_)) {
                        rep.outcome = Outcome::AccountHeld;
                        rep.account = c.account->designation;
                        rep.holder = c.account->select.toString();
                        out.rows.push_back(rep);
                        continue;
                    }
                    // A balance that would pass the largest amount part way
                    // fails that row alone: row by row names it.
                    const auto b = balances.find(c.account->index);
                    if (b == balances.end() || (b->second.first != "integer" && b->second.first != "null"))
                        return std::nullopt;
                    auto m = moves.try_emplace(c.account->index, Move{b->second.second, 0}).first;
                    if (__builtin_add_overflow(m->second.running, amount.raw(), &m->second.running) ||
                        __builtin_add_overflow(m->second.total, amount.raw(), &m->second.total))
                        return std::nullopt;
                }
            }
            out.rows.push_back(rep);
            going.push_back(idx);
        }
        // Only rows this command read as ticked go, never one ticked since.
        if (going.empty()) return out;
        const QString list = data::boundList(going);
        if (archive) {
            step("archive: copy ticked");
            db_->execute(QString("INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE [Index] IN (SELECT value FROM json_each(?)) "
                                 "ORDER BY [Index]")
                             .arg(data::quoteName(tables_.archiveTable), table, kArchiveColumns),
                         {list});
        }
        for (const auto& [account, m] : moves) {
            step("delete: ticked balance");
            db_->execute("UPDATE Accounts SET Balance = MoneyAdd(COALESCE(Balance, 0), ?) WHERE [Index] = ?",
                         {Currency::fromRaw(m.total).toVariant(), account});
        }
        step(archive ? "archive: delete ticked" : "delete: ticked rows");
        if (db_->execute(QString("DELETE FROM %1 WHERE [Index] IN (SELECT value FROM json_each(?))").arg(table), {list}) !=
            int(going.size()))
            return std::nullopt;
    } catch (const DbError& err) {
        return failedWhole(out, err);
    }
    // "Total Records:" counts down through every row that went.
    if (onRowGone)
        for (int gone = 1; gone <= int(going.size()); ++gone) onRowGone(gone);
    try {
        step("list: commit");
        tx->commit();
    } catch (const DbError& err) {
        // The transaction rolls back as it unwinds: none of the rows went.
        noneWent(out, err.text());
        if (onRowGone) onRowGone(0);
    }
    return out;
}

BatchResult ExpenditurePosting::rowByRow(const std::vector<qint64>& marked, const std::function<Result(qint64)>& change)
{
    BatchResult out;
    // One commit, one wait for the disk, for all the rows rather than one
    // each. The transaction opens with the first row's change, so another
    // workstation can still write until then; each row re-reads its tick
    // inside it.
    std::optional<Database::Transaction> batch;
    batch_ = &batch;
    struct Leave {
        std::optional<Database::Transaction>** batch;
        ~Leave() { *batch = nullptr; }
    } leave{&batch_};
    int gone = 0;
    for (qint64 idx : marked) {
        const Result r = change(idx);
        RowReport rep;
        rep.index = idx;
        rep.outcome = r.outcome;
        rep.holder = r.outcome == Outcome::Failed || r.outcome == Outcome::DuplicateInArchive || r.outcome == Outcome::TooLarge
                         ? r.error
                         : r.holder;
        rep.account = r.account;
        out.rows.push_back(rep);
        if (r.outcome != Outcome::Done) continue;
        ++gone;
        if (onRowGone) onRowGone(gone);
    }
    // With no row gone there is nothing to keep: the transaction rolls back
    // and the file stays as it was, to the byte.
    if (!batch || gone == 0) return out;
    try {
        step("list: commit");
        batch->commit();
    } catch (const DbError& err) {
        // The transaction rolls back as it unwinds: none of the rows went.
        noneWent(out, err.text());
        if (onRowGone) onRowGone(0);
    }
    return out;
}

BatchResult ExpenditurePosting::removeMarked(bool moveBalances)
{
    return forEachMarked(false, moveBalances);
}

BatchResult ExpenditurePosting::archiveMarked()
{
    if (!tables_.hasArchiveMove()) {
        BatchResult out;
        out.queryFailed = true;
        out.error = "no archive move";
        return out;
    }
    // Each row is copied into the archive table before it is deleted.
    return forEachMarked(true, false);
}

} // namespace expenditures
