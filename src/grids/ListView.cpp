#include "grids/ListView.h"
#include "ui/ProgramFocus.h"

#include "app/TimerTicks.h"

#include "ui/Hourglass.h"
#include "grids/ColumnLayout.h"
#include "grids/MarkColumn.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <QHash>
#include <QFontMetricsF>
#include <QStyle>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace grids {

namespace {

// The list's own vertical bar, and how far it stands in from the grid's right edge.
constexpr int kBarTwips = 250;
constexpr int kBarInsetTwips = 45;
constexpr int kHeaderHeight = 18;

using ui::Hourglass;

// The list's table: its cells stop `rightMargin` pixels short of its right
// edge, where the list's own vertical bar lies over it.
class ListGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    void setRightMargin(int pixels)
    {
        // Asked on every tick of the list's poller: lays the table out only on a change.
        if (pixels == rightMargin_) return;
        rightMargin_ = pixels;
        updateGeometries();
    }

protected:
    void updateGeometries() override
    {
        // The table sets its margins for its headers; the right one is the list's.
        QTableWidget::updateGeometries();
        const QMargins m = viewportMargins();
        if (m.right() != rightMargin_) setViewportMargins(m.left(), m.top(), rightMargin_, m.bottom());
    }

private:
    int rightMargin_ = 0;
};

// The column headers: a caption too long for its column keeps its start and
// ends in "…", whatever the style would do with it (centred and cut at both
// ends, else).
class ListHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logical);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        const int room = sectionSize(logical) - 2 * margin - 1;
        if (option->fontMetrics.horizontalAdvance(option->text) > room)
            option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, room));
        if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option)) v2->textElideMode = Qt::ElideRight;
    }
};

} // namespace

ListView::ListView(ListDefinition def, app::AppState& state, QWidget* parent)
    : QWidget(parent), engine_(std::move(def), state)
{
    buildControls();
}

ListView::~ListView() = default;

void ListView::buildControls()
{
    MSFlexGrid1 = new ListGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    auto* header = new ListHeader(Qt::Horizontal, MSFlexGrid1);
    header->setSectionsClickable(true);
    MSFlexGrid1->setHorizontalHeader(header);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A row is one line: a text too long for its cell is cut letter by letter
    // with the ellipsis at its end, not back to its last whole word.
    MSFlexGrid1->setWordWrap(false);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MSFlexGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MSFlexGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);   // sideways by whole columns
    // The sideways bar is the grid's own, along the grid's bottom edge and
    // ending under the list's vertical bar (hBarEnd_ below), shown only while
    // the columns do not fit, as thick as the desktop draws its bars. No bar
    // of the screen's is laid over it: such a bar is there only to move the
    // columns one whole column a step, which this grid does itself
    // (ScrollPerItem, stepColumns), and a second bar over the first would
    // leave two in step, the hidden one still moved by the wheel and the keys.
    HScroll1 = MSFlexGrid1->horizontalScrollBar();
    MSFlexGrid1->verticalHeader()->hide();
    QFont f = MSFlexGrid1->font();
    f.setPixelSize(11);
    MSFlexGrid1->setFont(f);
    MSFlexGrid1->horizontalHeader()->setFont(f);
    MSFlexGrid1->horizontalHeader()->setFixedHeight(kHeaderHeight);
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(8);
    MSFlexGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
    MSFlexGrid1->horizontalHeader()->setSectionsMovable(true);
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    // Amounts and numbers show whole or as "###", never cut; asked by header
    // text, so a column keeps its kind wherever the user drags it.
    ui::AmountCells::install(MSFlexGrid1, [this](int column) {
        const QTableWidgetItem* h = MSFlexGrid1->horizontalHeaderItem(column);
        const ColumnKind kind = h ? definition().kindOf(h->text()) : ColumnKind::Text;
        return kind == ColumnKind::Money || kind == ColumnKind::Number;
    });
    markDelegate_ = new MarkDelegate(MSFlexGrid1);
    MSFlexGrid1->setItemDelegateForColumn(0, markDelegate_);
    MSFlexGrid1->installEventFilter(this);
    MSFlexGrid1->viewport()->installEventFilter(this);
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r + 1, c); });
    // The highlight the user moves with the keys inside the page.
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (!gridFilling_ && r >= 0) currentRow_ = r + 1;
    });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        MSFlexGrid1_Click(0, logical);
    });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) {
                // Put the header back at once; the list rebuilds in the new
                // order (a header dropped by the mouse in dropHeader).
                QHeaderView* h = MSFlexGrid1->horizontalHeader();
                h->blockSignals(true);
                h->moveSection(newVisual, oldVisual);
                h->blockSignals(false);
                if (!droppingHeader_) moveColumn(oldVisual, newVisual);
            });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int logical) { headerPressed_ = logical; });
    MSFlexGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    // Sideways by whole columns that show, ending with the leftmost whole.
    // A sideways scroll (the bar, or the arrow keys taking the current column
    // out of view) moves the columns only, never the page: the user looking
    // along the same rows for another column would otherwise see the rows
    // move by one under the highlight whenever it stands near the page's top
    // or bottom.
    connect(HScroll1, &QAbstractSlider::actionTriggered, this, [this] { stepColumns(); });
    connect(HScroll1, &QAbstractSlider::valueChanged, this, [this] { showLeftColumnWhole(); });
    connect(HScroll1, &QAbstractSlider::rangeChanged, this, [this] { showLeftColumnWhole(); });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (settingWidths_ || logical < 0 || logical >= widths_.size()) return;
        widths_[logical] = size * ui::kTwipsPerPixel;
    });

    // The room the grid's own horizontal bar leaves under the list's vertical bar.
    hBarEnd_ = new QWidget;
    MSFlexGrid1->addScrollBarWidget(hBarEnd_, Qt::AlignRight);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    connect(VScroll1, &QScrollBar::valueChanged, this, &ListView::VScroll1_Change);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &ListView::Timer1_Timer);
}

