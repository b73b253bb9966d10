#include "grids/ListBrowser.h"

#include "ui/FileFailures.h"
#include "grids/MarkColumn.h"
#include "ui/ControlWatch.h"
#include "ui/HeldInput.h"
#include "ui/Controls.h"
#include "ui/Pictures.h"
#include "app/FileBusyWait.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"

#include "ui/ControlWatch.h"
#include "ui/AmountCells.h"
#include "ui/Hourglass.h"
#include "ui/LineFit.h"
#include "ui/ProgramFocus.h"
#include "grids/ColumnLayout.h"
#include "ui/Twips.h"
#include "grids/ListPrinter.h"
#include "grids/ListReports.h"
#include "grids/SortSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPalette>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace grids {

namespace {


// The list, with its own vertical bar at its right, above the frames.
constexpr int kListWidth = 11695;
constexpr int kListHeight = 3940;
// The screen's inside as designed: the list and the controls under it.
constexpr QSize kDesignedSize(ui::tw(11685), ui::tw(6990));
// "Total Records:" and its count, from the caption's left to the count's right.
constexpr int kCountLeft = 9240;
constexpr int kCountRight = 10440 + 735;
constexpr int kCaptionWidth = 1335;   // "Total Records:" as designed
// The legend of the grey "!": its start beside the box's picture, the whole
// sentence. The box is grey on a row held anywhere, by this computer's own
// edit too, so the sentence names the lock without saying whose. It fills
// the three lines the screen has for it.
constexpr const char* kLegendStart = "If Grid Check Box is Grey with";
constexpr const char* kLegend =
    "If Grid Check Box is Grey with exclamation mark then the record is locked or another workstation has "
    "selected it.";

using ui::Hourglass;

// A face or a colour set on a widget itself, so that what its parent is given
// does not reach it.
QFont ownFont(QFont f, bool bold, double points)
{
    f.setBold(bold);
    f.setPointSizeF(points);
    return f;
}

void ownTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The look of the archived payments list: the large frames' captions in bold
// navy 9.75 points, "Sort Options" in bold 8.25, the lists' labels in purple;
// every other control in the frames keeps the screen's plain face and colour.
// The three captions share one size: where one of them would not fit its
// frame in this face, all three step down together (to three quarters at most).
void navyCaptions(std::initializer_list<QGroupBox*> frames, const QList<QLabel*>& labels)
{
    constexpr double kCaptionPoints = 9.75, kOptionsPoints = 8.25;
    for (QGroupBox* frame : frames) {
        const QColor text = frame->palette().color(QPalette::WindowText);
        // Each control's own face read before any is set, so the options in
        // "Sort Options" keep the plain face rather than its caption's.
        std::vector<std::pair<QWidget*, QFont>> faces;
        for (QWidget* c : frame->findChildren<QWidget*>()) {
            const bool options = c->objectName() == "fraSortOptions";
            faces.emplace_back(c, ownFont(c->font(), options, options ? kOptionsPoints : c->font().pointSizeF()));
        }
        for (const auto& [c, face] : faces) {
            c->setFont(face);
            ownTextColour(c, text);
        }
    }
    double points = kCaptionPoints;
    for (QGroupBox* frame : frames) {
        const ui::FittedLine fitted =
            ui::fitLine(frame->title(), ownFont(frame->font(), true, kCaptionPoints), frame->width() - 16, false, frame);
        points = std::min(points, std::max(fitted.font.pointSizeF(), kCaptionPoints * 0.75));
    }
    for (QGroupBox* frame : frames) {
        frame->setFont(ownFont(frame->font(), true, points));
        ownTextColour(frame, QColor(0, 0, 128));
    }
    for (QLabel* l : labels) ownTextColour(l, QColor(128, 0, 128));
}

QPushButton* button(QWidget* parent, const QString& text, QRect r, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAutoDefault(false);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

} // namespace


// The count and its caption share the column's width: the count shows whole
// in its own type, "Total Records: 100000" and never "1000(", the caption
// giving up room (its type down to three quarters, then its end) where the
// column holds no more.
void ListBrowser::showCount(int n)
{
    const QString text = QString::number(n);
    // A count of as many digits as the one laid out shows in the same places
    // and type: a command counting down through thousands of rows only
    // changes the digits, and measures nothing.
    if (text.size() == countLaidOutDigits_) {
        Label8->setText(text);
        return;
    }
    // Laid out for the widest count of as many digits, which holds them all:
    // the designed 735 twips hold five digits, and a count of 100,000 rows or
    // more would be cut off, so a longer count takes the room to its left.
    const QFont own = ui::figureFont(Label8);
    const QString widest = ui::widestDigits(text.size(), own, Label8);
    const int left = ui::tw(kCountLeft), width = ui::tw(kCountRight - kCountLeft), gap = 4;
    const int countWidth = QFontMetrics(own).horizontalAdvance(widest) + 2;
    // The count at its own place while it and the caption, whole, fit there (a
    // longer count starts further left); else the caption keeps what room it
    // needs and the count follows it. The caption's label is two pixels wider
    // than its text, as the count's is.
    const int countLeft = std::min(ui::tw(10440), left + width - countWidth);
    ui::FittedLine fitted =
        ui::fitLine("Total Records:", totalRecordsFont_, countLeft - left - gap - 2, false, lblTotalRecords_);
    if (!fitted.whole)
        fitted = ui::fitLine("Total Records:", totalRecordsFont_, std::max(width / 2, width - countWidth - gap) - 2, false,
                             lblTotalRecords_);
    lblTotalRecords_->setFont(fitted.font);
    lblTotalRecords_->setText(fitted.text);
    lblTotalRecords_->setToolTip(fitted.whole ? QString() : QString("Total Records:"));
    const int captionWidth = QFontMetrics(fitted.font).horizontalAdvance(fitted.text) + 2;
    const int top = lblTotalRecords_->y(), height = lblTotalRecords_->height();
    const int countAt = std::max(countLeft, left + captionWidth + gap);
    // The caption's label keeps its designed width while the count stands at
    // its own place (made after it, the count stands over the part they
    // share, as designed); beside a count moved left for its digits, or
    // fitted smaller, it takes only the room its text needs.
    const bool asDesigned = fitted.whole && countAt == ui::tw(10440);
    lblTotalRecords_->setGeometry(left, top, asDesigned ? std::max(captionWidth, ui::tw(kCaptionWidth)) : captionWidth,
                                  height);
    Label8->setGeometry(countAt, Label8->y(), left + width - countAt, Label8->height());
    // Where the column is too narrow for the widest in its own type, each
    // count is fitted as it comes.
    ui::showFigure(Label8, widest);
    const bool holdsAll = Label8->toolTip().isEmpty() && Label8->font() == own;
    ui::showFigure(Label8, text);
    countLaidOutDigits_ = holdsAll ? int(text.size()) : -1;
}

ListBrowser::ListBrowser(ListDefinition def, app::AppState& state, ListServices* services, QWidget* parent)
    : ListBrowser(QList<ListDefinition>{std::move(def)}, state, services, parent)
{
}

ListBrowser::ListBrowser(QList<ListDefinition> views, app::AppState& state, ListServices* services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services)
{
    Q_ASSERT(!views.isEmpty());
    setWindowTitle(views.first().caption);
    for (auto& d : views) addView(std::move(d));
    bindView();
    buildControls();
    // The screen sees every key before its controls; its Alt letters go
    // before the menu bar's.
    qApp->installEventFilter(this);
    ui::altKeys(
        this, [this](int key) { return key >= Qt::Key_A && key <= Qt::Key_Z && altLetters().contains(QChar(key)); },
        [this](int key) { altKey(QChar(key)); });
    load();
}

ListBrowser::~ListBrowser()
{
    qApp->removeEventFilter(this);
    if (!unloaded_) Form_Unload();
    // Its controls go next, in ~QWidget: nothing of their going reaches the
    // handlers of a list whose own part is gone by then.
    ui::stillForTeardown(this);
}

void ListBrowser::addView(ListDefinition def)
{
    auto* v = new ListView(std::move(def), state_, this);
    v->place(ui::twipRect(0, 0, kListWidth, kListHeight));
    v->setVisible(views_.empty());
    // The first view's grid is MSFlexGrid1, a second view's MSFlexGrid2.
    v->MSFlexGrid1->setObjectName("MSFlexGrid" + QString::number(views_.size() + 1));
    connect(v, &ListView::queried, this, [this, v](bool enable) {
        if (v == views_[active_]) afterQuery(enable);
    });
    connect(v, &ListView::columnsMoved, this, [this, v] {
        if (v == views_[active_]) DoSqlAgain();
    });
    views_.push_back(v);
}

void ListBrowser::bindView()
{
    MSFlexGrid1 = view().MSFlexGrid1;
    VScroll1 = view().VScroll1;
    HScroll1 = view().HScroll1;
    Timer1 = view().Timer1;
}

ListView* ListBrowser::viewFor(const QString& word)
{
    for (ListView* v : views_)
        if (v->definition().word == word) return v;
    return &view();
}

void ListBrowser::showView(int i)
{
    if (i < 0 || i >= viewCount() || i == active_ || unloaded_) return;
    SaveSettingsToRegistry();
    view().Timer1->stop();
    view().hide();
    active_ = i;
    bindView();
    sortSearch_->setView(&view());
    view().show();
    RetrieveRegistrySettings();
    refillReportPicker(true);
    view().Timer1->start();
}

void ListBrowser::buildControls()
{
    resize(kDesignedSize);
    const ListDefinition& d = definition();

    // "Column Sort" and "Column Search"
    auto* sortFrame = new QGroupBox("Column Sort", this);
    sortFrame->setObjectName("fraColumnSort");
    ui::place(sortFrame, 120, 4080, 2775, 1935);
    auto* searchFrame = new QGroupBox("Column Search", this);
    searchFrame->setObjectName("fraColumnSearch");
    ui::place(searchFrame, 3000, 4080, 2895, 2655);
    sortSearch_ = new SortSearch(&view(), sortFrame, searchFrame, {}, this);
    Combo1 = sortSearch_->Combo1;
    cboField = sortSearch_->cboField;
    cboOperator = sortSearch_->cboOperator;
    txtValue = sortSearch_->txtValue;
    optText = sortSearch_->optText;
    optNumeric = sortSearch_->optNumeric;
    cmdSort1 = sortSearch_->cmdSort1;
    cmdSort2 = sortSearch_->cmdSort2;
    cmdSearch = sortSearch_->cmdSearch;
    cmdSum = sortSearch_->cmdSum;
    cmdRefGrid = button(searchFrame, "R&efresh Grid", ui::twipRect(1680, 2240, 1095, 325));
    cmdRefGrid->setObjectName("cmdRefGrid");
    onCommand(cmdRefGrid, [this] { cmdRefGrid_Click(); });

    // "Multiple Select Functions": Delete across the top (or beside a screen's
    // own command, see besideDelete), the report's Print with its picker's
    // button, and the list printout in a frame of its own.
    // The list's command buttons show their picture with their label beside
    // it, not the picture alone: the label says what a button does without
    // hovering over it, and underlines the letter of its Alt key, which a
    // picture alone cannot show.
    auto* multi = new QGroupBox("Multiple Select Functions", this);
    multi->setObjectName("fraMultipleSelect");
    multiFrame_ = multi;
    ui::place(multi, 6000, 4080, 2895, 2655);
    const int deleteTop = d.printOnTop ? 960 : 360, printTop = d.printOnTop ? 360 : 960;   // in the frame
    cmdDelete = button(multi, {}, ui::twipRect(240, deleteTop, 2415, 460));
    cmdDelete->setObjectName("cmdDelete");
    ui::showPictureAndLabel(cmdDelete, "delete", "&Delete Selected Records");
    // Print ends where its picker's button begins (the design lays it 15 twips under that button).
    cmdPrint = button(multi, {}, ui::twipRect(240, printTop, 2160, 465));
    cmdPrint->setObjectName("cmdPrint");
    // Its tool tip names the chosen report once the report list is filled.
    ui::showPictureAndLabel(cmdPrint, "print", "Pr&int Selected Records");
    cmdPrintPopup = button(multi, {}, ui::twipRect(2400, printTop, 255, 465));
    cmdPrintPopup->setObjectName("cmdPrintPopup");
    ui::showPicture(cmdPrintPopup, "choose-report", "Choose the report");
    auto* printFrame = new QGroupBox(multi);
    printFrame->setObjectName("fraPrintList");
    ui::place(printFrame, 240, 1440, 2415, 1035);
    cmdPrintScreen = button(printFrame, {}, ui::twipRect(120, 135, 900, 420));
    cmdPrintScreen->setObjectName("cmdPrintScreen");
    ui::showPictureAndLabel(cmdPrintScreen, "print", "Print Scree&n", "Print the list");
    optPortrait = new QRadioButton("Portrait", printFrame);
    optPortrait->setObjectName("optPortrait");
    ui::place(optPortrait, 1080, 120, 1275, 255);
    optLandscape = new QRadioButton("Landscape", printFrame);
    optLandscape->setObjectName("optLandscape");
    ui::place(optLandscape, 1080, 390, 1275, 255);
    auto* capLabel = new QLabel("Caption:", printFrame);
    ui::place(capLabel, 120, 675, 660, 255);
    txtCaption = new QLineEdit(printFrame);
    txtCaption->setObjectName("txtCaption");
    ui::place(txtCaption, 780, 645, 1515, 285);
    // The box starts after its label's text, which in this font can be wider
    // than the label's place; the box's right edge stays.
    capLabel->resize(std::max(capLabel->width(), capLabel->sizeHint().width()), capLabel->height());
    if (capLabel->geometry().right() + 3 > txtCaption->x())
        txtCaption->setGeometry(QRect(QPoint(capLabel->geometry().right() + 3, txtCaption->y()),
                                      txtCaption->geometry().bottomRight()));
    onCommand(cmdDelete, [this] { cmdDelete_Click(); });
    onCommand(cmdPrint, [this] { cmdPrint_Click(); });
    onCommand(cmdPrintPopup, [this] { cmdPrintPopup_Click(); });
    onCommand(cmdPrintScreen, [this] { cmdPrintScreen_Click(); });

    gridReports = new QListWidget(this);
    gridReports->setObjectName("gridReports");
    gridReports->hide();
    connect(gridReports, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { gridReports_Click(gridReports->row(it)); });

    // Right-hand column: Customize and Help, the record count, then the
    // list's own rows of buttons.
    const RightColumn& at = d.rightColumn;
    cmdCustomize = button(this, {}, ui::twipRect(9000, 4200, 1335, 400));
    cmdCustomize->setObjectName("cmdCustomize");
    ui::showPictureAndLabel(cmdCustomize, "customize", "C&ustomize", "Choose the columns");
    cmdHelp = button(this, {}, ui::twipRect(10560, 4200, 975, 400));
    cmdHelp->setObjectName("cmdHelp");
    ui::showPictureAndLabel(cmdHelp, "help", "&Help");
    lblTotalRecords_ = new QLabel("Total Records:", this);
    lblTotalRecords_->setObjectName("Label7");
    lblTotalRecords_->setGeometry(ui::twipRect(kCountLeft, 4710, kCaptionWidth, 255));
    Label8 = new QLabel("0", this);
    Label8->setObjectName("Label8");
    Label8->setGeometry(ui::twipRect(10440, 4695, 735, 255));
    const bool navy = d.frameLook == FrameLook::NavyCaptions;
    if (d.boldCount || navy) {
        Label8->setFont(ownFont(Label8->font(), true, navy ? 9.75 : Label8->font().pointSizeF()));
        if (navy) {
            lblTotalRecords_->setFont(Label8->font());
            for (QLabel* l : {lblTotalRecords_, Label8}) ownTextColour(l, QColor(128, 0, 0));
        }
    }
    totalRecordsFont_ = lblTotalRecords_->font();
    showCount(0);
    cmdGoTo = button(this, {}, ui::twipRect(9240, at.goToTop, 2175, at.rowHeight));
    cmdGoTo->setObjectName("cmdGoTo");
    // A list whose go-to leads elsewhere names it (see goesTo).
    goesTo("Go &To Record", "Show the highlighted record on its entry screen");
    cmdEntryForm = button(this, {}, ui::twipRect(9240, at.entryFormTop, 2175, at.rowHeight));
    cmdEntryForm->setObjectName("cmdEntryForm");
    ui::showPictureAndLabel(cmdEntryForm, "entry-form", "Entry Form", "Open the entry screen");
    if (at.entryFormTop == 0) cmdEntryForm->hide();
    // The spreadsheet program's green X: its name would not fit the button.
    cmdXLS = button(this, {}, ui::twipRect(9240, at.lastRowTop, 480, std::min(465, at.rowHeight)));
    cmdXLS->setObjectName("cmdXLS");
    ui::showPicture(cmdXLS, "spreadsheet", "Export to Excel");
    cmdClose = button(this, {}, ui::twipRect(9960, at.lastRowTop, 1215, at.rowHeight));
    cmdClose->setObjectName("cmdClose");
    ui::showPictureAndLabel(cmdClose, "close", "&Close");
    onCommand(cmdCustomize, [this] { cmdCustomize_Click(); });
    onCommand(cmdHelp, [this] { cmdHelp_Click(); });
    onCommand(cmdGoTo, [this] { cmdGoTo_Click(); });
    onCommand(cmdEntryForm, [this] { cmdEntryForm_Click(); });
    onCommand(cmdXLS, [this] { cmdXLS_Click(); });
    onCommand(cmdClose, [this] { cmdClose_Click(); });

    // The legend under the sort frame: the grey box with its "!" in a small
    // light box, the start of the sentence beside it and its end below,
    // wrapped within the frame's width.
    auto* legendMark = legendMark_ = new QLabel(this);
    legendMark->setObjectName("legendMark");
    legendMark->setPixmap(markPicture("!", 15, font()));
    legendMark->setAlignment(Qt::AlignCenter);
    ui::place(legendMark, 120, 6075, 330, 255);
    auto* legend1 = legend1_ = new QLabel(kLegendStart, this);
    legend1->setObjectName("lblLegend1");
    ui::place(legend1, 450, 6075, 2445, 255);   // beside the box (designed 15 twips over it)
    auto* legend2 = legend2_ = new QLabel(QString(kLegend).mid(QString(kLegendStart).size() + 1), this);
    legend2->setObjectName("lblLegend2");
    legend2->setWordWrap(true);
    legend2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::place(legend2, 120, 6270, 2775, 450);

    if (navy || d.ruled) {
        // A rule between the list and the frames, three short ones about the
        // count, and a double one over the search frame's buttons.
        ui::line(this, "Line1", 120, 4000, 11600, 4000, Qt::black, 2);
        ui::line(this, "Line2", 9000, 4680, 11520, 4680, Qt::black);
        ui::line(this, "Line3", 9000, 4920, 11520, 4920, Qt::black);
        ui::line(this, "Line4", 9000, 4965, 11520, 4965, Qt::black);
        ui::line(searchFrame, "Line5", 120, 2130, 2775, 2130, Qt::black);
        ui::line(searchFrame, "Line6", 120, 2175, 2775, 2175, Qt::black);
    }
    if (navy) navyCaptions({sortFrame, searchFrame, multi}, sortSearch_->labels());
    // The design puts captions and buttons just under the frames' captions.
    for (QGroupBox* frame : findChildren<QGroupBox*>()) ui::frameLineThroughCaption(frame);
    if (navy || d.redLegend)
        for (QLabel* l : {legend1, legend2}) {
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor(192, 0, 0));
            p.setColor(QPalette::Window, QColor(224, 224, 224));
            l->setPalette(p);
        }
    // A caption longer than its button's place in this face takes a smaller type rather than being cut.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->text().isEmpty()) ui::fitButtonFont(b);
    evenCommandLabels();
    // The controls keep their places: the window never shrinks over them.
    setMinimumSize(kDesignedSize);
}

