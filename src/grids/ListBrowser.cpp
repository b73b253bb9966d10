#include "grids/ListBrowser.h"

#include "grids/ColumnLayout.h"
#include "grids/ListPrinter.h"
#include "grids/ListReports.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace grids {

namespace {

constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }
QRect tw(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

// The grid leaves room at its right for the list's own vertical bar.
constexpr int kGridWidth = 11695 - 255;
constexpr int kGridHeight = 3940;

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The mark column: an empty box, or a grey one for a row held elsewhere, with
// the mark letter drawn bold over it.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        QStyleOptionViewItem o = opt;
        initStyleOption(&o, idx);
        const QString text = idx.data().toString();
        o.text.clear();
        QStyledItemDelegate::paint(p, o, idx);
        if (text.trimmed().isEmpty() && text.isEmpty()) return;   // a spacer row
        const int side = std::min(o.rect.height(), 17) - 2;
        const QRect box(o.rect.center().x() - side / 2, o.rect.center().y() - side / 2, side, side);
        p->save();
        p->setPen(Qt::darkGray);
        p->setBrush(text == "!" ? QColor(200, 200, 200) : QColor(Qt::white));
        p->drawRect(box);
        QFont f = o.font;
        f.setBold(true);
        f.setPointSize(12);
        p->setFont(f);
        p->setPen(Qt::black);
        p->drawText(box.adjusted(0, 0, 0, 2), Qt::AlignHCenter | Qt::AlignBottom, text.trimmed());
        p->restore();
    }
};

QPushButton* button(QWidget* parent, const QString& text, QRect r, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAutoDefault(false);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

} // namespace

ListBrowser::ListBrowser(ListDefinition def, app::AppState& state, ListServices* services, QWidget* parent)
    : QWidget(parent), engine_(std::move(def), state), services_(services)
{
    setWindowTitle(definition().caption);
    buildControls();
    load();
}

ListBrowser::~ListBrowser()
{
    if (!unloaded_) Form_Unload();
}

