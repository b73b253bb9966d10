// The payment pop-up in the main window, driven as a user drives it: the
// Main Screen's "Add Payment" on a shown client, a date and an amount typed,
// an invoice ticked, Apply. What it refuses writes nothing at all.
#include "ui/Notice.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "PaymentFixture.h"
#include "output/OutputServices.h"
#include "payments/GridPayment.h"
#include "payments/frmPopupPayment.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"
#include "program/ScreenCatalogue.h"
#include "support/Regions.h"
#include "support/TimersComeDue.h"
#include "support/WholeText.h"
#include "ui/AmountCells.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace payments;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct PaymentPopup : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    data::Database& db = *ws->state.gDatabase;
    qint64 acme = 0, birch = 0, inv39 = 0, inv40 = 0, inv41 = 0;
    std::unique_ptr<app::MainMDI> mdi;
    clients::frmMainScreen* mainScreen = nullptr;
    output::OutputServices* outputs = nullptr;

    void SetUp() override
    {
        acme = addClient(db, "Acme", m("300"));
        birch = addClient(db, "Birch", m("10"));
        inv39 = insertInvoice(db, "39", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"), "2024-01-10");
        inv40 = insertInvoice(db, "40", "Acme", m("100"), m("100"), m("0"), m("0"), m("200"), "2024-02-10");
        inv41 = insertInvoice(db, "41", "Acme", m("200"), m("100"), m("0"), m("0"), m("300"), "2024-03-10");
        db.execute("UPDATE Clients SET [Last Payment Date] = '2024-04-01', [Last Payment Amount] = ?", {m("5")});
        mdi = std::make_unique<app::MainMDI>(ws->state);
        outputs = &app::registerProgramScreens(*mdi);
        mdi->show();
        mainScreen = qobject_cast<clients::frmMainScreen*>(mdi->openScreen(app::screens::frmMainScreen));
        ASSERT_NE(mainScreen, nullptr);
        mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
    }
    void TearDown() override
    {
        mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }

    // Clicks "Add Payment" for the client and drives the modal pop-up while
    // it is open; returns whether the pop-up was there to drive.
    bool addPayment(qint64 client, const std::function<void(frmPopupPayment&)>& drive)
    {
        EXPECT_TRUE(mainScreen->ShowClient(client));
        bool ran = false;
        QTimer::singleShot(0, mdi.get(), [&] {
            auto* popup = mdi->findChild<frmPopupPayment*>();
            if (!popup) return;
            ran = true;
            drive(*popup);
            if (popup->isVisible()) popup->cmdClose->click();
        });
        EXPECT_TRUE(mainScreen->cmdPayment->isEnabled());
        mainScreen->cmdPayment->click();
        return ran;
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    static int rowOf(frmPopupPayment& p, const QString& number)
    {
        for (int r = 1; r < p.gridRows(); ++r)
            if (p.gridText(r, 2) == number) return r;
        return -1;
    }
    static void tick(frmPopupPayment& p, const QString& number) { p.MSFlexGrid1_Click(rowOf(p, number), 0); }
    // The pop-up comes to the front again (the user switched to another window and back).
    void activateAgain()
    {
        auto* popup = mdi->findChild<frmPopupPayment*>();
        ASSERT_NE(popup, nullptr);
        QEvent activated(QEvent::WindowActivate);
        QCoreApplication::sendEvent(popup, &activated);
    }
    // Apply, answered by nothing: the payment goes onto `invoice` and the pop-up closes.
    void applyOnto(frmPopupPayment& p, qint64 invoice)
    {
        ws->prompt->clear();
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.appliedInvoiceIndex, invoice);
    }
    // What a cell of the list shows, as the grid's one cell painter fits it.
    static QString drawnText(QTableWidget* g, int row, int column)
    {
        const auto* cells = dynamic_cast<ui::AmountCells*>(g->itemDelegateForIndex(g->model()->index(row, column)));
        if (!cells) {
            ADD_FAILURE() << "column " << column << " is not drawn by the grid's cell painter";
            return {};
        }
        return cells->shownText(g->model()->index(row, column));
    }
    Currency inv(qint64 index, const char* column) { return invoiceMoney(db, index, column); }
    reports::ReportRunner* runner() { return mdi->findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly); }
    // Pictures of what the user sees, kept when DICTALYNE_SCREENSHOTS names a folder.
    static void keep(const QImage& image, const QString& name)
    {
        const QString dir = qEnvironmentVariable("DICTALYNE_SCREENSHOTS");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
    }
};

} // namespace

TEST_F(PaymentPopup, TypedAmountOnTheTickedInvoiceCarriesThroughTheLaterInvoicesAndTheMainScreen)
{
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        EXPECT_EQ(p.windowTitle(), "Add Payment");
        EXPECT_EQ(p.lblClient->text(), "Acme");
        EXPECT_EQ(p.lblBalance->text(), "$300.00");
        EXPECT_EQ(p.txtDate->text(), ui::dateText(QDate::currentDate()));
        EXPECT_TRUE(p.chkUpdateClient->isChecked());
        // Newest invoice first, nothing ticked, the amounts in the currency form.
        ASSERT_EQ(p.gridRows(), 4);
        EXPECT_EQ(p.gridText(1, 2), "41");
        EXPECT_EQ(p.gridText(3, 2), "39");
        EXPECT_EQ(p.gridText(2, 3), "2/10/2024");
        EXPECT_EQ(p.gridText(2, 7), "$200.00");
        EXPECT_EQ(p.tickedInvoice(), 0);
        EXPECT_TRUE(p.MSFlexGrid1->isColumnHidden(1));

        // The date picked from the calendar.
        p.cmdDateOpen->click();
        EXPECT_TRUE(p.mvwDate->isVisible());
        EXPECT_FALSE(p.cmdDateOpen->isVisible());
        keep(p.grab().toImage(), "payment-popup-calendar.png");
        emit p.mvwDate->clicked(QDate(2024, 5, 2));
        EXPECT_EQ(p.txtDate->text(), "5/2/2024");
        EXPECT_FALSE(p.mvwDate->isVisible());
        EXPECT_TRUE(p.cmdDateOpen->isVisible());
        type(p.txtAmount, "25");
        p.txtAmount_LostFocus();
        EXPECT_EQ(p.txtAmount->text(), "$25.00");
        // A click outside the tick column ticks nothing; one row ticked at a time.
        p.MSFlexGrid1_Click(rowOf(p, "40"), 2);
        EXPECT_EQ(p.tickedInvoice(), 0);
        tick(p, "39");
        tick(p, "40");
        EXPECT_EQ(p.tickedInvoice(), inv40);
        EXPECT_EQ(p.gridText(rowOf(p, "39"), 0), " ");
        keep(p.grab().toImage(), "payment-popup.png");
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.appliedInvoiceIndex, inv40);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();

    EXPECT_EQ(inv(inv40, "Payment"), cur("25"));
    EXPECT_EQ(inv(inv40, "Current Balance"), cur("175"));
    EXPECT_EQ(inv(inv41, "Previous Balance"), cur("175"));
    EXPECT_EQ(inv(inv41, "Current Balance"), cur("275"));
    EXPECT_EQ(inv(inv39, "Current Balance"), cur("100"));
    EXPECT_EQ(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv40}).toString(),
              "Payment Received 5/2/2024 for $25.00");
    EXPECT_EQ(clientBalance(db, "Acme"), cur("275"));
    const auto row = db.rows("SELECT [Invoice Number], [Invoice Index], [Client Index], Balance, [Date], Payment FROM "
                             "Payments ORDER BY [Index] DESC LIMIT 1");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toString(), "40");
    EXPECT_EQ(row[0][1].toLongLong(), inv40);
    EXPECT_EQ(row[0][2].toLongLong(), acme);
    EXPECT_EQ(invoices::storedMoney(row[0][3]), cur("275"));
    EXPECT_EQ(row[0][4].toString(), "2024-05-02");
    // The Main Screen's account boxes show what the payment left.
    EXPECT_EQ(mainScreen->txtBalance->text(), "$275.00");
    EXPECT_EQ(mainScreen->txtPaymentDate->text(), "5/2/2024");
    EXPECT_EQ(mainScreen->txtPaymentAmount->text(), "$25.00");
}

