#pragma once
// The one painter of amount cells in every grid. An amount shows whole: in
// its own type when it fits, in a smaller one down to a floor when not, and
// as "###" when even that is too wide, the full amount then in the cell's
// tooltip. A grid's other cells keep the start of a text too long for them,
// ending it in "…" (or, where asked, its end), the whole text in the cell's tooltip.
//
//     ui::AmountCells::install(grid, [](int column) { return column >= cSubTotal; });
//
// The predicate is asked at each paint, so columns a user moves keep their kind.
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QLabel;

namespace ui {

class AmountCells : public QStyledItemDelegate {
public:
    using IsAmount = std::function<bool(int column)>;
    AmountCells(QAbstractItemView* view, IsAmount isAmount);
    // Makes it the view's item delegate (columns with a delegate of their own keep it).
    static AmountCells* install(QAbstractItemView* view, IsAmount isAmount);
    // The text columns that tell rows apart at their end (an invoice number
    // after the client's name and phone), where the grid is a picker whose
    // rows must be told apart: one too wide is cut at its start instead.
    void setEndShown(IsAmount endShown) { endShown_ = std::move(endShown); }

    // What the cell at `index` shows now: its text, "###", or the start of
    // a text too long for it followed by "…" (the end after "…" in an
    // end-shown column), its width and font as the view draws it.
    QString shownText(const QModelIndex& index) const;
    // The width the cell's column needs to show the cell's text whole in it
    // (the grid's line beside it counted).
    int wholeWidth(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Fit;
    Fit fit(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A cell's drawing options as the view gives them, without its place.
    QStyleOptionViewItem viewOption() const;
    QAbstractItemView* view_;
    IsAmount isAmount_;
    IsAmount endShown_;
};

// The same rule for a label showing one amount (a screen's total): `text`
// whole in the label's own type, in a smaller one, or "###" with `text` in
// its tooltip. The label's type when first shown this way is its own.
void showFigure(QLabel* label, const QString& text);
// The label's own type, as showFigure keeps it (its type until it first shows a figure).
QFont figureFont(const QLabel* label);

} // namespace ui
