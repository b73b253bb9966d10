/*
 * Paints small pictures in memory: each function lays out its shapes as fractions of the size it
 * is given and returns a finished pixmap. The canvas, the painter and its smoothing come from one
 * helper, drawn(), which runs the function's lambda once and hands back the result. Inside a
 * lambda the painter keeps its pen, brush, font and transform from one shape to the next, and
 * later shapes cover earlier ones, so the order of the calls is part of the picture. Nothing is
 * cached, so each call paints anew, and as with any QPixmap the GUI application must exist first.
 */
#include "app/Icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace app::icons {

namespace {

// A picture drawn on a transparent canvas, its edges smoothed, or sharp for
// a grid of single-pixel lines.
enum class Edges { Smooth, Sharp };
template <class Draw> QPixmap drawn(int w, int h, Edges edges, Draw&& draw)
{
    QPixmap p(w, h);
    // A new pixmap's pixels are undefined until filled, so this must come before any drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    if (edges == Edges::Smooth) {
        g.setRenderHint(QPainter::Antialiasing);
        g.setRenderHint(QPainter::TextAntialiasing);
    }
    draw(g);
    // The painter would otherwise be destroyed only after the return value is made; ending it here
    // hands out a pixmap nobody is painting on.
    g.end();
    return p;
}
template <class Draw> QPixmap drawn(int w, int h, Draw&& draw) { return drawn(w, h, Edges::Smooth, draw); }

// The bold face of `family`, `pixels` high, set for the text that follows.
QFont boldFont(QPainter& g, const char* family, double pixels)
{
    QFont f(family);
    f.setBold(true);
    // Pixels rather than points keep the letter in proportion to the picture whatever the screen's
    // resolution. The fraction is cut off: 0.26 of 40 is 10.4 and gives 10. Below one pixel it
    // would become 0, which QFont does not accept.
    f.setPixelSize(int(pixels));
    g.setFont(f);
    return f;
}


} // namespace

QPixmap mainScreen(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        const QRectF r(s * 0.08, s * 0.14, s * 0.84, s * 0.72);
        g.setPen(QPen(QColor(40, 40, 70), 1.2));
        g.setBrush(Qt::white);
        g.drawRect(r);
        QLinearGradient title(r.topLeft(), r.topRight());
        title.setColorAt(0, QColor(0, 0, 128));
        title.setColorAt(1, QColor(16, 132, 208));
        g.setBrush(title);
        g.drawRect(QRectF(r.left(), r.top(), r.width(), s * 0.16));
        g.setPen(QPen(QColor(150, 150, 170), 1));
        for (int i = 0; i < 3; ++i) {
            const double y = r.top() + s * (0.3 + i * 0.13);
            // Each line stops 0.08 of the size short of the one above: at 32 the right ends are at
            // 25.6, 23.04 and 20.48.
            g.drawLine(QPointF(r.left() + s * 0.1, y), QPointF(r.right() - s * 0.12 - i * s * 0.08, y));
        }
    });
}

QPixmap paidStamp(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        // A sheet with a red stamp across it.
        g.setPen(QPen(QColor(90, 90, 90), 1));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(s * 0.18, s * 0.06, s * 0.64, s * 0.88));
        g.setPen(QPen(QColor(170, 170, 170), 1));
        for (int i = 0; i < 5; ++i)
            g.drawLine(QPointF(s * 0.26, s * (0.18 + i * 0.14)), QPointF(s * 0.74, s * (0.18 + i * 0.14)));
        // The origin moves to the middle before the turn, so the stamp turns about the sheet's
        // centre and its box is laid out around (0, 0). A negative angle turns counter-clockwise,
        // so the word climbs to the right.
        g.translate(s / 2.0, s / 2.0);
        g.rotate(-20);
        boldFont(g, "Liberation Sans", s * 0.26);
        g.setPen(QPen(QColor(200, 20, 20), 2));
        // The sheet's white brush is still set; without this the stamp's box would hide the lines
        // beneath it.
        g.setBrush(Qt::NoBrush);
        const QRectF box(-s * 0.42, -s * 0.16, s * 0.84, s * 0.32);
        g.drawRoundedRect(box, 3, 3);
        g.drawText(box, Qt::AlignCenter, "PAID");
    });
}

