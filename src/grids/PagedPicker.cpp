#include "grids/PagedPicker.h"

#include "ui/Twips.h"
#include "grids/PickerHover.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace grids {

namespace {

using ui::tw;
constexpr int kRowTwips = 243;
constexpr int kBarTwips = 250;   // the column gives up this much to the bar

// The picker's own keys reach it before the list moves its highlight.
class KeyWatch : public QObject {
public:
    KeyWatch(QTableWidget* grid, std::function<bool(int)> onKey) : QObject(grid), onKey_(std::move(onKey))
    {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && onKey_(k->key());
    }

private:
    std::function<bool(int)> onKey_;
};

} // namespace

PagedPicker::PagedPicker(QWidget* panel, const QString& gridName, const QString& barName)
    : QObject(panel), grid_(new QTableWidget(0, 2, panel)), bar_(new QScrollBar(Qt::Vertical, panel))
{
    grid_->setObjectName(gridName);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setColumnWidth(0, 0);
    // The picker pages with its own bar; the list's own bars would only eat
    // the room of its rows (a short list then showed nothing but a bar).
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->hide();
    bar_->setObjectName(barName);
    // A click on the bar leaves the focus in the list. Taking no focus itself,
    // the bar would let the click hand it to the first container above that
    // takes it (the invoice screen's scroll box), and the focus leaving for
    // another control of the screen closes the picker while the click pages it.
    bar_->setFocusPolicy(Qt::ClickFocus);
    bar_->setFocusProxy(grid_);
    bar_->hide();
    // Moving the highlight past the rows in view pages the list by one record.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { rowChanged(row, previous); });
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (settingBar_) return;
        paging_.fromBar(v);
        const bool was = filling_;
        filling_ = true;
        fill();
        grid_->setCurrentCell(firstRowInView(), 1);   // the first record in view is highlighted
        filling_ = was;
    });
    // PickerHover watches the keys too, so it is installed after the key watch and sees them first.
    new KeyWatch(grid_, [this](int key) { return pageKey(key); });
    new PickerHover(grid_, [this](int row) {
        // Hovering selects a row in view; it never pages the list.
        const bool was = filling_;
        filling_ = true;
        grid_->setCurrentCell(row, 1);
        filling_ = was;
        grid_->setFocus();
    });
}

bool PagedPicker::isOpen() const { return grid_->isVisible(); }

bool PagedPicker::owns(const QWidget* w) const { return w && (w == grid_ || w == bar_); }

void PagedPicker::closeWhenFocusLeaves(QWidget* screen, QList<const QWidget*> keepOpen)
{
    connect(qApp, &QApplication::focusChanged, this, [this, screen, keepOpen](QWidget*, QWidget* now) {
        if (now && screen->isAncestorOf(now) && !owns(now) && !keepOpen.contains(now)) close();
    });
}

void PagedPicker::close()
{
    grid_->hide();
    if (background_) background_->hide();
    bar_->hide();
}

QWidget* PagedPicker::makeBackground(QWidget* panel)
{
    auto* box = new QLineEdit(panel);
    box->setObjectName("txtBackground");
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->hide();
    return box;
}

void PagedPicker::setBackground(QWidget* box)
{
    background_ = box;
    box->hide();
}

void PagedPicker::open(const PickerPlace& at, int count, int position, RowSource rows)
{
    rows_ = std::move(rows);
    heightOf_ = at.heightOf;
    grid_->setGeometry(tw(at.left), tw(at.top), tw(at.width), tw(250));
    if (background_) {
        background_->setGeometry(tw(at.left), tw(at.top), tw(at.width), tw(3375));
        background_->hide();
    }
    if (count <= 0) {
        paging_.open(0, 0);
        columnTwips_ = at.width;
        fill();
        bar_->hide();
        grid_->show();
        return;
    }
    bar_->setGeometry(tw(at.barLeft), tw(at.barTop), tw(255), tw(at.barHeight));
    const int row = paging_.open(count, position);
    columnTwips_ = paging_.barShown() ? at.width - kBarTwips : at.width;
    fill();
    syncBar();
    if (background_) {
        background_->setVisible(paging_.barShown());
        background_->stackUnder(grid_);
    }
    bar_->setVisible(paging_.barShown());
    bar_->raise();
    grid_->setCurrentCell(row, 1);
    grid_->setFocus();
}

