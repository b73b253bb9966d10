#pragma once
// An invoice's client block copied into the client records: a new client
// row, or the address of the client of that name written over while no one
// holds that row. Both invoice screens copy this way; the screen asks the
// user in between.
#include "data/Database.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace invoices {

// The eight boxes of an invoice's client block, as shown (an empty box is stored as Null).
struct ClientBlock {
    QString name, street, city, state, postalCode, phone, fax, email;
};

class ClientCopy {
public:
    explicit ClientCopy(std::shared_ptr<data::Database> db) : db_(std::move(db)) {}

    struct Existing {
        qint64 index = 0;
        QString holder;   // the row's `Select`: any value at all (a lock, a row mark, ours too) refuses the overwrite
    };
    // The first client of that name in table order, if any. Throws data::DbError.
    std::optional<Existing> find(const QString& name) const;
    // A new client row holding the block and nothing else. Throws data::DbError
    // (3022 when the table already holds the name).
    qint64 add(const ClientBlock& block);
    // Writes the block over client `index`, in one statement that holds only
    // while its `Select` is still empty. Returns false when it was taken
    // meanwhile (nothing written). Throws data::DbError.
    bool overwrite(qint64 index, const ClientBlock& block);

    // The whole copy: a new row when no client has the name; otherwise, once
    // `overwriteAgreed` says so (asked only then, with the question given), the
    // block written over the first client of that name unless anyone holds
    // that row. The question holds no lock: the client as it was read before
    // it is compared with what is stored inside the write (app::AskedWrite),
    // and a change saved elsewhere meanwhile is named and asked about again,
    // never written over unseen. Throws data::DbError.
    struct Copied {
        enum class Outcome { Added, Overwritten, Declined, Held, Gone };
        Outcome outcome = Outcome::Added;
        QString holder;   // Held: the row's `Select`
        QString told;     // Gone: what the user is told
    };
    Copied copy(const ClientBlock& block, const std::function<bool(const QString& question)>& overwriteAgreed);

    // The question before an over-write.
    static QString overwriteQuestion();

    // What the user is told when a copy fails.
    static QString failureText(const data::DbError& e);

private:
    std::shared_ptr<data::Database> db_;
};

} // namespace invoices