void ListView::place(const QRect& r)
{
    if (placedSize_.isEmpty()) {
        placedSize_ = r.size();
        designRows_ = engine_.pageRows();
    }
    setGeometry(r);
    layoutControls();
}

void ListView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void ListView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A page filled while hidden could not scroll its top spacer out of view yet.
    gridFilling_ = true;
    MSFlexGrid1->verticalScrollBar()->setValue(layout_.topRow - 1);
    gridFilling_ = false;
}

void ListView::layoutControls()
{
    // The grid takes the list's whole place; the list's own vertical bar lies
    // over its right edge, 45 twips in from it, 60 below its top and 40 above
    // its foot. The grid's cells and its own horizontal bar stop where that
    // bar begins, so no column and no arrow lies under it.
    MSFlexGrid1->setGeometry(0, 0, width(), height());
    VScroll1->setGeometry(width() - ui::tw(kBarTwips + kBarInsetTwips), ui::tw(60), ui::tw(kBarTwips),
                          std::max(0, height() - ui::tw(60) - ui::tw(40)));
    VScroll1->raise();
    fitBesideBar();
    // A page of records under the header fills the grid; its own horizontal
    // bar, when it shows, takes the place of one. A list grown taller than its
    // design shows more records at the designed row height.
    const int inner = height() - 2 * MSFlexGrid1->frameWidth() - kHeaderHeight;
    int rows = pageRows();
    if (designRows_ > 0) {
        const int designed = placedSize_.height() - 2 * MSFlexGrid1->frameWidth() - kHeaderHeight;
        const int designRowH = std::max(8, designed / (designRows_ + 1));
        rows = std::max(designRows_, inner / designRowH - 1);
    }
    const int rowH = std::max(8, inner / (rows + 1));
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(rowH);
    MSFlexGrid1->horizontalScrollBar()->setFixedHeight(rowH);
    if (rows != pageRows()) {
        engine_.setPageRows(rows);
        repage();
    }
    // The columns take the room a wider list gives them.
    applyWidths();
}

// --- the query and the page ---------------------------------------------------------

QStringList ListView::headerTexts() const
{
    QStringList out;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
        auto* it = MSFlexGrid1->horizontalHeaderItem(c);
        out << (it ? it->text() : QString());
    }
    return out;
}

