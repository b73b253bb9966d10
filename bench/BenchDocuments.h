#pragma once
// What the document benchmarks share: the resident memory, and the corpus
// documents of about three pages (two to four) they measure on.
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontChanges.h"
#include "platform/wordproc/Readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace bench {

inline long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

// The generated corpus (tools/wordproc/corpus) wherever the program is run
// from: in the source folder it was built from, else the first such folder
// up from the program's own folder.
inline QString corpusFolder()
{
    const QString corpus = QStringLiteral("tools/wordproc/corpus");
    const QString built = QStringLiteral(DICTALYNE_SOURCE_DIR) + QLatin1Char('/') + corpus;
    if (QFileInfo(built).isDir())
        return built;
    for (QDir d(QCoreApplication::applicationDirPath());;) {
        if (QFileInfo(d.filePath(corpus)).isDir())
            return d.filePath(corpus);
        if (!d.cdUp())
            return corpus;
    }
}

// The documents matching `patterns` in `folder` that lay out on `fewest`
// to `most` pages.
inline QStringList documentsOfPages(const QString &folder, const QStringList &patterns, int fewest, int most)
{
    QStringList docs;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(patterns, QDir::Files)) {
        try {
            const int pages = wordproc::Document::open(fi.absoluteFilePath()).statistics(wordproc::Statistic::Pages, false);
            if (pages >= fewest && pages <= most)
                docs << fi.absoluteFilePath();
        } catch (const wordproc::DocumentError &) {
        }
    }
    return docs;
}

// The documents matching `patterns` in `folder` that lay out on two to four pages.
inline QStringList threePageDocuments(const QString &folder, const QStringList &patterns)
{
    return documentsOfPages(folder, patterns, 2, 4);
}

// The changes of all nine font attributes in a document, added up.
inline int allFontChanges(const wordproc::Document &d)
{
    wordproc::FontChangeSelection all;
    all.fill(true);
    wordproc::FontChangeCounters c{};
    wordproc::countFontChanges(d, all, 1, c);
    int sum = 0;
    for (int v : c)
        sum += v;
    return sum;
}

// What count-docs does with an open document: every statistic, the
// paragraph walk and all nine font changes.
inline long long countAsCountDocs(const wordproc::Document &d)
{
    long long sink = 0;
    for (int s = 0; s <= 5; ++s)
        sink += d.statistics(wordproc::Statistic(s), false);
    sink += d.statistics(wordproc::Statistic::Lines, true) + d.blankLines() + qint64(d.paragraphs().size());
    return sink + allFontChanges(d);
}

// What count-docs does with each document, reading the next one ahead.
inline long long countLikeCountDocs(const QStringList &paths)
{
    long long sink = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        try {
            const wordproc::Document d = wordproc::Document::open(paths[i]);
            if (i + 1 < paths.size())
                wordproc::readAhead(paths[i + 1]);
            sink += countAsCountDocs(d);
        } catch (const wordproc::DocumentError &) {
        }
    }
    return sink;
}

} // namespace bench
