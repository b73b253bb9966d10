// An invoice edit's Cancel putting back the items the edit wrote, decided
// beside the undo copy (ItemsPutBack) with no screen: a table of what another
// workstation did after the edit removed an item ("-") × the answer to the
// question where one is asked. The items still the edit's own go back
// unasked, and where a save elsewhere worked the totals out from them the
// totals and the client's balance follow; items changed elsewhere are asked
// about; an item held by the copy alone is never dropped unnamed.
#include "InvoiceFixture.h"
#include "app/EditSnapshot.h"
#include "invoices/UndoCopy.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

enum class Elsewhere { Nothing, SavedWithTheEditsItems, ItemChanged, RowDeleted };

struct Case {
    const char* name;
    Elsewhere did;
    ItemsPutBack::Plan::Kind kind;
    bool yes;
    const char* items;      // the items once the Cancel is through
    const char* sub;        // the invoice's SubTotal and Current Balance then
    const char* client;     // the client's Balance then
    const char* named;      // what the question or the message names (none: nothing is said)
};

} // namespace

TEST(ItemsPutBack, TheEditsOwnItemsGoBackWithTheirTotalsAndNoItemIsDroppedUnnamed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    using K = ItemsPutBack::Plan::Kind;
    const QString lostItem = "\"desc A2\" (Item ID \"A2\", Unit Price $20.00)";
    const Case cases[] = {
        {"nothing elsewhere", Elsewhere::Nothing, K::PutBack, false, "A1:2,A2:20", "22", "22", ""},
        {"the invoice saved elsewhere with the items the edit wrote", Elsewhere::SavedWithTheEditsItems, K::PutBack,
         false, "A1:2,A2:20", "22", "22", "SubTotal changed from $22.00 to $2.00"},
        {"an item changed elsewhere, Yes", Elsewhere::ItemChanged, K::Ask, true, "A1:2,A2:20", "22", "22",
         "Unit Price changed from $2.00 to $3.00"},
        {"an item changed elsewhere, No", Elsewhere::ItemChanged, K::Ask, false, "A1:3", "22", "22",
         "No also drops these items, found nowhere else:\n\"desc A2\""},
        {"the invoice deleted elsewhere", Elsewhere::RowDeleted, K::RowGone, false, "", "", "22",
         "are gone:\n\"desc A2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        data::Database& db = *a->state.gDatabase;
        data::Database& other = *b->state.gDatabase;
        addClient(db, "Acme", m("22"));
        const qint64 inv = insertInvoice(db, "00001", "Acme", m("0"), m("22"), m("0"), m("0"), m("22"));
        insertItem(db, inv, "A1", "2", "0");
        const qint64 a2 = insertItem(db, inv, "A2", "20", "0");
        const auto items = [&] {
            QStringList out;
            for (const ItemLine& l : InvoicePosting(a->state.gDatabase, a->state.identity).storedItems(inv))
                out << l.itemId + ":" + (l.unitPrice ? l.unitPrice->toPlainString() : QString("-")).remove(".00");
            return out.join(',').toStdString();
        };
        const auto money = [&](const QString& sql) {
            const auto v = invoices::storedMoney(db.scalar(sql, {inv}));
            return v ? v->toPlainString().remove(".00").toStdString() : std::string();
        };

        // Workstation A's edit: the undo copy, then "-" on item 2, which the file now holds alone.
        UndoCopy copy(a->state.gDatabase, a->state.identity);
        InvoicePosting posting(a->state.gDatabase, a->state.identity);
        ASSERT_TRUE(a->state.locks().takeLock("Invoices", inv));
        const int taken = copy.take(inv);
        ASSERT_EQ(taken, 2);
        ASSERT_EQ(posting.removeItems(inv, {a2}), 1);
        app::SnapshotOf what{"Invoices", inv};
        what.parts.push_back({"InvoiceItems", "Invoice Index", "item", {"Item ID", "Item Description", "Unit Price", "Tx%"}, {}});
        what.archive = "InvoicesArchive";
        what.archiveMatch = {"Invoice Number"};
        const app::EditSnapshot written = app::EditSnapshot::read(db, what);

        // Unlock All Records, and the other workstation's doing.
        data::RecordLocks::unlockAll(other);
        switch (c.did) {
        case Elsewhere::Nothing: break;
        case Elsewhere::SavedWithTheEditsItems: {
            // Its save works the totals and the client's balance out from the items it holds.
            ASSERT_TRUE(b->state.locks().takeLock("Invoices", inv));
            InvoicePosting theirs(b->state.gDatabase, b->state.identity);
            ASSERT_EQ(theirs.save(inv, false, header("00001", "Acme", cur("0"), cur("0")), gridOf(other, inv)).outcome,
                      Outcome::Done);
            b->state.locks().releaseLock("Invoices", inv);
            ASSERT_EQ(money("SELECT SubTotal FROM Invoices WHERE [Index] = ?"), "2");
            ASSERT_EQ(clientBalance(db, "Acme"), cur("2"));
            break;
        }
        case Elsewhere::ItemChanged:
            other.execute("UPDATE InvoiceItems SET [Unit Price] = ? WHERE [Item ID] = 'A1'", {m("3")});
            break;
        case Elsewhere::RowDeleted:
            other.execute("DELETE FROM InvoiceItems WHERE [Invoice Index] = ?", {inv});
            other.execute("DELETE FROM Invoices WHERE [Index] = ?", {inv});
            break;
        }

        ItemsPutBack putBack(copy, posting);
        const ItemsPutBack::Plan plan = putBack.look(inv, written, true);
        EXPECT_EQ(plan.kind, c.kind);
        const std::string said = (plan.question + plan.told).toStdString();
        if (*c.named) EXPECT_NE(said.find(c.named), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        ItemsPutBack::Result r;
        {
            data::Database::Transaction tx(db);
            r = putBack.carryOut(inv, plan, c.yes, taken);
            tx.commit();
        }
        EXPECT_FALSE(r.changedSince);
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(money("SELECT SubTotal FROM Invoices WHERE [Index] = ?"), c.sub);
        EXPECT_EQ(money("SELECT [Current Balance] FROM Invoices WHERE [Index] = ?"), c.sub);
        if (c.did != Elsewhere::RowDeleted)   // the invoice's own payment row follows its Current Balance
            EXPECT_EQ(money("SELECT Balance FROM Payments WHERE [Invoice Index] = ?"), c.sub);
        EXPECT_EQ(clientBalance(db, "Acme"), cur(c.client));
        EXPECT_EQ(copy.rows(inv), 0);
        // Nothing the copy alone held went without its name.
        const bool lost = std::string(c.items).find("A2") == std::string::npos;
        if (lost) EXPECT_NE(said.find(lostItem.toStdString()), std::string::npos) << said;
    }
}

// What the user was asked about, or found unasked, is checked again as the
// put-back writes: a change since writes nothing and asks again; a client
// held elsewhere keeps the totals from following, and so nothing is kept.
TEST(ItemsPutBack, AChangeSinceTheLookOrAClientHeldWritesNothing)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool clientHeld : {false, true}) {
        SCOPED_TRACE(clientHeld ? "the client held elsewhere" : "an item changed since the look");
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        data::Database& db = *a->state.gDatabase;
        data::Database& other = *b->state.gDatabase;
        addClient(db, "Acme", m("22"));
        const qint64 inv = insertInvoice(db, "00001", "Acme", m("0"), m("22"), m("0"), m("0"), m("22"));
        insertItem(db, inv, "A1", "2", "0");
        const qint64 a2 = insertItem(db, inv, "A2", "20", "0");
        UndoCopy copy(a->state.gDatabase, a->state.identity);
        InvoicePosting posting(a->state.gDatabase, a->state.identity);
        const int taken = copy.take(inv);
        posting.removeItems(inv, {a2});
        app::SnapshotOf what{"Invoices", inv};
        what.parts.push_back({"InvoiceItems", "Invoice Index", "item", {"Item ID", "Item Description", "Unit Price", "Tx%"}, {}});
        const app::EditSnapshot written = app::EditSnapshot::read(db, what);
        // Saved elsewhere with the edit's items: the totals are to follow the items put back.
        other.execute("UPDATE Invoices SET SubTotal = ?, [Current Balance] = ? WHERE [Index] = ?", {m("2"), m("2"), inv});
        other.execute("UPDATE Clients SET Balance = ?", {m("2")});
        ItemsPutBack putBack(copy, posting);
        const ItemsPutBack::Plan plan = putBack.look(inv, written, true);
        ASSERT_EQ(plan.kind, ItemsPutBack::Plan::Kind::PutBack);
        if (clientHeld) other.execute("UPDATE Clients SET [Select] = 'BETA'");
        else other.execute("UPDATE InvoiceItems SET [Unit Price] = ? WHERE [Item ID] = 'A1'", {m("3")});
        const QString before = dump(db);
        {
            data::Database::Transaction tx(db);
            const ItemsPutBack::Result r = putBack.carryOut(inv, plan, false, taken);
            EXPECT_EQ(r.changedSince, !clientHeld);
            EXPECT_EQ(r.clientHeldBy, clientHeld ? "BETA" : "");
            // The caller keeps nothing of a put-back that did not settle.
        }
        EXPECT_EQ(dump(db), before);
        EXPECT_EQ(copy.rows(inv), 2);
    }
}
