// A report's word wrap: a word longer than its box's line is cut into the
// longest pieces that fit, in work that grows with the word's length (a long
// pasted link or a row of dashes in an invoice's comment no longer holds up
// its preview), and at the places it was always cut.
#include "ReportFixture.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportRunner.h"
#include "platform/reports/TextWrap.h"

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cmath>

using namespace reports;
using namespace reports_test;

namespace {

// The cut as it was made before: the word measured one character shorter at a
// time from its end. Its lines are the ones every wrap must still give.
QStringList wrapOneShorterAtATime(const QString& p, const TextAdvance& advance, qreal width)
{
    QStringList out;
    QString line;
    for (const QString& w : p.split(' ')) {
        const QString cand = line.isEmpty() ? w : line + " " + w;
        if (advance(cand) <= width) {
            line = cand;
            continue;
        }
        if (!line.isEmpty()) out << line;
        line = w;
        while (advance(line) > width && line.size() > 1) {
            int k = int(line.size()) - 1;
            while (k > 1 && advance(line.left(k)) > width) --k;
            out << line.left(k);
            line = line.mid(k);
        }
    }
    out << line;
    return out;
}

QString repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

} // namespace

TEST(TextWrap, LinesAreTheOnesTheWrapAlwaysGave)
{
    const QString e = QString("e") + QChar(0x0301);                   // e and a combining acute
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");       // a pair of surrogates
    const QString boldA = QString::fromUtf8("\xF0\x9D\x90\x80");      // mathematical bold A, a pair too
    const QString arabic = QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9");
    const QString chinese = QString::fromUtf8("\xE8\xBD\xAC\xE5\xBD\x95\xE5\x8F\x91\xE7\xA5\xA8");
    const QStringList texts{
        repeated("x", 160),
        repeated("W", 60) + " short " + repeated("i", 120) + " end",
        "https://records.example/share/" + repeated("a1b2c3d4e5-", 15) + "?download=1 and more words after it",
        repeated("AVAWATToYo", 12),                                    // kerning pairs
        repeated(e, 60) + " " + repeated("n" + QString(QChar(0x0303)) + QChar(0x0323), 30),
        repeated(face, 50) + " " + repeated("a" + face, 30) + " " + repeated("ab" + face, 20),
        repeated(boldA + "b", 40),
        repeated(arabic, 10) + " " + repeated(chinese, 15),
        "  two  spaces  between  " + repeated("-", 100) + "  ",
        repeated("1234567890", 12),
        "",
        "a",
        "ab",
        QString(face),
        "words that fit on their line and no more than that",
    };
    for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
        for (const bool bold : {false, true}) {
            FontSpec spec;
            spec.family = family;
            spec.size = 9;
            spec.bold = bold;
            const QFontMetricsF fm(toQFont(spec));
            const TextAdvance advance = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
            // Box widths from narrower than one character to a wide column,
            // and the exact width of a word's start, where a cut is decided.
            QList<qreal> widths{1, fm.horizontalAdvance("W") - 0.01, 300, 777.5, 1440, 2000, 5600, 8640};
            widths << fm.horizontalAdvance(repeated("x", 37)) << fm.horizontalAdvance(repeated(face, 11));
            for (const QString& text : texts)
                for (const qreal width : widths)
                    ASSERT_EQ(wrapWords(text, advance, width), wrapOneShorterAtATime(text, advance, width))
                        << family << (bold ? " bold" : "") << ", width " << width << ", text of " << text.size()
                        << " characters: " << text.left(40).toStdString();
        }
    }
}