void ListBrowser::buildControls()
{
    resize(px(11800), px(7400) - 30);

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    MSFlexGrid1->setGeometry(tw(0, 0, kGridWidth, kGridHeight));
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MSFlexGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MSFlexGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);   // sideways by whole columns
    HScroll1 = MSFlexGrid1->horizontalScrollBar();
    MSFlexGrid1->verticalHeader()->hide();
    {
        // Fifteen record rows under the header fill the grid; its own
        // horizontal bar, when it shows, takes the place of one.
        QFont f = MSFlexGrid1->font();
        f.setPixelSize(11);
        MSFlexGrid1->setFont(f);
        MSFlexGrid1->horizontalHeader()->setFont(f);
        const int headerH = 18;
        MSFlexGrid1->horizontalHeader()->setFixedHeight(headerH);
        const int rowH = (px(kGridHeight) - 2 * MSFlexGrid1->frameWidth() - headerH) / 15;
        MSFlexGrid1->verticalHeader()->setMinimumSectionSize(8);
        MSFlexGrid1->verticalHeader()->setDefaultSectionSize(rowH);
        MSFlexGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        MSFlexGrid1->horizontalScrollBar()->setFixedHeight(rowH);
    }
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
    MSFlexGrid1->horizontalHeader()->setSectionsMovable(true);
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    MSFlexGrid1->setItemDelegateForColumn(0, new MarkDelegate(MSFlexGrid1));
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
                // Put the header back at once; the list rebuilds in the new order.
                QHeaderView* h = MSFlexGrid1->horizontalHeader();
                h->blockSignals(true);
                h->moveSection(newVisual, oldVisual);
                h->blockSignals(false);
                moveColumn(oldVisual, newVisual);
            });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (settingWidths_ || logical < 0 || logical >= widths_.size()) return;
        widths_[logical] = size * kTwips;
    });

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(px(kGridWidth), 0, px(255), px(kGridHeight));
    connect(VScroll1, &QScrollBar::valueChanged, this, &ListBrowser::VScroll1_Change);

    // "Column Sort"
    auto* sortFrame = new QGroupBox("Column Sort", this);
    sortFrame->setGeometry(tw(60, 4000, 3300, 2300));
    cmdSort1 = button(sortFrame, "&Ascending", tw(120, 1320, 1400, 375));
    cmdSort2 = button(sortFrame, "De&scending", tw(1680, 1320, 1400, 375));
    Combo1 = new QComboBox(sortFrame);
    Combo1->setGeometry(tw(120, 300, 2960, 315));
    auto* sortLabel = new QLabel("Select a Column Name to Sort", sortFrame);
    sortLabel->setGeometry(tw(120, 640, 2960, 255));
    auto* optionsFrame = new QGroupBox("Sort Options", sortFrame);
    optionsFrame->setGeometry(tw(120, 1740, 2960, 500));
    optText = new QRadioButton("Text Sort", optionsFrame);
    optText->setGeometry(tw(80, 200, 1200, 255));
    optNumeric = new QRadioButton("Numeric Sort", optionsFrame);
    optNumeric->setGeometry(tw(1300, 200, 1600, 255));
    connect(cmdSort1, &QPushButton::clicked, this, &ListBrowser::cmdSort1_Click);
    connect(cmdSort2, &QPushButton::clicked, this, &ListBrowser::cmdSort2_Click);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    Combo1->installEventFilter(this);

    // "Column Search"
    auto* searchFrame = new QGroupBox("Column Search", this);
    searchFrame->setGeometry(tw(3420, 4000, 3400, 2300));
    auto* l1 = new QLabel("Column to be Searched", searchFrame);
    l1->setGeometry(tw(120, 240, 3100, 255));
    cboField = new QComboBox(searchFrame);
    cboField->setGeometry(tw(120, 480, 3100, 315));
    auto* l2 = new QLabel("Search Criteria", searchFrame);
    l2->setGeometry(tw(120, 820, 3100, 255));
    cboOperator = new QComboBox(searchFrame);
    cboOperator->setGeometry(tw(120, 1060, 3100, 315));
    auto* l3 = new QLabel("Value or Expression", searchFrame);
    l3->setGeometry(tw(120, 1400, 3100, 255));
    txtValue = new QLineEdit(searchFrame);
    txtValue->setGeometry(tw(120, 1640, 3100, 315));
    txtValue->installEventFilter(this);
    cmdSearch = button(searchFrame, "&Find", tw(120, 1980, 900, 300));
    cmdSum = button(searchFrame, "Su&m", tw(1080, 1980, 900, 300));
    cmdRefGrid = button(searchFrame, "R&efresh Grid", tw(2040, 1980, 1200, 300));
    connect(cmdSearch, &QPushButton::clicked, this, &ListBrowser::cmdSearch_Click);
    connect(cmdSum, &QPushButton::clicked, this, &ListBrowser::cmdSum_Click);
    connect(cmdRefGrid, &QPushButton::clicked, this, &ListBrowser::cmdRefGrid_Click);

    // "Multiple Select Functions"
    auto* multi = new QGroupBox("Multiple Select Functions", this);
    multiFrame_ = multi;
    multi->setGeometry(tw(6880, 4000, 3000, 2300));
    cmdDelete = button(multi, "Delete", tw(120, 300, 850, 450), "Delete the ticked rows");
    cmdPrint = button(multi, "Print", tw(1060, 300, 700, 450));
    cmdPrintPopup = button(multi, "^", tw(1760, 300, 250, 450));
    auto* printFrame = new QGroupBox(multi);
    printFrame->setGeometry(tw(120, 900, 2760, 1300));
    cmdPrintScreen = button(printFrame, "Print List", tw(100, 150, 1000, 450), "Print the list");
    optPortrait = new QRadioButton("Portrait", printFrame);
    optPortrait->setGeometry(tw(1200, 120, 1400, 255));
    optLandscape = new QRadioButton("Landscape", printFrame);
    optLandscape->setGeometry(tw(1200, 400, 1400, 255));
    auto* capLabel = new QLabel("Caption:", printFrame);
    capLabel->setGeometry(tw(100, 760, 700, 255));
    txtCaption = new QLineEdit(printFrame);
    txtCaption->setGeometry(tw(800, 720, 1850, 315));
    connect(cmdDelete, &QPushButton::clicked, this, &ListBrowser::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &ListBrowser::cmdPrint_Click);
    connect(cmdPrintPopup, &QPushButton::clicked, this, &ListBrowser::cmdPrintPopup_Click);
    connect(cmdPrintScreen, &QPushButton::clicked, this, &ListBrowser::cmdPrintScreen_Click);

    gridReports = new QListWidget(this);
    gridReports->hide();
    connect(gridReports, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { gridReports_Click(gridReports->row(it)); });

    // Right-hand column.
    cmdCustomize = button(this, "Customize", tw(9960, 4080, 1740, 380), "Choose the columns");
    cmdHelp = button(this, "Help", tw(9960, 4500, 1740, 380));
    auto* total = new QLabel("Total Records:", this);
    total->setGeometry(tw(9960, 4940, 1300, 255));
    Label8 = new QLabel("0", this);
    Label8->setGeometry(tw(11260, 4940, 600, 255));
    cmdGoTo = button(this, "Go To", tw(9960, 5260, 1740, 380), "Show the highlighted record on its entry screen");
    cmdEntryForm = button(this, "Entry Form", tw(9960, 5680, 1740, 380), "Open the entry screen");
    cmdXLS = button(this, "Excel", tw(9960, 6100, 850, 380), "Export to Excel");
    cmdClose = button(this, "&Close", tw(10850, 6100, 850, 380));
    connect(cmdCustomize, &QPushButton::clicked, this, &ListBrowser::cmdCustomize_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &ListBrowser::cmdHelp_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { cmdGoTo_Click(); });
    connect(cmdEntryForm, &QPushButton::clicked, this, [this] { cmdEntryForm_Click(); });
    connect(cmdXLS, &QPushButton::clicked, this, &ListBrowser::cmdXLS_Click);
    connect(cmdClose, &QPushButton::clicked, this, &ListBrowser::cmdClose_Click);

    auto* legend1 = new QLabel("If Grid Check Box is Grey with", this);
    legend1->setGeometry(tw(60, 6400, 2900, 255));
    auto* legend2 = new QLabel("exclamation mark then another workstation has selected the record.", this);
    legend2->setGeometry(tw(3000, 6400, 6900, 255));

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &ListBrowser::Timer1_Timer);
}

