// The payments list and the archived payments list in the main window,
// driven as a user drives them: opened from the menu, rows ticked, the
// reversing delete, the archive move, the archived list's plain delete, the
// client lookup and the go-to of the client.
#include "app/MainMDI.h"
#include "grids/GridFixtures.h"
#include "program/ScreenCatalogue.h"
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "invoices/frmInvoice.h"
#include "data/AmountLimit.h"
#include "PaymentFixture.h"
#include "payments/GridPayment.h"
#include "payments/PaymentPosting.h"
#include "platform/reports/ReportRunner.h"
#include "support/MeanwhilePrompt.h"
#include "support/FailingStatements.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include "ui/AmountCells.h"
#include "grids/ListPaging.h"
#include "grids/ListPrinter.h"
#include "support/PdfText.h"
#include <QPdfWriter>
#include <QRegularExpression>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace payments;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

struct PaymentsList : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    qint64 acme = 0, birch = 0, inv40 = 0;
    std::unique_ptr<app::MainMDI> mdi;

    void SetUp() override
    {
        acme = addClient(db, "Acme", m("300"));
        birch = addClient(db, "Birch", m("10"));
        insertInvoice(db, "39", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        inv40 = insertInvoice(db, "40", "Acme", m("100"), m("100"), m("0"), m("0"), m("200"));
        insertInvoice(db, "41", "Acme", m("200"), m("100"), m("0"), m("0"), m("300"));
        insertInvoice(db, "B1", "Birch", m("0"), m("10"), m("0"), m("0"), m("10"));
        db.execute("UPDATE Clients SET [Last Payment Amount] = 0");
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->show();
    }
    void TearDown() override
    {
        mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }
    qint64 pay(qint64 client, qint64 invoice, const char* amount, QDate date, bool update = true)
    {
        const PaymentResult r = PaymentPosting(ws->state.gDatabase, ws->state.identity)
                                    .apply(payment_test::newPayment(client, invoice, amount, date, update));
        EXPECT_TRUE(r.ok());
        return r.paymentIndex;
    }
    QString moneyState() { return payment_test::moneyState(db); }
    // The list's Print List into a PDF file, in the widths it shows or in
    // `widths`, in portrait or landscape; the PDF is kept when
    // DICTALYNE_REPORT_OUT names a folder. Gives the file and the page's
    // printable area, in points.
    std::pair<QString, QRectF> printList(GridPayment& l, const QString& name, const QList<int>& widths = {},
                                         bool landscape = false)
    {
        grids::ListPrintout job;
        job.headers = l.headerTexts();
        job.widths = widths.isEmpty() ? l.columnWidths() : widths;
        job.landscape = landscape;
        const QString pdf = env.folder() + "/" + name;
        QRectF printable;
        {
            QPdfWriter writer(pdf);
            bool cancelled = false;
            EXPECT_EQ(grids::printList(l.engine(), job, writer, nullptr, cancelled, [] {}), grids::PrintResult::Printed);
            printable = writer.pageLayout().paintRectPoints();
        }
        if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
            QFile::copy(pdf, out + "/" + name);
        return {pdf, printable};
    }
    // The list's Print List, in the widths it shows, as a PDF's text.
    QString printedList(GridPayment& l, const QString& name)
    {
        return testing_support::pdfText(printList(l, name).first);
    }
    GridPayment& openFromMenu()
    {
        QAction* a = mdi->action("mnuPayments");
        EXPECT_TRUE(a && a->isEnabled());
        a->trigger();
        QCoreApplication::processEvents();
        auto* list = qobject_cast<GridPayment*>(mdi->screen(app::screens::GridPayment));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    int rowOf(GridPayment& l, qint64 payment)
    {
        for (int r = 1; r < l.gridRows(); ++r)
            if (l.gridText(r, 1).trimmed() == QString::number(payment)) return r;
        return -1;
    }
    void tick(GridPayment& l, qint64 payment)
    {
        const int r = rowOf(l, payment);
        ASSERT_GT(r, 0);
        l.MSFlexGrid1_Click(r, 0);
    }
    // Each invoice above keeps its own payment row (of no amount).
    static constexpr int kInvoiceRows = 4;
    int count(const char* table) { return db.scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};

} // namespace

TEST_F(PaymentsList, OpensFromTheMenuNewestFirstAndTheDeleteGivesEveryBalanceBack)
{
    const QString before = moneyState();
    const qint64 p1 = pay(acme, inv40, "25", QDate(2024, 5, 2));
    const qint64 p2 = pay(acme, 0, "10", QDate(2024, 6, 1), false);
    const qint64 p3 = pay(birch, 0, "4", QDate(2024, 4, 1));
    ASSERT_NE(moneyState(), before);

    GridPayment& l = openFromMenu();
    EXPECT_EQ(l.windowTitle(), "Payments");
    EXPECT_EQ(l.headerTexts(), (QStringList{"Select", "Index", "Client Index", "Invoice Number", "Date", "Client Name",
                                            "Payment", "Balance", "ToNumber"}));
    EXPECT_EQ(l.Label8->text(), QString::number(kInvoiceRows + 3));
    EXPECT_EQ(l.gridText(1, 1).trimmed(), QString::number(p2));   // newest payment first
    EXPECT_EQ(l.gridText(3, 1).trimmed(), QString::number(p3));
    EXPECT_TRUE(l.cmdArchive->isEnabled());
    EXPECT_FALSE(l.cmdEntryForm->isVisible());

    // Nothing ticked: the message, no question.
    l.cmdDelete_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Row has been selected for Deletion. To Delete a Row, click the Check Box "
                                      "next to the Row you wish to Delete.");
    // No keeps everything, ticks included.
    tick(l, p1);
    tick(l, p2);
    tick(l, p3);
    ws->prompt->answers = {ui::Answer::No};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(count("Payments"), kInvoiceRows + 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Select] = 'x1111'").toInt(), 3);
    ws->prompt->answers = {ui::Answer::Yes};
    {
        // The count runs down as each row goes.
        gridtest::PaintedTexts painted(l.Label8);
        QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(painted.seen, (QStringList{QString::number(kInvoiceRows + 3), QString::number(kInvoiceRows + 2),
                                             QString::number(kInvoiceRows + 1), QString::number(kInvoiceRows)}));
    }
    EXPECT_EQ(ws->prompt->lastText(), "Are you sure you want to delete the selected record(s)?");
    EXPECT_EQ(count("Payments"), kInvoiceRows);
    EXPECT_EQ(l.Label8->text(), QString::number(kInvoiceRows));
    // The payment booked without updating the balance did not raise it either.
    EXPECT_EQ(moneyState(), before);
}

