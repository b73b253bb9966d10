#pragma once
// The page arithmetic of the account summary printout: a header block and as
// many activity rows as fit on the first page, then full pages of rows under
// their own caption row.
#include <vector>

namespace accounts {

struct SummaryLayout {
    int firstPageRows;     // activity rows under the header (49 portrait, 36 landscape)
    int laterPageRows;     // activity rows on a later page (56, 43)
    int maxWidthTwips;     // widest printed header and grid (11400, 15000)
    int fullPageTwips;     // a full later page's grid picture (13950, 10350)
    bool isLandscape;
    static SummaryLayout portrait() { return {49, 56, 11400, 13950, false}; }
    static SummaryLayout landscape() { return {36, 43, 15000, 10350, true}; }
};

struct SummaryPage {
    int firstRow = 0;      // 1-based activity rows; lastRow < firstRow: no rows (the header alone)
    int lastRow = 0;
    int gridRows = 0;      // caption row included; 0 when no grid is drawn
    int gridTopTwips = 0;
    int gridHeightTwips = 0;
};

constexpr int kSummaryRowTwips = 245;
constexpr int kSummaryHeaderTopTwips = 550;
constexpr int kSummaryHeaderHeightTwips = 1715;

// The pages for `rows` activity rows. No rows: one page with the header alone.
std::vector<SummaryPage> summaryPages(int rows, const SummaryLayout& layout);
// The page count the progress text names: ceil((rows + 7) / (laterPageRows)).
int summaryPageCount(int rows, const SummaryLayout& layout);
// The printed width of a grid whose columns add up to `gridWidthTwips`.
int summaryPrintedWidth(int gridWidthTwips, const SummaryLayout& layout);

} // namespace accounts
