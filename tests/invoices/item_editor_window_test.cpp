// The item editor inside the main window: the first character typed into a
// cell starts the edit under the invoice's lock, and closing or destroying
// the screen with a cell still being typed into leaves no lock behind.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

// The main window with the invoice screen open on one invoice of two items.
struct ItemEditorWindow : InvoiceWindowFixture {
    qint64 invoice = 0;

    ItemEditorWindow()
    {
        data::Database& db = *ws->state.gDatabase;
        addClient(db, "Acme", m("40"));
        invoice = insertInvoice(db, "00001", "Acme", m("0"), m("40"), m("0"), m("0"), m("40"));
        insertItem(db, invoice, "A1", "25", "0");
        insertItem(db, invoice, "A2", "15", "0");
        open();
    }
    QLineEdit* editor() { return shownEditor(grid()); }
    // Opens the editor on the description of the first item and types `text`
    // over it, without leaving the cell.
    QLineEdit* typeIntoDescription(const char* text)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(0, invoices::kDescriptionColumn));
        QLineEdit* e = editor();
        if (e) QTest::keyClicks(e, text);
        return e;
    }
    QVariant select() { return db().scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {invoice}); }
    QString storedDescription()
    {
        return db().scalar("SELECT [Item Description] FROM InvoiceItems WHERE [Item ID] = 'A1'").toString();
    }
};

} // namespace

TEST(InvoiceItemEditor, FirstCharacterTypedIntoACellStartsTheEditUnderTheLock)
{
    ItemEditorWindow w;
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->mode, app::Mode::Browse);
    QLineEdit* e = w.typeIntoDescription("Z");
    ASSERT_NE(e, nullptr);
    // Nothing is committed yet: the cell still holds the stored text.
    EXPECT_EQ(cellShown(w.grid(), 0, invoices::kDescriptionColumn), "desc A1");
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.select().toString(), "ALPHA");
    EXPECT_EQ(w.s->lblStatus()->text(), "Edit Record");
    EXPECT_TRUE(w.s->itemsChanged());
    EXPECT_TRUE(w.s->cmdSave->isVisible());
    ASSERT_EQ(w.editor(), e);
    EXPECT_EQ(e->text(), "Z");   // the character typed stays

    QTest::keyClicks(e, "ed");
    QTest::keyClick(e, Qt::Key_Return);
    w.s->cmdSave_Click();
    EXPECT_EQ(w.storedDescription(), "Zed");
    EXPECT_TRUE(w.select().isNull());
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}

TEST(InvoiceItemEditor, FirstCharacterOnAnInvoiceHeldElsewhereIsRefusedAndTakenBack)
{
    ItemEditorWindow w;
    ASSERT_TRUE(w.s);
    lockInvoice(w.db(), w.invoice, "BETA");
    QLineEdit* e = w.typeIntoDescription("Z");
    ASSERT_NE(e, nullptr);
    ItemEditorWindow::settle();
    EXPECT_EQ(w.ws->prompt->lastText(), "Record is currently locked by Computer: BETA.");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.select().toString(), "BETA");
    EXPECT_FALSE(w.s->itemsChanged());
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(cellShown(w.grid(), 0, invoices::kDescriptionColumn), "desc A1");
    EXPECT_EQ(w.s->lblStatus()->text(), "Locked By:\r\nBETA");
    EXPECT_EQ(w.storedDescription(), "desc A1");
}

TEST(InvoiceItemEditor, ClosingTheScreenWithUncommittedCellTextLeavesNoLock)
{
    struct Case {
        const char* what;
        bool byAltC;   // else the window frame's own close
    };
    for (const Case c : {Case{"Alt+C", true}, Case{"the frame's close", false}}) {
        ItemEditorWindow w;
        ASSERT_TRUE(w.s) << c.what;
        QLineEdit* e = w.typeIntoDescription("Z");
        ASSERT_NE(e, nullptr) << c.what;
        ASSERT_EQ(QApplication::focusWidget(), e) << c.what;
        if (c.byAltC) {
            // Close is no command of an edit: Cancel first, as the user would.
            QTest::keyClick(e, Qt::Key_N, Qt::AltModifier);
            ASSERT_EQ(w.s->mode, app::Mode::Browse) << c.what;
            QTest::keyClick(w.s->txtCity, Qt::Key_C, Qt::AltModifier);
        } else {
            // Closing the screen with its edit under way asks first; No drops it.
            w.ws->prompt->answers.push_back(ui::Answer::No);
            w.frame()->close();
            EXPECT_EQ(w.ws->prompt->lastText(), "Save the changes to Invoices Entry before closing?") << c.what;
        }
        // The main window takes the focus back from the closed screen.
        w.mdi->mdiArea()->setFocus();
        ItemEditorWindow::settle();
        if (w.s) EXPECT_EQ(w.s->mode, app::Mode::Browse) << c.what;
        EXPECT_TRUE(w.select().isNull()) << c.what;
        EXPECT_EQ(w.storedDescription(), "desc A1") << c.what;
        EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0) << c.what;
    }
}

