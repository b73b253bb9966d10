#include "ui/AmountCells.h"

#include "ui/LineFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace ui {

struct AmountCells::Fit {
    QStyleOptionViewItem option;   // ready to draw: the fitted text and font
    QString full;                  // the cell's own text
    bool amount = false;
    bool whole = true;
};

AmountCells::AmountCells(QAbstractItemView* view, IsAmount isAmount)
    : QStyledItemDelegate(view), view_(view), isAmount_(std::move(isAmount))
{
}

AmountCells* AmountCells::install(QAbstractItemView* view, IsAmount isAmount)
{
    auto* d = new AmountCells(view, std::move(isAmount));
    view->setItemDelegate(d);
    return d;
}

AmountCells::Fit AmountCells::fit(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Fit f;
    f.option = option;
    initStyleOption(&f.option, index);
    f.full = f.option.text;
    f.amount = isAmount_ && isAmount_(index.column()) && !f.full.trimmed().isEmpty();
    const QWidget* w = f.option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &f.option, w);
    // The style keeps a margin each side of a cell's text; a pixel more
    // spares the rounding between its measure and ours.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    if (!f.amount) {
        // A text keeps its start, where one name is told from the next, unless its column keeps its end.
        if (f.full.contains('\n') || f.option.fontMetrics.horizontalAdvance(f.full) <= textRect.width() - 2 * margin - 1)
            return f;
        const bool endShown = endShown_ && endShown_(index.column());
        f.option.text = f.option.fontMetrics.elidedText(f.full, endShown ? Qt::ElideLeft : Qt::ElideRight,
                                                        textRect.width() - 2 * margin - 1);
        f.whole = false;
        f.option.textElideMode = Qt::ElideNone;
        return f;
    }
    const FittedLine line = fitLine(f.full, f.option.font, textRect.width() - 2 * margin - 1, true);
    f.whole = line.whole;
    f.option.text = line.text;
    f.option.font = line.font;
    f.option.fontMetrics = QFontMetrics(line.font);
    f.option.textElideMode = Qt::ElideNone;
    return f;
}

QStyleOptionViewItem AmountCells::viewOption() const
{
    QStyleOptionViewItem option;
    option.initFrom(view_->viewport());
    option.widget = view_;
    option.font = view_->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features |= QStyleOptionViewItem::HasDisplay;
    return option;
}

QString AmountCells::shownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option = viewOption();
    option.rect = view_->visualRect(index);
    return fit(option, index).option.text;
}

int AmountCells::wholeWidth(const QModelIndex& index) const
{
    QStyleOptionViewItem option = viewOption();
    const int height = view_->visualRect(index).height();
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // The narrowest width the painter's own rule (fit) shows the text whole in.
    for (int width = text; width < text + 100; ++width) {
        option.rect = QRect(0, 0, width, height);
        if (fit(option, index).whole) return width + 1;   // and the grid's line
    }
    return text + 100;
}

void AmountCells::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Fit f = fit(option, index);
    if (f.whole && !f.amount) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* w = f.option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &f.option, painter, w);
}

bool AmountCells::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const Fit f = fit(option, index);
        if (!f.whole) {
            QToolTip::showText(event->globalPos(), f.full, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

namespace {
constexpr const char* kOwnFont = "dictalyneFigureFont";
} // namespace

QFont figureFont(const QLabel* label)
{
    const QVariant own = label->property(kOwnFont);
    return own.isValid() ? own.value<QFont>() : label->font();
}

void showFigure(QLabel* label, const QString& text)
{
    if (!label->property(kOwnFont).isValid()) label->setProperty(kOwnFont, label->font());
    const QFont own = figureFont(label);
    // Inside the label's frame, its margin and its indent (by default half an
    // "x" of a framed label's type) each side, and a pixel for the rounding between measures.
    const int indent =
        label->indent() >= 0 ? label->indent() : label->frameWidth() > 0 ? QFontMetrics(own).horizontalAdvance('x') / 2 : 0;
    const int room = label->contentsRect().width() - 2 * (label->margin() + indent) - 1;
    const FittedLine line = text.isEmpty() ? FittedLine{text, own, true} : fitLine(text, own, room, true, label);
    label->setFont(line.font);
    label->setText(line.text);
    label->setToolTip(line.whole ? QString() : text);
}

} // namespace ui
