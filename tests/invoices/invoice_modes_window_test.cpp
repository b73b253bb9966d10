// What the user of the invoice screens sees in each situation, through the
// main window: which buttons show and which take a click, which boxes take
// typing, what the totals say, and what a pick from each drop-down list puts
// on the screen. Both the entry screen and the archived-invoice screen.
#include "InvoiceWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

struct ModesWindow : InvoiceWindowFixture {
    // `rows`: whether the tables hold an invoice (Acme's, items 25 and 15 at
    // 10%), and an archived one.
    explicit ModesWindow(bool rows, const QString& screen = app::screens::frmInvoice)
    {
        data::Database& db = *ws->state.gDatabase;
        addClient(db, "Acme", m("44"));
        db.execute("UPDATE Clients SET Street = '1 Main St', City = 'Oslo' WHERE [Client Name] = 'Acme'");
        addClient(db, "Bravo", m("12.3456"));
        db.execute("UPDATE Clients SET Street = '9 High St', City = 'Bergen' WHERE [Client Name] = 'Bravo'");
        if (rows) {
            const qint64 inv = insertInvoice(db, "00001", "Acme", m("0"), m("40"), m("4"), m("0"), m("44"));
            insertItem(db, inv, "A1", "25", "10");
            insertItem(db, inv, "A2", "15", "10");
            db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], [Previous Balance], SubTotal, Tax, "
                       "Payment, [Current Balance]) VALUES ('A0001', 'Acme', ?, ?, ?, ?, ?)",
                       {m("0"), m("5"), m("0"), m("0"), m("5")});
            insertArchivedItem(db, db.lastInsertId(), "X1", "5");
        }
        open(screen);
    }

    // Every named button and box of the screen: the buttons shown (those
    // that take no click marked "-"), then the boxes that take no typing.
    std::string seen() const
    {
        QStringList buttons, closed;
        for (QPushButton* b : s->findChildren<QPushButton*>()) {
            if (b->objectName().isEmpty() || b->objectName().startsWith("qt_") || !b->isVisible()) continue;
            buttons << b->objectName() + (b->isEnabled() ? "" : "-");
        }
        for (QWidget* w : s->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QTextEdit*>(w) && !qobject_cast<QTableView*>(w)) continue;
            // The drop-down lists (closed), the blank box behind a long one, and
            // the boxes that only draw a borderless box's frame.
            if (qobject_cast<QTableWidget*>(w) || w->objectName() == "txtBackground" || w->focusPolicy() == Qt::NoFocus)
                continue;
            const auto* box = qobject_cast<QLineEdit*>(w);
            if (!w->isEnabled() || (box && box->isReadOnly())) closed << w->objectName();
        }
        buttons.sort();
        closed.sort();
        return ("buttons: " + buttons.join(" ") + " | closed: " + closed.join(" ")).toStdString();
    }
    std::string totals() const
    {
        return (s->lblSubTotal->text() + " " + s->lblTax->text() + " " + s->txtPrevBalance->text() + " " +
                s->txtPayment->text() + " " + s->lblCurrentBalance->text())
            .toStdString();
    }
};

const char* const kBrowseButtons =
    "cmdAdd cmdArchive cmdClients cmdClose cmdDateOpen cmdDelete cmdDeleteItem cmdEmail cmdFindNext cmdFindPrev "
    "cmdGrid- cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint cmdPrintPopup cmdSend";

} // namespace

