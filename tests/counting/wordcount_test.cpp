// The word-count tab's arithmetic on the worked examples.
#include "counting/WordCount.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace counting;

TEST(WordCount, WorkedExamples)
{
    WordCountStatistics s;
    s.characters = 1300;
    s.charactersWithSpaces = 1500;
    s.lines = 40;
    s.blankLines = 6;

    MethodResult c = characterMethod(s, "65", "0.10", false);
    EXPECT_EQ(c.count, "1300");
    EXPECT_EQ(*c.cost, "$2.00");
    c = characterMethod(s, "65", "0.10", true);
    EXPECT_EQ(c.count, "1500");

    MethodResult g = grossMethod(s, "0.5", false);
    EXPECT_EQ(g.count, "34");
    EXPECT_EQ(*g.cost, "$17.00");
    g = grossMethod(s, "0.5", true);
    EXPECT_EQ(g.count, "40");
    EXPECT_EQ(*g.cost, "$20.00");
}

TEST(WordCount, EmptyAndZeroInputs)
{
    WordCountStatistics s;
    s.characters = 1300;
    s.lines = 40;
    struct Case { const char *cpl, *cost; const char* count; std::optional<QString> price; };
    const Case cases[] = {
        {"", "0.10", "0", QString("$0.00")},
        {"65", "", "0", QString("$0.00")},
        {"0", "0.10", "1300", std::nullopt},      // the price is left as it was
        {"abc", "0.10", "1300", std::nullopt},
        {"65", "1,500", "1300", QString("$20.00")},   // read as 1 by the tolerant parse
    };
    for (const Case& c : cases) {
        const MethodResult r = characterMethod(s, c.cpl, c.cost, false);
        EXPECT_EQ(r.count, c.count) << c.cpl << " " << c.cost;
        EXPECT_EQ(r.cost, c.price) << c.cpl << " " << c.cost;
    }
    EXPECT_EQ(grossMethod(s, "", false).count, "0");
    WordCountStatistics none;
    const MethodResult r = grossMethod(none, "0.5", true);
    EXPECT_EQ(r.count, "");
    EXPECT_EQ(*r.cost, "$0.00");
}

TEST(WordCount, NumericTest)
{
    for (const char* ok : {"12", "-3.5", "1,500", "0.10", " 7 ", "$4", ".5", "+2"})
        EXPECT_TRUE(isNumericText(ok)) << ok;
    for (const char* bad : {"abc", "1.2.3", "12a", ".", "-", "1,50"})
        EXPECT_FALSE(isNumericText(bad)) << bad;
}

TEST(WordCount, DefaultsFromTheSettings)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    CountDefaults d = CountDefaults::fromStore(*ws->settings);
    EXPECT_FALSE(d.footNotes);
    EXPECT_FALSE(d.anyFont());
    ws->settings->write("Options", "Dictalyne", "FontBold", "1");
    ws->settings->write("Options", "Dictalyne", "FootNotes", "1");
    ws->settings->write("Options", "Dictalyne", "FontItalic", "0");
    d = CountDefaults::fromStore(*ws->settings);
    EXPECT_TRUE(d.footNotes);
    EXPECT_TRUE(d.fontSelection[size_t(wordproc::FontAttribute::Bold)]);
    EXPECT_FALSE(d.fontSelection[size_t(wordproc::FontAttribute::Italic)]);
}
