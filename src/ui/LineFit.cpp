/*
 * Fits one line of text to a width by measuring it at ever smaller type sizes. fitLine() returns
 * the first size that fits; failing that, it swaps a figure for hashes and elides other text,
 * clearing `whole`. The caller says which rule applies, and isFigure() can decide that from the
 * text's form.
 */
#include "ui/LineFit.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>
#include <cmath>

namespace ui {

bool isFigure(const QString& text)
{
    // Only the form is tested, not the grouping: digits must start and end the number, so "1.2.3"
    // matches too.
    static const QRegularExpression figure(
        QStringLiteral(R"(^\(?[-+\x{2212}]?(\p{Sc}[ \x{00A0}\x{202F}]?)?[-+\x{2212}]?[0-9](?:[0-9.,' \x{00A0}\x{202F}]*[0-9])?)"
                       R"(([ \x{00A0}\x{202F}]?\p{Sc})?[ \x{00A0}\x{202F}]?%?\)?$)"));
    return figure.match(text.trimmed()).hasMatch();
}

namespace {

qreal sizeOf(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF(); }

QFont sized(const QFont& f, qreal size)
{
    QFont out = f;
    // pixelSize() is -1 for a font set in points; pixel sizes are whole, so round down, but never
    // below 1.
    if (f.pixelSize() > 0) out.setPixelSize(std::max(1, int(std::floor(size))));
    else out.setPointSizeF(size);
    return out;
}

qreal advance(const QString& text, const QFont& f, const QPaintDevice* device) { return textWidth(text, f, device); }

} // namespace

qreal textWidth(const QString& text, const QFont& font, const QPaintDevice* device)
{
    // QFontMetricsF takes a non-const device only to read its resolution.
    return device ? QFontMetricsF(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(text)
                  : QFontMetricsF(font).horizontalAdvance(text);
}

FittedLine fitLine(const QString& text, const QFont& font, qreal width, bool figure, const QPaintDevice* device,
                   Qt::TextElideMode elide, qreal measured)
{
    FittedLine out{text, font, true};
    // With no room at all the text comes back unchanged and still counts as whole.
    if (width <= 0 || (measured >= 0 ? measured : advance(text, font, device)) <= width) return out;
    const qreal full = sizeOf(font);
    const qreal floor = full * (figure ? 2.0 / 3.0 : 0.75);
    // Whole pixels for a pixel-sized font, tenths of the size otherwise.
    const qreal step = font.pixelSize() > 0 ? 1.0 : std::max<qreal>(0.25, full / 20);
    // A 12 pt figure has floor 8 and step 0.6, so 11.4 down to 8.4 are tried. The 1e-9 keeps
    // rounding errors from skipping a size equal to the floor.
    for (qreal s = full - step; s >= floor - 1e-9; s -= step) {
        out.font = sized(font, s);
        if (advance(text, out.font, device) <= width) return out;
    }
    out.whole = false;
    if (figure) {
        // As many "#" as fit, at least one, in the font given.
        out.font = font;
        QString hashes = kFigureTooWide;
        while (hashes.size() > 1 && advance(hashes, font, device) > width) hashes.chop(1);
        out.text = hashes;
        return out;
    }
    // out.font is still the smallest size tried, so the elision is measured in it.
    const QFontMetricsF fm = device ? QFontMetricsF(out.font, const_cast<QPaintDevice*>(device)) : QFontMetricsF(out.font);
    out.text = fm.elidedText(text, elide, width);
    // elidedText() can return nothing in a very narrow width; the ellipsis still shows that text
    // was cut.
    if (out.text.isEmpty()) out.text = QString(QChar(0x2026));
    return out;
}

QString widestDigits(qsizetype count, const QFont& font, const QPaintDevice* device)
{
    QChar widest('0');
    qreal most = advance(QString(widest), font, device);
    for (char d = '1'; d <= '9'; ++d)
        if (const qreal w = advance(QString(QChar(d)), font, device); w > most) {
            widest = QChar(d);
            most = w;
        }
    return QString(count, widest);
}

} // namespace ui
