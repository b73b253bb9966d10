// The word-count tab's arithmetic on the worked examples.
#include "counting/WordCount.h"
#include "counting/Billing.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"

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
        {"65", "1,500", "1300", QString("$30,000.00")},   // the grouping is read, not a stop
        {"6,5", "0.10", "1300", std::nullopt},           // not a number in the United States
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
    for (const char* bad : {"abc", "1.2.3", "12a", ".", "-", "1,50", "0,10"})
        EXPECT_FALSE(isNumericText(bad)) << bad;
}

// The rates are read in the user's region and priced as the invoice run
// prices a document: exactly, rounded once to the cent.
TEST(WordCount, PricesAsTheInvoiceRunInEveryRegion)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        const QLocale& l = region.locale;
        WordCountStatistics s;
        s.characters = 1626;
        s.lines = 40;
        s.blankLines = 6;
        // 1626 / 65 x 0.0002 = 0.0050030...: past the half cent.
        const MethodResult c = characterMethod(s, "65", typedAmount("0.0002", l), false);
        EXPECT_EQ(*c.cost, ui::moneyText(*data::Currency::parse("0.01")));
        EXPECT_EQ(*c.cost, ui::moneyText(documentPrice(*data::Currency::parse("0.0002"), 1626,
                                                       data::Decimal::fromInt(65))));
        // A rate with its digits grouped is read whole: 34 lines at 1,250.50.
        const QString grouped = l.toString(1250.5, 'f', 2);
        EXPECT_TRUE(isNumericText(grouped)) << grouped.toStdString();
        EXPECT_EQ(*grossMethod(s, grouped, false).cost, ui::moneyText(*data::Currency::parse("42517")));
        EXPECT_EQ(*grossMethod(s, typedAmount("0.10", l), false).cost, ui::moneyText(*data::Currency::parse("3.40")));
        // The region's currency text, as the tab shows its prices, is a rate too.
        const QString shown = ui::moneyText(*data::Currency::parse("0.5"));
        EXPECT_TRUE(isNumericText(shown)) << shown.toStdString();
        EXPECT_EQ(*grossMethod(s, shown, true).cost, ui::moneyText(*data::Currency::parse("20")));
    });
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
