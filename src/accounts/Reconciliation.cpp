#include "accounts/Reconciliation.h"

#include "accounts/AccountBalance.h"

namespace accounts {

QStringList Reconciliation::captions() const
{
    if (cardKind)
        return {"Charges to Account not yet Posted (a):", "Payment to Account not yet Posted (b):",
                "Your Current Balance (c):", "Activity not posted to Account (b - a):",
                "Bank Statement should show (c + (b - a)):"};
    return {"Withdrawals from Account not yet Posted (a):", "Deposits to Account not yet Posted (b):",
            "Your Current Balance (c):", "Activity not posted to Account (a - b):",
            "Bank Statement should show (c + (a - b)):"};
}

Reconciliation reconcile(const std::optional<QString>& type, const std::optional<Currency>& balance,
                         const std::vector<std::optional<Currency>>& unpostedCosts)
{
    Reconciliation r;
    // With rows pending only "Credit" reads as a card; with none, anything
    // but "Cash" or "Checking" does. An account no longer found reads as a bank account.
    if (!type) r.cardKind = false;
    else if (unpostedCosts.empty()) r.cardKind = *type != QLatin1String("Cash") && *type != QLatin1String("Checking");
    else r.cardKind = isCreditType(*type);
    for (const auto& cost : unpostedCosts) {
        if (!cost) continue;
        if (cost->raw() > 0) r.a += *cost;
        else r.b -= *cost;
    }
    r.activity = r.cardKind ? r.b - r.a : r.a - r.b;
    r.balance = balance;
    // The statement adds the activity as it is shown, to the cent.
    if (balance) r.statement = *balance + r.activity.rounded(2);
    return r;
}

Reconciliation reconcileAccount(data::Database& db, const QString& designation, const std::optional<Currency>& balance)
{
    const auto account = db.rows("SELECT Type FROM Accounts WHERE Designation = ? ORDER BY [Index] LIMIT 1", {designation});
    std::vector<std::optional<Currency>> costs;
    for (const auto& row : db.rows("SELECT Cost FROM Expenditures WHERE Account = ? AND Posted = 'NO'", {designation}))
        costs.push_back(storedMoney(row[0]));
    std::optional<QString> type;
    if (!account.empty()) type = account.front()[0].toString();
    return reconcile(type, balance, costs);
}

} // namespace accounts
