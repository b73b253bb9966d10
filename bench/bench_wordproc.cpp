// Speed of counting real documents: each document's whole work, timed as
// count-docs does it (open and read the file, lay it out, every statistic,
// the paragraph walk, all nine font changes), document by document, by the
// processor time it takes on one core. The documents are sorted by the
// pages they lay out on only after they are counted, so nothing of their
// work happens outside the clock. Then the same files only read (each into
// its model, nothing laid out), as the floor the whole work is compared with.
//
//   bench_wordproc [ROUNDS] [FOLDER]
// FOLDER: tools/wordproc/corpus from the source folder, or any folder of
// real documents (.doc, .wpd). The first round is what count-docs meets, the
// program fresh (fonts not yet opened, their measures kept from earlier runs);
// the fastest round is the rate once every font is open.
#include "BenchDocuments.h"
#include "BenchTiming.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontCache.h"
#include "platform/wordproc/Readers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// Processor time of this process so far, seconds.
double cpuNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timed {
    double first = 0;                                       // seconds, the first round
    double whole = std::numeric_limits<double>::max();     // seconds, the fastest round
    double read = std::numeric_limits<double>::max();
    int pages = 0;
    bool ok = false;
};

void report(const char *what, const std::vector<Timed> &docs, int fewest, int most)
{
    int n = 0;
    double first = 0, whole = 0, read = 0;
    for (const Timed &d : docs)
        if (d.ok && d.pages >= fewest && d.pages <= most) {
            ++n;
            first += d.first;
            whole += d.whole;
            read += d.read;
        }
    if (n == 0) {
        std::printf("%-22s no documents\n", what);
        return;
    }
    std::printf("%-18s %3d documents: first round %7.1f docs/s, fastest %7.1f docs/s on one core; "
                "read alone %7.1f docs/s (the whole work %.1f times the reading)\n",
                what, n, n / first, n / whole, n / read, whole / read);
}

} // namespace

int main(int argc, char **argv)
{
    // Counting needs no window system: fonts are read from their files.
    QCoreApplication app(argc, argv);
    // The font measures count-docs keeps between runs are used here too,
    // read at start-up as count-docs reads them.
    wordproc::fontcache::setFolder(wordproc::fontcache::programFolder());
    wordproc::fontcache::load();
    const QStringList args = app.arguments();
    const int rounds = std::max(1, args.size() > 1 ? args[1].toInt() : 3);
    const QString folder = args.size() > 2 ? args[2] : bench::corpusFolder();
    QStringList paths;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({QStringLiteral("*.doc"), QStringLiteral("*.wpd")}, QDir::Files))
        paths << fi.absoluteFilePath();
    if (paths.isEmpty()) {
        std::fprintf(stderr, "no documents in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("%lld documents in %s; %d rounds\n", (long long)paths.size(), qPrintable(folder), rounds);
    std::vector<Timed> docs(size_t(paths.size()));
    long long sink = 0;
    QElapsedTimer wall;
    wall.start();
    const double withReadersBefore = bench::cpuSecondsWithReaders();
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            Timed &t = docs[size_t(i)];
            const double before = cpuNow();
            try {
                const wordproc::Document d = wordproc::Document::open(paths[i]);
                sink += bench::countAsCountDocs(d);
                t.pages = d.statistics(wordproc::Statistic::Pages, false);
                t.ok = true;
            } catch (const wordproc::DocumentError &) {
                t.ok = false;
            }
            const double took = cpuNow() - before;
            if (r == 0)
                t.first = took;
            t.whole = std::min(t.whole, took);
        }
        for (qsizetype i = 0; i < paths.size(); ++i) {
            Timed &t = docs[size_t(i)];
            const double before = cpuNow();
            try {
                sink += qint64(wordproc::readDocument(paths[i]).body.size());
            } catch (const wordproc::DocumentError &) {
                // only the reading is timed here; a refused file has taken its time too
            }
            t.read = std::min(t.read, cpuNow() - before);
        }
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double withReaders = bench::cpuSecondsWithReaders() - withReadersBefore;
    report("one page", docs, 1, 1);
    report("two to four pages", docs, 2, 4);
    report("all", docs, 0, std::numeric_limits<int>::max());
    // WordPerfect documents are read in the reader process, whose time the
    // per-document figures above leave out; the total below has it.
    std::printf("all rounds: %.2f s by the wall clock, %.2f s of processor time with the reader process "
                "(load average %.2f), resident memory %ld kB (checksum %lld)\n",
                seconds, withReaders, bench::loadAverage(), bench::residentKb(), sink);
    return 0;
}
