// The calendar's own save of a day being edited: the twelfth tick after the
// edit began, whether the user is still typing or not.
#include "calendar/AutoSave.h"

#include <gtest/gtest.h>

using calendar::AutoSave;

namespace {

// Runs ticks until one saves; returns the tick number (0 when none within `limit`).
int ticksUntilSave(AutoSave& a, int limit)
{
    for (int t = 1; t <= limit; ++t)
        if (a.tick()) return t;
    return 0;
}

} // namespace

TEST(AutoSave, TheTwelfthTickAfterTheEditBegan)
{
    AutoSave a;
    EXPECT_EQ(ticksUntilSave(a, 40), 0);   // nothing being edited
    a.editBegan();
    EXPECT_EQ(ticksUntilSave(a, 40), 12);
    EXPECT_EQ(ticksUntilSave(a, 12), 12);   // still editing: next twelve
    a.editEnded();
    EXPECT_EQ(ticksUntilSave(a, 40), 0);
}

// A new edit starts its own count; ticks of no edit count nothing.
TEST(AutoSave, EachEditCountsFromItsOwnStart)
{
    AutoSave a;
    a.editBegan();
    EXPECT_EQ(ticksUntilSave(a, 5), 0);
    EXPECT_EQ(a.ticks(), 5);
    a.editEnded();   // saved early (the box was left)
    EXPECT_EQ(ticksUntilSave(a, 3), 0);
    EXPECT_EQ(a.ticks(), 0);
    a.editBegan();
    EXPECT_EQ(ticksUntilSave(a, 40), 12);
}