QPixmap currency(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        boldFont(g, "Liberation Serif", s * 0.5);
        g.setPen(QColor(0, 110, 40));
        g.drawText(QRectF(0, 0, s * 0.6, s * 0.6), Qt::AlignCenter, "$");
        g.setPen(QColor(30, 60, 150));
        // Given by code point, the sign does not depend on the source file's encoding.
        g.drawText(QRectF(s * 0.4, s * 0.05, s * 0.6, s * 0.6), Qt::AlignCenter, QString(QChar(0x20AC)));
        g.setPen(QColor(150, 90, 0));
        g.drawText(QRectF(s * 0.2, s * 0.4, s * 0.6, s * 0.6), Qt::AlignCenter, QString(QChar(0x00A3)));
    });
}

QPixmap clients(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        auto figure = [&](double cx, double scale, QColor c) {
            g.setPen(QPen(c.darker(150), 1));
            g.setBrush(c);
            // A smaller figure also sits lower: at scale 0.85 the head's centre drops from 0.32 to
            // 0.35 of the size, while the body's base stays at 0.92 for all.
            g.drawEllipse(QPointF(cx, s * (0.32 + (1 - scale) * 0.2)), s * 0.13 * scale, s * 0.13 * scale);
            QPainterPath body;
            const double top = s * (0.5 + (1 - scale) * 0.15);
            body.moveTo(cx - s * 0.22 * scale, s * 0.92);
            body.quadTo(cx - s * 0.22 * scale, top, cx, top);
            body.quadTo(cx + s * 0.22 * scale, top, cx + s * 0.22 * scale, s * 0.92);
            body.closeSubpath();
            g.drawPath(body);
        };
        figure(s * 0.32, 0.85, QColor(90, 140, 210));
        figure(s * 0.68, 0.85, QColor(210, 120, 80));
        // Drawn last, so the full-size figure stands in front of the two it overlaps.
        figure(s * 0.5, 1.0, QColor(80, 170, 90));
    });
}

QPixmap calendar(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        const QRectF page(s * 0.04, s * 0.1, s * 0.7, s * 0.7);
        g.setPen(QPen(QColor(90, 90, 90), 1));
        g.setBrush(Qt::white);
        g.drawRect(page);
        g.setBrush(QColor(192, 0, 0));
        g.drawRect(QRectF(page.left(), page.top(), page.width(), s * 0.16));
        g.setPen(QPen(QColor(150, 150, 150), 1));
        // The cells stay inside the page and below its red strip: the last column ends at 0.61 and
        // the last row at 0.58 of the size, both short of the page's 0.7.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                g.drawRect(
                    QRectF(page.left() + s * (0.06 + c * 0.15), page.top() + s * (0.22 + r * 0.14), s * 0.1, s * 0.08));
        const QPointF ctr(s * 0.7, s * 0.7);
        g.setPen(QPen(QColor(40, 40, 40), 1.2));
        g.setBrush(QColor(255, 245, 200));
        g.drawEllipse(ctr, s * 0.26, s * 0.26);
        g.setPen(QPen(QColor(20, 20, 20), 1.6));
        // y grows downwards, so the long hand points up and the short one right: three o'clock.
        g.drawLine(ctr, ctr + QPointF(0, -s * 0.17));
        g.drawLine(ctr, ctr + QPointF(s * 0.12, 0));
    });
}

QPixmap cards(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        auto card = [&](QPointF at, QColor c) {
            const QRectF r(at.x(), at.y(), s * 0.7, s * 0.45);
            g.setPen(QPen(c.darker(160), 1));
            g.setBrush(c);
            g.drawRoundedRect(r, 3, 3);
            // No outline for the stripe and the chip; the next card sets its own pen again.
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(40, 40, 40));
            g.drawRect(QRectF(r.left(), r.top() + s * 0.08, r.width(), s * 0.08));
            g.setBrush(QColor(230, 190, 60));
            g.drawRect(QRectF(r.left() + s * 0.07, r.top() + s * 0.24, s * 0.12, s * 0.09));
        };
        card(QPointF(s * 0.04, s * 0.12), QColor(60, 110, 200));
        card(QPointF(s * 0.26, s * 0.42), QColor(40, 160, 100));
    });
}

