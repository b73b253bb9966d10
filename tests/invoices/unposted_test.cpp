// Invoices that were made but never saved: a counting run's invoice left by
// a crash posts in full on its first save, whichever mode saves it; an Add
// cut off by a crash leaves no row once the program starts again.
#include "InvoiceFixture.h"
#include "app/MainMDI.h"
#include "invoices/InvoicePosting.h"
#include "invoices/InvoiceScreens.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

TEST(UnpostedInvoice, ACountedInvoicePostsInFullOnItsFirstSaveInEitherMode)
{
    for (const bool asAdd : {true, false}) {
        SCOPED_TRACE(asAdd ? "saved as an add" : "saved as an edit");
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        data::Database& db = *ws->state.gDatabase;
        addClient(db, "Acme", m("100"));
        const qint64 inv = countedInvoice(db, "C-1", "Acme", "100", "50");
        // Killed here. Meanwhile a payment to no invoice lowers the client to $80.00.
        db.execute("UPDATE Clients SET Balance = Balance - ? WHERE [Client Name] = 'Acme'", {m("20")});

        InvoicePosting e{ws->state.gDatabase, ws->state.identity};
        EXPECT_FALSE(e.isPosted(inv));
        // The screen shows the row as stored: Previous Balance $100.00.
        InvoiceHeader h = header("C-1", "Acme", cur("100"), Currency{});
        h.previousBalanceFilled = cur("100");
        const auto r = e.save(inv, asAdd, h, gridOf(db, inv));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(invoiceMoney(db, inv, "Previous Balance"), cur("80"));
        EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), cur("130"));
        EXPECT_EQ(clientBalance(db, "Acme"), cur("130"));
        EXPECT_TRUE(e.isPosted(inv));

        // A second save posts only differences: none.
        lockInvoice(db, inv, "ALPHA");
        h.previousBalance = cur("80");
        h.previousBalanceFilled = cur("80");
        ASSERT_TRUE(e.save(inv, false, h, gridOf(db, inv)).ok());
        EXPECT_EQ(clientBalance(db, "Acme"), cur("130"));
        EXPECT_EQ(invoiceMoney(db, inv, "Current Balance"), cur("130"));
    }
}

// Two counting runs for one client, each saved on its own workstation: in
// either order the invoices, their payment rows and the client end the same,
// each payment row at its invoice's Current Balance.
TEST(UnpostedInvoice, TwoCountedInvoicesOfOneClientEndAlikeInEitherOrderOfSaving)
{
    QStringList ends;
    for (const bool laterFirst : {false, true}) {
        SCOPED_TRACE(laterFirst ? "the later invoice saved first" : "in the order they were made");
        TestEnv env;
        auto alpha = env.workstation("ALPHA", "1111");
        auto beta = env.workstation("BETA", "2222");
        data::Database& db = *alpha->state.gDatabase;
        addClient(db, "Acme", m("100"));
        const qint64 first = countedInvoice(db, "00007", "Acme", "100", "25.53");
        const qint64 second = countedInvoice(db, "00008", "Acme", "100", "36.06");
        lockInvoice(db, second, "BETA");
        InvoicePosting onAlpha{alpha->state.gDatabase, alpha->state.identity};
        InvoicePosting onBeta{beta->state.gDatabase, beta->state.identity};
        const auto save = [&](InvoicePosting& e, qint64 inv, const QString& number) {
            InvoiceHeader h = header(number, "Acme", cur("100"), Currency{});
            h.previousBalanceFilled = cur("100");
            const auto r = e.save(inv, true, h, gridOf(db, inv), true);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
        };
        if (laterFirst) {
            save(onBeta, second, "00008");
            save(onAlpha, first, "00007");
        } else {
            save(onAlpha, first, "00007");
            save(onBeta, second, "00008");
        }
        EXPECT_EQ(invoiceMoney(db, second, "Current Balance"), cur("161.59"));
        EXPECT_EQ(clientBalance(db, "Acme"), cur("161.59"));
        for (const qint64 inv : {first, second})
            EXPECT_EQ(money(db, "SELECT Balance FROM Payments WHERE [Invoice Index] = ?", {inv}),
                      invoiceMoney(db, inv, "Current Balance"))
                << inv;
        // Every balance, each payment row by its invoice (the rows were made in the order of the saves).
        ends << db.scalar("SELECT group_concat(v, ' ') FROM (SELECT [Index] AS k, [Previous Balance] || '/' || "
                          "[Current Balance] AS v FROM Invoices UNION ALL SELECT 1000 + [Invoice Index], Balance FROM "
                          "Payments UNION ALL SELECT 10000, Balance FROM Clients ORDER BY 1)")
                    .toString();
    }
    EXPECT_EQ(ends[0].toStdString(), ends[1].toStdString());
}

