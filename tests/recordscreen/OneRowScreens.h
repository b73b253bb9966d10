#pragma once
// Every record screen on a file of one row each, for the tests that drive
// two workstations over that row: how each screen is opened, the row it
// shows, and the user's retyping of a box.
#include "app/RecordScreen.h"
#include "data/Database.h"
#include "data/Catalogue.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVariant>
#include <functional>
#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace one_row {

using Open = std::function<std::unique_ptr<app::RecordScreen>(app::AppState&)>;

template <class Screen, class... Args>
Open opener(Args... args)
{
    return [=](app::AppState& st) -> std::unique_ptr<app::RecordScreen> { return std::make_unique<Screen>(st, args...); };
}

template <class Screen>
Screen& as(app::RecordScreen& s)
{
    return dynamic_cast<Screen&>(s);
}

// The box's text selected and typed over.
inline void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Typed after what the box holds.
inline void typeAtEnd(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, text);
}

// What a box shows, as text.
inline std::string boxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "ticked" : "unticked";
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText().toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().toStdString();
    return "?";
}

// The one row of each table (the invoice's and expenditure's with their table's name for %1).
inline const char* const kClient =
    "INSERT INTO Clients ([Client Name], Street, City, Phone, Fax, Balance, [Billing Method]) "
    "VALUES ('Acme', '1 Mill Lane', 'Derby', '555 0100', '555 0199', 0, 'Gross')";
inline const char* const kInvoice =
    "INSERT INTO %1 ([Invoice Number], [Invoice Date], [Client Name], City, Fax, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', 'Derby', '555 0199', "
    "'first', 0, 0, 0, 0, 0)";
inline const char* const kExpenditure =
    "INSERT INTO %1 (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, Posted) "
    "VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'first', 'NO')";
inline const char* const kAccount =
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', '2 High St', 'Derby')";
inline const char* const kRoutine =
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')";

// The invoice's and the expenditure's row written for each of their tables.
inline const QByteArray kInvoiceRow = QString(kInvoice).arg("Invoices").toUtf8();
inline const QByteArray kArchivedInvoiceRow = QString(kInvoice).arg("InvoicesArchive").toUtf8();
inline const QByteArray kExpenditureRow = QString(kExpenditure).arg("Expenditures").toUtf8();
inline const QByteArray kArchivedExpenditureRow = QString(kExpenditure).arg("ExpendituresArchive").toUtf8();

// A record screen on its one row, and two workstations' typing there: the
// user's (`myEdit`, into `myBox`, which the save stores in `myColumn` as
// `myStored`), and a field of the row the screen shows that the other saves
// meanwhile (`theirColumn` ← `theirValue`, shown in `theirBox` as `theirShown`).
struct OneRowScreen {
    const char* name;
    Open open;
    const char* table;
    const char* row;   // INSERT of the one row shown
    std::function<QWidget*(app::RecordScreen&)> myBox;
    std::function<void(app::RecordScreen&)> myEdit;
    const char* myColumn;
    QString myStored;
    const char* theirColumn;
    QVariant theirValue;
    std::function<QWidget*(app::RecordScreen&)> theirBox;
    std::string theirShown;
};

// Every record screen so: the Main Screen's client tab, both invoice
// screens, both expenditure screens, accounts and routines (OneRowScreens.cpp).
std::vector<OneRowScreen> everyRecordScreen();

// The screen opened on the workstation and shown, its row read.
inline std::unique_ptr<app::RecordScreen> openShown(const Open& open, app::AppState& st)
{
    auto screen = open(st);
    screen->show();
    QCoreApplication::processEvents();
    return screen;
}

// The file around the one row of `table`: the client Acme and the account
// Bank the rows name (unless the row is itself the client or the account),
// then the row. Returns its Index.
inline qint64 seedOneRow(data::Database& db, const QString& table, const QString& row)
{
    if (table != "Clients") db.execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Acme', 0)");
    if (table != "Accounts") db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
    db.execute(row);
    return db.lastInsertId();
}

// An item of the invoice `invoice` in the item table `items` (Tx% 0), its
// Total Cost its price unless given. Returns its Index.
inline qint64 addItem(data::Database& db, const QString& items, qint64 invoice, const QString& id,
                      const QString& description, qint64 price, std::optional<qint64> total = {})
{
    db.execute(QString("INSERT INTO %1 ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%], "
                       "[Total Cost]) VALUES (?, ?, ?, ?, 0, ?)")
                   .arg(data::quoteName(items)),
               {invoice, id, description, price, total.value_or(price)});
    return db.lastInsertId();
}

// The invoice's items in their order, "Item ID:Unit Price" each ("" for an
// empty cell). `blankRows` false: a row with either cell empty (the blank
// row an add or "+" writes) is left out.
inline std::string itemsOf(data::Database& db, const QString& items, qint64 invoice, bool blankRows = true)
{
    const QString row = blankRows ? "coalesce([Item ID], '') || ':' || coalesce([Unit Price], '')"
                                  : "[Item ID] || ':' || [Unit Price]";
    return db.scalar(QString("SELECT group_concat(%1, ',') FROM (SELECT * FROM %2 WHERE [Invoice Index] = ? ORDER BY [Index])")
                         .arg(row, data::quoteName(items)),
                     {invoice})
        .toString()
        .toStdString();
}

} // namespace one_row