void ListBrowser::load()
{
    engine_.setTop(0);
    keptTop_ = 0;
    gridMode_ = "Load";
    RetrieveRegistrySettings();
    GetSortType();
    cboOperator->addItems(operatorEntries());
    cboOperator->setCurrentIndex(0);
    optPortrait->setChecked(true);
    Timer1->start();
}

// --- the query and the page ---------------------------------------------------------

QStringList ListBrowser::shownFromCombo1() const
{
    QStringList shown;
    for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->itemText(i) != "Select") shown << Combo1->itemText(i);
    return shown;
}

QStringList ListBrowser::headerTexts() const
{
    QStringList out;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
        auto* it = MSFlexGrid1->horizontalHeaderItem(c);
        out << (it ? it->text() : QString());
    }
    return out;
}

void ListBrowser::applyWidths()
{
    settingWidths_ = true;
    for (int c = 0; c < MSFlexGrid1->columnCount() && c < widths_.size(); ++c)
        MSFlexGrid1->setColumnWidth(c, widths_[c] / kTwips);
    settingWidths_ = false;
}

void ListBrowser::setColumnWidth(int col, int twips)
{
    if (col < 0 || col >= widths_.size()) return;
    widths_[col] = twips;
    applyWidths();
}

void ListBrowser::DoSql()
{
    // A query the database refuses leaves the list as it was.
    engine_.run(shownFromCombo1());
    const QStringList h = engine_.headers();
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setColumnCount(h.size());
    MSFlexGrid1->setHorizontalHeaderLabels(h);
    while (widths_.size() < h.size()) widths_ << 1500;
    while (widths_.size() > h.size()) widths_.removeLast();
    applyWidths();
    afterQuery(true);
}

void ListBrowser::DoPartialSql()
{
    engine_.rerun();
    afterQuery(false);
}

