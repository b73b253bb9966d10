// Line breaking on models whose widths can be worked out by hand:
// Courier New (Liberation Mono) at 12 pt is 144 twips a character.
#include "platform/wordproc/LineLayout.h"

#include <gtest/gtest.h>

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
        {"a tab to the default stop", QStringLiteral("a\tbcdefghi"), 2},   // tab to 720, then 9 x 144 > 1440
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
        int lines;
    };
    // 1300 twips: the default stop at 1440 lies past the margin.
    const std::vector<Case> cases = {
        {"a run of tabs reaches the margin and stays", QStringLiteral("a\t\t"), 1},
        {"a tab starting at the margin begins the next line", QStringLiteral("a\t\t\t"), 2},
        {"a tab after text moves down", QStringLiteral("abcdef\t"), 2},
        {"text after a tab that stayed moves down", QStringLiteral("a\t\tb"), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines(mono(c.text), 1300), c.lines) << c.what;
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
    p.format.firstLineIndent = 0;            // no hanging line: the set stop
    EXPECT_EQ(lines(p, 1300 + 288), 2);
}