// A payment booked before bookings kept their notes, whose note on the invoice
// can be read as another payment's day too and cannot be told from it: the
// payment goes with its money, the note stays, and the list says so.
TEST_F(PaymentsList, ADeleteTellsTheNoteItLeftOnTheInvoice)
{
    qint64 first = 0;
    QString secondNote;
    {
        testing_support::RegionScope germany(QLocale(QLocale::German, QLocale::Germany));
        payments::NewPayment p = payment_test::newPayment(acme, inv40, "10", QDate(2024, 3, 4));
        p.dateText = "04.03.24";
        first = PaymentPosting(ws->state.gDatabase, ws->state.identity).apply(p).paymentIndex;
        p = payment_test::newPayment(acme, inv40, "10", QDate(2024, 4, 3));
        p.dateText = "03.04.24";
        ASSERT_TRUE(PaymentPosting(ws->state.gDatabase, ws->state.identity).apply(p).ok());
        secondNote = "Payment Received 03.04.24 for " + ui::moneyTextAsKept(p.amount);
    }
    db.execute("UPDATE PaymentBookings SET Note = NULL");
    db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {secondNote, inv40});   // one taken out by hand
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    GridPayment& l = openFromMenu();
    tick(l, first);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Index] = ?", {first}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv40}).toString(), secondNote);
    EXPECT_TRUE(ws->prompt->lastText().startsWith("The payments were deleted. These notes stay on their invoices:"))
        << ws->prompt->lastText().toStdString();
    EXPECT_TRUE(ws->prompt->lastText().endsWith("\n\nInvoice 40: " + secondNote)) << ws->prompt->lastText().toStdString();
}

// A delete the file cannot carry out whole is refused whole and says why (a
// client balance the payments given back would carry past the largest
// amount). The ticks it left stay in view to try again, and go as any ticks
// of the list go: at Refresh Grid, or when the list closes.
TEST_F(PaymentsList, ARefusedDeleteChangesNothingAndItsTicksGoAtRefreshOrClose)
{
    const struct {
        const char* what;
        std::function<void(GridPayment&)> clear;
    } ways[] = {
        {"Refresh Grid", [](GridPayment& l) { QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton); }},
        {"the list closed", [this](GridPayment&) { mdi->screens().close(app::screens::GridPayment); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const qint64 p1 = pay(acme, inv40, "25", QDate(2024, 5, 2));
        const qint64 p2 = pay(birch, 0, "4", QDate(2024, 4, 1));
        db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'",
                   {data::Currency::fromRaw(data::Currency::largest().raw() - 100000).toVariant()});
        const QString booked = moneyState();
        const int rows = count("Payments");
        GridPayment& l = openFromMenu();
        tick(l, p1);
        tick(l, p2);
        ws->prompt->clear();
        ws->prompt->answers = {ui::Answer::Yes};
        l.cmdDelete_Click();
        EXPECT_EQ(ws->prompt->lastText(), data::amountTooLargeText());
        EXPECT_EQ(count("Payments"), rows);
        EXPECT_EQ(moneyState(), booked);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Select] = 'x1111'").toInt(), 2);
        way.clear(l);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Select] IS NOT NULL").toInt(), 0);
        mdi->screens().close(app::screens::GridPayment);
        db.execute("UPDATE Clients SET Balance = 0");
    }
}

