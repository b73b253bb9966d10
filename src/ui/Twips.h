#pragma once
// Screens are laid out in twips, as their users know them, at 15 twips a
// pixel. Every screen places its controls through these, so one conversion
// holds everywhere.
#include <QRect>
#include <QWidget>

namespace ui {

constexpr int kTwipsPerPixel = 15;

// A layout length: whole pixels, the remainder dropped.
constexpr int tw(int twips) { return twips / kTwipsPerPixel; }
constexpr QRect twipRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipRect(left, top, width, height));
}

// A stored window placement (any twips, read from settings) to the nearest
// pixel and back.
inline int twipsToPixels(double twips)
{
    return int(twips >= 0 ? twips / kTwipsPerPixel + 0.5 : twips / kTwipsPerPixel - 0.5);
}
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
// The Selection Menu and About box, drawn to the nearest pixel.
inline QRect roundedTwipRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace ui
