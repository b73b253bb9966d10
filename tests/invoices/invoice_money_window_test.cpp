// What the user of the invoice screen reads of its amounts, in the main
// window and in each region: a Previous Balance, a Payment and item prices
// typed with four decimals, of eight digits and near the largest amount are
// kept to the cent their currency text shows, shown whole on the screen, kept
// through the save and the file read again, carried into the client's Balance
// and the later invoices, and printed as they are billed. An amount an older
// version stored with four decimals shows and bills as it is kept.
#include "InvoiceWindowFixture.h"
#include "data/AmountLimit.h"
#include "invoices/ItemGridKeys.h"
#include "support/Regions.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;
using testing_support::typedAmount;

namespace {

// The main window with the invoice screen on Acme's first invoice (items of
// 25 and 15, Balance 40), and Acme's later invoice of 10 after it.
struct MoneyWindow : InvoiceWindowFixture {
    qint64 first = 0, later = 0;

    MoneyWindow()
    {
        data::Database& db = *ws->state.gDatabase;
        addClient(db, "Acme", m("50"));
        first = insertInvoice(db, "00001", "Acme", m("0"), m("40"), m("0"), m("0"), m("40"));
        insertItem(db, first, "A1", "25", "0");
        insertItem(db, first, "A2", "15", "0");
        later = insertInvoice(db, "00002", "Acme", m("40"), m("10"), m("0"), m("0"), m("50"), "2024-04-01");
        insertItem(db, later, "B1", "10", "0");
        open();
    }

    // Types `text` over the box's amount and leaves it with Enter.
    void typeAmount(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        settle();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    // Types `text` into the first item's Unit Price cell and commits it.
    void typePrice(const QString& text) { typeCell(0, invoices::kUnitPriceColumn, text); }
    // What the price cell of item `row` shows, as the grid draws it.
    QString priceShown(int row)
    {
        auto* cells = dynamic_cast<ui::AmountCells*>(grid()->itemDelegate());
        return cells ? cells->shownText(grid()->model()->index(row, invoices::kUnitPriceColumn)) : QString("no amount cells");
    }
};

// A figure shows its whole amount, or "###" with the whole amount in its tooltip; never part of it.
void expectWholeOrHidden(const QLabel* figure, const QString& whole)
{
    if (figure->text() == "###") EXPECT_EQ(figure->toolTip(), whole) << figure->objectName().toStdString();
    else EXPECT_EQ(figure->text(), whole) << figure->objectName().toStdString();
}

struct Case {
    const char* previous;   // typed, "." for the region's decimal sign
    const char* price;      // the first item's price, typed the same way
    bool fitsEverywhere;    // shown whole in every box, cell and printed field
};
const Case kCases[] = {
    {"50.1234", "10.1234", true},
    {"50.125", "10.005", true},    // exact halves: away from zero
    {"0.005", "12346220.28", true},
    {"50.1234", "922337203685000.1234", false},
};

} // namespace

TEST(InvoiceMoneyWindow, TypedAmountsAreKeptToTheCentAndShownSavedCarriedAndPrintedWhole)
{
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.price);
            MoneyWindow w;
            ASSERT_TRUE(w.s);
            // What the box and the cell show once left: the currency text, to the cent.
            const Currency previous = cur(c.previous).toCents(), price = cur(c.price).toCents();
            const Currency subTotal = price + cur("15"), current = previous + subTotal;

            w.typeAmount(w.s->txtPrevBalance, typedAmount(c.previous, region.locale));
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            EXPECT_EQ(w.s->txtPrevBalance->text(), previous.format());
            w.typePrice(typedAmount(c.price, region.locale));
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            // On the screen: the box, the cell and the totals, every decimal held.
            if (c.fitsEverywhere) EXPECT_EQ(w.priceShown(0), price.formatAsKept());
            else EXPECT_TRUE(w.priceShown(0) == price.formatAsKept() || w.priceShown(0) == "###") << w.priceShown(0).toStdString();
            expectWholeOrHidden(w.s->lblSubTotal, subTotal.formatAsKept());
            expectWholeOrHidden(w.s->lblCurrentBalance, current.formatAsKept());
            if (c.fitsEverywhere) EXPECT_EQ(w.s->lblCurrentBalance->text(), current.formatAsKept());

