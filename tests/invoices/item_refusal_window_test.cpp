// A value refused in an invoice, in the main window with another screen open
// beside the invoice and the program's own modal message box: the refusal is
// told once, the focus goes back to the refused box or cell, the invoice
// screen stays in front, its add or edit goes on, and Cancel always cancels.
// Alt+S takes the cell being typed as a click on Save does, and what is typed
// right after a click on an item cell is kept.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "support/ModalPrompt.h"
#include "support/OtherScreen.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

using namespace invoice_test;
using invoices::kDescriptionColumn;
using invoices::kItemIdColumn;
using invoices::kTaxColumn;
using invoices::kUnitPriceColumn;

namespace {

qint64 insertArchived(data::Database& db, const QString& number, const QString& client, const char* sub)
{
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], "
               "SubTotal, Tax, Payment, [Current Balance]) VALUES (?, '2023-05-01', ?, ?, ?, ?, ?, ?)",
               {number, client, m("0"), m(sub), m("0"), m("0"), m(sub)});
    return db.lastInsertId();
}

// The invoice screen (or the archived one) open in the main window beside
// another screen, as the Selection Menu stands beside it, with the program's
// modal message boxes.
struct RefusalWindow : InvoiceWindowFixture {
    testing_support::ModalPrompt modal;
    qint64 invoice = 0, archived = 0;
    QPointer<QMdiSubWindow> other;
    bool archive = false;

    explicit RefusalWindow(bool onArchive = false) : archive(onArchive)
    {
        addClient(db(), "Acme", m("40"));
        invoice = insertInvoice(db(), "00001", "Acme", m("0"), m("40"), m("0"), m("0"), m("40"));
        insertItem(db(), invoice, "A1", "25", "0");
        insertItem(db(), invoice, "A2", "15", "0");
        archived = insertArchived(db(), "A-1", "Acme", "40");
        insertArchivedItem(db(), archived, "B1", "25");
        insertArchivedItem(db(), archived, "B2", "15");
        ws->state.prompt = &modal;
        mdi = std::make_unique<app::MainMDI>(ws->state);
        invoices::registerInvoiceScreens(*mdi);
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        other = testing_support::openOtherScreen(mdi->mdiArea());
        settle();
        s = qobject_cast<invoices::frmInvoice*>(
            mdi->openScreen(archive ? app::screens::frmInvoiceArchive : app::screens::frmInvoice));
        settle();
    }
    QLineEdit* editor() { return shownEditor(grid()); }
    QLineEdit* enter(int row, int col)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, col));
        return editor();
    }
    // Types `text` over the cell, as a user opening it does.
    void typeInto(int row, int col, const QString& text)
    {
        QLineEdit* e = enter(row, col);
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e, text);
    }
    void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        wait();
    }
    // The events a box leaves behind, and the activation the desktop gives back after it.
    static void wait()
    {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            settle();
        }
    }
    QString table() const { return archive ? "InvoicesArchive" : "Invoices"; }
    QString itemTable() const { return archive ? "InvoiceItemsArchive" : "InvoiceItems"; }
    qint64 shown() const { return archive ? archived : invoice; }
    QVariant stored(const QString& column)
    {
        return db().scalar("SELECT [" + column + "] FROM " + table() + " WHERE [Index] = ?", {shown()});
    }
    QVariant storedItem(const QString& column, int n)
    {
        return db().scalar("SELECT [" + column + "] FROM " + itemTable() +
                               " WHERE [Invoice Index] = ? ORDER BY [Index] LIMIT 1 OFFSET ?",
                           {shown(), n});
    }
    // The refused cell is current again, its editor over it with the focus and
    // the refused text as typed, as a box keeps what was typed (left by a key,
    // selected, so that typing replaces it).
    void expectBackOn(int row, int col, const QString& typed, bool selected = true)
    {
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), editor());
        EXPECT_EQ(grid()->currentIndex().row(), row);
        EXPECT_EQ(grid()->currentIndex().column(), col);
        EXPECT_EQ(editor()->text(), typed);
        if (selected) EXPECT_EQ(editor()->selectedText(), typed);
    }
    // The user mends the refused cell: its text typed over.
    void mend(const QString& text)
    {
        ASSERT_NE(editor(), nullptr);
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
    }
    void expectInFront()
    {
        EXPECT_EQ(mdi->mdiArea()->activeSubWindow(), frame());
        EXPECT_TRUE(s->cmdCancel->isVisible());
    }
};

