// Paging of the drop-down pickers.
#include "grids/PickerPaging.h"

#include <gtest/gtest.h>

using grids::PickerPaging;

// The top row is held to count minus 14, so the last page stays full. The selected grid row is
// position minus top, plus one when a spacer sits above: 95 of 100 gives top 86 and row 10, while
// 14 records need no spacer and position 13 is row 13.
TEST(PickerPaging, OpeningPlacesTheShownRecord)
{
    struct {
        int count, position, top, select;
    } cases[] = {{100, 95, 86, 10}, {100, 0, 0, 1}, {100, 40, 40, 1}, {14, 13, 0, 13}, {1, 0, 0, 0}, {15, 14, 1, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count * 1000 + c.position);
        PickerPaging p;
        EXPECT_EQ(p.open(c.count, c.position), c.select);
        EXPECT_EQ(p.topRow(), c.top);
        EXPECT_EQ(p.positionOfRow(c.select), c.position);
    }
}

TEST(PickerPaging, HeightsSpacersAndBar)
{
    // From two rows on the height is 240 per row plus 45, so 14 rows give 3405; a single row has
    // its own height.
    EXPECT_EQ(PickerPaging::heightTwips(1), 250);
    EXPECT_EQ(PickerPaging::heightTwips(2), 525);
    EXPECT_EQ(PickerPaging::heightTwips(14), 3405);
    PickerPaging p;
    p.open(15, 0);
    EXPECT_EQ(p.barMax(), 1);
    EXPECT_EQ(p.largeChange(), 14);
    EXPECT_TRUE(p.topSpacer());
    EXPECT_FALSE(p.bottomSpacer());
    EXPECT_EQ(p.gridRows(), 16);
    p.open(14, 0);
    EXPECT_FALSE(p.barShown());
    EXPECT_EQ(p.gridRows(), 14);
    // The bar's range is capped at 32767, so a page of 14 shrinks to about 4.6 bar steps, rounded
    // to 5.
    p.open(100000, 0);
    EXPECT_EQ(p.barMax(), 32767);
    EXPECT_EQ(p.largeChange(), 5);
}

TEST(PickerPaging, PagingStaysInRange)
{
    PickerPaging p;
    p.open(100, 0);
    p.down(false);
    EXPECT_EQ(p.topRow(), 1);
    p.down(true);
    EXPECT_EQ(p.topRow(), 15);
    // Ten pages from 15 would reach 155; the top stops at 100 - 14 = 86.
    for (int i = 0; i < 10; ++i) p.down(true);
    EXPECT_EQ(p.topRow(), 86);
    EXPECT_EQ(p.barValue(), p.barMax());
    p.fromBar(0);
    EXPECT_EQ(p.topRow(), 0);
    p.fromBar(p.barMax());
    EXPECT_EQ(p.topRow(), 86);
    p.up(true);
    EXPECT_EQ(p.topRow(), 72);
    for (int i = 0; i < 10; ++i) p.up(true);
    EXPECT_EQ(p.topRow(), 0);
    // At the top, the page's fourteen records are read with one more.
    EXPECT_EQ(p.pagePositions().size(), 15u);
}