void ListBrowser::goesTo(const QString& label, const QString& tip)
{
    ui::showPictureAndLabel(cmdGoTo, "go-to", label, tip);
}

QPushButton* ListBrowser::ownCommand(const char* name, const QString& picture, const QString& label,
                                     const QString& tip)
{
    auto* b = new QPushButton(multiFrame_);
    b->setObjectName(name);
    ui::showPictureAndLabel(b, picture, label, tip);
    besideDelete(b);
    return b;
}

void ListBrowser::besideDelete(QPushButton* own)
{
    own->setParent(multiFrame_);
    const int top = definition().printOnTop ? 960 : 360;   // Delete's row
    own->setGeometry(ui::twipRect(240, top, 1095, 460));
    own->setAutoDefault(false);
    own->show();
    cmdDelete->setGeometry(ui::twipRect(1560, top, 1095, 460));
    ui::showPictureAndLabel(cmdDelete, "delete", "&Delete", "Delete Selected Records");
    QWidget::setTabOrder(own, cmdDelete);
    evenCommandLabels();
}

void ListBrowser::evenCommandLabels()
{
    QList<QPushButton*> labelled;
    for (QPushButton* b : multiFrame_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (!ui::labelOf(b).isEmpty()) labelled << b;
    // Each measured from the screen's own type, then all set in the smallest of their fits.
    const double own = font().pointSizeF();
    double points = own;
    for (QPushButton* b : labelled) {
        b->setFont(ownFont(b->font(), b->font().bold(), own));
        points = std::min(points, ui::labelLook(b).font.pointSizeF());
    }
    for (QPushButton* b : labelled) b->setFont(ownFont(b->font(), b->font().bold(), points));
}

void ListBrowser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A wider window (maximised) widens the lists by as much, so columns cut
    // off at the designed width show, and the columns take what room is left.
    // Their height, the page of rows and the controls under and beside them
    // keep their designed places; back at its size the list is as designed.
    const int wider = std::max(0, width() - kDesignedSize.width());
    for (ListView* v : views_) v->resize(ui::tw(kListWidth) + wider, ui::tw(kListHeight));
    placeReportPicker();
}

