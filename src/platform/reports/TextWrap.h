#pragma once
// Word wrap of a report's text into a box's width.

#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

// The width a text takes on the page, in the unit of the box's width.
using TextAdvance = std::function<qreal(const QString&)>;

// Greedy word wrap at spaces; a word longer than the line is cut into the
// longest pieces that fit, at least one character each. A cut is found by
// doubling and halving the length measured, so a word of any length is cut in
// time that grows with its length, not with its square.
QStringList wrapWords(const QString& text, const TextAdvance& advance, qreal width);

} // namespace reports
