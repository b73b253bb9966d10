/*
 * Copies an invoice's items into an undo table when an edit begins and puts them back when the
 * edit is cancelled, unless what happened elsewhere meanwhile speaks against it. EditedItems
 * drives the order: begin takes the copy, settle has ItemsPutBack::look compare the database with
 * what the edit last wrote and choose a plan, carryOut acts on that plan, and ended resets the
 * state. UndoCopy does the table work. The row count from begin travels to restore, which refuses
 * a copy that has fewer rows.
 */
#include "invoices/UndoCopy.h"

#include "data/Catalogue.h"
#include "data/Currency.h"

#include <algorithm>
#include <limits>

namespace invoices {

using data::Database;
using data::quoteName;

UndoCopy::UndoCopy(std::shared_ptr<Database> db, data::Identity me, InvoiceTables tables)
    : db_(std::move(db)), me_(std::move(me)), tables_(std::move(tables))
{
}

// Joins the item table's name and the workstation's id, so copies of the same invoice Index taken
// from another item table or on another workstation stay apart in one undo table. Each statement
// on the undo table filters by it.
QString UndoCopy::key() const { return tables_.items + ":" + me_.workstationId; }

int UndoCopy::take(qint64 invoiceIndex)
{
    const QString temp = quoteName(tables_.undoTable);
    Database::Transaction tx(*db_);
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?").arg(temp), {invoiceIndex, key()});
    // Original Index keeps the item's own key, by which onlyInCopy later tells which items are
    // missing. The LEFT JOIN copies items even when their invoice row is not found, with the
    // client columns null. The count returned is what restore later expects to find.
    const int n = db_->execute(
        QString("INSERT INTO %1 ([Select], [Invoice Index], [Original Index], [Client Index], [Client Name], [Item ID], "
                "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                "SELECT ?, i.[Invoice Index], i.[Index], v.[Client Index], v.[Client Name], i.[Item ID], "
                "i.[Item Description], i.[Unit Price], i.[Tx%], i.[Total Cost], i.[Date] "
                "FROM %2 AS i LEFT JOIN %3 AS v ON v.[Index] = i.[Invoice Index] "
                "WHERE i.[Invoice Index] = ? ORDER BY i.[Index]")
            .arg(temp, quoteName(tables_.items), quoteName(tables_.invoices)),
        {key(), invoiceIndex});
    tx.commit();
    return n;
}

void UndoCopy::clear(qint64 invoiceIndex)
{
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?").arg(quoteName(tables_.undoTable)),
                 {invoiceIndex, key()});
}

void UndoCopy::forget(qint64 invoiceIndex)
{
    try {
        clear(invoiceIndex);
    } catch (const data::DbError&) {
        // Safe to leave: a stale copy is only ever replaced by the next edit's, never restored.
    }
}

// Counts only this workstation's copy of the invoice; restore weighs it against the number that
// take reported.
int UndoCopy::rows(qint64 invoiceIndex) const
{
    return db_->scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Invoice Index] = ? AND [Select] = ?")
                           .arg(quoteName(tables_.undoTable)),
                       {invoiceIndex, key()})
        .toInt();
}

bool UndoCopy::restore(qint64 invoiceIndex, bool isAdd, int expectedRows)
{
    const QString items = quoteName(tables_.items);
    Database::Transaction tx(*db_);
    // This check must stay ahead of the DELETE: with 5 rows taken and 3 found, it returns while
    // the invoice's items are still untouched. An Add has no earlier items to return to, so its
    // items are only deleted and no copy is looked for.
    if (!isAdd && rows(invoiceIndex) < expectedRows) return false;
    db_->execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(items), {invoiceIndex});
    if (!isAdd) {
        // The insert names no Index, so the items come back without their original one: keys read
        // before the restore no longer identify them.
        db_->execute(QString("INSERT INTO %1 ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                             "[Item Description], [Unit Price], [Tx%], [Total Cost], [Date]) "
                             "SELECT [Invoice Index], [Client Index], [Client Name], [Item ID], [Item Description], "
                             "[Unit Price], [Tx%], [Total Cost], [Date] FROM %2 "
                             "WHERE [Invoice Index] = ? AND [Select] = ? ORDER BY [Index]")
                         .arg(items, quoteName(tables_.undoTable)),
                     {invoiceIndex, key()});
        // Inside the same transaction, so the copy goes only together with the items' return.
        clear(invoiceIndex);
    }
    tx.commit();
    return true;
}

