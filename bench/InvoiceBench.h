#pragma once
// What the two invoice benchmarks (the headless invoice run and the Run
// Invoice tab) share: N corpus documents of two to four pages, the Gross
// client with every font change counted that they bill, the warm-up and the
// figures against counting the way count-docs counts.
//
// Both take [N] [FOLDER]: N documents (300), FOLDER the generated corpus of
// the source folder (tools/wordproc/corpus) when none is named.
#include "BenchDocuments.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace bench {

struct InvoiceDocuments {
    int n = 0;
    QString folder;
    QStringList docs;   // the distinct documents; document i is docs[i % docs.size()]

    // Read from the program's arguments; false (and says why) when there is nothing to run on.
    bool read(const QStringList &args)
    {
        n = args.size() > 1 ? args[1].toInt() : 300;
        folder = args.size() > 2 ? args[2] : corpusFolder();
        docs = threePageDocuments(folder, {QStringLiteral("*.doc")});
        if (docs.isEmpty() || n <= 0) {
            std::fprintf(stderr, "no documents of two to four pages in %s\n", qPrintable(folder));
            return false;
        }
        return true;
    }
    const QString &document(int i) const { return docs[i % docs.size()]; }
    static QString fileName(int i) { return QStringLiteral("d%1.doc").arg(i, 4, 10, QLatin1Char('0')); }

    // Says what is measured and warms the font caches on the first few.
    void announce(const QStringList &paths) const
    {
        std::printf("%d documents (%lld distinct, 2-4 pages) from %s\n", n, (long long)docs.size(), qPrintable(folder));
        countLikeCountDocs(paths.mid(0, std::min<qsizetype>(paths.size(), 20)));
    }
};

// The client billed: Gross, every font change counted. Its Index.
inline qint64 addGrossClient(data::Database &db)
{
    db.execute("INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], CharactersPerLine, FontBold, "
               "FontItalic, FontUnderline, FontName, FontSize, FontValue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {QStringLiteral("Bench Ltd"), QStringLiteral("Gross"), qlonglong(12500), 65, true, true, true, true,
                true, 3});
    return db.lastInsertId();
}

inline void printCounting(double seconds, int n, long long checksum)
{
    std::printf("counting as count-docs: %.3f s (%.1f docs/s), resident memory %ld kB (checksum %lld)\n", seconds,
                n / seconds, residentKb(), checksum);
}

// The goal: the run within 1.5 times the counting.
inline void printRatio(const char *what, double ratio)
{
    std::printf("%s / counting = %.2f (goal: at most 1.50) %s\n", what, ratio, ratio <= 1.5 ? "met" : "NOT MET");
}

} // namespace bench