// The delete takes the payments back even while another workstation has
// their invoice or client open for editing: those screens' saves work their
// balances out from what is stored, so nothing of the payment comes back,
// and what their users typed is saved.
TEST_F(PaymentsList, ADeleteTakesThePaymentBackFromAnInvoiceAndClientEditedElsewhere)
{
    const qint64 inv39 = db.scalar("SELECT [Index] FROM Invoices WHERE [Invoice Number] = '39'").toLongLong();
    insertItem(db, inv39, "1", "100", "0");   // the item its SubTotal of $100.00 comes from, as a save works it out
    const QString before = moneyState();
    const qint64 paid = pay(acme, inv39, "25", QDate(2024, 5, 2));
    ASSERT_NE(moneyState(), before);

    auto beta = env.workstation("BETA", "2222");
    clients::frmMainScreen client(beta->state);
    client.show();
    invoices::frmInvoice invoice(beta->state);
    invoice.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(client.cboClientName->currentText(), "Acme");
    ASSERT_EQ(invoice.txtInvoice->text(), "39");
    const auto retype = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    retype(client.txtPhone, "555 0123");
    retype(invoice.txtCity, "Leeds");
    ASSERT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Acme'").toString(), "BETA");
    ASSERT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {inv39}).toString(), "BETA");

    GridPayment& l = openFromMenu();
    tick(l, paid);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Index] = ?", {paid}).toInt(), 0);
    EXPECT_EQ(moneyState(), before);

    // Their saves: a change elsewhere is named once; the next Save writes the typing.
    for (int press = 0; press < 2 && client.mode != app::Mode::Browse; ++press) client.cmdSave->click();
    for (int press = 0; press < 2 && invoice.mode != app::Mode::Browse; ++press) invoice.cmdSave->click();
    EXPECT_EQ(client.mode, app::Mode::Browse) << beta->prompt->lastText().toStdString();
    EXPECT_EQ(invoice.mode, app::Mode::Browse) << beta->prompt->lastText().toStdString();
    EXPECT_EQ(db.scalar("SELECT Phone FROM Clients WHERE [Client Name] = 'Acme'").toString(), "555 0123");
    EXPECT_EQ(db.scalar("SELECT City FROM Invoices WHERE [Index] = ?", {inv39}).toString(), "Leeds");
    EXPECT_EQ(moneyState(), before);
}

// The archived payment keeps its client by name; its Client Index is 0.
TEST_F(PaymentsList, AltRArchivesTheTickedRowsKeepingTheClientByName)
{
    const qint64 p1 = pay(acme, inv40, "25", QDate(2024, 5, 2));
    pay(birch, 0, "4", QDate(2024, 4, 1));
    const QString booked = moneyState();
    GridPayment& l = openFromMenu();
    l.altKey('R');
    EXPECT_EQ(ws->prompt->lastText(), "No Row has been selected for Archiving. To Archive a Row, click the Check Box "
                                      "next to the Row you wish to Archive.");
    tick(l, p1);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(ws->prompt->lastText(), "Are you sure you want to archive the selected record(s)?");
    EXPECT_EQ(count("Payments"), kInvoiceRows + 1);
    const auto archived = db.rows("SELECT [Client Index], [Client Name], [Invoice Index], [Select] FROM PaymentsArchive");
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0][0].toString(), "0");
    EXPECT_EQ(archived[0][1].toString(), "Acme");
    EXPECT_EQ(archived[0][2].toLongLong(), inv40);
    EXPECT_TRUE(archived[0][3].isNull());
    EXPECT_EQ(l.Label8->text(), QString::number(kInvoiceRows + 1));
    EXPECT_EQ(moneyState(), booked);   // no balance moves
}

TEST_F(PaymentsList, ViewPaymentsNarrowsToTheClientAndGoToShowsThePaymentsClient)
{
    pay(acme, inv40, "25", QDate(2024, 5, 2));
    pay(acme, 0, "10", QDate(2024, 6, 1));
    const qint64 birchPay = pay(birch, 0, "4", QDate(2024, 4, 1));
    GridPayment& l = openFromMenu();
    EXPECT_EQ(l.Label8->text(), QString::number(kInvoiceRows + 3));
    l.LookupClient("Acme");
    EXPECT_EQ(l.Label8->text(), "5");   // three invoice rows and two payments
    EXPECT_EQ(l.gridText(1, 5), "Acme");
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), QString::number(kInvoiceRows + 3));

    // Go To without a highlighted payment, then on Birch's payment.
    l.MSFlexGrid1_Click(0, 3);
    l.cmdGoTo_Click();
    EXPECT_EQ(ws->prompt->lastText(), "You must highlight a record to view the Client Screen");
    l.MSFlexGrid1_Click(rowOf(l, birchPay), 3);
    l.cmdGoTo_Click();
    EXPECT_TRUE(mdi->screens().isOpen(app::screens::frmMainScreen));
    QCoreApplication::processEvents();
    auto* mainScreen = qobject_cast<clients::frmMainScreen*>(mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(mainScreen, nullptr);
    // Either the Main Screen has taken the request and shows Birch, or the
    // request for Birch waits for its activation.
    const bool pending = ws->state.goToClient && ws->state.goToClient->clientIndex == birch;
    EXPECT_TRUE(pending || mainScreen->cboClientName->currentText() == "Birch");

    // Seen once as the user sees it.
    auto* list = qobject_cast<GridPayment*>(mdi->openScreen(app::screens::GridPayment));
    ASSERT_EQ(list, &l);
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing_support::keepPicture(l, "GridPayment.png"));
}

