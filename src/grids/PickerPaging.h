#pragma once
// The paging of a drop-down picker (PagedPicker): a list of any length
// shown 14 rows at a time, with only one page of records (15) loaded into
// the grid and a scroll bar whose range is scaled for very long lists.
#include <vector>

namespace grids {

class PickerPaging {
public:
    static constexpr int kPage = 14;

    // Opens on a list of `count` records with the record at position `p`
    // (0-based) to be selected. Returns the grid row to select.
    int open(int count, int p);

    int count() const { return count_; }
    int topRow() const { return top_; }          // pickerTopRow
    double scale() const { return scale_; }      // pickerScale
    int barMax() const { return barMax_; }
    int largeChange() const { return largeChange_; }
    bool barShown() const { return count_ >= kPage + 1; }
    int barValue() const;                        // the bar's Value for the present page top

    // The positions one fill loads (at most 15), and the spacer rows around them.
    std::vector<int> pagePositions() const;
    bool topSpacer() const { return count_ >= kPage + 1; }
    bool bottomSpacer() const { return count_ >= kPage + 1 && top_ + kPage + 1 < count_ - 1; }
    int gridRows() const;
    // The grid's height in twips for the present count.
    int heightTwips() const;
    static int heightTwips(int count);

    // Paging: by the scroll bar's Value, by one record or by a page.
    void fromBar(int value);
    void down(bool page);
    void up(bool page);
    // Page Down and Page Up: the page moves fourteen records (no further
    // than the last page or the first), and the choice goes to the page's
    // last record in view (Page Down) or its first (Page Up), wherever on the
    // page it stood: a list that pages by itself leaves the choice at the
    // edge it paged past. Returns the new choice.
    int pageDownChoosingLast();
    int pageUpChoosingFirst();
    // The record position of a grid row on the present page; -1 for a spacer.
    int positionOfRow(int gridRow) const;
    // The grid row that shows a record position; -1 when it is not on the page.
    int rowOfPosition(int position) const;

private:
    void clamp();
    int count_ = 0;
    int top_ = 0;
    double scale_ = 1.0;
    int barMax_ = 0;
    int largeChange_ = kPage;
};

} // namespace grids