// A time of day alone passes the date box when it is left, as on every
// screen with a date box; Apply refuses it, since a payment needs its day,
// and writes nothing.
TEST_F(PaymentPopup, ATimeAloneInTheDateBoxPassesTheBoxAndApplyRefusesIt)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    QString before;
    bool stayedOpen = false;
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        p.txtDate->setFocus();
        type(p.txtDate, "10:30");
        ws->prompt->clear();
        QTest::keyClick(p.txtDate, Qt::Key_Tab);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
        EXPECT_EQ(p.txtDate->text(), "10:30");
        EXPECT_NE(p.focusWidget(), p.txtDate);
        type(p.txtAmount, "25");
        tick(p, "40");
        before = dump(db);
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        stayedOpen = p.isVisible();
        EXPECT_EQ(p.focusWidget(), p.txtDate);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Date entry of '10:30' is not a valid date format."});
    EXPECT_EQ(dump(db), before);
}

TEST_F(PaymentPopup, RefusedInputsAndHeldRowsWriteNothingAndKeepTheWindowOpen)
{
    struct Case {
        const char* name;
        QString date, amount;
        const char* ticked;                    // invoice number, or "" for none
        std::function<void()> meanwhile;        // what another workstation does first
        std::vector<ui::Answer> answers;
        QString message;
    };
    const QString minimum = "A Name, Date, and Amount is the minimum information required to update a record.";
    const std::vector<Case> cases = {
        {"no amount", "5/2/2024", "", "40", {}, {}, minimum},
        {"no date", "", "25", "40", {}, {}, minimum},
        {"not a number", "5/2/2024", "abc", "40", {}, {}, "The value of 'abc' is not a valid numerical value."},
        {"past the largest to the cent", "5/2/2024", "922337203685477.585", "40", {}, {},
         "The amount '922337203685477.585' is too large. The largest amount is $922,337,203,685,477.58."},
        {"not a date", "31/31/2005", "25", "40", {}, {}, "Date entry of '31/31/2005' is not a valid date format."},
        {"too large", "5/2/2024", "99999999999999999", "40", {}, {},
         "The amount '99999999999999999' is too large. The largest amount is $922,337,203,685,477.58."},
        {"no invoice, declined", "5/2/2024", "25", "", {}, {ui::Answer::No},
         "An Invoice has not been selected from the Grid. Do you wish to continue?"},
        {"invoice held on another workstation", "5/2/2024", "25", "40",
         [&] { beta->state.gDatabase->execute("UPDATE Invoices SET [Select] = 'x2222' WHERE [Index] = ?", {inv40}); },
         {}, "Record is currently ticked in a list on another workstation."},
        {"invoice being edited on another computer", "5/2/2024", "25", "40",
         [&] { beta->state.gDatabase->execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {inv40}); },
         {}, "Record is currently locked by Computer: BETA."},
        // The user chose an invoice: said so, and nothing booked; never asked whether to book it onto none.
        {"ticked invoice deleted meanwhile", "5/2/2024", "25", "40",
         [&] { beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {inv40}); }, {},
         "The invoice you chose, number 40, has been deleted on another workstation. Nothing has been applied: choose "
         "another invoice, or none, and Apply again."},
        {"ticked invoice archived meanwhile", "5/2/2024", "25", "41",
         [&] {
             beta->state.gDatabase->execute("INSERT INTO InvoicesArchive SELECT * FROM Invoices WHERE [Index] = ?", {inv41});
             beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {inv41});
         },
         {},
         "The invoice you chose, number 41, has been moved to the archive on another workstation. Nothing has been "
         "applied: choose another invoice, or none, and Apply again."},
        // The Main Screen behind may show another client by then: the one paid for is named.
        {"client deleted meanwhile", "5/2/2024", "25", "39",
         [&] { beta->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {acme}); }, {},
         "The client Acme has been deleted on another workstation. Nothing has been applied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE Invoices SET [Select] = NULL");
        db.execute("UPDATE Clients SET [Select] = NULL");
        ws->prompt->clear();
        bool stayedOpen = false;
        QString before;
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            type(p.txtDate, c.date);
            type(p.txtAmount, c.amount);
            if (*c.ticked) tick(p, c.ticked);
            if (c.meanwhile) c.meanwhile();
            before = dump(db);
            ws->prompt->answers.assign(c.answers.begin(), c.answers.end());
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            stayedOpen = p.isVisible();
            // A refusal from the other side keeps the user's tick on the invoice it was about.
            if (c.message.startsWith("Record is currently locked") && QString(c.name).startsWith("invoice"))
                EXPECT_EQ(p.gridText(rowOf(p, "40"), 0), "x");
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(ws->prompt->texts().contains(c.message)) << ws->prompt->texts().join(" / ").toStdString();
        if (c.message.startsWith("The invoice you chose"))
            EXPECT_EQ(ws->prompt->shown.size(), 1u) << ws->prompt->texts().join(" / ").toStdString();
        EXPECT_EQ(dump(db), before);
    }
}

// The ticked invoice archived or deleted on another workstation, then the
// pop-up's refill as it comes to the front again (any switch to another window
// and back): the tick is kept as the invoice it names, so Apply names it and
// books nothing, and never asks whether to book the payment to no invoice.
TEST_F(PaymentPopup, AnInvoiceTickedAndGoneBeforeARefillIsNamedByApplyAndNothingIsBooked)
{
    struct Case {
        const char* name;
        const char* ticked;
        std::function<void()> meanwhile;
        const char* became;
    };
    const Case cases[] = {
        {"archived", "41",
         [&] {
             beta->state.gDatabase->execute("INSERT INTO InvoicesArchive SELECT * FROM Invoices WHERE [Index] = ?", {inv41});
             beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {inv41});
         },
         "moved to the archive"},
        {"deleted", "40", [&] { beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {inv40}); },
         "deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws->prompt->clear();
        QString before;
        bool stayedOpen = false;
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            type(p.txtDate, "5/2/2024");
            type(p.txtAmount, "5");
            tick(p, c.ticked);
            c.meanwhile();
            activateAgain();
            EXPECT_EQ(rowOf(p, c.ticked), -1);
            before = dump(db);
            // Were Apply to ask, Yes would book it to no invoice.
            ws->prompt->answers = {ui::Answer::Yes};
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            stayedOpen = p.isVisible();
            EXPECT_EQ(p.tickedInvoice(), 0);
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(ws->prompt->texts(),
                  QStringList{QString("The invoice you chose, number ") + c.ticked + ", has been " + c.became +
                              " on another workstation. Nothing has been applied: choose another invoice, or none, and "
                              "Apply again."});
        EXPECT_EQ(dump(db), before);
    }
}

