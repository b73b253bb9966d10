/*
 * Saves and deletes account rows, each in one transaction. A save reads the row's lock,
 * designation and balance, checks the new designation, carries a rename into the expenditure
 * tables, writes the row and commits. The values read at the start decide the rename and which
 * balance is kept, so that order matters. Each refusal returns before the commit, and a DbError
 * comes back as a Failed result instead of passing to the caller.
 */
#include "accounts/AccountBook.h"

namespace accounts {

using data::Database;
using data::DbError;

namespace {
AccountResult result(AccountOutcome o, const QString& holder = {}, const QString& error = {})
{
    AccountResult r;
    r.outcome = o;
    r.holder = holder;
    r.error = error;
    return r;
}
} // namespace

QString shownType(const QVariant& stored)
{
    const QString t = stored.toString();
    return t.isEmpty() ? QString("Checking") : t;
}

bool keepsStoredBalance(AccountMode mode, const AccountFields& f)
{
    // Example: the box was filled with 100.00 and a charge elsewhere has since made the stored
    // balance 80.00. If the box still holds 100.00, the 80.00 stays; if the user typed 90.00, that
    // is stored. Two empty boxes compare equal as well, so an untouched empty box also keeps what
    // is stored.
    return mode == AccountMode::Edit && f.balanceWasFilled && f.balance == f.balanceFilled;
}

QString designationRefusal(AccountOutcome outcome)
{
    switch (outcome) {
    case AccountOutcome::DesignationEmpty:
        return "The Account Text Box cannot be left blank. Enter the required information or press Cancel";
    case AccountOutcome::DesignationTaken:
        return "The entered Account already exists in the current database for a different entry.  Enter "
               "a unique Account name or press Cancel";
    default: return {};
    }
}

AccountOutcome AccountBook::checkDesignation(AccountMode mode, qint64 index, const QString& designation) const
{
    if (designation.isEmpty()) return AccountOutcome::DesignationEmpty;
    // An edit leaves its own row out of the search, so saving under an unchanged name is not
    // refused. A new account has no row yet, and -1 stands for no row to leave out.
    const qint64 other = mode == AccountMode::Add ? -1 : index;
    const QVariant found =
        db_->scalar("SELECT [Index] FROM Accounts WHERE Designation = ? AND [Index] <> ? LIMIT 1", {designation, other});
    return found.isValid() ? AccountOutcome::DesignationTaken : AccountOutcome::Done;
}

AccountResult AccountBook::save(AccountMode mode, qint64 index, const AccountFields& f)
{
    AccountResult r;
    try {
        Database::Transaction tx(*db_);
        QVariant storedDesignation;
        std::optional<Currency> storedBalance;
        if (mode == AccountMode::Edit) {
            step("account: lock check");
            const auto rows = db_->rows("SELECT [Select], Designation, Balance FROM Accounts WHERE [Index] = ?", {index});
            if (rows.empty()) return result(AccountOutcome::RowGone);
            const QVariant select = rows.front()[0];
            if (data::isHeldByAnother(select, me_)) return result(AccountOutcome::HeldByAnother, select.toString());
            // Past the check above, an empty Select means this computer's lock was cleared after
            // editing began. The save stops, since the row may have been changed in between.
            if (select.isNull() || select.toString().isEmpty()) return result(AccountOutcome::LockLost);
            storedDesignation = rows.front()[1];
            storedBalance = storedMoney(rows.front()[2]);
        }
        if (const auto c = checkDesignation(mode, index, f.designation); c != AccountOutcome::Done) return result(c);

        // The rename: letter case counts, a Null designation never differs.
        if (mode == AccountMode::Edit && !storedDesignation.isNull() && storedDesignation.toString() != f.designation) {
            // Rows are matched on the designation read in this transaction, not on one the screen
            // remembers. If the account row below then fails to store, these updates are undone
            // with it.
            for (const char* table : {"Expenditures", "ExpendituresArchive"}) {
                step("account: rename");
                // Adds up over both tables: 12 expenditures and 30 archived ones give 42.
                r.renamedRows += db_->execute(QString("UPDATE %1 SET Account = ? WHERE Account = ?").arg(table),
                                              {f.designation, storedDesignation});
            }
        }
        // The stored balance is the one read in this transaction, so a charge committed before it
        // began is included.
        const QVariant balance = keepsStoredBalance(mode, f) ? moneyOrNull(storedBalance) : moneyOrNull(f.balance);
        // An empty type counts as none chosen.
        const QVariant type = f.type && !f.type->isEmpty() ? QVariant(*f.type)
                              : mode == AccountMode::Add ? QVariant(QString("Checking"))
                                                         : QVariant();   // the stored type stays (COALESCE below)
        // The order must match the column lists of both statements below; the update appends the
        // index last for its WHERE.
        const QVariantList values = {f.designation, type, balance,
                                     moneyOrNull(f.creditLine), textOrNull(f.expiration), textOrNull(f.institution),
                                     textOrNull(f.street), textOrNull(f.city), textOrNull(f.state),
                                     textOrNull(f.postalCode)};
        step("account: row");
        if (mode == AccountMode::Add) {
            db_->execute("INSERT INTO Accounts (Designation, Type, Balance, [Credit Line], [Expiration Date], "
                         "[Institution Name], Street, City, [State/Prov], [Postal Code]) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         values);
            // Must directly follow the insert, before another statement can add a row.
            index = db_->lastInsertId();
        } else {
            QVariantList v = values;
            v << index;
            // Clearing Select gives the lock back together with the new values, so a failed save
            // leaves the row still locked for another try.
            db_->execute("UPDATE Accounts SET Designation = ?, Type = COALESCE(?, Type), Balance = ?, [Credit Line] = ?, "
                         "[Expiration Date] = ?, [Institution Name] = ?, Street = ?, City = ?, [State/Prov] = ?, "
                         "[Postal Code] = ?, [Select] = NULL WHERE [Index] = ?",
                         v);
        }
        step("account: commit");
        tx.commit();
        r.index = index;
    } catch (const DbError& e) {
        // A fresh result is built, so renames counted before the failure are not reported.
        return result(AccountOutcome::Failed, {}, e.text());
    }
    return r;
}

AccountResult AccountBook::remove(qint64 index)
{
    try {
        Database::Transaction tx(*db_);
        const QVariant select = data::RecordLocks(*db_, me_).holder("Accounts", index);
        if (!select.isValid()) return result(AccountOutcome::RowGone);
        // Unlike save, this asks for no lock of this computer: a row nobody holds can be deleted.
        if (data::isHeldByAnother(select, me_)) return result(AccountOutcome::HeldByAnother, select.toString());
        step("account: delete");
        db_->execute("DELETE FROM Accounts WHERE [Index] = ?", {index});
        tx.commit();
    } catch (const DbError& e) {
        return result(AccountOutcome::Failed, {}, e.text());
    }
    AccountResult done;
    done.index = index;
    return done;
}

} // namespace accounts
