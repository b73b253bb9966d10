// Damaged documents are refused with a message for that document, and every
// document's result is its own, whatever was read before it. A client is
// billed from what a document reads as.
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Readers.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

using namespace wordproc;

namespace {

const QString kFixtures = QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc/");

QByteArray fixture(const QString &name)
{
    QFile f(kFixtures + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

quint32 textStart(const QByteArray &wpd)
{
    return quint8(wpd[4]) | (quint32(quint8(wpd[5])) << 8) | (quint32(quint8(wpd[6])) << 16)
           | (quint32(quint8(wpd[7])) << 24);
}

// What a reading gives, as compared between readings: the counts, or the message.
QString result(const QString &path, int timeoutMs = 2000)
{
    try {
        const Document d = Document::open(path, timeoutMs);
        return QStringLiteral("ok %1 lines %2 words %3 characters")
            .arg(d.statistics(Statistic::Lines, true))
            .arg(d.statistics(Statistic::Words, false))
            .arg(d.statistics(Statistic::Characters, false));
    } catch (const DocumentError &e) {
        return e.message();
    }
}

bool saysCutShort(const QString &r) { return r.contains(QLatin1String("cut short")); }

// A generated three-page letter with five bytes changed, one of which puts the
// end of a paragraph run on its last paragraph property page out of order.
// A reader that trusted the runs would read outside the page, or loop.
const QString kOutOfOrderRuns = kFixtures + QStringLiteral("damaged/flipped_bytes.doc");

// The file header of a Word 97-2003 fixture: the sector its text stream starts on.
qsizetype wordFileHeader(const QByteArray &doc)
{
    for (qsizetype at = 512; at + 0x200 <= doc.size(); at += 512)
        if (quint8(doc[at]) == 0xEC && quint8(doc[at + 1]) == 0xA5) {
            const int version = quint8(doc[at + 2]) | (quint8(doc[at + 3]) << 8);
            if (version >= 101 && version <= 300)
                return at;
        }
    return -1;
}

quint32 le32At(const QByteArray &bytes, qsizetype at)
{
    return quint8(bytes[at]) | (quint32(quint8(bytes[at + 1])) << 8) | (quint32(quint8(bytes[at + 2])) << 16)
           | (quint32(quint8(bytes[at + 3])) << 24);
}

// Word files whose tables lead a reader outside the file: the
// fixture above, and table.doc with one number changed in its file header or
// in the compound file's allocation table.
QStringList unsoundWordFiles(const QTemporaryDir &dir)
{
    QStringList out{kOutOfOrderRuns};
    const QByteArray table = fixture(QStringLiteral("table.doc"));
    const qsizetype header = wordFileHeader(table);
    EXPECT_GT(header, 0);
    if (header <= 0)
        return out;
    // The allocation table's entry for the first sector of the text stream.
    const qsizetype link = 512 * (qsizetype(le32At(table, 76)) + 1) + 4 * (header / 512 - 1);
    struct Damage {
        const char *name;
        qsizetype at;
        quint32 add;
    };
    for (const Damage &d : {Damage{"headers_longer.doc", header + 0x54, 4},           // a story longer than the pieces hold
                            Damage{"sections_outside.doc", header + 0xCA, 1u << 28},  // the section table past its stream
                            Damage{"chain_astray.doc", link, 41}}) {                 // the text stream's sectors astray
        QByteArray bytes = table;
        const quint32 v = le32At(bytes, d.at) + d.add;
        for (int i = 0; i < 4; ++i)
            bytes[d.at + i] = char((v >> (8 * i)) & 0xFF);
        out << write(dir, QLatin1String(d.name), bytes);
    }
    return out;
}

QStringList soundFixtures()
{
    QStringList out;
    const QDir dir(kFixtures);
    for (const QString &name : dir.entryList({QStringLiteral("*.doc"), QStringLiteral("*.wpd")}, QDir::Files))
        out << dir.filePath(name);
    return out;
}

TEST(DamagedDocuments, AWordPerfect6FileCutAnywhereIsRefusedUnlessItEndsAParagraph)
{
    QTemporaryDir dir;
    const QByteArray whole = fixture(QStringLiteral("wp6_paragraphs.wpd"));
    const qsizetype text = qsizetype(textStart(whole));
    ASSERT_GT(whole.size(), text + 40);
    EXPECT_TRUE(result(write(dir, QStringLiteral("whole.wpd"), whole)).startsWith(QLatin1String("ok")));
    int readShorter = 0;
    // Every third byte, and each side of every hard return.
    for (qsizetype n = 4; n < whole.size(); ++n) {
        if (n % 3 != 0 && quint8(whole[n - 1]) != 0xCC && quint8(whole[n]) != 0xCC)
            continue;
        const QString r = result(write(dir, QStringLiteral("cut%1.wpd").arg(n), whole.left(n)));
        SCOPED_TRACE(n);
        // Cut just after a hard return, the text that is left is whole
        // paragraphs: such a file is read (see the next test for why).
        if (n > text && quint8(whole[n - 1]) == 0xCC) {
            EXPECT_TRUE(r.startsWith(QLatin1String("ok"))) << r.toStdString();
            ++readShorter;
        } else {
            EXPECT_TRUE(saysCutShort(r)) << r.toStdString();
        }
    }
    EXPECT_EQ(readShorter, 3);      // after each of the first three paragraphs
}

TEST(DamagedDocuments, AWordPerfect6FileShortOfItsRecordedLengthButEndingAParagraphIsRead)
{
    // Public samples exist whose header records more bytes than the file
    // holds and whose text is complete; they read as they are.
    QTemporaryDir dir;
    QByteArray bytes = fixture(QStringLiteral("wp6_paragraphs.wpd"));
    const QString sound = result(write(dir, QStringLiteral("sound.wpd"), bytes));
    const quint32 recorded = quint32(bytes.size()) + 321;
    for (int i = 0; i < 4; ++i)
        bytes[20 + i] = char((recorded >> (8 * i)) & 0xFF);
    EXPECT_EQ(result(write(dir, QStringLiteral("longer.wpd"), bytes)), sound);
    bytes.chop(1);                                      // and without its last hard return
    EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("cut.wpd"), bytes))));
}

