// The invoice screen's two drop-down lists, the invoice numbers and the
// clients, as the user meets them in the main window: where each opens, what
// closes it, what its keys and a click do, what a pick puts on the screen, and
// what the user is told when the file cannot give the rows.
#include "InvoiceWindowFixture.h"
#include "app/Application.h"
#include "app/ReportPicker.h"
#include "support/FailingStatements.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

// The main window with the invoice screen on invoices 00001 to 0000n; the
// second is Bravo's, the others Acme's. Cedar has no invoice.
struct PickersWindow : InvoiceWindowFixture {
    std::vector<qint64> invoices;

    explicit PickersWindow(int count, bool clients = true)
    {
        data::Database& db = *ws->state.gDatabase;
        if (clients) {
            addClient(db, "Acme", m("44"));
            db.execute("UPDATE Clients SET Street = '1 Main St', City = 'Oslo' WHERE [Client Name] = 'Acme'");
            addClient(db, "Bravo", m("12.3456"));
            db.execute("UPDATE Clients SET Street = '9 High St', City = 'Bergen', [e-mail] = 'b@example.com' "
                       "WHERE [Client Name] = 'Bravo'");
            addClient(db, "Cedar", m("0"));
        }
        // Invoice i holds one item of 10 * i at 10%.
        for (int i = 1; i <= count; ++i) {
            const QByteArray sub = QByteArray::number(10 * i), tax = QByteArray::number(i),
                             total = QByteArray::number(11 * i);
            invoices.push_back(insertInvoice(db, QString("0000%1").arg(i), i == 2 ? "Bravo" : "Acme", m("0"),
                                             m(sub.constData()), m(tax.constData()), m("0"), m(total.constData())));
            insertItem(db, invoices.back(), "A", sub, "10");
        }
        open();
    }

    struct List {
        const char* name;
        QPushButton* button;
        QTableWidget* grid;
        QLineEdit* box;
    };
    List numbers() const { return {"numbers", s->cmdOpenGrid, s->gridDropDown, s->txtInvoice}; }
    List clients() const { return {"clients", s->cmdOpenGrid2, s->gridDropDown2, s->txtClient}; }

    static QString highlighted(const List& l)
    {
        const QTableWidgetItem* it = l.grid->item(l.grid->currentRow(), 1);
        return it ? it->text() : QString();
    }
    static void clickRow(const List& l, int row)
    {
        QTest::mouseClick(l.grid->viewport(), Qt::LeftButton, {}, l.grid->visualRect(l.grid->model()->index(row, 1)).center());
        settle();
    }
    static void key(const List& l, Qt::Key k)
    {
        QTest::keyClick(l.grid, k);
        settle();
    }
    std::string totals() const
    {
        return (s->lblSubTotal->text() + " " + s->lblTax->text() + " " + s->txtPrevBalance->text() + " " +
                s->txtPayment->text() + " " + s->lblCurrentBalance->text())
            .toStdString();
    }
};

} // namespace

// Each list opens under its box with the focus in it, on the row the screen
// shows (the invoice shown; the client named in the box). Its button closes it
// again with the focus back in the box; opening one list closes the other.
TEST(InvoicePickers, EachListOpensOnTheRowShownAndItsButtonClosesItIntoTheBox)
{
    PickersWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00002");
    ASSERT_EQ(w.s->txtClient->text(), "Bravo");
    for (const auto& [l, other, shown] : {std::tuple{w.numbers(), w.clients(), "00002"}, {w.clients(), w.numbers(), "Bravo"}}) {
        SCOPED_TRACE(l.name);
        QTest::mouseClick(other.button, Qt::LeftButton);
        ASSERT_TRUE(other.grid->isVisible());
        QTest::mouseClick(l.button, Qt::LeftButton);
        ASSERT_TRUE(l.grid->isVisible());
        EXPECT_FALSE(other.grid->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), l.grid);
        EXPECT_EQ(w.highlighted(l), shown);
        EXPECT_EQ(l.grid->rowCount(), 3);
        QTest::mouseClick(l.button, Qt::LeftButton);
        EXPECT_FALSE(l.grid->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), l.box);
    }
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();
}

