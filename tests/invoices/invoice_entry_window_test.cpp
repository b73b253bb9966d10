// What is typed on both invoice screens, in the main window and in each
// region. The Tax: a Tx% typed and left shows the Tax and the Current Balance
// it makes at once; an exact half cent of tax goes away from zero, as every
// amount the screen shows does; and the figure the user approves on the
// screen is the one the save stores and the printout bills, the item's total
// adding up to SubTotal + Tax. An invoice stored before keeps its Tax until it
// is edited. The money boxes' typing limits, an emptied price, and Tab in the
// comments.
#include "ui/Notice.h"
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace invoice_test;
using testing_support::typedAmount;

namespace {

// One of the two invoice screens and the tables it keeps its invoices in.
struct Screen {
    const char* name;
    QString screen;
    QString invoices, items;
};
const Screen kScreens[] = {
    {"invoices", app::screens::frmInvoice, "Invoices", "InvoiceItems"},
    {"archived invoices", app::screens::frmInvoiceArchive, "InvoicesArchive", "InvoiceItemsArchive"},
};

// The screen on Acme's invoice of one item at `price`, its Tax as stored
// `tax`, and its Tx% `percent`.
struct TaxWindow : InvoiceWindowFixture {
    const Screen& screen;
    qint64 invoice = 0, item = 0;

    TaxWindow(const Screen& on, const char* price, const char* percent = "0", const char* tax = "0") : screen(on)
    {
        data::Database& d = db();
        const Currency sub = cur(price), current = sub + cur(tax);
        addClient(d, "Acme", QVariant::fromValue(current));
        d.execute(QString("INSERT INTO %1 ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], "
                          "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', ?, ?, ?, ?, ?)")
                      .arg(on.invoices),
                  {m("0"), QVariant::fromValue(sub), m(tax), m("0"), QVariant::fromValue(current)});
        invoice = d.lastInsertId();
        if (on.invoices == "Invoices")
            d.execute("INSERT INTO Payments ([Invoice Index], [Invoice Number], [Client Name], [Date], Payment, Balance) "
                      "VALUES (?, '00001', 'Acme', '2024-03-01', ?, ?)",
                      {invoice, m("0"), QVariant::fromValue(current)});
        d.execute(QString("INSERT INTO %1 ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%], "
                          "[Total Cost]) VALUES (?, 'A1', 'Typing', ?, ?, ?)")
                      .arg(on.items),
                  {invoice, QVariant::fromValue(sub), QString(percent).toDouble(), QVariant::fromValue(current)});
        item = d.lastInsertId();
        open(on.screen);
    }

    Currency stored(const QString& column)
    {
        return invoices::storedMoney(db().scalar(QString("SELECT [%1] FROM %2 WHERE [Index] = ?").arg(column, screen.invoices),
                                                 {invoice}))
            .value_or(Currency::fromRaw(-1));
    }
    Currency storedTotalCost()
    {
        return invoices::storedMoney(
                   db().scalar(QString("SELECT [Total Cost] FROM %1 WHERE [Index] = ?").arg(screen.items), {item}))
            .value_or(Currency::fromRaw(-1));
    }
};

// An amount as the printout writes it: the currency text, its blanks plain.
QString printed(Currency amount) { return InvoiceWindowFixture::plain(amount.format()); }

} // namespace

