// What the user of the invoice screen reads of its amounts, in the main
// window and in each region: a Previous Balance typed with four decimals and
// item prices of four decimals, of eight digits and near the largest amount
// are shown whole on the screen, kept through the save and the file read
// again, carried into the client's Balance and the later invoices, and
// printed as they are billed.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"
#include "support/PdfText.h"
#include "support/Regions.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"

#include <QApplication>
#include <QFileInfo>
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
    void typePrice(const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(0, invoices::kUnitPriceColumn));
        QLineEdit* editor = shownEditor(grid());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    // What the price cell of item `row` shows, as the grid draws it.
    QString priceShown(int row)
    {
        auto* cells = dynamic_cast<ui::AmountCells*>(grid()->itemDelegate());
        return cells ? cells->shownText(grid()->model()->index(row, invoices::kUnitPriceColumn)) : QString("no amount cells");
    }

    // The shown invoice printed through its Print button to a PDF, as text.
    QString printout()
    {
        testing_support::RecordingServices& recorder = *ws->services;
        app::ScreenServices* program = ws->state.services;
        recorder.reports.clear();
        ws->state.services = &recorder;
        s->cmdPrint_Click();
        ws->state.services = program;
        if (recorder.reports.size() != 1u) return "no report asked for";
        const app::ReportRequest asked = recorder.reports.front();
        reports::ReportRequest request;
        request.reportFile = QString(DICTALYNE_SOURCE_DIR) + "/reports/" + QFileInfo(asked.layoutPath).fileName();
        request.selectionFormula = asked.selection;
        reports::ReportRunner runner(ws->state.gDatabase);
        const QString pdf = env.folder() + "/invoice.pdf";
        reports::writePdf(runner.render(request), pdf);
        return plain(testing_support::pdfText(pdf));
    }
    // Blanks as a region groups digits with them, as plain blanks.
    static QString plain(QString text) { return text.replace(QChar(0xA0), ' ').replace(QChar(0x202F), ' '); }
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
    {"0.0001", "12346220.28", true},
    {"50.1234", "922337203685000.1234", false},
};

} // namespace

TEST(InvoiceMoneyWindow, TypedFourDecimalAmountsAreShownSavedCarriedAndPrintedWhole)
{
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.price);
            MoneyWindow w;
            ASSERT_TRUE(w.s);
            const Currency previous = cur(c.previous), price = cur(c.price);
            const Currency subTotal = price + cur("15"), current = previous + subTotal;

            w.typeAmount(w.s->txtPrevBalance, typedAmount(c.previous, region.locale));
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            EXPECT_EQ(w.s->txtPrevBalance->text(), previous.formatAsKept());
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

// A new invoice whose Previous Balance is typed with four decimals: the
// client's Balance becomes its Current Balance, to the ten-thousandth.
TEST(InvoiceMoneyWindow, ANewInvoiceKeepsItsTypedFourDecimalPreviousBalance)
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
        w.typeAmount(w.s->txtPrevBalance, typedAmount("70.5678", region.locale));
        w.typePrice(typedAmount("10.1234", region.locale));
        EXPECT_EQ(w.s->lblCurrentBalance->text(), cur("80.6912").formatAsKept());
        const qint64 added = w.s->shownIndex();
        w.s->cmdSave_Click();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(invoiceMoney(w.db(), added, "Previous Balance"), cur("70.5678"));
        EXPECT_EQ(invoiceMoney(w.db(), added, "Current Balance"), cur("80.6912"));
        EXPECT_EQ(clientBalance(w.db(), "Acme"), cur("80.6912"));
        EXPECT_EQ(w.s->txtPrevBalance->text(), cur("70.5678").formatAsKept());
    });
}
