// The invoice run against plain counting on the same documents: a headless
// counting::InvoiceRun over N documents of two to four pages (a Gross client
// with every font change counted), and the same documents counted the way
// count-docs counts them. Prints both, their ratio and the goal (the run
// within 1.5 times the counting), and the resident memory after each.
//
//   bench_invoicerun [N] [FOLDER]
#include "InvoiceBench.h"
#include "counting/InvoiceRun.h"
#include "data/Database.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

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
    const long long sink = bench::countLikeCountDocs(paths);
    const double counted = double(t.nsecsElapsed()) / 1e9;
    bench::printCounting(counted, n, sink);

    t.restart();
    counting::InvoiceRun run(db, in);
    const counting::InvoiceRunResult r = run.run();
    const double invoiced = double(t.nsecsElapsed()) / 1e9;
    std::printf("invoice run: %.3f s (%.1f docs/s), %d items, %s, resident memory %ld kB\n", invoiced, n / invoiced,
                r.items, r.outcome == counting::InvoiceRunResult::Outcome::Written ? "written" : "NOT WRITTEN",
                bench::residentKb());
    bench::printRatio("invoice run", invoiced / counted);
    return r.outcome == counting::InvoiceRunResult::Outcome::Written ? 0 : 1;
}
