/*
 * Both public functions build the same ordered list of candidate folders afresh: one returns the
 * first that is a folder, the other joins them all into text.
 */
#include "support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace testing_support {

namespace {

QStringList candidates()
{
    // A set variable is the sole candidate: if it names no folder, the ones beside the checkout
    // are not tried instead.
    if (const QString set = qEnvironmentVariable("DICTALYNE_CORPUS"); !set.isEmpty())
        return {set};
    const QString checkout = QStringLiteral(DICTALYNE_SOURCE_DIR);
    QStringList out{QDir::cleanPath(checkout + QStringLiteral("/../shared/corpus"))};
    // A worktree's .git is a file naming its folder in the main checkout's
    // .git/worktrees: the corpus lies beside the main checkout.
    QFile link(checkout + QStringLiteral("/.git"));
    if (QFileInfo(link).isFile() && link.open(QIODevice::ReadOnly)) {
        const QString line = QString::fromUtf8(link.readLine()).trimmed();
        const qsizetype at = line.indexOf(QStringLiteral("/.git/worktrees/"));
        // The prefix is 8 characters long: for "gitdir: /w/main/.git/worktrees/x", at is 15, the 7
        // characters "/w/main" are kept, and the result is /w/shared/corpus.
        if (line.startsWith(QStringLiteral("gitdir: ")) && at > 0)
            out << QDir::cleanPath(line.mid(8, at - 8) + QStringLiteral("/../shared/corpus"));
    }
    return out;
}

} // namespace

QString corpusFolder()
{
    for (const QString &folder : candidates())
        if (QFileInfo(folder).isDir())
            return folder;
    return QString();
}

QString corpusLookedFor()
{
    return candidates().join(QStringLiteral(" and ")) + QStringLiteral(" (DICTALYNE_CORPUS names another folder)");
}

} // namespace testing_support
