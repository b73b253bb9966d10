/*
 * Converts between a list's record positions, the grid rows that show them and the values of its
 * scroll bar, and cuts a printout into pages. Nothing is kept between calls: the caller holds the
 * first shown record, so calls about one page must agree on record count, page size and horizontal
 * bar. pageStep runs pageLayout on the new page to learn where the highlight can land.
 */
#include "grids/ListPaging.h"

#include <algorithm>
#include <cmath>

namespace grids {

int roundHalfEven(double v) { return int(std::nearbyint(v)); }   // default rounding mode: to even

int PageLayout::positionOf(int gridRow) const
{
    if (gridRow < 1 || gridRow > int(positions.size())) return -1;
    return positions[gridRow - 1];
}

bool hasSpacers(int n, bool hBar, int P) { return hBar ? n >= P + 1 : n >= P + 2; }

PageLayout pageLayout(int n, int start, bool hBar, int pageRows)
{
    PageLayout l;
    if (start < 1) start = 0;
    if (n <= 0) return l;
    l.spacers = hasSpacers(n, hBar, pageRows);
    if (l.spacers) l.positions.push_back(-1);
    for (int p = start; p <= start + pageRows; ++p)
        if (p <= n - 1) l.positions.push_back(p);
    if (l.spacers) l.positions.push_back(-1);
    l.rows = 1 + int(l.positions.size());
    l.topRow = l.spacers ? 2 : 1;
    return l;
}

int highlightRow(int cur, int rows, int n, bool hBar, int P, bool lastRowBeyond)
{
    // A full page has P + 4 grid rows: header, spacer, P + 1 records, spacer.
    if (rows < 1) return 0;
    if (cur <= 0) return n >= P + 1 ? 2 : 1;
    // With P = 14, both 18 rows (records in 2 to 16) and 17 rows (records in 2 to 15) give row 15,
    // the fourteenth record.
    if (cur >= rows - (lastRowBeyond ? 1 : 0)) return rows == P + 4 ? rows - 3 : rows == P + 3 ? rows - 2 : rows - 1;
    if (hBar) {
        if (cur == rows - 1) {
            if (rows == 2) return cur;
            return n >= P + 1 ? rows - 2 : rows - 1;
        }
        if (cur == 1) return n >= P + 1 ? 2 : 1;
        return cur;
    }
    if (cur == 1) return n >= P + 2 ? 2 : 1;
    return cur;
}

int clampTop(int top, int n, int P)
{
    if (top > n - P) top = n - P;
    if (top < 0) top = 0;
    return top;
}

ScrollRange scrollRange(int n, int P)
{
    ScrollRange r;
    r.pageRows = P;
    // From here the bar's units no longer match records one to one: 65548 records with P = 14 give
    // scale 0.5 and a large change of 7. Below the limit, max goes negative when n < P, which both
    // conversions below guard against.
    if (n >= kScrollLimit) {
        r.max = kScrollLimit;
        r.scale = double(kScrollLimit) / double(n - P);
        r.largeChange = roundHalfEven(r.scale * P);
    } else {
        r.max = n - P;
        r.scale = 1.0;
        r.largeChange = P;
    }
    return r;
}

int scrollValueForTop(int top, int n, const ScrollRange& r)
{
    if (top == 0 || n - r.pageRows <= 0) return 0;
    return std::min(r.max, roundHalfEven(double(top) / double(n - r.pageRows) * r.max));
}

int topForScrollValue(int value, int n, int max, bool hBar, int P)
{
    int top = 0;
    // Without the horizontal bar one more record fits, so the end of the bar maps one record
    // earlier: for n = 100, P = 14, max = 86, value 86 gives 85, or 86 with the bar.
    if (value != 0 && max > 0) top = roundHalfEven(double(value) / double(max) * double(n - (hBar ? P : P + 1)));
    return clampTop(top, n, P);
}

PageStep pageStep(int target, int rows, int top, int n, bool hBar, bool pageDown, bool pageUp, int P)
{
    PageStep s;
    s.top = top;
    s.currentRow = target;
    // Tested before the upward case, so in a grid of five rows or fewer a target of 2 counts as a
    // move down.
    if (target >= rows - 3) {
        s.top = top + (pageDown ? P : 1);
        s.top = std::min(s.top, n - (hBar ? P : P + 1));
        if (s.top < 0) s.top = 0;
        s.refill = true;
        const int after = pageLayout(n, s.top, hBar, P).rows;
        if (hBar) s.currentRow = after == P + 4 ? after - 3 : after == P + 3 ? after - 2 : after - 1;
        else s.currentRow = after == P + 4 ? after - 2 : after - 1;
        return s;
    }
    if (target <= 2) {
        if (top != 0) {
            s.top = std::max(0, top - (pageUp ? P : 1));
            s.refill = true;
            s.currentRow = 2;
        } else {
            s.setTopRow = true;
            s.currentRow = 2;
        }
        return s;
    }
    s.refill = true;
    return s;
}

PrintPlan printPlan(long long n, bool landscape)
{
    PrintPlan p;
    p.rowsPerPage = landscape ? 44 : 57;
    p.tableWidthLimit = p.captionWidth = landscape ? 15000 : 11400;
    const int perPage = p.rowsPerPage - 1;
    const int fullHeight = landscape ? 10350 : 13950;
    for (long long first = 0; first < n; first += perPage) {
        PrintPage pg;
        pg.firstRecord = first;
        pg.records = int(std::min<long long>(perPage, n - first));
        // 100 records in portrait make pages of 56 and 44, the second (44 + 1) * 245 = 11025 high,
        // its header row included; no records make no pages.
        pg.drawnHeight = pg.records == perPage ? fullHeight : (pg.records + 1) * 245;
        p.pages.push_back(pg);
    }
    return p;
}

} // namespace grids