TEST(DamagedDocuments, AWordPerfect5FileCutBeforeItsTextOrInsideAFunctionIsRefused)
{
    QTemporaryDir dir;
    for (const char *name : {"wp_features.wpd", "wp_mono_fit.wpd", "wp_underline.wpd"}) {
        SCOPED_TRACE(name);
        const QByteArray whole = fixture(QLatin1String(name));
        const qsizetype text = qsizetype(textStart(whole));
        // In the header, the index, its packets, or just short of the text.
        for (qsizetype n = 4; n < text; n += n < text - 8 ? 7 : 1)
            EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("p%1").arg(n), whole.left(n))))) << n;
    }
    // Inside the text's attribute, note and table functions.
    const QByteArray features = fixture(QStringLiteral("wp_features.wpd"));
    const qsizetype text = qsizetype(textStart(features));
    struct Function { QByteArray code; qsizetype length; };
    int cuts = 0;
    for (const Function &f : {Function{QByteArray("\xC3\x0C"), 3}, Function{QByteArray("\xC4\x0C"), 3},
                              Function{QByteArray("\xD6\x00", 2), 30}, Function{QByteArray("\xD2\x0B"), 40},
                              Function{QByteArray("\xDC\x01"), 8}}) {
        const qsizetype at = features.indexOf(f.code, text);
        ASSERT_GT(at, 0) << f.code.toHex().toStdString();
        for (const qsizetype n : {at + 1, at + 2, at + f.length - 1}) {
            EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("f%1").arg(n), features.left(n))))) << n;
            ++cuts;
        }
    }
    EXPECT_EQ(cuts, 15);
}

// A WordPerfect 4.2 document (no header): paragraphs ended by hard returns
// (0x0A), between function groups that begin and end with their own code,
// fixed-length ones (margins 0xC0, a tab group 0xCB, 0xE7) and one that runs
// to the next byte of its code (0xDC).
struct Wp42Document {
    QByteArray bytes;
    std::vector<std::pair<qsizetype, qsizetype>> groups;    // [start, end) of each function group
    std::vector<qsizetype> afterReturns;                    // just past each hard return

    Wp42Document &group(const QByteArray &g)
    {
        groups.emplace_back(bytes.size(), bytes.size() + g.size());
        bytes += g;
        return *this;
    }
    Wp42Document &paragraph(const QByteArray &text)
    {
        bytes += text + '\n';
        afterReturns.push_back(bytes.size());
        return *this;
    }
};

