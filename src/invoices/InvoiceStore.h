#pragma once
// What the invoice screen reads from the file beside its posting: the
// invoices in number order, the shown invoice's items, the clients to pick
// from and the one picked, and the business's own details. Every statement
// binds its values; a failure is a data::DbError for the screen to report.
#include "data/Database.h"
#include "data/Recordset.h"
#include "invoices/InvoiceTables.h"
#include "invoices/ItemRows.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace invoices {

class InvoiceStore {
public:
    InvoiceStore(std::shared_ptr<data::Database> db, InvoiceTables tables);

    // Every invoice, in Invoice Number order.
    std::unique_ptr<data::Recordset> invoicesByNumber() const;
    // Every client, in Client Name order.
    std::unique_ptr<data::Recordset> clientsByName() const;

    // The items of the invoice, in the order they were added.
    std::vector<ItemRow> items(qint64 invoice) const;
    bool hasItems(qint64 invoice) const;
    // One empty item row for the invoice (a new invoice always has one to type into).
    void addEmptyItem(qint64 invoice) const;

    bool invoiceExists(qint64 invoice) const;
    // The invoice's number as stored (empty when it is gone).
    QString invoiceNumber(qint64 invoice) const;

    int clientCount() const;
    // The client named `name` as the invoice takes it (InvoicePosting::clientNamed): Index, then the
    // client's Street to e-mail (the invoice's columns of those names) and Balance.
    struct Client {
        qint64 index = 0;
        QString name;
        QStringList address;   // Street, City, State, Postal Code, Phone, Fax, e-mail
        QVariant balance;
    };
    std::optional<Client> client(const QString& name) const;

    // My Name to My Web Site from the Options row; nullopt when there is none.
    std::optional<QVariantList> myInformation() const;

private:
    std::shared_ptr<data::Database> db_;
    InvoiceTables tables_;
};

} // namespace invoices
