// Renders every built-in layout on the fixture into PDF and PNG files when
// DICTALYNE_REPORT_OUT names a folder, for looking at the pages by eye.
#include "ReportFixture.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;

// No expectation is made here, so the test passes once the drawing ends without an exception. One
// fixture serves the whole body and rows are added as it goes, so the built-in layouts are drawn
// first, on the fixture's own rows, and the long invoices and label sheets later.
TEST(ReportPages, RenderBuiltInLayoutsForInspection)
{
    const QString out = qEnvironmentVariable("DICTALYNE_REPORT_OUT");
    if (out.isEmpty()) GTEST_SKIP() << "set DICTALYNE_REPORT_OUT to a folder to write the pages";
    QDir().mkpath(out);
    Fixture f;
    ReportRunner runner(f.db);
    const QImage logo = testLogo();
    // The hook captures logo by reference, so the image has to stay alive for as long as the
    // runner renders. object() gives null for a section without a Logo, hence the test before use.
    // The size is in twips: one inch by half an inch.
    runner.setSectionFormatHook("Section3", [&](SectionFormat& s) {
        if (ReportObject* o = s.object("Logo")) {
            o->image = logo;
            o->rect.setSize(QSizeF(1440, 720));
        }
    });
    for (const QString& name : QDir(layoutFolder()).entryList({"*.rpt", "*.dsr"})) {
        const ReportDocument doc = runner.render(f.request(name));
        // Only the last suffix is dropped, so Invoices.dsr becomes Invoices.pdf, Invoices.txt and
        // so on. Two layouts that differ only in suffix would overwrite each other's files.
        const QString base = out + "/" + QFileInfo(name).completeBaseName();
        writePdf(doc, base + ".pdf");
        exportDocument(doc, ExportType::Text, base + ".txt");
        exportDocument(doc, ExportType::RichText, base + ".rtf");
        exportDocument(doc, ExportType::Html, base + ".html");
        exportDocument(doc, ExportType::WordDocument, base + ".docx");
        for (int i = 0; i < doc.pages.size() && i < 2; ++i)
            renderPage(doc.pages[i], 100).save(QString("%1-%2.png").arg(base).arg(i + 1));
    }
    // An invoice long enough for a second page: its items fill the first page
    // exactly, so the second holds only the comment and the totals.
    const int extra = qEnvironmentVariableIntValue("DICTALYNE_REPORT_ITEMS") ? qEnvironmentVariableIntValue("DICTALYNE_REPORT_ITEMS") : 27;
    // An unset, zero or non-numeric DICTALYNE_REPORT_ITEMS reads as 0, which selects the 27 lines.
    // A negative value adds none.
    for (int i = 0; i < extra; ++i)
        insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice1}, {"Client Index", f.adams},
                                       {"Client Name", "Adams Medical Group"}, {"Item ID", QString("DOC-%1").arg(200 + i)},
                                       {"Item Description", "Clinic letters, batch " + QString::number(i + 1)},
                                       {"Unit Price", money("12.5")}, {"Tx%", 0}, {"Total Cost", money("12.5")},
                                       {"Date", "2024-03-30"}});
    {
        // Rendered after the inserts because a document is a finished result: the documents made
        // earlier do not gain the new lines.
        const ReportDocument doc =
            runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice1)));
        for (int i = 0; i < doc.pages.size() && i < 3; ++i)
            renderPage(doc.pages[i], 100).save(QString("%1/InvoiceLong-%2.png").arg(out).arg(i + 1));
    }
    // Full label sheets with each label's box outlined, to check them against the sheet.
    for (int i = 0; i < 40; ++i)
        insert(*f.db, "Clients", {{"Client Name", QString("Client %1").arg(i, 2, 10, QChar('0'))}, {"Street", "1 Main Street"},
                                  {"City", "Portland"}, {"State", "ME"}, {"Postal Code", "04101"}});
    for (const QString name : {"Avery5160.rpt", "AveryJ8159.rpt", "Avery5267.rpt", "Avery5663.rpt"}) {
        ReportDocument doc = runner.render(f.request(name));
        // The boxes go into the page's items while the loop walks its bands. These are separate
        // lists, so appending does not disturb the iteration.
        for (Band& b : doc.pages[0].bands) {
            PageItem box;
            box.kind = PageItem::Kind::Box;
            box.rect = b.rect;
            box.penWidth = 5;
            box.color = Qt::red;
            doc.pages[0].items << box;
        }
        renderPage(doc.pages[0], 60).save(out + "/sheet-" + QFileInfo(name).completeBaseName() + ".png");
    }
    // The preview window as the user sees it.
    PreviewWidget preview(std::make_shared<const ReportDocument>(runner.render(f.request("Invoices.dsr"))));
    // The size is set before the widget is shown and grabbed, so the picture has the same
    // dimensions on every run.
    preview.resize(900, 700);
    preview.show();
    preview.grab().save(out + "/preview.png");
    // An invoice that runs onto a second page.
    for (int i = 0; i < 45; ++i)
        insert(*f.db, "InvoiceItems", {{"Invoice Index", f.invoice2}, {"Item ID", QString("LGL-%1").arg(10 + i)},
                                       {"Item Description", i == 3 ? QString("Hearing transcript with a description long enough to wrap "
                                                                             "onto a second line of the item column")
                                                                   : QString("Hearing transcript, day %1").arg(i + 1)},
                                       {"Unit Price", money("0.14")}, {"Tx%", 5.0}, {"Total Cost", money("21.35")},
                                       {"Date", "2024-04-08"}});
    const ReportDocument longInvoice = runner.render(f.request("Invoices.dsr", QString("{Invoices.Index} = %1").arg(f.invoice2)));
    // Unlike the loops above, this one has no page limit, so a longer invoice simply gives more
    // files. The fourth added line has the long description, which shows how a wrapped row looks
    // among single-line ones.
    for (int i = 0; i < longInvoice.pages.size(); ++i)
        renderPage(longInvoice.pages[i], 70).save(QString("%1/long-invoice-%2.png").arg(out).arg(i + 1));
}
