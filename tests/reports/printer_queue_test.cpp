// A printout cancelled part way on a real print queue sends the queue
// nothing, and one left to finish sends one job. Run only when
// DICTALYNE_PRINT_QUEUE names a CUPS queue of this machine (a PDF-writing
// queue will do); the queue's jobs are read with lpstat.
#include "ReportFixture.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportRender.h"

#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;

namespace {

// Every job the queue has had, finished or not: one line each.
QStringList jobsOf(const QString& queue)
{
    QProcess p;
    p.start("lpstat", {"-W", "all", "-o", queue});
    p.waitForFinished(10000);
    QStringList jobs;
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(queue + "-")) jobs << line.section(' ', 0, 0);
    return jobs;
}

} // namespace

TEST(PrintQueue, ACancelledPrintoutSendsNoJobAndAFinishedOneSendsOne)
{
    const QString queue = qEnvironmentVariable("DICTALYNE_PRINT_QUEUE");
    if (queue.isEmpty()) GTEST_SKIP() << "set DICTALYNE_PRINT_QUEUE to a CUPS queue to print on it";
    Fixture f;
    fill(f, 300);
    const ReportRequest r = f.request("Expenditure.rpt");
    const Layout layout = readLayout(r.reportFile);
    PagedReport paged(layout, loadRecords(*f.db, layout, r), {});
    ASSERT_TRUE(paged.paginate());
    const int pages = paged.pageCount();
    ASSERT_GT(pages, 4);
    auto printer = [&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(queue);
        EXPECT_EQ(p->outputFormat(), QPrinter::NativeFormat);
        return p;
    };
    const QStringList before = jobsOf(queue);
    for (int stopAt : {1, pages / 2, pages}) {
        SCOPED_TRACE(stopAt);
        EXPECT_FALSE(printPages(paged, *printer(), 0, 0, [&](int page, int) { return page < stopAt; }));
    }
    QThread::sleep(2);
    EXPECT_EQ(jobsOf(queue), before) << "a cancelled printout reached the queue";
    EXPECT_TRUE(printPages(paged, *printer()));
    QThread::sleep(2);
    EXPECT_EQ(jobsOf(queue).size(), before.size() + 1);
}