// A lookup the database cannot answer, and a list printout that cannot print,
// are each told in one plain sentence.
TEST_F(PaymentsList, AFailedLookupOrListPrintoutIsToldPlainly)
{
    pay(acme, inv40, "25", QDate(2024, 5, 2));
    GridPayment& l = openFromMenu();
    ws->prompt->clear();
    QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);   // no printer, no file chosen
    // The cancelled file dialog is the user's own word: nothing more is said.
    EXPECT_EQ(ws->prompt->lastText(), QString());

    ws->prompt->clear();
    db.execute("ALTER TABLE Payments RENAME TO PaymentsAway");
    l.LookupClient("Acme");
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Search effort was unsuccessful"});
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
    db.execute("ALTER TABLE PaymentsAway RENAME TO Payments");
}

// Go To on a payment whose client cannot be read says so; on one whose client
// is no longer in the records (renamed or deleted since) it ends without a
// word, on either list: the Main Screen stays shut and the pointer normal.
TEST_F(PaymentsList, GoToWithoutAClientToShow)
{
    const qint64 birchPay = pay(birch, 0, "4", QDate(2024, 4, 1));
    {
        GridPayment& l = openFromMenu();
        l.MSFlexGrid1_Click(rowOf(l, birchPay), 3);
        auto unreadable = testing_support::FailingStatements::reads(env.dbPath(), "Clients");
        ws->prompt->clear();
        QTest::mouseClick(l.cmdGoTo, Qt::LeftButton);
        ASSERT_EQ(ws->prompt->shown.size(), 1u);
        EXPECT_TRUE(ws->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"))
            << ws->prompt->lastText().toStdString();
        EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
        mdi->screens().close(app::screens::GridPayment);
    }
    db.execute("INSERT INTO PaymentsArchive ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
               "VALUES (?, 'Birch', '', '2023-02-05', ?, ?)",
               {birch, m("9"), m("0")});
    const qint64 archived = db.lastInsertId();
    db.execute("UPDATE Clients SET [Client Name] = 'Birch & Co' WHERE [Index] = ?", {birch});
    struct Case {
        const char* action;
        QString screen;
        qint64 payment;
    };
    for (const Case& c : {Case{"mnuPayments", app::screens::GridPayment, birchPay},
                          Case{"mnuPaymentArchGrid", app::screens::GridPaymentArch, archived}}) {
        SCOPED_TRACE(c.screen.toStdString());
        mdi->action(c.action)->trigger();
        QCoreApplication::processEvents();
        auto* l = qobject_cast<GridPayment*>(mdi->screen(c.screen));
        ASSERT_NE(l, nullptr);
        l->MSFlexGrid1_Click(rowOf(*l, c.payment), 3);
        ws->prompt->clear();
        QTest::mouseClick(l->cmdGoTo, Qt::LeftButton);
        EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->texts().join(" / ").toStdString();
        EXPECT_FALSE(mdi->screens().isOpen(app::screens::frmMainScreen));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        mdi->screens().close(c.screen);
    }
}

// Go To on a payment that has gone from the file since the list was read:
// while another payment is still on file it says the payment cannot be
// found; once the whole table is empty there is nothing to choose instead,
// and it ends without a word. The Main Screen stays shut either way.
TEST_F(PaymentsList, GoToOnAPaymentGoneSinceTheListWasRead)
{
    struct Case {
        const char* name;
        bool anotherKept;
        QStringList told;
    };
    const Case cases[] = {
        {"another payment kept", true, {"Unable to locating Payment record.  Make another selection."}},
        {"the table empty", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Payments");
        const qint64 gone = pay(birch, 0, "4", QDate(2024, 4, 1));
        const qint64 kept = pay(acme, inv40, "5", QDate(2024, 4, 2));
        GridPayment& l = openFromMenu();
        l.MSFlexGrid1_Click(rowOf(l, gone), 3);
        db.execute("DELETE FROM Payments WHERE [Index] = ?", {gone});
        if (!c.anotherKept) db.execute("DELETE FROM Payments WHERE [Index] = ?", {kept});
        ws->prompt->clear();
        QTest::mouseClick(l.cmdGoTo, Qt::LeftButton);
        EXPECT_EQ(ws->prompt->texts().join(" / ").toStdString(), c.told.join(" / ").toStdString());
        EXPECT_FALSE(mdi->screens().isOpen(app::screens::frmMainScreen));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        mdi->screens().close(app::screens::GridPayment);
    }
}

TEST_F(PaymentsList, ArchivedListDeletesTheTickedRowsAloneAndNamesTheOnesThatWentMeanwhile)
{
    auto beta = env.workstation("BETA", "2222");
    for (const char* layout : {"PaymentsArchive.rpt"})
        ASSERT_TRUE(QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + layout, env.folder() + "/" + layout));
    auto archived = [&](qint64 client, const char* name, const char* date, const char* amount) {
        db.execute("INSERT INTO PaymentsArchive ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
                   "VALUES (?, ?, '2023-9', ?, ?, ?)",
                   {client, name, date, m(amount), m("50")});
        return db.lastInsertId();
    };
    const qint64 a1 = archived(acme, "Acme", "2023-01-05", "7");
    const qint64 a2 = archived(acme, "Acme", "2023-03-05", "8");
    const qint64 a3 = archived(birch, "Birch", "2023-02-05", "9");
    const qint64 other = archived(birch, "Birch", "2023-02-01", "3");
    db.execute("UPDATE PaymentsArchive SET [Select] = 'x2222' WHERE [Index] = ?", {other});
    const QString money = moneyState();
    const int current = count("Payments");

    QAction* a = mdi->action("mnuPaymentArchGrid");
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    QCoreApplication::processEvents();
    auto* l = qobject_cast<GridPayment*>(mdi->screen(app::screens::GridPaymentArch));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->archived());
    EXPECT_EQ(l->windowTitle(), "Payments (Archived Records)");
    EXPECT_EQ(l->headerTexts(), (QStringList{"Select", "Index", "Client Index", "Invoice Number", "Date", "Client Name",
                                             "Payment", "Balance", "ToNumber"}));
    EXPECT_EQ(l->Label8->text(), "4");
    EXPECT_EQ(l->gridText(1, 1).trimmed(), QString::number(a2));   // newest payment first
    EXPECT_EQ(l->gridText(rowOf(*l, other), 0), "!");
    EXPECT_EQ(l->cmdArchive, nullptr);
    EXPECT_FALSE(l->altLetters().contains('R'));

    tick(*l, a1);
    tick(*l, a2);
    tick(*l, a3);
    EXPECT_EQ(l->gridText(rowOf(*l, a1), 0), "x");
    // While the question is up, the other workstation deletes one ticked row
    // and clears the tick of another.
    testing_support::MeanwhilePrompt prompt;
    prompt.answers = {ui::Answer::Yes};
    prompt.meanwhile = [&] {
        beta->state.gDatabase->execute("DELETE FROM PaymentsArchive WHERE [Index] = ?", {a2});
        beta->state.gDatabase->execute("UPDATE PaymentsArchive SET [Select] = NULL WHERE [Index] = ?", {a3});
    };
    ws->state.prompt = &prompt;
    QTest::keyClick(l->MSFlexGrid1, Qt::Key_D, Qt::AltModifier);
    ws->state.prompt = ws->prompt.get();
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, "Are you sure you want to delete the selected record(s)?");
    EXPECT_EQ(prompt.shown[0].title, "Dictalyne Record Deletion Check");
    EXPECT_EQ(prompt.shown[1].text, QString("These ticked records were not deleted: %1, %2. They were deleted or unticked "
                                            "on another workstation meanwhile.")
                                        .arg(a2)
                                        .arg(a3));
    // The ticked row went; the unticked one and the other workstation's row stay.
    const auto left = db.rows("SELECT [Index], [Select] FROM PaymentsArchive ORDER BY [Index]");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0][0].toLongLong(), a3);
    EXPECT_EQ(left[1][0].toLongLong(), other);
    EXPECT_EQ(left[1][1].toString(), "x2222");
    EXPECT_EQ(l->Label8->text(), "2");
    // No balance moves and the current payments stay.
    EXPECT_EQ(moneyState(), money);
    EXPECT_EQ(count("Payments"), current);

    l->cmdDelete_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Row has been selected for Deletion. To Delete a Row, click the Check Box next to "
                                      "the Row you wish to Delete.");

    // Printing the ticked rows through the archive's own report.
    tick(*l, a3);
    l->cmdPrint_Click();
    auto* runner = mdi->findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(QFileInfo(runner->request().reportFile).fileName(), "PaymentsArchive.rpt");
    EXPECT_EQ(runner->request().selectionFormula, "{PaymentsArchive.Select} = 'x1111'");
    const reports::ReportDocument printed = runner->render(runner->request());
    EXPECT_EQ(printed.recordCount, 1);

    // Go To leads to the archived payment's client.
    l->MSFlexGrid1_Click(rowOf(*l, a3), 3);
    l->cmdGoTo_Click();
    QCoreApplication::processEvents();
    auto* mainScreen = qobject_cast<clients::frmMainScreen*>(mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(mainScreen, nullptr);
    const bool pending = ws->state.goToClient && ws->state.goToClient->clientIndex == birch;
    EXPECT_TRUE(pending || mainScreen->cboClientName->currentText() == "Birch");

    auto* again = qobject_cast<GridPayment*>(mdi->openScreen(app::screens::GridPaymentArch));
    ASSERT_EQ(again, l);
    QCoreApplication::processEvents();
    if (const QString dir = qEnvironmentVariable("DICTALYNE_SCREENSHOTS"); !dir.isEmpty())
        l->grab().save(QDir(dir).filePath("payments-archive-list.png"));

    // Closing keeps its layout in its own section, under the payments lists' key prefix, and its ticks go.
    mdi->screens().close(app::screens::GridPaymentArch);
    QCoreApplication::processEvents();
    EXPECT_EQ(ws->settings->read("Grid Settings", "PaymentArchive Grid", "GridPaymentNumFields", ""), "9");
    EXPECT_EQ(ws->settings->read("Grid Settings", "PaymentArchive Grid", "GridPaymentField5Name", ""), "Client Name");
    EXPECT_EQ(ws->settings->read("Grid Settings", "Payment Grid", "GridPaymentNumFields", ""), "");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentsArchive WHERE [Select] = 'x1111'").toInt(), 0);
}

