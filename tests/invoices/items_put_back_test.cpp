// An invoice edit's Cancel putting back the items the edit wrote, decided
// beside the undo copy (ItemsPutBack) with no screen: a table of what another
// workstation did after the edit removed an item ("-") × the answer to the
// question where one is asked. The items still the edit's own go back
// unasked, and where a save elsewhere worked the totals out from them the
// totals and the client's balance follow; items changed elsewhere are asked
// about; an item held by the copy alone is never dropped unnamed. Last, the
// same Cancel on the invoice screen, driven as a user drives it, with a
// payment booked after the invoice and the client's statement.
#include "InvoiceFixture.h"
#include "app/EditSnapshot.h"
#include "data/RecordLock.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/UndoCopy.h"
#include "payments/PaymentFixture.h"
#include "support/AccountStatement.h"
#include "support/Regions.h"

#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TwoOnOneFile;

namespace {

enum class Elsewhere { Nothing, SavedWithTheEditsItems, ItemChanged, KeptItemRemoved, RowDeleted };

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

// Acme's posted invoice 00001 of $22.00 (items A1 $2.00 and A2 $20.00) on a
// file two workstations share, and workstation A's edit of it.
struct EditOfTheInvoice : TwoOnOneFile {
    qint64 inv = 0, a2 = 0;
    UndoCopy copy{a->state.gDatabase, a->state.identity};
    InvoicePosting posting{a->state.gDatabase, a->state.identity};
    int taken = 0;
    app::EditSnapshot written;   // what the edit last wrote

    EditOfTheInvoice()
    {
        addClient(db, "Acme", m("22"));
        inv = insertInvoice(db, "00001", "Acme", m("0"), m("22"), m("0"), m("0"), m("22"));
        insertItem(db, inv, "A1", "2", "0");
        a2 = insertItem(db, inv, "A2", "20", "0");
    }
    // The undo copy, then "-" on item A2, which the file now holds alone.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void removeA2()
    {
        taken = copy.take(inv);
        ASSERT_EQ(taken, 2);
        ASSERT_EQ(posting.removeItems(inv, {a2}), 1);
        app::SnapshotOf what{"Invoices", inv};
        what.parts.push_back({"InvoiceItems", "Invoice Index", "item", {"Item ID", "Item Description", "Unit Price", "Tx%"}, {}});
        what.archive = "InvoicesArchive";
        what.archiveMatch = {"Invoice Number"};
        written = app::EditSnapshot::read(db, what);
    }
};

} // namespace