// The client is taken for editing on the second workstation's Main Screen
// after the pop-up opened: the payment is applied all the same, and the
// second workstation's save keeps it (its balance box was not touched).
TEST_F(PaymentPopup, AClientTakenForEditingElsewhereAfterThePopUpOpenedIsPaidAndKeepsThePayment)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    clients::frmMainScreen other(beta->state, nullptr);
    other.show();
    other.SSTab1->setCurrentIndex(2);
    ASSERT_TRUE(other.ShowClient(acme));
    ws->prompt->clear();
    const int paymentsBefore = db.scalar("SELECT COUNT(*) FROM Payments").toInt();
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        type(p.txtDate, "5/2/2024");
        type(p.txtAmount, "25");
        tick(p, "40");
        // Meanwhile the second workstation starts editing the client.
        QTest::keyClicks(other.txtStreet, "1 Mill Lane");
        ASSERT_EQ(other.mode, app::Mode::Edit);
        ASSERT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Index] = ?", {acme}).toString(), "BETA");
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ws->prompt->texts().filter("locked").isEmpty()) << ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(clientBalance(db, "Acme"), cur("275"));
    EXPECT_EQ(inv(inv40, "Payment"), cur("25"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Client Index] = ?", {acme}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Index] = ?", {acme}).toString(), "BETA");

    // The edit saved on the second workstation changes its street and nothing of the money.
    QTest::mouseClick(other.cmdSave, Qt::LeftButton);
    EXPECT_EQ(other.mode, app::Mode::Browse) << beta->prompt->lastText().toStdString();
    EXPECT_EQ(db.scalar("SELECT Street FROM Clients WHERE [Index] = ?", {acme}).toString(), "1 Mill Lane");
    EXPECT_EQ(clientBalance(db, "Acme"), cur("275"));
    EXPECT_EQ(db.scalar("SELECT [Last Payment Date] FROM Clients WHERE [Index] = ?", {acme}).toString(), "2024-05-02");
    EXPECT_EQ(other.txtBalance->text(), "$275.00");
}

// A negative amount is booked as typed, with no question, and a payment of
// any amount not older than the last one becomes it.
TEST_F(PaymentPopup, ANegativeOrZeroAmountIsAppliedWithoutAQuestionAndIsTheLastPayment)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* amount;
        const char* current40;
        const char* balance;
        const char* shown;
    };
    const Case cases[] = {{"-20", "220", "320", "($20.00)"}, {"0", "220", "320", "$0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ws->prompt->clear();
        const int paymentsBefore = db.scalar("SELECT COUNT(*) FROM Payments").toInt();
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            type(p.txtDate, "5/2/2024");
            type(p.txtAmount, c.amount);
            tick(p, "40");
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            EXPECT_FALSE(p.isVisible());
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), paymentsBefore + 1);
        EXPECT_EQ(inv(inv40, "Current Balance"), cur(c.current40));
        EXPECT_EQ(clientBalance(db, "Acme"), cur(c.balance));
        EXPECT_EQ(db.scalar("SELECT [Last Payment Date] FROM Clients WHERE [Index] = ?", {acme}).toString(), "2024-05-02");
        EXPECT_EQ(mainScreen->txtPaymentAmount->text(), c.shown);
    }
}

TEST_F(PaymentPopup, HeldInvoiceCannotBeTickedAndTheNextPaymentStartsFromTheStoredBalance)
{
    beta->state.gDatabase->execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {inv41});
    // An invoice ticked on this workstation's invoices list opens ticked here.
    db.execute("UPDATE Invoices SET [Select] = 'x1111' WHERE [Index] = ?", {inv39});
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        EXPECT_EQ(p.gridText(rowOf(p, "41"), 0), "!");
        EXPECT_EQ(p.tickedInvoice(), inv39);
        tick(p, "40");
        tick(p, "41");
        EXPECT_EQ(ws->prompt->lastText(), "Record is currently locked by another user.");
        EXPECT_EQ(p.tickedInvoice(), 0);   // no row is left ticked, the marked one neither
        // Another workstation books a payment while this pop-up shows $300.00.
        ASSERT_TRUE(PaymentPosting(beta->state.gDatabase, beta->state.identity)
                        .apply(payment_test::newPayment(acme, 0, "10", QDate(2024, 5, 1)))
                        .ok());
        type(p.txtAmount, "-2.5");
        p.txtAmount_LostFocus();
        EXPECT_EQ(p.txtAmount->text(), "($2.50)");
        ws->prompt->answers = {ui::Answer::Yes, ui::Answer::Yes};   // the negative amount, then no invoice
        p.cmdApply->click();
        EXPECT_EQ(ws->prompt->lastText(), "An Invoice has not been selected from the Grid. Do you wish to continue?");
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.appliedInvoiceIndex, 0);
        // Neither payment is lost: 300 - 10 + 2.50.
        EXPECT_EQ(p.lblBalance->text(), "$292.50");
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(clientBalance(db, "Acme"), cur("292.5"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] IS NULL OR [Invoice Index] <= 0").toInt(), 2);
    EXPECT_EQ(mainScreen->txtBalance->text(), "$292.50");
}

TEST_F(PaymentPopup, ApplyAndPrintPreviewsTheReceiptOfThisPaymentOrTheInvoiceThatTookIt)
{
    for (const char* layout : {"PurchaseReceipt.rpt", "Invoices.dsr"})
        ASSERT_TRUE(QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + layout, env.folder() + "/" + layout));
    db.execute("DELETE FROM Options");
    db.execute("INSERT INTO Options ([Name], Street, City, State, [Postal Code]) VALUES ('Quill & Key Transcription', "
               "'12 Harbor Rd', 'Portland', 'ME', '04101')");
    // An earlier payment of Birch: the receipt is for the new one alone.
    ASSERT_TRUE(PaymentPosting(ws->state.gDatabase, ws->state.identity)
                    .apply(payment_test::newPayment(birch, 0, "1", QDate(2024, 3, 1)))
                    .ok());
    qint64 payment = 0;
    ASSERT_TRUE(addPayment(birch, [&](frmPopupPayment& p) {
        EXPECT_EQ(p.gridRows(), 1);   // no invoices: the header alone, and no question
        type(p.txtDate, "6/3/2024");
        type(p.txtAmount, "4.00");
        p.chkUpdateClient->click();
        EXPECT_FALSE(p.chkUpdateClient->isChecked());
        EXPECT_EQ(ws->settings->read("Reports", "Dictalyne", "BalanceUpdate", "?"), "");
        p.cmdApplyPrint->click();
        payment = p.lastResult().paymentIndex;
        EXPECT_FALSE(p.isVisible());
    }));
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_EQ(clientBalance(db, "Birch"), cur("9"));   // unticked box: only the earlier payment lowered it
    ASSERT_NE(runner(), nullptr);
    const reports::ReportRequest r = runner()->request();
    EXPECT_EQ(QFileInfo(r.reportFile).fileName(), "PurchaseReceipt.rpt");
    EXPECT_EQ(r.selectionFormula, QString("{Clients.Index} = %1 AND {Payments.Index} = %2").arg(birch).arg(payment));
    EXPECT_EQ(r.windowState, reports::WindowState::Maximized);
    EXPECT_NE(runner()->lastPreview(), nullptr);
    const reports::ReportDocument receipt = runner()->render(r);
    ASSERT_EQ(receipt.pages.size(), 1);
    QStringList texts;
    for (const auto& item : receipt.pages[0].items) texts << item.text;
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("Birch")) << all.toStdString();
    EXPECT_TRUE(all.contains("$4.00")) << all.toStdString();
    EXPECT_TRUE(all.contains("Quill & Key Transcription")) << all.toStdString();
    keep(reports::renderPage(receipt.pages[0], 60), "payment-receipt.png");

    // With an invoice ticked, the invoice preview of that invoice.
    ASSERT_TRUE(addPayment(acme, [&](frmPopupPayment& p) {
        type(p.txtAmount, "30");
        tick(p, "41");
        p.cmdApplyPrint->click();
        EXPECT_FALSE(p.isVisible());
    }));
    auto* preview = outputs->previews().window(output::InvoiceTables::Current);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(outputs->previews().report(output::InvoiceTables::Current).selectionFormula,
              QString("{Invoices.Index} = %1").arg(inv41));
    EXPECT_EQ(inv(inv41, "Current Balance"), cur("270"));
    preview->close();
}