QPixmap help(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        g.setPen(QPen(QColor(20, 60, 140), 1.2));
        g.setBrush(QColor(60, 120, 220));
        g.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
        boldFont(g, "Liberation Serif", s * 0.62);
        g.setPen(Qt::white);
        g.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "?");
    });
}

QPixmap exitSign(int w, int h)
{
    return drawn(w, h, [&](QPainter& g) {
        g.setPen(QPen(QColor(20, 90, 30), 2));
        g.setBrush(QColor(30, 150, 60));
        // Inset by one pixel, so the two-pixel pen, centred on the edge, is not clipped by the
        // canvas.
        g.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 4, 4);
        const QFont f = boldFont(g, "Liberation Sans", h * 0.55);
        g.setPen(Qt::white);
        const QRectF r(0, 0, w, h * 0.95);
        g.drawText(r, Qt::AlignCenter, "EXIT");
        // The X underlined: it is the key that ends the program.
        const QFontMetricsF fm(f);
        const double textW = fm.horizontalAdvance("EXIT");
        // The centred word's left edge plus the width of the E. If the word measured 40 on a width
        // of 72 and the E 11, the line would start at 16 + 11 = 27. The widths must come from the
        // font the word was drawn with.
        const double x0 = (w - textW) / 2 + fm.horizontalAdvance("E");
        const double xw = fm.horizontalAdvance("X");
        const double y = h * 0.5 + fm.ascent() / 2 + 2;
        g.setPen(QPen(Qt::white, 1.5));
        g.drawLine(QPointF(x0, y), QPointF(x0 + xw, y));
    });
}

QPixmap entryForm(int s)
{
    return drawn(s, s, [&](QPainter& g) {
        g.setPen(QPen(QColor(80, 80, 80), 1));
        g.setBrush(Qt::white);
        // The half pixel puts the one-pixel pen on pixel centres, so the frame stays crisp despite
        // the smoothing.
        g.drawRect(QRectF(1.5, 1.5, s - 3, s - 3));
        g.setPen(QPen(QColor(40, 90, 180), 1.5));
        for (int i = 0; i < 3; ++i) {
            const double y = s * (0.3 + i * 0.22);
            g.drawLine(QPointF(s * 0.2, y), QPointF(s * 0.38, y));
            g.setPen(QPen(QColor(150, 150, 150), 1));
            g.drawRect(QRectF(s * 0.45, y - s * 0.07, s * 0.4, s * 0.14));
            // Back to the label's pen for the next row, as it is otherwise set only before the
            // loop.
            g.setPen(QPen(QColor(40, 90, 180), 1.5));
        }
    });
}

QPixmap grid(int s)
{
    return drawn(s, s, Edges::Sharp, [&](QPainter& g) {
        g.setPen(QPen(QColor(80, 80, 80), 1));
        g.setBrush(Qt::white);
        g.drawRect(QRect(1, 1, s - 3, s - 3));
        g.fillRect(QRect(2, 2, s - 4, s / 4), QColor(200, 210, 230));
        // Whole-number division keeps the lines on whole pixels: at 16 the rows fall at 4, 7 and
        // 10, and the columns below at 5 and 9.
        for (int i = 1; i < 4; ++i) g.drawLine(1, 1 + i * (s - 3) / 4, s - 2, 1 + i * (s - 3) / 4);
        for (int i = 1; i < 3; ++i) g.drawLine(1 + i * (s - 3) / 3, 1, 1 + i * (s - 3) / 3, s - 2);
    });
}












QIcon program()
{
    QIcon icon;
    // Each size is drawn on its own rather than scaled, with the outline growing from 1 pixel at
    // 16 to 4 at 64.
    for (int s : {16, 32, 48, 64}) {
        icon.addPixmap(drawn(s, s, [&](QPainter& g) {
            g.setPen(QPen(QColor(64, 0, 64), s / 16.0));
            g.setBrush(QColor(250, 248, 240));
            g.drawRect(QRectF(s * 0.14, s * 0.06, s * 0.72, s * 0.88));
            boldFont(g, "Liberation Serif", s * 0.62);
            g.setPen(QColor(64, 0, 64));
            g.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "D");
        }));
    }
    return icon;
}

} // namespace app::icons
