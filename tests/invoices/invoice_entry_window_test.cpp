// What is typed on both invoice screens, in the main window and in each
// region. The Tax: a Tx% typed and left shows the Tax and the Current Balance
// it makes at once; an exact half cent of tax goes away from zero, as every
// amount the screen shows does; and the figure the user approves on the
// screen is the one the save stores and the printout bills, the item's total
// adding up to SubTotal + Tax. An invoice stored before keeps its Tax until it
// is edited.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <QLabel>
#include <QLineEdit>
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
