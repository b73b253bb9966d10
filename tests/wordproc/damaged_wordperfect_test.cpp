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

// One byte changed before the text of a WordPerfect 5 document (its header,
// index and packets) reads as another layout: the offset of its fonts packet
// moved into the index, the next packet or the text, or its 12 point font
// read as 652 or 1307 points, each laid a page out for every word (the
// document is 10 lines on one page). Such a document is refused, and a sound
// one still reads as itself.
TEST(DamagedWordPerfect, ALayoutSettingChangedBeforeTheTextIsRefusedNotCounted)
{
    struct Case {
        const char *what;
        int at;
        char value;
    };
    const Case cases[] = {
        {"fonts packet moved over its index", 32, char(0x41)},
        {"fonts packet moved over the next packet and the text", 32, char(0xFF)},
        {"fonts packet moved into the text", 33, char(0x01)},
        {"fonts packet moved into the header", 32, char(0x00)},
        {"font size read as 652 points", 114, char(0x7F)},
        {"font size read as 1307 points", 114, char(0xFF)},
    };
    QTemporaryDir dir;
    const QByteArray good = fixture("wp_features.wpd");
    ASSERT_GT(good.size(), 115);
    const QString sound = write(dir, "sound.wpd", good);
    EXPECT_EQ(Document::open(sound).statistics(Statistic::Lines, false), 10);
    EXPECT_EQ(Document::open(sound).statistics(Statistic::Pages, false), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        ASSERT_NE(bytes[c.at], c.value);
        bytes[c.at] = c.value;
        const QString damaged = write(dir, "damaged.wpd", bytes);
        try {
            const Document d = Document::open(damaged);
            ADD_FAILURE() << "counted as " << d.statistics(Statistic::Lines, false) << " lines on "
                          << d.statistics(Statistic::Pages, false) << " pages";
        } catch (const DocumentError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The WordPerfect document is damaged: ")))
                << e.message().toStdString();
        }
        EXPECT_EQ(Document::open(sound).statistics(Statistic::Lines, false), 10);
    }
}

// The library reads a WordPerfect document from the bytes already taken in,
// so a read it finds running past their end is the document's damage, not a
// file the system could not give: it is told as damage. (A Macintosh
// document whose text start was moved into its text reads past its end.)
TEST(DamagedWordPerfect, ADocumentThatReadsPastItsOwnEndIsToldAsDamaged)
{
    QTemporaryDir dir;
    const QByteArray good = fixture("wpmac2_letter.wpd");
    ASSERT_GT(good.size(), 64);
    const QString sound = write(dir, "sound.wpd", good);
    const int expected = Document::open(sound).statistics(Statistic::Lines, false);
    for (const quint32 start : {44u, 56u, 60u, 64u}) {
        SCOPED_TRACE(start);
        QByteArray moved = good;
        setTextStart(moved, start);
        const QString damaged = write(dir, "moved.wpd", moved);
        try {
            const Document d = Document::open(damaged);
            ADD_FAILURE() << "counted as " << d.statistics(Statistic::Lines, false) << " lines";
        } catch (const DocumentError &e) {
            EXPECT_EQ(e.message().toStdString(), "The WordPerfect document is damaged or uses an unsupported format.");
        }
        EXPECT_EQ(Document::open(sound).statistics(Statistic::Lines, false), expected);
    }
}

} // namespace
