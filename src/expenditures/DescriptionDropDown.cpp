/*
 * Lets the user choose a description from a paged list under a text box. Toggling first has the
 * description list count its records and find its starting position, then hands both to the
 * picker, which asks back for the rows at given positions. A cell click and the picker's own
 * choice signal both end in the same method, which reports the text and key by signal.
 */
#include "expenditures/DescriptionDropDown.h"

#include "grids/PagedPicker.h"

#include <QLineEdit>
#include <QTableWidget>

namespace expenditures {

DescriptionDropDown::DescriptionDropDown(QWidget* screen, data::Database& db, const QString& table, QLineEdit* box)
    : QObject(screen), list_(db, table), picker_(new grids::PagedPicker(screen, "gridDropDown", "VScroll1")),
      screen_(screen), box_(box)
{
    picker_->setBackground(grids::PagedPicker::makeBackground(screen));   // blank, behind a long list
    connect(grid(), &QTableWidget::cellClicked, this, [this](int row, int) { pick(row); });
    connect(picker_, &grids::PagedPicker::chosen, this, &DescriptionDropDown::pick);
}

QTableWidget* DescriptionDropDown::grid() const { return picker_->grid(); }
QScrollBar* DescriptionDropDown::bar() const { return picker_->bar(); }
bool DescriptionDropDown::isOpen() const { return picker_->isOpen(); }
void DescriptionDropDown::close() { picker_->close(); }
void DescriptionDropDown::closeWhenFocusLeaves(QList<const QWidget*> keepOpen)
{
    picker_->closeWhenFocusLeaves(screen_, std::move(keepOpen));
}

void DescriptionDropDown::toggle(const QString& word, qint64 shownIndex)
{
    if (isOpen()) {
        close();
        box_->setFocus();
        return;
    }
    try {
        // This has to come before the picker opens, since the count and opening position passed to
        // it are set here.
        list_.open(word, box_->text(), shownIndex);
    } catch (const data::DbError& e) {
        emit unreadable(e.text());
        return;
    }
    // Just under the description box; the list's heights are its own.
    const grids::PickerPlace at{2160, 1220, 3675, 5570, 1230, 3375, &descriptionListHeightTwips};
    picker_->open(at, list_.count(), list_.openedAt(), [this](const std::vector<int>& positions) {
        QList<grids::PickerRow> out;
        // The read either returns the whole page or throws, so after a failure the picker gets an
        // empty page.
        try {
            for (const DescriptionRow& r : list_.rowsAt(positions)) out.push_back({r.description, r.index});
        } catch (const data::DbError& e) {
            emit unreadable(e.text());
        }
        return out;
    });
}

void DescriptionDropDown::pick(int row)
{
    if (list_.count() == 0) {
        close();
        box_->setFocus();
        return;
    }
    // The list shows a Null description as one blank.
    const QString text = picker_->text(row);
    // The box's text is not changed here and the list is not closed; both are left to whoever
    // receives the signal.
    emit picked(text == " " ? QString() : text, picker_->key(row));
}

} // namespace expenditures
