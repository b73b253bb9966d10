// The invoice run against plain counting on the same documents: a headless
// counting::InvoiceRun over N documents of two to four pages (a Gross client
// with every font change counted), and the same documents counted the way
// count-docs counts them. Prints both, their ratio and the goal (the run
// within 1.5 times the counting), and the resident memory after each.
//
//   bench_invoicerun [N] [FOLDER]
#include "BenchDocuments.h"
#include "counting/InvoiceRun.h"
#include "data/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args[1].toInt() : 300;
    const QString folder = args.size() > 2 ? args[2] : QStringLiteral("tools/wordproc/corpus");
    const QStringList docs = bench::threePageDocuments(folder, {QStringLiteral("*.doc")});
    if (docs.isEmpty() || n <= 0) {
        std::fprintf(stderr, "no documents of two to four pages in %s\n", qPrintable(folder));
        return 1;
    }
    QStringList paths;
    std::vector<counting::RunEntry> entries;
    for (int i = 0; i < n; ++i) {
        paths << docs[i % docs.size()];
        entries.push_back({QStringLiteral("d%1.doc").arg(i, 4, 10, QLatin1Char('0')), paths.back(), true});
    }

    QTemporaryDir dir;
    auto db = data::Database::open(dir.path() + QStringLiteral("/Dictalyne.mdb"));
    db->execute("INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], CharactersPerLine, FontBold, "
                "FontItalic, FontUnderline, FontName, FontSize, FontValue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {QStringLiteral("Bench Ltd"), QStringLiteral("Gross"), qlonglong(12500), 65, true, true, true, true,
                 true, 3});
    counting::InvoiceRunInput in;
    in.client = *counting::ClientTerms::load(*db, db->lastInsertId());
    in.own = counting::readOwnDetails(*db);
    in.entries = entries;
    in.computerName = QStringLiteral("BENCH");
    in.programFolder = dir.path();

    std::printf("%d documents (%lld distinct, 2-4 pages) from %s\n", n, (long long)docs.size(), qPrintable(folder));
    bench::countLikeCountDocs(paths.mid(0, std::min<qsizetype>(paths.size(), 20)));   // warm the font caches

    QElapsedTimer t;
    t.start();
    const long long sink = bench::countLikeCountDocs(paths);
    const double counted = double(t.nsecsElapsed()) / 1e9;
    std::printf("counting as count-docs: %.3f s (%.1f docs/s), resident memory %ld kB (checksum %lld)\n", counted,
                n / counted, bench::residentKb(), sink);

    t.restart();
    counting::InvoiceRun run(db, in);
    const counting::InvoiceRunResult r = run.run();
    const double invoiced = double(t.nsecsElapsed()) / 1e9;
    std::printf("invoice run: %.3f s (%.1f docs/s), %d items, %s, resident memory %ld kB\n", invoiced, n / invoiced,
                r.items, r.outcome == counting::InvoiceRunResult::Outcome::Written ? "written" : "NOT WRITTEN",
                bench::residentKb());
    const double ratio = invoiced / counted;
    std::printf("invoice run / counting = %.2f (goal: at most 1.50) %s\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
    return r.outcome == counting::InvoiceRunResult::Outcome::Written ? 0 : 1;
}