            w.s->cmdSave_Click();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            ASSERT_EQ(w.s->mode, app::Mode::Browse);
            // In the file: the invoice, the client's Balance and the later invoice's chain.
            EXPECT_EQ(invoiceMoney(w.db(), w.first, "Previous Balance"), previous);
            EXPECT_EQ(invoiceMoney(w.db(), w.first, "SubTotal"), subTotal);
            EXPECT_EQ(invoiceMoney(w.db(), w.first, "Current Balance"), current);
            EXPECT_EQ(invoiceMoney(w.db(), w.later, "Previous Balance"), current);
            EXPECT_EQ(invoiceMoney(w.db(), w.later, "Current Balance"), current + cur("10"));
            EXPECT_EQ(clientBalance(w.db(), "Acme"), current + cur("10"));

            // Read again from the file, and a save of another change keeps every decimal.
            w.s->TimerTick();
            EXPECT_EQ(w.s->txtPrevBalance->text(), previous.formatAsKept());
            expectWholeOrHidden(w.s->lblCurrentBalance, current.formatAsKept());
            QTest::keyClicks(w.s->txtCity, "z");
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            w.s->cmdSave_Click();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            EXPECT_EQ(invoiceMoney(w.db(), w.first, "Previous Balance"), previous);
            EXPECT_EQ(invoiceMoney(w.db(), w.first, "Current Balance"), current);
            EXPECT_EQ(clientBalance(w.db(), "Acme"), current + cur("10"));

            // The invoice printed: every amount as it is billed, or "###" where even small type cannot hold it.
            const QString printed = w.printout();
            for (const Currency& amount : {previous, price, subTotal, current}) {
                const QString whole = MoneyWindow::plain(amount.formatAsKept());
                if (c.fitsEverywhere || amount < cur("1000000000")) EXPECT_TRUE(printed.contains(whole)) << whole.toStdString() << "\n" << printed.toStdString();
                else EXPECT_TRUE(printed.contains(whole) || printed.contains("###")) << whole.toStdString() << "\n" << printed.toStdString();
            }
        }
    });
}

// A price, a Tx% or a Previous Balance that takes the invoice's totals past
// the largest amount is told as its cell or box is left, in the words the
// save would use: the cell keeps the editor with what it held before, the box
// what the invoice holds, and the totals shown stay whole. A price that
// brings them to the largest amount exactly is taken.
TEST(InvoiceMoneyWindow, TotalsPastTheLargestAmountAreToldAsTheCellIsLeft)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const int box = -1;
    struct Row {
        const char* name;
        const char* previous;
        const char* secondPrice;
        const char* price;      // typed over the first item's price
        const char* tax;        // then typed into its Tx% ("" for none)
        const char* previousAfter;   // then typed into the Previous Balance ("" for none)
        int refused;            // the column refused, `box` for the Previous Balance, 0 for none
        const char* balance;    // the Current Balance shown afterwards
    };
    const Row rows[] = {
        {"the balance past it", "12.39", "0", "922337203685477", "", "", invoices::kUnitPriceColumn, "$37.39"},
        {"the items past it", "1", "15", "922337203685477", "", "", invoices::kUnitPriceColumn, "$41.00"},
        {"the tax past it", "1", "0", "922337203685400", "10", "", invoices::kTaxColumn, "$922,337,203,685,401.00"},
        {"the Previous Balance past it", "0.58", "0", "922337203685477", "", "12.39", box, "$922,337,203,685,477.00"},
        {"up to it exactly", "0.58", "0", "922337203685477", "", "", 0, "$922,337,203,685,477.58"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MoneyWindow w;
        ASSERT_TRUE(w.s);
        w.typeAmount(w.s->txtPrevBalance, r.previous);
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.typeCell(1, invoices::kUnitPriceColumn, r.secondPrice);
        w.typePrice(r.price);
        if (*r.tax) {
            // Enter has taken the editor on to the Tx% cell.
            QLineEdit* editor = shownEditor(w.grid());
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(w.grid()->currentIndex().column(), invoices::kTaxColumn);
            QTest::keyClicks(editor, r.tax);
            QTest::keyClick(editor, Qt::Key_Return);
            MoneyWindow::settle();
        }
        if (*r.previousAfter) w.typeAmount(w.s->txtPrevBalance, r.previousAfter);
        expectWholeOrHidden(w.s->lblCurrentBalance, r.balance);
        if (!r.refused) {
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->texts().join(" / ").toStdString();
            continue;
        }
        EXPECT_EQ(w.ws->prompt->texts(), QStringList{data::amountTooLargeText()});
        if (r.refused == box) {
            EXPECT_EQ(w.s->txtPrevBalance->text(), "$0.00");
            EXPECT_EQ(QApplication::focusWidget(), w.s->txtPrevBalance);
            continue;
        }
        // The editor stays on the cell that was refused, which keeps its value.
        const QModelIndex cell = w.grid()->model()->index(0, r.refused);
        EXPECT_EQ(w.grid()->currentIndex(), cell);
        EXPECT_NE(w.grid()->indexWidget(cell), nullptr);
        if (r.refused == invoices::kUnitPriceColumn) EXPECT_EQ(w.priceShown(0), "$25.00");
    }
}

