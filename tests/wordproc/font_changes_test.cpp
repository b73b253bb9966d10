// Font-change counting: the walk of each attribute over the format search.
#include "platform/wordproc/FontChanges.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace wordproc;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc/") + QLatin1String(name);
}

// A one-paragraph document of runs; the mark takes the last run's format.
Document documentOf(const std::vector<std::pair<QString, CharFormat>> &runs)
{
    DocumentModel m;
    Block b;
    for (const auto &[text, format] : runs)
        b.paragraph.runs.push_back(wordproc::Run{text, format, wordproc::Run::Kind::Text});
    // The mark is walked with the text, so a format of its own could count as one more change at
    // the end. `runs` must not be empty: back() has no element to give then.
    b.paragraph.markFormat = runs.back().second;
    m.body.push_back(b);
    return Document::fromModel(m);
}

// Starts the counters at zero, since countFontChanges adds to what they hold. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
FontChangeCounters countAll(const Document &d, int weight = 1)
{
    FontChangeSelection all;
    all.fill(true);
    FontChangeCounters c{};
    EXPECT_TRUE(countFontChanges(d, all, weight, c));
    return c;
}

int at(const FontChangeCounters &c, FontAttribute a)
{
    return c[size_t(a)];
}

// One change into bold and one back out of it.
TEST(FontChanges, OneBoldWordCountsTwo)
{
    const FontChangeCounters c = countAll(Document::open(fixture("bold_word.doc")));
    EXPECT_EQ(at(c, FontAttribute::Bold), 2);
    EXPECT_EQ(at(c, FontAttribute::Italic), 0);
    EXPECT_EQ(at(c, FontAttribute::Name), 0);
}

TEST(FontChanges, WeightMultipliesEachChange)
{
    const FontChangeCounters c = countAll(Document::open(fixture("bold_word.doc")), 3);
    EXPECT_EQ(at(c, FontAttribute::Bold), 6);
}

TEST(FontChanges, HalfPointSizeThroughoutCountsNoChange)
{
    EXPECT_EQ(at(countAll(Document::open(fixture("size_10_5.doc"))), FontAttribute::Size), 0);
}

// Both sides are underlined; it is the change of kind that counts.
TEST(FontChanges, SingleToDoubleUnderlineCountsOne)
{
    EXPECT_EQ(at(countAll(Document::open(fixture("wp_underline.wpd"))), FontAttribute::Underline), 1);
}

// A bold word in a Macintosh WordPerfect document of either version.
TEST(FontChanges, MacintoshWordPerfectBoldWordCountsTwo)
{
    for (const char *name : {"wpmac2_letter.wpd", "wpmac3_letter.wpd"}) {
        const FontChangeCounters c = countAll(Document::open(fixture(name)));
        EXPECT_EQ(at(c, FontAttribute::Bold), 2) << name;
        EXPECT_EQ(at(c, FontAttribute::Name), 0) << name;
    }
}

TEST(FontChanges, OnlySelectedAttributesAreWalked)
{
    FontChangeSelection only{};
    only[size_t(FontAttribute::Italic)] = true;
    FontChangeCounters c{};
    c[size_t(FontAttribute::Bold)] = 7;     // the count only adds
    ASSERT_TRUE(countFontChanges(Document::open(fixture("bold_word.doc")), only, 1, c));
    // The bold word would have taken the counter from 7 to 9 had Bold been selected.
    EXPECT_EQ(at(c, FontAttribute::Bold), 7);
    EXPECT_EQ(at(c, FontAttribute::Italic), 0);
}