// An amount typed in each region's form is shown, applied and read back as
// the same amount; the largest amount a box can hold is shown whole.
TEST_F(PaymentPopup, AmountsInEveryRegion)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        ws->prompt->clear();
        const Currency before = *clientBalance(db, "Acme");
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            EXPECT_EQ(p.lblBalance->text(), ui::moneyText(before));
            type(p.txtAmount, "-922337203685477");
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), ui::moneyText(cur("-922337203685477")));
            type(p.txtAmount, typedAmount("1234.56", region.locale));
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), ui::moneyText(cur("1234.56")));
            tick(p, "39");
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            EXPECT_FALSE(p.isVisible());
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
        EXPECT_EQ(clientBalance(db, "Acme"), before - cur("1234.56"));
        EXPECT_EQ(invoices::storedMoney(db.scalar("SELECT Payment FROM Payments ORDER BY [Index] DESC LIMIT 1")),
                  cur("1234.56"));
        EXPECT_EQ(mainScreen->txtPaymentAmount->text(), ui::moneyText(cur("1234.56")));
    });
}

// A balance too wide for its box is never shown cut: it shows in smaller
// type, or as "###" with the whole balance in the tooltip.
TEST_F(PaymentPopup, ABalanceTooWideForItsBoxIsNeverCut)
{
    using namespace testing_support;
    inEveryRegion([&](const Region&) {
        for (const Currency balance : {Currency::largest(), -Currency::largest(), cur("87.6544")}) {
            db.execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {balance.toVariant(), acme});
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                const QString whole = balance.formatAsKept();
                QLabel* box = p.lblBalance;
                if (box->text() == "###") {
                    EXPECT_EQ(box->toolTip(), whole);
                } else {
                    EXPECT_EQ(box->text(), whole);
                    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->contentsRect().width())
                        << whole.toStdString();
                }
            });
            ASSERT_TRUE(ran);
        }
    });
}

TEST_F(PaymentPopup, EnterGoesFromTheDateToTheAmountAndEscClosesOnlyTheCalendar)
{
    bool openAfterEsc = false;
    QString amountAfterEsc;
    const int payments = db.scalar("SELECT COUNT(*) FROM Payments").toInt();
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QApplication::setActiveWindow(&p);
        p.txtDate->setFocus();
        type(p.txtDate, "5/2/2024");
        QTest::keyClick(p.txtDate, Qt::Key_Return);
        EXPECT_EQ(p.focusWidget(), p.txtAmount);
        EXPECT_FALSE(p.mvwDate->isVisible());
        QTest::keyClicks(p.focusWidget(), "25");
        EXPECT_EQ(p.txtAmount->text(), "25");

        p.cmdDateOpen->click();
        ASSERT_TRUE(p.mvwDate->isVisible());
        QTest::keyClick(p.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(p.mvwDate->isVisible());
        EXPECT_TRUE(p.isVisible());
        // Esc has no window-wide meaning: the window and the typed amount stay,
        // wherever the focus is.
        for (QWidget* w : std::initializer_list<QWidget*>{p.txtAmount, p.txtDate, p.MSFlexGrid1, p.cmdApply}) {
            w->setFocus();
            QTest::keyClick(&p, Qt::Key_Escape);
            QTest::keyClick(p.focusWidget() ? p.focusWidget() : static_cast<QWidget*>(&p), Qt::Key_Escape);
        }
        openAfterEsc = p.isVisible();
        amountAfterEsc = p.txtAmount->text();
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(amountAfterEsc, "$25.00");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), payments);
}

// A paste longer than the date or amount box holds keeps what fits, and the
// user is told what was left out, as in every box that cuts a paste.
TEST_F(PaymentPopup, ALongPasteIntoTheDateOrTheAmountSaysWhatWasLeftOut)
{
    struct Box {
        QLineEdit* frmPopupPayment::*box;
        const char* caption;
        int limit;
    };
    for (const Box& b : {Box{&frmPopupPayment::txtDate, "Payment Date", 50}, Box{&frmPopupPayment::txtAmount, "Amount", 20}}) {
        SCOPED_TRACE(b.caption);
        QString told, kept;
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            QApplication::setActiveWindow(&p);
            QLineEdit* box = p.*b.box;
            box->setFocus();
            box->clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "notice") w->close();   // an earlier paste's
            QGuiApplication::clipboard()->setText(QString(b.limit + 9, QChar('7')));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ui::noticeShowing().isEmpty(); }));
            told = ui::noticeShowing();
            kept = box->text();
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(told.toStdString(),
                  QString("%1 holds at most %2 characters; what went past them was left out.")
                      .arg(b.caption)
                      .arg(b.limit)
                      .toStdString());
        EXPECT_EQ(kept.toStdString(), QString(b.limit, QChar('7')).toStdString());
    }
}

// A double click on a free invoice's tick ticks it with its first click and
// takes the tick away again with the second: no invoice is left ticked.
// A click outside the tick column changes nothing.
TEST_F(PaymentPopup, ADoubleClickOnATickLeavesItEmpty)
{
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QTableWidget* g = p.MSFlexGrid1;
        const int r = rowOf(p, "40");
        ASSERT_GT(r, 0);
        const QPoint tickCell = g->visualRect(g->model()->index(r - 1, 0)).center();
        const QPoint numberCell = g->visualRect(g->model()->index(r - 1, 2)).center();
        // The user's double click: a click, then the double click.
        QSignalSpy clicks(g, &QTableWidget::cellClicked), doubleClicks(g, &QTableWidget::cellDoubleClicked);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, tickCell);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, tickCell);
        ASSERT_EQ(clicks.count(), 1);
        ASSERT_EQ(doubleClicks.count(), 1);
        EXPECT_EQ(p.gridText(r, 0).trimmed(), "") << p.gridText(r, 0).toStdString();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, numberCell);
        EXPECT_EQ(p.gridText(r, 0).trimmed(), "");
    });
    ASSERT_TRUE(ran);
}

// The pop-up opens in the middle of the program's window, over the client it
// pays for, wherever the main window stands and however large it is.
// The client deleted on another workstation while the pop-up was open is
// told once, by the pop-up, which names it: the Main Screen behind moves on
// to another client without saying it again, as the pop-up closes or at its
// next re-read.
TEST_F(PaymentPopup, AClientDeletedWhileThePopUpWasOpenIsToldOnce)
{
    ws->prompt->clear();
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        type(p.txtDate, "5/2/2024");
        type(p.txtAmount, "25");
        tick(p, "39");
        beta->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {acme});
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
    });
    ASSERT_TRUE(ran);
    for (int tick = 0; tick < 2; ++tick) {
        QCoreApplication::sendPostedEvents();
        testing_support::screensTimersComeDue();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ws->prompt->texts(),
              QStringList{"The client Acme has been deleted on another workstation. Nothing has been applied."})
        << ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(mainScreen->cboClientName->currentText(), "Birch");
}

TEST_F(PaymentPopup, ThePopUpOpensInTheMiddleOfTheProgramsWindow)
{
    mdi->showNormal();
    mdi->setGeometry(10, 10, 900, 700);
    QCoreApplication::processEvents();
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QCoreApplication::processEvents();
        const QPoint off = p.frameGeometry().center() - mdi->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    });
    ASSERT_TRUE(ran);
}