const QString kTaxRefused = "The value of 'x' is not a valid numerical value.";
const QString kPriceRefused = "The value of 'abc' is not a valid currency format.";

} // namespace

// Tab from a refused cell: the message once, the editor back on the refused
// cell, the edit and what it typed kept, the screen in front with its Cancel.
TEST(ItemRefusalWindow, TabFromARefusedCellKeepsTheWorkAndGoesBackToTheCell)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* what;
        bool archive;
        int column;
        const char* typed;
        QString message;
    };
    const Case cases[] = {
        {"Tx%", false, kTaxColumn, "x", kTaxRefused},
        {"Unit Price", false, kUnitPriceColumn, "abc", kPriceRefused},
        {"archived Tx%", true, kTaxColumn, "x", kTaxRefused},
        {"archived Unit Price", true, kUnitPriceColumn, "abc", kPriceRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefusalWindow w(c.archive);
        ASSERT_TRUE(w.s);
        QTest::keyClicks(w.s->txtStreet, "New St");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.typeInto(1, kTaxColumn, "8");   // an earlier cell of the edit
        w.typeInto(0, c.column, c.typed);
        w.modal.clear();
        QTest::keyClick(w.editor(), Qt::Key_Tab);
        RefusalWindow::wait();
        EXPECT_EQ(w.modal.texts(), QStringList{c.message});
        EXPECT_EQ(w.modal.deepest, 1);
        EXPECT_EQ(w.s->mode, app::Mode::Edit);
        EXPECT_EQ(w.s->txtStreet->text(), "New St");
        EXPECT_EQ(cellShown(w.grid(), 1, kTaxColumn), "8");
        w.expectInFront();
        w.expectBackOn(0, c.column, c.typed);

        w.mend("5");
        w.click(w.s->cmdSave);
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_EQ(w.stored("Street").toString(), "New St");
        EXPECT_EQ(w.storedItem("Tx%", 1).toDouble(), 8.0);
    }
}

// A new invoice: its client and its item stay after a refused Tx% and Tab,
// and are saved.
TEST(ItemRefusalWindow, ANewInvoiceOutlivesARefusedTaxPercentAndTab)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    RefusalWindow w;
    ASSERT_TRUE(w.s);
    w.s->cmdAdd_Click();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    const qint64 added = w.s->shownIndex();
    QTest::keyClicks(w.s->txtClient, "Neukunde GmbH");
    w.s->txtStreet->setFocus();
    RefusalWindow::wait();
    ASSERT_EQ(w.grid()->model()->rowCount(), 1);
    w.typeInto(0, kDescriptionColumn, "Protokoll");
    QTest::keyClick(w.editor(), Qt::Key_Return);
    QTest::keyClicks(w.editor(), "45.00");
    QTest::keyClick(w.editor(), Qt::Key_Return);
    ASSERT_EQ(w.grid()->currentIndex().column(), kTaxColumn);
    QTest::keyClicks(w.editor(), "x");
    w.modal.clear();
    QTest::keyClick(w.editor(), Qt::Key_Tab);
    RefusalWindow::wait();
    EXPECT_EQ(w.modal.texts(), QStringList{kTaxRefused});
    EXPECT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->shownIndex(), added);
    EXPECT_EQ(w.s->txtClient->text(), "Neukunde GmbH");
    w.expectInFront();
    w.expectBackOn(0, kTaxColumn, "x");

    w.mend("0");
    w.click(w.s->cmdSave);
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.db().scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {added}).toString(), "Neukunde GmbH");
    EXPECT_EQ(w.db().scalar("SELECT [Item Description] FROM InvoiceItems WHERE [Invoice Index] = ?", {added}).toString(),
              "Protokoll");
    EXPECT_EQ(invoices::storedMoney(
                  w.db().scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ?", {added})),
              cur("45"));
}

