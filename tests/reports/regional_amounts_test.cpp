// Amounts on the printed reports in each region the program is used in: whole,
// exact to the cent, in the region's own currency form, also near the largest
// amount the money type holds.
#include "ReportFixture.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "support/PdfText.h"
#include "support/Regions.h"
#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "platform/reports/Layout.h"
#include "ui/DisplayText.h"

#include <QRegularExpression>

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
// item summaries, their totals exact; a balance as it is kept too.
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
              kept(*data::Currency::parse("222.2144"))}},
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

// The amounts of the issue's own printouts, in the region's currency form with
// every decimal they keep: a balance of -26.7578 is never "-£26.76", a total
// of 161.0989 never "£161.10".
TEST(RegionalAmounts, BalancesAndTotalsPrintEveryDecimalTheyKeep)
{
    Fixture f;
    const qint64 paid = insert(*f.db, "Payments", {{"Client Index", f.baker}, {"Client Name", "Baker Family Clinic"},
                                                   {"Date", "2024-04-20"}, {"Payment", money("5.005")},
                                                   {"Balance", money("-26.7578")}});
    // Balances of 28.0489, 132.9600 + 0.0500 ... adding to 161.0989.
    f.db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {money("28.0489"), f.adams});
    f.db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {money("150.395"), f.obrien});
    f.db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {money("-17.345"), f.baker});
    ReportRunner runner(f.db);
    const std::vector<testing_support::Region> regions = {
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"Germany", QLocale(QLocale::German, QLocale::Germany)}};
    for (const auto& region : regions) {
        SCOPED_TRACE(region.name);
        testing_support::RegionScope scope(region.locale);
        const auto kept = [&](const char* plain) { return data::Currency::parse(plain)->formatAsKept(region.locale); };
        struct Case {
            const char* layout;
            QString selection;
            QStringList texts;
        };
        const std::vector<Case> cases = {
            {"Payments.rpt", {}, {kept("-26.7578"), kept("5.005")}},
            {"Client_Summary.rpt", {}, {kept("28.0489"), kept("150.395"), kept("-17.345"), kept("161.0989")}},
            {"PurchaseReceipt.rpt", QString("{Payments.Index} = %1").arg(paid), {kept("5.005"), kept("-17.345")}},
            {"Client_Details.rpt", QString("{Clients.Index} = %1").arg(f.adams), {kept("28.0489")}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.layout);
            const ReportDocument doc = runner.render(f.request(c.layout, c.selection));
            for (const QString& text : c.texts)
                EXPECT_NE(printed(doc, text), nullptr) << text.toStdString() << " in " << allTexts(doc).toStdString();
        }
        if (region.locale.country() == QLocale::UnitedKingdom) {
            const ReportDocument payments = runner.render(f.request("Payments.rpt"));
            EXPECT_NE(printed(payments, "-£26.7578"), nullptr) << allTexts(payments).toStdString();
            EXPECT_NE(printed(runner.render(f.request("Client_Summary.rpt")), "£161.0989"), nullptr);
        }
        if (region.locale.country() == QLocale::UnitedStates) {
            const ReportDocument receipt = runner.render(f.request("PurchaseReceipt.rpt", QString("{Payments.Index} = %1").arg(paid)));
            EXPECT_NE(printed(receipt, "$5.005"), nullptr) << allTexts(receipt).toStdString();
            EXPECT_NE(printed(receipt, "($17.345)"), nullptr) << allTexts(receipt).toStdString();
        }
    }
}

