// The invoice screen hands the save what it filled the Previous Balance box
// with, so an edit left untouched there keeps a carry that another
// workstation made into the invoice while it was being edited.
#include "InvoiceFixture.h"
#include "invoices/frmInvoice.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TwoOnOneFile;

TEST(InvoiceScreenCarry, EditSavedAfterAnotherWorkstationCarriedIntoItKeepsTheCarry)
{
    TwoOnOneFile file;
    auto &alpha = file.a, &beta = file.b;
    data::Database& db = file.db;
    addClient(db, "Acme", m("100"));
    const qint64 first = insertInvoice(db, "00001", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
    insertItem(db, first, "A1", "100", "0");
    const qint64 later = insertInvoice(db, "00002", "Acme", m("100"), m("0"), m("0"), m("0"), m("100"));

    frmInvoice s(alpha->state);
    s.show();
    QCoreApplication::processEvents();
    s.cmdFindNext_Click();
    ASSERT_EQ(s.txtInvoice->text(), "00002");
    ASSERT_EQ(s.txtPrevBalance->text(), "$100.00");
    s.cmdInsert_Click();   // starts the edit
    ASSERT_EQ(s.mode, app::Mode::Edit);

    // BETA raises the earlier invoice by 10 meanwhile.
    InvoicePosting onBeta{beta->state.gDatabase, beta->state.identity};
    lockInvoice(db, first, "BETA");
    auto grid = gridOf(db, first);
    grid[0].unitPrice = cur("110.00");
    ASSERT_TRUE(onBeta.save(first, false, header("00001", "Acme", cur("0"), cur("0")), grid).ok());

    s.cmdSave_Click();
    EXPECT_EQ(s.mode, app::Mode::Browse);
    EXPECT_EQ(invoiceMoney(db, later, "Previous Balance"), cur("110"));
    EXPECT_EQ(invoiceMoney(db, later, "Current Balance"), cur("110"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("110"));
}