// A refused cell left by a click on another control, Save among them: the
// message once, the focus back in the editor over the refused cell, nothing
// saved. Left for Cancel, nothing is said and the edit is cancelled.
TEST(ItemRefusalWindow, ARefusedCellLeftByAClickGoesBackToTheCellUnlessForCancel)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* what;
        int column;
        const char* typed;
        QString message;
        QPushButton* invoices::frmInvoice::*button;   // none: the Comments box
    };
    const Case cases[] = {
        {"Tx%, Comments", kTaxColumn, "x", "The value of 'x' is not a valid numeric value.", nullptr},
        {"Tx%, Save", kTaxColumn, "x", "The value of 'x' is not a valid numeric value.", &invoices::frmInvoice::cmdSave},
        {"Unit Price, Save", kUnitPriceColumn, "abc", kPriceRefused, &invoices::frmInvoice::cmdSave},
        {"Tx%, Cancel", kTaxColumn, "x", "", &invoices::frmInvoice::cmdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefusalWindow w;
        ASSERT_TRUE(w.s);
        QTest::keyClicks(w.s->txtStreet, "New St");
        w.typeInto(0, c.column, c.typed);
        w.modal.clear();
        QWidget* target = c.button ? static_cast<QWidget*>(w.s->*c.button) : w.s->txtComments->viewport();
        w.click(target);
        if (c.button == &invoices::frmInvoice::cmdCancel) {
            EXPECT_TRUE(w.modal.texts().isEmpty());
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            EXPECT_TRUE(w.stored("Select").isNull());
            EXPECT_TRUE(w.stored("Street").toString().isEmpty());
            continue;
        }
        EXPECT_EQ(w.modal.texts(), QStringList{c.message});
        EXPECT_EQ(w.modal.deepest, 1);
        EXPECT_EQ(w.s->mode, app::Mode::Edit);
        EXPECT_EQ(w.stored("Select").toString(), "ALPHA");   // not saved
        w.expectInFront();
        w.expectBackOn(0, c.column, c.typed, false);
    }
}

// A refused Payment left by a click on Save: told once, the focus back in
// the box, nothing saved; left for Cancel, the edit is cancelled unasked.
TEST(ItemRefusalWindow, ARefusedPaymentLeftForSaveGoesBackToTheBoxAndForCancelCancels)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Save");
        testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
        RefusalWindow w;
        ASSERT_TRUE(w.s);
        w.s->txtPayment->setFocus();
        w.s->txtPayment->selectAll();
        QTest::keyClicks(w.s->txtPayment, "zz");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.modal.clear();
        w.click(cancel ? w.s->cmdCancel : w.s->cmdSave);
        if (cancel) {
            EXPECT_TRUE(w.modal.texts().isEmpty());
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            EXPECT_TRUE(w.stored("Select").isNull());
            continue;
        }
        EXPECT_EQ(w.modal.texts(), QStringList{"The value of 'zz' is not a valid numerical value."});
        EXPECT_EQ(w.modal.deepest, 1);
        EXPECT_EQ(w.s->mode, app::Mode::Edit);
        EXPECT_EQ(w.stored("Select").toString(), "ALPHA");
        w.expectInFront();
        EXPECT_EQ(QApplication::focusWidget(), w.s->txtPayment);
    }
}