void ListBrowser::load()
{
    engine().setTop(0);
    view().keepTop();
    gridMode_ = "Load";
    RetrieveRegistrySettings();
    GetSortType();
    optPortrait->setChecked(true);
    view().Timer1->start();
}

// --- the query and the page ---------------------------------------------------------

void ListBrowser::DoSql() { sortSearch_->DoSql(); }

void ListBrowser::afterQuery(bool enableButtons)
{
    const int n = engine().count();
    showCount(n);
    // A sum shown follows the rows it sums: taken again at every query (a
    // command on the ticked rows, a refresh, rows archived or deleted from
    // another screen), not only after this list's own commands.
    sortSearch_->sumAgain();
    if (n > 0) {
        sortSearch_->keepSortListOnSortColumn();
        if (enableButtons || definition().rerunEnablesButtons) EnableButtons();
    } else {
        DisableButtons();
    }
}

bool ListBrowser::DoSqlAgain() { return sortSearch_->DoSqlAgain(); }

void ListBrowser::EnableButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSort1, cmdSort2, cmdSearch, cmdCustomize, cmdDelete, cmdPrint,
                                                      cmdPrintScreen, cmdSum, optPortrait, optLandscape})
        w->setEnabled(true);
    buttonsOn_ = true;
    cmdXLS->setEnabled(!exportUnderWay_);
}

