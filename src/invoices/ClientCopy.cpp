/*
 * Copies an invoice's client block into the Clients table, either as a new row or over an existing
 * one. copy() drives it: find() looks the name up, a miss goes straight to add(), and a hit is
 * snapshotted, asked about and then written by overwrite() from inside the AskedWrite run. Both
 * writes take their parameters from values(), so its order and the column order of the two
 * statements have to stay the same.
 */
#include "invoices/ClientCopy.h"

#include "app/AskedWrite.h"
#include "ui/FileFailures.h"

#include "data/Database.h"

#include <QStringList>

namespace invoices {

namespace {

// An empty box still takes its place in the list, as Null: a block with only a name and a city
// binds two texts and six Nulls. An over-write therefore also clears stored columns whose boxes
// are empty.
QVariantList values(const ClientBlock& b)
{
    QVariantList out;
    for (const QString* s : {&b.name, &b.street, &b.city, &b.state, &b.postalCode, &b.phone, &b.fax, &b.email})
        out << (s->isEmpty() ? QVariant() : QVariant(*s));
    return out;
}

// The columns a copy writes.
const QStringList kCopied = {"Client Name", "Street", "City", "State", "Postal Code", "Phone", "Fax", "e-mail"};

} // namespace

std::optional<ClientCopy::Existing> ClientCopy::find(const QString& name) const
{
    const auto rows =
        db_->rows("SELECT [Index], [Select] FROM Clients WHERE [Client Name] = ? ORDER BY [Index] LIMIT 1", {name});
    if (rows.empty()) return std::nullopt;
    // A Null `Select` and an empty one both come back as an empty holder, matching the two forms
    // overwrite() accepts as free.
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
    // The mark is tested in the same statement that writes, so none can slip in between. Zero rows
    // changed means the row is marked or no longer there.
    return db_->execute("UPDATE Clients SET [Client Name] = ?, Street = ?, City = ?, State = ?, [Postal Code] = ?, "
                        "Phone = ?, Fax = ?, [e-mail] = ? WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '')",
                        v) > 0;
}

QString ClientCopy::overwriteQuestion()
{
    return "The Name currently exists in your Client Records.  Do you wish to over-write the previous record?";
}

ClientCopy::Copied ClientCopy::copy(const ClientBlock& block, const std::function<bool(const QString&)>& overwriteAgreed)
{
    using O = Copied::Outcome;
    // A mark already on the row does not stop the question; only the write itself tests it.
    const auto found = find(block.name);
    if (!found) {
        add(block);
        return {O::Added, {}, {}};
    }
    // What the question is about: the columns the over-write puts the block in.
    app::SnapshotOf subject;
    subject.table = "Clients";
    subject.index = found->index;
    // A column added to the UPDATE in overwrite() must be added to kCopied too, or it lands among
    // the ignored ones here.
    for (const QString& c : db_->columnNames("Clients"))
        if (!kCopied.contains(c, Qt::CaseInsensitive)) subject.ignored << c;
    subject.labels.insert("Client Name", "Name");
    app::AskedWrite asked = app::AskedWrite::readNow(*db_, subject);
    const QString client = "The client \"" + block.name + "\"";
    QString holder;
    const app::AskedWrite::Result r = asked.run(
        *db_, overwriteQuestion(),
        {overwriteAgreed,
         [&](const std::vector<app::SavedChange>& changes) {
             return app::AskedWrite::againQuestion(client, changes, "Nothing has been copied yet.",
                                                   "Do you wish to over-write it all the same?");
         },
         [&] {
             if (overwrite(found->index, block)) return true;
             // The check found the row as asked about: anyone's mark on it refused the write.
             holder = find(block.name).value_or(Existing{}).holder;
             return false;
         }});
    switch (r) {
    case app::AskedWrite::Result::Written: return {O::Overwritten, {}, {}};
    case app::AskedWrite::Result::Declined: return {O::Declined, {}, {}};
    case app::AskedWrite::Result::NotWritten: return {O::Held, holder, {}};
    case app::AskedWrite::Result::Gone: break;
    }
    return {O::Gone, {},
            client + " was deleted on another workstation while the question was open. Nothing has been copied: copy "
                     "it again to add it as a new client."};
}

QString ClientCopy::failureText(const data::DbError& e)
{
    // A file held elsewhere, or none may write: nothing was copied, and a copy once it is free will do.
    if (ui::isFileFailure(e)) return e.text();
    // The insert can meet this even after find() saw no such name, when another workstation stores
    // it in between.
    if (e.number() == data::err::DuplicateKey)
        return "You are trying to add a new record that has a Name that already exists in the database. Try again "
               "with a different Name.";
    return "Unable to copy this record. You will need to make a manual entry of this record on the Client Screen.";
}

} // namespace invoices