// Alt+S with a cell still being typed saves what it holds, as a click on
// Save does, in the region's own forms.
TEST(ItemRefusalWindow, AltSTakesTheCellBeingTyped)
{
    struct Case {
        const char* what;
        bool archive;
        QLocale region;
        int column;
        const char* typed;
        std::function<void(RefusalWindow&)> check;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"price", false, us, kUnitPriceColumn, "10",
         [](RefusalWindow& w) {
             EXPECT_EQ(invoices::storedMoney(w.storedItem("Unit Price", 0)), cur("10"));
             EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "SubTotal"), cur("25"));
         }},
        {"German price", false, de, kUnitPriceColumn, "12,50",
         [](RefusalWindow& w) { EXPECT_EQ(invoices::storedMoney(w.storedItem("Unit Price", 0)), cur("12.5")); }},
        {"description", false, us, kDescriptionColumn, "Brief lang",
         [](RefusalWindow& w) { EXPECT_EQ(w.storedItem("Item Description", 0).toString(), "Brief lang"); }},
        {"archived price", true, us, kUnitPriceColumn, "30",
         [](RefusalWindow& w) { EXPECT_EQ(invoices::storedMoney(w.storedItem("Unit Price", 0)), cur("30")); }},
        {"archived German price", true, de, kUnitPriceColumn, "30,75",
         [](RefusalWindow& w) { EXPECT_EQ(invoices::storedMoney(w.storedItem("Unit Price", 0)), cur("30.75")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::RegionScope region(c.region);
        RefusalWindow w(c.archive);
        ASSERT_TRUE(w.s);
        w.typeInto(0, c.column, c.typed);
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        QTest::keyClick(w.editor(), Qt::Key_S, Qt::AltModifier);
        RefusalWindow::wait();
        EXPECT_TRUE(w.modal.texts().isEmpty()) << w.modal.lastText().toStdString();
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        c.check(w);
    }
}

// Alt+S on a refused cell: told once, the editor back on it, nothing saved.
TEST(ItemRefusalWindow, AltSOnARefusedCellSavesNothing)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    RefusalWindow w;
    ASSERT_TRUE(w.s);
    w.typeInto(0, kUnitPriceColumn, "abc");
    QTest::keyClick(w.editor(), Qt::Key_S, Qt::AltModifier);
    RefusalWindow::wait();
    EXPECT_EQ(w.modal.texts(), QStringList{kPriceRefused});
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.stored("Select").toString(), "ALPHA");
    w.expectInFront();
    w.expectBackOn(0, kUnitPriceColumn, "abc", false);
}

