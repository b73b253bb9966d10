// A payment moved to the archive from the payments list, as a user gets
// there: an invoice added on Invoices Entry, a payment applied to it with the
// Main Screen's "Add Payment", the client's payments shown with "View
// Payments", the payment ticked and archived. The move changes no balance;
// the client's Account History then ends on the client's Balance, the
// invoice's own row no longer holding the payment the statement printed
// after it. The figures are worked out by hand.
#include "PaymentFixture.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"
#include "payments/GridPayment.h"
#include "payments/frmPopupPayment.h"
#include "program/ScreenCatalogue.h"
#include "support/AccountStatement.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace payments;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct ArchivedPayment : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    qint64 client = 0;
    std::unique_ptr<app::MainMDI> mdi;

    void SetUp() override
    {
        client = addClient(db, "Client 000001", m("0"));
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->show();
    }
    void TearDown() override
    {
        mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void typeOver(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }

    // Invoices Entry: Add, the client picked, one item of `amount`, no tax, dated `day`, Save.
    qint64 addInvoice(const char* amount, QDate day)
    {
        auto* s = qobject_cast<invoices::frmInvoice*>(mdi->openScreen(app::screens::frmInvoice));
        EXPECT_NE(s, nullptr);
        if (!s) return 0;
        settle();
        QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
        settle();
        EXPECT_EQ(s->mode, app::Mode::Add);
        s->cmdOpenGrid2_Click();
        s->gridDropDown2_Click(0);
        settle();
        EXPECT_EQ(s->txtClient->text(), "Client 000001");
        typeOver(s->txtDate, ui::dateText(day));
        QTableView* grid = s->MSFlexGrid1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, invoices::kUnitPriceColumn));
        QLineEdit* editor = shownEditor(grid);
        EXPECT_NE(editor, nullptr);
        if (!editor) return 0;
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        settle();
        EXPECT_EQ(s->mode, app::Mode::Browse) << ws->prompt->texts().join(" | ").toStdString();
        return s->shownIndex();
    }

    // The Main Screen's "Add Payment": `amount` dated `day`, the invoice ticked, Apply.
    void pay(qint64 invoice, const char* amount, QDate day)
    {
        auto* main = qobject_cast<clients::frmMainScreen*>(mdi->openScreen(app::screens::frmMainScreen));
        ASSERT_NE(main, nullptr);
        mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
        ASSERT_TRUE(main->ShowClient(client));
        bool applied = false;
        QTimer::singleShot(0, mdi.get(), [&] {
            auto* p = mdi->findChild<frmPopupPayment*>();
            if (!p) return;
            typeOver(p->txtDate, ui::dateText(day));
            p->txtAmount->clear();
            QTest::keyClicks(p->txtAmount, amount);
            p->txtAmount_LostFocus();
            for (int r = 1; r < p->gridRows(); ++r)
                if (p->gridText(r, 1).trimmed() == QString::number(invoice)) p->MSFlexGrid1_Click(r, 0);
            QTest::mouseClick(p->cmdApply, Qt::LeftButton);
            applied = !p->isVisible() && p->appliedInvoiceIndex == invoice;
            if (p->isVisible()) p->cmdClose->click();
        });
        main->cmdPayment->click();
        ASSERT_TRUE(applied) << ws->prompt->texts().join(" | ").toStdString();
    }

    // "View Payments" on the Main Screen, `payment` ticked, Archive, Yes.
    void archive(const std::vector<qint64>& payments)
    {
        auto* main = qobject_cast<clients::frmMainScreen*>(mdi->openScreen(app::screens::frmMainScreen));
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->ShowClient(client));
        main->cmdViewPayments->click();
        settle();
        auto* list = qobject_cast<GridPayment*>(mdi->screen(app::screens::GridPayment));
        ASSERT_NE(list, nullptr);
        for (qint64 payment : payments) {
            int row = -1;
            for (int r = 1; r < list->gridRows(); ++r)
                if (list->gridText(r, 1).trimmed() == QString::number(payment)) row = r;
            ASSERT_GT(row, 0) << payment;
            list->MSFlexGrid1_Click(row, 0);
        }
        ws->prompt->answers = {ui::Answer::Yes};
        QTest::mouseClick(list->cmdArchive, Qt::LeftButton);
        settle();
        EXPECT_EQ(ws->prompt->lastText(), "Are you sure you want to archive the selected record(s)?");
        list->cmdClose_Click();
        settle();
    }
    qint64 lastPayment() { return db.scalar("SELECT MAX([Index]) FROM Payments").toLongLong(); }
    std::vector<std::string> statement() { return testing_support::statementRows(ws->state.gDatabase, client); }
};

