// Amount cells in a grid show their whole amount, in a smaller type when the
// column is narrow, or "###" with the amount in the tooltip; never a cut
// number. Also the fitting of one line on paper, and the region's forms of
// dates, times and negative amounts.
#include "data/Currency.h"
#include "support/Regions.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"
#include "ui/LineFit.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using data::Currency;
using testing_support::inEveryRegion;
using testing_support::Region;

namespace {

const std::vector<Currency> amounts = {
    Currency::fromRaw(123462202800),              // 12,346,220.28
    Currency::fromRaw(10000000),                  // 1,000.00
    Currency::fromRaw(-255000),                   // -25.50
    Currency::fromRaw(12345),                     // 1.2345, to the cent
    Currency::largest(),
    Currency::fromRaw(std::numeric_limits<std::int64_t>::min() + 1),
};

} // namespace

// However narrow the column, a cell shows its amount whole or "###" (with the
// amount as its tooltip), in every region; an amount column as wide as the
// text shows it at the grid's own size.
TEST(AmountCells, WholeOrHashesNeverCut)
{
    inEveryRegion([&](const Region&) {
        QTableWidget grid(int(amounts.size()), 2);
        QFont f = grid.font();
        f.setPixelSize(11);
        grid.setFont(f);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        auto* cells = ui::AmountCells::install(&grid, [](int column) { return column == 1; });
        for (int r = 0; r < int(amounts.size()); ++r) {
            grid.setItem(r, 0, new QTableWidgetItem(amounts[size_t(r)].format()));
            grid.setItem(r, 1, new QTableWidgetItem(amounts[size_t(r)].format()));
            grid.item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid.resize(900, 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        for (int width : {400, 120, 90, 70, 50, 30, 12}) {
            grid.setColumnWidth(1, width);
            for (int r = 0; r < int(amounts.size()); ++r) {
                const QString full = amounts[size_t(r)].format();
                const QModelIndex at = grid.model()->index(r, 1);
                const QString shown = cells->shownText(at);
                SCOPED_TRACE(QString("%1 at %2 px shows %3").arg(full).arg(width).arg(shown).toStdString());
                EXPECT_TRUE(shown == full || (!shown.isEmpty() && QString("###").startsWith(shown)));
                if (width == 400) EXPECT_EQ(shown, full);
                // Hovering a cell that cannot show its amount gives the amount.
                if (shown != full) {
                    const QRect rect = grid.visualRect(at);
                    QHelpEvent help(QEvent::ToolTip, rect.center(), grid.viewport()->mapToGlobal(rect.center()));
                    QApplication::sendEvent(grid.viewport(), &help);
                    EXPECT_EQ(QToolTip::text(), full);
                    QToolTip::hideText();
                }
            }
        }
        // Other columns show their text, or its start ending in "…" where too long for them.
        const QString full = amounts[0].format(), shown = cells->shownText(grid.model()->index(0, 0));
        EXPECT_TRUE(shown == full || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1))))
            << shown.toStdString();
    });
}

TEST(LineFit, FiguresShrinkThenHashesAndTextElidesVisibly)
{
    QFont f("Liberation Sans");
    f.setPixelSize(160);
    const QString amount = "$12,346,220.28";
    const qreal natural = QFontMetricsF(f).horizontalAdvance(amount);
    const ui::FittedLine wide = ui::fitLine(amount, f, natural + 1, true);
    EXPECT_EQ(wide.text, amount);
    EXPECT_EQ(wide.font.pixelSize(), 160);
    const ui::FittedLine smaller = ui::fitLine(amount, f, natural * 0.8, true);
    EXPECT_EQ(smaller.text, amount);
    EXPECT_LT(smaller.font.pixelSize(), 160);
    EXPECT_GE(smaller.font.pixelSize(), 106);
    const ui::FittedLine hashes = ui::fitLine(amount, f, natural * 0.4, true);
    EXPECT_EQ(hashes.text, "###");
    EXPECT_FALSE(hashes.whole);
    const QString number = "Alpha Legal 555-0101 00001";
    const ui::FittedLine text = ui::fitLine(number, f, QFontMetricsF(f).horizontalAdvance(number) * 0.5, false);
    EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << text.text.toStdString();
    EXPECT_TRUE(number.startsWith(text.text.chopped(1)));
    for (const char* figure : {"$1,234.56", "($12.00)", "-25,50 €", "1.000,00 €", "1\u202f234,56 €", "8,25%", "-£3.00"})
        EXPECT_TRUE(ui::isFigure(QString::fromUtf8(figure))) << figure;
    for (const char* words : {"Alpha Legal 555-0101 00001", "Invoice 12", "12 Main Street"})
        EXPECT_FALSE(ui::isFigure(QString::fromUtf8(words))) << words;
}

