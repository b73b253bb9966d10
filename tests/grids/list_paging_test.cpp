#include "grids/ListPaging.h"

#include <gtest/gtest.h>

using namespace grids;

// The page of a list by its size and the horizontal bar: rows (header
// included), spacer rows, the first row in view and the first and last record shown.
TEST(ListPaging, PageLayoutByRecordCountAndHorizontalBar)
{
    struct Case { int n; int start; bool hBar; int rows; bool spacers; int topRow; int first; int last; };
    const Case cases[] = {
        {0, 0, true, 1, false, 1, -1, -1},
        {0, 0, false, 1, false, 1, -1, -1},
        {1, 0, true, 2, false, 1, 0, 0},
        {1, 0, false, 2, false, 1, 0, 0},
        {14, 0, true, 15, false, 1, 0, 13},
        {14, 0, false, 15, false, 1, 0, 13},
        {15, 0, true, 18, true, 2, 0, 14},      // the bar takes a row: the list scrolls
        {15, 0, false, 16, false, 1, 0, 14},    // fifteen rows fit without it
        {15, 1, true, 17, true, 2, 1, 14},      // last page: fourteen records and one spacer
        {16, 0, false, 18, true, 2, 0, 14},
        {16, 2, true, 17, true, 2, 2, 15},
        {16, 1, false, 18, true, 2, 1, 15},
        {32767, 16376, true, 18, true, 2, 16376, 16390},
        {32767, 32753, true, 17, true, 2, 32753, 32766},
        {100000, -5, false, 18, true, 2, 0, 14},  // a negative start is the first page
    };
    for (const Case& c : cases) {
        const PageLayout l = pageLayout(c.n, c.start, c.hBar);
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " start=" << c.start << " hBar=" << c.hBar);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.spacers, c.spacers);
        EXPECT_EQ(l.topRow, c.topRow);
        int first = -1, last = -1;
        for (int p : l.positions)
            if (p >= 0) { if (first < 0) first = p; last = p; }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        if (c.spacers) {
            EXPECT_EQ(l.positionOf(1), -1);
            EXPECT_EQ(l.positionOf(l.rows - 1), -1);
        }
    }
}

TEST(ListPaging, ScrollBarRangeAndMapping)
{
    // Below the 16-bit limit one unit is one record.
    ScrollRange r = scrollRange(100);
    EXPECT_EQ(r.max, 86);
    EXPECT_EQ(r.largeChange, 14);
    EXPECT_EQ(topForScrollValue(43, 100, r.max, true), 43);
    EXPECT_EQ(topForScrollValue(43, 100, r.max, false), 42);   // 42.5 goes to the even neighbour
    EXPECT_EQ(topForScrollValue(0, 100, r.max, false), 0);
    EXPECT_EQ(topForScrollValue(86, 100, r.max, true), 86);
    EXPECT_EQ(scrollValueForTop(43, 100, r), 43);

    // From 32767 records the bar is scaled.
    for (int n : {32767, 32768, 100000, 2000000}) {
        r = scrollRange(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(r.max, 32767);
        EXPECT_DOUBLE_EQ(r.scale, 32767.0 / (n - 14));
        EXPECT_EQ(r.largeChange, roundHalfEven(r.scale * 14));
        EXPECT_EQ(topForScrollValue(32767, n, r.max, true), n - 14);
        EXPECT_EQ(scrollValueForTop(n - 14, n, r), 32767);
        const int mid = topForScrollValue(16384, n, r.max, true);
        EXPECT_NEAR(mid, (n - 14) / 2, n / 32767 + 1);
    }
    // Short lists: nothing to scroll.
    EXPECT_EQ(scrollRange(10).max, -4);
    EXPECT_EQ(clampTop(5, 10), 0);
    EXPECT_EQ(clampTop(90, 100), 86);
    EXPECT_EQ(clampTop(-3, 100), 0);
}

TEST(ListPaging, HighlightAfterFill)
{
    // `beyond`: a list whose highlight kept on the grid's last row counts as
    // past the page (the invoice items).
    struct Case { int cur; int rows; int n; bool hBar; int row; bool beyond = false; };
    const Case cases[] = {
        {0, 18, 100, true, 2},   {0, 5, 4, true, 1},     {0, 16, 15, false, 2},
        {1, 18, 100, true, 2},   {1, 16, 15, false, 1},  {1, 18, 100, false, 2},
        {17, 18, 100, true, 16}, {17, 18, 100, false, 17}, {1, 2, 1, true, 1},
        {25, 18, 100, true, 15}, {25, 17, 100, true, 15}, {25, 10, 9, false, 9},
        {7, 18, 100, true, 7},
        {17, 18, 100, true, 15, true}, {17, 18, 100, false, 15, true}, {16, 17, 100, true, 15, true},
        {16, 17, 100, false, 15, true}, {9, 10, 9, false, 9, true}, {16, 18, 100, false, 16, true},
        {1, 2, 1, true, 1, true},      {0, 18, 100, true, 2, true},    {25, 18, 100, true, 15, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(highlightRow(c.cur, c.rows, c.n, c.hBar, kPageRows, c.beyond), c.row)
            << "cur=" << c.cur << " rows=" << c.rows << " n=" << c.n << " hBar=" << c.hBar << " beyond=" << c.beyond;
}

TEST(ListPaging, PageStepsAtThePageEdges)
{
    // Down past the last record row in view moves the page by one record.
    PageStep s = pageStep(16, 18, 10, 100, true, false, false);
    EXPECT_TRUE(s.refill);
    EXPECT_EQ(s.top, 11);
    EXPECT_EQ(s.currentRow, 15);
    // Page Down moves fourteen and stops at the last full page.
    s = pageStep(17, 18, 80, 100, true, true, false);
    EXPECT_EQ(s.top, 86);
    EXPECT_EQ(s.currentRow, 15);
    s = pageStep(17, 18, 80, 100, false, true, false);
    EXPECT_EQ(s.top, 85);
    EXPECT_EQ(s.currentRow, 16);
    // Up on the first record row of the first page only puts the top row back.
    s = pageStep(1, 18, 0, 100, true, false, false);
    EXPECT_FALSE(s.refill);
    EXPECT_TRUE(s.setTopRow);
    EXPECT_EQ(s.currentRow, 2);
    s = pageStep(1, 18, 10, 100, true, false, true);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.currentRow, 2);
}

TEST(ListPaging, PrintoutPagesCountPastSixteenBits)
{
    struct Case { long long n; bool landscape; size_t pages; int lastRecords; int lastHeight; };
    const Case cases[] = {
        {0, false, 0, 0, 0},        {56, false, 1, 56, 13950}, {57, false, 2, 1, 490},
        {43, true, 1, 43, 10350},   {44, true, 2, 1, 490},     {32767, false, 586, 7, 8 * 245},
        {100000, true, 2326, 25, 26 * 245},
    };
    for (const Case& c : cases) {
        const PrintPlan p = printPlan(c.n, c.landscape);
        SCOPED_TRACE(c.n);
        EXPECT_EQ(p.pages.size(), c.pages);
        EXPECT_EQ(p.rowsPerPage, c.landscape ? 44 : 57);
        if (!p.pages.empty()) {
            EXPECT_EQ(p.pages.back().records, c.lastRecords);
            EXPECT_EQ(p.pages.back().drawnHeight, c.lastHeight);
            EXPECT_EQ(p.pages.back().firstRecord + p.pages.back().records, c.n);
        }
    }
}