void ListBrowser::afterQuery(bool enableButtons)
{
    const int n = engine_.count();
    Label8->setText(QString::number(n));
    if (n > 0) {
        VScroll1->setEnabled(n >= 15);
        keepSortListOnSortColumn();
        if (enableButtons) EnableButtons();
    } else {
        DisableButtons();
        VScroll1->setEnabled(false);
    }
    showResult(enableButtons);
}

void ListBrowser::showResult(bool)
{
    const int n = engine_.count();
    const ScrollRange r = scrollRange(n);
    vScrollMax_ = r.max;
    scrollScale_ = r.scale;
    engine_.clampTopToCount();
    settingScroll_ = true;
    VScroll1->setRange(0, std::max(0, r.max));
    VScroll1->setPageStep(r.largeChange);
    VScroll1->setValue(scrollValueForTop(engine_.top(), n, r));
    settingScroll_ = false;
    Label8->setText(QString::number(n));
    FillGrid();
}

void ListBrowser::keepSortListOnSortColumn()
{
    const int i = Combo1->findText(engine_.sortColumn(), Qt::MatchExactly);
    Combo1->setCurrentIndex(i >= 0 && !engine_.sortColumn().isEmpty() ? i : 0);
    GetSortType();
    lastSortChoice_ = Combo1->currentText();
}

void ListBrowser::DoSqlAgain()
{
    const QStringList h = headerTexts();
    Combo1->clear();
    cboField->clear();
    const QStringList hidden = definition().leadingColumns().mid(1);   // Index and the extra keys
    for (int c = 0; c + 1 < h.size(); ++c) {
        if (hidden.contains(h[c])) continue;
        Combo1->addItem(h[c]);
        if (h[c] != "Select") cboField->addItem(h[c]);
    }
    Combo1->setCurrentIndex(0);
    cboField->setCurrentIndex(0);
    DoSql();
}

bool ListBrowser::gridShowsHBar() const
{
    int total = 0;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) total += MSFlexGrid1->columnWidth(c);
    return total > MSFlexGrid1->width() - 2 * MSFlexGrid1->frameWidth();
}

int ListBrowser::gridRows() const { return MSFlexGrid1->rowCount() + 1; }

QString ListBrowser::gridText(int row, int col) const
{
    if (row == 0) {
        auto* it = MSFlexGrid1->horizontalHeaderItem(col);
        return it ? it->text() : QString();
    }
    auto* it = MSFlexGrid1->item(row - 1, col);
    return it ? it->text() : QString();
}

int ListBrowser::topRow() const { return MSFlexGrid1->verticalScrollBar()->value() + 1; }

void ListBrowser::highlight(int row)
{
    currentRow_ = row;
    if (row < 1 || row > MSFlexGrid1->rowCount()) return;
    gridFilling_ = true;
    MSFlexGrid1->setCurrentCell(row - 1, std::min(1, MSFlexGrid1->columnCount() - 1));
    MSFlexGrid1->selectRow(row - 1);
    gridFilling_ = false;
}

void ListBrowser::FillGrid()
{
    if (engine_.top() < 1) engine_.setTop(0);
    const int n = engine_.count();
    if (n == 0) {
        MSFlexGrid1->setRowCount(0);
        layout_ = PageLayout{};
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
        const QStringList cells = p >= 0 ? engine_.rowCells(p) : QStringList();
        for (int c = 0; c < cols; ++c) {
            auto* it = new QTableWidgetItem(p >= 0 ? cells.value(c, " ") : QString());
            if (c == 0) it->setTextAlignment(Qt::AlignCenter);
            else if (definition().isMoney(h.value(c)) && !it->text().trimmed().isEmpty())
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r - 1, c, it);
        }
    }
    gridFilling_ = true;
    highlight(highlightRow(currentRow_, layout_.rows, n, hBar));
    gridFilling_ = true;
    MSFlexGrid1->verticalScrollBar()->setValue(layout_.topRow - 1);
    gridFilling_ = false;
    MSFlexGrid1->setUpdatesEnabled(true);
    if (MSFlexGrid1->isVisible() && !customizeOpen_) MSFlexGrid1->setFocus();
}