// Every money field of every shipped layout, and of a layout a user writes
// without naming a format, prints every decimal its amount keeps: with every
// stored amount given a fourth decimal, no printed amount has fewer.
TEST(RegionalAmounts, EveryShippedLayoutPrintsTheDecimalsKept)
{
    Fixture f;
    insert(*f.db, "Accounts", {{"Designation", "Checking"}, {"Balance", money("1000")}});
    insert(*f.db, "Expenditures", {{"Category", "Travel"}, {"Date", "2024-04-01"}, {"Description", "Records pickup"},
                                   {"Cost", money("12.34")}, {"Tax", money("0.1")}, {"Account", "Checking"}});
    insert(*f.db, "ExpendituresArchive", {{"Category", "Postage"}, {"Date", "2023-04-01"}, {"Description", "Stamps"},
                                          {"Cost", money("8")}, {"Account", "Checking"}});
    for (const data::TableDef& t : data::Catalogue::instance().tables())
        for (const data::ColumnDef& c : t.columns)
            if (c.kind == data::Kind::Money)   // + 0.0011
                f.db->execute(QString("UPDATE %1 SET %2 = coalesce(%2, 0) + 11").arg(data::quoteName(t.name), data::quoteName(c.name)));
    // A user's own layout names no format for its amount.
    QFile own(f.env.folder() + "/Own.rpt");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(R"(<report title="Own"><data table="Clients"/><details height="300">
                 <field x="0" y="0" w="3000" h="240">{Clients.Balance}</field></details></report>)");
    own.close();
    ReportRunner runner(f.db);
    QStringList layouts = QDir(layoutFolder()).entryList({"*.rpt", "*.dsr"});
    layouts << own.fileName();
    for (const auto& region : {testing_support::Region{"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
                               testing_support::Region{"Germany", QLocale(QLocale::German, QLocale::Germany)}}) {
        SCOPED_TRACE(region.name);
        testing_support::RegionScope scope(region.locale);
        // An amount with its currency sign, and the digits after its decimal sign.
        const QRegularExpression amount(region.locale.country() == QLocale::Germany
                                            ? QString(R"((\d[\d.]*),(\d+)[\s\x{00a0}\x{202f}]*€)")
                                            : QString(R"(\$([\d,]*\d)(?:\.(\d+))?)"));
        int amounts = 0;
        for (const QString& name : layouts) {
            SCOPED_TRACE(name.toStdString());
            reports::ReportRequest r = f.request(name);
            if (QFileInfo(name).isAbsolute()) r.reportFile = name;
            const ReportDocument doc = runner.render(r);
            for (const Page& p : doc.pages)
                for (const PageItem& it : p.items) {
                    if (it.kind != PageItem::Kind::Text) continue;
                    for (auto m = amount.globalMatch(it.text); m.hasNext();) {
                        const auto one = m.next();
                        // (A sum of no amounts, a client without payments, keeps no decimals.)
                        if (one.captured(1) == "0" && one.captured(2).count('0') == one.captured(2).size()) continue;
                        ++amounts;
                        EXPECT_EQ(one.captured(2).size(), 4) << it.text.toStdString() << " (" << it.object.toStdString() << ")";
                    }
                }
        }
        EXPECT_GT(amounts, 100);
    }
}

// A report whose rows are all valid prints them when one of its totals passes
// the largest amount: that total prints "###" and the user is told why, once,
// on paper, in a file and on the preview alike.
TEST(RegionalAmounts, ATotalPastTheLargestPrintsHashesAndTheRowsAllTheSame)
{
    Fixture f;
    f.db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {money("922337203685477.58"), f.adams});
    f.db->execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {money("28.0489"), f.obrien});
    ReportRunner runner(f.db);
    QStringList told;
    runner.setNoticeHandler([&](const QString& text) { told << text; });
    for (const auto& region : {testing_support::Region{"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
                               testing_support::Region{"Germany", QLocale(QLocale::German, QLocale::Germany)}}) {
        SCOPED_TRACE(region.name);
        testing_support::RegionScope scope(region.locale);
        const ReportDocument doc = runner.render(f.request("Client_Summary.rpt"));
        for (const char* kept : {"922337203685477.58", "28.0489", "-25.5"}) {
            const QString text = data::Currency::parse(kept)->formatAsKept(region.locale);
            EXPECT_NE(printed(doc, text), nullptr) << text.toStdString() << " in " << allTexts(doc).toStdString();
        }
        EXPECT_NE(printed(doc, "###"), nullptr) << allTexts(doc).toStdString();
        EXPECT_EQ(doc.notices, QStringList{data::amountTooLargeText()});
        // The text export and the PDF hold the rows, the hashes and no refusal.
        for (const auto& [type, ext] : {std::pair{ExportType::Text, "txt"}, std::pair{ExportType::Pdf, "pdf"}}) {
            told.clear();
            ReportRequest r = f.request("Client_Summary.rpt");
            r.destination = Destination::File;
            r.exportType = type;
            r.exportFile = f.env.folder() + "/Summary." + ext;
            ASSERT_TRUE(runner.run(r));
            EXPECT_EQ(told, QStringList{data::amountTooLargeText()}) << ext;
            QString text;
            if (type == ExportType::Pdf) {
                text = testing_support::pdfText(r.exportFile);
            } else {
                QFile file(r.exportFile);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                text = QString::fromUtf8(file.readAll());
            }
            EXPECT_TRUE(text.contains("Adams Medical Group")) << text.toStdString();
            // (The exports write the region's narrow and no-break spaces as plain ones.)
            const auto plain = [](QString t) { return t.replace(QChar(0x00a0), ' ').replace(QChar(0x202f), ' '); };
            EXPECT_TRUE(plain(text).contains(plain(data::Currency::parse("28.0489")->formatAsKept(region.locale)))) << text.toStdString();
            EXPECT_TRUE(text.contains("###")) << text.toStdString();
        }
        if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
            renderPage(doc.pages[0], 100).save(out + "/Client_Summary-past-largest-" + QString(region.name).replace(' ', '-') + ".png");
    }
}