// A four-decimal payment and the balance it left read whole on both lists, as
// the invoice screen and the invoices list show them, in every region.
TEST_F(PaymentsList, BothListsShowThePaymentAndTheBalanceWithEveryDecimal)
{
    const char* columns[] = {"Payment", "Balance"};
    for (const char* table : {"Payments", "PaymentsArchive"})
        db.execute(QString("INSERT INTO %1 ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
                           "VALUES (?, 'Acme', '40', '2026-12-15', ?, ?)")
                       .arg(table),
                   {acme, m("12.3456"), m("187.6544")});
    struct Case {
        const char* action;
        QString screen;
    };
    for (const Case& c : {Case{"mnuPayments", app::screens::GridPayment},
                          Case{"mnuPaymentArchGrid", app::screens::GridPaymentArch}}) {
        SCOPED_TRACE(c.screen.toStdString());
        testing_support::inEveryRegion([&](const testing_support::Region& region) {
            mdi->action(c.action)->trigger();
            QCoreApplication::processEvents();
            auto* l = qobject_cast<GridPayment*>(mdi->screen(c.screen));
            ASSERT_NE(l, nullptr);
            int at = -1;
            for (int r = 1; r < l->gridRows(); ++r)
                if (l->gridText(r, 4).contains("2026")) at = r;
            ASSERT_GT(at, 0);
            const QStringList headers = l->headerTexts();
            EXPECT_EQ(l->gridText(at, int(headers.indexOf(columns[0]))), cur("12.3456").formatAsKept(region.locale));
            EXPECT_EQ(l->gridText(at, int(headers.indexOf(columns[1]))), cur("187.6544").formatAsKept(region.locale));
            mdi->screens().close(c.screen);
        });
    }
}