TEST(TextWrap, RandomTextsWrapAsTheyAlwaysDid)
{
    FontSpec spec;
    spec.family = "Arial";
    spec.size = 10;
    const QFontMetricsF fm(toQFont(spec));
    const TextAdvance advance = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    const QStringList pool{"a", "m", "W", "i", ".", "-", "/", " ", "  ", "fi", "AV", "7",
                           QString("o") + QChar(0x0308), QString::fromUtf8("\xF0\x9F\x98\x80"),
                           QString::fromUtf8("\xC3\x9F"), QString::fromUtf8("\xE2\x82\xAC")};
    QRandomGenerator random(20260412);
    for (int i = 0; i < 200; ++i) {
        QString text;
        const int pieces = random.bounded(1, 120);
        // Now and then a long run of one piece, the way a pasted link or a rule of dashes looks.
        for (int k = 0; k < pieces; ++k)
            text += random.bounded(20) == 0 ? repeated(pool[random.bounded(pool.size())], random.bounded(10, 80))
                                            : pool[random.bounded(pool.size())];
        const qreal width = random.bounded(1, 3000) + random.bounded(100) / 100.0;
        ASSERT_EQ(wrapWords(text, advance, width), wrapOneShorterAtATime(text, advance, width))
            << "case " << i << ", width " << width;
    }
}

// The work is counted in characters measured, which is what a measurement
// costs: a word's cut measures each of its characters a few times (the
// doubling and halving of a piece's length), not once for every line.
TEST(TextWrap, ALongWordIsCutInWorkThatGrowsWithItsLength)
{
    for (const int length : {2000, 100000}) {
        qint64 measured = 0;
        const TextAdvance advance = [&measured](const QString& s) {
            measured += s.size();
            return qreal(s.size());   // every character one unit wide
        };
        const QString word = repeated("x", length);
        const QStringList lines = wrapWords(word, advance, 50);
        ASSERT_EQ(lines.size(), (length + 49) / 50);
        EXPECT_EQ(lines.join(QString()), word);
        const qint64 bound = qint64(length) * (4 + 2 * qint64(std::ceil(std::log2(50))));
        ASSERT_LE(measured, bound) << "a word of " << length << " characters";
    }
}

// An invoice's comment of one 20,000-character word previews whole: every
// character on the invoice, in order, each line within the comment's box.
TEST(TextWrap, AnInvoiceWithALongWordInItsCommentPreviewsWhole)
{
    Fixture f;
    QString word;
    for (int i = 0; word.size() < 20000; ++i) word += QString("segment%1/").arg(i);
    f.db->execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {word, f.invoice1});
    ReportRunner runner(f.db);
    for (const char* layout : {"e-Invoice.rpt", "m-Invoice.rpt"}) {
        const ReportDocument doc = runner.render(f.request(layout, QString("{Invoices.Index} = %1").arg(f.invoice1)));
        // The comment's lines are the texts that are pieces of the word.
        QString shown;
        int lines = 0;
        for (const Page& p : doc.pages)
            for (const PageItem& it : p.items) {
                if (it.kind != PageItem::Kind::Text || it.text.size() < 8 || !word.contains(it.text)) continue;
                ++lines;
                shown += it.text;
                EXPECT_LE(QFontMetricsF(toQFont(it.font)).horizontalAdvance(it.text), it.rect.width()) << layout;
            }
        EXPECT_GT(lines, 20) << layout;
        EXPECT_EQ(shown, word) << layout;
    }
}

// A line that fills its box exactly still fits: with every character one unit
// wide, "ab cd" is five units and stays one line in a box of five. Real fonts'
// widths seldom add up to a box's width, so only exact widths show this.
TEST(TextWrap, ALineThatFillsItsBoxExactlyStaysOneLine)
{
    const TextAdvance advance = [](const QString& s) { return qreal(s.size()); };
    const struct {
        QString text;
        qreal width;
        QStringList lines;
    } cases[] = {
        {"ab cd", 5, {"ab cd"}},
        {"ab cd", 4.99, {"ab", "cd"}},
        {"ab cd ef", 5, {"ab cd", "ef"}},
        {"a b c", 5, {"a b c"}},
        {"abcde fghij", 5, {"abcde", "fghij"}},
        {"abcdefghij", 5, {"abcde", "fghij"}},
        {"x", 1, {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapWords(c.text, advance, c.width), c.lines) << c.text.toStdString() << " in " << c.width;
}