// A new invoice takes the client's Balance as an older version stored it,
// with four decimals, as its Previous Balance, shown and carried as kept; one
// typed in its place with four decimals is kept to the cent it shows, and the
// client's Balance becomes the Current Balance it makes.
TEST(InvoiceMoneyWindow, ANewInvoiceKeepsTheStoredBalanceAsKeptAndATypedOneToTheCent)
{
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        MoneyWindow w;
        ASSERT_TRUE(w.s);
        w.db().execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {m("50.1234")});
        w.s->cmdAdd_Click();
        ASSERT_EQ(w.s->mode, app::Mode::Add);
        w.s->txtClient->setText("Acme");
        w.s->LoadClientBox();
        // The client's balance, shown with the decimals it keeps.
        EXPECT_EQ(w.s->txtPrevBalance->text(), cur("50.1234").formatAsKept());
        // Gone through and left as it shows: the stored balance, every decimal.
        w.s->txtPrevBalance->setFocus();
        MoneyWindow::settle();
        QTest::keyClick(w.s->txtPrevBalance, Qt::Key_Return);
        MoneyWindow::settle();
        EXPECT_EQ(w.s->txtPrevBalance->text(), cur("50.1234").formatAsKept());
        w.typePrice(typedAmount("10.1234", region.locale));
        EXPECT_EQ(w.s->lblCurrentBalance->text(), cur("60.2434").formatAsKept());
        w.typeAmount(w.s->txtPrevBalance, typedAmount("70.5678", region.locale));
        EXPECT_EQ(w.s->txtPrevBalance->text(), cur("70.57").format());
        EXPECT_EQ(w.s->lblCurrentBalance->text(), cur("80.69").format());
        const qint64 added = w.s->shownIndex();
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoiceMoney(w.db(), added, "Previous Balance"), cur("70.57"));
        EXPECT_EQ(invoiceMoney(w.db(), added, "Current Balance"), cur("80.69"));
        EXPECT_EQ(clientBalance(w.db(), "Acme"), cur("80.69"));
        EXPECT_EQ(w.s->txtPrevBalance->text(), cur("70.57").format());
    });
}

// The Payment box: an amount typed is kept to the cent it shows, also when the
// save is reached with the box still holding the text as typed; a payment an
// older version stored with four decimals is shown and re-saved as kept.
TEST(InvoiceMoneyWindow, APaymentTypedIsSavedToTheCentAndOneStoredBeforeAsKept)
{
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        MoneyWindow w;
        ASSERT_TRUE(w.s);
        w.db().execute("UPDATE Invoices SET Payment = ?, [Current Balance] = ? WHERE [Index] = ?",
                       {m("5.1234"), m("34.8766"), w.first});
        w.db().execute("UPDATE Invoices SET [Previous Balance] = ?, [Current Balance] = ? WHERE [Index] = ?",
                       {m("34.8766"), m("44.8766"), w.later});
        w.db().execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {m("44.8766")});
        w.s->TimerTick();
        MoneyWindow::settle();
        EXPECT_EQ(w.s->txtPayment->text(), cur("5.1234").formatAsKept());
        QTest::keyClicks(w.s->txtCity, "z");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Payment"), cur("5.1234"));
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Current Balance"), cur("34.8766"));

        // Typed and left: the currency text, and the totals from it.
        w.typeAmount(w.s->txtPayment, typedAmount("7.4567", region.locale));
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        EXPECT_EQ(w.s->txtPayment->text(), cur("7.46").format());
        EXPECT_EQ(w.s->lblCurrentBalance->text(), cur("32.54").format());
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Payment"), cur("7.46"));
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Current Balance"), cur("32.54"));

        // Typed and saved from inside the box: stored to the cent all the same.
        w.s->txtPayment->setFocus();
        MoneyWindow::settle();
        w.s->txtPayment->selectAll();
        QTest::keyClicks(w.s->txtPayment, typedAmount("8.125", region.locale));
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Payment"), cur("8.13"));
        EXPECT_EQ(invoiceMoney(w.db(), w.first, "Current Balance"), cur("31.87"));
        EXPECT_EQ(invoiceMoney(w.db(), w.later, "Previous Balance"), cur("31.87"));
        EXPECT_EQ(clientBalance(w.db(), "Acme"), cur("41.87"));
    });
}