// A large total takes the room its line leaves beside it and prints whole at
// its layout's size, the caption before it ("Total Paid:") moving left within
// its own box; it shrinks only where no room is left. The text export widens
// the column of a figure wider than it for every line, so the heading, the
// rows and the total stay lined up and whole.
TEST(RegionalAmounts, LargeTotalsPrintWholeAtTheirSizeAndStayInTheirColumn)
{
    const struct {
        const char* layout;
        const char* table;       // the amounts summed
        const char* column;
        const char* heading;     // the column's heading ...
        const char* headingLine; // ... on the line that holds this one too
    } reports[] = {
        {"InvoicesSummary.rpt", "Invoices", "Payment", "Payment", "Prev. Balance"},   // free room before it
        {"Payments.rpt", "Payments", "Payment", "Payment", "Comments"},               // beside its caption
        {"Client_Summary.rpt", "Clients", "Balance", "Balance", "Last Paid"},
    };
    const char* amounts[] = {"45891100.00", "45891100.1234", "922337203685477.58"};
    for (const auto& report : reports) {
        SCOPED_TRACE(report.layout);
        const Layout layout = readLayout(reports_test::layout(report.layout));
        qreal size = 0;     // the total's type size in the layout
        for (const Section* s : layout.sectionsOf(SectionKind::ReportFooter))
            for (const ReportObject& o : s->objects)
                if (o.type == ObjectType::Formula && o.formula == FormulaKind::Sum) size = o.font.size;
        ASSERT_GT(size, 0);
        for (const char* amount : amounts) {
            SCOPED_TRACE(amount);
            Fixture f;
            // One row holds the amount, the others none: the total is the amount.
            f.db->execute(QString("UPDATE %1 SET %2 = 0").arg(data::quoteName(report.table), data::quoteName(report.column)));
            f.db->execute(QString("UPDATE %1 SET %2 = ? WHERE [Index] = (SELECT min([Index]) FROM %1)")
                              .arg(data::quoteName(report.table), data::quoteName(report.column)),
                          {money(amount)});
            ReportRunner runner(f.db);
            for (const auto& region : {testing_support::Region{"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
                                       testing_support::Region{"Germany", QLocale(QLocale::German, QLocale::Germany)}}) {
                SCOPED_TRACE(region.name);
                testing_support::RegionScope scope(region.locale);
                const QString total = data::Currency::parse(amount)->formatAsKept(region.locale);
                const ReportDocument doc = runner.render(f.request(report.layout));
                if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
                    renderPage(doc.pages[0], 100).save(QString("%1/%2-%3-%4.png").arg(out, QFileInfo(report.layout).completeBaseName(),
                                                                                       amount, QString(region.name).replace(' ', '-')));
                const PageItem* sum = nullptr;
                for (const PageItem& it : doc.pages.last().items)
                    if (it.kind == PageItem::Kind::Text && it.section == "Totals" && it.text == total) sum = &it;
                ASSERT_NE(sum, nullptr) << total.toStdString() << " in " << allTexts(doc).toStdString();
                EXPECT_EQ(sum->font.size, size) << total.toStdString();
                // Over no other text of its line.
                for (const PageItem& it : doc.pages.last().items)
                    if (&it != sum && it.kind == PageItem::Kind::Text && it.rect.intersects(sum->rect))
                        ADD_FAILURE() << total.toStdString() << " over " << it.text.toStdString();

                const auto plain = [](QString t) { return t.replace(QChar(0x00a0), ' ').replace(QChar(0x202f), ' '); };
                for (const auto& [type, ext] : {std::pair{ExportType::Pdf, "pdf"}, std::pair{ExportType::Text, "txt"}}) {
                    ReportRequest r = f.request(report.layout);
                    r.destination = Destination::File;
                    r.exportType = type;
                    r.exportFile = f.env.folder() + "/Report." + ext;
                    ASSERT_TRUE(runner.run(r));
                    if (type == ExportType::Pdf) {
                        if (const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT"); !out.isEmpty())
                            QFile::copy(r.exportFile, QString("%1/%2-%3-%4.pdf").arg(out, QFileInfo(report.layout).completeBaseName(), amount,
                                                                                     QString(region.name).replace(' ', '-')));
                        EXPECT_TRUE(plain(testing_support::pdfText(r.exportFile)).contains(plain(total))) << total.toStdString();
                        continue;
                    }
                    QFile file(r.exportFile);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    const QStringList lines = plain(QString::fromUtf8(file.readAll())).split('\n');
                    // The heading's column ends where each row's amount and the total end.
                    int end = -1;
                    for (const QString& line : lines)
                        if (line.contains(report.headingLine))
                            end = int(line.indexOf(QRegularExpression(QString("\\b%1\\b").arg(report.heading)))) + int(strlen(report.heading));
                    ASSERT_GT(end, 0) << lines.join('\n').toStdString();
                    const QRegularExpression figure(region.locale.country() == QLocale::Germany ? QString(R"(-?\d[\d.]*,\d+ €)")
                                                                                             : QString(R"(-?\$\d[\d,]*\.\d+)"));
                    int rows = 0;
                    bool totalLine = false;
                    for (const QString& line : lines) {
                        QList<int> ends;
                        for (auto m = figure.globalMatch(line); m.hasNext();) ends << int(m.next().capturedEnd());
                        if (ends.isEmpty()) continue;
                        ++rows;
                        EXPECT_TRUE(ends.contains(end)) << "column ends at " << end << ":\n" << lines.join('\n').toStdString();
                        if (line.contains(plain(total)) && ends.contains(end) && line.indexOf(plain(total)) + total.size() == end) totalLine = true;
                    }
                    EXPECT_GE(rows, 3) << lines.join('\n').toStdString();
                    EXPECT_TRUE(totalLine) << lines.join('\n').toStdString();
                }
            }
        }
    }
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
