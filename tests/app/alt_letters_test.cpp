// Which Alt letter a record screen acts on in which situation, decided without a screen.
#include "app/ButtonKeys.h"

#include <gtest/gtest.h>

using app::AltLetters;
using app::AltWhen;

TEST(AltLetters, ACommonLetterActsAsOnEveryRecordScreenAndAScreensOwnReplacesIt)
{
    // Holds the keys in the order their actions ran; the screen's own G is logged negated, so the
    // log shows which of the two G actions was kept.
    QList<int> ran;
    AltLetters letters;
    // G is both in the common list and among the screen's own letters, to make the two collide.
    // The last argument builds the action for a common key; the inner lambda copies the key
    // because that parameter is gone by the time the action runs.
    letters.take({Qt::Key_A, Qt::Key_G, Qt::Key_S, Qt::Key_X},
                 {{Qt::Key_G, AltWhen::BrowsingWithRows, [&] { ran << -Qt::Key_G; }},
                  {Qt::Key_E, AltWhen::Editing, [&] { ran << Qt::Key_E; }}},
                 [&](int key) { return [&ran, key] { ran << key; }; });
    // A and X differ just in their need for rows: browsing an empty table, A acts and X does not.
    // S acts with browsing false even without rows.
    const struct { int key; bool browsing, rows, acts; } cases[] = {
        {Qt::Key_A, true, false, true},  {Qt::Key_A, false, true, false},
        {Qt::Key_X, true, true, true},   {Qt::Key_X, true, false, false},   {Qt::Key_X, false, true, false},
        {Qt::Key_S, false, false, true}, {Qt::Key_S, true, true, false},    // browsing: Alt+S is the menu's
        {Qt::Key_G, true, true, true},   {Qt::Key_G, false, true, false},   // the screen's own G, not Always
        {Qt::Key_E, false, true, true},  {Qt::Key_E, true, true, false},
        {Qt::Key_D, true, true, false},                                     // a common letter not taken
    };
    for (const auto& c : cases)
        EXPECT_EQ(letters.acts(c.key, c.browsing, c.rows), c.acts) << c.key << c.browsing << c.rows;
    letters.find(Qt::Key_G)->run();
    letters.find(Qt::Key_A)->run();
    EXPECT_EQ(ran, (QList<int>{-Qt::Key_G, Qt::Key_A}));
    // D has a common rule but was not passed to take, so it has no entry.
    EXPECT_EQ(letters.find(Qt::Key_D), nullptr);
}

TEST(AltLetters, TheCommonLettersAndWhenTheyAct)
{
    // E has no common rule and yields nullopt, which is why a screen using it must give its own
    // AltWhen, as the test above does.
    const struct { int key; std::optional<AltWhen> when; } cases[] = {
        {Qt::Key_A, AltWhen::Browsing},         {Qt::Key_C, AltWhen::Browsing},
        {Qt::Key_D, AltWhen::BrowsingWithRows}, {Qt::Key_T, AltWhen::BrowsingWithRows},
        {Qt::Key_V, AltWhen::BrowsingWithRows}, {Qt::Key_X, AltWhen::BrowsingWithRows},
        {Qt::Key_G, AltWhen::Always},           {Qt::Key_H, AltWhen::Always},
        {Qt::Key_N, AltWhen::Editing},          {Qt::Key_S, AltWhen::Editing},
        {Qt::Key_E, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AltLetters::commonWhen(c.key), c.when) << c.key;
}
