// Stretching a box with the mouse, scrolling the Day tab, and the Month
// tab's day boxes.
#include "calendar/DayGeometry.h"
#include "calendar/ScheduleText.h"

#include <gtest/gtest.h>

using namespace calendar;

TEST(DayGeometry, GrowthLimitAndRelease)
{
    std::array<bool, 48> occupied{};
    occupied[22] = true;   // 11:00 AM holds text
    EXPECT_EQ(growthLimit(19, occupied), 1040);   // 9:30 AM over 10:00 and 10:30
    EXPECT_EQ(followHeight(540, 1580, 1040), 1580);
    EXPECT_EQ(followHeight(1580, 1700, 1040), 1580);
    EXPECT_EQ(releasedHeight(19, 2000, 1040), 1590);
    EXPECT_EQ(endTimeText(19, 1590), "11:00 AM");
    EXPECT_EQ(growthLimit(21, occupied), 0);      // directly followed: cannot grow
    EXPECT_EQ(releasedHeight(21, 900, 0), 540);
    occupied.fill(false);
    occupied[20] = true;
    EXPECT_EQ(growthLimit(18, occupied), 520);    // full hour, next full hour occupied
    EXPECT_EQ(releasedHeight(18, 1500, 520), 1070);

    occupied.fill(false);
    struct Release { int slot, drag, height; } releases[] = {
        {16, 500, 540},  {16, 541, 540},  {16, 779, 540},   {16, 780, 1070},  {16, 1300, 1070},
        {16, 1301, 1590}, {16, 1820, 2110}, {0, 780, 1060},  {0, 1820, 2100},  {16, 20000, 13050},
        {44, 20000, 2080}, {46, 5000, 1040}, {47, 5000, 520},
    };
    for (const Release& r : releases)
        EXPECT_EQ(releasedHeight(r.slot, r.drag, growthLimit(r.slot, occupied)), r.height) << r.slot << " " << r.drag;
}

TEST(DayGeometry, ScrollingAndMonthBoxes)
{
    EXPECT_EQ(rowsTopToShow(0, 47), 4880 - 24440);
    EXPECT_EQ(scrollValueOf(rowsTopToShow(0, 47)), 32767);
    EXPECT_EQ(rowsTopToShow(-10000, 0), 0);
    EXPECT_EQ(rowsTopToShow(0, 8), 0);            // already in view
    EXPECT_EQ(rowsTopOf(0), 0);
    EXPECT_EQ(rowsTopOf(32767), -19560);
    EXPECT_NEAR(rowsTopOf(16384), -9780, 1);

    struct Box { int day, left, top; } expanded[] = {{5, 470, 1100}, {20, 460, 785}, {31, 470, 2675}, {2, 460, 480}};
    for (const Box& b : expanded) {
        EXPECT_EQ(monthBoxExpanded(b.day).left, b.left) << b.day;
        EXPECT_EQ(monthBoxExpanded(b.day).top, b.top) << b.day;
    }
    EXPECT_EQ(monthBoxAtRest(31).top, 5190);
    EXPECT_EQ(monthBoxAtRest(20).left, 3920);
    EXPECT_EQ(monthBoxAtRest(20).top, 3300);
    EXPECT_EQ(monthButtonLeft(20), 7260);
}

// A stretch as the mouse makes it: a press on the grip of a box with text
// only, the box following the pointer up to the next box that holds text or
// is stretched, and whole half hours kept when the mouse lets go.
TEST(DayGeometry, AStretchFromPressToRelease)
{
    DaySlots shown{};
    shown[19].text = "Meeting";
    shown[22].text = "Lunch";
    EXPECT_TRUE(BoxStretch::onGrip("Meeting", 540, 500));
    EXPECT_FALSE(BoxStretch::onGrip("Meeting", 540, 430));   // above the grip
    EXPECT_FALSE(BoxStretch::onGrip("", 540, 500));          // an empty box does not stretch

    BoxStretch stretch;
    EXPECT_FALSE(stretch.active());
    stretch.begin(19, shown);
    EXPECT_TRUE(stretch.active());
    EXPECT_EQ(stretch.follow(540, 1200), 1200);
    EXPECT_EQ(stretch.follow(1200, 1700), 1200);   // past the 11:00 AM box: it stays
    EXPECT_EQ(stretch.release(), 1590);             // up to 11:00 AM
    EXPECT_FALSE(stretch.active());

    // A box stretched over later slots stops the growth as text does.
    shown[22] = {};
    shown[21].height = 1070;
    stretch.begin(19, shown);
    EXPECT_EQ(stretch.follow(540, 1500), 540);      // beyond the one free slot: it stays
    EXPECT_EQ(stretch.release(), 1070);
}
