#include "calendar/DaySession.h"
#include "data/RecordLock.h"

namespace calendar {

namespace {
const QString Title = QStringLiteral("Dictalyne");
const QString ErrorTitle = QStringLiteral("Dictalyne Error Message");
} // namespace

QString failureMessage(const QString& description)
{
    // A file held by another is said in its own words, not as an error.
    if (description == data::fileBusyText()) return description;
    return QStringLiteral("Error: ") + description;
}


void DaySession::read() { take(store_.find(date_)); }

void DaySession::take(const std::optional<DayRecord>& row)
{
    rowExists_ = row.has_value();
    holder_ = row ? row->select : QString();
    if (!edited_) stored_ = row ? row->content : DayContent{};
}

void DaySession::load(const QDate& date)
{
    // Read before anything moves: a day that cannot be read leaves the session on the day it had.
    const auto row = store_.find(date);
    date_ = date;
    edited_ = refused_ = saveDue_ = false;
    autoSave_.editEnded();
    take(row);
}

bool DaySession::heldByAnother() const { return data::isHeldByAnother(holder_, store_.identity()); }

DaySession::Result DaySession::beginEdit()
{
    if (heldByAnother()) return {false, data::lockedByText(holder_), Title, false, {}};
    if (edited_) return {};
    const auto claimed = store_.claim(date_);
    if (claimed.kind == DayStore::Outcome::HeldByAnother) {
        holder_ = claimed.holder;
        return {false, data::lockedByText(holder_), Title, false, {}};
    }
    if (!claimed)
        return {false, claimed.number == data::err::Locked ? data::fileBusyKeyText() : failureMessage(claimed.error),
                ErrorTitle, false, claimed.error};
    holder_ = store_.identity().computerName;
    rowExists_ = true;
    base_ = stored_;
    edited_ = true;
    refused_ = saveDue_ = false;
    autoSave_.editBegan();
    return {};
}

DaySession::Result DaySession::save(const DayContent& mine)
{
    if (!edited_) return {};
    const auto saved = store_.save(date_, base_, mine);
    if (saved.kind == DayStore::Outcome::HeldByAnother) {
        holder_ = saved.holder;
        refused_ = true;
        return {false,
                data::lockedMeanwhileText(holder_),
                Title, false, {}};
    }
    if (!saved) {
        refused_ = true;
        return {false, failureMessage(saved.error), ErrorTitle, saved.number == data::err::Locked, saved.error};
    }
    stored_ = saved.stored;
    holder_.clear();
    rowExists_ = true;
    edited_ = refused_ = saveDue_ = false;
    autoSave_.editEnded();
    return {};
}

DaySession::Tick DaySession::tick()
{
    Tick t;
    // A tick counts towards the auto-save even when the day cannot be read
    // (a busy file): a save that fell due then is made at the first tick that
    // can read the day again.
    if (autoSave_.tick() && edited_) saveDue_ = true;
    const DayContent before = stored_;
    const QString holderBefore = holder_;
    read();
    if (!edited_) {
        t.refill = rowExists_ && (stored_ != before || holder_ != holderBefore);
        return t;
    }
    // A refused save is tried again once the day is free; a lock that passed to
    // another computer keeps the edit on the screen until then, and the edit,
    // no longer holding the day, is saved at the first tick that finds it free
    // (before a third computer can take it), not at its twelfth.
    if (heldByAnother()) {
        saveDue_ = true;
        return t;
    }
    t.save = saveDue_ || refused_;
    return t;
}

} // namespace calendar
