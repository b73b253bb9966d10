/*
 * Sets up accounts and expenditures by direct SQL, builds entries in memory, and holds two
 * workstations on one database. Amounts start as text and pass through an optional Currency, so a
 * missing amount stays distinct from zero on the way into a row and back out.
 */
#pragma once
// Rows written straight into the file for the expenditure and account tests,
// balances read back, and the file's bytes for before/after checks.
#include "accounts/AccountBalance.h"
#include "expenditures/ExpenditurePosting.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <optional>

namespace expenditure_test {

using data::Currency;

// The text must parse as an amount, because the result is dereferenced at once; opt() takes a
// missing one.
inline Currency cur(const char* text) { return *Currency::parse(text); }
inline std::optional<Currency> opt(const char* text)
{
    if (!text) return std::nullopt;
    return Currency::parse(text);
}
// An empty optional becomes a null QVariant, which is bound as SQL NULL rather than 0.
inline QVariant money(const std::optional<Currency>& c) { return c ? c->toVariant() : QVariant(); }

inline qint64 addAccount(data::Database& db, const QString& name, const QVariant& type, const std::optional<Currency>& balance)
{
    db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES (?, ?, ?)", {name, type, money(balance)});
    return db.lastInsertId();
}

inline qint64 addRow(data::Database& db, const QString& account, const std::optional<Currency>& cost,
                     const QString& description = "Paper", const QString& table = "Expenditures",
                     const QString& posted = "NO")
{
    // A table name cannot be a bound parameter, so it goes in through arg() while the values stay
    // bound. An empty account is stored as NULL.
    db.execute(QString("INSERT INTO %1 (Category, [Date], Account, Description, Cost, Posted) "
                       "VALUES ('Supplies', '2024-05-01', ?, ?, ?, ?)")
                   .arg(table),
               {account.isEmpty() ? QVariant() : QVariant(account), description, money(cost), posted});
    return db.lastInsertId();
}

inline std::optional<Currency> balance(data::Database& db, const QString& name)
{
    return accounts::storedMoney(db.scalar("SELECT Balance FROM Accounts WHERE Designation = ?", {name}));
}

inline QString show(const std::optional<Currency>& c) { return c ? c->toPlainString() : QString("(empty)"); }

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline expenditures::Expenditure entry(const QString& account, const std::optional<Currency>& cost,
                                       const QString& description = "Paper", const QString& category = "Supplies")
{
    expenditures::Expenditure e;
    e.category = category;
    e.date = QDate(2024, 5, 2);
    e.account = account;
    e.description = description;
    e.cost = cost;
    return e;
}

// Two workstations on one file: ALPHA (the one under test) and BETA.
struct TwoWorkstations : ::testing::Test {
    // Order matters: members are built top down, so env must exist before the workstations it
    // creates, and db binds last. That reference stays with the database open at construction, so
    // a test that reopens the file must go through the state's gDatabase instead.
    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> one = env.workstation("ALPHA", "1111");
    std::unique_ptr<testing_support::TestEnv::Workstation> two = env.workstation("BETA", "2222");
    data::Database& db = *one->state.gDatabase;
};

} // namespace expenditure_test
