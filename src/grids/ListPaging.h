#pragma once
// The fourteen-row page of a list and how it maps onto the grid and the list's
// own vertical scroll bar. Plain arithmetic, so every edge is testable.
//
// Grid rows are counted as the grid shows them: row 0 is the header row. A list
// long enough to scroll has an empty spacer row above and below its records;
// the grid shows 14 record rows under its header while its own horizontal bar
// is present and 15 while it is not, so the threshold moves with that bar.
#include <vector>

namespace grids {

constexpr int kPageRows = 14;
constexpr int kScrollLimit = 32767;

int roundHalfEven(double v);

struct PageLayout {
    int rows = 1;                 // grid rows, header included
    bool spacers = false;
    int topRow = 1;               // the first grid row in view
    std::vector<int> positions;   // for grid rows 1..rows-1: record position, -1 for a spacer
    int positionOf(int gridRow) const;
};

// Every function takes the page size P (14 on the list screens; a list embedded
// in a record screen may page by fewer). A page shows records start .. start + P.
//
// Spacer rows are present from P + 1 records with the horizontal bar, from P + 2 without.
bool hasSpacers(int recordCount, bool hBar, int pageRows = kPageRows);
// The page that starts at `start` (a start below 1 becomes 0): records start to
// start + pageRows, both included, those past the end left out.
PageLayout pageLayout(int recordCount, int start, bool hBar, int pageRows = kPageRows);

// Where the highlight goes after a page fill, from where it was. With
// `lastRowBeyond` a highlight kept on the grid's last row counts as past the
// page, as one below the grid does (the invoice items: it goes to the last
// record row in view under the horizontal bar, whichever bar shows).
int highlightRow(int currentRow, int rows, int recordCount, bool hBar, int pageRows = kPageRows,
                 bool lastRowBeyond = false);

// Lowers the first shown record to count - P, then raises it to 0.
int clampTop(int top, int recordCount, int pageRows = kPageRows);

struct ScrollRange {
    int max = 0;
    double scale = 1.0;           // scroll units per record
    int largeChange = kPageRows;
    int pageRows = kPageRows;
};
ScrollRange scrollRange(int recordCount, int pageRows = kPageRows);
// The bar's value for a first shown record (what the list sets itself).
int scrollValueForTop(int top, int recordCount, const ScrollRange& r);
// The first shown record for a value the user dragged the bar to.
int topForScrollValue(int value, int recordCount, int max, bool hBar, int pageRows = kPageRows);

// A move of the highlight past the page's edge, as the grid would make it
// (`targetRow`: the row the key or scroll would make current).
struct PageStep {
    int top = 0;
    bool refill = false;
    int currentRow = 0;           // the row to highlight after the step
    bool setTopRow = false;       // only put the top row back (first page, moving up)
};
PageStep pageStep(int targetRow, int rows, int top, int recordCount, bool hBar, bool pageDown, bool pageUp,
                  int pageRows = kPageRows);

// The list printout: 56 records a printed page in portrait, 43 in landscape,
// each page under a copy of the header row. Counts are 64-bit: a list of any
// length prints.
struct PrintPage {
    long long firstRecord = 0;
    int records = 0;
    int drawnHeight = 0;          // twips
};
struct PrintPlan {
    int rowsPerPage = 57;         // header row included
    int tableWidthLimit = 11400;  // twips
    int captionWidth = 11400;
    std::vector<PrintPage> pages;
};
PrintPlan printPlan(long long recordCount, bool landscape);

} // namespace grids