// An invoice number longer than its column's designed width takes the room
// the list has: its spare room, then what the other columns leave beside
// their own widest text; no other column gives up room its own text needs,
// and the list still ends inside its frame.
TEST_F(PaymentPopup, AnInvoiceNumberTakesTheRoomTheListHas)
{
    const int designed[] = {600, 0, 1700, 1060, 0, 850, 850, 1250};
    db.execute("UPDATE Invoices SET [Invoice Number] = 'Acme 555-0100 2024-00039' WHERE [Index] = ?", {inv39});
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QTableWidget* g = p.MSFlexGrid1;
        QCoreApplication::processEvents();
        const auto* cells = dynamic_cast<ui::AmountCells*>(g->itemDelegate());
        ASSERT_NE(cells, nullptr);
        EXPECT_GT(g->columnWidth(2), ui::tw(1700));
        int columns = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            columns += g->columnWidth(c);
            if (c == 2) continue;
            for (int row = 0; row < g->rowCount(); ++row)
                EXPECT_GE(g->columnWidth(c), std::min(ui::tw(designed[c]), cells->wholeWidth(g->model()->index(row, c))))
                    << "column " << c;
        }
        EXPECT_LE(columns, g->viewport()->width());
    });
    ASSERT_TRUE(ran);
}

TEST_F(PaymentPopup, TheInvoiceListColumnsStandAtTheirWidths)
{
    const int widths[] = {600, 0, 1700, 1060, 0, 850, 850, 1250};
    for (const int more : {0, 4}) {
        for (int i = 0; i < more; ++i)
            insertInvoice(db, QString("5%1").arg(i), "Acme", m("0"), m("0"), m("0"), m("0"), m("0"), "2023-06-01");
        SCOPED_TRACE(testing::Message() << more << " more invoices");
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            QTableWidget* g = p.MSFlexGrid1;
            QCoreApplication::processEvents();
            EXPECT_EQ(g->width(), ui::tw(p.gridRows() > 6 ? 6660 : 6425));
            for (int c = 0; c < 8; ++c) {
                SCOPED_TRACE(testing::Message() << "column " << c);
                EXPECT_EQ(g->isColumnHidden(c), widths[c] == 0);
                // Within the 30 twips (two pixels) a width in twips takes to land on whole pixels.
                if (widths[c] > 0) EXPECT_LE(std::abs(g->columnWidth(c) - ui::tw(widths[c])), 2) << g->columnWidth(c);
            }
        });
        ASSERT_TRUE(ran);
    }
}

TEST_F(PaymentPopup, LongInvoiceNumbersShowTheirEnd)
{
    const QString start = "O'Brien Legal 555-1234 ";
    db.execute("UPDATE Invoices SET [Invoice Number] = ? || [Invoice Number]", {start});
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QTableWidget* g = p.MSFlexGrid1;
        for (int r = 0; r < g->rowCount(); ++r) {
            const QString drawn = drawnText(g, r, 2);
            EXPECT_TRUE(drawn.endsWith(g->item(r, 2)->text().mid(start.size()))) << drawn.toStdString();
        }
    });
    ASSERT_TRUE(ran);
}

// In a main window of 1024 x 768, invoices numbered after the client's name
// and phone show the end that tells them apart, "…00001" and "…00004", never
// "… Legal 555-1111 …": the number column ends inside the list, nothing is
// scrolled aside, and its text loses only its start; with a few invoices and
// with enough for the list's own scroll bar, in the United States and in
// Germany (whose dates are wider).
TEST_F(PaymentPopup, InvoiceNumbersShowTheEndThatTellsThemApartAt1024By768)
{
    mdi->showNormal();
    mdi->resize(1024, 768);
    db.execute("UPDATE Invoices SET [Invoice Number] = 'Alpha Legal 555-1111 00001' WHERE [Index] = ?", {inv39});
    db.execute("UPDATE Invoices SET [Invoice Number] = 'Alpha Legal 555-1111 00002' WHERE [Index] = ?", {inv40});
    db.execute("UPDATE Invoices SET [Invoice Number] = 'Alpha Legal 555-1111 00004' WHERE [Index] = ?", {inv41});
    for (const int more : {0, 6}) {
        for (int i = 0; i < more; ++i)
            insertInvoice(db, QString("Alpha Legal 555-1111 %1").arg(10 + i, 5, 10, QChar('0')), "Acme", m("0"), m("0"), m("0"),
                          m("0"), m("0"), "2023-06-01");
        for (const auto& region : {testing_support::Region{"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
                                   testing_support::Region{"Germany", QLocale(QLocale::German, QLocale::Germany)}}) {
            SCOPED_TRACE(QString("%1, %2 more invoices").arg(region.name).arg(more).toStdString());
            testing_support::RegionScope scope(region.locale);
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                QTableWidget* g = p.MSFlexGrid1;
                QCoreApplication::processEvents();
                keep(p.grab().toImage(), QString("AddPayment-1024-%1-%2.png").arg(QString(region.name).replace(' ', '-')).arg(more));
                EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
                // Each number cell as the list draws it: no two alike, as no two numbers are.
                QList<std::pair<QString, QImage>> cells;
                for (int r = 0; r < g->rowCount(); ++r) {
                    const QString number = g->item(r, 2)->text();
                    const QRect cell = g->visualRect(g->model()->index(r, 2));
                    EXPECT_GE(cell.left(), 0) << number.toStdString();
                    EXPECT_LE(cell.right(), g->viewport()->width()) << number.toStdString();
                    if (cell.bottom() <= g->viewport()->height()) cells.append({number, g->viewport()->grab(cell).toImage()});
                }
                ASSERT_GE(cells.size(), 3);
                for (int a = 0; a < cells.size(); ++a)
                    for (int b = a + 1; b < cells.size(); ++b)
                        EXPECT_NE(cells[a].second, cells[b].second)
                            << cells[a].first.toStdString() << " and " << cells[b].first.toStdString() << " look the same";
            });
            ASSERT_TRUE(ran);
        }
    }
}

// The invoice list's amounts show whole or as "###" with the amount in the
// tooltip, never a cut number: 12,346,220.28 and amounts near the largest,
// with four decimals, in every region.
TEST_F(PaymentPopup, LargeAmountsShowWholeOrAsHashes)
{
    db.execute("UPDATE Invoices SET SubTotal = ?, [Current Balance] = ?, Payment = ? WHERE [Invoice Number] = '39'",
               {qlonglong(123462202800), qlonglong(123462202800), qlonglong(10000000)});
    db.execute("UPDATE Invoices SET SubTotal = ?, [Current Balance] = ?, Payment = ? WHERE [Invoice Number] = '40'",
               {qlonglong(Currency::largest().raw()), qlonglong(-Currency::largest().raw()), qlonglong(12345)});
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            QTableWidget* g = p.MSFlexGrid1;
            auto* cells = dynamic_cast<ui::AmountCells*>(g->itemDelegate());
            ASSERT_NE(cells, nullptr);
            int whole = 0;
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 5; c <= 7; ++c) {
                    const QString full = g->item(r, c)->text();
                    const QString shown = cells->shownText(g->model()->index(r, c));
                    EXPECT_TRUE(shown == full || QString("###").startsWith(shown)) << shown.toStdString();
                    if (shown == full) ++whole;
                }
            EXPECT_GT(whole, 0);   // the small amounts show at once
            // The row of 12,346,220.28 shows it whole or not at all.
            const int r39 = rowOf(p, "39") - 1;
            EXPECT_EQ(g->item(r39, 5)->text(), ui::moneyText(Currency::fromRaw(123462202800)));
        });
        ASSERT_TRUE(ran);
    });
}