TEST(InvoiceItemEditor, DestroyingTheScreenWithAnEditorOpenAbandonsThePendingEdit)
{
    struct Case {
        const char* what;
        const char* city;    // typed into the City box first ("": nothing)
        const char* typed;   // typed into the cell ("": the editor is only open)
    };
    const Case cases[] = {
        {"editor only open", "", ""},
        {"text typed into the cell", "", "Z"},
        {"an edit under way, then the cell", "x", "Z"},
    };
    for (const Case& c : cases) {
        ItemEditorWindow w;
        ASSERT_TRUE(w.s) << c.what;
        if (*c.city) {
            QTest::keyClicks(w.s->txtCity, c.city);
            ASSERT_EQ(w.s->mode, app::Mode::Edit) << c.what;
        }
        ASSERT_NE(w.typeIntoDescription(c.typed), nullptr) << c.what;
        // The program ends: the screen goes without its close.
        delete w.frame();
        ItemEditorWindow::settle();
        EXPECT_FALSE(w.s) << c.what;
        EXPECT_TRUE(w.select().isNull()) << c.what;
        EXPECT_EQ(w.storedDescription(), "desc A1") << c.what;
        EXPECT_TRUE(w.db().scalar("SELECT City FROM Invoices WHERE [Index] = ?", {w.invoice}).toString().isEmpty())
            << c.what;
    }
}

// The item cells in each region: stored prices and percents are shown in the
// region's forms, a price typed with its digit groups and a percent with the
// region's decimal sign are taken whole, and the save stores and posts them
// exactly.
TEST(InvoiceItemEditor, PricesAndPercentsInEveryRegion)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        ItemEditorWindow w;
        ASSERT_TRUE(w.s);
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), ui::moneyText(cur("25")));

        // With its digit groups; a blank that groups is typed as the plain blank a keyboard gives.
        QString price = region.locale.toString(12345.67, 'f', 2);
        for (QChar& ch : price)
            if (ch.isSpace()) ch = ' ';
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kUnitPriceColumn));
        ASSERT_NE(w.editor(), nullptr);
        QTest::keyClicks(w.editor(), price);
        QTest::keyClick(w.editor(), Qt::Key_Return);
        ASSERT_NE(w.editor(), nullptr);
        QTest::keyClicks(w.editor(), typedAmount("8.25", region.locale));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        ItemEditorWindow::settle();
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), ui::moneyText(cur("12345.67")));
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        const auto row = w.db().rows("SELECT [Unit Price], [Tx%], [Total Cost] FROM InvoiceItems WHERE [Item ID] = 'A1'");
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(invoices::storedMoney(row[0][0]), cur("12345.67"));
        EXPECT_EQ(row[0][1].toDouble(), 8.25);
        // The price and its share of the invoice's Tax (1018.517775 to the cent), so the lines add up to what it bills.
        EXPECT_EQ(invoices::storedMoney(row[0][2]), cur("13364.19"));
        EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "Tax"), cur("1018.52"));   // 1018.517775
        EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "SubTotal"), cur("12360.67"));
        EXPECT_EQ(w.s->lblTax->text(), ui::moneyText(cur("1018.52")));
        EXPECT_EQ(clientBalance(w.db(), "Acme"), cur("13379.19"));
        // Shown again from the file, in the region's forms.
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), ui::moneyText(cur("12345.67")));
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kTaxColumn), typedAmount("8.25", region.locale));
    });
}

