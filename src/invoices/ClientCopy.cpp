#include "invoices/ClientCopy.h"

#include "ui/FileFailures.h"

#include "data/Database.h"

namespace invoices {

namespace {

QVariantList values(const ClientBlock& b)
{
    QVariantList out;
    for (const QString* s : {&b.name, &b.street, &b.city, &b.state, &b.postalCode, &b.phone, &b.fax, &b.email})
        out << (s->isEmpty() ? QVariant() : QVariant(*s));
    return out;
}

} // namespace

std::optional<ClientCopy::Existing> ClientCopy::find(const QString& name) const
{
    const auto rows =
        db_->rows("SELECT [Index], [Select] FROM Clients WHERE [Client Name] = ? ORDER BY [Index] LIMIT 1", {name});
    if (rows.empty()) return std::nullopt;
    return Existing{rows.front()[0].toLongLong(), rows.front()[1].isNull() ? QString() : rows.front()[1].toString()};
}

qint64 ClientCopy::add(const ClientBlock& block)
{
    db_->execute("INSERT INTO Clients ([Client Name], Street, City, State, [Postal Code], Phone, Fax, [e-mail]) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 values(block));
    return db_->lastInsertId();
}

bool ClientCopy::overwrite(qint64 index, const ClientBlock& block)
{
    QVariantList v = values(block);
    v << index;
    return db_->execute("UPDATE Clients SET [Client Name] = ?, Street = ?, City = ?, State = ?, [Postal Code] = ?, "
                        "Phone = ?, Fax = ?, [e-mail] = ? WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '')",
                        v) > 0;
}

ClientCopy::Copied ClientCopy::copy(const ClientBlock& block, const std::function<bool()>& overwriteAgreed)
{
    using O = Copied::Outcome;
    const auto found = find(block.name);
    if (!found) {
        add(block);
        return {O::Added, {}};
    }
    if (!overwriteAgreed()) return {O::Declined, {}};
    if (!found->holder.isEmpty()) return {O::Held, found->holder};
    if (overwrite(found->index, block)) return {O::Overwritten, {}};
    // Taken meanwhile, or gone or renamed since it was found.
    const QString holder = find(block.name).value_or(Existing{}).holder;
    return holder.isEmpty() ? Copied{O::Gone, {}} : Copied{O::Held, holder};
}

QString ClientCopy::failureText(const data::DbError& e)
{
    // A file held elsewhere, or none may write: nothing was copied, and a copy once it is free will do.
    if (ui::isFileFailure(e)) return e.text();
    if (e.number() == data::err::DuplicateKey)
        return "You are trying to add a new record that has a Name that already exists in the database. Try again "
               "with a different Name.";
    return "Unable to copy this record. You will need to make a manual entry of this record on the Client Screen.";
}

} // namespace invoices