// 12.3456 typed is shown in the region's currency form, to the cent, booked
// as it is shown, carried through the invoices and the client's Balance
// exactly, read back the same on the payments list and its Sum, and given
// back exactly by the list's delete, in every region: no balance is left with
// a fraction of a cent that no client can pay.
TEST_F(PaymentPopup, FourDecimalsTypedAreBookedToTheCentTheyShowAndReadBackWhole)
{
    using namespace testing_support;
    auto booked = [&] {
        QStringList out;
        for (const qint64 i : {inv39, inv40, inv41})
            for (const char* c : {"Payment", "Previous Balance", "Current Balance"})
                out << QString::number(inv(i, c).raw());
        out << QString::number(clientBalance(db, "Acme")->raw())
            << db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv40}).toString();
        return out;
    };
    const Currency amount = cur("12.35");
    inEveryRegion([&](const Region& region) {
        ws->prompt->clear();
        const QStringList before = booked();
        const Currency balance = *clientBalance(db, "Acme");
        const QString kept = amount.format(region.locale);
        // The cent the amount typed comes to, in the region's own form.
        EXPECT_TRUE(kept.contains("12" + region.locale.decimalPoint() + "35")) << kept.toStdString();
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            type(p.txtDate, ui::dateText(QDate(2024, 5, 2)));
            type(p.txtAmount, typedAmount("12.3456", region.locale));
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), kept);
            // Left again as shown, it stays as it is.
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), kept);
            tick(p, "40");
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            EXPECT_FALSE(p.isVisible());
            // The balance the payment left, every decimal of it.
            EXPECT_EQ(p.lblBalance->text(), (balance - amount).format(region.locale));
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
        EXPECT_EQ(inv(inv40, "Payment"), amount);
        EXPECT_EQ(inv(inv40, "Current Balance"), cur("200") - amount);
        EXPECT_EQ(inv(inv41, "Previous Balance"), cur("200") - amount);
        EXPECT_EQ(inv(inv41, "Current Balance"), cur("300") - amount);
        EXPECT_EQ(inv(inv39, "Current Balance"), cur("100"));
        EXPECT_EQ(clientBalance(db, "Acme"), balance - amount);
        EXPECT_TRUE(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv40}).toString().endsWith(" for " + kept));
        const auto row = db.rows("SELECT [Index], Payment, Balance FROM Payments ORDER BY [Index] DESC LIMIT 1");
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(invoices::storedMoney(row[0][1]), amount);
        EXPECT_EQ(invoices::storedMoney(row[0][2]), balance - amount);
        EXPECT_EQ(mainScreen->txtBalance->text(), (balance - amount).formatAsKept(region.locale));
        EXPECT_EQ(mainScreen->txtPaymentAmount->text(), kept);

        // The payments list reads it back whole, and its Sum adds it exactly.
        mdi->action("mnuPayments")->trigger();
        QCoreApplication::processEvents();
        auto* list = qobject_cast<GridPayment*>(mdi->screen(app::screens::GridPayment));
        ASSERT_NE(list, nullptr);
        list->cmdRefGrid->click();
        int at = -1;
        for (int r = 1; r < list->gridRows(); ++r)
            if (list->gridText(r, 1).trimmed() == row[0][0].toString()) at = r;
        ASSERT_GT(at, 0);
        EXPECT_EQ(list->gridText(at, 6), kept);
        EXPECT_EQ(list->gridText(at, 7), (balance - amount).formatAsKept(region.locale));
        list->cboField->setCurrentText("Payment");
        list->cmdSum->click();
        EXPECT_EQ(list->txtValue->text(), "Sum = " + kept);   // the invoices' own payment rows are of no amount

        // Its delete gives every balance back exactly, the invoice's note with it.
        list->MSFlexGrid1_Click(at, 0);
        ws->prompt->answers = {ui::Answer::Yes};
        list->cmdDelete->click();
        EXPECT_EQ(booked(), before);
        mdi->screens().close(app::screens::GridPayment);
    });
}

// What is typed into the amount box is what is booked: the currency text of
// the amount, to the cent, half away from zero, whether the box was left
// before Apply or not; near the largest amount too. A number no amount holds
// is refused in the box's words.
TEST_F(PaymentPopup, TheAmountTypedIsBookedToTheCentItShows)
{
    using namespace testing_support;
    struct Case {
        const char* typed;   // "." for the region's decimal sign
        const char* booked;
        bool leftFirst;      // the box left before Apply
    };
    const Case cases[] = {
        {"7.125", "7.13", true},
        {"7.125", "7.13", false},
        {"0.005", "0.01", true},
        {"7.12495", "7.12", false},
        {"7.34567", "7.35", true},
        {"0.0049", "0.00", false},
    };
    inEveryRegion([&](const Region& region) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (c.leftFirst ? " left" : " not left"));
            ws->prompt->clear();
            const Currency balance = *clientBalance(db, "Acme");
            const Currency amount = cur(c.booked);
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                type(p.txtAmount, typedAmount(c.typed, region.locale));
                if (c.leftFirst) {
                    p.txtAmount_LostFocus();
                    EXPECT_EQ(p.txtAmount->text(), amount.format(region.locale));
                }
                tick(p, "41");
                QTest::mouseClick(p.cmdApply, Qt::LeftButton);
                EXPECT_FALSE(p.isVisible());
            });
            ASSERT_TRUE(ran);
            EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
            EXPECT_EQ(invoices::storedMoney(db.scalar("SELECT Payment FROM Payments ORDER BY [Index] DESC LIMIT 1")),
                      amount);
            EXPECT_EQ(clientBalance(db, "Acme"), balance - amount);
        }
        // Near the largest amount: to the cent where one holds it, refused where none does.
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            type(p.txtAmount, typedAmount("922337203685477.5849", region.locale));
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), cur("922337203685477.58").format(region.locale));
            ws->prompt->clear();
            const QString tooLarge = typedAmount("922337203685477.585", region.locale);
            type(p.txtAmount, tooLarge);
            p.txtAmount_LostFocus();
            EXPECT_EQ(p.txtAmount->text(), tooLarge);
            EXPECT_EQ(ws->prompt->lastText(), "The amount '" + tooLarge + "' is too large. The largest amount is " +
                                                  ui::moneyText(Currency::largest()) + ".");
        });
        ASSERT_TRUE(ran);
    });
}

// The invoices to pay show their amounts with every decimal they keep, as
// the invoice screen shows them: a balance read rounded to the cent would
// be paid short by what the rounding hid.
TEST_F(PaymentPopup, TheInvoicesToPayShowEveryDecimalTheyKeep)
{
    db.execute("UPDATE Invoices SET SubTotal = ?, Payment = ?, [Current Balance] = ? WHERE [Index] = ?",
               {m("100.1234"), m("12.3456"), m("187.7778"), inv40});
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            const int r = rowOf(p, "40");
            ASSERT_GT(r, 0);
            EXPECT_EQ(p.gridText(r, 5), cur("100.1234").formatAsKept(region.locale));
            EXPECT_EQ(p.gridText(r, 6), cur("12.3456").formatAsKept(region.locale));
            EXPECT_EQ(p.gridText(r, 7), cur("187.7778").formatAsKept(region.locale));
            // Two decimals stay two.
            EXPECT_EQ(p.gridText(rowOf(p, "41"), 7), cur("300").formatAsKept(region.locale));
        });
        EXPECT_TRUE(ran);
    });
}

