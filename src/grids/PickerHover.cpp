/*
 * Turns mouse moves over a table into row selections. One event filter sits on the grid, where the
 * keys arrive, and on its viewport, where the mouse moves arrive. It passes key presses and
 * releases to HoverRule, then asks that rule about each move and calls the select callback when it
 * agrees.
 */
#include "grids/PickerHover.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

namespace grids {

int HoverRule::bit(int key)
{
    switch (key) {
    case Qt::Key_PageDown: return 1;
    case Qt::Key_PageUp: return 2;
    case Qt::Key_Down: return 4;
    case Qt::Key_Up: return 8;
    default: return 0;
    }
}

void HoverRule::keyDown(int key, qint64 now)
{
    if (!bit(key)) return;
    // One bit per key, so letting go of Up while Down stays pressed keeps the hold.
    held_ |= bit(key);
    lastPress_ = now;
}
void HoverRule::keyUp(int key) { held_ &= ~bit(key); }

bool HoverRule::moved(int rowUnder, int currentRow, QPoint pos, qint64 now)
{
    if (rowUnder < 0 || rowUnder == currentRow) return false;
    if (keyHeld(now)) {
        // Remembered so that another event at this same point, after the key is released, still
        // selects nothing.
        noted_ = pos;
        return false;
    }
    if (pos == noted_) return false;   // the rows moved under a resting pointer
    return true;
}

PickerHover::PickerHover(QTableWidget* grid, std::function<void(int row)> select)
    : QObject(grid), grid_(grid), select_(std::move(select))
{
    grid_->setMouseTracking(true);
    grid_->viewport()->setMouseTracking(true);
    clock_.start();
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
}

bool PickerHover::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (o == grid_) rule_.keyDown(static_cast<QKeyEvent*>(e)->key(), clock_.elapsed());
        break;
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat can send releases between its presses; counting them would end the hold
        // early.
        if (o == grid_ && !k->isAutoRepeat()) rule_.keyUp(k->key());
        break;
    }
    case QEvent::MouseMove:
        if (o == grid_->viewport() && grid_->isVisible()) {
            const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Below the last row this is -1, which moved() refuses.
            const int row = grid_->rowAt(pos.y());
            if (rule_.moved(row, grid_->currentRow(), pos, clock_.elapsed()) && select_) select_(row);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

} // namespace grids
