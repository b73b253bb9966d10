// The paper a printout goes on: the user's region's (A4 in Britain and most
// of the world, US Letter in North America) unless the print dialog chose
// another. A label sheet prints on the sheet it was made for, wherever it is.
#include "ReportFixture.h"
#include "app/Printers.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRender.h"
#include "support/PdfText.h"
#include "support/Regions.h"
#include "ui/Prompt.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;

namespace {

const QSize kA4(595, 842);
const QSize kLetter(612, 792);

// The paper of each page of a PDF file, in whole points, portrait.
QList<QSize> papers(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(f.readAll());
    QList<QSize> out;
    static const QRegularExpression box(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto m = box.globalMatch(text); m.hasNext();) {
        const auto hit = m.next();
        QSize s(qRound(hit.captured(1).toDouble()), qRound(hit.captured(2).toDouble()));
        if (s.width() > s.height()) s.transpose();
        out << s;
    }
    return out;
}

std::unique_ptr<PreviewWidget> previewOf(Fixture& f, ReportRunner& runner, const QString& layoutName)
{
    PreviewWidget* shown = nullptr;
    runner.setPreviewHost([&](PreviewWidget* p, const ReportRequest&) { shown = p; });
    ReportRequest request = f.request(layoutName);
    request.destination = Destination::Window;
    runner.run(request);
    return std::unique_ptr<PreviewWidget>(shown);
}

// What the preview's Print puts on paper is the paper the print dialog left
// on the printer, in any region: the invoice of a British office on A4.
TEST(RegionalPaper, ThePreviewPrintsOnThePaperThePrintDialogLeaves)
{
    testing_support::RegionScope britain(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Fixture f;
    ReportRunner runner(f.db);
    const auto preview = previewOf(f, runner, "Invoices.dsr");
    ASSERT_TRUE(preview);
    ASSERT_GT(preview->pageCount(), 0);
    struct Case {
        QPageSize::PageSizeId chosen;
        QSize paper;
    };
    for (const Case& c : {Case{QPageSize::A4, kA4}, Case{QPageSize::Letter, kLetter}}) {
        SCOPED_TRACE(QPageSize(c.chosen).name().toStdString());
        const QString pdf = f.env.folder() + "/invoice.pdf";
        auto printer = pdfPrinter(pdf);
        printer->setPageSize(QPageSize(c.chosen));
        preview->printTo(*printer);
        const QList<QSize> pages = papers(pdf);
        ASSERT_EQ(pages.size(), preview->pageCount());
        for (const QSize& p : pages) EXPECT_EQ(p, c.paper);
    }
}

// A printer made without a dialog (a report printed straight from a list, or
// into a PDF file where no printer is installed) holds the region's paper.
TEST(RegionalPaper, APrinterMadeWithoutADialogHoldsTheRegionsPaper)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: it brings its own paper";
    struct Case {
        QLocale region;
        QSize paper;
    };
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedKingdom), kA4},
                          {QLocale(QLocale::German, QLocale::Germany), kA4},
                          {QLocale(QLocale::English, QLocale::UnitedStates), kLetter},
                          {QLocale(QLocale::English, QLocale::Canada), kLetter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.name().toStdString());
        testing_support::RegionScope region(c.region);
        EXPECT_EQ(regionalPaper().size(QPageSize::Point), c.paper);
        Fixture f;
        ReportRunner runner(f.db);
        ui::ScriptedPrompt prompt;
        const QString pdf = f.env.folder() + "/details.pdf";
        prompt.files.push_back(pdf);
        runner.setPrinterFactory([&] { return app::choosePrinter(&prompt, f.env.folder(), false); });
        ReportRequest request = f.request("Client_Details.rpt");
        request.destination = Destination::Printer;
        ASSERT_TRUE(runner.run(request));
        const QList<QSize> pages = papers(pdf);
        ASSERT_FALSE(pages.isEmpty());
        for (const QSize& p : pages) EXPECT_EQ(p, c.paper);
    }
}

// Label sheets are bought by their paper: each prints on its own sheet,
// whatever the region and the printer's paper.
TEST(RegionalPaper, ALabelSheetPrintsOnItsOwnSheet)
{
    struct Case {
        const char* layout;
        QLocale region;
        QPageSize::PageSizeId printerPaper;
        QSize sheet;
    };
    const Case cases[] = {
        {"Avery5160.rpt", QLocale(QLocale::English, QLocale::UnitedKingdom), QPageSize::A4, kLetter},
        {"AveryJ8159.rpt", QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter, kA4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        testing_support::RegionScope region(c.region);
        Fixture f;
        ReportRunner runner(f.db);
        const QString pdf = f.env.folder() + "/labels.pdf";
        runner.setPrinterFactory([&] {
            auto p = pdfPrinter(pdf);
            p->setPageSize(QPageSize(c.printerPaper));
            return p;
        });
        ReportRequest request = f.request(c.layout);
        request.destination = Destination::Printer;
        ASSERT_TRUE(runner.run(request));
        const QList<QSize> pages = papers(pdf);
        ASSERT_FALSE(pages.isEmpty());
        for (const QSize& p : pages) EXPECT_EQ(p, c.sheet);
    }
}

} // namespace

// A page prints from the paper's corner at its own size where the paper holds
// it (a small page is never enlarged to fill the paper), and made smaller
// just enough to fit where it does not (a Legal page on Letter paper).
TEST(RegionalPaper, APageKeepsItsOwnSizeUnlessThePaperIsTooSmallForIt)
{
    struct Case {
        const char* what;
        QSizeF page;            // twips
        QPageSize::PageSizeId paper;
        double scale;
    };
    const Case cases[] = {
        {"a 3 by 4 inch page on Letter", QSizeF(4320, 5760), QPageSize::Letter, 1.0},
        {"a 3 by 4 inch page on A4", QSizeF(4320, 5760), QPageSize::A4, 1.0},
        {"a Legal page on Letter", QSizeF(12240, 20160), QPageSize::Letter, 15840.0 / 20160.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDocument doc;
        doc.title = "Sized";
        doc.pageSize = c.page;
        Page page;
        page.size = c.page;
        PageItem marker;
        marker.kind = PageItem::Kind::Text;
        marker.rect = QRectF(1440, 1440, 2880, 400);   // an inch in from the page's corner
        marker.text = "Marker";
        page.items << marker;
        doc.pages << page;
        Fixture f;
        const QString pdf = f.env.folder() + "/sized.pdf";
        auto printer = pdfPrinter(pdf);
        printer->setPageSize(QPageSize(c.paper));
        printDocument(doc, *printer);
        const QList<testing_support::PdfWord> words = testing_support::pdfWords(pdf);
        const auto found = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Marker"; });
        ASSERT_NE(found, words.end());
        EXPECT_NEAR(found->left, 72.0 * c.scale, 2.0);
        EXPECT_NEAR(found->top, 72.0 * c.scale, 6.0 * c.scale);
    }
}