// A price typed is kept to the cent its cell shows (half away from zero, as
// the currency text rounds): the cell shows it, the save stores it, the
// invoice's totals count it, and the invoice read again from the file shows
// the same price. A fifth decimal is taken and rounded where the user sees
// it. Also for a price near the largest amount.
TEST(InvoiceItemEditor, APriceTypedIsKeptToTheCentItShowsThroughSaveAndReRead)
{
    using namespace testing_support;
    struct Case {
        const char* typed;        // "." for the region's decimal sign
        const char* price;        // what the cell shows and the invoice bills
        const char* subTotal;     // with the other item's 15
    };
    const Case cases[] = {
        {"10.1234", "10.12", "25.12"},
        {"12.125", "12.13", "27.13"},           // an exact half: away from zero
        {"-12.125", "-12.13", "2.87"},
        {"12.12495", "12.12", "27.12"},         // judged on every digit, not on 12.1250
        {"12.34567", "12.35", "27.35"},
        {"0.0001", "0.00", "15.00"},
        {"922337203685000.1234", "922337203685000.12", "922337203685015.12"},
        {"922337203685462.5849", "922337203685462.58", "922337203685477.58"},
    };
    inEveryRegion([&](const Region& region) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            ItemEditorWindow w;
            ASSERT_TRUE(w.s);
            w.grid()->setFocus();
            w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kUnitPriceColumn));
            ASSERT_NE(w.editor(), nullptr);
            QTest::keyClicks(w.editor(), typedAmount(c.typed, region.locale));
            QTest::keyClick(w.editor(), Qt::Key_Return);
            ItemEditorWindow::settle();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            const auto price = cur(c.price);
            EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), price.format());
            EXPECT_EQ(w.s->lblSubTotal->text() == "###" ? w.s->lblSubTotal->toolTip() : w.s->lblSubTotal->text(),
                      cur(c.subTotal).format());
            w.s->cmdSave_Click();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            EXPECT_EQ(invoices::storedMoney(w.db().scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A1'")),
                      price);
            EXPECT_EQ(invoices::storedMoney(w.db().scalar("SELECT [Total Cost] FROM InvoiceItems WHERE [Item ID] = 'A1'")),
                      price);
            EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "SubTotal"), cur(c.subTotal));
            EXPECT_EQ(clientBalance(w.db(), "Acme"), cur(c.subTotal));

            // Read again from the file: the same price, and a save of another change keeps it.
            w.s->TimerTick();
            EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), price.format());
            QTest::keyClicks(w.s->txtCity, "z");
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            w.s->cmdSave_Click();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            EXPECT_EQ(invoices::storedMoney(w.db().scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A1'")),
                      price);
            EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "SubTotal"), cur(c.subTotal));
        }
    });
}

// A price an older version stored with four decimals shows as it is kept and
// bills as kept while the user leaves it alone, even when the cell is gone
// through; typed over, it takes the currency text like any price typed.
TEST(InvoiceItemEditor, AFourDecimalPriceStoredBeforeIsKeptUntilItIsTypedOver)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        ItemEditorWindow w;
        ASSERT_TRUE(w.s);
        w.db().execute("UPDATE InvoiceItems SET [Unit Price] = ? WHERE [Item ID] = 'A1'", {m("12.3456")});
        w.s->TimerTick();
        ItemEditorWindow::settle();
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), cur("12.3456").formatAsKept());

        // Through the cell and out of it, untouched; a change elsewhere saved.
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kUnitPriceColumn));
        ASSERT_NE(w.editor(), nullptr);
        QTest::keyClick(w.editor(), Qt::Key_Return);
        ItemEditorWindow::settle();
        QTest::keyClicks(w.s->txtCity, "z");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.s->ComputeTotals();
        EXPECT_EQ(w.s->lblSubTotal->text(), cur("27.3456").formatAsKept());
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoices::storedMoney(w.db().scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A1'")),
                  cur("12.3456"));
        EXPECT_EQ(invoiceMoney(w.db(), w.invoice, "SubTotal"), cur("27.3456"));
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), cur("12.3456").formatAsKept());

        // Typed over with the same digits: an entry, kept to the cent.
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kUnitPriceColumn));
        ASSERT_NE(w.editor(), nullptr);
        QTest::keyClicks(w.editor(), typedAmount("12.345", region.locale));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        ItemEditorWindow::settle();
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kUnitPriceColumn), cur("12.35").format());
        EXPECT_EQ(w.s->lblSubTotal->text(), cur("27.35").format());
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoices::storedMoney(w.db().scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A1'")),
                  cur("12.35"));
        EXPECT_EQ(clientBalance(w.db(), "Acme"), cur("27.35"));
    });
}

