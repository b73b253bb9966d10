#pragma once
// Storing and removing a money account. A changed designation is carried into
// every expenditure and archived expenditure charged to the account in the
// same transaction as the account row, so the two never disagree.
#include "accounts/AccountBalance.h"
#include "data/Database.h"
#include "data/RecordLock.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace accounts {

struct AccountFields {
    QString designation;
    // None: no type chosen; a new account is a checking one, a stored one keeps its type.
    std::optional<QString> type = QString("Checking");
    std::optional<Currency> balance;        // an empty box: Null
    // What the balance box was filled with from the row. While the box still
    // holds it the stored balance is kept, so an expenditure charged to the
    // account after the screen last read it is not written over.
    std::optional<Currency> balanceFilled;
    bool balanceWasFilled = false;
    std::optional<Currency> creditLine;
    QString expiration, institution, street, city, state, postalCode;
};

enum class AccountMode { Add, Edit };

// The type an account is shown as: an empty one is a checking account; a
// type of another text (written by another program: "Credit Card") stays as
// it is, so it ticks none of Checking, Credit and Cash, and a save keeps it.
QString shownType(const QVariant& stored);

// Whether an edit's save keeps the stored balance rather than the box's: the
// box still holds what it was filled with from the row (an expenditure charged
// after the screen last read it is not written over). A balance the user
// typed, and every new account's, is stored as the box has it.
bool keepsStoredBalance(AccountMode mode, const AccountFields& f);

// The balance box as the screen last filled it from the row, for the save to
// tell a balance the user typed from one the box only shows.
class FilledBalance {
public:
    void filled(std::optional<Currency> shown)
    {
        shown_ = shown;
        filled_ = true;
    }
    void cleared() { *this = {}; }
    // Gives the save's fields what the box was filled with (keepsStoredBalance decides).
    void into(AccountFields& f) const
    {
        f.balanceFilled = shown_;
        f.balanceWasFilled = filled_;
    }

private:
    std::optional<Currency> shown_;
    bool filled_ = false;
};

enum class AccountOutcome { Done, RowGone, LockLost, HeldByAnother, DesignationEmpty, DesignationTaken, Failed };

// What the user is told of a designation a save refused, to mend in the
// designation box; empty for every other outcome.
QString designationRefusal(AccountOutcome outcome);

struct AccountResult {
    AccountOutcome outcome = AccountOutcome::Done;
    QString holder;
    QString error;
    qint64 index = 0;
    int renamedRows = 0;   // expenditure and archive rows that took the new designation
    bool ok() const { return outcome == AccountOutcome::Done; }
};

class AccountBook {
public:
    AccountBook(std::shared_ptr<data::Database> db, data::Identity me) : db_(std::move(db)), me_(std::move(me)) {}

    std::function<void(const char* step)> checkpoint;

    // The designation check of a save: not empty, and no other account has it.
    AccountOutcome checkDesignation(AccountMode mode, qint64 index, const QString& designation) const;

    // Stores a new account or the edited row `index` (which must still carry
    // this computer's lock); a changed designation is renamed in
    // Expenditures and ExpendituresArchive in the same transaction.
    AccountResult save(AccountMode mode, qint64 index, const AccountFields& f);

    // Deletes the account; its expenditures keep the designation they carry.
    AccountResult remove(qint64 index);

private:
    void step(const char* name) const
    {
        if (checkpoint) checkpoint(name);
    }
    std::shared_ptr<data::Database> db_;
    data::Identity me_;
};

} // namespace accounts
