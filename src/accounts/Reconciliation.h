#pragma once
// The account status figures: what the shown account's statement should show
// once the expenditures not yet posted clear.
#include "data/Currency.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace accounts {

using data::Currency;

struct Reconciliation {
    bool cardKind = false;                 // the card captions and b - a (see reconcile)
    Currency a;                            // unposted costs above zero
    Currency b;                            // unposted costs of zero or below, sign turned
    Currency activity;                     // bank: a - b; card: b - a
    std::optional<Currency> balance;       // c: the balance the accounts screen shows (empty: none)
    std::optional<Currency> statement;     // c + activity as shown (to the cent); empty with c
    // The five captions, top to bottom: a, b, c, activity, statement.
    QStringList captions() const;
};

// The figures from the account's Type (none: the account is no longer
// found), its balance text and the costs of its unposted expenditures (Null
// costs count nowhere). The card kind: a "Credit" account with rows pending;
// with none pending, any Type but "Cash" and "Checking". An account no longer
// found takes the bank kind.
Reconciliation reconcile(const std::optional<QString>& type, const std::optional<Currency>& balance,
                         const std::vector<std::optional<Currency>>& unpostedCosts);

// Reads the account's Type and its unposted expenditures (Posted "NO").
Reconciliation reconcileAccount(data::Database& db, const QString& designation, const std::optional<Currency>& balance);

} // namespace accounts