void ListBrowser::DisableButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSort1, cmdSort2, cmdSearch, cmdCustomize, cmdDelete, cmdPrint,
                                                      cmdPrintScreen, cmdSum, optPortrait, optLandscape, cmdXLS})
        w->setEnabled(false);
    buttonsOn_ = false;
}

void ListBrowser::GetSortType() { sortSearch_->GetSortType(); }

// --- layouts ---------------------------------------------------------------------------

void ListBrowser::RetrieveRegistrySettings()
{
    sortSearch_->setLists(view().readLayout());
    DoSql();
    // A layout read starts both lists at their first entries, but the sort
    // list then names the column the list is sorted by, as after every other
    // run: a view shown again keeps its sort, and "Select" over a sorted list
    // would say it is in no order.
    sortSearch_->setLists(sortSearch_->shown());
    if (engine().count() > 0) sortSearch_->keepSortListOnSortColumn();
}

void ListBrowser::SaveSettingsToRegistry() { view().SaveSettingsToRegistry(); }

// --- lifecycle ---------------------------------------------------------------------------

void ListBrowser::fitLegend()
{
    // The sentence's start beside the box, as many of its words as fit there;
    // the rest wraps below across the sort frame's width, never cut.
    const QString sentence = kLegend;
    const int beside = ui::tw(2895) - legend1_->x();
    const QFontMetrics fm = legend1_->fontMetrics();
    QStringList start = sentence.split(' ');
    QStringList rest;
    const int firstLine = int(QString(kLegendStart).count(' ')) + 1;
    while (start.size() > firstLine) rest.prepend(start.takeLast());
    while (start.size() > 1 && fm.horizontalAdvance(start.join(' ')) + 2 > beside) rest.prepend(start.takeLast());
    legend1_->setText(start.join(' '));
    legend1_->resize(beside, legend1_->height());
    legend2_->setText(rest.join(' '));
    // The end of the sentence starts under the start's text, which in this
    // face runs lower than the designed top of the second line.
    const QRect startText = fm.boundingRect(legend1_->contentsRect(), int(legend1_->alignment()), legend1_->text());
    const int startBottom = std::max(legend1_->y() + startText.bottom(), legendMark_->geometry().bottom()) + 1;
    const int w = legend2_->width();
    legend2_->setGeometry(legend2_->x(), std::max(ui::tw(6270), startBottom), w,
                          std::max(ui::tw(450), legend2_->heightForWidth(w)));
}