void ListView::applyWidths()
{
    // A shown date column is never narrower than a date in the region's form:
    // its stored width was set for a narrower face. The stored width stays.
    // Measured in fractions and rounded up: a whole-pixel advance can come out
    // a pixel short of what the cell draws, and the date then ends in "…".
    const QFontMetricsF fm(MSFlexGrid1->font());
    const int margin = 2 * (MSFlexGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MSFlexGrid1) + 1) + 1;
    const int dateRoom = int(std::ceil(fm.horizontalAdvance(ui::dateText(QDate(2000, 12, 28))))) + margin + 1;
    const int cols = std::min<int>(MSFlexGrid1->columnCount(), widths_.size());
    QList<int> px;
    int total = 0, growing = 0;
    for (int c = 0; c < cols; ++c) {
        int w = widths_[c] / ui::kTwipsPerPixel;
        const QTableWidgetItem* h = MSFlexGrid1->horizontalHeaderItem(c);
        if (w > 0 && h && definition().kindOf(h->text()) == ColumnKind::Date) w = std::max(w, dateRoom);
        px << w;
        total += w;
        if (c > 0 && c != tickColumn()) growing += w;
    }
    // A list wider than its design gives the room it has grown by, as far as
    // the columns leave it free, to the shown columns in proportion to their
    // widths (the tick column keeps its own), so a long name or date shows
    // whole while there is room for it. The stored widths stay as they are.
    const int room = cellsWidth() - total;
    const int grown = placedSize_.isEmpty() ? 0 : width() - placedSize_.width();
    const int extra = std::min(room, grown);
    if (extra > 0 && growing > 0) {
        int given = 0, last = -1;
        for (int c = 1; c < cols; ++c) {
            if (c == tickColumn() || px[c] == 0) continue;
            const int more = int(qint64(extra) * px[c] / growing);
            px[c] += more;
            given += more;
            last = c;
        }
        if (last > 0) px[last] += extra - given;
    }
    settingWidths_ = true;
    for (int c = 0; c < cols; ++c) MSFlexGrid1->setColumnWidth(c, px[c]);
    settingWidths_ = false;
}

void ListView::setColumnWidth(int col, int twips)
{
    if (col < 0 || col >= widths_.size()) return;
    widths_[col] = twips;
    applyWidths();
}

bool ListView::DoSql(const QStringList& shown, bool justQueried)
{
    const bool ran = justQueried ? engine_.runUnlessJustRead(shown) : engine_.run(shown);
    const QStringList h = engine_.headers();
    // A file held by another keeps the page as it is shown, as the query left
    // the rows: drawn again now, they could not be read and would show blank.
    if (!ran && engine_.lastReadBusy() && MSFlexGrid1->rowCount() > 0 && MSFlexGrid1->columnCount() == h.size())
        return false;
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setColumnCount(h.size());
    MSFlexGrid1->setHorizontalHeaderLabels(h);
    while (widths_.size() < h.size()) widths_ << 1500;
    while (widths_.size() > h.size()) widths_.removeLast();
    applyWidths();
    showQueryResult(true);
    return ran;
}

void ListView::DoPartialSql()
{
    engine_.rerun();
    showQueryResult(false);
}

void ListView::showQueryResult(bool enableButtons)
{
    emit queried(enableButtons);
    repage();
}

void ListView::repage()
{
    const int n = engine_.count();
    VScroll1->setEnabled(n >= pageRows() + 1);
    const ScrollRange r = scrollRange(n, pageRows());
    vScrollMax_ = r.max;
    scrollScale_ = r.scale;
    engine_.clampTopToCount();
    settingScroll_ = true;
    VScroll1->setRange(0, std::max(0, r.max));
    VScroll1->setPageStep(r.largeChange);
    VScroll1->setValue(scrollValueForTop(engine_.top(), n, r));
    settingScroll_ = false;
    FillGrid();
}

bool ListView::gridShowsHBar() const
{
    int total = 0;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) total += MSFlexGrid1->columnWidth(c);
    return total > cellsWidth();
}