std::vector<UndoCopy::Item> UndoCopy::items(qint64 invoiceIndex) const
{
    std::vector<Item> out;
    for (const auto& r : db_->rows(QString("SELECT [Original Index], [Item ID], [Item Description], [Unit Price] FROM %1 "
                                           "WHERE [Invoice Index] = ? AND [Select] = ? ORDER BY [Index]")
                                       .arg(quoteName(tables_.undoTable)),
                                   {invoiceIndex, key()})) {
        QStringList what;
        // An empty Item ID and a null price are left out, while a price of 0 is named. A
        // description Filing with Item ID F1 and no price reads "Filing" (Item ID "F1"); with all
        // three missing the text is just: an item.
        if (!r[1].toString().isEmpty()) what << QString("Item ID \"%1\"").arg(r[1].toString());
        if (!r[3].isNull()) what << "Unit Price " + data::Currency::fromRaw(r[3].toLongLong()).formatAsKept();
        const QString description = r[2].toString().isEmpty() ? QString("an item") : "\"" + r[2].toString() + "\"";
        out.push_back({r[0].toLongLong(), what.isEmpty() ? description : description + " (" + what.join(", ") + ")"});
    }
    return out;
}

// ====================================================================== the Cancel's put-back

namespace {

bool isItem(const app::SavedChange& c)
{
    using K = app::SavedChange::Kind;
    return c.kind == K::PartChanged || c.kind == K::PartAdded || c.kind == K::PartDeleted;
}

// Only these two fields count as totals. A change to another field of the invoice, such as
// Payment, is in neither of look's lists, so it neither raises the question nor appears in it.
bool isTotal(const app::SavedChange& c)
{
    return c.kind == app::SavedChange::Kind::Field && (c.column == "SubTotal" || c.column == "Tax");
}

} // namespace

// Names the copied items whose original Index is not among `keys`: a copy of 11, 12 and 13 against
// keys 11 and 13 names item 12. It reads the undo table, so it has to run before the copy is
// cleared or restored.
QString ItemsPutBack::onlyInCopy(qint64 invoice, const std::vector<qint64>& keys) const
{
    QStringList named;
    for (const UndoCopy::Item& i : copy_.items(invoice))
        if (std::find(keys.begin(), keys.end(), i.original) == keys.end()) named << i.named;
    return named.join("\n");
}

// Decides without writing anything. The items as the edit last wrote them are the yardstick, so a
// difference found here came from elsewhere: changed items lead to a question, changed totals
// alone to a put-back with a message, and neither to a silent put-back.
ItemsPutBack::Plan ItemsPutBack::look(qint64 invoice, const app::EditSnapshot& written, bool wroteItems) const
{
    Plan plan;
    // Nothing of the edit's own to put back: the items are as it found them, or as another left them.
    if (!wroteItems || !written.taken()) return plan;
    const app::EditSnapshot::Compared seen = written.compare(posting_.database());
    // Kept so that carryOut can tell whether the invoice moved again between this look and the
    // writing.
    plan.now = seen.now;
    if (seen.rowGone()) {
        plan.kind = Plan::Kind::RowGone;
        // The items this edit removed are in neither the invoice that went nor its archive copy.
        const QString removed = onlyInCopy(invoice, written.partKeys(0));
        plan.told = QString("This invoice was %1 on another workstation since your edit last wrote its items, so "
                            "nothing is put back.")
                        .arg(seen.rowArchived() ? "moved to the archive" : "deleted");
        if (!removed.isEmpty())
            plan.told += "\n\nThe items your edit had removed are not in it and are gone:\n" + removed;
        return plan;
    }
    std::vector<app::SavedChange> items, totals;
    for (const app::SavedChange& c : seen.changes) {
        if (isItem(c)) items.push_back(c);
        else if (isTotal(c)) totals.push_back(c);
    }
    plan.totalsMoved = !totals.empty();
    const bool posts = posting_.tables().postsBalances();
    const QString follow = plan.totalsMoved ? QString(", and the invoice's totals%1 follow them")
                                                  .arg(posts ? " and its client's balance" : "")
                                            : QString();
    if (items.empty()) {
        plan.kind = Plan::Kind::PutBack;
        // The items are still the edit's own; a save elsewhere worked the totals out from them.
        if (plan.totalsMoved)
            plan.told = "This invoice was saved on another workstation since your edit last wrote its items, with "
                        "the items your edit had written: " +
                        app::EditSnapshot::describe(totals) + ".\n\nThe items are put back as they were when you "
                        "began" + follow + ".";
        return plan;
    }
    plan.kind = Plan::Kind::Ask;
    std::vector<app::SavedChange> named = items;
    named.insert(named.end(), totals.begin(), totals.end());
    // Compared with the items as they stand now, not as the edit wrote them, because No keeps the
    // present ones: what is listed here exists only in the copy and goes with it.
    const QString lost = onlyInCopy(invoice, seen.now.partKeys(0));
    plan.question = "The items of this invoice were changed elsewhere since your edit last wrote them: " +
                    app::EditSnapshot::describe(named) +
                    ".\n\nPut the items back as they were when you began, over that change?\n\nYes puts them back" +
                    follow + "; No leaves them as they stand now, the changes your edit wrote included" +
                    (plan.totalsMoved ? QString(", with the totals worked out from them there.")
                                      : QString(", and the invoice's totals are worked out again only when it is next "
                                                "saved.")) +
                    (lost.isEmpty() ? QString() : "\n\nNo also drops these items, found nowhere else:\n" + lost);
    return plan;
}