void ListBrowser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    fitLegend();
    if (activeHooked_) return;
    activeHooked_ = true;
    // Inside the main window the screen's activation is its sub-window's
    // (another program taking the focus and giving it back is neither).
    ui::onScreenActivation(this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
    Form_Activate();
}

void ListBrowser::Form_Activate()
{
    if (unloaded_) return;
    refillReportPicker();
    if (gridMode_ != "Load") {
        view().restoreTop();
        DoSqlAgain();
        if (currentRow() < gridRows()) view().highlight(currentRow());
    } else {
        gridMode_.clear();
        FillGrid();
    }
}

void ListBrowser::Form_Deactivate() { view().keepTop(); }

void ListBrowser::Form_Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    Hourglass h;
    for (ListView* v : views_) v->unload();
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
    // A file that cannot be read now leaves the page as it is shown (told once):
    // drawn again, its rows could not be read and would show blank.
    if (!engine().refresh()) return;
    DoSqlAgain();
    if (gridRows() >= 2) view().highlight(currentRow());
}

// --- search, sort, sum ---------------------------------------------------------------------

void ListBrowser::cmdSearch_Click() { sortSearch_->cmdSearch_Click(); }
void ListBrowser::sortClicked(bool descending) { sortSearch_->sortClicked(descending); }
void ListBrowser::Combo1_Click() { sortSearch_->Combo1_Click(); }
void ListBrowser::cmdSum_Click() { sortSearch_->cmdSum_Click(); }