// The item buttons as the user presses them: "-" with no row chosen, or on an
// invoice of no items, only tells why; the grey cell chooses a row, and "-"
// then removes it under the edit; "+" starts the edit with a new line to type
// into. Cancel puts the items back as they were stored.
TEST(InvoiceItemEditor, TheItemButtonsTellWhyNothingHappensOrChangeTheItemsUnderTheEdit)
{
    ItemEditorWindow w;
    ASSERT_TRUE(w.s);
    const auto stored = [&w] {
        return w.db().scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {w.invoice}).toInt();
    };
    const auto press = [](QPushButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        ItemEditorWindow::settle();
    };

    press(w.s->cmdDeleteItem);
    EXPECT_EQ(w.ws->prompt->lastText(),
              "Select a row for Deletion by clicking the Grey Cell to the left of the desired row.");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(stored(), 2);

    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {},
                      w.grid()->visualRect(w.grid()->model()->index(0, invoices::kSelectorColumn)).center());
    w.ws->prompt->clear();
    press(w.s->cmdDeleteItem);
    EXPECT_TRUE(w.ws->prompt->texts().isEmpty()) << w.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);
    EXPECT_EQ(cellShown(w.grid(), 0, invoices::kItemIdColumn), "A2");
    EXPECT_EQ(w.s->lblSubTotal->text(), "$15.00");
    EXPECT_TRUE(w.s->itemsChanged());
    press(w.s->cmdCancel);
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);

    press(w.s->cmdInsert);
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.select().toString(), "ALPHA");
    ASSERT_EQ(w.grid()->model()->rowCount(), 3);
    EXPECT_EQ(w.grid()->currentIndex(), w.grid()->model()->index(2, invoices::kItemIdColumn));
    press(w.s->cmdCancel);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(w.select().isNull());

    w.db().execute("DELETE FROM InvoiceItems");
    w.leaveAndComeBack();
    ASSERT_EQ(w.grid()->model()->rowCount(), 0);
    press(w.s->cmdDeleteItem);
    EXPECT_EQ(w.ws->prompt->lastText(), "No records are available for deletion");
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
}

// "-" on an invoice another computer holds: with an item cell current the user
// is told how to choose a row; otherwise (no cell, or the grey cell's column)
// the lock comes first, as for a chosen row. Nothing changes either way.
TEST(InvoiceItemEditor, RemovingFromAnInvoiceHeldElsewhereTellsTheHolderUnlessACellIsCurrent)
{
    struct Case {
        int column;   // the current cell's column; -1: no current cell
        const char* told;
    };
    const Case cases[] = {
        {-1, "Record is currently locked by Computer: BETA."},
        {invoices::kSelectorColumn, "Record is currently locked by Computer: BETA."},
        {invoices::kDescriptionColumn,
         "Select a row for Deletion by clicking the Grey Cell to the left of the desired row."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ItemEditorWindow w;
        ASSERT_TRUE(w.s);
        lockInvoice(w.db(), w.invoice, "BETA");
        if (c.column >= 0) {
            w.grid()->selectionModel()->setCurrentIndex(w.grid()->model()->index(0, c.column),
                                                        QItemSelectionModel::NoUpdate);
        }
        ASSERT_TRUE(w.grid()->selectionModel()->selectedRows().isEmpty());
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdDeleteItem, Qt::LeftButton);
        ItemEditorWindow::settle();
        EXPECT_EQ(w.ws->prompt->texts().join(" / ").toStdString(), c.told);
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_EQ(w.select().toString(), "BETA");
        EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {w.invoice}).toInt(), 2);
    }
}

// The box that floats over an item cell while it is typed into goes by its
// own name, on the invoice screen and on the archived invoice screen alike.
TEST(InvoiceItemEditor, TheBoxOverTheCellIsText1OnBothInvoiceScreens)
{
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(screen.toStdString());
        InvoiceWindowFixture w;
        data::Database& db = w.db();
        addClient(db, "Acme", m("40"));
        if (screen == app::screens::frmInvoice) {
            const qint64 invoice = insertInvoice(db, "00001", "Acme", m("0"), m("25"), m("0"), m("0"), m("25"));
            insertItem(db, invoice, "A1", "25", "0");
        } else {
            db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
                       "VALUES ('00001', '2024-03-01', 'Acme', ?)",
                       {m("25")});
            insertArchivedItem(db, db.lastInsertId(), "A1", "25");
        }
        w.open(screen);
        ASSERT_TRUE(w.s);
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kDescriptionColumn));
        InvoiceWindowFixture::settle();
        QLineEdit* box = shownEditor(w.grid());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "Text1");
        EXPECT_EQ(w.s->findChildren<QLineEdit*>("Text1").size(), 1);
    }
}
