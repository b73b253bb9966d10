#pragma once
// A payment as the pop-up hands it over, and every amount a payment may move.
#include "invoices/InvoiceFixture.h"
#include "payments/PaymentPosting.h"
#include "ui/DisplayText.h"

namespace payment_test {

inline payments::NewPayment newPayment(qint64 client, qint64 invoice, const char* amount, QDate date, bool update = true)
{
    payments::NewPayment p;
    p.clientIndex = client;
    p.invoiceIndex = invoice;
    p.date = date;
    p.dateText = ui::dateText(date);   // as the pop-up's date box shows it
    p.amount = invoice_test::cur(amount);
    p.updateClientBalance = update;
    return p;
}

// The invoices' Payment and balances and the clients' balance and last payment, as text.
inline QString moneyState(data::Database& db)
{
    QString out;
    for (const auto& r : db.rows("SELECT [Index], Payment, [Previous Balance], [Current Balance] FROM Invoices ORDER BY [Index]"))
        out += QString("inv %1: %2 %3 %4\n").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    for (const auto& r : db.rows("SELECT [Client Name], Balance, [Last Payment Date], [Last Payment Amount] FROM Clients ORDER BY [Index]"))
        out += QString("client %1: %2 %3 %4\n").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    return out;
}

} // namespace payment_test
