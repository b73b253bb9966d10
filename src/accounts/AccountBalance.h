#pragma once
// How an expenditure moves the balance of the money account it is charged to,
// and the one place that writes that balance.
//
// An account whose Type is exactly "Credit" gains the cost of what is charged
// to it; every other account (Checking, Cash, an empty or unknown Type) loses
// it. A deposit is a negative cost, so it raises a checking balance. An empty
// balance counts as zero.
//
// Balances are always moved relative to the stored value inside the caller's
// transaction (Balance = Balance + delta), never written from a figure a
// screen read earlier, so a charge saved meanwhile on another workstation is
// kept.
#include "data/Currency.h"
#include "data/Database.h"
#include "data/RecordLock.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace accounts {

using data::Currency;

// True only for the card kind; any other Type, or none, is the bank kind.
bool isCreditType(const QString& type);

// What charging `cost` does to a balance of an account of `type`.
Currency chargeEffect(const QString& type, Currency cost);

// A stored money value (ten-thousandths) or nullopt for Null.
std::optional<Currency> storedMoney(const QVariant& raw);
// What an empty box stores: Null.
inline QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
inline QVariant moneyOrNull(const std::optional<Currency>& c) { return c ? c->toVariant() : QVariant(); }

// Another workstation holds the account row: nothing may be written to it.
struct AccountHeldError : std::runtime_error {
    AccountHeldError(QString account, QString holder)
        : std::runtime_error("account held"), account(std::move(account)), holder(std::move(holder)) {}
    QString account;
    QString holder;
};

// One account row as the balance rule reads it.
struct AccountRow {
    qint64 index = 0;
    QString designation;
    QString type;
    std::optional<Currency> balance;
    QVariant select;
};

class AccountLedger {
public:
    AccountLedger(data::Database& db, data::Identity me) : db_(db), me_(std::move(me)) {}

    // The first account (by Index) with this designation; nullopt when none
    // or the name is empty.
    std::optional<AccountRow> find(const QString& designation) const;
    std::optional<AccountRow> byIndex(qint64 index) const;

    // Adds `delta` to the account's stored balance (an empty one counting as
    // zero). The amount moved is rounded to the cent, as a balance is kept.
    // Throws AccountHeldError when another workstation holds the row.
    void move(const AccountRow& account, Currency delta);

private:
    data::Database& db_;
    data::Identity me_;
};

} // namespace accounts
