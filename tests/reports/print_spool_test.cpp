// What each printout hands a print queue: the queue, the finished pages and
// the job's options (copies and their collation, paper, sides), read through
// the spool's stand-in, so no queue need be installed.
#include "ReportFixture.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/PrintSpool.h"
#include "platform/reports/ReportRender.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;

namespace {

struct Handed {
    SpoolJob job;
    QByteArray pdf;
    int pages() const { return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")); }
};

// The stand-in for the queue "Front Office", for one test.
struct RecordingSpool {
    QList<Handed> jobs;
    RecordingSpool()
    {
        setSpoolStandIn(SpoolStandIn{"Front Office", [this](const SpoolJob& j) {
                                         QFile f(j.file);
                                         EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "the job's file is there when handed over";
                                         jobs << Handed{j, f.readAll()};
                                     }});
    }
    ~RecordingSpool() { setSpoolStandIn(std::nullopt); }
};

// A printer for paper, as the print dialog leaves it: US Letter in it.
std::unique_ptr<QPrinter> paperPrinter(int copies, bool collate = false)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPageSize(QPageSize(QPageSize::Letter));
    p->setCopyCount(copies);
    p->setCollateCopies(collate);
    return p;
}

} // namespace

TEST(PrintSpool, TheReportRunnersPrinterHandsTheQueueEveryPageWithTheCopiesItHolds)
{
    Fixture f;
    RecordingSpool spool;
    ReportRunner runner(f.db);
    struct Case { int copies; bool collate; };
    for (const Case& c : {Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(c.copies);
        spool.jobs.clear();
        runner.setPrinterFactory([&] { return paperPrinter(c.copies, c.collate); });
        runner.setReportFileName(layout("Client_Details.rpt"));
        runner.setDestination(Destination::Printer);
        runner.setAction(1);
        ASSERT_EQ(spool.jobs.size(), 1);
        const Handed& h = spool.jobs[0];
        EXPECT_EQ(h.job.queue, "Front Office");
        EXPECT_FALSE(h.job.title.isEmpty());
        EXPECT_EQ(h.pages(), 2);
        EXPECT_TRUE(h.pdf.startsWith("%PDF"));
        EXPECT_FALSE(QFile::exists(h.job.file)) << "the job's file is removed once handed over";
        EXPECT_EQ(h.job.option("media"), "Letter");
        EXPECT_EQ(h.job.option("sides"), "one-sided");
        EXPECT_FALSE(h.job.hasOption("landscape"));
        // One copy is the queue's own default: only more are asked for.
        EXPECT_EQ(h.job.option("copies"), c.copies > 1 ? QByteArray::number(c.copies) : QByteArray());
        EXPECT_EQ(h.job.option("Collate"), c.copies > 1 && c.collate ? "True" : "");
    }
}

TEST(PrintSpool, ThePreviewsPrintHandsTheQueueThePagesChosenWithTheirCopies)
{
    Fixture f;
    fill(f, 250);
    RecordingSpool spool;
    ReportRunner runner(f.db);
    PreviewWidget* shown = nullptr;
    runner.setPreviewHost([&](PreviewWidget* p, const ReportRequest&) { shown = p; });
    ReportRequest request = f.request("Expenditure.rpt");
    request.destination = Destination::Window;
    runner.run(request);
    ASSERT_TRUE(shown);
    std::unique_ptr<PreviewWidget> preview(shown);
    ASSERT_GT(preview->pageCount(), 4);

    // Pages 2 to 4, twice, as the print dialog sets them.
    auto printer = paperPrinter(2, true);
    printer->setFromTo(2, 4);
    preview->printTo(*printer);
    ASSERT_EQ(spool.jobs.size(), 1);
    const Handed& h = spool.jobs[0];
    EXPECT_EQ(h.job.queue, "Front Office");
    EXPECT_EQ(h.pages(), 3) << "only the pages chosen are drawn";
    EXPECT_FALSE(h.job.hasOption("page-ranges")) << "the queue would choose among the chosen pages again";
    EXPECT_EQ(h.job.option("copies"), "2");
    EXPECT_EQ(h.job.option("Collate"), "True");

    // The whole report, once.
    spool.jobs.clear();
    preview->printTo(*paperPrinter(1));
    ASSERT_EQ(spool.jobs.size(), 1);
    EXPECT_EQ(spool.jobs[0].pages(), preview->pageCount());
}

TEST(PrintSpool, AStoppedPrintoutHandsTheQueueNothingAndLeavesNoFile)
{
    Fixture f;
    fill(f, 250);
    RecordingSpool spool;
    ReportRunner runner(f.db);
    const ReportDocument doc = runner.render(f.request("Expenditure.rpt"));
    const DocumentPages pages = DocumentPages::viewOf(doc);
    ASSERT_GT(pages.pageCount(), 4);
    // The printouts' temporary files go to a folder of this test's own, which
    // no test running beside it writes to.
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(f.env.folder()));
    const QStringList before = QDir::temp().entryList({"dictalyne-print-*"});
    ASSERT_EQ(QDir::tempPath(), QDir(f.env.folder()).absolutePath());
    for (int stopAt : {1, 3, pages.pageCount()}) {
        SCOPED_TRACE(stopAt);
        EXPECT_FALSE(printPages(pages, *paperPrinter(3), 0, 0, [&](int page, int) { return page < stopAt; }));
    }
    EXPECT_TRUE(spool.jobs.isEmpty());
    EXPECT_EQ(QDir::temp().entryList({"dictalyne-print-*"}), before);
    if (hadTemp) qputenv("TMPDIR", oldTemp);
    else qunsetenv("TMPDIR");
    EXPECT_TRUE(printPages(pages, *paperPrinter(3)));
    ASSERT_EQ(spool.jobs.size(), 1);
    EXPECT_EQ(spool.jobs[0].pages(), pages.pageCount());
}