void ListBrowser::EnableButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSort1, cmdSort2, cmdSearch, cmdCustomize, cmdDelete, cmdPrint,
                                                      cmdPrintScreen, cmdSum, optPortrait, optLandscape, cmdXLS})
        w->setEnabled(true);
}

void ListBrowser::DisableButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSort1, cmdSort2, cmdSearch, cmdCustomize, cmdDelete, cmdPrint,
                                                      cmdPrintScreen, cmdSum, optPortrait, optLandscape, cmdXLS})
        w->setEnabled(false);
}

void ListBrowser::GetSortType()
{
    switch (engine_.sortTypeOf(Combo1->currentText())) {
    case SortType::Date:
        optText->setAutoExclusive(false);
        optText->setChecked(false);
        optNumeric->setChecked(false);
        optText->setAutoExclusive(true);
        optText->setEnabled(false);
        optNumeric->setEnabled(false);
        break;
    case SortType::Number:
        optText->setEnabled(true);
        optNumeric->setEnabled(true);
        optNumeric->setChecked(true);
        break;
    case SortType::String:
        optText->setEnabled(true);
        optNumeric->setEnabled(true);
        optText->setChecked(true);
        break;
    }
}

void ListBrowser::VScroll1_Change(int value)
{
    if (settingScroll_) return;
    engine_.setTop(topForScrollValue(value, engine_.count(), VScroll1->maximum(), gridShowsHBar()));
    FillGrid();
}

// --- layouts ---------------------------------------------------------------------------

void ListBrowser::RetrieveRegistrySettings()
{
    auto* store = state().settings;
    std::optional<GridLayout> stored;
    if (store) stored = loadLayout(*store, definition());
    const GridLayout layout = stored ? *stored : definition().builtInLayout;
    const QStringList shown = shownColumns(layout, definition().leadingCount());
    Combo1->clear();
    cboField->clear();
    Combo1->addItem("Select");
    Combo1->addItems(shown);
    cboField->addItems(shown);
    widths_.clear();
    for (const auto& c : layout) widths_ << c.width;
    DoSql();
    Combo1->setCurrentIndex(0);
    cboField->setCurrentIndex(0);
    lastSortChoice_ = Combo1->currentText();
}

void ListBrowser::SaveSettingsToRegistry()
{
    auto* store = state().settings;
    if (!store) return;
    GridLayout g;
    const QStringList h = headerTexts();
    for (int c = 0; c < h.size(); ++c) g << ColumnWidth{h[c], widths_.value(c)};
    saveLayout(*store, definition(), g);
}

// --- lifecycle ---------------------------------------------------------------------------

void ListBrowser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (activeHooked_) return;
    activeHooked_ = true;
    // Inside the main window the screen's activation is its sub-window's.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->mdiArea()) {
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
            static_cast<void>(w == sub ? (Form_Activate(), 0) : (Form_Deactivate(), 0));
        });
    }
    Form_Activate();
}

void ListBrowser::Form_Activate()
{
    if (unloaded_) return;
    refillReportPicker();
    if (gridMode_ != "Load") {
        engine_.setTop(keptTop_);
        DoSqlAgain();
        if (currentRow_ < gridRows()) highlight(currentRow_);
    } else {
        gridMode_.clear();
        FillGrid();
    }
}

void ListBrowser::Form_Deactivate() { keptTop_ = engine_.top(); }

void ListBrowser::Form_Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    Timer1->stop();
    Hourglass h;
    engine_.unload();
    SaveSettingsToRegistry();
}

void ListBrowser::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    QWidget::closeEvent(e);
}

void ListBrowser::cmdClose_Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void ListBrowser::cmdRefGrid_Click()
{
    Hourglass h;
    engine_.refresh();
    DoSqlAgain();
    if (gridRows() >= 2) highlight(currentRow_);
}

// --- search, sort, sum ---------------------------------------------------------------------

void ListBrowser::txtValue_LostFocus() { txtValue->setText(acuteApostrophes(txtValue->text())); }

