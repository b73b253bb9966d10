// Which boxes keep the user's typing when the row is shown again as stored,
// and which take the stored value, decided from the boxes' values alone.
#include "app/KeptTyping.h"

#include <gtest/gtest.h>

using Kept = app::KeptTyping<int>;

TEST(KeptTyping, TheStoredRowChangedOnlyBesideItsLockColumn)
{
    const QStringList columns = {"Index", "Select", "Phone"};
    const auto name = [&](int i) { return columns[i]; };
    const QVariant null{QMetaType::fromType<QString>()};
    const struct { data::Row before, now; bool changed; } cases[] = {
        {{1, null, "6"}, {1, null, "6"}, false},
        {{1, null, "6"}, {1, QString("BETA"), "6"}, false},   // only the lock moved
        {{1, null, "6"}, {1, null, "7"}, true},
        {{1, null, QString("")}, {1, null, null}, true},      // a Null is no empty text here
        {{1, null}, {1, null, "6"}, true},
        {{1, null, "6"}, {}, false},                          // gone: nothing to show
    };
    for (const auto& c : cases) EXPECT_EQ(app::storedRowChanged(c.before, c.now, name), c.changed);
}

TEST(KeptTyping, TheBoxesTypedIntoAreThoseShowingOtherwiseThanShown)
{
    const Kept::Values shown = {{1, "a"}, {2, "b"}};
    const std::vector<int> typed = Kept::typed(shown, {{1, "a"}, {2, "c"}});
    EXPECT_EQ(typed, std::vector<int>{2});
    EXPECT_EQ(Kept::typed(shown, {{3, "x"}}), std::vector<int>{3});   // a box that came since counts
    EXPECT_TRUE(Kept::typed(shown, shown).empty());

    EXPECT_TRUE(Kept::typedInto(shown, 2, "c", false));
    EXPECT_FALSE(Kept::typedInto(shown, 2, "b", false));
    EXPECT_FALSE(Kept::typedInto(shown, 2, "c", true));   // an add's boxes are the screen's as much as typed
    EXPECT_FALSE(Kept::typedInto(shown, 3, "x", false));  // a box not shown has no field the user changed

    EXPECT_TRUE(Kept::putBackLast(true));
    EXPECT_FALSE(Kept::putBackLast(false));
    EXPECT_FALSE(Kept::putBackLast(QString("true")));
}

TEST(KeptTyping, EachChoiceShowingAnotherWorkstationsChangeIsToldOnce)
{
    // 1 and 2 are options of one choice; 3 stands alone; 4 shows as it did.
    const auto choiceOf = [](int b) { return b <= 2 ? QList<int>{1, 2} : QList<int>{b}; };
    const Kept::Values before = {{1, true}, {2, false}, {3, "6"}, {4, "x"}};
    const Kept::Values now = {{1, false}, {2, true}, {3, "7"}, {4, "x"}};
    auto told = Kept::shownOtherwise(before, now, choiceOf);
    std::sort(told.begin(), told.end(), [](const QList<int>& a, const QList<int>& b) { return a.front() < b.front(); });
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (QList<int>{1, 2}));
    EXPECT_EQ(told[1], QList<int>{3});
}

TEST(KeptTyping, ATypedBoxIsPutBackUnlessItsFieldChangedElsewhereToo)
{
    using T = Kept::Then;
    const Kept::Values before = {{1, true}, {2, false}, {3, "6"}};
    const struct { QVariant typed, stored; QList<int> choice; Kept::Values showing; T then; } cases[] = {
        {"8", "6", {3}, {{3, "6"}}, T::PutBack},             // stored as shown: the typing goes back in
        {"8", "7", {3}, {{3, "7"}}, T::Ask},                 // changed there too: the user decides
        {"7", "7", {3}, {{3, "7"}}, T::Nothing},             // both made it the same
        {true, false, {1, 2}, {{1, true}, {2, false}}, T::PutBack},
        {true, false, {2, 1}, {{1, false}, {2, true}}, T::Ask},   // another option of its choice was chosen there
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kept::afterRefill(c.typed, c.stored, c.choice, before, [&](int b) { return c.showing.value(b); }),
                  c.then);
}
