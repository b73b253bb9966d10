/*
 * Works in two passes: the placement rows go to `build` together, then each part finds its control
 * again by name.
 */
#include "ui/Parts.h"

#include "ui/FileFailures.h"

#include <QPushButton>

namespace ui {

Controls buildParts(QWidget* screen, const std::vector<Part>& parts, const PromptOf& tells)
{
    std::vector<Control> rows;
    for (const Part& p : parts) rows.push_back(p.control);
    const Controls built = build(screen, rows);
    for (const Part& p : parts) {
        QWidget* w = built[p.control.name];
        if (p.member) p.member(w);
        if (!p.look.isEmpty()) w->setStyleSheet(p.look);
        // `screen` is the connection's context, so no click runs the command once the screen is
        // destroyed.
        if (p.run)
            QObject::connect(qobject_cast<QPushButton*>(w), &QPushButton::clicked, screen, guardedCommand(tells, p.run));
    }
    return built;
}

} // namespace ui
