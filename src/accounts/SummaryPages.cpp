/*
 * Turns a row count and a layout into page ranges, grid positions and heights in twips, keeping
 * the separate page count in step with the list.
 */
#include "accounts/SummaryPages.h"

#include <algorithm>

namespace accounts {

int summaryPageCount(int rows, const SummaryLayout& l)
{
    if (rows <= 0) return 1;
    if (rows <= l.firstPageRows) return 1;
    // Rounds up: 106 portrait rows leave 57 after the first page, and (57 + 55) / 56 adds 2 pages.
    return 1 + (rows - l.firstPageRows + l.laterPageRows - 1) / l.laterPageRows;
}

std::vector<SummaryPage> summaryPages(int rows, const SummaryLayout& l)
{
    std::vector<SummaryPage> pages;
    // Leaves one row's height free under the header block: 550 + 1715 + 245 = 2510.
    const int firstGridTop = kSummaryHeaderTopTwips + kSummaryHeaderHeightTwips + kSummaryRowTwips;
    if (rows <= 0) {
        pages.push_back({1, 0, 0, firstGridTop, 0});
        return pages;
    }
    const int first = std::min(rows, l.firstPageRows);
    pages.push_back({1, first, first + 1, firstGridTop, (first + 1) * kSummaryRowTwips});
    // laterPageRows must be above zero for start to advance; 106 portrait rows give 1-49, 50-105
    // and 106 alone.
    for (int start = first + 1; start <= rows; start += l.laterPageRows) {
        const int last = std::min(rows, start + l.laterPageRows - 1);
        const int count = last - start + 1;
        // A full later page is drawn at its fixed height; a shorter last one by its rows.
        const int height = count == l.laterPageRows ? l.fullPageTwips : (count + 1) * kSummaryRowTwips;
        pages.push_back({start, last, count + 1, kSummaryHeaderTopTwips, height});
    }
    return pages;
}

int summaryPrintedWidth(int gridWidthTwips, const SummaryLayout& l) { return std::min(gridWidthTwips, l.maxWidthTwips); }

} // namespace accounts