Wp42Document wp42Letter()
{
    Wp42Document d;
    d.group(QByteArray("\xC0\x0A\x4A\x09\x4A\xC0", 6)).paragraph("Dear Sir,");
    d.group(QByteArray("\xCB\x0A\x01\xF6\x01\xCB", 6)).paragraph("Thank you for the tapes of the meeting you sent us.");
    d.group(QByteArray("\xDC\x01\x02\x03\xDC", 5)).paragraph("The transcripts follow by the end of the week.");
    d.group(QByteArray("\xE7\x00\xE7", 3)).paragraph("Yours faithfully,");
    return d;
}

TEST(DamagedDocuments, AWordPerfect42FileCutInsideAFunctionGroupIsRefusedAsCutShort)
{
    QTemporaryDir dir;
    const Wp42Document letter = wp42Letter();
    const QString whole = result(write(dir, QStringLiteral("whole.wp"), letter.bytes));
    ASSERT_TRUE(whole.startsWith(QLatin1String("ok"))) << whole.toStdString();
    // Inside the first group nothing yet says WordPerfect (a few bytes and
    // no text): refused, as no document. Inside any later one, cut short.
    int cuts = 0;
    for (size_t g = 0; g < letter.groups.size(); ++g)
        for (qsizetype n = letter.groups[g].first + 1; n < letter.groups[g].second; ++n) {
            const QString r = result(write(dir, QStringLiteral("cut%1.wp").arg(n), letter.bytes.left(n)));
            if (g == 0) {
                EXPECT_FALSE(r.startsWith(QLatin1String("ok"))) << n << ": " << r.toStdString();
                continue;
            }
            EXPECT_TRUE(saysCutShort(r)) << n << ": " << r.toStdString();
            ++cuts;
        }
    EXPECT_EQ(cuts, 5 + 4 + 2);
    // Cut right after a hard return, what is left is a whole shorter
    // document: nothing in a 4.2 file says where its text ends.
    for (const qsizetype n : letter.afterReturns) {
        const QString r = result(write(dir, QStringLiteral("para%1.wp").arg(n), letter.bytes.left(n)));
        EXPECT_TRUE(r.startsWith(QLatin1String("ok"))) << n << ": " << r.toStdString();
    }
    // Bytes that never held a whole function group are no WordPerfect
    // document, cut or not.
    const QString stray = result(write(dir, QStringLiteral("stray.wp"), QByteArray("Dear Sir,\n\xC0\x0A\x4A", 13)));
    EXPECT_FALSE(saysCutShort(stray)) << stray.toStdString();
    EXPECT_FALSE(stray.startsWith(QLatin1String("ok"))) << stray.toStdString();
}

// A document of WordPerfect for the Macintosh 3.x (file type 0x2C, version
// 2.1): the header, a Macintosh resource fork with an empty map (its offsets
// big-endian), then the text with a fixed-length function (0xC6, ten bytes)
// and a variable-length group (0xD3: code, subgroup, big-endian size, ...,
// size, subgroup, code) between paragraphs ended by hard returns (0x80).
Wp42Document macLetter()
{
    QByteArray fork;
    for (const quint32 v : {16u, 16u, 0u, 30u})     // data and map: offsets from the fork, lengths
        fork += QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
    fork += QByteArray(24, '\0') + QByteArray("\x00\x1C\x00\x1E\xFF\xFF", 6);    // type list, no types
    const quint32 text = quint32(16 + fork.size());
    Wp42Document d;
    d.bytes = QByteArray("\xFFWPC", 4) + char(text & 0xFF) + char((text >> 8) & 0xFF) + char((text >> 16) & 0xFF)
              + char(text >> 24) + QByteArray("\x01\x2C\x02\x01\x00\x00\x00\x00", 8) + fork;
    d.group(QByteArray("\xC6\x00\x00\x00\x00\x00\x00\x00\x00\xC6", 10));
    d.bytes += "Dear Sir,";
    d.bytes += '\x80';
    d.afterReturns.push_back(d.bytes.size());
    d.group(QByteArray("\xD3\x01\x00\x06\x2A\x2A\x00\x06\x01\xD3", 10));
    d.bytes += "Thank you for the tapes of the meeting you sent us.";
    d.bytes += '\x80';
    d.afterReturns.push_back(d.bytes.size());
    return d;
}

