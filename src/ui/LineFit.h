#pragma once
// One line of text in a box too narrow for it, the same rule on screen and
// on paper: a figure (an amount, a number, a percentage) is never cut, since
// a shortened amount reads as another amount. It is shown in a smaller type,
// down to a floor, and where even that is too wide as "###", the way
// spreadsheets show a figure that does not fit. Other text shrinks a little
// and then ends in an ellipsis, so the cut always shows.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace ui {

// An amount, a number or a percentage in any region's form: "$1,234.56",
// "($12.00)", "-25,50 €", "1 234,56 €" with a narrow space, "8,25%".
bool isFigure(const QString& text);

// What a figure too wide for its box shows at the floor of its type.
inline constexpr const char* kFigureTooWide = "###";

struct FittedLine {
    QString text;        // the whole text, or "###" / an elided text
    QFont font;          // the font it fits in (smaller than the one given, when shrunk)
    bool whole = true;   // the whole text shows
};

// The width `text` takes in `font` (in the font size's units on `device`, or on the screen when null).
qreal textWidth(const QString& text, const QFont& font, const QPaintDevice* device = nullptr);
// `text` fitted into `width` (in the units of the font's size on `device`,
// or on the screen when null). A figure shrinks to two thirds of its size at
// most, then becomes "###"; other text shrinks to three quarters at most and
// is then elided at its end, or at its start (`elide`) for a text whose end
// tells it from others (an invoice number after the client's name and phone).
// `measured`: the textWidth() of `text` in `font` on `device` where the
// caller has it already (a printout measures each cell once), or negative.
FittedLine fitLine(const QString& text, const QFont& font, qreal width, bool figure, const QPaintDevice* device = nullptr,
                   Qt::TextElideMode elide = Qt::ElideRight, qreal measured = -1);

// `count` of the font's widest digit: no number of as many digits is wider in
// `font`, so a box that holds it holds them all (a count running down
// through thousands of values is laid out once for each length).
QString widestDigits(qsizetype count, const QFont& font, const QPaintDevice* device = nullptr);

} // namespace ui