// Tx% typed on an item of Tx% 0 and the cell left: the Tax and Current
// Balance show at once what the save then stores and the printout bills.
TEST(InvoiceEntryWindow, ATxPercentLeftShowsTheTaxTheSaveStoresAndThePrintoutBills)
{
    struct Case {
        const char* price;
        const char* percent;   // typed, "." for the region's decimal sign
        const char* tax;       // shown, stored and printed
    };
    const Case cases[] = {
        {"10.50", "5", "0.53"},            // 0.525: away from zero
        {"45.50", "19", "8.65"},           // 8.645
        {"-10.50", "5", "-0.53"},          // -0.525: away from zero as well
        {"-45.50", "19", "-8.65"},
        {"200.00", "1.2525", "2.51"},      // 2.505, a percent with four decimals
        {"-200.00", "1.2525", "-2.51"},
        {"0.10", "5", "0.01"},             // 0.005
        {"13.33", "7.1234", "0.95"},       // 0.94954922: no half, the nearest cent
    };
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        testing_support::inEveryRegion([&](const testing_support::Region& region) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.price) + " at " + c.percent + "%");
                TaxWindow w(on, c.price);
                ASSERT_TRUE(w.s);
                const Currency sub = cur(c.price), tax = cur(c.tax), current = sub + tax;

                w.typeCell(0, invoices::kTaxColumn, typedAmount(c.percent, region.locale));
                EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
                ASSERT_EQ(w.s->mode, app::Mode::Edit);
                // Shown as soon as the cell is left, before any save.
                EXPECT_EQ(w.s->lblSubTotal->text().toStdString(), sub.format().toStdString());
                EXPECT_EQ(w.s->lblTax->text().toStdString(), tax.format().toStdString());
                EXPECT_EQ(w.s->lblCurrentBalance->text().toStdString(), current.format().toStdString());

                w.s->cmdSave_Click();
                EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
                ASSERT_EQ(w.s->mode, app::Mode::Browse);
                // Stored as shown, the item's total adding up to SubTotal + Tax.
                EXPECT_EQ(w.stored("Tax"), tax);
                EXPECT_EQ(w.stored("Current Balance"), current);
                EXPECT_EQ(w.storedTotalCost(), sub + tax);
                EXPECT_EQ(w.s->lblTax->text().toStdString(), tax.format().toStdString());
                EXPECT_EQ(w.s->lblCurrentBalance->text().toStdString(), current.format().toStdString());

                // Printed as stored.
                const QString printout = w.printout();
                for (const Currency& amount : {tax, current})
                    EXPECT_TRUE(printout.contains(printed(amount))) << printed(amount).toStdString() << "\n"
                                                                   << printout.toStdString();
            }
        });
    }
}

// An invoice saved before with its half cent of tax to the even cent shows,
// prints and keeps that Tax while it is only looked at; once edited and
// saved, its Tax is worked out again and its item's total with it.
TEST(InvoiceEntryWindow, AStoredTaxStaysUntilTheInvoiceIsEdited)
{
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
        TaxWindow w(on, "10.50", "5", "0.52");
        ASSERT_TRUE(w.s);
        EXPECT_EQ(w.s->lblTax->text().toStdString(), "$0.52");
        w.s->TimerTick();
        InvoiceWindowFixture::settle();
        EXPECT_EQ(w.s->lblTax->text().toStdString(), "$0.52");
        EXPECT_TRUE(w.printout().contains("$0.52"));
        EXPECT_EQ(w.stored("Tax"), cur("0.52"));

        QTest::keyClicks(w.s->txtCity, "z");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(w.stored("Tax"), cur("0.53"));
        EXPECT_EQ(w.stored("Current Balance"), cur("11.03"));
        EXPECT_EQ(w.storedTotalCost(), cur("11.03"));
        EXPECT_EQ(w.s->lblTax->text().toStdString(), "$0.53");
    }
}

