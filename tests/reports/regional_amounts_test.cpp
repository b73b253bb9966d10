// Amounts on the printed reports in each region the program is used in: whole,
// exact to the cent, in the region's own currency form, also near the largest
// amount the money type holds.
#include "ReportFixture.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;
using testing_support::typedAmount;

namespace {

const PageItem* printed(const ReportDocument& doc, const QString& text)
{
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

QString allTexts(const ReportDocument& doc)
{
    QStringList out;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Kind::Text) out << it.text;
    return out.join(" | ");
}

} // namespace

TEST(RegionalAmounts, LargeAmountsPrintWholeInEveryRegion)
{
    Fixture f;
    insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice2}, {"Item ID", "BIG"}, {"Item Description", "Archive"},
                                   {"Unit Price", money("100000000")}, {"Total Cost", money("922337203685477.5807")}});
    f.db->execute("UPDATE Invoices SET [Current Balance] = ?, [Previous Balance] = ? WHERE [Index] = ?",
                  {qlonglong(data::Currency::largest().raw()), qlonglong((-data::Currency::largest()).raw()), f.invoice2});
    insert(*f.db, "Expenditures", {{"Category", "Travel"}, {"Date", "2024-04-01"}, {"Description", "Hospital records pickup"},
                                   {"Cost", money("12.3456")}, {"Distance", 12.5}, {"Account", "Checking"}});
    ReportRunner runner(f.db);
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        const ReportDocument doc = runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice2)));
        ASSERT_EQ(doc.pages.size(), 1);
        if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
            renderPage(doc.pages[0], 100).save(out + "/Invoice-largest-" + QString(region.name).replace(' ', '-') + ".png");
        for (const data::Currency c : {data::Currency::parse("922337203685477.5807").value(), data::Currency::parse("100000000").value(),
                                       -data::Currency::largest()}) {
            // An invoice prints its amounts with every decimal they keep, as they are billed.
            const QString text = c.formatAsKept(region.locale);
            EXPECT_NE(printed(doc, text), nullptr) << text.toStdString() << " in " << allTexts(doc).toStdString();
        }
        // The item's tax percent in the region's own form too ("5,00" in Germany).
        const QString percent = region.locale.toString(5.0, 'f', 2);
        EXPECT_NE(printed(doc, percent), nullptr) << percent.toStdString() << " in " << allTexts(doc).toStdString();
        // And a number kept as it was typed: an expenditure's distance.
        const ReportDocument expenditures = runner.render(f.request("Expenditure.rpt"));
        const QString distance = typedAmount("12.5", region.locale);
        EXPECT_NE(printed(expenditures, distance), nullptr) << distance.toStdString() << " in " << allTexts(expenditures).toStdString();
    });
}

// A client's rates print as they are billed, with every decimal they keep: an
// agreement that says $0.01 a line for a client billed $0.0125 states another
// price.
TEST(RegionalAmounts, ClientRatesPrintAsTheyAreBilled)
{
    Fixture f;
    f.db->execute("UPDATE Clients SET [Gross Cost] = ?, [Character Cost] = ?, [Hourly Cost] = ? WHERE [Index] = ?",
                  {qlonglong(data::Currency::parse("0.0125")->raw()), qlonglong(data::Currency::parse("0.0002")->raw()),
                   qlonglong(data::Currency::largest().raw()), f.adams});
    ReportRunner runner(f.db);
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        for (const char* file : {"Client_Agreement.rpt", "Client_Details.rpt"}) {
            SCOPED_TRACE(file);
            const ReportDocument doc = runner.render(f.request(file, QString("{Clients.Index} = %1").arg(f.adams)));
            for (const char* rate : {"0.0125", "0.0002", "922337203685477.5807"}) {
                const QString text = data::Currency::parse(rate)->formatAsKept(region.locale);
                EXPECT_NE(printed(doc, text), nullptr) << text.toStdString() << " in " << allTexts(doc).toStdString();
            }
        }
    });
}

// A payment prints as it was typed and booked, and a unit price as it bills,
// with every decimal they keep, on the payments lists, the receipt and the
// item summaries, their totals exact; a balance prints to the cent.
TEST(RegionalAmounts, PaymentsAndUnitPricesPrintAsTheyWereTyped)
{
    Fixture f;
    const qint64 paid = insert(*f.db, "Payments", {{"Client Index", f.adams}, {"Client Name", "Adams Medical Group"},
                                                   {"Date", "2024-04-20"}, {"Payment", money("12.3456")},
                                                   {"Balance", money("222.2144")}});
    insert(*f.db, "PaymentsArchive", {{"Client Index", f.adams}, {"Client Name", "Adams Medical Group"},
                                      {"Date", "2023-12-20"}, {"Payment", money("0.0125")}, {"Balance", money("1")}});
    insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice2}, {"Item ID", "RATE"}, {"Item Description", "Lines"},
                                   {"Unit Price", money("10.1234")}, {"Total Cost", money("10.1234")}});
    const auto sum = [&](const char* table, const char* column) {
        return data::Currency::fromRaw(f.db->scalar(QString("SELECT SUM([%1]) FROM %2").arg(column, table)).toLongLong());
    };
    ReportRunner runner(f.db);
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        const auto kept = [&](const data::Currency& c) { return c.formatAsKept(region.locale); };
        struct Case {
            const char* layout;
            QString selection;
            std::vector<QString> texts;
        };
        const std::vector<Case> cases = {
            {"Payments.rpt", {},
             {kept(*data::Currency::parse("12.3456")), kept(sum("Payments", "Payment")),
              data::Currency::parse("222.2144")->format(region.locale)}},
            {"PaymentsArchive.rpt", {}, {kept(*data::Currency::parse("0.0125")), kept(sum("PaymentsArchive", "Payment"))}},
            {"PurchaseReceipt.rpt", QString("{Payments.Index} = %1").arg(paid), {kept(*data::Currency::parse("12.3456"))}},
            {"InvoiceItemsSummary.rpt", {},
             {kept(*data::Currency::parse("10.1234")), kept(sum("InvoiceItems", "Unit Price"))}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.layout);
            const ReportDocument doc = runner.render(f.request(c.layout, c.selection));
            for (const QString& text : c.texts)
                EXPECT_NE(printed(doc, text), nullptr) << text.toStdString() << " in " << allTexts(doc).toStdString();
        }
    });
}

// Dates print in the region's own short form: "4/9/2024" read in the United
// Kingdom is the 4th of September, not the 9th of April.
TEST(RegionalAmounts, DatesPrintInTheRegionsOwnForm)
{
    Fixture f;
    ReportRunner runner(f.db);
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        const ReportDocument invoice = runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice2)));
        const ReportDocument payments = runner.render(f.request("Payments.rpt"));
        const QString invoiceDate = ui::dateText(QDate(2024, 4, 9)), itemDate = ui::dateText(QDate(2024, 4, 8));
        // (The invoice's own date prints with its month in words, which reads the same everywhere.)
        for (const auto& [doc, text] : {std::pair{&invoice, itemDate}, std::pair{&payments, invoiceDate}})
            EXPECT_NE(printed(*doc, text), nullptr) << text.toStdString() << " in " << allTexts(*doc).toStdString();
        if (region.locale.country() != QLocale::UnitedStates)
            EXPECT_EQ(printed(payments, "4/9/2024"), nullptr) << allTexts(payments).toStdString();
    });
}
