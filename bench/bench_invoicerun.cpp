// The invoice run against plain counting on the same documents: a headless
// counting::InvoiceRun over N documents of two to four pages (a Gross client
// with every font change counted), and the same documents counted the way
// count-docs counts them. Prints both, their ratio and the goal (the run
// within 1.5 times the counting), by the wall clock and by the processor time
// of this process (one core's, which a busy machine does not change), and the
// resident memory after each.
//
//   bench_invoicerun [N] [FOLDER]
#include "BenchTiming.h"
#include "InvoiceBench.h"
#include "counting/InvoiceRun.h"
#include "data/Database.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

double cpuNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::InvoiceDocuments set;
    if (!set.read(app.arguments()))
        return 1;
    const int n = set.n;
    QStringList paths;
    std::vector<counting::RunEntry> entries;
    for (int i = 0; i < n; ++i) {
        paths << set.document(i);
        entries.push_back({bench::InvoiceDocuments::fileName(i), paths.back(), true});
    }

    QTemporaryDir dir;
    auto db = data::Database::open(dir.path() + QStringLiteral("/Dictalyne.mdb"));
    counting::InvoiceRunInput in;
    in.client = *counting::ClientTerms::load(*db, bench::addGrossClient(*db));
    in.own = counting::readOwnDetails(*db);
    in.entries = entries;
    in.computerName = QStringLiteral("BENCH");
    in.programFolder = dir.path();

    set.announce(paths);

    QElapsedTimer t;
    t.start();
    double cpu = cpuNow();
    const long long sink = bench::countLikeCountDocs(paths);
    const double counted = double(t.nsecsElapsed()) / 1e9;
    const double countedCpu = cpuNow() - cpu;
    bench::printCounting(counted, n, sink);

    t.restart();
    cpu = cpuNow();
    counting::InvoiceRun run(db, in);
    const counting::InvoiceRunResult r = run.run();
    const double invoiced = double(t.nsecsElapsed()) / 1e9;
    const double invoicedCpu = cpuNow() - cpu;
    std::printf("invoice run: %.3f s (%.1f docs/s), %d items, %s, resident memory %ld kB\n", invoiced, n / invoiced,
                r.items, r.outcome == counting::InvoiceRunResult::Outcome::Written ? "written" : "NOT WRITTEN",
                bench::residentKb());
    bench::printRatio("invoice run", invoiced / counted);
    std::printf("by processor time: counting %.3f s, invoice run %.3f s (load average %.2f)\n", countedCpu, invoicedCpu,
                bench::loadAverage());
    bench::printRatio("invoice run (processor time)", invoicedCpu / countedCpu);
    return r.outcome == counting::InvoiceRunResult::Outcome::Written ? 0 : 1;
}