// Previous Balance takes fifteen characters typed and Payment twenty, as the
// other boxes take theirs; an amount the file holds that is written longer
// still shows whole, never cut.
TEST(InvoiceEntryWindow, TheMoneyBoxesTakeTheirTypingLimitsAndShowALongerAmountWhole)
{
    const char* digits = "1234567890123456789012345";
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
        TaxWindow w(on, "10");
        ASSERT_TRUE(w.s);
        for (auto [box, limit] : {std::pair{w.s->txtPrevBalance, 15}, std::pair{w.s->txtPayment, 20}}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setFocus();
            InvoiceWindowFixture::settle();
            box->selectAll();
            QTest::keyClicks(box, digits);
            EXPECT_EQ(box->text().toStdString(), QString(digits).left(limit).toStdString());
            // The notice beside the box comes once the key is done with.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return ui::noticeShowing().contains(QString("holds at most %1 characters").arg(limit));
            })) << ui::noticeShowing().toStdString();
            for (QWidget* n : QApplication::topLevelWidgets())
                if (n->objectName() == "notice") n->close();   // the next box's comes anew
        }
        w.s->cmdCancel_Click();
        InvoiceWindowFixture::settle();
        // Amounts of more characters than a box takes typed, as the file holds them.
        w.db().execute(QString("UPDATE %1 SET [Previous Balance] = ?, Payment = ? WHERE [Index] = ?").arg(on.invoices),
                       {m("1000000000000.5"), m("-123456789012345.67"), w.invoice});
        w.s->TimerTick();
        InvoiceWindowFixture::settle();
        EXPECT_EQ(w.s->txtPrevBalance->text().toStdString(), "$1,000,000,000,000.50");
        EXPECT_EQ(w.s->txtPayment->text().toStdString(), "($123,456,789,012,345.67)");
    }
}

// A price cell emptied and the invoice saved: the item is stored with a Unit
// Price of 0 and a Total Cost of 0, whatever its Tx%, and stays on the invoice.
TEST(InvoiceEntryWindow, AnEmptiedUnitPriceIsStoredAsZero)
{
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        testing_support::inEveryRegion([&](const testing_support::Region&) {
            TaxWindow w(on, "10", "8.25", "0.83");
            ASSERT_TRUE(w.s);
            w.typeCell(0, invoices::kUnitPriceColumn, "");
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            EXPECT_EQ(w.s->lblSubTotal->text().toStdString(), Currency{}.format().toStdString());
            w.s->cmdSave_Click();
            EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
            ASSERT_EQ(w.s->mode, app::Mode::Browse);
            const auto row = w.db().rows(QString("SELECT [Unit Price], [Total Cost], [Tx%] FROM %1 WHERE [Index] = ?")
                                             .arg(on.items),
                                         {w.item});
            ASSERT_EQ(row.size(), 1u);
            EXPECT_FALSE(row[0][0].isNull());
            EXPECT_EQ(invoices::storedMoney(row[0][0]), Currency{});
            EXPECT_FALSE(row[0][1].isNull());
            EXPECT_EQ(invoices::storedMoney(row[0][1]), Currency{});
            EXPECT_EQ(row[0][2].toDouble(), 8.25);
            EXPECT_EQ(w.stored("SubTotal"), Currency{});
            EXPECT_EQ(w.stored("Tax"), Currency{});
        });
    }
}

// Tab in the comments moves on to Previous Balance, as it moves on from every
// other box; no tab is typed into the comment, nor saved with it.
TEST(InvoiceEntryWindow, TabInTheCommentsMovesOn)
{
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        TaxWindow w(on, "10");
        ASSERT_TRUE(w.s);
        w.s->txtComments->setFocus();
        InvoiceWindowFixture::settle();
        ASSERT_TRUE(w.s->txtComments->hasFocus());
        QTest::keyClicks(w.s->txtComments, "Net 30");
        QTest::keyClick(w.s->txtComments, Qt::Key_Tab);
        InvoiceWindowFixture::settle();
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(w.s->txtPrevBalance->hasFocus()) << (focused ? focused->objectName().toStdString() : "none");
        EXPECT_EQ(w.s->txtComments->toPlainText().toStdString(), "Net 30");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        w.s->cmdSave_Click();
        EXPECT_EQ(w.db().scalar(QString("SELECT Comment FROM %1 WHERE [Index] = ?").arg(on.invoices), {w.invoice})
                      .toString()
                      .toStdString(),
                  "Net 30");
    }
}