// A payment is booked once the file has taken it; a failure to read the
// client's new figures afterwards says it was saved, never "try again", so
// nobody books it a second time.
TEST_F(PaymentPopup, AFailedReadAfterTheBookingSaysThePaymentWasSaved)
{
    // The file refuses only the read that follows the booking: the
    // booking itself writes the client's last payment but never reads it.
    const auto denyLastPaymentReads = [](void*, int action, const char* table, const char* column, const char*,
                                         const char*) {
        return action == SQLITE_READ && table && column && QString(table) == "Clients" &&
                       QString(column) == "Last Payment Amount"
                   ? SQLITE_DENY
                   : SQLITE_OK;
    };
    using namespace testing_support;
    const Region regions[] = {moneyRegions()[0], moneyRegions()[2]};   // the United States, Germany
    for (const Region& region : regions) {
        SCOPED_TRACE(region.name);
        RegionScope scope(region.locale);
        // The message names the payment as booked, to its last decimal, as the box shows it.
        for (const char* amount : {"25", "45891100.1234", "0.005", "12.3456"}) {
            SCOPED_TRACE(amount);
            ws->prompt->clear();
            const int paymentsBefore = db.scalar("SELECT COUNT(*) FROM Payments").toInt();
            const Currency balanceBefore = *clientBalance(db, "Acme");
            const Currency paidBefore = inv(inv40, "Payment");
            QString shown;
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                type(p.txtDate, ui::dateText(QDate(2024, 5, 2)));
                type(p.txtAmount, typedAmount(amount, region.locale));
                p.txtAmount_LostFocus();
                shown = p.txtAmount->text();
                tick(p, "40");
                sqlite3_set_authorizer(db.handle(), denyLastPaymentReads, nullptr);
                QTest::mouseClick(p.cmdApply, Qt::LeftButton);
                sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
                EXPECT_FALSE(p.isVisible());
            });
            ASSERT_TRUE(ran);
            ASSERT_EQ(ws->prompt->shown.size(), 1u) << ws->prompt->texts().join(" | ").toStdString();
            const QString told = ws->prompt->lastText();
            EXPECT_TRUE(told.startsWith("The payment of " + shown +
                                        " has been saved, but the client's new balance could not be read"))
                << told.toStdString() << " for " << shown.toStdString();
            EXPECT_FALSE(told.contains("try again")) << told.toStdString();
            // Booked once, with everything it moves, and what the box showed is what was booked.
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments").toInt(), paymentsBefore + 1);
            const Currency booked =
                invoices::storedMoney(db.scalar("SELECT Payment FROM Payments ORDER BY [Index] DESC LIMIT 1")).value_or(Currency());
            EXPECT_EQ(ui::moneyTextAsKept(booked), shown);
            EXPECT_EQ(inv(inv40, "Payment"), paidBefore + booked);
            EXPECT_EQ(clientBalance(db, "Acme"), balanceBefore - booked);
            if (QString(amount) == "25" && region.locale.country() == QLocale::UnitedStates) {
                EXPECT_EQ(shown, "$25.00");
                EXPECT_EQ(mainScreen->txtBalance->text(), "$275.00");
            }
        }
    }
}

// An amount typed into the Amount box and left shows whole once the box is
// left: in a smaller type, or as "###" with the amount in its tooltip, never
// with its first digits scrolled out of view.
TEST_F(PaymentPopup, ATypedAmountShowsWholeOnceTheBoxIsLeft)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        for (const char* amount : {"45891100.1234", "-45891100.1234", "922337203685.4775", "12.3456"}) {
            SCOPED_TRACE(amount);
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                p.txtAmount->setFocus();
                type(p.txtAmount, typedAmount(amount, region.locale));
                QTest::keyClick(p.txtAmount, Qt::Key_Tab);
                QCoreApplication::processEvents();
                ASSERT_FALSE(p.txtAmount->hasFocus());
                EXPECT_TRUE(showsWhole(p.txtAmount)) << ws->prompt->lastText().toStdString();
                // What it shows is the amount to the cent it keeps.
                EXPECT_EQ(ui::amountIn(p.txtAmount, ui::AmountTyped::ToTheCent), cur(amount).toCents());
                // Typed into again, it takes its own type back.
                p.txtAmount->setFocus();
                QTest::keyClick(p.txtAmount, Qt::Key_End);
                QTest::keyClick(p.txtAmount, Qt::Key_Backspace);
                EXPECT_EQ(p.txtAmount->font(), p.txtDate->font());
            });
            ASSERT_TRUE(ran);
        }
    });
}

// The amount takes twenty characters typed; an amount of twenty that its
// currency text writes longer shows whole once the box is left, never cut.
TEST_F(PaymentPopup, TheAmountTakesTwentyCharactersTypedAndShowsALongerAmountWhole)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        p.txtAmount->setFocus();
        type(p.txtAmount, "1234567890123456789012345");
        EXPECT_EQ(p.txtAmount->text().toStdString(), "12345678901234567890");
        type(p.txtAmount, "12345678901234.56789");
        p.txtAmount_LostFocus();
        EXPECT_EQ(p.txtAmount->text().toStdString(), "$12,345,678,901,234.57") << ws->prompt->lastText().toStdString();
        EXPECT_EQ(ui::amountIn(p.txtAmount, ui::AmountTyped::ToTheCent), cur("12345678901234.57"));
    });
    ASSERT_TRUE(ran);
}

// A German short date without its year ("15.12.") is a date of this year, as
// the desktop reads it: taken as typed, and the payment booked on that day.
// Tab and Enter leave the date for the amount alike, the calendar open or
// not, and the calendar's buttons never take the keys typed after a click on
// them: what is typed next lands in a box that takes it.
TEST_F(PaymentPopup, TabAndEnterLeaveTheDateForTheAmountAndTheCalendarButtonsTakeNoKeys)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        Qt::Key key;
        bool calendarOpen;
    };
    const Case cases[] = {{"Tab", Qt::Key_Tab, false},
                          {"Enter", Qt::Key_Return, false},
                          {"Tab with the calendar open", Qt::Key_Tab, true},
                          {"Enter with the calendar open", Qt::Key_Return, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            QApplication::setActiveWindow(&p);
            p.txtDate->setFocus();
            type(p.txtDate, "10.12.");
            if (c.calendarOpen) {
                QTest::mouseClick(p.cmdDateOpen, Qt::LeftButton);
                ASSERT_TRUE(p.mvwDate->isVisible());
                EXPECT_EQ(p.focusWidget(), p.txtDate);
            }
            QTest::keyClick(p.focusWidget(), c.key);
            EXPECT_EQ(p.focusWidget(), p.txtAmount);
            EXPECT_FALSE(p.mvwDate->isVisible());
            QTest::keyClicks(p.focusWidget(), "100,5");
            EXPECT_EQ(p.txtAmount->text(), "100,5");
            // The date left shows whole.
            EXPECT_EQ(p.txtDate->text(), "10.12." + QString::number(QDate::currentDate().year()));
            // Back to the date and out again by Shift+Tab: the date is where it went.
            QTest::keyClick(p.txtAmount, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(p.focusWidget(), p.txtDate);
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    }
}

TEST_F(PaymentPopup, AShortDateWithoutItsYearIsBookedInTheCurrentYear)
{
    testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        p.txtDate->setFocus();
        type(p.txtDate, "15.12.");
        QTest::keyClick(p.txtDate, Qt::Key_Tab);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
        type(p.txtAmount, "10");
        p.txtAmount_LostFocus();
        tick(p, "39");
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
    EXPECT_EQ(db.scalar("SELECT [Date] FROM Payments ORDER BY [Index] DESC LIMIT 1").toString(),
              QDate(QDate::currentDate().year(), 12, 15).toString(Qt::ISODate));
}

// A date or an amount refused as its box is left by a click on Apply is told
// once, nothing is booked and the user is back in the box; left by a click on
// Close, nothing is told and the pop-up closes.
TEST_F(PaymentPopup, ARefusedBoxIsToldOnceAndCloseAlwaysCloses)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct Case {
        const char* name;
        QString date, amount;
        bool dateRefused;
        QString message;
    } cases[] = {
        {"date", "31/31/2005", "25", true, "Date entry of '31/31/2005' is not a valid date format."},
        {"amount", "5/2/2024", "abc", false, "The value of 'abc' is not a valid numerical value."},
    };
    for (const Case& c : cases) {
        for (const bool close : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (close ? ", Close" : ", Apply"));
            ws->prompt->clear();
            const QString before = dump(db);
            bool stayedOpen = false;
            QWidget* focus = nullptr;
            QLineEdit* box = nullptr;
            const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
                box = c.dateRefused ? p.txtDate : p.txtAmount;
                type(p.txtAmount, c.amount);
                type(p.txtDate, c.date);
                tick(p, "40");
                box->setFocus();
                QTest::mouseClick(close ? p.cmdClose : p.cmdApply, Qt::LeftButton);
                QTest::qWait(5);
                stayedOpen = p.isVisible();
                focus = QApplication::focusWidget();
            });
            ASSERT_TRUE(ran);
            if (close) {
                EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->texts().join(" / ").toStdString();
                EXPECT_FALSE(stayedOpen);
            } else {
                EXPECT_EQ(ws->prompt->texts(), QStringList{c.message});
                EXPECT_TRUE(stayedOpen);
                EXPECT_EQ(focus, box);
            }
            EXPECT_EQ(dump(db), before);
        }
    }
}

