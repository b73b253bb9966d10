// Line breaking on models whose widths can be worked out by hand:
// Courier New (Liberation Mono) at 12 pt is 144 twips a character.
#include "platform/wordproc/FontMetrics.h"
#include "platform/wordproc/LineLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace wordproc;

namespace {

Paragraph mono(const QString &text)
{
    Paragraph p;
    CharFormat f;
    f.font = QStringLiteral("Courier New");
    p.runs.push_back(Run{text, f, Run::Kind::Text});
    p.markFormat = f;
    return p;
}

int lines(const Paragraph &p, int width = 1440)
{
    return layoutParagraph(p, width, 720).lines();
}

TEST(LineLayout, HandCheckedBreaks)
{
    struct Case {
        const char *what;
        QString text;
        int lines;
    };
    // 1440 twips hold exactly ten characters.
    const std::vector<Case> cases = {
        {"exactly ten", QStringLiteral("abcdefghij"), 1},
        {"eleven without a space split", QStringLiteral("abcdefghijk"), 2},
        {"trailing spaces hang", QStringLiteral("abcdefghij     "), 1},
        {"a word moves down whole", QStringLiteral("abcd efghijk"), 2},
        {"break after a hyphen", QStringLiteral("abcdefg-hijk"), 2},
        // a tab to 720, then 8 x 144 does not fit: the tab goes down with the
        // text, starts the next line and stays there, and the text goes on
        {"text that does not fit after a tab takes the tab down", QStringLiteral("a\tbcdefghi"), 3},
        {"manual line break", QStringLiteral("ab\u2028cd"), 2},
        {"break at the end leaves the mark's line", QStringLiteral("ab\u2028"), 2},
        {"empty paragraph", QString(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines(mono(c.text)), c.lines) << c.what;
}

TEST(LineLayout, IndentsNarrowTheLine)
{
    Paragraph p = mono(QStringLiteral("abcdefghij"));
    p.format.leftIndent = 144;
    EXPECT_EQ(lines(p), 2);
    p.format.leftIndent = 0;
    p.format.firstLineIndent = -144;         // hanging: the first line is wider
    EXPECT_EQ(lines(mono(QStringLiteral("abcdefghijk"))), 2);
    p.runs[0].text = QStringLiteral("abcdefghijk");
    EXPECT_EQ(lines(p), 1);
}

TEST(LineLayout, HiddenTextTakesNoRoom)
{
    Paragraph p = mono(QStringLiteral("abcdefghij"));
    CharFormat hidden = p.runs[0].format;
    hidden.hidden = true;
    p.runs.push_back(wordproc::Run{QStringLiteral("klmnop"), hidden, wordproc::Run::Kind::Text});
    EXPECT_EQ(lines(p), 1);
}

// Advances are summed before rounding to whole twips: "Inter-H-H" in Times
// New Roman 11 pt is 8188/2048 em = 879.55 twips and fits a cell 880 twips
// wide; a twip narrower it does not.
TEST(LineLayout, AdvancesAreSummedFinerThanTwips)
{
    Paragraph p;
    CharFormat f;
    f.font = QStringLiteral("Times New Roman");
    f.size = 11;
    p.runs.push_back(wordproc::Run{QStringLiteral("Inter-H-H"), f, wordproc::Run::Kind::Text});
    p.markFormat = f;
    p.format.alignment = Alignment::Center;
    EXPECT_EQ(lines(p, 880), 1);
    EXPECT_EQ(lines(p, 879), 2);
}

TEST(LineLayout, LineHeightFollowsSpacing)
{
    Paragraph p = mono(QStringLiteral("abc"));
    const int single = layoutParagraph(p, 1440, 720).height();
    p.format.lineSpacing = {LineSpacing::Rule::Multiple, 480};
    EXPECT_NEAR(layoutParagraph(p, 1440, 720).height(), 2 * single, 1);
    p.format.lineSpacing = {LineSpacing::Rule::Exact, 300};
    EXPECT_EQ(layoutParagraph(p, 1440, 720).height(), 300);
}

} // namespace

TEST(LineLayout, CharacterSpacingWidensOrNarrowsEachCharacter)
{
    Paragraph p = mono(QStringLiteral("abcdefghi"));    // 9 x 144 fits 1440
    EXPECT_EQ(lines(p), 1);
    p.runs[0].format.spacing = 20;                       // 9 x 164 does not
    EXPECT_EQ(lines(p), 2);
    p.runs[0].text = QStringLiteral("abcdefghijk");      // 11 x 124 fits when condensed
    p.runs[0].format.spacing = -20;
    EXPECT_EQ(lines(p), 1);
}

TEST(LineLayout, TabsWhoseStopLiesPastTheMargin)
{
    struct Case {
        const char *what;
        QString text;
        std::vector<TabStop> stops;
        int lines;
    };
    const auto left = [](int at) { return TabStop{at, TabStop::Kind::Left}; };
    // 1300 twips: the default stop at 1440 lies past the margin. The counts
    // are the word processor's layout of the same paragraphs.
    const std::vector<Case> cases = {
        {"a run of tabs reaches the margin and stays", QStringLiteral("a\t\t"), {}, 1},
        {"a tab starting at the margin begins the next line", QStringLiteral("a\t\t\t"), {}, 2},
        {"a tab after text reaches the margin", QStringLiteral("abcdef\t"), {}, 1},
        {"so does one ending the paragraph without a space's room", QStringLiteral("abcdefghi\t"), {}, 1},
        {"text after a tab that stayed moves down", QStringLiteral("a\t\tb"), {}, 2},
        // A stop set past the margin: the text after the tab is shown past
        // the margin, but the tab takes no room.
        {"a set stop past the margin keeps what fits", QStringLiteral("abc\td"), {left(1400)}, 1},
        {"even with the line nearly full", QStringLiteral("abcdefgh\td"), {left(1400)}, 1},
        {"a right stop past the margin", QStringLiteral("abcdefg\td"), {TabStop{1400, TabStop::Kind::Right}}, 1},
        {"a tab after it begins the next line", QStringLiteral("abc\td\te"), {left(1400)}, 2},
        // A stop before the margin: centred text that would run past it is
        // moved back; left-aligned text that does not fit takes the tab down.
        {"centred text ends at the margin", QStringLiteral("abc\tdefg"), {TabStop{1000, TabStop::Kind::Center}}, 1},
        {"text that fits after the stop", QStringLiteral("abc\tde"), {left(1000)}, 1},
        {"text that does not fit takes the tab down", QStringLiteral("abc\tdefg"), {left(1000)}, 3},
    };
    for (const Case &c : cases) {
        Paragraph p = mono(c.text);
        p.format.tabs = c.stops;
        EXPECT_EQ(lines(p, 1300), c.lines) << c.what;
    }
}

// In a Word table cell whose first stop is a decimal one, the text that
// starts each line is aligned on that stop as if a tab came before it. The
// counts are the word processor's layout of these paragraphs in Arial 8, in a
// cell whose text area is 924 twips wide.
TEST(LineLayout, ADecimalFirstStopInAWordCellAlignsTheTextStartingEachLine)
{
    struct Case {
        const char *what;
        QString text;
        int stop;
        int lines;
    };
    const std::vector<Case> cases = {
        {"a number fits", QStringLiteral("12.5"), 400, 1},
        {"text too wide for the stop starts the line", QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v"), 400, 3},
        {"a tab after the aligned text goes on to a default stop", QStringLiteral("Item\t5"), 400, 1},
        {"a tab from the stop to past the margin goes down, then alone", QStringLiteral("Item\t5"), 900, 3},
        {"a tab starting the paragraph starts at the stop", QStringLiteral("\t5"), 900, 2},
        {"text that does not fit after the tab takes it down", QStringLiteral("Item\t12.5"), 400, 3},
        {"the next line's text is aligned too", QStringLiteral("Item\tab cd"), 500, 2},
    };
    const auto arialEight = [](const QString &text, int stop) {
        Paragraph p;
        CharFormat f;
        f.font = QStringLiteral("Arial");
        f.size = 8;
        p.runs.push_back(wordproc::Run{text, f, wordproc::Run::Kind::Text});
        p.markFormat = f;
        p.format.tabs = {TabStop{stop, TabStop::Kind::Decimal}};
        return p;
    };
    for (const Case &c : cases)
        EXPECT_EQ(layoutParagraph(arialEight(c.text, c.stop), 924, 720, true).lines(), c.lines) << c.what;
    // Outside a cell the stop waits for a tab.
    EXPECT_EQ(layoutParagraph(arialEight(QStringLiteral("Item\t5"), 900), 924, 720).lines(), 1);
}

// A long paragraph without a tab in a narrow cell aligned on a decimal stop
// (a damaged document's text run together, a pasted column of figures):
// each line's alignment needs the text only as far as the line's room, so
// the paragraph is laid out in time that grows with its length. Measured
// to its end at every line, a million characters took a quarter of an hour.
TEST(LineLayout, ALongParagraphInADecimalAlignedCellIsLaidOutWhole)
{
    struct Case {
        const char *what;
        QChar filler;
        int lines;
    };
    // 288 twips hold two of Courier New's 144-twip characters.
    const std::vector<Case> cases = {
        {"one word of a million characters", QLatin1Char('x'), 500000},
        {"a million characters of figures with decimal points", QLatin1Char('.'), 500000},
    };
    for (const Case &c : cases) {
        Paragraph p = mono(QString(1000000, c.filler));
        p.format.tabs = {TabStop{144, TabStop::Kind::Decimal}};
        EXPECT_EQ(layoutParagraph(p, 288, 720, true).lines(), c.lines) << c.what;
    }
}

// Characters no installed face has a glyph for: an East Asian wide or
// full-width character takes a full em, as every face that has it gives it
// (Chinese, Japanese and Korean fonts set these characters square), and a
// half-width one half an em. Times New Roman 12: 240 twips an ideograph.
TEST(LineLayout, EastAsianCharactersNoFaceHasTakeAnEmEach)
{
    const std::unique_ptr<FontFace> serif = installedFace(QStringLiteral("Liberation Serif"), false, false);
    const std::unique_ptr<FontFace> sans = installedFace(QStringLiteral("DejaVu Sans"), false, false);
    if (!serif || !sans)
        GTEST_SKIP() << "Liberation Serif or DejaVu Sans is not installed here";
    const struct {
        char32_t ch;
        int perLine;            // characters a 2,400-twip line holds
    } cases[] = {
        {U'测', 10},        // CJK ideograph
        {U'あ', 10},        // hiragana
        {U'가', 10},        // hangul syllable
        {U'Ａ', 10},        // full-width Latin capital A
        {U'ｱ', 20},        // half-width katakana
    };
    for (const auto &c : cases) {
        if (serif->hasGlyph(c.ch) || sans->hasGlyph(c.ch))
            continue;           // a face has it here: its own advance is used
        SCOPED_TRACE(int(c.ch));
        Paragraph p;
        p.runs.push_back(wordproc::Run{QString::fromUcs4(&c.ch, 1).repeated(c.perLine), CharFormat{}, wordproc::Run::Kind::Text});
        EXPECT_EQ(lines(p, 2400), 1);
        p.runs.front().text += QString::fromUcs4(&c.ch, 1);
        EXPECT_EQ(lines(p, 2400), 2);
    }
}

TEST(LineLayout, AHangingIndentIsAStopBeforeASetStopPastIt)
{
    // Hanging at 288 with a set stop at 1152: "a" then a tab to 288, where
    // seven characters still fit (288 + 7 x 144 = 1296); to 1152 they would not.
    Paragraph p = mono(QStringLiteral("a\tbcdefgh"));
    p.format.leftIndent = 288;
    p.format.firstLineIndent = -288;
    p.format.tabs.push_back(TabStop{1152, TabStop::Kind::Left});
    EXPECT_EQ(lines(p, 1300), 1);
    // No hanging line: the set stop, after which the text does not fit; it
    // takes the tab down, where the tab starts the line and stays alone.
    p.format.firstLineIndent = 0;
    EXPECT_EQ(lines(p, 1300 + 288), 3);
}

namespace {

// A monospaced face's advance at any size, asked once or again (the second
// answer comes from the face's table where it fits one): Liberation Mono's
// characters are 1,229 of its 2,048 design units wide.
TEST(FontAdvances, HoldAtEverySizeAskedOnceOrAgain)
{
    const std::unique_ptr<FontFace> face = installedFace(QStringLiteral("Liberation Mono"), false, false);
    if (!face)
        GTEST_SKIP() << "Liberation Mono is not installed here";
    for (const int size : {1, 240, 1440, 32000, 54614, 60000, 196560}) {
        const int expected = int(std::lround(1229.0 * size / 2048));
        for (const char32_t ch : {U'M', U'i', U'\u00e9', U'\u2019'}) {
            EXPECT_EQ(face->advance(ch, size), expected) << size;
            EXPECT_EQ(face->advance(ch, size), expected) << size << " again";
        }
        if (const std::int16_t *quick = face->quickAdvances(size)) {
            EXPECT_TRUE(quick['M'] == expected || (quick['M'] < 0 && expected > 32767)) << size;
        }
    }
}

} // namespace