void ListView::showBarAsPageNeeds()
{
    VScroll1->setVisible(hasSpacers(engine_.count(), gridShowsHBar(), pageRows()));
    fitBesideBar();
}

void ListView::fitBesideBar()
{
    // The cells and the grid's own horizontal bar stop where the list's
    // vertical bar begins while it shows; without it they reach the edge.
    besideBar_ = VScroll1->isHidden() ? 0 : std::max(0, MSFlexGrid1->width() - MSFlexGrid1->frameWidth() - VScroll1->x());
    static_cast<ListGrid*>(MSFlexGrid1)->setRightMargin(besideBar_);
    hBarEnd_->setFixedWidth(besideBar_);
    hBarEnd_->setVisible(besideBar_ > 0);
}

int ListView::cellsWidth() const { return MSFlexGrid1->width() - 2 * MSFlexGrid1->frameWidth() - besideBar_; }

int ListView::gridRows() const { return MSFlexGrid1->rowCount() + 1; }

bool ListView::showsOwnTick() const
{
    const int ticks = tickColumn();
    for (int row = 1; row < gridRows(); ++row)
        if (gridText(row, ticks).trimmed() == "x") return true;
    return false;
}

QString ListView::gridText(int row, int col) const
{
    if (row == 0) {
        auto* it = MSFlexGrid1->horizontalHeaderItem(col);
        return it ? it->text() : QString();
    }
    auto* it = MSFlexGrid1->item(row - 1, col);
    return it ? it->text() : QString();
}

int ListView::topRow() const { return MSFlexGrid1->verticalScrollBar()->value() + 1; }

void ListView::highlight(int row)
{
    currentRow_ = row;
    if (row < 1 || row > MSFlexGrid1->rowCount()) return;
    gridFilling_ = true;
    MSFlexGrid1->setCurrentCell(row - 1, std::min(1, MSFlexGrid1->columnCount() - 1));
    MSFlexGrid1->selectRow(row - 1);
    gridFilling_ = false;
}

void ListView::FillGrid()
{
    if (engine_.top() < 1) engine_.setTop(0);
    const int n = engine_.count();
    if (n == 0) {
        MSFlexGrid1->setRowCount(0);
        layout_ = PageLayout{};
        showBarAsPageNeeds();
        return;
    }
    MSFlexGrid1->setUpdatesEnabled(false);
    const bool hBar = gridShowsHBar();
    hBarAtFill_ = hBar;
    layout_ = engine_.page(hBar);
    const int cols = MSFlexGrid1->columnCount();
    MSFlexGrid1->setRowCount(layout_.rows - 1);
    const QStringList h = headerTexts();
    for (int r = 1; r < layout_.rows; ++r) {
        const int p = layout_.positionOf(r);
        QStringList cells = p >= 0 ? engine_.rowCells(p) : QStringList();
        const int ticks = tickColumn();
        if (p >= 0 && ownTicks_.symbol && ticks < cells.size()) cells[ticks] = ownTicks_.symbol(engine_.indexAt(p));
        for (int c = 0; c < cols; ++c) {
            auto* it = new QTableWidgetItem(p >= 0 ? cells.value(c, " ") : QString());
            if (c == 0 || c == ticks || definition().centredColumns.contains(h.value(c)))
                it->setTextAlignment(Qt::AlignCenter);
            else if (definition().isMoney(h.value(c)) && !it->text().trimmed().isEmpty())
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r - 1, c, it);
        }
    }
    gridFilling_ = true;
    highlight(highlightRow(currentRow_, layout_.rows, n, hBar, pageRows(), definition().keptLastRowBeyond));
    gridFilling_ = true;
    MSFlexGrid1->verticalScrollBar()->setValue(layout_.topRow - 1);
    gridFilling_ = false;
    showBarAsPageNeeds();
    MSFlexGrid1->setUpdatesEnabled(true);
    // The grid takes the focus only on the screen in front: a refill of a
    // screen behind it (the account it shows renamed elsewhere) leaves the
    // user where they are typing.
    if (MSFlexGrid1->isVisible() && !customizeOpen_ && focusStays_ == 0 && ui::screenInFront(MSFlexGrid1))
        MSFlexGrid1->setFocus();
}

