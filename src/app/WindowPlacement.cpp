#include "app/WindowPlacement.h"

#include <QWidget>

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

void applyPlacement(QWidget* window, const Placement& p)
{
    const QRect r = p.pixels();
    // A width or height of 0 leaves the smallest size the platform allows.
    const QSize size(std::max(r.width(), window->minimumWidth()), std::max(r.height(), window->minimumHeight()));
    if (window->isWindow()) {
        window->resize(size);
        window->move(r.topLeft());
    } else {
        window->setGeometry(QRect(r.topLeft(), size));
    }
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
