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

Reconciliation reconcile(const QString& type, const std::optional<Currency>& balance,
                         const std::vector<std::optional<Currency>>& unpostedCosts)
{
    Reconciliation r;
    r.cardKind = isCreditType(type);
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
    const QVariant type = db.scalar("SELECT Type FROM Accounts WHERE Designation = ? ORDER BY [Index] LIMIT 1", {designation});
    std::vector<std::optional<Currency>> costs;
    for (const auto& row : db.rows("SELECT Cost FROM Expenditures WHERE Account = ? AND Posted = 'NO'", {designation}))
        costs.push_back(storedMoney(row[0]));
    return reconcile(type.toString(), balance, costs);
}

} // namespace accounts