void ListView::VScroll1_Change(int value)
{
    if (settingScroll_) return;
    engine_.setTop(topForScrollValue(value, engine_.count(), VScroll1->maximum(), gridShowsHBar(), pageRows()));
    FillGrid();
}

// --- layouts -----------------------------------------------------------------------------

QStringList ListView::readLayout()
{
    auto* store = engine_.state().settings;
    std::optional<GridLayout> stored;
    QString unusable;
    if (store) stored = loadLayout(*store, definition(), &unusable);
    // The built-in columns stand in for a stored layout the list cannot show,
    // and the user is told: the columns they chose are not the ones they see,
    // and the next close stores the built-in ones in their place.
    if (!unusable.isEmpty() && engine_.state().prompt)
        engine_.state().prompt->info("The columns saved for this list " + unusable
                                     + ", so the list shows its usual columns. Customize chooses others.");
    const GridLayout layout = stored ? *stored : definition().builtInLayout;
    const QStringList shown = shownColumns(layout, definition().leadingCount());
    widths_.clear();
    for (const auto& c : layout) widths_ << c.width;
    return shown;
}

void ListView::SaveSettingsToRegistry()
{
    auto* store = engine_.state().settings;
    if (!store || MSFlexGrid1->columnCount() == 0) return;   // a list never shown keeps what is stored
    GridLayout g;
    const QStringList h = headerTexts();
    for (int c = 0; c < h.size(); ++c) g << ColumnWidth{h[c], widths_.value(c)};
    saveLayout(*store, definition(), g);
}

QList<GridColumn> ListView::columns() const
{
    QList<GridColumn> out;
    const QStringList h = headerTexts();
    for (int c = 0; c < h.size(); ++c) out << GridColumn{h[c], widths_.value(c)};
    return out;
}

void ListView::setColumns(const QList<int>& widths)
{
    widths_ = widths;
    MSFlexGrid1->setColumnCount(widths.size());
    applyWidths();
}

void ListView::unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    Timer1->stop();
    engine_.unload();
}

// --- marks and grid movement -----------------------------------------------------------------

void ListView::setOwnTicks(OwnTicks ticks)
{
    // The boxes are drawn in the column that holds the ticks; a column the
    // ticks leave shows its own text again.
    const int before = tickColumn();
    ownTicks_ = std::move(ticks);
    if (before != 0 && before != tickColumn()) MSFlexGrid1->setItemDelegateForColumn(before, nullptr);
    MSFlexGrid1->setItemDelegateForColumn(tickColumn(), markDelegate_);
}

int& ListView::keptTop()
{
    // A share is the program's one place for it: each screen of the share
    // exists once, and opening one writes its own first top there.
    static QHash<QString, int> shared;
    const QString& share = definition().keptTopShare;
    return share.isEmpty() ? keptTop_ : shared[share];
}

void ListView::MSFlexGrid1_Click(int row, int col)
{
    currentRow_ = row;
    const int ticks = tickColumn();
    if (col != ticks) return;
    if (row == 0) {
        {
            Hourglass h;
            if (ownTicks_.clickHeader) ownTicks_.clickHeader();
            else if (!ownTicks_.symbol) engine_.clickMarkHeader();
        }
        const int keep = currentRow_;
        FillGrid();
        highlight(std::min(keep, gridRows() - 1));
        return;
    }
    const QString shown = gridText(row, ticks);
    const int position = layout_.positionOf(row);
    // A row held elsewhere, or a spacer row (no record), changes no tick; on
    // a list of row marks the click still counts as one made.
    if (shown == "!" || position < 0) {
        if (!ownTicks_.clickRow && !ownTicks_.symbol) engine_.clickMarkRow(position, shown);
        return;
    }
    {
        Hourglass h;
        if (ownTicks_.clickRow) ownTicks_.clickRow(engine_.indexAt(position));
        else if (!ownTicks_.symbol) engine_.clickMarkRow(position, shown);
    }
    FillGrid();
    highlight(row);
}

