#include "expenditures/DescriptionDropDown.h"

#include "grids/PagedPicker.h"

#include <QTableWidget>

namespace expenditures {

DescriptionDropDown::DescriptionDropDown(QWidget* screen, data::Database& db, const QString& table)
    : QObject(screen), list_(db, table), picker_(new grids::PagedPicker(screen, "gridDropDown", "VScroll1"))
{
    picker_->setBackground(grids::PagedPicker::makeBackground(screen));   // blank, behind a long list
    connect(grid(), &QTableWidget::cellClicked, this, [this](int row, int) { emit picked(row); });
    connect(picker_, &grids::PagedPicker::chosen, this, &DescriptionDropDown::picked);
}

QTableWidget* DescriptionDropDown::grid() const { return picker_->grid(); }
QScrollBar* DescriptionDropDown::bar() const { return picker_->bar(); }
bool DescriptionDropDown::owns(const QWidget* w) const { return picker_->owns(w); }
bool DescriptionDropDown::isOpen() const { return picker_->isOpen(); }
void DescriptionDropDown::close() { picker_->close(); }
QString DescriptionDropDown::text(int row) const { return picker_->text(row); }
qint64 DescriptionDropDown::key(int row) const { return picker_->key(row); }

void DescriptionDropDown::open(const QString& word, const QString& typed, qint64 shownIndex)
{
    try {
        list_.open(word, typed, shownIndex);
    } catch (const data::DbError&) {
        return;
    }
    // Just under the description box; the list's heights are its own.
    const grids::PickerPlace at{2160, 1220, 3675, 5570, 1230, 3375, &descriptionListHeightTwips};
    picker_->open(at, list_.count(), list_.openedAt(), [this](const std::vector<int>& positions) {
        QList<grids::PickerRow> out;
        try {
            for (const DescriptionRow& r : list_.rowsAt(positions)) out.push_back({r.description, r.index});
        } catch (const data::DbError&) {
        }
        return out;
    });
}

} // namespace expenditures