// A list longer than its window, opened afresh and then taken to its end by
// Ctrl+End: the highlight stands on a payment shown in full, never on a blank row.
TEST_F(PaymentsList, TheHighlightNeverStandsOnABlankRow)
{
    for (int i = 0; i < 24; ++i) pay(i % 2 ? acme : birch, 0, "1", QDate(2024, 1, 1).addDays(i));
    GridPayment& l = openFromMenu();
    QCoreApplication::processEvents();
    testing_support::keepPicture(l, "GridPayment-opened.png");
    const auto highlighted = [&l] {
        QList<int> rows;
        for (const QModelIndex& i : l.MSFlexGrid1->selectionModel()->selectedRows()) rows << i.row() + 1;
        return rows;
    };
    const auto blankHighlight = [&] {
        for (int r : highlighted())
            if (l.gridText(r, 4).trimmed().isEmpty()) return r;
        return 0;
    };
    EXPECT_EQ(blankHighlight(), 0) << "opened";
    l.MSFlexGrid1->setFocus();
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    testing_support::keepPicture(l, "GridPayment-ctrl-end.png");
    EXPECT_EQ(blankHighlight(), 0) << "after Ctrl+End";
}

// The keys of the numeric keypad (its arrows, Page Up and Page Down, Home and
// End), and the same keys with Shift or Ctrl held, move through the list as
// the plain keys do: a keyboard sends the keypad's with the keypad's flag, and
// the grid's own moves stood on the blank rows above and below the page.
TEST_F(PaymentsList, TheKeypadsKeysMoveAsTheOthers)
{
    for (int i = 0; i < 24; ++i) pay(i % 2 ? acme : birch, 0, "1", QDate(2024, 1, 1).addDays(i));
    GridPayment& l = openFromMenu();
    QCoreApplication::processEvents();
    const int last = l.engine().count() - 1;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int presses;
        int position;   // the record highlighted after them; -1: any record
    };
    const Case cases[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier | keypad, 1, last},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier | keypad, 1, 0},
        {"Down past the page", Qt::Key_Down, keypad, 20, 20},
        {"Page Down", Qt::Key_PageDown, keypad, 1, -1},
        {"Up past the page", Qt::Key_Up, keypad, 20, -1},
        // Shift and Ctrl change nothing in a list of one highlighted row.
        {"Shift+Ctrl+End", Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, 1, last},
        {"Shift+Up past the page", Qt::Key_Up, Qt::ShiftModifier, 20, last - 20},
        {"Ctrl+Up past the page", Qt::Key_Up, Qt::ControlModifier, 5, last - 25},
        {"Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, 1, -1},
        {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier | keypad, 3, -1},
    };
    l.MSFlexGrid1->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        for (int i = 0; i < c.presses; ++i) QTest::keyClick(l.MSFlexGrid1, c.key, c.modifiers);
        QCoreApplication::processEvents();
        const int position = l.view().currentPosition();
        EXPECT_GE(position, 0) << "a blank row is highlighted";
        if (c.position >= 0) EXPECT_EQ(position, c.position);
        for (const QModelIndex& i : l.MSFlexGrid1->selectionModel()->selectedRows())
            EXPECT_FALSE(l.gridText(i.row() + 1, 4).trimmed().isEmpty()) << "row " << i.row() + 1;
    }
}