// Another control of the screen taking the focus closes an open list; the
// list buttons do not (a click on either opens or closes by itself).
TEST(InvoicePickers, TheFocusGoingToAnotherControlClosesTheList)
{
    PickersWindow w(2);
    ASSERT_TRUE(w.s);
    struct {
        QWidget* to;
        bool staysOpen;
    } const targets[] = {
        {w.s->txtComments, false}, {w.s->txtDate, false},      {w.s->txtPayment, false},
        {w.s->cmdAdd, false},      {w.s->cmdOpenGrid, true},   {w.s->cmdOpenGrid2, true},
    };
    for (const auto& l : {w.numbers(), w.clients()}) {
        for (const auto& t : targets) {
            SCOPED_TRACE(std::string(l.name) + " to " + t.to->objectName().toStdString());
            QTest::mouseClick(l.button, Qt::LeftButton);
            ASSERT_TRUE(l.grid->isVisible());
            t.to->setFocus(Qt::MouseFocusReason);
            w.settle();
            EXPECT_EQ(l.grid->isVisible(), t.staysOpen);
            if (l.grid->isVisible()) QTest::mouseClick(l.button, Qt::LeftButton);
            ASSERT_FALSE(l.grid->isVisible());
        }
    }
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}

// The report list over the item grid opens and closes by its "^" button and
// closes on a pick; nothing else hides it: the focus going elsewhere and
// clicks on the screen leave it open while the user works.
TEST(InvoicePickers, TheReportListClosesOnlyByItsButtonOrAPick)
{
    PickersWindow w(2);
    ASSERT_TRUE(w.s);
    app::ReportPicker* reports = w.s->gridReports;
    struct {
        const char* what;
        std::function<void()> elsewhere;
    } const cases[] = {
        {"the focus into the comments", [&] { w.s->txtComments->setFocus(Qt::MouseFocusReason); }},
        {"a click on Next", [&] { QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton); }},
        {"a click on the item grid", [&] { QTest::mouseClick(w.s->MSFlexGrid1->viewport(), Qt::LeftButton, {}, QPoint(40, 30)); }},
        {"a click on a caption", [&] {
             QLabel* caption = nullptr;
             for (QLabel* l : w.s->findChildren<QLabel*>())
                 if (!caption && l->isVisible() && l->text().endsWith(':')) caption = l;
             ASSERT_TRUE(caption);
             QTest::mouseClick(caption, Qt::LeftButton);
         }},
        {"the focus onto its button", [&] { w.s->cmdPrintPopup->setFocus(Qt::MouseFocusReason); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(w.s->cmdPrintPopup, Qt::LeftButton);
        w.settle();
        ASSERT_TRUE(reports->isVisible());
        c.elsewhere();
        w.settle();
        EXPECT_TRUE(reports->isVisible());
        QTest::mouseClick(w.s->cmdPrintPopup, Qt::LeftButton);
        w.settle();
        ASSERT_FALSE(reports->isVisible());
    }
    // A click on a row picks it and closes the list.
    QTest::mouseClick(w.s->cmdPrintPopup, Qt::LeftButton);
    w.settle();
    ASSERT_TRUE(reports->isVisible());
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(1, 0)).center());
    w.settle();
    EXPECT_FALSE(reports->isVisible());
    EXPECT_EQ(w.s->cmdPrint->toolTip(), "Print " + reports->item(1, 0)->text());
}