std::string shown(const char* amount) { return ui::moneyText(cur(amount)).toStdString(); }
std::string row(const char* payment, const char* balance) { return shown(payment) + " -> " + shown(balance); }
std::string current(const char* balance) { return "Current Balance: " + shown(balance); }

} // namespace

// Client Balance 0; invoice of 100.00 dated 3/15/2024; 30.00 paid on 4/1/2024;
// that payment archived: the statement reads the invoice at 70.00 (it no
// longer prints the payment that took it there) and ends on the Balance, 70.00.
TEST_F(ArchivedPayment, TheStatementEndsOnTheBalanceOnceThePaymentIsArchived)
{
    const qint64 invoice = addInvoice("100", QDate(2024, 3, 15));
    ASSERT_NE(invoice, 0);
    pay(invoice, "30", QDate(2024, 4, 1));
    const qint64 paid = lastPayment();
    ASSERT_EQ(statement(), (std::vector<std::string>{row("0", "100"), row("30", "70"), current("70")}));

    const QString books = payment_test::moneyState(db);
    archive({paid});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentsArchive").toInt(), 1);
    EXPECT_EQ(payment_test::moneyState(db), books);   // the move changes no balance
    EXPECT_EQ(statement(), (std::vector<std::string>{row("0", "70"), current("70")}));
}

// The same with a later invoice and two payments, archived one or both: each
// own row holds its invoice's Current Balance and the booked payments still
// printed after it, so the statement ends on the Balance.
TEST_F(ArchivedPayment, EachOwnRowLetsGoOfThePaymentsArchived)
{
    const qint64 first = addInvoice("100", QDate(2024, 3, 15));
    const qint64 second = addInvoice("20", QDate(2024, 3, 20));
    pay(first, "30", QDate(2024, 4, 1));
    const qint64 p1 = lastPayment();
    pay(second, "5", QDate(2024, 4, 2));
    const qint64 p2 = lastPayment();
    // Balance 85.00: 100.00 + 20.00 - 30.00 - 5.00.
    ASSERT_EQ(statement(), (std::vector<std::string>{row("0", "100"), row("0", "120"), row("30", "90"),
                                                     row("5", "85"), current("85")}));
    archive({p1});
    // 00001 stands at 70.00 with the 30.00 gone from the statement; 00002 at
    // 90.00 and the 5.00 still printed after it.
    EXPECT_EQ(statement(), (std::vector<std::string>{row("0", "70"), row("0", "90"), row("5", "85"), current("85")}));
    archive({p2});
    EXPECT_EQ(statement(), (std::vector<std::string>{row("0", "70"), row("0", "85"), current("85")}));
}

// Two payments on one invoice, the later archived: the earlier payment's row,
// booked before it, lets go of it too, as the invoice's own row does, so the
// statement reads the invoice, then the earlier payment, and ends on the Balance.
TEST_F(ArchivedPayment, ARowBookedBeforeTheArchivedPaymentLetsGoOfItToo)
{
    const qint64 invoice = addInvoice("100", QDate(2024, 3, 15));
    pay(invoice, "30", QDate(2024, 4, 1));
    pay(invoice, "20", QDate(2024, 4, 5));
    const qint64 later = lastPayment();
    pay(invoice, "10", QDate(2024, 4, 9));
    const qint64 last = lastPayment();
    ASSERT_EQ(statement(), (std::vector<std::string>{row("0", "100"), row("30", "70"), row("20", "50"), row("10", "40"),
                                                     current("40")}));
    archive({later});
    // 100.00 less the 20.00 gone from the statement: 80.00, 50.00 and 40.00.
    EXPECT_EQ(statement(), (std::vector<std::string>{row("0", "80"), row("30", "50"), row("10", "40"), current("40")}));
    archive({last});
    EXPECT_EQ(statement(), (std::vector<std::string>{row("0", "70"), row("30", "40"), current("40")}));
}
