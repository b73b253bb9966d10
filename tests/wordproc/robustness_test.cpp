// Damaged input: byte-flipped and truncated copies of the fixtures must give
// a model or a DocumentError, never a crash or a hang. A fixed seed and a
// bounded number of mutations keep the run short and repeatable; the
// libFuzzer target in fuzz/ is for longer runs.
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontChanges.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace wordproc;

namespace {

TEST(Robustness, MutatedFixturesNeverCrashOrHang)
{
    const QDir fixtures(QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc"));
    const QStringList names = fixtures.entryList({QStringLiteral("*.doc"), QStringLiteral("*.wpd")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    QTemporaryDir dir;
    std::mt19937 rng(20240613);
    constexpr int kPerFile = 14;
    int read = 0, refused = 0;
    for (const QString &name : names) {
        QFile f(fixtures.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (int i = 0; i < kPerFile; ++i) {
            QByteArray bytes = original;
            if (i % 5 == 4) {
                bytes.truncate(qsizetype(std::uniform_int_distribution<int>(1, int(bytes.size()) - 1)(rng)));
            } else {
                const int flips = std::uniform_int_distribution<int>(1, 24)(rng);
                for (int k = 0; k < flips; ++k) {
                    const int at = std::uniform_int_distribution<int>(0, int(bytes.size()) - 1)(rng);
                    bytes[at] = char(std::uniform_int_distribution<int>(0, 255)(rng));
                }
            }
            const QString path = dir.filePath(QStringLiteral("m%1_%2").arg(i).arg(name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            QElapsedTimer timer;
            timer.start();
            try {
                // A short limit: a fixture reads in milliseconds.
                const Document d = Document::open(path, 2000);
                d.statistics(Statistic::Lines, true);
                FontChangeSelection all;
                all.fill(true);
                FontChangeCounters c{};
                countFontChanges(d, all, 1, c);
                ++read;
            } catch (const DocumentError &) {
                ++refused;
            }
            EXPECT_LT(timer.elapsed(), 10000) << path.toStdString();
        }
    }
    EXPECT_EQ(read + refused, int(names.size()) * kPerFile);
    // After all that, a sound document still gives its own counts.
    const Document d = Document::open(fixtures.filePath(QStringLiteral("notes.doc")));
    EXPECT_EQ(d.statistics(Statistic::Lines, true), 4);
    EXPECT_EQ(d.statistics(Statistic::Words, false), 15);
}

TEST(Robustness, AReaderThatRunsOutOfTimeIsStoppedAndTheNextDocumentReadsNormally)
{
    const QString path = QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc/bold_word.doc");
    EXPECT_THROW(Document::open(path, 0), DocumentError);
    const Document d = Document::open(path);
    EXPECT_EQ(d.statistics(Statistic::Words, false), 9);
}

TEST(Robustness, RandomBytesAreRefused)
{
    QTemporaryDir dir;
    std::mt19937 rng(7);
    for (int i = 0; i < 5; ++i) {
        QByteArray bytes(1000 + i * 700, '\0');
        for (char &c : bytes)
            c = char(rng());
        if (i == 0)
            bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));   // OLE2 signature, junk after
        if (i == 1)
            bytes.replace(0, 4, QByteArray("\xFFWPC", 4));                           // WordPerfect signature
        const QString path = dir.filePath(QStringLiteral("r%1.doc").arg(i));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        EXPECT_THROW(Document::open(path), DocumentError) << i;
    }
}

} // namespace