TEST(UnpostedInvoice, DeletingOneNeverPostedTakesNothingBack)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    addClient(db, "Acme", m("100"));
    const qint64 later = insertInvoice(db, "L-1", "Acme", m("100"), m("10"), m("0"), m("0"), m("110"));
    db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {m("110")});
    const qint64 inv = countedInvoice(db, "C-1", "Acme", "110", "50");
    InvoicePosting e{ws->state.gDatabase, ws->state.identity};
    ASSERT_TRUE(e.remove(inv).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("110"));
    EXPECT_EQ(invoiceMoney(db, later, "Current Balance"), cur("110"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesUnposted").toInt(), 0);
}

// An invoice saved before, whose payment row the payments list deleted, is
// still posted: its next save must not post it again.
TEST(UnpostedInvoice, APostedInvoiceWithoutItsPaymentRowIsNotPostedAgain)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    addClient(db, "Acme", m("100"));
    InvoicePosting e{ws->state.gDatabase, ws->state.identity};
    const auto inv = beginOneItemAdd(e);
    ASSERT_TRUE(saveOneItemAdd(e, db, inv, "Acme", "40", cur("100")).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("140"));
    db.execute("DELETE FROM Payments WHERE [Invoice Index] = ?", {inv.index});
    lockInvoice(db, inv.index, "ALPHA");
    InvoiceHeader h = header(inv.number, "Acme", cur("100"), Currency{});
    h.previousBalanceFilled = cur("100");
    ASSERT_TRUE(e.save(inv.index, false, h, gridOf(db, inv.index)).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("140"));
}

TEST(UnpostedInvoice, AnAddCutOffByACrashIsClearedWhenTheProgramStartsAgain)
{
    TestEnv env;
    qint64 cutOff = 0, othersAdd = 0, counted = 0, kept = 0;
    {
        auto alpha = env.workstation("ALPHA", "1111");
        auto beta = env.workstation("BETA", "2222");
        data::Database& db = *alpha->state.gDatabase;
        addClient(db, "Acme", m("100"));
        InvoicePosting ea{alpha->state.gDatabase, alpha->state.identity};
        InvoicePosting eb{beta->state.gDatabase, beta->state.identity};
        cutOff = ea.addInvoice({}, 2024).index;
        ea.addItem(cutOff, data::Decimal{});
        othersAdd = eb.addInvoice({}, 2024).index;   // BETA is still adding
        counted = countedInvoice(db, "C-1", "Acme", "100", "50");
        // A booking left behind by a payment deleted without it, and one whose payment stands.
        db.execute("INSERT INTO Payments ([Client Name], Payment) VALUES ('Acme', ?)", {m("5")});
        kept = db.lastInsertId();
        db.execute("INSERT INTO PaymentBookings ([Payment Index], [Chain Index], [Balance Moved]) VALUES (?, 0, 1)", {kept});
        db.execute("INSERT INTO PaymentBookings ([Payment Index], [Chain Index], [Balance Moved]) VALUES (?, 0, 1)",
                   {kept + 1000});
    }   // ALPHA killed

    // ALPHA starts again.
    QDir().mkpath(env.folder() + "/settings-ALPHA");
    data::SettingsStore settings(env.folder() + "/settings-ALPHA/Dictalyne.ini");
    ui::ScriptedPrompt prompt;
    app::AppState state;
    state.settings = &settings;
    state.prompt = &prompt;
    state.programFolder = env.folder();
    state.identity = {"ALPHA", "1111"};
    app::MainMDI mdi(state);
    invoices::registerInvoiceScreens(mdi);
    ASSERT_TRUE(mdi.Load());
    data::Database& db = *state.gDatabase;
    EXPECT_FALSE(db.scalar("SELECT [Index] FROM Invoices WHERE [Index] = ?", {cutOff}).isValid());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {cutOff}).toInt(), 0);
    EXPECT_TRUE(db.scalar("SELECT [Index] FROM Invoices WHERE [Index] = ?", {othersAdd}).isValid());
    EXPECT_TRUE(db.scalar("SELECT [Index] FROM Invoices WHERE [Index] = ?", {counted}).isValid());
    InvoicePosting e{state.gDatabase, state.identity};
    EXPECT_FALSE(e.isPosted(counted));
    const auto bookings = db.rows("SELECT [Payment Index] FROM PaymentBookings");
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0][0].toLongLong(), kept);
    EXPECT_FALSE(e.isPosted(othersAdd));
}