// Down and Up move the highlight, Enter or a click picks. A picked number
// shows that invoice and edits nothing; a picked client is typing into the
// name box: while browsing it starts the edit, and it brings the client's
// address and balance. Picking what the box already holds only closes.
TEST(InvoicePickers, APickPutsItsRowOnTheScreen)
{
    PickersWindow w(3);
    ASSERT_TRUE(w.s);

    // The numbers: Down twice and Up once from 00001, then Enter.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_EQ(w.highlighted(w.numbers()), "00001");
    w.key(w.numbers(), Qt::Key_Down);
    w.key(w.numbers(), Qt::Key_Down);
    w.key(w.numbers(), Qt::Key_Up);
    EXPECT_EQ(w.highlighted(w.numbers()), "00002");
    w.key(w.numbers(), Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->shownIndex(), w.invoices[1]);
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
    EXPECT_EQ(w.totals(), "$20.00 $2.00 $0.00 $0.00 $22.00");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtInvoice);

    // A click on the third number.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    w.clickRow(w.numbers(), 2);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->shownIndex(), w.invoices[2]);
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);

    // The number shown picked again: the list closes, the invoice stays.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    w.key(w.numbers(), Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->shownIndex(), w.invoices[2]);
    EXPECT_EQ(w.s->mode, app::Mode::Browse);

    // The client shown picked again: nothing starts.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_EQ(w.highlighted(w.clients()), "Acme");
    w.key(w.clients(), Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->mode, app::Mode::Browse);

    // Another client by a click: the edit of the invoice shown, with Bravo's address and balance.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    w.clickRow(w.clients(), 1);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->shownIndex(), w.invoices[2]);
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
    EXPECT_EQ(w.s->txtStreet->text(), "9 High St");
    EXPECT_EQ(w.s->txtCity->text(), "Bergen");
    EXPECT_EQ(w.s->txtemail->text(), "b@example.com");
    EXPECT_EQ(w.totals(), "$30.00 $3.00 $12.3456 $0.00 $45.3456");
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtClient);

    // Cedar over Bravo, then the save: the client and its balance are stored with the invoice.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_EQ(w.highlighted(w.clients()), "Bravo");
    w.key(w.clients(), Qt::Key_Down);
    w.key(w.clients(), Qt::Key_Return);
    EXPECT_EQ(w.s->txtClient->text(), "Cedar");
    EXPECT_EQ(w.s->txtStreet->text(), "");
    EXPECT_EQ(w.totals(), "$30.00 $3.00 $0.00 $0.00 $33.00");
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.db().scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {w.invoices[2]}).toString(), "Cedar");
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();

    // During an edit a picked number is only written into the number box: the invoice shown stays.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    w.clickRow(w.clients(), 0);
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown->isVisible());
    w.clickRow(w.numbers(), 0);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->shownIndex(), w.invoices[2]);
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.s->txtInvoice->text(), "00003");
    EXPECT_EQ(w.s->txtClient->text(), "Cedar");
}

// With nothing to list, a list opens as one empty row: Enter leaves it open,
// a click on the row only closes it, the focus back in its box.
TEST(InvoicePickers, AListOfNoRowsOnlyCloses)
{
    PickersWindow w(0, false);
    ASSERT_TRUE(w.s);
    for (const auto& l : {w.numbers(), w.clients()}) {
        SCOPED_TRACE(l.name);
        QTest::mouseClick(l.button, Qt::LeftButton);
        ASSERT_TRUE(l.grid->isVisible());
        EXPECT_EQ(l.grid->rowCount(), 1);
        w.key(l, Qt::Key_Return);
        EXPECT_TRUE(l.grid->isVisible());
        w.clickRow(l, 0);
        EXPECT_FALSE(l.grid->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), l.box);
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_TRUE(l.box->text().isEmpty());
    }
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();
}

// Clients that another workstation deleted after the list opened: a pick
// only closes the list, and the invoice stays as it was.
TEST(InvoicePickers, APickAfterEveryClientWasDeletedElsewhereOnlyCloses)
{
    PickersWindow w(1);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_EQ(w.s->gridDropDown2->rowCount(), 3);
    w.env.workstation("BETA", "2222")->state.gDatabase->execute("DELETE FROM Clients");
    w.clickRow(w.clients(), 1);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtClient);
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();
}