TEST(FontChanges, EdgeCasesOfTheWalk)
{
    CharFormat plain;
    CharFormat bold = plain;
    bold.bold = true;
    CharFormat lower = plain;
    // Differs from the default font name in letter case only, which must still count as a change
    // of name.
    lower.font = QStringLiteral("times new roman");
    CharFormat twelve = plain;
    CharFormat tenHalf = plain;
    tenHalf.size = 10.5;

    struct Case {
        const char *what;
        Document doc;
        FontAttribute attribute;
        int changes;
    };
    // The format the text begins with is not a change: bold at the start and then plain gives 1,
    // where a bold word inside plain text gives 2. Likewise one value throughout gives 0, and a
    // new size that lasts to the end gives 1.
    const std::vector<Case> cases = {
        {"begins bold, turns plain once", documentOf({{"Bold start ", bold}, {"then plain", plain}}),
         FontAttribute::Bold, 1},
        {"names differing in letter case", documentOf({{"one ", plain}, {"two", lower}}), FontAttribute::Name, 1},
        {"12 pt then 10.5 pt to the end", documentOf({{"twelve ", twelve}, {"ten and a half", tenHalf}}),
         FontAttribute::Size, 1},
        {"one value throughout", documentOf({{"all plain", plain}}), FontAttribute::Bold, 0},
    };
    for (const Case &c : cases) {
        FontChangeSelection sel{};
        sel[size_t(c.attribute)] = true;
        FontChangeCounters counters{};
        ASSERT_TRUE(countFontChanges(c.doc, sel, 1, counters));
        EXPECT_EQ(counters[size_t(c.attribute)], c.changes) << c.what;
    }
}

TEST(FontChanges, ProgressTextsFollowTheWalkOrderAndEndAtHundred)
{
    CharFormat plain;
    CharFormat bold = plain;
    bold.bold = true;
    // 1 + 300 + 1 characters and the paragraph mark make 303, so the first bold search stands at 1
    // / 303, about 0.33 %, which rounds to 0.
    const Document d = documentOf({{"x", plain}, {std::string(300, 'b').c_str(), bold}, {"y", plain}});
    FontChangeSelection sel{};
    sel[size_t(FontAttribute::Name)] = true;
    sel[size_t(FontAttribute::Bold)] = true;
    QStringList texts;
    FontChangeHooks hooks;
    hooks.progress = [&](const QString &t) { texts << t; };
    FontChangeCounters c{};
    ASSERT_TRUE(countFontChanges(d, sel, 1, c, hooks));
    ASSERT_GE(texts.size(), 3);
    // With one font name throughout, the first search for it already reaches the end.
    EXPECT_EQ(texts.first(), QStringLiteral("Working Font Changes (Name). 100% completed"));
    // The first bold search ends after one character of 303: 0 % shows no digit.
    EXPECT_EQ(texts.at(1), QStringLiteral("Working Font Changes (Bold). % completed"));
    EXPECT_EQ(texts.last(), QStringLiteral("Working Font Changes (Bold). 100% completed"));
    EXPECT_EQ(at(c, FontAttribute::Bold), 2);
}

TEST(FontChanges, CancelStopsWithWhatWasCounted)
{
    CharFormat plain;
    CharFormat bold = plain;
    bold.bold = true;
    const Document d = documentOf({{"a ", plain}, {"b ", bold}, {"c ", plain}, {"d", bold}});
    FontChangeSelection sel{};
    sel[size_t(FontAttribute::Bold)] = true;
    sel[size_t(FontAttribute::Italic)] = true;
    int calls = 0;
    FontChangeHooks hooks;
    // False for the first two calls and true from the third. The whole text has three bold
    // changes, so the 2 expected below depends on how often the walk asks.
    hooks.cancelled = [&] { return ++calls > 2; };
    FontChangeCounters c{};
    EXPECT_FALSE(countFontChanges(d, sel, 1, c, hooks));
    EXPECT_EQ(at(c, FontAttribute::Bold), 2);
    EXPECT_EQ(at(c, FontAttribute::Italic), 0);
}

TEST(FontChanges, TablesAreWalkedAsText)
{
    const Document d = Document::open(fixture("table.doc"));
    // The counters are not looked at, but countAll itself checks that the walk ran to its end.
    countAll(d);
    EXPECT_EQ(d.tableCount(), 1);   // the document itself keeps its table
}

// A tie goes to the even neighbour, 10.5 down to 10 and 11.5 up to 12, where std::round would give
// 11 and 12. The last two values are no ties and go to the nearest.
TEST(FontChanges, RoundHalfEven)
{
    EXPECT_EQ(roundHalfEven(10.5), 10);
    EXPECT_EQ(roundHalfEven(11.5), 12);
    EXPECT_EQ(roundHalfEven(11.4), 11);
    EXPECT_EQ(roundHalfEven(9.75), 10);
}

} // namespace