// The calendar button sits inside the date box's right end: the date's text
// stops short of it, so even a long date is neither drawn against the button
// nor hidden under it.
TEST_F(PaymentPopup, TheDatesTextStopsShortOfTheCalendarButton)
{
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        QLineEdit* box = p.txtDate;
        ASSERT_EQ(box->parentWidget(), p.cmdDateOpen->parentWidget());
        ASSERT_TRUE(box->geometry().intersects(p.cmdDateOpen->geometry()));
        EXPECT_LE(box->x() + box->width() - box->textMargins().right(), p.cmdDateOpen->x());
        type(box, "12/31/2024 11:59:59 PM");
        keep(p.grab().toImage(), "payment-popup-date.png");
        // What the box has room for ends before the button.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
        EXPECT_LE(box->mapTo(&p, room.topRight()).x(), p.cmdDateOpen->mapTo(&p, QPoint(0, 0)).x());
    });
    ASSERT_TRUE(ran);
}

// A tick refused because another workstation holds its invoice stays on it,
// through the message and the refill that follows, as a tick stays through
// any refill: the next Apply tries that invoice again and, once it is free,
// books the payment there without asking for an invoice.
TEST_F(PaymentPopup, ATickStaysThroughALockRefusal)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        type(p.txtDate, "5/2/2024");
        type(p.txtAmount, "25");
        tick(p, "40");
        beta->state.gDatabase->execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {inv40});
        ws->prompt->clear();
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(ws->prompt->texts(), QStringList{"Record is currently locked by Computer: BETA."});
        EXPECT_EQ(p.tickedInvoice(), inv40);
        // The window coming to the front again after the message refills the list.
        p.UpdateGrid();
        EXPECT_EQ(p.tickedInvoice(), inv40);
        EXPECT_EQ(p.gridText(rowOf(p, "40"), 0), "x");
        // Still held: refused again, no question about a missing invoice.
        ws->prompt->clear();
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_EQ(ws->prompt->texts(), QStringList{"Record is currently locked by Computer: BETA."});
        EXPECT_EQ(p.tickedInvoice(), inv40);
        // The other workstation lets it go: the payment goes onto the ticked invoice.
        beta->state.gDatabase->execute("UPDATE Invoices SET [Select] = NULL WHERE [Index] = ?", {inv40});
        applyOnto(p, inv40);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(inv(inv40, "Payment"), cur("25"));
}

// The invoice the user ticked is taken for editing on another workstation
// while the pop-up is open. The tick stays the user's: the pop-up coming to
// the front again says the invoice is locked (once), and Apply refuses it in
// the lock's words rather than asking whether to book the payment to no
// invoice. Only a tick the user takes off leaves the payment without one.
TEST_F(PaymentPopup, ATickedInvoiceTakenElsewhereKeepsItsTickAndIsTold)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto comeToTheFront = [](frmPopupPayment& p) {
        QEvent activated(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&p, &activated);
    };
    QString before;
    const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
        type(p.txtDate, "5/2/2024");
        type(p.txtAmount, "5");
        tick(p, "40");
        ASSERT_TRUE(beta->state.locks().takeLock("Invoices", inv40));
        ws->prompt->clear();
        comeToTheFront(p);
        EXPECT_EQ(ws->prompt->texts(), QStringList{"Record is currently locked by another user."});
        EXPECT_EQ(p.gridText(rowOf(p, "40"), 0), "x");
        EXPECT_EQ(p.tickedInvoice(), inv40);
        // Again after the message: nothing more is said.
        comeToTheFront(p);
        EXPECT_EQ(ws->prompt->texts().size(), 1);

        before = dump(db);
        ws->prompt->clear();
        ws->prompt->answers = {ui::Answer::Yes};   // were the no-invoice question asked, it would book
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(ws->prompt->texts(), QStringList{"Record is currently locked by Computer: BETA."});
        EXPECT_EQ(dump(db), before);
        EXPECT_EQ(p.tickedInvoice(), inv40);

        // The user takes the tick off: the invoice shows held again and cannot be ticked.
        ws->prompt->clear();
        tick(p, "40");
        EXPECT_EQ(p.gridText(rowOf(p, "40"), 0), "!");
        tick(p, "40");
        EXPECT_EQ(ws->prompt->texts(), QStringList{"Record is currently locked by another user."});
        EXPECT_EQ(p.tickedInvoice(), 0);
        // Chosen by the user now: the question, and No writes nothing.
        ws->prompt->clear();
        ws->prompt->answers = {ui::Answer::No};
        QTest::mouseClick(p.cmdApply, Qt::LeftButton);
        EXPECT_EQ(ws->prompt->texts(),
                  QStringList{"An Invoice has not been selected from the Grid. Do you wish to continue?"});
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(dump(db), before);

        // Let go on the other workstation and ticked again: the payment goes onto it.
        ASSERT_TRUE(beta->state.locks().releaseLock("Invoices", inv40));
        comeToTheFront(p);
        tick(p, "40");
        applyOnto(p, inv40);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(inv(inv40, "Payment"), cur("5"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("295"));
}

// A date typed without its year shows whole once the box is left, and the
// note the invoice's customer reads names that whole date.
TEST_F(PaymentPopup, AShortDateShowsWholeOnceLeftAndTheNoteNamesIt)
{
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        QLocale region;
        const char *typed, *amount;
        QString shown;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "10.12.", "30", "10.12." + year},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/10", "30", "12/10/" + year},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testing_support::RegionScope region(c.region);
        db.execute("UPDATE Invoices SET Comment = NULL");
        ws->prompt->clear();
        const bool ran = addPayment(acme, [&](frmPopupPayment& p) {
            QApplication::setActiveWindow(&p);
            p.txtDate->setFocus();
            type(p.txtDate, c.typed);
            QTest::keyClick(p.txtDate, Qt::Key_Tab);
            EXPECT_EQ(p.txtDate->text(), c.shown);
            type(p.txtAmount, c.amount);
            tick(p, "39");
            QTest::mouseClick(p.cmdApply, Qt::LeftButton);
            EXPECT_FALSE(p.isVisible());
        });
        ASSERT_TRUE(ran);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
        EXPECT_EQ(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv39}).toString(),
                  "Payment Received " + c.shown + " for " + ui::moneyText(cur("30")));
        EXPECT_EQ(db.scalar("SELECT [Date] FROM Payments ORDER BY [Index] DESC LIMIT 1").toString(),
                  QDate(QDate::currentDate().year(), 12, 10).toString(Qt::ISODate));
    }
}
