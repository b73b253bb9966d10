#pragma once
// What the document benchmarks share: the resident memory, and the corpus
// documents of about three pages (two to four) they measure on.
#include "platform/wordproc/Document.h"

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

// The documents matching `patterns` in `folder` that lay out on two to four pages.
inline QStringList threePageDocuments(const QString &folder, const QStringList &patterns)
{
    QStringList docs;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(patterns, QDir::Files)) {
        try {
            const int pages = wordproc::Document::open(fi.absoluteFilePath()).statistics(wordproc::Statistic::Pages, false);
            if (pages >= 2 && pages <= 4)
                docs << fi.absoluteFilePath();
        } catch (const wordproc::DocumentError &) {
        }
    }
    return docs;
}

} // namespace bench
