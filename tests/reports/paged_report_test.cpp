// Reports laid out a page at a time: every page is the page the whole-report
// layout makes, in whatever order the pages are asked for; printing streams
// them with its progress, and stopping at any page leaves nothing behind.
#include "ReportFixture.h"
#include "platform/reports/PreviewWidget.h"
#include "data/Recordset.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/resource.h>

using namespace reports;
using namespace reports_test;

namespace {

void expectSamePage(const Page& made, const Page& whole, int index)
{
    SCOPED_TRACE(QString("page %1").arg(index + 1).toStdString());
    EXPECT_EQ(made.size, whole.size);
    ASSERT_EQ(made.items.size(), whole.items.size());
    for (int i = 0; i < made.items.size(); ++i) {
        const PageItem& a = made.items[i];
        const PageItem& b = whole.items[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.rect, b.rect) << i;
        EXPECT_EQ(a.text.toStdString(), b.text.toStdString()) << i;
        EXPECT_EQ(a.font.size, b.font.size) << i;
        EXPECT_EQ(a.object, b.object) << i;
        EXPECT_EQ(a.image.cacheKey() == b.image.cacheKey() || a.image == b.image, true) << i;
    }
    ASSERT_EQ(made.bands.size(), whole.bands.size());
    for (int i = 0; i < made.bands.size(); ++i) {
        EXPECT_EQ(made.bands[i].section, whole.bands[i].section) << i;
        EXPECT_EQ(made.bands[i].rect, whole.bands[i].rect) << i;
        EXPECT_EQ(made.bands[i].record, whole.bands[i].record) << i;
    }
}

struct Made {
    ReportDocument whole;
    std::unique_ptr<PagedReport> paged;
};

Made make(Fixture& f, const QString& layoutName, const QString& selection = {})
{
    const ReportRequest r = f.request(layoutName, selection);
    const Layout layout = readLayout(r.reportFile);
    const ReportRecords records = loadRecords(*f.db, layout, r);
    EngineOptions options;
    options.printDate = r.printDate;
    Made m;
    m.whole = layoutReport(layout, records, options);
    m.paged = std::make_unique<PagedReport>(layout, records, options);
    EXPECT_TRUE(m.paged->paginate());
    return m;
}

} // namespace

class PagedLayouts : public ::testing::TestWithParam<const char*> {};