// Clients the file cannot give: the opening says so and no list opens; a
// pick from a list open before says so and closes it. Nothing is changed.
TEST(InvoicePickers, ClientsThatCannotBeReadAreTold)
{
    PickersWindow w(1);
    ASSERT_TRUE(w.s);
    {
        testing_support::FailingStatements broken = testing_support::FailingStatements::reads(w.env.dbPath(), "Clients");
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
        EXPECT_FALSE(w.s->gridDropDown2->isVisible());
        ASSERT_EQ(w.ws->prompt->texts().size(), 1);
        EXPECT_TRUE(w.ws->prompt->lastText().startsWith(app::Application::kFailureText)) << w.ws->prompt->lastText().toStdString();
    }
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    {
        testing_support::FailingStatements broken = testing_support::FailingStatements::reads(w.env.dbPath(), "Clients");
        w.ws->prompt->clear();
        w.clickRow(w.clients(), 1);
        EXPECT_FALSE(w.s->gridDropDown2->isVisible());
        ASSERT_EQ(w.ws->prompt->texts().size(), 1);
        EXPECT_TRUE(w.ws->prompt->lastText().startsWith(app::Application::kFailureText)) << w.ws->prompt->lastText().toStdString();
    }
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}

// The invoice numbers the file cannot give while the list pages through them:
// said once, and the screen's rows stay on the invoice shown, so that an edit
// which follows changes that invoice and no other.
TEST(InvoicePickers, NumbersThatCannotBeReadLeaveTheRowsOnTheInvoiceShown)
{
    PickersWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00002");
    {
        testing_support::FailingStatements broken = testing_support::FailingStatements::reads(w.env.dbPath(), "Invoices");
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
        EXPECT_FALSE(w.s->gridDropDown->isVisible());
        ASSERT_EQ(w.ws->prompt->texts().size(), 1) << w.ws->prompt->texts().join(" / ").toStdString();
        EXPECT_TRUE(w.ws->prompt->lastText().startsWith(app::Application::kFailureText)) << w.ws->prompt->lastText().toStdString();
    }
    w.s->recordset()->refresh();
    EXPECT_EQ(w.s->recordset()->bookmark(), w.invoices[1]);
    EXPECT_EQ(w.s->recordset()->field("Invoice Number").toString(), "00002");
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}

// A client another workstation deleted after the list opened, while others
// remain: the pick is typed into the name box, and the screen says that no
// client of that name is there to copy.
TEST(InvoicePickers, APickOfAClientDeletedElsewhereSaysItCannotBeFound)
{
    PickersWindow w(1);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_EQ(w.s->gridDropDown2->rowCount(), 3);
    w.env.workstation("BETA", "2222")->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] = 'Bravo'");
    w.clickRow(w.clients(), 1);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.ws->prompt->lastText(), "Unable to locate the Client record.");
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
    EXPECT_EQ(w.s->txtStreet->text(), "");   // the invoice's own address stays, not Bravo's
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
}