// An amount the desktop's region refuses ("1.5" where the decimal mark is a
// comma) stays in its cell as typed, as a money box keeps it, never replaced
// by a value nobody typed; mended, it is saved.
TEST(ItemRefusalWindow, ARefusedAmountStaysInItsCellAsTyped)
{
    struct Case {
        const char* what;
        QLocale region;
        int column;
        const char* typed;
        const char* mended;
        const char* stored;   // the Unit Price saved
    };
    const Case cases[] = {
        {"German price with a point", QLocale(QLocale::German, QLocale::Germany), kUnitPriceColumn, "1.5", "1,5", "1.5"},
        {"United States price", QLocale(QLocale::English, QLocale::UnitedStates), kUnitPriceColumn, "1,5x", "1.5", "1.5"},
        {"German Tx%", QLocale(QLocale::German, QLocale::Germany), kTaxColumn, "x", "0", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::RegionScope region(c.region);
        RefusalWindow w;
        ASSERT_TRUE(w.s);
        w.typeInto(0, c.column, c.typed);
        w.modal.clear();
        QTest::keyClick(w.editor(), Qt::Key_Tab);
        RefusalWindow::wait();
        EXPECT_EQ(w.modal.texts().size(), 1) << w.modal.texts().join(" / ").toStdString();
        w.expectBackOn(0, c.column, c.typed);
        w.mend(c.mended);
        w.click(w.s->cmdSave);
        EXPECT_EQ(w.s->mode, app::Mode::Browse) << w.modal.texts().join(" / ").toStdString();
        EXPECT_EQ(invoices::storedMoney(w.storedItem("Unit Price", 0)), cur(c.stored));
    }
}

// A click on the item cell that is current already opens its editor at once,
// as a click on any other cell does, so what is typed right after the click is
// kept: the Item ID of a new invoice's first line clicked after the client's
// name, and a cell clicked again after a header box. Every cell typed is
// saved, in either region.
TEST(ItemRefusalWindow, TypingRightAfterAClickOnTheCurrentCellIsKept)
{
    struct Case {
        const char* what;
        bool archive;
        bool newInvoice;   // else the cell is clicked, then a header box, then the cell again
    };
    const Case cases[] = {
        {"a new invoice after the client's name", false, true},
        {"an invoice, the cell again after the street", false, false},
        {"an archived invoice, the cell again after the street", true, false},
    };
    for (const QLocale& region : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        testing_support::RegionScope scope(region);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + region.name().toStdString());
            RefusalWindow w(c.archive);
            ASSERT_TRUE(w.s);
            qint64 invoice = w.shown();
            const QPoint idCell = w.grid()->visualRect(w.grid()->model()->index(0, kItemIdColumn)).center();
            if (c.newInvoice) {
                w.click(w.s->cmdAdd);
                ASSERT_EQ(w.s->mode, app::Mode::Add);
                invoice = w.s->shownIndex();
                w.click(w.s->txtClient);
                QTest::keyClicks(w.s->txtClient, "Neukunde GmbH");
                ASSERT_EQ(w.grid()->model()->rowCount(), 1);
            } else {
                QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, idCell);
                RefusalWindow::wait();
                ASSERT_NE(w.editor(), nullptr);
                w.click(w.s->txtStreet);
            }
            QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, idCell);
            // The user types at once, within the time a second click would make a double-click.
            EXPECT_NE(w.editor(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), w.editor());
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), "D1");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "Protokoll");
            w.click(w.s->cmdSave);
            EXPECT_TRUE(w.modal.texts().isEmpty()) << w.modal.lastText().toStdString();
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            const auto first = w.db().rows("SELECT [Item ID], [Item Description] FROM " + w.itemTable() +
                                               " WHERE [Invoice Index] = ? ORDER BY [Index] LIMIT 1",
                                           {invoice});
            ASSERT_EQ(first.size(), 1u);
            EXPECT_EQ(first[0][0].toString(), "D1");
            EXPECT_EQ(first[0][1].toString(), "Protokoll");
        }
    }
}

