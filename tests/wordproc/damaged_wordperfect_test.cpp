// Damaged documents must come back as errors, never as counts: a client is
// billed from what a document reads as.
#include "platform/wordproc/Document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace wordproc;

namespace {

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

void setTextStart(QByteArray &bytes, quint32 offset)
{
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((offset >> (8 * i)) & 0xFF);
}

TEST(DamagedWordPerfect, AWordPerfectFileWhoseTextLiesPastItsEndIsRefused)
{
    QTemporaryDir dir;
    const QByteArray good = fixture("wp_features.wpd");
    ASSERT_GT(good.size(), 8);
    QByteArray cut = good;
    setTextStart(cut, quint32(good.size()) + 100);   // as a copy cut off before its text
    const QString damaged = write(dir, "cut.wpd", cut);
    const QString sound = write(dir, "sound.wpd", good);

    const int expected = Document::open(sound).statistics(Statistic::Lines, false);
    EXPECT_GT(expected, 1);
    EXPECT_THROW(Document::open(damaged), DocumentError);
    // The next document still reads as itself.
    EXPECT_EQ(Document::open(sound).statistics(Statistic::Lines, false), expected);
}

} // namespace