// A client's name typed by hand and then picked from the list fills the block
// from that client, as a pick of another name does: its address, its index
// and, as its balance, the invoice's Previous Balance, which the save stores
// and carries into the client's balance. The same over another client's
// address in an edit. The block already filled from the client picked is
// left as it is.
TEST(InvoicePickers, ANameTypedByHandThenPickedFillsTheBlockFromThatClient)
{
    PickersWindow w(1);
    ASSERT_TRUE(w.s);
    const qint64 baker = addClient(w.db(), "Baker Law LLC", m("250"));
    w.db().execute("UPDATE Clients SET Street = '12 Court St', City = 'Albany', State = 'NY', [Postal Code] = '12207', "
                   "Phone = '555-0100', [e-mail] = 'billing@baker.example' WHERE [Index] = ?",
                   {baker});
    const auto block = [&] {
        return QStringList{w.s->txtClient->text(), w.s->txtStreet->text(), w.s->txtCity->text(), w.s->txtState->text(),
                           w.s->txtZip->text(),    w.s->txtPhone->text(),  w.s->txtemail->text()};
    };
    const QStringList bakers{"Baker Law LLC", "12 Court St", "Albany", "NY", "12207", "555-0100", "billing@baker.example"};
    const auto typeAndPick = [&] {
        w.s->txtClient->setFocus();
        w.s->txtClient->selectAll();
        QTest::keyClicks(w.s->txtClient, "Baker Law LLC");
        QTest::keyClick(w.s->txtClient, Qt::Key_Tab);
        PickersWindow::settle();
        QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
        ASSERT_EQ(w.highlighted(w.clients()), "Baker Law LLC");
        w.key(w.clients(), Qt::Key_Return);
        EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    };

    // A new invoice for a client that owes money.
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    typeAndPick();
    EXPECT_EQ(block(), bakers);
    EXPECT_EQ(w.s->txtPrevBalance->text(), "$250.00");
    w.typeCell(0, invoices::kUnitPriceColumn, "100");
    const qint64 added = w.s->shownIndex();
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    ASSERT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(invoiceMoney(w.db(), added, "Previous Balance"), cur("250"));
    const Currency current = invoiceMoney(w.db(), added, "Current Balance");
    EXPECT_EQ(current, cur("250") + invoiceMoney(w.db(), added, "SubTotal") + invoiceMoney(w.db(), added, "Tax"));
    EXPECT_EQ(clientBalance(w.db(), "Baker Law LLC"), current);
    EXPECT_EQ(w.db().scalar("SELECT [Client Index] FROM Invoices WHERE [Index] = ?", {added}).toLongLong(), baker);
    EXPECT_EQ(w.db().scalar("SELECT Street FROM Invoices WHERE [Index] = ?", {added}).toString(), "12 Court St");

    // Picked again while the block holds that client: the list only closes, the block as it is.
    w.s->txtStreet->setFocus();
    w.s->txtStreet->selectAll();
    QTest::keyClicks(w.s->txtStreet, "Suite 4");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    w.key(w.clients(), Qt::Key_Return);
    EXPECT_EQ(w.s->txtStreet->text(), "Suite 4");
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);

    // Acme's invoice in an edit: the name typed over Acme's address, then picked.
    QTest::mouseClick(w.s->cmdFindPrev, Qt::LeftButton);
    ASSERT_EQ(w.s->txtClient->text(), "Acme");
    ASSERT_EQ(w.s->txtStreet->text(), "");
    w.s->txtStreet->setFocus();
    QTest::keyClicks(w.s->txtStreet, "1 Main St");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    typeAndPick();
    EXPECT_EQ(block(), bakers);
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
}

// The client of a browsed invoice was renamed since, and another client now
// holds the old name the invoice shows. Picking that name is picking another
// client: it starts the edit and fills the block and the Previous Balance
// from the client that holds the name now.
TEST(InvoicePickers, ANameNowHeldByAnotherClientPickedWhileBrowsingStartsTheEditWithThatClient)
{
    PickersWindow w(1);
    ASSERT_TRUE(w.s);
    data::Database& db = w.db();
    const qint64 renamed = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Index] = ?", {renamed, w.invoices[0]});
    db.execute("UPDATE Clients SET [Client Name] = 'Acme Holdings' WHERE [Index] = ?", {renamed});
    const qint64 newAcme = addClient(db, "Acme", m("99"));
    db.execute("UPDATE Clients SET Street = '7 New Rd', City = 'Tromso' WHERE [Index] = ?", {newAcme});
    w.s->TimerTick();
    ASSERT_EQ(w.s->mode, app::Mode::Browse);
    ASSERT_EQ(w.s->txtClient->text(), "Acme");

    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_EQ(w.highlighted(w.clients()), "Acme");
    w.key(w.clients(), Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->txtClient->text(), "Acme");
    EXPECT_EQ(w.s->txtStreet->text(), "7 New Rd");
    EXPECT_EQ(w.s->txtCity->text(), "Tromso");
    EXPECT_EQ(w.totals(), "$10.00 $1.00 $99.00 $0.00 $110.00");
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    ASSERT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM Invoices WHERE [Index] = ?", {w.invoices[0]}).toLongLong(), newAcme);
}
