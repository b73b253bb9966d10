/*
 * Decides which way a charge moves an account's balance and applies the change to the Accounts
 * table. The lookups turn a row into an AccountRow, and a caller passes that row with a delta to
 * move, which trusts only its index and reads holder and balance afresh. move opens no transaction
 * itself, so the caller must have one open around it.
 */
#include "accounts/AccountBalance.h"

namespace accounts {

bool isCreditType(const QString& type) { return type == QLatin1String("Credit"); }

Currency chargeEffect(const QString& type, Currency cost) { return isCreditType(type) ? cost : -cost; }

std::optional<Currency> storedMoney(const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid()) return std::nullopt;
    return Currency::fromRaw(raw.toLongLong());
}

namespace {
// Reads by position, so the order here must match kAccountColumns.
AccountRow rowFrom(const data::Row& r)
{
    return {r[0].toLongLong(), r[1].toString(), r[2].toString(), storedMoney(r[3]), r[4]};
}
const char* kAccountColumns = "SELECT [Index], Designation, Type, Balance, [Select] FROM Accounts ";
} // namespace

std::optional<AccountRow> AccountLedger::find(const QString& designation) const
{
    // The trim only tests for blankness; the query gets the designation with its spaces.
    if (designation.trimmed().isEmpty()) return std::nullopt;
    const auto rows =
        db_.rows(QString(kAccountColumns) + "WHERE Designation = ? ORDER BY [Index] LIMIT 1", {designation});
    if (rows.empty()) return std::nullopt;
    return rowFrom(rows.front());
}

std::optional<AccountRow> AccountLedger::byIndex(qint64 index) const
{
    const auto rows = db_.rows(QString(kAccountColumns) + "WHERE [Index] = ?", {index});
    if (rows.empty()) return std::nullopt;
    return rowFrom(rows.front());
}

void AccountLedger::move(const AccountRow& account, Currency delta)
{
    const Currency amount = delta.rounded(2);
    // Rounding comes first, so a delta of 0.004 becomes 0 and neither checks the holder nor
    // writes.
    if (amount.raw() == 0) return;
    // The holder is read again here, inside the transaction, not taken from
    // what the caller found earlier.
    const auto rows = db_.rows("SELECT [Select], Balance FROM Accounts WHERE [Index] = ?", {account.index});
    // An account deleted meanwhile is passed over without an exception.
    if (rows.empty()) return;
    const QVariant select = rows.front()[0];
    if (data::isHeldByAnother(select, me_)) throw AccountHeldError(account.designation, select.toString());
    db_.execute("UPDATE Accounts SET Balance = MoneyAdd(COALESCE(Balance, 0), ?) WHERE [Index] = ?",
                {amount.toVariant(), account.index});
}

} // namespace accounts
