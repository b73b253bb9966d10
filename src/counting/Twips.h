#pragma once
// The counting screens are laid out in twips, as they have always been, at
// 15 twips a pixel, in the small sans-serif face their captions were sized for.
#include "app/Twips.h"

#include <QFont>
#include <QWidget>

namespace counting {

inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(app::tw(left), app::tw(top), app::tw(width), app::tw(height));
}

inline void useScreenFont(QWidget* w)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    w->setFont(f);
}

} // namespace counting