TEST(InvoiceModesWindow, EachSituationShowsItsButtonsBoxesAndTotals)
{
    ModesWindow w(true);
    ASSERT_TRUE(w.s);
    EXPECT_EQ(w.seen(), std::string("buttons: ") + kBrowseButtons + " | closed: ");
    EXPECT_EQ(w.totals(), "$40.00 $4.00 $0.00 $0.00 $44.00");

    // An edit, started by typing.
    QTest::keyClicks(w.s->txtCity, "z");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.seen(), "buttons: cmdArchive- cmdCancel cmdClients cmdDateOpen cmdDelete- cmdDeleteItem cmdEmail "
                        "cmdFindNext- cmdFindPrev- cmdGrid- cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint- "
                        "cmdPrintPopup cmdSave cmdSend- | closed: ");
    w.s->cmdCancel_Click();
    EXPECT_EQ(w.seen(), std::string("buttons: ") + kBrowseButtons + " | closed: ");

    // An add: a new number, today's date, the first item line, no totals yet.
    w.s->cmdAdd_Click();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.seen(), "buttons: cmdArchive- cmdCancel cmdClients cmdDateOpen cmdDelete- cmdDeleteItem cmdEmail "
                        "cmdFindNext- cmdFindPrev- cmdGrid- cmdHelp- cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint- "
                        "cmdPrintPopup cmdSave cmdSend- | closed: ");
    EXPECT_EQ(w.totals(), "  $0.00  ");
    EXPECT_EQ(w.s->items().rowCount(), 1);

    // The client picked: its address and balance, and the totals worked out.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->gridDropDown2->item(0, 1)->text(), "Acme");
    EXPECT_EQ(w.s->gridDropDown2->item(1, 1)->text(), "Bravo");
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Down);
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
    EXPECT_EQ(w.s->txtStreet->text(), "9 High St");
    EXPECT_EQ(w.s->txtCity->text(), "Bergen");
    EXPECT_EQ(w.totals(), "$0.00 $0.00 $12.3456 $0.00 $12.3456");
    w.s->cmdCancel_Click();
    ASSERT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");

    // The invoice picker while browsing shows the invoice picked, and starts nothing.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->gridDropDown->item(0, 1)->text(), "00001");
    QTest::keyClick(w.s->gridDropDown, Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.totals(), "$40.00 $4.00 $0.00 $0.00 $44.00");

    // A client picked while browsing starts the edit of the invoice shown.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Down);
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Return);
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
    EXPECT_EQ(w.totals(), "$40.00 $4.00 $12.3456 $0.00 $56.3456");
    w.s->cmdCancel_Click();
    EXPECT_EQ(w.totals(), "$40.00 $4.00 $0.00 $0.00 $44.00");
}

TEST(InvoiceModesWindow, AnEmptyTableShowsWhatCanStartAnInvoice)
{
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(screen.toStdString());
        ModesWindow w(false, screen);
        ASSERT_TRUE(w.s);
        if (screen == app::screens::frmInvoice) {
            EXPECT_EQ(w.seen(), "buttons: cmdAdd cmdArchive- cmdClients cmdClose cmdDateOpen cmdDelete- cmdDeleteItem- "
                                "cmdEmail cmdFindNext- cmdFindPrev- cmdGrid- cmdHelp cmdInsert- cmdOpenGrid "
                                "cmdOpenGrid2 cmdPrint- cmdPrintPopup cmdSend- | closed: ");
        } else {
            // The archive adds no invoice: every box and its buttons are closed.
            EXPECT_EQ(w.seen(), "buttons: cmdClients cmdClose cmdDateOpen- cmdDelete- cmdDeleteItem- cmdEmail cmdFindNext- "
                                "cmdFindPrev- cmdGrid- cmdHelp cmdInsert- cmdOpenGrid- cmdOpenGrid2- cmdPrint- "
                                "cmdPrintPopup | closed: txtCity txtClient txtComments txtDate txtFax txtInvoice txtMyCity "
                                "txtMyFax txtMyName txtMyPhone txtMyPostalCode txtMyState txtMyStreet txtMyWeb txtMyemail "
                                "txtPayment txtPhone txtPrevBalance txtState txtStreet txtZip txtemail");
        }
        EXPECT_EQ(w.totals(), "  $0.00  ");
    }
}

TEST(InvoiceModesWindow, TheArchivedInvoiceScreenInEachSituation)
{
    ModesWindow w(true, app::screens::frmInvoiceArchive);
    ASSERT_TRUE(w.s);
    // The number is only ever picked; nothing is added, sent or archived.
    EXPECT_EQ(w.seen(), "buttons: cmdClients cmdClose cmdDateOpen cmdDelete cmdDeleteItem cmdEmail cmdFindNext cmdFindPrev "
                        "cmdGrid- cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint cmdPrintPopup | closed: txtInvoice");
    EXPECT_EQ(w.totals(), "$5.00 $0.00 $0.00 $0.00 $5.00");
    QTest::keyClicks(w.s->txtCity, "z");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.seen(), "buttons: cmdCancel cmdClients cmdDateOpen cmdDelete- cmdDeleteItem cmdEmail cmdFindNext- "
                        "cmdFindPrev- cmdGrid- cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint- cmdPrintPopup "
                        "cmdSave | closed: txtInvoice");
    w.s->cmdCancel_Click();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}
