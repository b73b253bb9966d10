// The calendar's own save of a day being edited: the twelfth quiet tick,
// never while the user types.
#include "calendar/AutoSave.h"

#include <gtest/gtest.h>

using calendar::AutoSave;

namespace {

struct FakeClock {
    qint64 now = 1'000'000;
    AutoSave::Clock clock() { return [this] { return now; }; }
};

// Runs ticks until one saves; returns the tick number (0 when none within `limit`).
int ticksUntilSave(AutoSave& a, FakeClock& c, int limit, const std::function<void(int)>& between = {})
{
    for (int t = 1; t <= limit; ++t) {
        c.now += AutoSave::TickMs;
        if (between) between(t);
        if (a.tick()) return t;
    }
    return 0;
}

} // namespace

TEST(AutoSave, TwelveQuietTicksAfterTheEditBegan)
{
    FakeClock c;
    AutoSave a(c.clock());
    EXPECT_EQ(ticksUntilSave(a, c, 40), 0);   // nothing being edited
    a.editBegan();
    EXPECT_EQ(ticksUntilSave(a, c, 40), 12);
    EXPECT_EQ(ticksUntilSave(a, c, 12), 12);   // still editing: next twelve
    a.editEnded();
    EXPECT_EQ(ticksUntilSave(a, c, 40), 0);
}

TEST(AutoSave, NeverWhileTyping)
{
    FakeClock c;
    AutoSave a(c.clock());
    a.editBegan();
    // A key every second for five minutes: no save.
    int saved = 0;
    for (int s = 0; s < 300; ++s) {
        c.now += 1000;
        a.typed();
        if (s % 3 == 2 && a.tick()) ++saved;
    }
    EXPECT_EQ(saved, 0);
    // Then quiet: the save comes on the twelfth tick.
    EXPECT_EQ(ticksUntilSave(a, c, 40), 12);
}

TEST(AutoSave, TicksWhileTypingDoNotCount)
{
    FakeClock c;
    AutoSave a(c.clock());
    a.editBegan();
    // Typing just before ticks 5 to 9: five ticks do not count.
    const int t = ticksUntilSave(a, c, 40, [&](int tick) {
        if (tick >= 5 && tick <= 9) {
            c.now -= 500;
            a.typed();
            c.now += 500;
        }
    });
    EXPECT_EQ(t, 17);
}
