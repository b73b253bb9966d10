/*
 * Does the arithmetic of a window on a long list: top_ is the first loaded position, and grid rows
 * and bar values are converted through it. open() comes first, since it sets the count and bar
 * range the rest use. Moves by bar, record or page change top_ and then clamp it.
 */
#include "grids/PickerPaging.h"

#include <algorithm>
#include <cmath>

namespace grids {

namespace {
int roundEven(double v) { return int(std::nearbyint(v)); }   // the default rounding mode: half to even
}

int PickerPaging::open(int count, int p)
{
    count_ = count;
    int select = 0;
    // With 20 records and p = 10, top_ is 6 and select 5: row 0 is the spacer, so row 5 shows
    // position 10.
    if (p > count - kPage) {
        select = count > kPage ? p - (count - (kPage + 1)) : p;
        top_ = std::max(0, count - kPage);
    } else {
        top_ = std::max(0, p);
        select = count > kPage ? 1 : 0;
    }
    if (count >= 32767) {
        barMax_ = 32767;
        // For 65548 records the scale is 0.5 and a page step on the bar is 7.
        scale_ = 32767.0 / (count - kPage);
        largeChange_ = roundEven(scale_ * kPage);
    } else {
        barMax_ = std::max(0, count - kPage);
        scale_ = 1.0;
        largeChange_ = kPage;
    }
    return select;
}

int PickerPaging::barValue() const
{
    // Also keeps the division below from a zero divisor at exactly 14 records.
    if (top_ == 0 || count_ - kPage <= 0) return 0;
    return std::min(barMax_, roundEven(double(top_) / (count_ - kPage) * barMax_));
}

std::vector<int> PickerPaging::pagePositions() const
{
    std::vector<int> out;
    // Fifteen positions, but fourteen on the last page, where top_ + 14 equals the count.
    for (int p = top_; p <= top_ + kPage; ++p)
        if (p <= count_ - 1) out.push_back(p);
    return out;
}

int PickerPaging::gridRows() const
{
    if (count_ == 0) return 1;
    return int(pagePositions().size()) + (topSpacer() ? 1 : 0) + (bottomSpacer() ? 1 : 0);
}

int PickerPaging::heightTwips(int count)
{
    static const int heights[] = {250, 250, 525, 765, 1005, 1265, 1485, 1725, 1965, 2205, 2445, 2685, 2925, 3165, 3405};
    if (count <= 0) return 250;
    if (count >= kPage) return 3405;
    return heights[count];
}

int PickerPaging::heightTwips() const { return heightTwips(count_); }

void PickerPaging::clamp()
{
    // This order matters: with 5 records top_ first becomes -9, and the next line brings it back
    // to 0.
    if (top_ > count_ - kPage) top_ = count_ - kPage;
    if (top_ < 0) top_ = 0;
}

void PickerPaging::fromBar(int value)
{
    top_ = (value == 0 || barMax_ == 0) ? 0 : roundEven(double(value) / barMax_ * (count_ - kPage));
    clamp();
}

void PickerPaging::down(bool page)
{
    top_ += page ? kPage : 1;
    clamp();
}

void PickerPaging::up(bool page)
{
    top_ -= page ? kPage : 1;
    clamp();
}

int PickerPaging::pageDownChoosingLast()
{
    down(true);
    // With 30 records and top_ at 0, the page moves to 14 and the choice is 27; from 10 it stops
    // at 16 and the choice is 29.
    return std::max(0, std::min(top_ + kPage - 1, count_ - 1));
}

int PickerPaging::pageUpChoosingFirst()
{
    up(true);
    return top_;
}

int PickerPaging::positionOfRow(int gridRow) const
{
    const int first = topSpacer() ? 1 : 0;
    const auto positions = pagePositions();
    // A top spacer gives -1 here and a bottom spacer an index past the end; both return -1.
    const int i = gridRow - first;
    if (i < 0 || i >= int(positions.size())) return -1;
    return positions[i];
}

int PickerPaging::rowOfPosition(int position) const
{
    const auto positions = pagePositions();
    for (int i = 0; i < int(positions.size()); ++i)
        if (positions[i] == position) return i + (topSpacer() ? 1 : 0);
    return -1;
}

} // namespace grids