// A character typed into any item cell of an invoice another workstation is
// editing: the lock is told once, the cell shows its stored text again, and
// the user goes on (the same cell, another one, and the invoice's edit once
// the other workstation lets go), with the invoice, maximised or not, still
// in front of the screen beside it. The screen's timer ticks while the
// message is read, refilling the grid whose cell editor took the key.
TEST(ItemRefusalWindow, TypingIntoAnItemOfAnInvoiceHeldElsewhereIsToldAndTheUserGoesOn)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* what;
        bool archive;
        int column;
        const char* typed;
        const char* field;   // the item's column the typing is saved into
    };
    const Case cases[] = {
        {"Item ID", false, kItemIdColumn, "x", "Item ID"},
        {"Item Description", false, kDescriptionColumn, "x", "Item Description"},
        {"Unit Price", false, kUnitPriceColumn, "5", "Unit Price"},
        {"Tx%", false, kTaxColumn, "5", "Tx%"},
        {"archived Item ID", true, kItemIdColumn, "x", "Item ID"},
        {"archived Item Description", true, kDescriptionColumn, "x", "Item Description"},
        {"archived Unit Price", true, kUnitPriceColumn, "5", "Unit Price"},
        {"archived Tx%", true, kTaxColumn, "5", "Tx%"},
    };
    for (const bool maximised : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (maximised ? ", maximised" : ""));
            RefusalWindow w(c.archive);
            ASSERT_TRUE(w.s);
            if (maximised) {
                w.frame()->showMaximized();
                RefusalWindow::wait();
            }
            w.modal.whileUp = [&w] { w.s->TimerTick(); };
            auto other = w.env.workstation("WS-A", "2222");
            ASSERT_TRUE(other->state.locks().takeLock(w.table(), w.shown()));
            const QString stored = cellShown(w.grid(), 0, c.column), stored1 = cellShown(w.grid(), 1, c.column);
            const QString lockText = "Record is currently locked by Computer: WS-A.";

            w.typeInto(0, c.column, c.typed);
            RefusalWindow::wait();
            EXPECT_EQ(w.modal.texts(), QStringList{lockText});
            EXPECT_EQ(w.modal.deepest, 1);
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            EXPECT_EQ(cellShown(w.grid(), 0, c.column), stored);
            EXPECT_EQ(w.stored("Select").toString(), "WS-A");
            EXPECT_EQ(w.mdi->mdiArea()->activeSubWindow(), w.frame());
            EXPECT_EQ(w.frame()->isMaximized(), maximised);
            EXPECT_TRUE(QApplication::focusWidget() && w.s->isAncestorOf(QApplication::focusWidget()));

            // Typing on, in the same cell and in the next row's, is told each time.
            w.modal.clear();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), c.typed);
            RefusalWindow::wait();
            w.typeInto(1, c.column, c.typed);
            RefusalWindow::wait();
            EXPECT_EQ(w.modal.texts(), (QStringList{lockText, lockText}));
            EXPECT_EQ(cellShown(w.grid(), 1, c.column), stored1);
            EXPECT_EQ(w.mdi->mdiArea()->activeSubWindow(), w.frame());

            // Once the other workstation lets go, typing starts this one's edit and is kept.
            ASSERT_TRUE(other->state.locks().releaseLock(w.table(), w.shown()));
            w.modal.clear();
            w.typeInto(0, c.column, c.typed);
            RefusalWindow::wait();
            EXPECT_TRUE(w.modal.texts().isEmpty()) << w.modal.lastText().toStdString();
            EXPECT_EQ(w.s->mode, app::Mode::Edit);
            ASSERT_NE(w.editor(), nullptr);
            EXPECT_EQ(w.editor()->text(), c.typed);
            w.click(w.s->cmdSave);
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            const QVariant saved = w.storedItem(c.field, 0);
            if (c.column == kUnitPriceColumn) EXPECT_EQ(invoices::storedMoney(saved), cur(c.typed));
            else if (c.column == kTaxColumn) EXPECT_EQ(saved.toDouble(), 5.0);
            else EXPECT_EQ(saved.toString(), c.typed);
        }
    }
}

