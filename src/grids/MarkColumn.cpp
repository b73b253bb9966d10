/*
 * Paints a cell in two passes: the style draws the item with its text removed, then paintMark puts
 * the box and letter on top. markPicture runs the same paintMark on a pixmap, so the two look
 * alike. useMarkColumn attaches the delegate to one column of a table.
 */
#include "grids/MarkColumn.h"

#include <QApplication>
#include <QPainter>
#include <QTableWidget>

namespace grids {

void MarkDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const
{
    QStyleOptionViewItem o = opt;
    initStyleOption(&o, idx);
    const QString text = idx.data().toString();
    // The cell's background and selection without its letter, which is drawn over the box.
    o.text.clear();
    const QWidget* w = o.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    // A spacer row holds no record: its box stays empty.
    const int side = std::min(o.rect.height(), 17) - 2;
    paintMark(p, QRect(o.rect.center().x() - side / 2, o.rect.center().y() - side / 2, side, side), text, o.font);
}

void paintMark(QPainter* p, const QRect& box, const QString& text, const QFont& font)
{
    p->save();
    p->setPen(Qt::darkGray);
    // Compared before trimming, so only a bare "!" turns the box grey.
    p->setBrush(text == "!" ? QColor(200, 200, 200) : QColor(Qt::white));
    p->drawRect(box);
    QFont f = font;
    f.setBold(true);
    f.setPointSize(12);
    p->setFont(f);
    p->setPen(Qt::black);
    p->drawText(box.adjusted(0, 0, 0, 2), Qt::AlignHCenter | Qt::AlignBottom, text.trimmed());
    p->restore();
}

QPixmap markPicture(const QString& text, int side, const QFont& font)
{
    // The outline from drawRect reaches one pixel past the rectangle's width and height, hence the
    // extra pixel.
    QPixmap pm(side + 1, side + 1);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintMark(&p, QRect(0, 0, side, side), text, font);
    return pm;
}

void useMarkColumn(QTableWidget* grid, int column)
{
    // The view takes no ownership of a delegate; the grid as parent deletes it.
    grid->setItemDelegateForColumn(column, new MarkDelegate(grid));
}

} // namespace grids