TEST_P(PagedLayouts, EveryPageMatchesTheWholeLayoutInAnyOrder)
{
    Fixture f;
    fill(f, 1500);
    const Made m = make(f, GetParam());
    const int pages = int(m.whole.pages.size());
    ASSERT_GT(pages, 10);
    ASSERT_EQ(m.paged->pageCount(), pages);
    EXPECT_EQ(m.paged->title(), m.whole.title);
    EXPECT_EQ(m.paged->pageSize(), m.whole.pageSize);
    // In order, backwards, and jumping about (the last, the first, the middle...).
    for (int i = 0; i < pages; ++i) expectSamePage(m.paged->page(i), m.whole.pages[i], i);
    for (int i = pages - 1; i >= 0; i -= 7) expectSamePage(m.paged->page(i), m.whole.pages[i], i);
    for (int i : {pages - 1, 0, pages / 2, pages / 2, 1, pages - 2, pages / 3})
        expectSamePage(m.paged->page(i), m.whole.pages[i], i);
    EXPECT_TRUE(m.paged->page(pages).items.isEmpty());
    EXPECT_TRUE(m.paged->page(-1).items.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Reports, PagedLayouts,
                         ::testing::Values("Expenditure.rpt", "Payments.rpt", "Invoices.dsr", "InvoiceItemsSummary.rpt",
                                           "AveryInv5160.rpt"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(PagedReport, AnEmptyReportAndOneOfAFewPagesComeOutAsBefore)
{
    Fixture f;
    for (const char* name : {"Expenditure.rpt", "Client_Details.rpt", "Invoices.dsr"}) {
        SCOPED_TRACE(name);
        const Made m = make(f, name);
        ASSERT_EQ(m.paged->pageCount(), m.whole.pages.size());
        for (int i = 0; i < m.paged->pageCount(); ++i) expectSamePage(m.paged->page(i), m.whole.pages[i], i);
        const ReportDocument again = m.paged->document();
        ASSERT_EQ(again.pages.size(), m.whole.pages.size());
        EXPECT_EQ(again.marginTop, m.whole.marginTop);
        EXPECT_EQ(again.marginBottom, m.whole.marginBottom);
    }
}

TEST(PagedReport, TheCountTellsItsRecordsAndStopsWhenTold)
{
    Fixture f;
    fill(f, 600);
    const ReportRequest r = f.request("Expenditure.rpt");
    const Layout layout = readLayout(r.reportFile);
    const ReportRecords records = loadRecords(*f.db, layout, r);
    PagedReport paged(layout, records, {});
    std::vector<std::pair<int, int>> told;
    ASSERT_TRUE(paged.paginate([&](int done, int total) {
        told.emplace_back(done, total);
        return true;
    }));
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), std::make_pair(0, 600));
    EXPECT_EQ(told.back(), std::make_pair(600, 600));
    int calls = 0;
    EXPECT_FALSE(paged.paginate([&](int, int) { return ++calls < 3; }));
    EXPECT_EQ(paged.pageCount(), 0);
}

// A printout tells each page before it is drawn; Cancel at the first, a
// middle or the last page leaves no file, and an uncancelled one prints every page.
TEST(PagedReport, PrintingStopsAtAnyPageAndLeavesNothing)
{
    Fixture f;
    fill(f, 400);
    const Made m = make(f, "Expenditure.rpt");
    const int pages = m.paged->pageCount();
    ASSERT_GT(pages, 4);
    const QString pdf = f.env.folder() + "/printed.pdf";
    for (int stopAt : {1, pages / 2, pages}) {
        SCOPED_TRACE(stopAt);
        std::vector<int> told;
        EXPECT_FALSE(printPages(*m.paged, *pdfPrinter(pdf), 0, 0, [&](int page, int all) {
            EXPECT_EQ(all, pages);
            told.push_back(page);
            return page < stopAt;
        }));
        EXPECT_EQ(int(told.size()), stopAt);
        EXPECT_EQ(told.back(), stopAt);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    for (int stopAt : {1, pages / 2, pages}) {
        SCOPED_TRACE(stopAt);
        const QString file = f.env.folder() + "/written.pdf";
        EXPECT_FALSE(writePdf(*m.paged, file, [&](int page, int) { return page < stopAt; }));
        EXPECT_FALSE(QFile::exists(file));
    }
    int last = 0;
    EXPECT_TRUE(printPages(*m.paged, *pdfPrinter(pdf), 0, 0, [&](int page, int) { last = page; return true; }));
    EXPECT_EQ(last, pages);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
}

// An export tells each page before it writes it; Cancel at the first, a
// middle or the last page leaves no file (and a file already of that name as
// it was), and an uncancelled one writes the bytes of the whole layout.
TEST(PagedReport, ExportsStopAtAnyPageAndLeaveNoFile)
{
    Fixture f;
    fill(f, 400);
    const Made m = make(f, "Expenditure.rpt");
    const int pages = m.paged->pageCount();
    ASSERT_GT(pages, 4);
    const QString kept = f.env.folder() + "/kept.txt";
    for (ExportType type : {ExportType::Text, ExportType::RichText, ExportType::Html, ExportType::WordDocument}) {
        SCOPED_TRACE(extensionFor(type).toStdString());
        const QString file = f.env.folder() + "/export." + extensionFor(type);
        for (int stopAt : {1, pages / 2, pages}) {
            SCOPED_TRACE(stopAt);
            std::vector<int> told;
            EXPECT_FALSE(exportPages(*m.paged, type, file, [&](int page, int all) {
                EXPECT_EQ(all, pages);
                told.push_back(page);
                return page < stopAt;
            }));
            EXPECT_EQ(int(told.size()), stopAt);
            EXPECT_FALSE(QFile::exists(file));
            // A file the user already had under that name is not touched.
            QFile old(kept);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the user's own file\n");
            old.close();
            EXPECT_FALSE(exportPages(*m.paged, type, kept, [&](int page, int) { return page < stopAt; }));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "the user's own file\n");
            old.close();
        }
        EXPECT_TRUE(exportPages(*m.paged, type, file, [](int, int) { return true; }));
        const QString whole = f.env.folder() + "/whole." + extensionFor(type);
        exportDocument(m.whole, type, whole);
        QFile a(file), b(whole);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll());
        // A file that cannot be made is told, and nothing is left of it.
        const QString nowhere = f.env.folder() + "/no such folder/export." + extensionFor(type);
        EXPECT_THROW(exportPages(*m.paged, type, nowhere), ReportError);
        EXPECT_FALSE(QFile::exists(nowhere));
    }
    const QStringList left = QDir(f.env.folder()).entryList({"export*", "whole*", "kept*"}, QDir::Files);
    EXPECT_EQ(left.size(), 9) << left.join(", ").toStdString();
}