TEST(ItemsPutBack, TheEditsOwnItemsGoBackWithTheirTotalsAndNoItemIsDroppedUnnamed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    using K = ItemsPutBack::Plan::Kind;
    const Case cases[] = {
        {"nothing elsewhere", Elsewhere::Nothing, K::PutBack, false, "A1:2,A2:20", "22", "22", ""},
        {"the invoice saved elsewhere with the items the edit wrote", Elsewhere::SavedWithTheEditsItems, K::PutBack,
         false, "A1:2,A2:20", "22", "22", "SubTotal changed from $22.00 to $2.00"},
        {"an item changed elsewhere, Yes", Elsewhere::ItemChanged, K::Ask, true, "A1:2,A2:20", "22", "22",
         "Unit Price changed from $2.00 to $3.00"},
        {"an item changed elsewhere, No", Elsewhere::ItemChanged, K::Ask, false, "A1:3", "22", "22",
         "No also drops these items, found nowhere else:\n\"desc A2\""},
        // The item the edit kept (A1) removed elsewhere: only the copy holds it now, beside A2.
        {"the item the edit kept removed elsewhere, Yes", Elsewhere::KeptItemRemoved, K::Ask, true, "A1:2,A2:20", "22",
         "22", " was deleted"},
        {"the item the edit kept removed elsewhere, No", Elsewhere::KeptItemRemoved, K::Ask, false, "", "22", "22",
         "No also drops these items, found nowhere else:\n\"desc A1\" (Item ID \"A1\", Unit Price $2.00)\n\"desc A2\""},
        {"the invoice deleted elsewhere", Elsewhere::RowDeleted, K::RowGone, false, "", "", "22",
         "are gone:\n\"desc A2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditOfTheInvoice e;
        auto &a = e.a, &b = e.b;
        data::Database &db = e.db, &other = e.other;
        const qint64 inv = e.inv;
        UndoCopy& copy = e.copy;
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

        // Workstation A's edit under its lock: the undo copy, then "-" on item 2.
        ASSERT_TRUE(a->state.locks().takeLock("Invoices", inv));
        ASSERT_NO_FATAL_FAILURE(e.removeA2());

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
        case Elsewhere::KeptItemRemoved:
            other.execute("DELETE FROM InvoiceItems WHERE [Item ID] = 'A1'");
            break;
        case Elsewhere::RowDeleted:
            other.execute("DELETE FROM InvoiceItems WHERE [Invoice Index] = ?", {inv});
            other.execute("DELETE FROM Invoices WHERE [Index] = ?", {inv});
            break;
        }

        ItemsPutBack putBack(copy, e.posting);
        const ItemsPutBack::Plan plan = putBack.look(inv, e.written, true);
        EXPECT_EQ(plan.kind, c.kind);
        const std::string said = (plan.question + plan.told).toStdString();
        if (*c.named) EXPECT_NE(said.find(c.named), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        ItemsPutBack::Result r;
        {
            data::Database::Transaction tx(db);
            r = putBack.carryOut(inv, plan, c.yes, e.taken);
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
        // Nothing the copy alone held went without its name (the items of an
        // invoice deleted elsewhere went with it, and that is said).
        const struct {
            const char* id;
            const char* named;
            bool removedByTheEdit;
        } copied[] = {{"A1", "\"desc A1\" (Item ID \"A1\", Unit Price $2.00)", false},
                      {"A2", "\"desc A2\" (Item ID \"A2\", Unit Price $20.00)", true}};
        for (const auto& i : copied)
            if (std::string(c.items).find(i.id) == std::string::npos && (i.removedByTheEdit || c.did != Elsewhere::RowDeleted))
                EXPECT_NE(said.find(i.named), std::string::npos) << said;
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
        EditOfTheInvoice e;
        data::Database &db = e.db, &other = e.other;
        const qint64 inv = e.inv;
        ASSERT_NO_FATAL_FAILURE(e.removeA2());
        // Saved elsewhere with the edit's items: the totals are to follow the items put back.
        other.execute("UPDATE Invoices SET SubTotal = ?, [Current Balance] = ? WHERE [Index] = ?", {m("2"), m("2"), inv});
        other.execute("UPDATE Clients SET Balance = ?", {m("2")});
        ItemsPutBack putBack(e.copy, e.posting);
        const ItemsPutBack::Plan plan = putBack.look(inv, e.written, true);
        ASSERT_EQ(plan.kind, ItemsPutBack::Plan::Kind::PutBack);
        if (clientHeld) other.execute("UPDATE Clients SET [Select] = 'BETA'");
        else other.execute("UPDATE InvoiceItems SET [Unit Price] = ? WHERE [Item ID] = 'A1'", {m("3")});
        const QString before = dump(db);
        {
            data::Database::Transaction tx(db);
            const ItemsPutBack::Result r = putBack.carryOut(inv, plan, false, e.taken);
            EXPECT_EQ(r.changedSince, !clientHeld);
            EXPECT_EQ(r.clientHeldBy, clientHeld ? "BETA" : "");
            // The caller keeps nothing of a put-back that did not settle.
        }
        EXPECT_EQ(dump(db), before);
        EXPECT_EQ(e.copy.rows(inv), 2);
    }
}

// The Cancel on the invoice screen, where another workstation saved the
// invoice with the items the edit wrote: the totals follow the items put
// back, and so do the client's Balance, the later invoice and the payments
// booked after the invoice. A booked payment's row says where the client
// stood after it, so the account's statement (the Account History) still
// ends on the client's Balance. A German desktop, real figures: invoices of
// 33,99 € (items 29,40 € and 4,59 €) and 3,55 €, then 37,54 € paid onto the
// first with the payment pop-up on 20.03.2024 (its row at 0,00 €). The user
// types 30 over item 1's price and removes item 2 ("-"); after Unlock All
// Records the other workstation saves the invoice as the edit wrote it
// (30,00 €: 3,99 € less everywhere, the payment's row at -3,99 €); the
// user's Cancel puts the items back, and everything is where it began.
TEST(ItemsPutBack, ACancelMovesThePaymentsBookedAfterTheInvoiceSoTheStatementEndsOnTheBalance)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    TwoOnOneFile file;
    auto &a = file.a, &b = file.b;
    data::Database& db = file.db;
    const QString name = "Müller GmbH";
    const qint64 client = addClient(db, name, m("37.54"));
    const qint64 i1 = insertInvoice(db, "2024-0001", name, m("0"), m("33.99"), m("0"), m("0"), m("33.99"), "2024-03-01");
    insertItem(db, i1, "1", "29.40", "0");
    insertItem(db, i1, "2", "4.59", "0");
    const qint64 i2 = insertInvoice(db, "2024-0002", name, m("33.99"), m("3.55"), m("0"), m("0"), m("37.54"), "2024-03-05");
    insertItem(db, i2, "1", "3.55", "0");
    // The invoices are the client's by its Index too, and so their own rows stand on the statement.
    db.execute("UPDATE Invoices SET [Client Index] = ?", {client});
    db.execute("UPDATE Payments SET [Client Index] = ?", {client});
    payments::PaymentPosting popup(a->state.gDatabase, a->state.identity);
    const payments::PaymentResult paid = popup.apply(payment_test::newPayment(client, i1, "37.54", QDate(2024, 3, 20)));
    ASSERT_TRUE(paid.ok()) << paid.error.toStdString();

    const auto items = [&] {
        QStringList out;
        for (const ItemLine& l : gridOf(db, i1)) out << l.itemId + ":" + (l.unitPrice ? l.unitPrice->toPlainString() : "-");
        return out.join(',').toStdString();
    };
    const auto paymentRow = [&] { return money(db, "SELECT Balance FROM Payments WHERE [Index] = ?", {paid.paymentIndex}); };
    // Every amount the statement and the chain read: the payment rows and the invoices' figures.
    const auto figures = [&] {
        QString out;
        for (const auto& r : db.rows("SELECT [Index], Payment, Balance FROM Payments ORDER BY [Index]"))
            out += QString("payment %1: %2 %3\n").arg(r[0].toString(), r[1].toString(), r[2].toString());
        for (const auto& r : db.rows("SELECT [Index], [Previous Balance], SubTotal, Tax, Payment, [Current Balance] FROM "
                                     "Invoices ORDER BY [Index]")) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            out += "invoice " + cells.join(' ') + "\n";
        }
        return out.toStdString();
    };
    const auto shown = [](const char* amount) { return ui::moneyText(cur(amount)).toStdString(); };
    ASSERT_EQ(clientBalance(db, name), cur("0"));
    ASSERT_EQ(paymentRow(), cur("0"));
    ASSERT_EQ(invoiceMoney(db, i2, "Current Balance"), cur("0"));   // the later invoice ends where the client stands
    ASSERT_EQ(testing_support::statementEnd(a->state.gDatabase, client), std::make_pair(shown("0"), shown("0")));
    const std::string began = figures();

    // The user's edit of the first invoice: 30 typed over item 1's price, then item 2 chosen by its grey cell and "-".
    frmInvoice screen(a->state);
    screen.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(screen.shownIndex(), i1);
    ASSERT_TRUE(setCell(screen.MSFlexGrid1, 0, kUnitPriceColumn, "30"));
    ASSERT_EQ(screen.mode, app::Mode::Edit) << a->prompt->lastText().toStdString();
    screen.MSFlexGrid1->selectionModel()->clearSelection();
    screen.MSFlexGrid1->selectRow(1);
    screen.cmdDeleteItem_Click();
    ASSERT_EQ(items(), "1:30.00") << a->prompt->texts().join("\n").toStdString();

    // Meanwhile: Unlock All Records, and the other workstation's save of the invoice as the edit wrote it.
    data::RecordLocks::unlockAll(file.other);
    ASSERT_NO_FATAL_FAILURE(saveCommentOnItsScreen(*b));
    ASSERT_EQ(clientBalance(db, name), cur("-3.99"));
    ASSERT_EQ(paymentRow(), cur("-3.99"));

    // The user's Cancel: the items back as they were, told, and every figure with them.
    a->prompt->clear();
    screen.cmdCancel->click();
    const std::string told = a->prompt->texts().join("\n").toStdString();
    EXPECT_EQ(screen.mode, app::Mode::Browse) << told;
    EXPECT_NE(told.find("saved on another workstation"), std::string::npos) << told;
    EXPECT_EQ(items(), "1:29.40,2:4.59");
    EXPECT_EQ(clientBalance(db, name), cur("0"));
    EXPECT_EQ(paymentRow(), cur("0"));
    EXPECT_EQ(invoiceMoney(db, i2, "Current Balance"), cur("0"));
    EXPECT_EQ(figures(), began);
    EXPECT_EQ(testing_support::statementEnd(a->state.gDatabase, client), std::make_pair(shown("0"), shown("0")));
}
