// A choice kept over rows shown anew: by each row's Index, wherever the rows
// around it went; a chosen row gone is named, never replaced by another.
#include "ui/KeptChoice.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const ui::KeptChoice::Keeper kTested{"the rows of this test", {}};

} // namespace

TEST(KeptChoice, FollowsTheRowsChosenByTheirIndexAndNamesThoseGone)
{
    struct Case {
        const char* what;
        std::vector<qint64> now;      // the rows shown after the refresh (chosen before: 12 stood on, 12 and 13 chosen)
        int current;                  // where the row stood on stands now
        std::vector<int> chosen;      // where the rows chosen stand now
        const char* gone;             // the chosen rows gone, as a sentence names them
    };
    const Case cases[] = {
        {"nothing changed", {11, 12, 13, 14}, 1, {1, 2}, ""},
        {"a row above removed", {12, 13, 14}, 0, {0, 1}, ""},
        {"a row added below", {11, 12, 13, 14, 15}, 1, {1, 2}, ""},
        {"rows moved around it", {14, 13, 11, 12}, 3, {1, 3}, ""},
        {"one chosen row removed", {11, 13, 14}, -1, {1}, "\"twelve\""},
        {"both removed, another in their place", {11, 15, 14}, -1, {}, "\"twelve\" and \"thirteen\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::KeptChoice choice(kTested);
        choice.take(12, {{12, "\"twelve\""}, {13, "\"thirteen\""}});
        const ui::KeptChoice::Place p = choice.over(c.now);
        EXPECT_EQ(p.current, c.current);
        EXPECT_EQ(p.chosen, c.chosen);
        EXPECT_EQ(choice.goneNames(), c.gone);
        EXPECT_EQ(choice.anyGone(), *c.gone != '\0');
        // What is gone stays told until the user chooses anew, over every later refresh.
        choice.over(c.now);
        EXPECT_EQ(choice.goneNames(), c.gone);
        EXPECT_EQ(choice.current() != 0, c.current >= 0);
        choice.take(0, {});
        EXPECT_FALSE(choice.anyGone());
    }
}

TEST(KeptChoice, EveryKeeperOfTheProgramIsListed)
{
    const auto& all = ui::KeptChoice::keepers();
    EXPECT_NE(std::find(all.begin(), all.end(), &kTested), all.end());
}
