// An invoice open for editing on one workstation while another saves an
// earlier invoice of the same client: the carry that the other save made into
// this invoice's Previous Balance (and the client's Balance) must survive this
// save when the user left the Previous Balance box as it was filled.
#include "InvoiceFixture.h"
#include "invoices/InvoicePosting.h"

#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

TEST(PostingConcurrency, CarryMadeWhileAnInvoiceIsEditedIsKept)
{
    struct Case {
        const char* name;
        const char* typedPrev;   // the Previous Balance box at the save
        const char* prev;        // expected afterwards on the edited invoice
        const char* current;
        const char* balance;
    } cases[] = {
        {"box left as filled: the other save's carry stands", "100", "110", "310", "310"},
        {"box changed by hand: the hand change is posted", "150", "150", "350", "350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto alpha = env.workstation("ALPHA", "1111");
        auto beta = env.workstation("BETA", "2222");
        data::Database& db = *alpha->state.gDatabase;
        InvoicePosting onAlpha{alpha->state.gDatabase, alpha->state.identity};
        InvoicePosting onBeta{beta->state.gDatabase, beta->state.identity};
        addClient(db, "Acme", m("300"));
        const qint64 first = insertInvoice(db, "1", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        insertItem(db, first, "A", "100", "0");
        const qint64 second = insertInvoice(db, "2", "Acme", m("100"), m("200"), m("0"), m("0"), m("300"));
        insertItem(db, second, "B", "200", "0");

        // ALPHA opens the later invoice for editing; its box shows 100.
        lockInvoice(db, second, "ALPHA");
        auto grid = gridOf(db, second);

        // BETA raises the earlier invoice by 10 meanwhile.
        lockInvoice(db, first, "BETA");
        auto earlier = gridOf(db, first);
        earlier[0].unitPrice = cur("110.00");
        ASSERT_TRUE(onBeta.save(first, false, header("1", "Acme", cur("0"), cur("0")), earlier).ok());
        ASSERT_EQ(invoiceMoney(db, second, "Previous Balance"), cur("110"));
        ASSERT_EQ(clientBalance(db, "Acme"), cur("310"));

        InvoiceHeader h = header("2", "Acme", cur(c.typedPrev), cur("0"));
        h.previousBalanceFilled = cur("100");
        ASSERT_TRUE(onAlpha.save(second, false, h, grid).ok());
        EXPECT_EQ(invoiceMoney(db, second, "Previous Balance"), cur(c.prev));
        EXPECT_EQ(invoiceMoney(db, second, "Current Balance"), cur(c.current));
        EXPECT_EQ(clientBalance(db, "Acme"), cur(c.balance));
        EXPECT_EQ(money(db, "SELECT Balance FROM Payments WHERE [Invoice Index] = ?", {second}), cur(c.current));
    }
}
