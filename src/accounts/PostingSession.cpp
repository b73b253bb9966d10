#include "accounts/PostingSession.h"
#include "ui/DisplayText.h"
#include "ui/FileFailures.h"

#include "data/BoundList.h"

#include <QStringList>

namespace accounts {

namespace {
bool isPosted(const QString& stored) { return stored == QLatin1String("YES"); }
} // namespace

PostingSession::StartResult PostingSession::start(qint64 account, const std::vector<qint64>& activityRows)
{
    rows_.clear();
    order_.clear();
    // Taking the lock is one conditional update: two workstations cannot both win.
    data::RecordLocks locks(db_, me_);
    if (!locks.takeLock("Accounts", account)) {
        const QVariant holder = locks.holder("Accounts", account);
        if (!holder.isValid()) return {Start::AccountGone, {}};
        return {Start::HeldByAnother, holder.toString()};
    }
    account_ = account;
    try {
        readRows(activityRows);
    } catch (const data::DbError&) {
        releaseAccount();
        throw;
    }
    active_ = true;
    return {};
}

void PostingSession::readRows(const std::vector<qint64>& activityRows)
{
    // One query for every row of the activity: the keys go in as one bound list.
    const auto found = db_.rows("SELECT e.[Index], e.Posted, e.[Select], e.Description, e.[Date] FROM json_each(?) AS k "
                                "JOIN Expenditures AS e "
                                "ON e.[Index] = k.value",
                                {data::boundList(activityRows)});
    std::map<qint64, RowState> read;
    for (const auto& r : found) {
        RowState s;
        s.storedPosted = r[1].toString();
        s.ticked = isPosted(s.storedPosted);
        s.available = !data::isHeldByAnother(r[2], me_);
        s.shown = ui::rowShownAs(r[3], r[4]);
        read[r[0].toLongLong()] = s;
    }
    for (qint64 idx : activityRows) {
        const auto it = read.find(idx);
        if (it == read.end() || rows_.count(idx)) continue;
        rows_[idx] = it->second;
        order_.push_back(idx);
    }
}

QString PostingSession::cell(qint64 index) const
{
    const auto it = rows_.find(index);
    if (it == rows_.end() || !it->second.available) return "!";
    return it->second.ticked ? "x" : " ";
}

bool PostingSession::ticked(qint64 index) const
{
    const auto it = rows_.find(index);
    return it != rows_.end() && it->second.ticked;
}

bool PostingSession::available(qint64 index) const
{
    const auto it = rows_.find(index);
    return it != rows_.end() && it->second.available;
}

bool PostingSession::toggle(qint64 index)
{
    auto it = rows_.find(index);
    if (!active_ || it == rows_.end() || !it->second.available) return false;
    const QVariant select = data::RecordLocks(db_, me_).holder("Expenditures", index);
    if (!select.isValid() || data::isHeldByAnother(select, me_)) {
        it->second.available = false;
        return false;
    }
    it->second.ticked = !it->second.ticked;
    return true;
}

void PostingSession::toggleAll()
{
    if (!active_) return;
    markAllToggle_ = !markAllToggle_;
    for (auto& [idx, s] : rows_)
        if (s.available) s.ticked = markAllToggle_;
}

std::vector<qint64> PostingSession::pendingRows() const
{
    std::vector<qint64> out;
    for (qint64 idx : order_) {
        const RowState& s = rows_.at(idx);
        if (s.available && s.ticked != isPosted(s.storedPosted)) out.push_back(idx);
    }
    return out;
}

PostingSession::SaveResult PostingSession::save()
{
    SaveResult result;
    try {
        data::Database::Transaction tx(db_);
        // Another workstation that took the account meanwhile (after an
        // "Unlock All Records") may be posting it: nothing is written over it.
        const QVariant holder = data::RecordLocks(db_, me_).holder("Accounts", account_);
        if (data::isHeldByAnother(holder, me_)) {
            SaveResult held;
            held.accountHeldBy = holder.toString();
            return held;
        }
        for (qint64 idx : pendingRows()) {
            const RowState& s = rows_.at(idx);
            step("posting: row");
            const auto now = db_.rows("SELECT Posted, [Select] FROM Expenditures WHERE [Index] = ?", {idx});
            if (now.empty()) continue;
            if (data::isHeldByAnother(now.front()[1], me_)) {
                result.held.push_back(idx);
                result.shown[idx] = s.shown;
                continue;
            }
            if (now.front()[0].toString() != s.storedPosted) {
                result.changed.push_back(idx);
                result.shown[idx] = s.shown;
                continue;
            }
            result.written += db_.execute("UPDATE Expenditures SET Posted = ? WHERE [Index] = ?",
                                          {QString(s.ticked ? "YES" : "NO"), idx});
        }
        step("posting: account");
        data::RecordLocks(db_, me_).releaseLock("Accounts", account_);
        step("posting: commit");
        tx.commit();
    } catch (const data::DbError& e) {
        SaveResult failed;
        failed.failed = true;
        failed.fileFailed = ui::isFileFailure(e);
        failed.error = e.text();
        return failed;
    }
    account_ = 0;
    cancel();
    return result;
}

void PostingSession::cancel()
{
    if (active_) releaseAccount();
    rows_.clear();
    order_.clear();
    active_ = false;
}

void PostingSession::releaseAccount()
{
    if (account_ == 0) return;
    try {
        data::RecordLocks(db_, me_).releaseLock("Accounts", std::exchange(account_, 0));
    } catch (const data::DbError&) {
        // Safe: a lock of this computer is cleared when the accounts screen next shows the account,
        // and no posting is under way here to need it.
    }
}

ui::Message PostingSession::SaveResult::notice() const
{
    const auto told = [](const QString& text, const QString& title = ui::kTitle) {
        return ui::Message{text, title, ui::Buttons::Ok, ui::Icon::None, {}};
    };
    // A file another holds or none may write is no error to try again at once: its own words.
    if (failed && fileFailed) return told(error, ui::kErrorTitle);
    if (failed) return told("An Error has been encountered.  Please try again.", ui::kErrorTitle);
    // The posting held the account from its start: another workstation has
    // it only because Unlock All Records cleared that lock.
    if (!accountHeldBy.isEmpty())
        return told(data::lockTakenSinceText(accountHeldBy, "account") +
                    " Nothing has been posted: your ticks are still on the screen. Save them once that workstation "
                    "lets the account go, or Cancel to drop them.");
    return told(leftAlone());
}

QString PostingSession::SaveResult::leftAlone() const
{
    // Each row as the activity shows it; the hidden Index only where nothing else is known of it.
    const auto named = [this](qint64 i) {
        const auto s = shown.find(i);
        return s == shown.end() || s->second.isEmpty() ? QString("Record %1").arg(i) : "Expenditure " + s->second;
    };
    QStringList lines;
    for (qint64 i : held) lines << named(i) + ": it is held by another workstation.";
    for (qint64 i : changed) lines << named(i) + ": its Posted was changed on another workstation meanwhile.";
    return lines.isEmpty() ? QString() : "These expenditures were left as they are:\n" + lines.join('\n');
}

} // namespace accounts