TEST(DamagedDocuments, AWholeMacintoshDocumentIsReadAndOneCutInsideAFunctionIsRefused)
{
    QTemporaryDir dir;
    const Wp42Document letter = macLetter();
    const qsizetype text = qsizetype(textStart(letter.bytes));
    // Whole: its resource fork's map offset, where a later version records
    // the file's length, reads as a length far past the end; the text is all
    // there.
    const QString whole = result(write(dir, QStringLiteral("whole.wpd"), letter.bytes));
    EXPECT_EQ(whole, QStringLiteral("ok 2 lines 13 words 49 characters"));
    // Cut before its text starts, or inside a function: cut short.
    int cuts = 0;
    for (qsizetype n = 4; n < text; n += 5) {
        EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("p%1.wpd").arg(n), letter.bytes.left(n))))) << n;
        ++cuts;
    }
    for (const auto &[begin, end] : letter.groups)
        for (qsizetype n = begin + 1; n < end; ++n) {
            const QString r = result(write(dir, QStringLiteral("g%1.wpd").arg(n), letter.bytes.left(n)));
            EXPECT_TRUE(saysCutShort(r)) << n << ": " << r.toStdString();
            ++cuts;
        }
    EXPECT_EQ(cuts, 12 + 9 + 9);
    // Right after a hard return what is left is whole paragraphs: nothing in
    // the file says where its text ends.
    for (const qsizetype n : letter.afterReturns)
        EXPECT_TRUE(result(write(dir, QStringLiteral("r%1.wpd").arg(n), letter.bytes.left(n))).startsWith(QLatin1String("ok")))
            << n;
}

// The Macintosh letter with a paragraph the word processor has laid out: each
// of its lines but the last ends in a soft end of line, an empty group
// (0xDC 0x00, size 2, six bytes) read as a space. The text after one reads,
// taken one byte on, as a group far longer than the file.
TEST(DamagedDocuments, AMacintoshDocumentWithSoftLineEndsIsReadAndOneCutInsideOneIsRefused)
{
    QTemporaryDir dir;
    Wp42Document letter = macLetter();
    const QByteArray softEnd("\xDC\x00\x00\x02\x00\xDC", 6);
    letter.bytes += "The transcripts of the first two tapes";
    letter.group(softEnd);
    letter.bytes += "follow by the end of the week, the third";
    letter.group(softEnd);
    letter.bytes += "by Monday.";
    letter.bytes += '\x80';
    const QString whole = result(write(dir, QStringLiteral("whole.wpd"), letter.bytes));
    EXPECT_EQ(whole.toStdString(), "ok 3 lines 31 words 122 characters");
    int cuts = 0;
    for (size_t g = letter.groups.size() - 2; g < letter.groups.size(); ++g)
        for (qsizetype n = letter.groups[g].first + 1; n < letter.groups[g].second; ++n) {
            const QString r = result(write(dir, QStringLiteral("soft%1.wpd").arg(n), letter.bytes.left(n)));
            EXPECT_TRUE(saysCutShort(r)) << n << ": " << r.toStdString();
            ++cuts;
        }
    EXPECT_EQ(cuts, 5 + 5);
}

// The real WordPerfect documents of every kind at hand (4.2, 5.0, 5.1, 6.x,
// Macintosh 2.1): whole, each is read; cut before its text, each headed one
// is refused as cut short, and a Macintosh one cut inside a function too.
TEST(DamagedDocuments, RealWordPerfectDocumentsOfEveryKindReadWholeAndAreRefusedCut)
{
    QStringList paths;
    for (const char *collection : {"wpd-real", "wpd-mac"}) {
        const QDir folder(testing_support::corpusFolder() + QLatin1Char('/') + QLatin1String(collection));
        for (const QString &name : folder.entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("\\.(wpd|WPD|wp|doc)$"))))
            paths << folder.filePath(name);
    }
    if (paths.isEmpty())
        GTEST_SKIP() << "no WordPerfect documents in the corpus at " << testing_support::corpusLookedFor().toStdString();
    QTemporaryDir dir;
    int headed = 0, macintosh = 0;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        const QString r = result(path, 10000);
        EXPECT_TRUE(r.startsWith(QLatin1String("ok"))) << r.toStdString();
        if (!whole.startsWith("\xFFWPC"))
            continue;
        ++headed;
        const qsizetype text = qsizetype(textStart(whole));
        for (const qsizetype n : {qsizetype(9), text / 2, text - 1})
            EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("cut%1_").arg(n) + name, whole.left(n))))) << n;
        if (quint8(whole[9]) != 0x2C)
            continue;
        // A Macintosh document cut inside one of its soft ends of line, and
        // inside the function that the last code of one closes.
        ++macintosh;
        const qsizetype soft = whole.indexOf(QByteArray("\xDC\x00\x00\x02\x00\xDC", 6), text);
        ASSERT_GT(soft, 0);
        const qsizetype last = std::max(whole.lastIndexOf('\xDC'), whole.lastIndexOf('\xC3'));
        for (const qsizetype n : {soft + 3, soft + 5, last - 1})
            EXPECT_TRUE(saysCutShort(result(write(dir, QStringLiteral("cut%1_").arg(n) + name, whole.left(n))))) << n;
    }
    EXPECT_GE(headed, 5);
    EXPECT_GE(macintosh, 1);
}