// Nothing is written when the invoice changed after look. Otherwise the copy is used up on each
// path that returns normally: cleared when the items stay as they are, or put back and cleared by
// restore.
ItemsPutBack::Result ItemsPutBack::carryOut(qint64 invoice, const Plan& plan, bool yes, int expectedRows)
{
    Result r;
    using K = Plan::Kind;
    if (plan.kind == K::PutBack || plan.kind == K::Ask) {
        // What the user was asked about (or what was found unasked) is what is written over.
        if (!plan.now.compare(posting_.database()).changes.empty()) {
            r.changedSince = true;
            return r;
        }
    }
    if (plan.kind == K::Drop || plan.kind == K::RowGone || (plan.kind == K::Ask && !yes)) {
        copy_.clear(invoice);
        r.told = plan.told;
        return r;
    }
    // Read before restore replaces these rows, since totalsFollowItems needs the items that the
    // totals stood for until now.
    const std::vector<ItemLine> before = posting_.storedItems(invoice);
    if (!copy_.restore(invoice, false, expectedRows)) {
        // A copy short of what was taken is never put back: the items stay as they stand.
        const QString kept = onlyInCopy(invoice, plan.now.partKeys(0));
        copy_.clear(invoice);
        r.told = "The copy of this invoice's items taken when your edit began is incomplete, so the items stay as "
                 "they stand." + (kept.isEmpty() ? QString() : "\n\nThese items of that copy are not in it:\n" + kept);
        return r;
    }
    if (plan.totalsMoved) {
        try {
            posting_.totalsFollowItems(invoice, before);
        } catch (const InvoicePosting::ClientHeldError& e) {
            // EditedItems::carryOut turns the holder's name into a DbError, so this outcome
            // reaches its caller as an exception.
            r.clientHeldBy = e.holder;
            return r;
        }
    }
    // After a Yes there is nothing more to tell: the question had already said what would follow.
    r.told = plan.kind == K::PutBack ? plan.told : QString();
    return r;
}

void EditedItems::begin(qint64 invoice)
{
    wrote_ = false;
    try {
        rows_ = copy_.take(invoice);
    } catch (const data::DbError&) {
        // No count reaches this number, so restore turns down whatever rows an earlier edit left
        // in the undo table. The caller still gets the error.
        rows_ = std::numeric_limits<int>::max();
        throw;
    }
}

// Returns the question to ask, or an empty text when none is needed. Both members are reset first,
// so a Yes given to an earlier question cannot count for the new plan. Without an invoice (0) no
// plan is made, and carryOut then has nothing to do.
QString EditedItems::settle(qint64 invoice, const app::EditSnapshot& written)
{
    plan_.reset();
    yes_ = false;
    if (!invoice) return {};
    plan_ = ItemsPutBack(copy_, posting_).look(invoice, written, wrote_);
    return plan_->kind == ItemsPutBack::Plan::Kind::Ask ? plan_->question : QString();
}

// False means that the invoice changed after settle looked: nothing was written, and the plan is
// out of date until settle makes a new one. `told` is set only when a plan was carried out, so it
// keeps its old value when there was no plan.
bool EditedItems::carryOut(qint64 invoice, QString* told)
{
    if (!plan_) return true;
    const ItemsPutBack::Result r = ItemsPutBack(copy_, posting_).carryOut(invoice, *plan_, yes_, rows_);
    if (r.changedSince) return false;
    if (!r.clientHeldBy.isEmpty()) throw data::DbError(data::err::Generic, data::clientAccountHeldText(r.clientHeldBy));
    *told = r.told;
    return true;
}

// The row count is left alone, because begin sets it anew for the next edit, whether or not its
// copy succeeds.
void EditedItems::ended()
{
    wrote_ = false;
    plan_.reset();
    yes_ = false;
}

} // namespace invoices