void ListBrowser::cmdSearch_Click()
{
    txtValue_LostFocus();
    const QString column = cboField->currentText();
    ListEngine::SearchResult r;
    {
        Hourglass h;
        r = engine_.search(column, cboOperator->currentText(), txtValue->text());
    }
    if (r == ListEngine::SearchResult::Refused || r == ListEngine::SearchResult::Failed) return;
    DoSqlAgain();
    const int i = cboField->findText(column, Qt::MatchExactly);
    if (i >= 0) cboField->setCurrentIndex(i);
}

void ListBrowser::sortClicked(bool descending)
{
    const QString column = Combo1->currentText();
    ListEngine::SortResult r;
    {
        Hourglass h;
        r = engine_.sort(column, descending, optNumeric->isChecked() && optNumeric->isEnabled());
    }
    if (r != ListEngine::SortResult::Sorted) return;
    settingScroll_ = true;
    VScroll1->setValue(0);
    settingScroll_ = false;
    DoSqlAgain();
    const int i = Combo1->findText(column, Qt::MatchExactly);
    if (i >= 0) Combo1->setCurrentIndex(i);
}

void ListBrowser::Combo1_Click()
{
    if (Combo1->currentText() == lastSortChoice_) return;
    GetSortType();
    lastSortChoice_ = Combo1->currentText();
}

void ListBrowser::cmdSum_Click()
{
    Hourglass h;
    txtValue->setText(engine_.sumText(cboField->currentText()));
}

// --- marks and grid movement -----------------------------------------------------------------

void ListBrowser::MSFlexGrid1_Click(int row, int col)
{
    currentRow_ = row;
    if (col != 0) return;
    if (row == 0) {
        {
            Hourglass h;
            engine_.clickMarkHeader();
        }
        const int keep = currentRow_;
        FillGrid();
        highlight(std::min(keep, gridRows() - 1));
        return;
    }
    const QString shown = gridText(row, 0);
    if (shown == "!") return;
    const int position = layout_.positionOf(row);
    if (position < 0) return;   // a spacer row stands for no record
    {
        Hourglass h;
        engine_.clickMarkRow(position, shown);
    }
    FillGrid();
    highlight(row);
}