TEST(DamagedDocuments, StrayBytesAndImpossibleHeadersAreNotReadAsWordPerfect)
{
    QTemporaryDir dir;
    for (const char byte : {'\xB6', '\x83', '\xA2', '\xBF', '\x0A'}) {
        const QString path = write(dir, QStringLiteral("one%1.wpd").arg(quint8(byte)), QByteArray(1, byte));
        EXPECT_THROW(Document::open(path), DocumentError) << quint8(byte);
        EXPECT_THROW(readWordPerfectFile(path), DocumentError) << quint8(byte);
    }
    // Text with a byte of a single-byte function in it, and no formatting.
    EXPECT_THROW(Document::open(write(dir, QStringLiteral("text.wpd"), QByteArray("Dear Sir\x92s\r\n"))), DocumentError);
    // A header that puts the text inside itself.
    QByteArray header = fixture(QStringLiteral("wp_features.wpd"));
    header[4] = char(8);
    header[5] = header[6] = header[7] = char(0);
    const QString r = result(write(dir, QStringLiteral("header.wpd"), header));
    EXPECT_TRUE(r.contains(QLatin1String("damaged"))) << r.toStdString();
}

TEST(DamagedDocuments, EachDocumentReadsTheSameWhateverWasReadBeforeIt)
{
    QTemporaryDir dir;
    const QStringList sound = {kFixtures + QStringLiteral("blank_paragraphs.doc"), kFixtures + QStringLiteral("notes.doc"),
                               kFixtures + QStringLiteral("wp6_paragraphs.wpd"), kFixtures + QStringLiteral("wp_features.wpd")};
    QStringList damaged;
    damaged << kOutOfOrderRuns
            << write(dir, QStringLiteral("one.wpd"), QByteArray(1, '\xB6'))
            << write(dir, QStringLiteral("cut6.wpd"), fixture(QStringLiteral("wp6_paragraphs.wpd")).left(70))
            << write(dir, QStringLiteral("cut5.wpd"), fixture(QStringLiteral("wp_features.wpd")).left(330));
    std::mt19937 rng(15);
    const QByteArray table = fixture(QStringLiteral("table.doc"));
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes = table;
        for (int k = 0; k < 8; ++k)
            bytes[std::uniform_int_distribution<int>(0, int(bytes.size()) - 1)(rng)] = char(rng());
        damaged << write(dir, QStringLiteral("flipped%1.doc").arg(i), bytes);
    }
    const QStringList files = sound + damaged;

    std::map<QString, QString> first;
    for (const QString &f : files)
        first[f] = result(f, 10000);
    for (const QString &f : sound)
        EXPECT_TRUE(first[f].startsWith(QLatin1String("ok"))) << f.toStdString();
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_FALSE(first[damaged[i]].startsWith(QLatin1String("ok"))) << damaged[i].toStdString();

    std::vector<QStringList> orders;
    orders.push_back(damaged + sound);
    for (int i = 0; i < 3; ++i) {
        QStringList shuffled = files;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        orders.push_back(shuffled);
    }
    for (const QStringList &order : orders)
        for (const QString &f : order)
            EXPECT_EQ(result(f, 10000), first[f]) << f.toStdString() << " in order " << order.join(' ').toStdString();
}