// An invoice number too long for its column keeps its start and ends in "…"
// like every text, on the list (the whole number in its tooltip) and on its
// Print List where the page has no room to widen the column: a number never
// prints with its start lost.
TEST_F(PaymentsList, ACutInvoiceNumberKeepsItsStartOnTheListAndOnThePrintList)
{
    for (const char* number : {"Alpha Legal 555-1111 00001", "Alpha Legal 555-1111 00004"})
        db.execute("INSERT INTO Payments ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
                   "VALUES (?, 'Acme', ?, '2026-12-15', ?, ?)",
                   {acme, number, m("5.005"), m("-17.345")});
    for (const auto& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        testing_support::RegionScope scope(region);
        GridPayment& l = openFromMenu();
        QTableWidget* grid = l.MSFlexGrid1;
        const int col = int(l.headerTexts().indexOf("Invoice Number"));
        ASSERT_GE(col, 0);
        auto* cells = dynamic_cast<ui::AmountCells*>(grid->itemDelegate());
        ASSERT_NE(cells, nullptr);
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, col) && grid->item(r, col)->text().startsWith("Alpha")) shown << cells->shownText(grid->model()->index(r, col));
        ASSERT_EQ(shown.size(), 2);
        for (const QString& s : shown) {
            EXPECT_TRUE(s.startsWith("Alpha Legal")) << s.toStdString();
            EXPECT_TRUE(s.endsWith(QChar(0x2026))) << s.toStdString();
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(s), grid->columnWidth(col)) << s.toStdString();
        }
        // Its Print List, the number's column as the list shows it and the
        // client's name taking the rest of the page's width: both numbers
        // start there and end in "…" where the column stops them.
        QList<int> widths = l.columnWidths();
        const int name = int(l.headerTexts().indexOf("Client Name"));
        ASSERT_GT(name, 0);
        int shownWidth = 0;
        for (qsizetype c = 1; c < widths.size(); ++c) shownWidth += widths[c];
        widths[name] += grids::printPlan(1, false).tableWidthLimit - shownWidth;
        const QString printed = testing_support::pdfText(printList(l, "payments.pdf", widths).first);
        static const QRegularExpression cut("Alpha Legal[ 0-9-]*\u2026");
        EXPECT_EQ(printed.count(cut), 2) << printed.toStdString();
        for (const char* end : {"00001", "00004"})
            EXPECT_FALSE(printed.contains(end)) << printed.toStdString();
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// A list's columns are set for the screen, which leaves most of a printed
// page empty. Where the page has room, the Print List's columns widen in
// proportion to the list's until every text shows whole: two clients whose
// names differ only at their end, and their invoice numbers, print whole, in
// portrait and in landscape, and the table ends within the printable width.
TEST_F(PaymentsList, ThePrintListWidensItsColumnsInProportionUntilTheirTextsShowWhole)
{
    const QStringList names{"Aire Valley Medical Practice 00001", "Aire Valley Medical Practice 00002"};
    const QStringList numbers{"AVMP-2026-000017", "AVMP-2026-000023"};
    for (int i = 0; i < names.size(); ++i)
        db.execute("INSERT INTO Payments ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
                   "VALUES (?, ?, ?, '2026-12-15', ?, ?)",
                   {acme, names[i], numbers[i], m("5"), m("-17")});
    testing_support::RegionScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        GridPayment& l = openFromMenu();
        const QStringList headers = l.headerTexts();
        const QList<int> widths = l.columnWidths();
        const auto [pdf, printable] =
            printList(l, landscape ? "payments-wide-landscape.pdf" : "payments-wide-portrait.pdf", {}, landscape);
        const QString printed = testing_support::pdfText(pdf);
        for (const QString& whole : names + numbers) EXPECT_EQ(printed.count(whole), 1) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QChar(0x2026))) << printed.toStdString();
        const QList<testing_support::PdfWord> words = testing_support::pdfWords(pdf);
        ASSERT_FALSE(words.isEmpty());
        for (const testing_support::PdfWord& w : words)
            EXPECT_LE(w.right, printable.right() + 0.5) << w.text.toStdString() << " ends past the printable width";
        // In proportion: the header texts stand where the list's widths,
        // scaled by one factor, put their columns.
        const auto headerLeft = [&](const QString& header) {
            const QString first = header.section(' ', 0, 0);
            double left = -1, top = 0;   // the highest word of that text on the first page
            for (const testing_support::PdfWord& w : words)
                if (w.page == 0 && w.text == first && (left < 0 || w.top < top)) {
                    left = w.left;
                    top = w.top;
                }
            return left;
        };
        const auto listLeft = [&](const QString& header) {
            int x = 0;
            for (qsizetype c = 1; c < headers.indexOf(header); ++c) x += widths[c];
            return x;
        };
        const QString from = "Invoice Number";
        double factor = -1;
        for (const QString& header : {QString("Date"), QString("Client Name"), QString("Payment"), QString("Balance")}) {
            SCOPED_TRACE(header.toStdString());
            ASSERT_GT(headerLeft(header), 0);
            const double f = (headerLeft(header) - headerLeft(from)) / (listLeft(header) - listLeft(from));
            if (factor < 0) factor = f;
            EXPECT_NEAR(f, factor, factor * 0.02);
        }
        EXPECT_GT(factor, 1.0 / 20 * 1.05) << "the columns are printed no wider than the list's";
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// Paper has no tooltip: a Print List whose page leaves room beside the table
// prints a payment of 45,891,100.1234 and a balance near the largest amount
// whole, where its column as the list shows it is too narrow, in each region.
TEST_F(PaymentsList, ThePrintListPrintsLargeAmountsWholeWhereThePageHasRoom)
{
    const data::Currency largest = data::Currency::fromRaw(data::Currency::largest().raw() - 1234);   // ...477.4573
    db.execute("INSERT INTO Payments ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
               "VALUES (?, 'Acme', '40', '2026-12-15', ?, ?)",
               {acme, m("45891100.1234"), qlonglong(largest.raw())});
    for (const auto& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        testing_support::RegionScope scope(region);
        GridPayment& l = openFromMenu();
        const auto plain = [](QString s) { return s.replace(QChar(0xA0), ' ').replace(QChar(0x202F), ' '); };
        const QString printed = plain(printedList(l, "payments-list-" + region.name() + ".pdf"));
        for (const data::Currency amount : {*data::Currency::parse("45891100.1234"), largest})
            EXPECT_TRUE(printed.contains(plain(amount.formatAsKept(region)))) << printed.toStdString();
        EXPECT_FALSE(printed.contains("###")) << printed.toStdString();
        l.cmdClose_Click();
        QCoreApplication::processEvents();
    }
}

