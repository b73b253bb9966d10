#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace app {

Placement defaultPlacement(const QString& prefix)
{
    if (const data::PlacementDefault* d = data::placementDefault(prefix))
        return {double(d->height), double(d->width), double(d->top), double(d->left)};
    return {};
}

Placement readPlacement(const data::SettingsStore& store, const QString& prefix, const Placement& fallback)
{
    Placement def = data::placementDefault(prefix) ? defaultPlacement(prefix) : fallback;
    auto get = [&](const char* part, double d) {
        return data::tolerantNumber(data::GetWindowSetting(store, prefix + part, QString::number(d)));
    };
    Placement p;
    p.height = get("Height", def.height);
    p.width = get("Width", def.width);
    p.top = get("Top", def.top);
    p.left = get("Left", def.left);
    return p;
}

void writePlacement(data::SettingsStore& store, const QString& prefix, const Placement& p)
{
    auto put = [&](const char* part, double v) {
        store.write(data::keys::kWindowSizing, data::keys::kProgramSection, prefix + part, QString::number(v, 'g', 12));
    };
    put("Top", p.top);
    put("Left", p.left);
    put("Width", p.width);
    put("Height", p.height);
}

QRect fitIntoArea(const QRect& wanted, const QRect& area)
{
    if (!area.isValid() || area.isEmpty()) return wanted;
    const int w = std::min(wanted.width(), area.width());
    const int h = std::min(wanted.height(), area.height());
    const int x = std::clamp(wanted.left(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(wanted.top(), area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h);
}

QRect fitIntoArea(const QRect& wanted, const QRect& area, const QMargins& frame)
{
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect fitted = fitIntoArea(QRect(wanted.topLeft(), wanted.size() + extra), area);
    return QRect(fitted.topLeft(), fitted.size() - extra);
}

namespace {

// Where a window can be seen whole: a top-level window on the screen that
// holds the wanted spot (its work area, without panels), a window inside the
// main window within the main window's working area.
QRect visibleArea(const QWidget* window, const QRect& wanted)
{
    if (window->isWindow()) {
        QScreen* screen = QGuiApplication::screenAt(wanted.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
    // Inside the main window: only once its area is shown and laid out (the
    // Main Screen is placed before the main window shows; fitIntoView runs
    // again for it then).
    const QWidget* parent = window->parentWidget();
    if (!parent || !parent->isVisible()) return {};
    if (const auto* area = qobject_cast<const QMdiArea*>(parent->parentWidget())) return area->viewport()->rect();
    return parent->rect();
}

} // namespace

void fitIntoView(QWidget* window)
{
    if (window->minimumSize() == window->maximumSize()) return;   // fixed windows keep their place
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect now = window->isWindow() ? QRect(window->pos(), window->size()) : window->geometry();
    // A top-level window's title bar and borders lie outside its client size.
    const QMargins frame = window->isWindow() ? windowFrame(window) : QMargins();
    const QRect fitted = fitIntoArea(now, visibleArea(window, now), frame);
    if (fitted == now) return;
    if (window->isWindow()) {
        window->resize(fitted.size());
        window->move(fitted.topLeft());
    } else {
        window->setGeometry(fitted);
    }
}

namespace {

// The stored rectangle; a width or height of 0 leaves the smallest size the
// platform allows.
QRect storedRect(const QWidget* window, const Placement& p)
{
    const QRect r = p.pixels();
    return QRect(r.topLeft(), QSize(std::max(r.width(), window->minimumWidth()),
                                    std::max(r.height(), window->minimumHeight())));
}

bool framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

} // namespace

QMargins windowFrame(const QWidget* window)
{
    if (framed(window))
        return QMargins(window->geometry().left() - window->frameGeometry().left(),
                        window->geometry().top() - window->frameGeometry().top(),
                        window->frameGeometry().right() - window->geometry().right(),
                        window->frameGeometry().bottom() - window->geometry().bottom());
    // Title bars run from about 20 pixels to about 40 (a header bar); two
    // lines of the window's text is the room most of them take.
    const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                               2 * QFontMetrics(window->font()).height() + 4);
    return QMargins(4, title, 4, 4);
}

void applyPlacement(QWidget* window, const Placement& p, const QRect& area)
{
    const QRect fitted = fitIntoArea(storedRect(window, p), area, windowFrame(window));
    window->resize(fitted.size());
    window->move(fitted.topLeft());
}

void applyPlacement(QWidget* window, const Placement& p)
{
    const QRect r = storedRect(window, p);
    if (window->isWindow()) {
        // A placement saved on a larger screen, or damaged by hand, must never
        // leave a title bar or the bottom of the window out of reach.
        QScreen* screen = QGuiApplication::screenAt(r.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            applyPlacement(window, p, screen->availableGeometry());
            return;
        }
        window->resize(r.size());
        window->move(r.topLeft());
        return;
    }
    window->setGeometry(r);
    fitIntoView(window);
}

void restorePlacement(QWidget* window, const data::SettingsStore& store, const QString& prefix)
{
    applyPlacement(window, readPlacement(store, prefix));
}

Placement currentPlacement(const QWidget* window)
{
    QRect r;
    if (window->isWindow()) r = QRect(window->pos(), window->size());
    else r = window->geometry();
    Placement p;
    p.top = pixelsToTwips(r.top());
    p.left = pixelsToTwips(r.left());
    p.width = pixelsToTwips(r.width());
    p.height = pixelsToTwips(r.height());
    return p;
}

bool savePlacement(const QWidget* window, data::SettingsStore& store, const QString& prefix)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
    writePlacement(store, prefix, currentPlacement(window));
    return true;
}

void writeDefaultPlacements(data::SettingsStore& store)
{
    for (const data::PlacementDefault& d : data::placementDefaults()) {
        const QString prefix = QString::fromLatin1(d.prefix);
        store.write(data::keys::kWindowSizing, data::keys::kProgramSection, prefix + "Height", QString::number(d.height));
        store.write(data::keys::kWindowSizing, data::keys::kProgramSection, prefix + "Width", QString::number(d.width));
        store.write(data::keys::kWindowSizing, data::keys::kProgramSection, prefix + "Top", QString::number(d.top));
        store.write(data::keys::kWindowSizing, data::keys::kProgramSection, prefix + "Left", QString::number(d.left));
    }
}

} // namespace app
