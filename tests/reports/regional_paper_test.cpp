// The paper a printout goes on: the user's region's (A4 in Britain and most
// of the world, US Letter in North America) unless the print dialog chose
// another. A label sheet prints on the sheet it was made for, wherever it is.
#include "ReportFixture.h"
#include "app/Printers.h"
#include "platform/reports/MailSender.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRender.h"
#include "support/PdfText.h"
#include "support/Regions.h"
#include "support/ZipParts.h"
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

// The paper of a rich-text or Word document, in twips, portrait.
QSize writtenPaper(const QByteArray& text, const char* pattern)
{
    const auto hit = QRegularExpression(pattern).match(QString::fromLatin1(text));
    if (!hit.hasMatch()) return {};
    QSize s(hit.captured(1).toInt(), hit.captured(2).toInt());
    if (s.width() > s.height()) s.transpose();
    return s;
}
QSize rtfPaper(const QByteArray& rtf) { return writtenPaper(rtf, R"(\\paperw(\d+)\\paperh(\d+))"); }
QSize docxPaper(const QByteArray& xml) { return writtenPaper(xml, R"re(<w:pgSz w:w="(\d+)" w:h="(\d+)")re"); }

struct KeptAttachment : MailSender {
    void send(const MailMessage& m) override
    {
        QFile f(m.attachmentPath);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        QFile copy(keepAs);
        if (copy.open(QIODevice::WriteOnly)) copy.write(bytes);
    }
    QString keepAs;
    QByteArray bytes;
};

// A file written by an export, or mailed, goes on the paper a printout
// would: the region's, as a printer made without a dialog holds it. A Letter
// layout is drawn on A4 from the paper's corner, made smaller to fit whole.
TEST(RegionalPaper, ExportsAndMailedAttachmentsTakeTheRegionsPaper)
{
    const QSize a4Twips(11906, 16838), letterTwips(12240, 15840);
    struct Case {
        QLocale region;
        QSize pdf, twips;
    };
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedKingdom), kA4, a4Twips},
                          {QLocale(QLocale::German, QLocale::Germany), kA4, a4Twips},
                          {QLocale(QLocale::English, QLocale::UnitedStates), kLetter, letterTwips}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.name().toStdString());
        testing_support::RegionScope region(c.region);
        Fixture f;
        ReportRunner runner(f.db);
        auto exported = [&](ExportType type, const QString& name) {
            ReportRequest request = f.request("Client_Details.rpt");
            request.destination = Destination::File;
            request.exportType = type;
            request.exportFile = f.env.folder() + "/" + name;
            EXPECT_TRUE(runner.run(request)) << name.toStdString();
            return request.exportFile;
        };
        const QList<QSize> pdfPages = papers(exported(ExportType::Pdf, "details.pdf"));
        ASSERT_FALSE(pdfPages.isEmpty());
        for (const QSize& p : pdfPages) EXPECT_EQ(p, c.pdf);
        QFile rtf(exported(ExportType::RichText, "details.rtf"));
        ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
        EXPECT_EQ(rtfPaper(rtf.readAll()), c.twips);
        EXPECT_EQ(docxPaper(testing_support::zipPart(exported(ExportType::WordDocument, "details.docx"), "word/document.xml")),
                  c.twips);

        // The invoice mailed as a PDF or a Word document.
        KeptAttachment mail;
        runner.setMailSender(&mail);
        for (const ExportType type : {ExportType::Pdf, ExportType::WordDocument}) {
            mail.keepAs = f.env.folder() + (type == ExportType::Pdf ? "/mailed.pdf" : "/mailed.docx");
            ReportRequest request = f.request("e-Invoice.rpt", QString("{Invoices.Index} = %1").arg(f.invoice1));
            request.destination = Destination::Mail;
            request.exportType = type;
            request.emailTo = "billing@adamsmed.example";
            ASSERT_TRUE(runner.run(request));
            ASSERT_FALSE(mail.bytes.isEmpty());
            if (type == ExportType::Pdf) {
                const QList<QSize> mailed = papers(mail.keepAs);
                ASSERT_FALSE(mailed.isEmpty());
                for (const QSize& p : mailed) EXPECT_EQ(p, c.pdf);
            } else {
                EXPECT_EQ(docxPaper(testing_support::zipPart(mail.keepAs, "word/document.xml")), c.twips);
            }
        }
    }
}

// A label sheet written to a file keeps its own sheet in every region.
TEST(RegionalPaper, ALabelSheetExportsOnItsOwnSheet)
{
    testing_support::RegionScope britain(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Fixture f;
    ReportRunner runner(f.db);
    ReportRequest request = f.request("Avery5160.rpt");
    request.destination = Destination::File;
    request.exportType = ExportType::Pdf;
    request.exportFile = f.env.folder() + "/labels.pdf";
    ASSERT_TRUE(runner.run(request));
    const QList<QSize> pages = papers(request.exportFile);
    ASSERT_FALSE(pages.isEmpty());
    for (const QSize& p : pages) EXPECT_EQ(p, kLetter);
}

// Where the paper is smaller than the page, the page is made smaller to fit
// whole; where it is larger, the page keeps its own size.
TEST(RegionalPaper, APageIsMadeSmallerOnlyToFitThePaper)
{
    const QSizeF letter(12240, 15840), a4(11906, 16838);
    EXPECT_DOUBLE_EQ(fitOnPaper(letter, a4), 11906.0 / 12240.0);
    EXPECT_DOUBLE_EQ(fitOnPaper(a4, letter), 15840.0 / 16838.0);
    EXPECT_DOUBLE_EQ(fitOnPaper(QSizeF(5000, 5000), a4), 1.0);
    EXPECT_DOUBLE_EQ(fitOnPaper(QSizeF(), a4), 1.0);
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