void PagedPicker::fill()
{
    const bool was = filling_;
    filling_ = true;
    grid_->hide();
    grid_->clearContents();
    grid_->setRowCount(0);
    grid_->setColumnCount(2);
    grid_->setColumnWidth(0, 0);
    if (paging_.count() == 0) {
        grid_->setRowCount(1);
        fitRows();
        filling_ = was;
        return;
    }
    auto addRow = [this](const QString& text, qint64 key) {
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        grid_->setItem(r, 0, new QTableWidgetItem(" "));
        auto* it = new QTableWidgetItem(text);
        it->setData(Qt::UserRole, key);
        grid_->setItem(r, 1, it);
    };
    if (paging_.topSpacer()) addRow("", 0);
    const QList<PickerRow> page = rows_ ? rows_(paging_.pagePositions()) : QList<PickerRow>{};
    for (const PickerRow& r : page) addRow(r.text.isEmpty() ? " " : r.text, r.key);
    if (paging_.bottomSpacer()) addRow("", 0);
    fitRows();
    grid_->show();
    grid_->raise();
    // The bar stands over the list's right edge: left under the raised list
    // it would show as a blank strip that no click reaches.
    bar_->raise();
    grid_->scrollToTop();
    grid_->verticalScrollBar()->setValue(firstRowInView());
    filling_ = was;
}

void PagedPicker::fitRows()
{
    for (int r = 0; r < grid_->rowCount(); ++r) grid_->setRowHeight(r, tw(kRowTwips));
    // The frame takes its share of the box: a list short enough to show whole
    // gets the height of all its rows, and the column the width inside the frame.
    const int frame = 2 * grid_->frameWidth();
    int height = tw(heightOf_ ? heightOf_(paging_.count()) : paging_.heightTwips());
    if (heightOf_ && !paging_.barShown() && grid_->rowCount() > 0) {
        // The screen's own heights hold: rows shrink to fit where a height is tight.
        const int row = std::min(tw(kRowTwips), (height - frame) / grid_->rowCount());
        for (int r = 0; r < grid_->rowCount(); ++r) grid_->setRowHeight(r, row);
    } else if (!paging_.barShown()) {
        height = std::max(height, grid_->rowCount() * tw(kRowTwips) + frame);
    }
    grid_->setFixedHeight(height);
    grid_->setColumnWidth(1, std::max(0, tw(columnTwips_) - frame));
}

void PagedPicker::syncBar()
{
    settingBar_ = true;
    bar_->setRange(0, paging_.barMax());
    bar_->setPageStep(paging_.largeChange());
    bar_->setValue(paging_.barValue());
    settingBar_ = false;
}

int PagedPicker::selectedPosition() const { return paging_.positionOfRow(grid_->currentRow()); }

QString PagedPicker::text(int row) const
{
    auto* it = grid_->item(row, 1);
    return it ? it->text() : QString();
}

qint64 PagedPicker::key(int row) const
{
    auto* it = grid_->item(row, 1);
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

void PagedPicker::select(int position)
{
    const bool was = filling_;
    filling_ = true;
    const int row = paging_.rowOfPosition(position);
    if (row >= 0) {
        grid_->setCurrentCell(row, 1);
        // The first record of the list shows at the top, without the spacer above it.
        if (position == 0) grid_->verticalScrollBar()->setValue(row);
    }
    filling_ = was;
}

bool PagedPicker::pageKey(int key)
{
    if (!isOpen()) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int row = grid_->currentRow();
        if (row < 0 || (paging_.count() > 0 && selectedPosition() < 0)) return true;   // a spacer is never chosen
        emit chosen(row);
        return true;
    }
    if (paging_.count() == 0) return false;
    const int at = selectedPosition();
    int target = -1;
    switch (key) {
    case Qt::Key_PageDown: target = paging_.pageDownChoosingLast(); break;
    case Qt::Key_PageUp: target = paging_.pageUpChoosingFirst(); break;
    case Qt::Key_Up:
        // The list moves, and pages by one at the top row in view; the spacer
        // above the first record is never chosen.
        if (at > 0 || (at < 0 && grid_->currentRow() != 0)) return false;
        if (at < 0 && paging_.topRow() > 0) paging_.up(false);
        target = at < 0 ? paging_.topRow() : 0;
        break;
    case Qt::Key_Down:
        // Nor is the spacer below the last.
        if ((at >= 0 && at < paging_.count() - 1) || (at < 0 && grid_->currentRow() == 0)) return false;
        target = at < 0 ? paging_.pagePositions().back() : at;
        break;
    default: return false;
    }
    const bool was = filling_;
    filling_ = true;
    fill();
    syncBar();
    select(target);
    filling_ = was;
    grid_->setFocus();
    return true;
}

void PagedPicker::rowChanged(int row, int previous)
{
    if (filling_ || !grid_->isVisible() || paging_.count() < PickerPaging::kPage + 1) return;
    const int position = paging_.positionOfRow(previous);
    if (row == previous + 1 && row > PickerPaging::kPage && position >= 0
        && paging_.topRow() < paging_.count() - PickerPaging::kPage)
        paging_.down(false);
    else if (row == previous - 1 && row == 0 && paging_.topRow() > 0)
        paging_.up(false);
    else
        return;
    filling_ = true;
    fill();
    const int target = paging_.rowOfPosition(position + (row > previous ? 1 : -1));
    if (target >= 0) grid_->setCurrentCell(target, 1);
    settingBar_ = true;
    bar_->setValue(paging_.barValue());
    settingBar_ = false;
    filling_ = false;
}

} // namespace grids
