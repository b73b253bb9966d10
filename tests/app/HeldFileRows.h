#pragma once
// The rows the tests of commands given while another program holds the file
// start from (what an archive moves, what a delete removes), and the whole of
// the tables those commands touch, to see that nothing of them changed.
#include "../invoices/InvoiceFixture.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>

namespace testing_support {

// What an archive moves, two of each: invoices of Client 1 with their items
// and their payment rows, expenditures, and payments of their own.
inline void addArchivable(data::Database& db)
{
    using invoice_test::m;
    const qint64 first = invoice_test::insertInvoice(db, "A-1", "Client 1", m("0"), m("100"), m("0"), m("0"), m("100"));
    invoice_test::insertItem(db, first, "I1", "100", "0");
    const qint64 second =
        invoice_test::insertInvoice(db, "A-2", "Client 1", m("100"), m("50"), m("0"), m("0"), m("150"), "2024-03-05");
    invoice_test::insertItem(db, second, "I2", "50", "0");
    for (const char* date : {"2024-03-02", "2024-03-06"})
        db.execute("INSERT INTO Payments ([Client Name], [Date], Payment, Balance) VALUES ('Client 1', ?, ?, ?)",
                   {date, m("40"), m("60")});
    for (const char* description : {"Paper", "Ink"})
        db.execute("INSERT INTO Expenditures (Category, [Date], Description, Cost, Posted) "
                   "VALUES ('Supplies', '2024-05-01', ?, ?, 'NO')",
                   {description, m("25")});
}

// Every row of the tables an archive moves between, to see that nothing moved.
inline QString archiveTables(data::Database& db)
{
    QStringList out;
    for (const char* table : {"Invoices", "InvoiceItems", "InvoicesArchive", "InvoiceItemsArchive", "Payments",
                              "PaymentsArchive", "Expenditures", "ExpendituresArchive", "Clients", "Accounts", "Routines"})
        for (const auto& row : db.rows(QString("SELECT * FROM %1 ORDER BY 1").arg(table))) {
            QStringList cells{table};
            for (const QVariant& v : row) cells << v.toString();
            out << cells.join('|');
        }
    return out.join('\n');
}

// What a delete removes: what an archive moves, and an archived row of each
// archive, an account its expenditures are charged to, a routine.
inline void addDeletable(data::Database& db)
{
    using invoice_test::m;
    addArchivable(db);
    db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', ?)", {m("500")});
    db.execute("UPDATE Expenditures SET Account = 'Bank'");
    db.execute("INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')");
    const qint64 old = invoice_test::insertInvoice(db, "Z-1", "Client 2", m("0"), m("30"), m("0"), m("0"), m("30"));
    db.execute("INSERT INTO InvoicesArchive SELECT * FROM Invoices WHERE [Index] = ?", {old});
    db.execute("DELETE FROM Invoices WHERE [Index] = ?", {old});
    db.execute("INSERT INTO PaymentsArchive ([Client Name], [Date], Payment, Balance) VALUES ('Client 2', '2023-03-02', ?, 0)",
               {m("30")});
    db.execute("INSERT INTO ExpendituresArchive (Category, [Date], Description, Cost, Posted) "
               "VALUES ('Supplies', '2023-05-01', 'Toner', ?, 'NO')",
               {m("15")});
}

} // namespace testing_support