namespace {

// Sends the export's temporary files to a folder of the test's own, inside
// `folder`, which no test running beside it writes to, for as long as it lives.
struct OwnTemporaryFolder {
    explicit OwnTemporaryFolder(const QString& folder)
        : path(folder + "/temp"), had(qEnvironmentVariableIsSet("TMPDIR")), old(qgetenv("TMPDIR"))
    {
        EXPECT_TRUE(QDir().mkpath(path));
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~OwnTemporaryFolder()
    {
        if (had) qputenv("TMPDIR", old);
        else qunsetenv("TMPDIR");
    }
    const QString path;
    const bool had;
    const QByteArray old;
};

// The files this process has open in `folder`, named by their handles (a
// temporary file may have no name of its own in the folder).
QStringList openFilesIn(const QString& folder)
{
    QStringList open;
    const QString prefix = QDir(folder).canonicalPath() + "/";
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(prefix)) open << fd.filePath();
    return open;
}

} // namespace

// A plain-text export keeps its pages in a temporary file until the columns
// are known. That file cut short before it is read back (another program, a
// disk put right under it) is told, and no export file is left.
TEST(PagedReport, ATextExportWhoseHeldPagesAreCutShortIsToldAndLeavesNoFile)
{
    Fixture f;
    fill(f, 400);
    const Made m = make(f, "Expenditure.rpt");
    const OwnTemporaryFolder temp(f.env.folder());
    const int pages = m.paged->pageCount();
    const QString file = f.env.folder() + "/export.txt";
    for (qint64 keep : {qint64(0), qint64(5), qint64(100)}) {
        SCOPED_TRACE(keep);
        EXPECT_THROW(exportPages(*m.paged, ExportType::Text, file, [&](int page, int) {
            if (page == pages) {
                const QStringList held = openFilesIn(temp.path);
                EXPECT_EQ(held.size(), 1);
                for (const QString& name : held) {
                    EXPECT_GT(QFileInfo(name).size(), keep);
                    EXPECT_TRUE(QFile::resize(name, keep));
                }
            }
            return true;
        }), ReportError);
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(QDir(temp.path).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(exportPages(*m.paged, ExportType::Text, file));
    EXPECT_TRUE(QFile::exists(file));
}

// A disk that takes no more (here: a limit on the size of any file this
// process writes) stops every export with a message, and no export file is left.
TEST(PagedReport, AnExportTheDiskCannotTakeIsToldAndLeavesNoFile)
{
    Fixture f;
    fill(f, 400);
    const Made m = make(f, "Expenditure.rpt");
    const OwnTemporaryFolder temp(f.env.folder());
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    for (ExportType type : {ExportType::Text, ExportType::RichText, ExportType::Html, ExportType::WordDocument}) {
        SCOPED_TRACE(extensionFor(type).toStdString());
        const QString file = f.env.folder() + "/export." + extensionFor(type);
        rlimit small = was;
        small.rlim_cur = 2048;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString told;
        try {
            exportPages(*m.paged, type, file);
        } catch (const ReportError& e) {
            told = e.text();
        }
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_TRUE(told.contains("cannot be written")) << told.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(QDir(temp.path).entryList(QDir::Files).isEmpty());
}

// The runner's file and e-mail runs count the pages and then write them a
// page at a time, telling the program's progress in each stage; Cancel in
// either leaves no file and sends no mail.
TEST(PagedReport, TheRunnersFileAndMailStopAtCancel)
{
    struct Mail : MailSender {
        int sent = 0;
        void send(const MailMessage&) override { ++sent; }
    } mail;
    Fixture f;
    fill(f, 400);
    ReportRunner runner(f.db);
    runner.setMailSender(&mail);
    QString stopIn;
    QStringList stages;
    runner.setProgressFactory([&](const QString& stage) -> RunProgress {
        stages << stage;
        return [&, stage](int done, int total) { return !(stage == stopIn && done * 2 >= total); };
    });
    const QString file = f.env.folder() + "/run.rtf";
    runner.setReportFileName(layout("Expenditure.rpt"));
    runner.setExportType(ExportType::RichText);
    runner.setExportFileName(file);
    runner.setEmailTo("office@clearline.example");
    for (const QString& stop : {kLayingOutStage, kExportingStage}) {
        SCOPED_TRACE(stop.toStdString());
        stopIn = stop;
        stages.clear();
        runner.setDestination(Destination::File);
        EXPECT_FALSE(runner.run());
        EXPECT_FALSE(QFile::exists(file));
        runner.setDestination(Destination::Mail);
        EXPECT_FALSE(runner.run());
        EXPECT_EQ(mail.sent, 0);
        EXPECT_EQ(stages.count(kExportingStage), stop == kExportingStage ? 2 : 0);
    }
    stopIn.clear();
    runner.setDestination(Destination::File);
    EXPECT_TRUE(runner.run());
    EXPECT_TRUE(QFile::exists(file));
    runner.setDestination(Destination::Mail);
    EXPECT_TRUE(runner.run());
    EXPECT_EQ(mail.sent, 1);
}

// The runner's preview and printer runs count the pages first, telling the
// program's progress; Cancel there shows no preview and prints nothing.
TEST(PagedReport, TheRunnersPreviewAndPrintoutStopAtCancel)
{
    Fixture f;
    fill(f, 400);
    ReportRunner runner(f.db);
    const QString pdf = f.env.folder() + "/printed.pdf";
    runner.setPrinterFactory([&] { return pdfPrinter(pdf); });
    QStringList stages;
    QString stopIn;
    runner.setProgressFactory([&](const QString& stage) -> RunProgress {
        stages << stage;
        return [&, stage](int done, int total) { return !(stage == stopIn && done * 2 >= total); };
    });
    int previews = 0;
    runner.setPreviewHost([&](PreviewWidget* p, const ReportRequest&) {
        ++previews;
        p->deleteLater();
    });
    runner.setReportFileName(layout("Expenditure.rpt"));
    for (const QString& stop : {kLayingOutStage, kPrintingStage}) {
        SCOPED_TRACE(stop.toStdString());
        stopIn = stop;
        stages.clear();
        runner.setDestination(Destination::Window);
        runner.setAction(1);
        EXPECT_EQ(previews, stop == kLayingOutStage ? 0 : 1);
        runner.setDestination(Destination::Printer);
        runner.setAction(1);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(stages.contains(kLayingOutStage));
        EXPECT_EQ(stages.contains(kPrintingStage), stop == kPrintingStage);
    }
    stopIn.clear();
    runner.setAction(1);
    EXPECT_TRUE(QFile::exists(pdf));
}

// The records of a run are kept compactly; every value reads back as the
// typed value of what the file stored, in any order, across the blocks they
// are kept in, repeated values and empty ones too.
TEST(ReportRecords, EveryValueReadsBackTypedInAnyOrder)
{
    ReportRecords records;
    records.addField("T.Name", data::Kind::Text);
    records.addField("T.Amount", data::Kind::Money);
    records.addField("T.Day", data::Kind::Date);
    records.addField("T.Done", data::Kind::YesNo);
    records.addField("T.Rate", data::Kind::Double);
    records.addField("T.Count", data::Kind::Long);
    records.addField("T.Memo", data::Kind::Memo);
    std::vector<std::vector<QVariant>> stored;
    for (int r = 0; r < 1000; ++r) {
        const int group = r / 7;    // values that stay the same over several rows
        stored.push_back({r % 11 == 0 ? QVariant() : QVariant(QString("Name \u00e9 %1").arg(group)),
                          QVariant(qlonglong(group % 3 == 0 ? data::Currency::largest().raw() : -123456789LL * group)),
                          QVariant(QDate(2024, 1, 1).addDays(group).toString(Qt::ISODate)),
                          QVariant(qlonglong(r % 2)),
                          r % 5 == 0 ? QVariant() : QVariant(0.125 * r),
                          QVariant(qlonglong(r)),
                          QVariant(QString(r % 3 ? "" : "line one\r\nline two"))});
        records.append(stored.back());
    }
    ASSERT_EQ(records.count(), 1000);
    auto expectRow = [&](int r) {
        for (int i = 0; i < records.fields.size(); ++i)
            EXPECT_EQ(records.value(r, i), data::Recordset::fromStorage(stored[r][i], records.kinds[i])) << r << " " << i;
    };
    for (int r = 0; r < 1000; ++r) expectRow(r);
    for (int r = 999; r >= 0; r -= 13) expectRow(r);
    for (int r : {0, 999, 255, 256, 257, 511, 512, 1, 768, 767}) expectRow(r);
    EXPECT_FALSE(records.value(1000, 0).isValid());
    EXPECT_FALSE(records.value(0, 7).isValid());
    EXPECT_FALSE(records.value(-1, 0).isValid());
}

// The rows of a large run are kept outside the C library's pools, in memory
// handed back to the system whole when the records go: a preview's rows are
// read on another thread and freed on this one, and in the pools they left
// gaps that stayed resident, costing a long pass over every pool to give
// back. A row larger than the usual room for many reads back whole too.
TEST(ReportRecords, TheRowsLiveOutsideTheCLibrarysPools)
{
#if defined(__GLIBC__)
    const auto pooled = [] {
        const struct mallinfo2 m = ::mallinfo2();
        return double(m.uordblks + m.hblkhd);
    };
    const double before = pooled();
    std::optional<ReportRecords> records(std::in_place);
    records->addField("T.Name", data::Kind::Text);
    records->addField("T.Memo", data::Kind::Memo);
    const QString memo(300, QChar(u'x'));
    for (int r = 0; r < 20000; ++r) records->append({QVariant(QString("Client %1").arg(r)), QVariant(memo + QString::number(r))});
    // About 6 MB of rows; the pools hold only the block being filled.
    EXPECT_LT(pooled() - before, 1.0 * 1048576) << "bytes in the pools for the rows";
    EXPECT_EQ(records->value(12345, 1).toString(), memo + "12345");
    EXPECT_EQ(records->value(19999, 0).toString(), "Client 19999");
    records.reset();
    EXPECT_LT(pooled() - before, 1.0 * 1048576) << "bytes left in the pools once the records are gone";
#endif
    ReportRecords large;
    large.addField("T.Memo", data::Kind::Memo);
    const QString huge(5 << 20, QChar(u'y'));   // a memo of 5 million characters, more than a piece of room holds
    for (int r = 0; r < 600; ++r) large.append({QVariant(r % 256 == 7 ? huge : QString("row %1").arg(r))});
    for (int r : {7, 263, 519, 8, 599})
        EXPECT_EQ(large.value(r, 0).toString(), r % 256 == 7 ? huge : QString("row %1").arg(r)) << r;
    const ReportRecords copy = large;   // a copy holds its own rows
    large = ReportRecords();
    EXPECT_EQ(copy.value(263, 0).toString(), huge);
    EXPECT_EQ(copy.value(599, 0).toString(), "row 599");
}

// A preview tells its progress from the first read of its records, before
// anyone knows how many there are (a total of 0), so the progress box and
// its Cancel come up while a large selection is still being read; a Cancel
// then shows no preview. Once read, the records laid out are told with their
// number.
TEST(PagedReport, ThePreviewsProgressBeginsWithTheFirstRead)
{
    Fixture f;
    fill(f, 400);
    ReportRunner runner(f.db);
    struct Told {
        int done, total;
    };
    std::vector<Told> told;
    bool stopAtFirst = true;
    runner.setProgressFactory([&](const QString& stage) -> RunProgress {
        if (stage != kLayingOutStage) return {};
        return [&](int done, int total) {
            told.push_back({done, total});
            return !stopAtFirst;
        };
    });
    int previews = 0;
    runner.setPreviewHost([&](PreviewWidget* p, const ReportRequest&) {
        ++previews;
        p->deleteLater();
    });
    runner.setReportFileName(layout("Expenditure.rpt"));
    runner.setDestination(Destination::Window);
    EXPECT_FALSE(runner.run());
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].done, 0);
    EXPECT_EQ(told[0].total, 0);

    told.clear();
    stopAtFirst = false;
    EXPECT_TRUE(runner.run());
    EXPECT_EQ(previews, 1);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().total, 0);
    // The reading first (its count only grows), then the laying out of all 400.
    size_t i = 0;
    for (int last = 0; i < told.size() && told[i].total == 0; ++i) {
        EXPECT_GE(told[i].done, last);
        last = told[i].done;
    }
    ASSERT_LT(i, told.size());
    for (; i < told.size(); ++i) EXPECT_EQ(told[i].total, 400);
}
