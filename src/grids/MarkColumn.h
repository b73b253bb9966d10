#pragma once
// The tick column of a list: an empty box for a free row, a grey one for a row
// held elsewhere, with the mark letter drawn bold over it. Every list that
// lets the user tick rows draws its first column with this, so a tick looks
// the same on the list screens and in the payment pop-up.
#include <QPixmap>
#include <QStyledItemDelegate>

class QTableWidget;

namespace grids {

class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A cell of " " is a free row, "x" ticked, "!" held; an empty cell is a
    // spacer row and shows the empty box alone.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;
};

// One tick box: " " free, "x" ticked, "!" held elsewhere (grey).
void paintMark(QPainter* p, const QRect& box, const QString& text, const QFont& font);
// The same box as a picture, for a legend that explains it.
QPixmap markPicture(const QString& text, int side, const QFont& font);

// Draws `column` of the grid as a tick column.
void useMarkColumn(QTableWidget* grid, int column = 0);

} // namespace grids