// However many columns of figures widen into the room the page leaves beside
// the table, together they take that room once: with two columns of amounts
// far too narrow for theirs and less room than either wants, the table still
// ends within the page's printable width.
TEST_F(PaymentsList, ThePrintListsColumnsOfFiguresShareTheRoomBesideTheTable)
{
    const data::Currency largest = data::Currency::fromRaw(data::Currency::largest().raw() - 1234);
    db.execute("INSERT INTO Payments ([Client Index], [Client Name], [Invoice Number], [Date], Payment, Balance) "
               "VALUES (?, 'Acme', '40', '2026-12-15', ?, ?)",
               {acme, qlonglong(largest.raw()), qlonglong(largest.raw())});
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    testing_support::RegionScope scope(us);
    GridPayment& l = openFromMenu();
    QList<int> widths = l.columnWidths();
    const QStringList headers = l.headerTexts();
    ASSERT_EQ(widths.size(), headers.size());
    // The two columns of amounts 200 twips wide, the others sharing what
    // leaves 1,500 twips of the page's width beside the table.
    const qsizetype payment = headers.indexOf("Payment"), balance = headers.indexOf("Balance");
    ASSERT_GT(payment, 0);
    ASSERT_GT(balance, 0);
    const int others = int(widths.size()) - 3;   // neither the mark nor an amount
    ASSERT_GT(others, 0);
    const int room = grids::printPlan(1, false).tableWidthLimit - 1500 - 2 * 200;
    for (qsizetype c = 1; c < widths.size(); ++c)
        widths[c] = c == payment || c == balance ? 200 : room / others;
    const auto [pdf, printable] = printList(l, "payments-two-narrow.pdf", widths);
    const QList<testing_support::PdfWord> words = testing_support::pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    for (const testing_support::PdfWord& w : words) {
        EXPECT_LE(w.right, printable.right() + 0.5) << w.text.toStdString() << " ends past the printable width";
        EXPECT_LE(w.right, w.pageWidth) << w.text.toStdString() << " ends past the page";
    }
    // The first column takes what it needs: its amount prints whole.
    const QString printed = testing_support::pdfText(pdf);
    EXPECT_TRUE(printed.contains(largest.formatAsKept(us))) << printed.toStdString();
    l.cmdClose_Click();
    QCoreApplication::processEvents();
}
