#pragma once
// Window placement: every resizable window restores its height, width, top
// and left from the WindowSizing group when it loads and writes them back
// when it closes in the normal state. Values are twips, 15 to a pixel.
#include "data/Settings.h"
#include "ui/Twips.h"

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace app {

using ui::pixelsToTwips;
using ui::twipsToPixels;

struct Placement {
    double height = 0, width = 0, top = 0, left = 0;   // twips
    QRect pixels() const { return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)); }
};

// Reads the four keys of `prefix` ("MainMDIWindow", "GridClientWindow", ...)
// with the defaults of the placement table; a prefix outside the table
// uses `fallback`.
Placement readPlacement(const data::SettingsStore& store, const QString& prefix, const Placement& fallback = {});
// Writes top, left, width and height (in this order) as decimal text.
void writePlacement(data::SettingsStore& store, const QString& prefix, const Placement& p);
// The defaults of one prefix of the table.
Placement defaultPlacement(const QString& prefix);

// Applies the stored placement to a window: a top-level window is moved by
// its frame and sized by its client area, a child window inside the main
// window takes the rectangle as its frame.
// The restored rectangle is fitted into the visible work area (see
// fitIntoArea).
void restorePlacement(QWidget* window, const data::SettingsStore& store, const QString& prefix);
void applyPlacement(QWidget* window, const Placement& p);
// The same for a top-level window onto `area`, the work area of the screen it
// goes to (QScreen::availableGeometry): the whole window, its frame
// (windowFrame) included, lies on the area.
void applyPlacement(QWidget* window, const Placement& p, const QRect& area);
// The frame around a top-level window's client area: its own once the window
// manager has framed it; before that, room for a title bar and borders as
// window managers draw them, so that a window placed before it is shown does
// not lose its bottom (the status bar) below the screen when it is framed.
QMargins windowFrame(const QWidget* window);
// `wanted` moved (and, when larger, shrunk) so that it lies wholly inside
// `area`; an empty area leaves it as it is.
QRect fitIntoArea(const QRect& wanted, const QRect& area);
// A top-level window's client rectangle (its top left is the frame's, as a
// window's position is) fitted so that its whole frame, title bar and borders
// `frame` around the client area, lies inside `area`.
QRect fitIntoArea(const QRect& wanted, const QRect& area, const QMargins& frame);
// Fits a window where it stands into its visible area: a top-level window,
// with its frame once the window manager has framed it, into its screen's work area, a screen into the main window's area once that
// is shown. Fixed-size, minimised and maximised windows are left alone.
void fitIntoView(QWidget* window);
// Saves the placement when the window is in the normal state (neither
// minimised nor maximised); returns whether it wrote.
bool savePlacement(const QWidget* window, data::SettingsStore& store, const QString& prefix);
Placement currentPlacement(const QWidget* window);

// "Restore Default Screen Sizes": every default of the table, 64 values.
void writeDefaultPlacements(data::SettingsStore& store);

} // namespace app