bool ListView::gridKey(int key)
{
    const int n = engine_.count();
    const int P = pageRows();
    if (!hasSpacers(n, gridShowsHBar(), P)) return false;   // a short list moves inside the grid
    const int cur = currentRow_ > 0 ? currentRow_ : layout_.topRow;
    const int rows = layout_.rows;
    const bool hBar = gridShowsHBar();
    // The last record row in view: P + 1 with the horizontal bar, P + 2 without.
    const int lastInView = hBar ? P + 1 : P + 2;
    int target = cur;
    bool down = false, up = false;
    switch (key) {
    case Qt::Key_Down: target = cur + 1; if (cur < lastInView && cur + 1 < rows - 1) return false; break;
    case Qt::Key_Up: target = cur - 1; if (cur > 2) return false; break;
    case Qt::Key_PageDown: target = rows - 1; down = true; break;
    case Qt::Key_PageUp: target = 1; up = true; break;
    default: return false;
    }
    const PageStep s = pageStep(target, rows, engine_.top(), n, hBar, down, up, P);
    if (s.refill) {
        engine_.setTop(s.top);
        currentRow_ = s.currentRow;
        FillGrid();
    }
    highlight(s.currentRow);
    settingScroll_ = true;
    VScroll1->setValue(std::min(VScroll1->maximum(), roundHalfEven(engine_.top() * scrollScale_)));
    settingScroll_ = false;
    return true;
}

bool ListView::listEnd(bool last)
{
    // The grid's own Ctrl+End and Ctrl+Home would stand on the blank spacer
    // rows above and below a page: they go to the list's last or first record.
    const int n = engine_.count();
    if (!hasSpacers(n, gridShowsHBar(), pageRows())) return false;   // no spacer: the grid's own move is right
    VScroll1->setValue(last ? VScroll1->maximum() : 0);   // the page at that end, as the scroll bar shows it
    for (int r = 1; r < layout_.rows; ++r)
        if (layout_.positionOf(r) == (last ? n - 1 : engine_.top())) {
            currentRow_ = r;
            highlight(r);
            MSFlexGrid1->scrollToItem(MSFlexGrid1->item(r - 1, 0));
            break;
        }
    return true;
}

void ListView::Timer1_Timer()
{
    const bool done = app::runTick(engine_.state(), "ListView " + definition().table, [this] { pollLayout(); });
    if (!done) {
        // A page fill cut off leaves nothing half set.
        gridFilling_ = settingScroll_ = false;
        MSFlexGrid1->setUpdatesEnabled(true);
    }
}

void ListView::pollLayout()
{
    // The last column (ToNumber) stays hidden: a width given to it goes to the one before.
    const int last = MSFlexGrid1->columnCount() - 1;
    if (last >= 1 && widths_.value(last) != 0) {
        widths_[last - 1] += widths_[last];
        widths_[last] = 0;
        applyWidths();
    }
    const int n = engine_.count();
    const int P = pageRows();
    const bool hBar = gridShowsHBar();
    showBarAsPageNeeds();
    if (hBar && n > 0) {
        // The grid's own horizontal bar covers the rows past the first P + 1:
        // a highlight on the bottom spacer row pages on by one record, one on
        // the last record row moves up into view.
        if (currentRow_ == gridRows() - 1 && currentRow_ >= P + 1) {
            engine_.setTop(engine_.top() + 1);
            FillGrid();
        } else if (currentRow_ >= P + 2) {
            highlight(currentRow_ - 1);
        }
    }
    if (!hBar && n >= P + 1 && engine_.top() == n - P) {
        // Without the horizontal bar one more record is in view: show them all.
        engine_.setTop(engine_.top() - 1);
        FillGrid();
    } else if (hBar != hBarAtFill_ && n > 0) {
        FillGrid();
    }
    settingScroll_ = true;
    VScroll1->setMaximum(std::max(0, (!hBar && n >= P + 2) ? vScrollMax_ - 1 : vScrollMax_));
    settingScroll_ = false;
}

