#pragma once
// The counting screens are laid out in twips, as they have always been, at
// 15 twips a pixel, in the small sans-serif face their captions were sized for.
#include <QFont>
#include <QWidget>

namespace counting {

inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

inline void useScreenFont(QWidget* w)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    w->setFont(f);
}

} // namespace counting
