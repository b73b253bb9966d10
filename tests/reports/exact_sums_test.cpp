// A report's totals are the exact sums of what is stored: many four-decimal
// amounts, amounts near the largest, decimal numbers, in every region's form;
// a total past what an amount holds is refused with the reason.
#include "ReportFixture.h"
#include "data/AmountLimit.h"
#include "platform/reports/Layout.h"
#include "platform/reports/ReportData.h"
#include "platform/reports/ReportEngine.h"
#include "support/Regions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace reports;
using data::Currency;

namespace {

// One line per row, and the totals of an amount and a number at the end in
// every format a layout writes a total in.
Layout totalsLayout()
{
    return parseLayout(R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Totals">
  <page size="Letter" left="0.6in" top="0.6in" right="0.6in" bottom="0.6in"/>
  <font family="Liberation Sans" size="9"/>
  <data table="Payments"/>
  <details name="Line" height="10"/>
  <reportFooter name="Totals" height="2000">
    <formula name="Money" kind="sum" field="Payments.Payment" x="0" y="0" w="9000" h="240"/>
    <formula name="Number" kind="sum" field="Payments.Payment" x="0" y="300" w="9000" h="240" format="number" decimals="4"/>
    <formula name="Plain" kind="sum" field="Payments.Payment" x="0" y="600" w="9000" h="240" format="number"/>
    <formula name="Whole" kind="sum" field="Payments.Payment" x="0" y="900" w="9000" h="240" format="integer"/>
    <formula name="Distance" kind="sum" field="Payments.ToNumber" x="0" y="1200" w="9000" h="240"/>
  </reportFooter>
</report>)", "totals.rpt");
}

ReportRecords records(const std::vector<Currency>& amounts, double number)
{
    ReportRecords r;
    r.addField("Payments.Payment", data::Kind::Money);
    r.addField("Payments.ToNumber", data::Kind::Double);
    for (Currency c : amounts) r.append({qlonglong(c.raw()), number});
    return r;
}

QString printedText(const ReportDocument& doc, const QString& object)
{
    const auto items = doc.itemsOf(int(doc.pages.size()) - 1, object);
    return items.isEmpty() ? QString("(none)") : items.first()->text;
}

// The exact total in a locale's number form, grouped, with four decimals.
QString groupedNumber(data::WideRaw raw, const QLocale& l)
{
    const bool negative = raw < 0;
    const data::WideRaw a = negative ? -raw : raw;
    const QString text = l.toString(qulonglong(a / 10000)) + l.decimalPoint()
                         + QString::number(qulonglong(a % 10000)).rightJustified(4, '0');
    return negative ? l.negativeSign() + text : text;
}

} // namespace

TEST(ReportTotals, HundredThousandFourDecimalAmountsAddExactly)
{
    std::vector<Currency> amounts;
    data::WideRaw exact = 0;
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13; x ^= x >> 7; x ^= x << 17;
        std::int64_t raw = std::int64_t(x % 10000000000000ULL);   // up to 999,999,999.9999
        if (i % 5 == 2) raw = -raw;
        amounts.push_back(Currency::fromRaw(raw));
        exact += raw;
    }
    const ReportRecords rows = records(amounts, 0.1);
    const Layout layout = totalsLayout();
    const Currency total = *Currency::fromWideSum(exact);
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        const ReportDocument doc = layoutReport(layout, rows, {});
        // With the four decimals its amounts keep.
        EXPECT_EQ(printedText(doc, "Money"), total.formatWithDecimals(4, r.locale));
        EXPECT_EQ(printedText(doc, "Number"), groupedNumber(exact, r.locale));
        EXPECT_EQ(printedText(doc, "Whole"), total.rounded(0).toPlainString().chopped(3));
        EXPECT_EQ(printedText(doc, "Distance"), "10000");   // 100,000 x 0.1, not 10000.0000000188
    });
}

TEST(ReportTotals, AmountsNearTheLargest)
{
    const Currency big = Currency::largest();
    const Layout layout = totalsLayout();
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        // Past the largest on the way and back: the total prints whole.
        const ReportDocument doc = layoutReport(layout, records({big, big, -big}, 1.5), {});
        EXPECT_EQ(printedText(doc, "Money"), big.formatAsKept(r.locale));
        EXPECT_EQ(printedText(doc, "Plain"), big.toPlainString().replace('.', r.locale.decimalPoint()));
        EXPECT_EQ(printedText(doc, "Distance"), QString("4") + r.locale.decimalPoint() + "5");
        // A total no amount holds prints "###", and the user is told why;
        // the report is made all the same.
        const ReportDocument past = layoutReport(layout, records({big, Currency::fromRaw(100)}, 0), {});
        EXPECT_EQ(printedText(past, "Money"), "###");
        EXPECT_EQ(past.notices, QStringList{data::amountTooLargeText()});
        EXPECT_TRUE(doc.notices.isEmpty());
    });
}
