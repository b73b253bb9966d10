#pragma once
// The description drop-down of the expenditure screen: fourteen records at a
// time from the table in description order, paged by the shared picker
// arithmetic. While browsing it lists every expenditure (a pick shows it);
// while entering it lists the distinct descriptions (a pick copies one).
// Only the rows of one page are ever read.
#include "data/Database.h"
#include "grids/PickerPaging.h"

#include <QString>
#include <vector>

namespace expenditures {

// The list's height in twips for n records.
int descriptionListHeightTwips(int count);

struct DescriptionRow {
    qint64 index = 0;        // 0 in the distinct list
    QString description;     // a Null description reads " "
    bool spacer = false;     // the blank rows above and below the page
};

class DescriptionList {
public:
    DescriptionList(data::Database& db, QString table) : db_(db), table_(std::move(table)) {}

    // Opens on the mode word: "" browsing (at the shown expenditure), "Add"
    // (at the first), any other (at the typed description, else the first).
    // Returns the grid row to select.
    int open(const QString& mode, const QString& typed, qint64 shownIndex);

    bool browsing() const { return browsing_; }
    int count() const { return paging_.count(); }
    grids::PickerPaging& paging() { return paging_; }
    const grids::PickerPaging& paging() const { return paging_; }
    int heightTwips() const { return descriptionListHeightTwips(count()); }

    // The record position it opened at.
    int openedAt() const { return openedAt_; }

    // The grid rows of the present page, spacers included.
    std::vector<DescriptionRow> rows() const;
    // The records at these consecutive positions (no spacers).
    std::vector<DescriptionRow> rowsAt(const std::vector<int>& positions) const;

private:
    int positionOf(const QString& typed, qint64 shownIndex) const;
    data::Database& db_;
    QString table_;
    bool browsing_ = true;
    int openedAt_ = 0;
    grids::PickerPaging paging_;
};

} // namespace expenditures
