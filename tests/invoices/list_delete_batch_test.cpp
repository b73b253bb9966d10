// The invoices list's delete of many ticked invoices at once leaves the file
// exactly as deleting the same invoices one after another, in the order they
// stand, leaves it: the rows, items, payments and their bookings, every
// remaining invoice's balances, each client's Balance and Last Payment. The
// file mixes posted and unposted invoices, payments booked with and without
// the client's Balance moved, a client with no row of its own, an invoice
// with no client, archived invoices between the deleted ones, and rows
// another workstation holds or ticked. A client another workstation holds
// changes as a free one does; a row that fails, or a Balance that would pass
// the largest amount on the way, refuses the whole delete.
#include "InvoiceFixture.h"
#include "invoices/InvoicePosting.h"
#include "payments/PaymentPosting.h"
#include "data/AmountLimit.h"
#include "ui/DisplayText.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

constexpr const char* kMine = "x1111";

// One copy of the small office file, built the same way on each call.
struct Office : OneWorkstation {
    payments::PaymentPosting payer{ws->state.gDatabase, ws->state.identity};
    std::map<QString, Currency> running;
    std::vector<qint64> ticked;   // in the order they stand

    qint64 invoice(const QString& client, const char* sub, const char* tax, const char* pay, bool tick,
                   const QString& date = "2024-03-01")
    {
        const QString number = QString("%1-%2").arg(client.isEmpty() ? "none" : client).arg(db.scalar(
                                    "SELECT COUNT(*) + 1 FROM Invoices").toInt());
        const Currency prev = running[client];
        const Currency net = cur(sub) + (tax ? cur(tax) : Currency{}) - cur(pay);
        const qint64 idx = insertInvoice(db, number, client, QVariant::fromValue(prev), m(sub), tax ? m(tax) : QVariant(),
                                         m(pay), QVariant::fromValue(prev + net), date);
        running[client] = prev + net;
        insertItem(db, idx, "A" + QString::number(idx), "4", "5");
        insertItem(db, idx, "B" + QString::number(idx), sub, "0");
        if (tick) {
            db.execute("UPDATE Invoices SET [Select] = ? WHERE [Index] = ?", {kMine, idx});
            ticked.push_back(idx);
        }
        return idx;
    }
    // A payment booked with the payment pop-up.
    void book(const QString& client, qint64 invoice, const QDate& date, const char* amount, bool moveBalance)
    {
        payments::NewPayment p;
        p.clientIndex = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {client}).toLongLong();
        p.invoiceIndex = invoice;
        p.date = date;
        p.dateText = ui::dateText(date);
        p.amount = cur(amount);
        p.updateClientBalance = moveBalance;
        const auto r = payer.apply(p);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    Office()
    {
        addClient(db, "Acme", m("0"));
        addClient(db, "Birch", m("0"));
        addClient(db, "Dove", m("0"));
        const qint64 a1 = invoice("Acme", "100", "8", "0", true, "2024-01-05");
        const qint64 a2 = invoice("Acme", "50", nullptr, "20", false, "2024-01-20");
        const qint64 b1 = invoice("Birch", "70", "0", "0", true);
        const qint64 a3 = invoice("Acme", "30.5", "1.25", "0", true, "2024-02-01");
        const qint64 c1 = invoice("Cedar", "40", "0", "5", true);
        const qint64 a4 = invoice("Acme", "12", "0", "0", false, "2024-02-10");
        const qint64 none = invoice("", "9", "0", "0", true);
        const qint64 b2 = invoice("Birch", "15", "0", "0", false);
        const qint64 a5 = invoice("Acme", "80", "0", "0", true, "2024-02-20");
        const qint64 d1 = invoice("Dove", "25", "0", "0", true);
        const qint64 a6 = invoice("Acme", "60", "0", "0", false, "2024-03-01");
        const qint64 c2 = invoice("Cedar", "11", "0", "0", false);
        const qint64 a7 = invoice("Acme", "5", "0", "0", true, "2024-03-05");
        const qint64 a8 = invoice("Acme", "7", "0", "0", false, "2024-03-09");
        const qint64 d2 = invoice("Dove", "3", "0", "0", false);
        for (const auto& [client, balance] : running)
            db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = ?", {QVariant::fromValue(balance), client});
        db.execute("UPDATE Clients SET Balance = NULL WHERE [Client Name] = 'Dove'");
        // Payments booked with the pop-up: to a ticked invoice with and
        // without the client's Balance moved, to a kept one, to none.
        book("Acme", a3, QDate(2024, 4, 2), "10.0001", true);
        book("Acme", a5, QDate(2024, 4, 9), "7", false);
        book("Acme", a6, QDate(2024, 4, 1), "3", true);
        book("Acme", 0, QDate(2024, 3, 28), "2", true);
        book("Birch", b1, QDate(2024, 5, 1), "4", true);
        book("Dove", d1, QDate(2024, 4, 4), "1", false);
        // An invoice of Acme's archived before the delete: the deleted ones
        // stand on both sides of it.
        EXPECT_TRUE(engine.archive(a4).ok());
        // Never posted: an invoice of the counting run, with its client.
        const auto counted = engine.addInvoice({}, 2024);
        db.execute("UPDATE Invoices SET [Client Name] = 'Acme', SubTotal = ?, [Current Balance] = ?, [Select] = ? "
                   "WHERE [Index] = ?",
                   {m("500"), m("500"), kMine, counted.index});
        insertItem(db, counted.index, "U", "500", "0");
        ticked.push_back(counted.index);
        // Rows that are not this workstation's to delete.
        db.execute("UPDATE Invoices SET [Select] = 'x2222' WHERE [Index] = ?", {a2});
        db.execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {a8});
        (void)a1, (void)b2, (void)c1, (void)c2, (void)none, (void)a7, (void)d2;
    }

    QByteArray fileBytes()
    {
        QFile f(env.dbPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // What the user sees of the outcome: how many went and who was named.
    static QString outcome(const TickedResult& r)
    {
        QStringList out{QString("failed %1 done %2").arg(r.failed).arg(r.done)};
        for (const TickedRefusal& x : r.refused)
            out << QString("%1 %2 %3").arg(x.invoice).arg(int(x.outcome)).arg(x.holder);
        return out.join("; ");
    }
};

// The outcome of deleting the ticked invoices one after another, each its own change.
TickedResult oneByOne(Office& o)
{
    TickedResult out;
    for (qint64 inv : o.ticked) {
        const PostingResult r = o.engine.remove(inv, kMine);
        if (r.ok()) ++out.done;
        else out.refused.push_back({inv, r.outcome, r.holder});
    }
    return out;
}

// What a case adds to the office before the delete, on both copies alike.
struct Case {
    const char* name;
    std::function<void(Office&)> more;
    // A client another workstation edits while the list deletes (the list's copy only).
    const char* heldClient = nullptr;
};

// A client of its own whose Balance and chain stand near the largest amount
// the money type holds, with four-decimal amounts; invoices ticked before
// and after kept ones.
void nearTheLargest(Office& o)
{
    addClient(o.db, "Eagle", m("0"));
    o.invoice("Eagle", "922337203685000.1234", "0.0001", "0", true);
    o.invoice("Eagle", "400.4567", nullptr, "0", false);
    o.invoice("Eagle", "0", "0", "3.3333", true);
    o.invoice("Eagle", "1.0005", "0", "0", false);
    o.invoice("Eagle", "0.0007", "0.0002", "0.0001", true);
    // Far below zero, on its way back up as its invoices go.
    addClient(o.db, "Fir", m("0"));
    o.invoice("Fir", "-922337203685000", "-0.4321", "0", false);
    o.invoice("Fir", "-300", "0", "0", true);
    o.invoice("Fir", "-177.1486", "0", "0", true);
    o.invoice("Fir", "12.5", "0", "0", false);
    for (const QString& c : {"Eagle", "Fir"})
        o.db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = ?", {QVariant::fromValue(o.running[c]), c});
}

TEST(InvoicesListDelete, ManyTickedGoAsOneByOneInTheOrderTheyStand)
{
    const Case cases[] = {
        {"every client free", {}},
        // A held client changes as a free one does: its holder's save keeps the Balance as stored.
        {"Birch held by another workstation", {}, "Birch"},
        {"Acme held by another workstation", {}, "Acme"},
        {"Balances and chains near the largest amount", nearTheLargest},
        // An older file's Balance moves as the column arithmetic moves it, invoice by invoice.
        {"Acme's Balance stored as a real",
         [](Office& o) { o.db.execute("UPDATE Clients SET Balance = CAST(Balance AS REAL) + 0.5 WHERE [Client Name] = 'Acme'"); }},
        // Another spelling of the client's name finds the same client and the same chain.
        {"an invoice naming its client in capitals",
         [](Office& o) {
             o.invoice("ACME", "13.0001", "0", "0", true);
             o.invoice("Acme", "2", "0", "0", false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office list, single;
        if (c.more)
            for (Office* o : {&list, &single}) c.more(*o);
        if (c.heldClient)
            list.db.execute("UPDATE Clients SET [Select] = 'BETA' WHERE [Client Name] = ?", {QString(c.heldClient)});
        const TickedResult together = list.engine.removeTicked();
        if (c.heldClient) {
            EXPECT_EQ(list.db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = ?", {QString(c.heldClient)})
                          .toString(),
                      "BETA");
            list.db.execute("UPDATE Clients SET [Select] = NULL");
        }
        const TickedResult apart = oneByOne(single);
        EXPECT_FALSE(together.failed) << together.error.toStdString();
        EXPECT_EQ(Office::outcome(together), Office::outcome(apart));
        EXPECT_EQ(dump(list.db).toStdString(), dump(single.db).toStdString());
        const QString types = "SELECT group_concat(typeof(Balance)) FROM Clients";
        EXPECT_EQ(list.db.scalar(types).toString(), single.db.scalar(types).toString());
    }
}

// A client's Balance that would pass the largest amount on the way, as the
// invoices go one after another, refuses the whole delete with nothing
// written, even where the Balance at the end would fit.
TEST(InvoicesListDelete, ABalancePassingTheLargestOnTheWayRefusesTheWholeDelete)
{
    Office o;
    addClient(o.db, "Eagle", m("0"));
    o.invoice("Eagle", "922337203685477", "0", "0", false);
    o.invoice("Eagle", "0", "0", "0.5", true);   // its delete raises the Balance past the largest
    o.invoice("Eagle", "0.9", "0", "0", true);    // and this one's brings it back within
    o.db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Eagle'", {QVariant::fromValue(o.running["Eagle"])});
    const QByteArray before = o.fileBytes();
    const TickedResult r = o.engine.removeTicked();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(r.error, data::amountTooLargeText());
    EXPECT_EQ(o.fileBytes(), before);
}

// What the delete leaves, written out, so that the one-by-one delete above
// is not its only measure.
TEST(InvoicesListDelete, WhatTheDeleteLeaves)
{
    Office o;
    o.db.execute("UPDATE Clients SET [Select] = 'BETA' WHERE [Client Name] = 'Birch'");
    const TickedResult r = o.engine.removeTicked();
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    // Birch, held by another workstation, loses its ticked invoices as a free client would.
    EXPECT_EQ(r.done, 9);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(o.db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Birch'").toString(), "BETA");

    QStringList chain;
    for (const auto& row : o.db.rows("SELECT [Invoice Number], [Previous Balance], [Current Balance], Payment, [Select] "
                                     "FROM Invoices ORDER BY [Index]"))
        chain << QString("%1 %2 %3 %4 %5")
                     .arg(row[0].toString(), storedMoney(row[1])->toPlainString(), storedMoney(row[2])->toPlainString(),
                          storedMoney(row[3])->toPlainString(), row[4].toString());
    // Invoice, Previous and Current Balance, Payment, Select. Acme-6 went to the archive before.
    EXPECT_EQ(chain.join("\n").toStdString(), "Acme-2 0.00 30.00 20.00 x2222\n"
                                              "Birch-8 0.00 15.00 0.00 \n"
                                              "Acme-11 42.00 99.00 3.00 \n"
                                              "Cedar-12 0.00 11.00 0.00 \n"
                                              "Acme-14 99.00 106.00 0.00 BETA\n"
                                              "Dove-15 0.00 3.00 0.00 ");

    QStringList clients;
    for (const auto& row : o.db.rows("SELECT [Client Name], Balance, [Last Payment Date], [Last Payment Amount] FROM "
                                     "Clients ORDER BY [Index]"))
        clients << QString("%1 %2 %3 %4")
                       .arg(row[0].toString(), row[1].isNull() ? "Null" : storedMoney(row[1])->toPlainString(),
                            row[2].toString(), row[3].isNull() ? "Null" : storedMoney(row[3])->toPlainString());
    // Balance, Last Payment Date and Amount.
    EXPECT_EQ(clients.join("\n").toStdString(), "Acme 104.00 2024-04-01 3.00\n"
                                                "Birch 15.00  0.00\n"
                                                "Dove Null  0.00");

    QStringList payments;
    for (const auto& row : o.db.rows("SELECT p.[Invoice Number], p.Payment, b.[Balance Moved] FROM Payments p LEFT JOIN "
                                     "PaymentBookings b ON b.[Payment Index] = p.[Index] ORDER BY p.[Index]"))
        payments << QString("%1 %2 %3").arg(row[0].toString(), storedMoney(row[1])->toPlainString(), row[2].toString());
    // Invoice, Payment, Balance Moved of a booking.
    EXPECT_EQ(payments.join("\n").toStdString(), "Acme-2 20.00 \n"
                                                 "Acme-6 0.00 \n"
                                                 "Birch-8 0.00 \n"
                                                 "Acme-11 0.00 \n"
                                                 "Cedar-12 0.00 \n"
                                                 "Acme-14 0.00 \n"
                                                 "Dove-15 0.00 \n"
                                                 "Acme-11 3.00 1\n"
                                                 " 2.00 1");
    EXPECT_EQ(o.db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 12);   // two for each invoice left
    EXPECT_EQ(o.db.scalar("SELECT COUNT(*) FROM InvoicesUnposted").toInt(), 0);
}

// A row the file refuses to delete refuses the whole delete: nothing of it
// stands, and the user is told.
TEST(InvoicesListDelete, ARowThatFailsLeavesTheFileAsItWas)
{
    Office o;
    o.db.execute("UPDATE InvoiceItems SET [Item ID] = 'refused' WHERE [Invoice Index] = ?", {o.ticked[3]});
    o.db.execute("CREATE TRIGGER Refuse BEFORE DELETE ON InvoiceItems WHEN old.[Item ID] = 'refused' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the file'); END");
    const QByteArray before = o.fileBytes();
    const TickedResult r = o.engine.removeTicked();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.done, 0);
    EXPECT_TRUE(r.error.contains("refused by the file")) << r.error.toStdString();
    EXPECT_EQ(o.fileBytes(), before);
}

} // namespace
