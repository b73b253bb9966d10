#pragma once
// The one frame of every posting (an invoice, a payment, an expenditure and
// what each moves): the change runs whole in one transaction of its own or
// not at all, and a database failure becomes what the screens say of it.
//
// A change is never run inside another one's transaction: whoever starts a
// posting leaves the transaction to it, so its commit is the file's commit
// and its failure is told as the posting's. (A batch that runs many postings
// under one commit is the one place a posting's transaction is a savepoint
// inside another: each row stands or falls alone, and the batch commits the
// rows that stood.)
#include "data/Database.h"
#include "data/DbError.h"

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

namespace data {

// What a change the file refused says of it.
struct ChangeFailure {
    int number = 0;          // the engine-style error number (3022: a duplicate key)
    QString text;            // what the file or the engine said
    bool tooLarge = false;   // an amount the change would leave lies past the money range: trying again cannot help
};
ChangeFailure changeFailure(const DbError& e);

// How much of the file one change rewrites: a few rows; thousands, whose
// pages stay in memory to the commit; or thousands moved within the file.
enum class ChangeScale { Rows, Bulk, BulkMove };

struct ChangeFrame {
    ChangeScale scale = ChangeScale::Rows;
    // Called with `commitStep` right before the commit: where a test makes the commit fail.
    std::function<void(const char*)> checkpoint;
    const char* commitStep = "commit";
    // Run before the transaction starts (a batch's own transaction, which this
    // change then joins); a database failure there is the change's failure.
    std::function<void()> before;
};

// Runs `body()` inside one transaction and returns its result: committed when
// `keep(result)` holds, rolled back whole when the body returns a refusal or
// throws. A database failure at any point, the start and the commit included,
// gives `failed(changeFailure(e))`; any other exception passes on after the
// rollback.
template <class Body, class Keep, class Failed>
std::invoke_result_t<Body> asOneChange(Database& db, const ChangeFrame& frame, Body&& body, Keep&& keep, Failed&& failed)
{
    try {
        if (frame.before) frame.before();
        std::optional<Database::RoomForBulkChange> room;
        std::optional<Database::MoveWithinFile> move;
        if (frame.scale != ChangeScale::Rows) room.emplace(db);
        if (frame.scale == ChangeScale::BulkMove) move.emplace(db);
        Database::Transaction tx(db);
        auto result = body();
        if (!keep(result)) return result;
        if (frame.checkpoint) frame.checkpoint(frame.commitStep);
        tx.commit();
        return result;
    } catch (const DbError& e) {
        return failed(changeFailure(e));
    }
}

} // namespace data