void ListView::moveColumn(int from, int to)
{
    const int cols = MSFlexGrid1->columnCount();
    const int lead = definition().leadingCount();
    if (from < lead || to < lead || from >= cols - 1) return;
    if (ownTicks_.clickRow && (from == ownTicks_.column || to == ownTicks_.column)) return;
    const bool onLast = to >= cols - 1;
    if (onLast && !definition().dropOnLastColumnRereads) return;
    Hourglass h;
    QStringList headers = headerTexts();
    if (!onLast) {
        headers.move(from, to);
        widths_.move(from, to);
    }
    QStringList shown;
    for (int c = lead; c < cols - 1; ++c) shown << headers[c];
    DoSql(shown);
    emit columnsMoved();
}

bool ListView::dropHeader(QMouseEvent* release)
{
    QHeaderView* h = MSFlexGrid1->horizontalHeader();
    const int section = std::exchange(headerPressed_, -1);
    const int x = release->position().toPoint().x();
    if (section < 0 || std::abs(x - headerPressX_) < QApplication::startDragDistance()) return false;
    // The toolkit would drop the header at the nearer edge of the column under
    // the pointer (over the left half of a column to its right, before it);
    // the column under the pointer is the place. Left of the header is the
    // first column, past its end the last.
    int to = h->visualIndexAt(x);
    if (to < 0) to = x < 0 ? 0 : h->count() - 1;
    const int from = h->visualIndex(section);
    // The toolkit ends its drag first; a move it makes is put back at once.
    droppingHeader_ = true;
    QCoreApplication::sendEvent(h->viewport(), release);
    droppingHeader_ = false;
    moveColumn(from, to);
    return true;
}

void ListView::stepColumns()
{
    // The bar counts columns, the hidden ones too: a step onto a column
    // without width would move nothing, so it goes on to the next that shows.
    QHeaderView* h = MSFlexGrid1->horizontalHeader();
    const int was = HScroll1->value();
    int to = HScroll1->sliderPosition();
    const auto left = [h](int visual) { return h->sectionPosition(h->logicalIndex(visual)); };
    if (to > was)
        while (to < HScroll1->maximum() && left(to) <= left(was)) ++to;
    else if (to < was)
        while (to > 0 && left(to) >= left(was)) --to;
    HScroll1->setSliderPosition(to);
}

void ListView::showLeftColumnWhole()
{
    // The bar's end is the first column from which the rest fit; the toolkit
    // there puts the last column at the right edge and cuts the one at the
    // left ("e Number"). The list starts at that column's edge instead, with
    // the room left over past the last column.
    if (HScroll1->maximum() <= 0 || HScroll1->value() != HScroll1->maximum()) return;
    QHeaderView* h = MSFlexGrid1->horizontalHeader();
    const int edge = h->sectionPosition(h->logicalIndex(HScroll1->value()));
    if (edge < 0 || h->offset() == edge) return;
    h->setOffset(edge);
    MSFlexGrid1->viewport()->update();
}

bool ListView::eventFilter(QObject* o, QEvent* e)
{
    if (!droppingHeader_ && o == MSFlexGrid1->horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            headerPressed_ = -1;
            headerPressX_ = static_cast<QMouseEvent*>(e)->position().toPoint().x();
        } else if (e->type() == QEvent::MouseButtonRelease && dropHeader(static_cast<QMouseEvent*>(e))) {
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && o == MSFlexGrid1) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The numeric keypad's arrows, pages, Home and End come flagged as
        // the keypad's, and Shift or Ctrl held with them means nothing in a
        // list of one highlighted row: they are the plain keys, or the grid's
        // own moves would stand on the blank rows above and below the page.
        const int key = k->key();
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool paging = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (paging && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            if (gridKey(key)) return true;
            if (k->modifiers() != Qt::NoModifier) {
                // Within the page: the plain key's move, its row highlighted.
                QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(MSFlexGrid1, &plain);
                return true;
            }
        }
        if (mods == Qt::ControlModifier && (key == Qt::Key_End || key == Qt::Key_Home) && listEnd(key == Qt::Key_End))
            return true;
    }
    if (e->type() == QEvent::Wheel && o == MSFlexGrid1->viewport()) {
        QApplication::sendEvent(VScroll1, e);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace grids