TEST(DamagedDocuments, AWordFileWithUnsoundTablesGetsItsOwnVerdictAfterEveryDocument)
{
    QTemporaryDir dir;
    const QStringList unsound = unsoundWordFiles(dir);
    ASSERT_EQ(unsound.size(), 4);
    std::map<QString, QString> alone;
    for (const QString &path : unsound)
        alone[path] = result(path, 10000);
    EXPECT_TRUE(alone[kOutOfOrderRuns].contains(QLatin1String("damaged"))) << alone[kOutOfOrderRuns].toStdString();
    const QStringList sound = soundFixtures();
    for (qsizetype i = 0; i < sound.size(); ++i) {
        for (const QString &path : unsound) {
            SCOPED_TRACE(path.toStdString() + " after " + sound[i].toStdString());
            // Right after another document, ...
            EXPECT_TRUE(result(sound[i], 10000).startsWith(QLatin1String("ok")));
            EXPECT_EQ(result(path, 10000), alone[path]);
        }
        // ... and read ahead while the one before is counted, as a count of
        // many documents does.
        const QString &path = unsound[i % unsound.size()];
        const Document d = Document::open(sound[i]);
        readAhead(path);
        d.statistics(Statistic::Lines, true);
        EXPECT_EQ(result(path, 10000), alone[path]) << path.toStdString() << " read ahead after " << sound[i].toStdString();
    }
    // Several times in a row, and the sound documents after them unchanged.
    for (int i = 0; i < 3; ++i)
        for (const QString &path : unsound)
            EXPECT_EQ(result(path, 10000), alone[path]) << path.toStdString();
    const Document d = Document::open(kFixtures + QStringLiteral("notes.doc"));
    EXPECT_EQ(d.statistics(Statistic::Lines, true), 4);
    EXPECT_EQ(d.statistics(Statistic::Words, false), 15);
}

TEST(DamagedDocuments, TheWordReaderRefusesUnsoundTablesInProcess)
{
    // The reader checks the tables as it follows them, so a file whose
    // tables do not hold together is refused right here in the test's own
    // process, ...
    QTemporaryDir dir;
    for (const QString &path : unsoundWordFiles(dir))
        EXPECT_THROW(readWordFile(path), DocumentError) << path.toStdString();
    // ... and every sound document is read.
    for (const QString &path : soundFixtures()) {
        if (!path.endsWith(QLatin1String(".doc")))
            continue;
        SCOPED_TRACE(path.toStdString());
        EXPECT_NO_THROW(readWordFile(path));
    }
}

} // namespace

// A reader never takes more memory than its cap, whatever a file makes it
// allocate: a compound file header followed by more zeros than the cap
// allows (sparse: no disk is used) is refused as damaged, not read.
TEST(DamagedDocuments, AReadingThatNeedsMoreMemoryThanTheCapIsRefusedAsDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.doc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    ASSERT_TRUE(f.resize(kReaderMemoryBytes + (qint64(64) << 20)));
    f.close();
    try {
        Document::open(path);
        ADD_FAILURE() << "read";
    } catch (const DocumentError &e) {
        EXPECT_EQ(e.message().toStdString(), kDamagedDocumentMessage);
    }
}

// Run in a program of its own by the test below: leaves the program's memory
// holding something of its own, then prints what each unsound Word file
// reads as.
TEST(DamagedDocumentsSession, DISABLED_PrintVerdicts)
{
    const int pattern = qEnvironmentVariableIntValue("DICTALYNE_TEST_HEAP_PATTERN");
    std::vector<std::vector<unsigned char>> kept;
    for (int i = 0; i < 64 * pattern; ++i) {
        std::vector<unsigned char> block(size_t(512 + 97 * i), (unsigned char)(0x11 * pattern + i));
        if (i % 3 == 0)
            kept.push_back(std::move(block));       // the rest is freed, holding the pattern
    }
    QTemporaryDir dir;
    QStringList files = qEnvironmentVariable("DICTALYNE_TEST_FILES").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (files.isEmpty())
        files = unsoundWordFiles(dir);
    for (const QString &path : files)
        std::printf("verdict %s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(result(path, 10000)));
}

// A damaged document reads the same in every session, whatever the program
// did before it first read a document.
TEST(DamagedDocuments, AnUnsoundWordFileReadsTheSameInEverySession)
{
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    ASSERT_FALSE(self.isEmpty());
    auto verdicts = [&](int pattern) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DICTALYNE_TEST_HEAP_PATTERN"), QString::number(pattern));
        p.setProcessEnvironment(env);
        p.start(self, {QStringLiteral("--gtest_filter=DamagedDocumentsSession.DISABLED_PrintVerdicts"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        EXPECT_TRUE(p.waitForFinished(120000));
        QStringList out;
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("verdict ")))
                out << line;
        return out;
    };
    const QStringList first = verdicts(0);
    ASSERT_EQ(first.size(), 4) << first.join(QLatin1Char('\n')).toStdString();
    for (int pattern : {1, 2, 5})
        EXPECT_EQ(verdicts(pattern), first) << "after heap pattern " << pattern;
}