// The same typing into an invoice the user reached through the number list
// beside "Invoice No:" (a click on its row, or its keys), into a cell clicked
// and left with Enter, or opened by a double-click: the lock is told once,
// the cell shows its stored text again, and the file keeps the item. An
// Enter typed on at once, which reaches the message as it comes up, before
// anyone could have read it, does not answer it: the user reads the message
// and answers it.
TEST(ItemRefusalWindow, TypingIntoAnItemOfAnInvoicePickedFromTheListHeldElsewhereIsTold)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    // The Enter typed on must meet the box while it still leaves keys unread,
    // however long a loaded machine takes to deliver it.
    ui::QtPrompt::setKeysUnreadFor(3'600'000);
    const auto readAgain = qScopeGuard([] { ui::QtPrompt::setKeysUnreadFor(500); });
    enum class Reach { ClickOnTheRow, Keys };
    enum class Open { ClickThenType, DoubleClickThenType };
    struct Case {
        const char* what;
        bool archive;
        Reach reach;
        int column;
        Open open;
        char typed;
        bool enterAtOnce;   // else Enter once the message is answered
    };
    const Case cases[] = {
        {"Unit Price, row clicked", false, Reach::ClickOnTheRow, kUnitPriceColumn, Open::ClickThenType, '5', true},
        {"Tx%, row clicked", false, Reach::ClickOnTheRow, kTaxColumn, Open::ClickThenType, '5', true},
        {"Item Description, row clicked", false, Reach::ClickOnTheRow, kDescriptionColumn, Open::ClickThenType, '5', true},
        {"Unit Price double-clicked, row clicked", false, Reach::ClickOnTheRow, kUnitPriceColumn,
         Open::DoubleClickThenType, '7', true},
        {"Unit Price, keys, Enter after the message", false, Reach::Keys, kUnitPriceColumn, Open::ClickThenType, '5',
         false},
        {"Item Description double-clicked, keys", false, Reach::Keys, kDescriptionColumn, Open::DoubleClickThenType,
         '7', true},
        {"archived Unit Price, row clicked", true, Reach::ClickOnTheRow, kUnitPriceColumn, Open::ClickThenType, '5',
         true},
        {"archived Tx% double-clicked, keys, Enter after the message", true, Reach::Keys, kTaxColumn,
         Open::DoubleClickThenType, '7', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefusalWindow w(c.archive);
        ASSERT_TRUE(w.s);
        // A second invoice, held by another workstation typing into it.
        const qint64 held = c.archive ? insertArchived(w.db(), "A-2", "Acme", "2")
                                      : insertInvoice(w.db(), "00002", "Acme", m("0"), m("2"), m("0"), m("0"), m("2"));
        if (c.archive) insertArchivedItem(w.db(), held, "C1", "2");
        else insertItem(w.db(), held, "C1", "2", "0");
        const auto storedItem = [&w, &c, held] {
            return w.db().rows(QString("SELECT [Item ID], [Item Description], [Unit Price], [Tx%] FROM ") +
                                   (c.archive ? "InvoiceItemsArchive" : "InvoiceItems") + " WHERE [Invoice Index] = ?",
                               {held});
        };
        const auto itemBefore = storedItem();
        ASSERT_EQ(itemBefore.size(), 1u);
        auto other = w.env.workstation("WS-A", "2222");
        ASSERT_TRUE(other->state.locks().takeLock(w.table(), held));

        // The number list: opened by its button, the held invoice picked.
        w.click(w.s->cmdOpenGrid);
        QTableWidget* list = w.s->gridDropDown;
        ASSERT_TRUE(list->isVisible());
        const QString number = c.archive ? "A-2" : "00002";
        const QList<QTableWidgetItem*> found = list->findItems(number, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        if (c.reach == Reach::ClickOnTheRow) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        } else {
            while (list->currentRow() < found.front()->row()) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        RefusalWindow::wait();
        ASSERT_FALSE(list->isVisible());
        ASSERT_EQ(w.s->txtInvoice->text(), number);
        ASSERT_EQ(w.s->shownIndex(), held);
        EXPECT_EQ(w.s->lblStatus()->text(), "Locked By:\r\nWS-A");
        ASSERT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_TRUE(w.modal.texts().isEmpty()) << w.modal.lastText().toStdString();

        const QString stored = cellShown(w.grid(), 0, c.column);
        const QPoint cell = w.grid()->visualRect(w.grid()->model()->index(0, c.column)).center();
        if (c.open == Open::ClickThenType) QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cell);
        else QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, cell);
        RefusalWindow::wait();
        QWidget* typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        ASSERT_EQ(typing, w.editor());
        if (c.enterAtOnce) {
            // The Enter typed on goes where the keyboard is when it arrives: to the message, just come up.
            w.modal.whileUp = [] {
                for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                        nullptr, t, Qt::Key_Return, Qt::NoModifier, "\r");
            };
        }
        QTest::keyClicks(typing, QString(QChar(c.typed)));
        RefusalWindow::wait();
        if (!c.enterAtOnce && QApplication::focusWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        RefusalWindow::wait();

        EXPECT_EQ(w.modal.texts(), QStringList{"Record is currently locked by Computer: WS-A."});
        EXPECT_EQ(w.modal.answered(), 1);
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_EQ(w.s->shownIndex(), held);
        EXPECT_EQ(cellShown(w.grid(), 0, c.column), stored);
        EXPECT_EQ(storedItem(), itemBefore);
        EXPECT_EQ(w.db().scalar("SELECT [Select] FROM " + w.table() + " WHERE [Index] = ?", {held}).toString(), "WS-A");
    }
}
