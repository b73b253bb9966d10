// Speed and memory of the document engine on the generated corpus: each
// round opens a document and does what counting does with it (statistics
// with and without notes, the paragraph walk, font changes of all nine
// attributes). Prints documents per second on one core and the resident
// memory as it goes, to show that it stays flat.
//
//   bench_wordproc [ROUNDS] [FOLDER] [PAGES]
// FOLDER: tools/wordproc/corpus from the source folder, or any folder of
// real documents; PAGES: 1 for the one-page documents, 3 (the default) for
// those of two to four pages.
#include "BenchDocuments.h"
#include "BenchTiming.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontChanges.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

int countOnce(const QString &path)
{
    const wordproc::Document d = wordproc::Document::open(path);
    int sink = 0;
    for (int s = 0; s <= 5; ++s) {
        sink += d.statistics(wordproc::Statistic(s), false);
        sink += d.statistics(wordproc::Statistic(s), true);
    }
    return sink + d.blankLines() + bench::allFontChanges(d);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? args[1].toInt() : 3000;
    const QString folder = args.size() > 2
                               ? args[2]
                               : QStringLiteral("tools/wordproc/corpus");
    // Documents of one page, or of about three (two to four).
    const bool onePage = args.size() > 3 && args[3] == QLatin1String("1");
    const int fewest = onePage ? 1 : 2, most = onePage ? 1 : 4;
    const QStringList docs =
        bench::documentsOfPages(folder, {QStringLiteral("*.doc"), QStringLiteral("*.wpd")}, fewest, most);
    if (docs.isEmpty()) {
        std::fprintf(stderr, "no documents of %d to %d pages in %s\n", fewest, most, qPrintable(folder));
        return 1;
    }
    std::printf("%lld documents of %d-%d pages in %s; %d rounds\n", (long long)docs.size(), fewest, most,
                qPrintable(folder), rounds);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = bench::cpuSecondsWithReaders();
    long long sink = 0;
    for (int i = 0; i < rounds; ++i) {
        sink += countOnce(docs[i % docs.size()]);
        if ((i + 1) % 500 == 0 || i == 99)
            std::printf("  after %5d documents: %.1f docs/s, resident memory %ld kB\n", i + 1,
                        (i + 1) / (double(timer.nsecsElapsed()) / 1e9), bench::residentKb());
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = bench::cpuSecondsWithReaders() - cpuBefore;
    std::printf("%d documents in %.2f s: %.1f docs/s (checksum %lld)\n", rounds, seconds, rounds / seconds, sink);
    // The reader worker and this process take turns (no read-ahead here), so
    // their processor time together is the time of one core; the wall clock
    // adds the turns a busy machine gives to other work.
    std::printf("processor time, this process and the reader together: %.3f ms a document = %.1f docs/s on one core "
                "(load average %.2f)\n",
                cpu * 1000.0 / rounds, rounds / cpu, bench::loadAverage());
    std::printf("goal: at least 800 documents a second on one core: %s\n", rounds / cpu >= 800 ? "met" : "NOT MET");
    return 0;
}
