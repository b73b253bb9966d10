#pragma once
// The tables one invoice screen works on. The entry screen and its archive
// twin are the same classes; only this configuration tells them apart.
#include <QString>

namespace invoices {

struct InvoiceTables {
    QString invoices;          // the invoice rows
    QString items;             // their item rows
    QString archiveInvoices;   // where the archive move puts an invoice ("" when the screen has no archive move)
    QString archiveItems;      // where it puts the items
    QString payments;          // the invoice payment rows ("" when saves post nothing)
    QString undoTable = "InvoiceItemsTemp";
    QString archivedPayments = "PaymentsArchive";   // where the payments list's archive move puts payment rows

    bool postsBalances() const { return !payments.isEmpty(); }
    bool hasArchiveMove() const { return !archiveInvoices.isEmpty(); }

    static InvoiceTables current()
    {
        return {"Invoices", "InvoiceItems", "InvoicesArchive", "InvoiceItemsArchive", "Payments"};
    }
    // The archived invoices: edited in place; nothing is posted and nothing moves further.
    static InvoiceTables archive() { return {"InvoicesArchive", "InvoiceItemsArchive", "", "", ""}; }
};

} // namespace invoices