TEST(RegionForms, NegativeAmountsDatesAndTimes)
{
    struct Expect {
        const char* region;
        const char* negative;      // -25.50 in the currency format
        const char* minus;         // the same with a minus sign always
        const char* longDate;      // December 15, 2026
        const char* time;          // 1:28:15 in the morning
    };
    const std::vector<Expect> expect = {
        {"United States", "($25.50)", "-$25.50", "December 15, 2026", "1:28:15\u202fAM"},
        {"United Kingdom", "-£25.50", "-£25.50", "15 December 2026", "01:28:15"},
        {"Germany", "-25,50\u00a0€", "-25,50\u00a0€", "15. Dezember 2026", "01:28:15"},
        {"France", "-25,50\u00a0€", "-25,50\u00a0€", "15 décembre 2026", "01:28:15"},
    };
    inEveryRegion([&](const Region& r) {
        const Expect* e = nullptr;
        for (const Expect& x : expect)
            if (QString(x.region) == r.name) e = &x;
        ASSERT_NE(e, nullptr);
        const Currency minus = Currency::fromRaw(-255000);
        EXPECT_EQ(ui::moneyText(minus), QString::fromUtf8(e->negative));
        EXPECT_EQ(ui::moneyTextWithMinus(minus), QString::fromUtf8(e->minus));
        // What is written reads back as the same amount.
        EXPECT_EQ(ui::readMoney(ui::moneyText(minus)), minus);
        EXPECT_EQ(ui::readMoney(ui::moneyTextWithMinus(minus)), minus);
        const Currency nearSmallest = Currency::fromRaw(std::numeric_limits<std::int64_t>::min() + 1);
        EXPECT_EQ(ui::readMoney(nearSmallest.format()), nearSmallest.rounded(2));
        EXPECT_EQ(ui::longDateText(QDate(2026, 12, 15)), QString::fromUtf8(e->longDate));
        EXPECT_EQ(ui::dateInForm(QDate(2026, 12, 15), "MMMM d, yyyy"), QString::fromUtf8(e->longDate));
        EXPECT_EQ(ui::longTimeText(QTime(1, 28, 15)).replace(QChar(0x202f), ' '),
                  QString::fromUtf8(e->time).replace(QString::fromUtf8("\u202f"), " "));
    });
}

// A money box filled with an amount too wide for it shows the amount whole
// in a smaller type, so its decimals are not cut off; the user's typing gets
// the box's own type back, and so does an amount that fits.
TEST(MoneyBox, AnAmountTooWideForItsBoxShowsWholeInASmallerType)
{
    QLineEdit box;
    box.resize(150, 21);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QFont own = box.font();
    // Whether the text shows without being scrolled: drawn the same with the
    // cursor at its start as at its end.
    auto showsWhole = [&] {
        box.clearFocus();
        box.setCursorPosition(0);
        const QImage start = box.grab().toImage();
        box.setCursorPosition(int(box.text().size()));
        return box.grab().toImage() == start;
    };
    inEveryRegion([&](const Region&) {
        for (const Currency& amount : {Currency::fromRaw(9223372036850001234), Currency::fromRaw(-9223372036850001234),
                                       Currency::fromRaw(123456789012345)}) {
            SCOPED_TRACE(amount.formatAsKept().toStdString());
            ui::showKept(&box, amount);
            // The near-largest amounts are wider than the box in its own type.
            if (amount.raw() > 1000000000000000000 || amount.raw() < -1000000000000000000)
                EXPECT_LT(box.font().pointSizeF(), own.pointSizeF());
            EXPECT_LE(box.font().pointSizeF(), own.pointSizeF());
            EXPECT_TRUE(showsWhole());
            EXPECT_EQ(ui::amountIn(&box, ui::AmountTyped::ToTheCent), amount);
            QTest::keyClick(&box, Qt::Key_End);
            QTest::keyClicks(&box, "1");
            EXPECT_EQ(box.font(), own);
        }
        ui::showKept(&box, Currency::fromRaw(123456));
        EXPECT_EQ(box.font(), own);
        EXPECT_TRUE(showsWhole());
        ui::showKept(&box, Currency::fromRaw(9223372036850001234));
        ui::showKept(&box, std::nullopt);
        EXPECT_EQ(box.font(), own);
    });
}
