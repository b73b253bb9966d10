/*
 * Holds a question's subject from the time it is shown until the write, and lets the write through
 * only if the file still agrees with it. In run, a yes leads to the check and the write; a change
 * found there leads to a new question, with the newer values as the subject.
 */
#include "app/AskedWrite.h"

#include "data/Database.h"

namespace app {

AskedWrite AskedWrite::readNow(data::Database& db, const SnapshotOf& what) { return AskedWrite(EditSnapshot::read(db, what)); }

std::optional<EditSnapshot::Compared> AskedWrite::check(
    data::Database& db, const std::function<bool(const EditSnapshot::Compared&)>& stops) const
{
    EditSnapshot::Compared now = subject_.compare(db);
    const bool stop = stops ? stops(now) : !now.changes.empty();
    if (!stop) return std::nullopt;
    return now;
}

QString AskedWrite::againQuestion(const QString& since, const std::vector<SavedChange>& changes, const QString& notYet,
                                  const QString& again)
{
    return since + " was changed on another workstation since it was shown: " + EditSnapshot::describe(changes) +
           ".\n\n" + notYet + " " + again;
}

AskedWrite::Result AskedWrite::run(data::Database& db, const QString& question, const Round& round)
{
    QString asked = question;
    for (;;) {
        if (!round.ask(asked)) return Result::Declined;
        std::optional<EditSnapshot::Compared> seen;
        {
            // The check and the write are one transaction: nothing another
            // workstation saves can come between them.
            data::Database::Transaction tx(db);
            seen = check(db);
            if (!seen) {
                // Leaving before the commit rolls the transaction back, so a write that answers
                // false leaves nothing half done.
                if (!round.write()) return Result::NotWritten;
                tx.commit();
                return Result::Written;
            }
        }
        if (seen->rowGone()) {
            gone_ = std::move(*seen);
            return Result::Gone;
        }
        asked = round.againOf(seen->changes);
        // Without this step the same change would be found after every yes, and the loop could
        // never reach the write.
        told(*seen);
    }
}

} // namespace app
