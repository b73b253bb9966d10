/*
 * Fills a new database with made-up office records whose values are worked out from row numbers,
 * so the same counts give the same rows again. The rows go in under one transaction: clients and
 * accounts first, then the archived invoices, the live invoices with their payments, and last the
 * expenditures. A new invoice's Index is handed straight to its items and payment, while clients
 * are linked by arithmetic alone. That arithmetic needs an empty file, in which the first client
 * written gets Index 1.
 */
#pragma once
// A database file the size of a busy office's years of work: at scale 1,
// 100,000 invoices with 500,000 items, 50,000 payments, 100,000
// expenditures over 20 accounts (the first account holds 10,000 of them)
// and 20,000 archived invoices with their items; about 88 MB. A larger
// scale multiplies every table.
#include "app/ItemTotalsUpgrade.h"
#include "data/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace bench {

// The counts depend on one another: clients must be at least 1 once an invoice is written,
// payments must not exceed invoices, and accounts must be at least 2 when there are expenditures,
// because writeBigFile divides by values derived from them.
struct BigFileCounts {
    int clients = 4000;
    int invoices = 100000;
    int itemsPerInvoice = 5;
    int payments = 50000;
    int expenditures = 100000;
    int accounts = 20;
    int archived = 20000;
    BigFileCounts scaled(double s) const
    {
        // Working from a copy leaves itemsPerInvoice and accounts as they are: a scale of 0.5
        // gives 2,000 clients and 50,000 invoices, still with 5 items each and 20 accounts. The
        // casts drop any fraction.
        BigFileCounts c = *this;
        c.clients = int(clients * s);
        c.invoices = int(invoices * s);
        c.payments = int(payments * s);
        c.expenditures = int(expenditures * s);
        c.archived = int(archived * s);
        return c;
    }
};

// Padded with zeros so that text order is number order: 42 gives 2024-0000042.
inline QString invoiceNumber(int i) { return QString("2024-%1").arg(i, 7, 10, QChar('0')); }
inline QString clientName(int i) { return QString("Client %1").arg(i, 6, 10, QChar('0')); }
inline QString accountName(int i) { return QString("Account %1").arg(i + 1, 2, 10, QChar('0')); }