bool ListBrowser::gridKey(int key)
{
    const int n = engine_.count();
    if (!hasSpacers(n, gridShowsHBar())) return false;   // a short list moves inside the grid
    const int cur = currentRow_ > 0 ? currentRow_ : layout_.topRow;
    const int rows = layout_.rows;
    const bool hBar = gridShowsHBar();
    // The last record row in view: 15 with the horizontal bar, 16 without.
    const int lastInView = hBar ? 15 : 16;
    int target = cur;
    bool down = false, up = false;
    switch (key) {
    case Qt::Key_Down: target = cur + 1; if (cur < lastInView && cur + 1 < rows - 1) return false; break;
    case Qt::Key_Up: target = cur - 1; if (cur > 2) return false; break;
    case Qt::Key_PageDown: target = rows - 1; down = true; break;
    case Qt::Key_PageUp: target = 1; up = true; break;
    default: return false;
    }
    const PageStep s = pageStep(target, rows, engine_.top(), n, hBar, down, up);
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

void ListBrowser::Timer1_Timer()
{
    // The last column (ToNumber) stays hidden: a width given to it goes to the one before.
    const int last = MSFlexGrid1->columnCount() - 1;
    if (last >= 1 && widths_.value(last) != 0) {
        widths_[last - 1] += widths_[last];
        widths_[last] = 0;
        applyWidths();
    }
    const int n = engine_.count();
    const bool hBar = gridShowsHBar();
    VScroll1->setVisible(hasSpacers(n, hBar));
    if (!hBar && n >= 15 && engine_.top() == n - kPageRows) {
        // Without the horizontal bar fifteen records are in view: show them all.
        engine_.setTop(engine_.top() - 1);
        FillGrid();
    } else if (hBar != hBarAtFill_ && n > 0) {
        FillGrid();
    }
    settingScroll_ = true;
    VScroll1->setMaximum(std::max(0, (!hBar && n >= 16) ? vScrollMax_ - 1 : vScrollMax_));
    settingScroll_ = false;
}

void ListBrowser::moveColumn(int from, int to)
{
    const int cols = MSFlexGrid1->columnCount();
    const int lead = definition().leadingCount();
    if (from < lead || to < lead || from >= cols - 1 || to >= cols - 1) return;
    Hourglass h;
    QStringList headers = headerTexts();
    headers.move(from, to);
    widths_.move(from, to);
    QStringList shown;
    for (int c = lead; c < cols - 1; ++c) shown << headers[c];
    Combo1->clear();
    Combo1->addItem("Select");
    Combo1->addItems(shown);
    DoSql();
    DoSqlAgain();
}

bool ListBrowser::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & Qt::AltModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
            if (altKey(QChar('A' + (k->key() - Qt::Key_A)))) return true;
        if (o == MSFlexGrid1 && k->modifiers() == Qt::NoModifier && gridKey(k->key())) return true;
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {   // Close is the cancel button
            cmdClose_Click();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && o == txtValue) txtValue_LostFocus();
    if (e->type() == QEvent::FocusIn && o == Combo1) lastSortChoice_ = Combo1->currentText();
    if (e->type() == QEvent::Wheel && o == MSFlexGrid1->viewport()) {
        QApplication::sendEvent(VScroll1, e);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

bool ListBrowser::altKey(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'D': cmdDelete_Click(); return true;
    case 'I': cmdPrint_Click(); return true;
    case 'N': cmdPrintScreen_Click(); return true;
    case 'U': cmdCustomize_Click(); return true;
    case 'H': cmdHelp_Click(); return true;
    case 'T': cmdGoTo_Click(); return true;
    case 'G': cmdEntryForm_Click(); return true;
    case 'C': cmdClose_Click(); return true;
    default: return false;
    }
}

// --- multi-row commands ------------------------------------------------------------------------

void ListBrowser::cmdDelete_Click()
{
    const auto r = engine_.deleteMarked([this](int remaining) {
        Label8->setText(QString::number(remaining));
        Label8->repaint();
    });
    Q_UNUSED(r);
    afterQuery(false);
}

QString ListBrowser::reportChoice() const
{
    const auto& rep = definition().reports;
    auto* store = engine_.state().settings;
    if (!store) return rep.defaultChoice;
    return store->read(data::keys::kReports, data::keys::kProgramSection, rep.settingKey, rep.defaultChoice);
}

void ListBrowser::refillReportPicker()
{
    const auto& rep = definition().reports;
    gridReports->clear();
    const QStringList entries = reportEntries(definition(), state().programFolder);
    gridReports->addItems(entries);
    auto* store = state().settings;
    const QString stored = reportChoice();
    const int i = entries.indexOf(stored);
    if (i >= 0) gridReports->setCurrentRow(i);
    else if (!entries.isEmpty() && store)
        store->write(data::keys::kReports, data::keys::kProgramSection, rep.settingKey, entries.first());
    const int rowH = 16;
    const int shownRows = std::clamp(int(entries.size()), 1, 9);
    const int height = shownRows * rowH + 4;
    const QPoint at = cmdPrintPopup->mapTo(this, QPoint(0, 0));
    gridReports->setGeometry(at.x() - px(2895) + cmdPrintPopup->width(), at.y() - height - 7, px(2895), height);
    if (!entries.isEmpty()) cmdPrint->setToolTip("Print " + reportChoice());
}

void ListBrowser::cmdPrintPopup_Click()
{
    if (gridReports->isVisible()) {
        gridReports->hide();
        return;
    }
    const int i = gridReports->findItems(reportChoice(), Qt::MatchExactly).isEmpty()
                      ? -1
                      : gridReports->row(gridReports->findItems(reportChoice(), Qt::MatchExactly).first());
    if (i >= 0) gridReports->setCurrentRow(i);
    gridReports->raise();
    gridReports->show();
}

void ListBrowser::gridReports_Click(int row)
{
    const QString text = row >= 0 && row < gridReports->count() ? gridReports->item(row)->text() : QString();
    if (!text.isEmpty() && state().settings)
        state().settings->write(data::keys::kReports, data::keys::kProgramSection, definition().reports.settingKey,
                                text);
    cmdPrint->setToolTip("Print " + text);
    gridReports->hide();
}

void ListBrowser::cmdPrint_Click()
{
    Hourglass h;
    if (engine_.count() == 0) return;
    const auto& def = definition();
    // Only this workstation's ticks on the list's rows are printed.
    QVariantList p{engine_.rowMark()};
    p << engine_.where().params();
    const QString listRows = "SELECT " + qualified(def.table, "Index") + " FROM " + data::quoteName(def.table)
                             + engine_.where().sql();
    bool any = false;
    try {
        any = state()
                  .gDatabase
                  ->scalar("SELECT 1 FROM " + data::quoteName(def.table) + " WHERE [Select] = ? AND [Index] IN ("
                               + listRows + ")",
                           p)
                  .isValid();
    } catch (const data::DbError&) {
    }
    if (!any) {
        state().prompt->info("No Record has been selected for Printing. To Print a Record, click the Check Box next "
                             "to the Row you wish to Print.");
        return;
    }
    const QString choice = reportChoice();
    const QString selection = markSelection(def.table, engine_.rowMark());
    if (!def.reports.labelsEntry.isEmpty() && choice == def.reports.labelsEntry) {
        if (services_) services_->showMailingLabels(selection, def.reports.labelSort);
        return;
    }
    if (!choice.endsWith(".rpt")) return;   // a text entry prints nothing
    QString error;
    const ReportRequest req{reportPath(def, state().programFolder, choice), selection, true};
    if (!services_ || !services_->runReport(req, &error))
        state().prompt->error("Error Printing Report.");
}

void ListBrowser::cmdPrintScreen_Click() { PrintGrid(!optPortrait->isChecked()); }

void ListBrowser::PrintGrid(bool landscape)
{
    ListPrintout job;
    job.headers = headerTexts();
    job.widths = widths_;
    job.caption = txtCaption->text();
    job.landscape = landscape;
    std::unique_ptr<ProgressBox> progress;
    try {
        Hourglass h;
        if (!services_) throw std::runtime_error("No printer is available.");
        auto printer = services_->printer(landscape);
        if (!printer) throw std::runtime_error("No printer is available.");
        progress = services_->showProgress();
        printList(engine_, job, *printer, progress.get(), state().gPrintCancel,
                  [] { QCoreApplication::processEvents(); });
        progress.reset();
    } catch (const std::exception& e) {
        progress.reset();
        state().prompt->error("An Error has been encountered. " + QString::fromUtf8(e.what()));
    }
}

void ListBrowser::cmdCustomize_Click()
{
    frmCustomize dlg(*this, definition().word, this);
    dlg.exec();
}

void ListBrowser::cmdHelp_Click()
{
    if (!services_ || !services_->showHelp(definition().helpContext))
        state().prompt->error("Unable to find the Help Topic. If the problem persists, then copy the Dictalyne.chm "
                              "file from the Dictalyne CD to the Dictalyne application folder on your hard drive.");
}

void ListBrowser::cmdXLS_Click()
{
    if (!services_) return;
    ExportRequest r;
    r.headers = headerTexts();
    r.widths = widths_;
    r.firstColumn = definition().firstExportColumn;
    r.sheetName = definition().sheetName;
    r.query = engine_.query();
    r.params = engine_.params();
    services_->exportList(r);
}

// --- the column chooser's view of this list ---------------------------------------------------

QList<GridColumn> ListBrowser::chooserGrid(const QString&) const
{
    QList<GridColumn> out;
    const QStringList h = headerTexts();
    for (int c = 0; c < h.size(); ++c) out << GridColumn{h[c], widths_.value(c)};
    return out;
}

void ListBrowser::setChosenColumns(const QString&, const QStringList& shown, const QList<int>& widths)
{
    Combo1->clear();
    cboField->clear();
    Combo1->addItem("Select");
    Combo1->addItems(shown);
    cboField->addItems(shown);
    widths_ = widths;
    MSFlexGrid1->setColumnCount(widths.size());
    applyWidths();
}

void ListBrowser::selectFirstEntries(const QString&)
{
    Combo1->setCurrentIndex(0);
    Combo1_Click();
    cboField->setCurrentIndex(0);
}

} // namespace grids