bool ListBrowser::screenKey(QKeyEvent* k)
{
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {   // Close is the cancel button
        if (k->type() == QEvent::KeyPress) cmdClose_Click();
        return true;
    }
    return false;
}

bool ListBrowser::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride) && o->isWidgetType() && !unloaded_) {
        // Every key of a control of this screen comes here first (a dialog
        // opened over the screen is a window of its own and keeps its keys).
        auto* w = static_cast<QWidget*>(o);
        if ((w == this || isAncestorOf(w)) && screenKey(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return false;
    }
    return false;
}

QString ListBrowser::altLetters() const
{
    // The commands' letters, then the caption letters of the buttons that take
    // a press now. A caption letter acts through its button, so while the
    // button is disabled (Find and Sum on an empty list) the letter is no key
    // of the screen and goes on to the menu bar (Alt+F the File menu), as a
    // letter a record screen would not act on does.
    QString letters = "DINUHTGC";
    const std::pair<char, const QPushButton*> captions[] = {
        {'A', cmdSort1}, {'S', cmdSort2}, {'F', cmdSearch}, {'M', cmdSum}, {'E', cmdRefGrid}};
    for (const auto& [letter, button] : captions)
        if (button && button->isEnabled()) letters += QLatin1Char(letter);
    return letters;
}

bool ListBrowser::altKey(QChar letter)
{
    // A caption letter works as a click, and only while its button is enabled.
    const auto press = [](QPushButton* b) {
        if (b->isEnabled()) b->click();
        return true;
    };
    switch (letter.toUpper().unicode()) {
    case 'D': cmdDelete_Click(); return true;
    case 'I': cmdPrint_Click(); return true;
    case 'N': cmdPrintScreen_Click(); return true;
    case 'U': cmdCustomize_Click(); return true;
    case 'H': cmdHelp_Click(); return true;
    case 'T': cmdGoTo_Click(); return true;
    case 'G': cmdEntryForm_Click(); return true;
    case 'C': cmdClose_Click(); return true;
    case 'A': return press(cmdSort1);
    case 'S': return press(cmdSort2);
    case 'F': return press(cmdSearch);
    case 'M': return press(cmdSum);
    case 'E': return press(cmdRefGrid);
    default: return false;
    }
}

// --- multi-row commands ------------------------------------------------------------------------

bool ListBrowser::tellGoToRowGone(ListEngine& rows, qint64 index)
{
    if (rows.rowThere(index)) return false;
    DoPartialSql();
    state().prompt->info(ListEngine::goToGoneText(rows.archivable()));
    return true;
}

bool ListBrowser::tellTicksClearedSince(ListEngine& ticked)
{
    const auto shown = std::find_if(views_.begin(), views_.end(), [&](ListView* v) { return &v->engine() == &ticked; });
    if (shown == views_.end() || !(*shown)->showsOwnTick()) return false;
    const int top = ticked.top();
    ticked.ticksHandled(false);   // no tick of this workstation's is left to clear on closing
    ticked.setTop(top);
    DoPartialSql();
    state().prompt->info(ListEngine::ticksClearedSinceText());
    return true;
}

bool ListBrowser::goAheadWithTicked(bool anyTicked, const QString& noneTicked, const QString& question,
                                    const QString& questionTitle, ListEngine* acting)
{
    if (!anyTicked) {
        if (tellTicksClearedSince(acting ? *acting : engine())) return false;
        DoPartialSql();
        state().prompt->info(noneTicked);
        return false;
    }
    // A question whose Yes the file would then refuse is not asked.
    if (app::refuseUnwritableFile(*state().gDatabase, *state().prompt)) {
        DoPartialSql();
        return false;
    }
    ListEngine& ticked = acting ? *acting : engine();
    // The rows asked about, so that a Yes finding none left can say what became of them.
    std::optional<std::vector<qint64>> asked;
    try {
        asked = ticked.ownTicked();
    } catch (const data::DbError&) {
        // Safe: the command reads its ticked rows itself after the Yes; only the words for none left are vaguer.
    }
    if (!state().prompt->confirm(question, questionTitle)) {
        DoPartialSql();
        return false;
    }
    // The question may have stood open while another workstation deleted the
    // ticked rows, moved them to the archive, or cleared the ticks (Unlock All
    // Records): a command then finds nothing to act on, and a Yes that did
    // nothing must not pass for one that did.
    if (!ticked.anyTickLeft()) {
        const QString told = ticked.nothingLeftText(asked);
        const int top = ticked.top();
        ticked.ticksHandled(false);   // no tick of this workstation's is left to clear on closing
        ticked.setTop(top);
        DoPartialSql();
        state().prompt->info(told);
        return false;
    }
    return true;
}

namespace {

// Whether the count is drawn again after `gone` rows: each of the first
// hundred, then each time the rows gone reach a new step of their two leading
// figures (110, 120 … 1,100, 1,200 …). A count drawn at once waits for the
// display each time: drawn for each of a hundred thousand rows it took the
// delete a minute instead of seconds, and nobody reads figures that change so
// fast. Back to the whole list (0) it is always drawn.
bool countDrawnAfter(int gone)
{
    int step = 1;
    for (int n = gone; n >= 100; n /= 10) step *= 10;
    return gone % step == 0;
}

} // namespace

std::function<void(int)> ListBrowser::countDown()
{
    const int shown = engine().count();
    return [this, shown](int gone) {
        showCount(std::max(0, shown - gone));
        if (countDrawnAfter(gone)) Label8->repaint();
    };
}

void ListBrowser::tellOpenScreens(app::Change what, int gone)
{
    if (gone > 0 && state_.services) state_.services->announce(what);
}

void ListBrowser::cmdDelete_Click()
{
    const auto shown = countDown();
    const auto r = engine().deleteMarked([&](int remaining) { shown(engine().count() - remaining); });
    Q_UNUSED(r);
    view().showQueryResult(false);
}

QString ListBrowser::reportChoice() const
{
    const auto& rep = definition().reports;
    auto* store = state_.settings;
    if (!store) return rep.defaultChoice;
    return store->read(data::keys::kReports, data::keys::kProgramSection, rep.settingKey, rep.defaultChoice);
}

void ListBrowser::refillReportPicker(bool switching)
{
    const auto& rep = definition().reports;
    gridReports->clear();
    const QStringList entries = reportEntries(definition(), state().programFolder);
    gridReports->addItems(entries);
    auto* store = state().settings;
    const QString stored = reportChoice();
    const int i = entries.indexOf(stored);
    if (i >= 0) gridReports->setCurrentRow(i);
    else if (switching && !entries.isEmpty()) gridReports->setCurrentRow(0);
    else if (!entries.isEmpty() && store)
        store->write(data::keys::kReports, data::keys::kProgramSection, rep.settingKey, entries.first());
    placeReportPicker();
    if (!entries.isEmpty()) cmdPrint->setToolTip("Print " + reportChoice());
}

void ListBrowser::placeReportPicker()
{
    // Just above its button, wherever the window's size has put that: the
    // button's top is taken where the button stands on the window (inside its
    // frame), so the picker opens right over the arrow that opened it.
    const int rowH = 16;
    const int shownRows = std::clamp(gridReports->count(), 1, 9);
    const int height = shownRows * rowH + 4;
    const QPoint at = cmdPrintPopup->mapTo(this, QPoint(0, 0));
    gridReports->setGeometry(ui::tw(definition().reportPickerLeft), at.y() - height - 7, ui::tw(2895), height);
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
    if (engine().count() == 0) return;
    const auto& def = definition();
    // Only this workstation's ticks on the list's rows are printed.
    QVariantList p{engine().rowMark()};
    p << engine().where().params();
    const QString listRows = "SELECT " + qualified(def.table, "Index") + " FROM " + data::quoteName(def.table)
                             + engine().where().sql();
    bool any = false;
    try {
        any = state()
                  .gDatabase
                  ->scalar("SELECT 1 FROM " + data::quoteName(def.table) + " WHERE [Select] = ? AND [Index] IN ("
                               + listRows + ")",
                           p)
                  .isValid();
    } catch (const data::DbError& e) {
        state().prompt->error(e.busy() ? e.text() : app::reportFailureText(e.text()));
        return;
    }
    if (!any) {
        state().prompt->info("No Record has been selected for Printing. To Print a Record, click the Check Box next "
                             "to the Row you wish to Print.");
        return;
    }
    const QString choice = reportChoice();
    const QString selection = markSelection(def.table, engine().rowMark());
    if (!def.reports.labelsEntry.isEmpty() && choice == def.reports.labelsEntry) {
        if (services_) services_->showMailingLabels(selection, def.reports.labelSort);
        return;
    }
    // The built-in entry (the invoice layout the program draws) is previewed
    // as a layout of the program folder; the program knows it by its name.
    const bool builtIn = !def.reports.previewEntry.isEmpty() && choice == def.reports.previewEntry;
    // A text report (".txt") has no viewer here: it cannot be printed, and the user is told so.
    if (!builtIn && !choice.endsWith(".rpt")) {
        state().prompt->error("Error Printing Report.");
        return;
    }
    QString error;
    const app::ReportRequest req{builtIn ? state().programFolder + "/" + choice
                                         : reportPath(def, state().programFolder, choice),
                                 selection, true};
    if (!state().services || !state().services->previewReport(req, &error))
        state().prompt->error(app::reportFailureText(error));
}

void ListBrowser::cmdPrintScreen_Click() { PrintGrid(!optPortrait->isChecked()); }

void ListBrowser::PrintGrid(bool landscape)
{
    ListPrintout job;
    job.headers = headerTexts();
    job.widths = columnWidths();
    job.caption = txtCaption->text();
    job.landscape = landscape;
    std::unique_ptr<app::ProgressBox> progress;
    app::ScreenServices* program = state().services;
    try {
        Hourglass h;
        if (!program) throw std::runtime_error("No printer is available.");
        auto printer = program->printer(landscape);
        // No printer is the user's Cancel of the file the printout would go to
        // where none is installed: their word, so nothing is said.
        if (!printer) return;
        progress = program->showProgress();
        printList(engine(), job, *printer, progress.get(), state().gPrintCancel,
                  [] { QCoreApplication::processEvents(); });
        progress.reset();
    } catch (const std::exception& e) {
        progress.reset();
        // A busy file is told in its own words on every list: nothing was printed.
        if (const auto* db = dynamic_cast<const data::DbError*>(&e); db && db->busy()) {
            state().prompt->error(data::fileBusyText());
            return;
        }
        state().prompt->error(definition().printFailureNamesCause
                                  ? "An Error has been encountered. " + QString::fromUtf8(e.what())
                                  : QString("An Error has been encountered."));
    }
}

void ListBrowser::cmdCustomize_Click()
{
    frmCustomize dlg(*this, definition().word, this);
    dlg.exec();
}

void ListBrowser::cmdHelp_Click()
{
    app::ShowHelpPage(state(), definition().helpContext);
}

void ListBrowser::showClientEntry(const QString& clientIndex, bool goTo)
{
    if (!state().services) return;
    bool ok = false;
    const qint64 index = clientIndex.toLongLong(&ok);
    if (goTo && ok) state().services->openScreen(app::screens::frmMainScreen, app::GoToClient{index});
    else state().services->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
}

void ListBrowser::entryFormFor(const QString& screen, const app::GoTo& request)
{
    app::ScreenServices* program = state().services;
    if (!program) return;
    const app::FileBusyMet busy;
    QWidget* opened = nullptr;
    {
        Hourglass h;
        opened = program->openScreen(screen, request);
    }
    // Not opened for the file held by another (told): the list stays as it is.
    if (!opened && busy.met()) return;
    if (opened) opened->setFocus();
    cmdClose_Click();
}

void ListBrowser::cmdXLS_Click()
{
    // One command, one workbook: the first export's workbook is still being
    // opened (its late report may still come).
    if (!services_ || exportUnderWay_) return;
    ExportRequest r;
    r.headers = headerTexts();
    r.widths = columnWidths();
    r.firstColumn = definition().firstExportColumn;
    r.sheetName = definition().sheetName;
    r.query = engine().query();
    r.params = engine().params();
    r.keptMoney = definition().keptColumns;
    r.rowOrder = engine().indexes();
    if (!definition().shownAs.isEmpty())
        r.shown = [shownAs = definition().shownAs](const QString& header, const QVariant& stored) {
            const auto it = shownAs.constFind(header);
            return it == shownAs.cend() || stored.isNull() ? stored : QVariant((*it)(stored));
        };
    exportUnderWay_ = true;
    r.ended = [self = QPointer<ListBrowser>(this)] {
        if (self) self->exportEnded();
    };
    {
        // An Enter or a click given while the workbook is written (its progress
        // box keeps the windows going) would write a second one.
        const ui::HeldInput held(this);
        try {
            services_->exportList(r);
        } catch (...) {
            exportUnderWay_ = false;   // nothing is left running: the failure goes on to be told
            throw;
        }
    }
    if (!exportUnderWay_) return;
    // The desktop's opener is still starting the spreadsheet program, or
    // finding that none is set up: the button shows the export under way
    // until then. The focus leaves it for the grid, where an Enter starts
    // nothing, not for the next button.
    if (cmdXLS->hasFocus()) view().MSFlexGrid1->setFocus();
    cmdXLS->setEnabled(false);
    cmdXLS->setToolTip("Export to Excel (the workbook is being opened)");
}

void ListBrowser::exportEnded()
{
    exportUnderWay_ = false;
    cmdXLS->setToolTip("Export to Excel");
    cmdXLS->setEnabled(buttonsOn_);
}

// --- the column chooser's view of this list ---------------------------------------------------

QList<GridColumn> ListBrowser::chooserGrid(const QString& word) const
{
    return const_cast<ListBrowser*>(this)->viewFor(word)->columns();
}

void ListBrowser::setChosenColumns(const QString& word, const QStringList& shown, const QList<int>& widths)
{
    sortSearch_->setLists(shown);
    viewFor(word)->setColumns(widths);
}

void ListBrowser::setCustomizeOpen(bool open)
{
    customizeOpen_ = open;
    for (ListView* v : views_) v->setCustomizeOpen(open);
}

void ListBrowser::selectFirstEntries(const QString&) { sortSearch_->selectFirstEntries(); }

void ListBrowser::onCommand(QAbstractButton* button, std::function<void()> run)
{
    ui::onClick(button, this, [this] { return state_.prompt; }, std::move(run));
}

} // namespace grids