// Writes the rows into the (new, empty) file at `path`, as this version
// writes them, or (`older`) as an earlier version left them: each item's
// Total Cost its price alone, the file's version 0, for the first start to
// bring up to date.
inline void writeBigFile(const QString& path, const BigFileCounts& n = {}, bool older = false)
{
    auto db = data::Database::open(path);
    // SQLite reads a negative cache_size as KiB, so this allows about 200 MB of pages in memory
    // for this connection.
    db->execute("PRAGMA cache_size = -200000");
    const auto run = [&](const QString& sql, const QVariantList& values) {
        data::Statement& st = db->prepared(sql);
        st.bind(values);
        while (st.step()) {}
        // The statement has to be reset before new values can be bound to it for the next row.
        st.reset();
    };
    const QDate day0(2016, 1, 1);
    data::Database::Transaction tx(*db);
    for (int c = 0; c < n.clients; ++c)
        run("INSERT INTO Clients ([Client Name], Street, City, State, [Postal Code], Phone, Balance, [Billing Method]) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {clientName(c), QString("%1 High Street").arg(c % 300 + 1), "Leeds", "West Yorkshire",
             QString("LS%1 4AB").arg(c % 30), QString("0113 496 %1").arg(c % 10000, 4, 10, QChar('0')),
             qlonglong(c % 5000) * 10000, c % 2 ? "Gross" : "Hourly"});
    for (int a = 0; a < n.accounts; ++a)
        run("INSERT INTO Accounts (Designation, Type, Balance, [Credit Line], [Institution Name]) VALUES (?, ?, ?, ?, ?)",
            {accountName(a), a % 3 ? "Checking" : "Credit Card", qlonglong(100000) * 10000, qlonglong(5000) * 10000,
             "Northern Bank"});

    const auto invoiceRow = [&](const QString& table, int i) {
        // 7919 shares no factor with 4,000, so 4,000 invoices in a row reach each client once, in
        // scattered order. Invoice 1 goes to client 3919, whose Index is 3920.
        const int client = (i * 7919) % n.clients;
        // Money is stored in ten-thousandths. Invoice 1 gets 1037 * 100 = 103700, which is 10.37,
        // and a twentieth of it, 5185, as Tax. The SubTotal comes from i, not from the sum of the
        // item rows.
        const qlonglong sub = qlonglong((i * 37) % 90000 + 1000) * 100;   // 10.00 .. 909.99
        run("INSERT INTO " + table + " ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Comment, "
            "Street, City, State, [Postal Code], Phone, Fax, [e-mail], [My Name], [My Street], [My City], [My State], "
            "[My Postal Code], [My Phone], [My Fax], [My e-mail], [My Web Site], [Previous Balance], Payment, "
            "SubTotal, Tax, [Current Balance]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)",
            {invoiceNumber(i), day0.addDays(i % 3000), client + 1, clientName(client),
             i % 4 ? QVariant() : QVariant("Thank you for your business."), "12 High Street", "Leeds",
             "West Yorkshire", "LS1 4AB", "0113 496 0000", "0113 496 0001", "accounts@example.com",
             "Clearline", "1 Mill Lane", "York", "N Yorks", "YO1 7HH", "01904 555 100", QVariant(),
             "office@example.com", QVariant(), qlonglong(0), qlonglong(0), sub, sub / 20,
             sub + sub / 20});
        // Read before any item is inserted, since the next insert changes it.
        return db->lastInsertId();
    };
    const auto itemRows = [&](const QString& table, qint64 invoice, int i) {
        // The same formula as in invoiceRow, so the items name their invoice's client; change both
        // together.
        const int client = (i * 7919) % n.clients;
        for (int k = 0; k < n.itemsPerInvoice; ++k)
            run("INSERT INTO " + table + " ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {invoice, client + 1, clientName(client), QString::number(k + 1),
                 QString("Tape %1").arg(k + 1), qlonglong((k + 1) * 12345),
                 5.0, qlonglong((k + 1) * 12345), day0.addDays(i % 3000)});
    };
    for (int i = 0; i < n.archived; ++i) {
        // Archived invoices are numbered on from the live ones, 100000 to 119999 by default, so no
        // number occurs in both tables.
        const qint64 inv = invoiceRow("InvoicesArchive", n.invoices + i);
        itemRows("InvoiceItemsArchive", inv, n.invoices + i);
    }
    for (int i = 0; i < n.invoices; ++i) {
        const qint64 inv = invoiceRow("Invoices", i);
        itemRows("InvoiceItems", inv, i);
        // By default 100000 / 50000 = 2, so every second invoice is paid. The division is whole:
        // 30,000 payments asked for would give a step of 3 and 33,334 rows.
        if (i % (n.invoices / std::max(1, n.payments)) == 0) {
            const int client = (i * 7919) % n.clients;
            run("INSERT INTO Payments ([Client Index], [Invoice Number], [Invoice Index], [Date], [Client Name], "
                "Payment, Balance, Comments) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {client + 1, invoiceNumber(i), inv, day0.addDays(i % 3000 + 20), clientName(client),
                 qlonglong((i * 53) % 50000 + 100) * 100, qlonglong(0), "Cheque received"});
        }
    }
    static const QStringList categories{"Office Supplies", "Postage", "Equipment", "Software", "Travel",
                                        "Telephone", "Rent", "Insurance", "Training", "Repairs"};
    for (int e = 0; e < n.expenditures; ++e) {
        // The first account holds every tenth row; the others share the rest.
        const int account = e % 10 == 0 ? 0 : 1 + (e % (n.accounts - 1));
        // As 7 and 10 share no factor, (e * 7) % 10 is 0 just when e % 10 is 0. The first
        // account's rows are therefore all Office Supplies, and the other accounts hold the other
        // nine categories.
        run("INSERT INTO Expenditures (Category, [Date], Description, Cost, [Check No], [Receipt No], [Paid To], "
            "Remarks, Account, Tax, Posted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {categories[(e * 7) % categories.size()], day0.addDays(e % 3000),
             QString("Purchase %1 for the office").arg(e), qlonglong((e * 91) % 200000 + 100) * 100,
             QString::number(1000 + e), QString("R-%1").arg(e), "Stationers Ltd", QVariant(), accountName(account),
             qlonglong((e * 91) % 20000) * 100, e % 3 ? "YES" : "NO"});
    }
    // The totals are restated after this commit, outside the transaction that wrote the rows.
    tx.commit();
    // The file of this version: its items' totals as the program states them.
    if (!older) app::restateItemTotals(*db);
}

} // namespace bench
