// The font answers and measures kept between runs: a later run gets the
// same answers and the same room for every character, and nothing kept is
// used once the font configuration or a font file changed.
#include "platform/wordproc/FontCache.h"
#include "platform/wordproc/FontMetrics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

using namespace wordproc;

namespace {

// Each test keeps its answers in its own temporary folder, and leaves
// nothing kept for the tests after it.
class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fontcache::setFolder(dir.path());
    }
    void TearDown() override { fontcache::setFolder(QString()); }

    // As a new run of the program: what is kept is read from the folder.
    void nextRun()
    {
        fontcache::save();
        fontcache::setFolder(QString());
        fontcache::setFolder(dir.path());
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Read up front, the kept answers are checked against the font
// configuration as they stand then, and later questions need no file.
TEST_F(FontCacheTest, AnswersReadUpFrontStandWithoutTheirFile)
{
    ASSERT_TRUE(QDir().mkpath(path("fonts")));
    const QByteArrayList configuration{QFile::encodeName(path("fonts"))};
    fontcache::setConfiguration(configuration);
    fontcache::rememberHasFamily("Zq Sans", true);
    nextRun();
    fontcache::load();
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("*.cache")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_TRUE(QFile::remove(path(kept.first())));
    EXPECT_EQ(fontcache::hasFamily("Zq Sans"), std::optional<bool>(true));
}

TEST_F(FontCacheTest, AnswersStandWhileTheFontConfigurationStands)
{
    ASSERT_TRUE(QDir().mkpath(path("fonts")));
    const QByteArrayList configuration{QFile::encodeName(path("fonts")), QFile::encodeName(path("fonts.conf"))};
    write(path("fonts.conf"), "<fontconfig/>");
    fontcache::setConfiguration(configuration);
    fontcache::rememberHasFamily("Zq Sans", true);
    fontcache::rememberFileFor("Zq Sans", true, false, FontFile{"/nowhere/ZqSans-Bold.ttf", 2});

    nextRun();
    EXPECT_EQ(fontcache::hasFamily("Zq Sans"), std::optional<bool>(true));
    EXPECT_EQ(fontcache::hasFamily("Zq Serif"), std::nullopt);
    const std::optional<FontFile> file = fontcache::fileFor("Zq Sans", true, false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->path, QByteArray("/nowhere/ZqSans-Bold.ttf"));
    EXPECT_EQ(file->index, 2);
    EXPECT_EQ(fontcache::fileFor("Zq Sans", false, false), std::nullopt);

    // A font installed in one of the configuration's folders (its time
    // changes), a configuration file edited: every answer is found afresh.
    for (const QString &change : {QStringLiteral("fonts/ZqNew.ttf"), QStringLiteral("fonts.conf")}) {
        fontcache::setConfiguration(configuration);
        fontcache::rememberHasFamily("Zq Sans", true);
        nextRun();
        ASSERT_EQ(fontcache::hasFamily("Zq Sans"), std::optional<bool>(true)) << qPrintable(change);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        write(path(change), "changed");
        nextRun();
        EXPECT_EQ(fontcache::hasFamily("Zq Sans"), std::nullopt) << qPrintable(change);
        EXPECT_EQ(fontcache::fileFor("Zq Sans", true, false), std::nullopt) << qPrintable(change);
    }
}

TEST_F(FontCacheTest, AKeptFaceMeasuresAsTheFontFile)
{
    // Some characters measured in one run; in the next, those come from
    // what was kept and the others from the file, opened for them.
    std::unique_ptr<FontFace> first = installedFace("Liberation Serif", false, false);
    ASSERT_NE(first, nullptr);
    for (char32_t ch : U"The quick brown fox\u2014\u00e9")
        first->advance(ch, 240);
    first.reset();
    nextRun();

    std::unique_ptr<FontFace> kept = installedFace("Liberation Serif", false, false);
    fontcache::setFolder(QString());
    std::unique_ptr<FontFace> fresh = installedFace("Liberation Serif", false, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(fresh, nullptr);
    for (char32_t ch : U"The quick brown fox\u2014\u00e9 jumps over the lazy dog\u00a0\t\u4e2d\U0001F600") {
        for (int size : {160, 240, 2048 * 64})
            EXPECT_EQ(kept->advance(ch, size), fresh->advance(ch, size)) << unsigned(ch) << " at " << size;
        EXPECT_EQ(kept->hasGlyph(ch), fresh->hasGlyph(ch)) << unsigned(ch);
    }
    EXPECT_EQ(kept->lineHeight(240), fresh->lineHeight(240));
}

TEST_F(FontCacheTest, AFaceWhoseFileChangedIsMeasuredAfresh)
{
    write(path("Zq.ttf"), "one");
    const FontFile file{QFile::encodeName(path("Zq.ttf")), 0};
    fontcache::rememberFace(file, 1000, 1150);
    fontcache::rememberChar(file, U'a', 500, false);
    nextRun();
    const std::optional<fontcache::FaceMeasures> kept = fontcache::face(file);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->unitsPerEm, 1000);
    ASSERT_EQ(kept->chars.size(), 1u);
    EXPECT_EQ(kept->chars[0].advance, 500);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write(path("Zq.ttf"), "a longer file");
    nextRun();
    EXPECT_EQ(fontcache::face(file), std::nullopt);
}

TEST_F(FontCacheTest, ADamagedCacheFileIsPassedOver)
{
    fontcache::setConfiguration({QFile::encodeName(dir.path())});
    fontcache::rememberHasFamily("Zq Sans", true);
    fontcache::save();
    const QString kept = QDir(dir.path()).entryList(QDir::Files).value(0);
    ASSERT_FALSE(kept.isEmpty());
    for (const QByteArray &damage : {QByteArray(), QByteArray("DFM1"), QByteArray(4096, '\xff')}) {
        write(path(kept), damage);
        fontcache::setFolder(QString());
        fontcache::setFolder(dir.path());
        EXPECT_EQ(fontcache::hasFamily("Zq Sans"), std::nullopt);
    }
}

// A kept file that still reads but is not what was written (one byte
// changed anywhere, a tail zero-filled as a power loss during its write
// leaves it) is passed over whole: a changed width would change every count
// after it, where a missing one is only measured again.
TEST_F(FontCacheTest, AKeptFileChangedAnywhereIsPassedOverWhole)
{
    ASSERT_TRUE(QDir().mkpath(path("fonts")));
    write(path("fonts/Zq.ttf"), "one");
    const FontFile file{QFile::encodeName(path("fonts/Zq.ttf")), 0};
    fontcache::setConfiguration({QFile::encodeName(path("fonts"))});
    fontcache::rememberHasFamily("Zq Sans", true);
    fontcache::rememberFace(file, 1024, 1150);
    fontcache::rememberChar(file, U'o', 1024, false);
    fontcache::save();
    const QString kept = path(QDir(dir.path()).entryList({QStringLiteral("*.cache")}, QDir::Files).value(0));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    ASSERT_GT(whole.size(), 40);

    const auto readBack = [&](const QByteArray &bytes) {
        write(kept, bytes);
        fontcache::setFolder(QString());
        fontcache::setFolder(dir.path());
        return std::pair{fontcache::hasFamily("Zq Sans"), fontcache::face(file)};
    };
    const auto [family, face] = readBack(whole);
    ASSERT_EQ(family, true);
    ASSERT_TRUE(face.has_value());
    ASSERT_EQ(face->chars.size(), 1u);
    EXPECT_EQ(face->chars[0].advance, 1024);

    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray changed = whole;
        changed[at] = char(changed[at] ^ 0x18);
        const auto [f1, f2] = readBack(changed);
        EXPECT_EQ(f1, std::nullopt) << "byte " << at;
        EXPECT_EQ(f2, std::nullopt) << "byte " << at;
    }
    for (qsizetype keep : {whole.size() / 2, whole.size() - 8, whole.size() - 1}) {
        const QByteArray zeroTail = whole.left(keep) + QByteArray(whole.size() - keep, '\0');
        const auto [f1, f2] = readBack(zeroTail);
        EXPECT_EQ(f1, std::nullopt) << "zeros from " << keep;
        EXPECT_EQ(f2, std::nullopt) << "zeros from " << keep;
    }
}

// Something other than a regular file in the cache's place (a pipe no one
// writes to) is never waited on.
TEST_F(FontCacheTest, APipeInPlaceOfTheKeptFileIsNotWaitedOn)
{
    fontcache::setConfiguration({QFile::encodeName(dir.path())});
    fontcache::rememberHasFamily("Zq Sans", true);
    fontcache::save();
    const QString kept = path(QDir(dir.path()).entryList({QStringLiteral("*.cache")}, QDir::Files).value(0));
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_EQ(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0);
    fontcache::setFolder(QString());
    fontcache::setFolder(dir.path());
    EXPECT_EQ(fontcache::hasFamily("Zq Sans"), std::nullopt);   // returns: nothing read from the pipe
}

} // namespace
