#pragma once
// The row under the mouse becomes a picker's selected row, except while a
// paging key is held: the list then moves under a resting pointer, and that
// must not drag the selection back to where the pointer happens to be.
#include <QObject>
#include <QElapsedTimer>
#include <QPoint>
#include <functional>

class QTableWidget;

namespace grids {

class HoverRule {
public:
    // A paging key (Page Down, Page Up, Down, Up) went down (or repeated) or up; times in milliseconds.
    void keyDown(int key, qint64 now);
    void keyUp(int key);
    // A key whose release went to another window would stay held for ever: a held key that has not
    // repeated for a second counts as released.
    bool keyHeld(qint64 now) const { return held_ != 0 && now - lastPress_ < 1000; }
    // The pointer moved to `pos` over grid row `rowUnder`; returns true when that row is to become current.
    bool moved(int rowUnder, int currentRow, QPoint pos, qint64 now);

private:
    static int bit(int key);
    int held_ = 0;
    qint64 lastPress_ = 0;
    QPoint noted_{-1, -1};
};

// Watches one picker grid: its paging keys and the mouse over its rows.
class PickerHover : public QObject {
    Q_OBJECT
public:
    PickerHover(QTableWidget* grid, std::function<void(int row)> select);
    const HoverRule& rule() const { return rule_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QTableWidget* grid_;
    std::function<void(int)> select_;
    HoverRule rule_;
    QElapsedTimer clock_;
};

} // namespace grids
