/*
 * Builds and runs the mailing-label dialogs: the sheet type named in the list fills the geometry
 * boxes, and OK turns that sheet, with the selection and sort handed in, into a report request.
 * LabelDialogBase holds the shared frames, the stored default and the run itself; the batch
 * dialogs preview their labels, while the single-label one prints at the box clicked on a sheet
 * picture. The frames must be built before loadSheetTypes, which writes into their boxes. One
 * picture index links a sheet type, its frame and its label boxes.
 */
#include "output/LabelDialogs.h"
#include "app/FileBusyWait.h"

#include "ui/FrontWindow.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "data/Settings.h"
#include "platform/reports/ReportError.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace output {

namespace {

// Twips to pixels: the screens are laid out at 15 twips a pixel.

class OverrideCursor {
public:
    // Tied to a scope, so the cursor comes back even when the run leaves by an exception.
    OverrideCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
};

// "Caption:" [value] "inches" inside a frame.
QLineEdit* valueRow(QWidget* frame, const QString& caption, const QString& name, int x, int y, bool inches)
{
    // The columns run caption, value, unit with gaps of 60 twips: the caption ends at x + 1350,
    // the value starts at x + 1410, and a 900-twip value ends at x + 2310, before the unit at x +
    // 2370. Counts have no unit and take the narrower box.
    const int boxWidth = inches ? 900 : 600;
    auto* label = new QLabel(caption, frame);
    label->setGeometry(ui::twipRect(x, y, 1350, 300));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    box->setReadOnly(true);
    // The box only displays a value, so neither Tab nor a click stops on it.
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(ui::twipRect(x + 1410, y, boxWidth, 300));
    if (inches) {
        auto* unit = new QLabel("inches", frame);
        unit->setGeometry(ui::twipRect(x + 2370, y, 600, 300));
    }
    return box;
}

// The dark red arrow of the one-label dialog, pointing left at the picture.
class HintArrow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x40, 0, 0), 2));
        // At the 30 by 18 pixels the single-label dialog gives it, the shaft lies at y = 9 and the
        // head spreads from its left end to y = 3 and y = 15.
        const int y = height() / 2;
        p.drawLine(2, y, width() - 2, y);
        p.drawLine(2, y, 9, y - 6);
        p.drawLine(2, y, 9, y + 6);
    }
};

// The same palette role that fills an unchosen LabelBox, so on the page only the chosen box stands
// out.
const QString kWindowColour = "background-color: palette(base);";

} // namespace

// ---------------------------------------------------------------- base

LabelDialogBase::LabelDialogBase(app::AppState& state, ReportRunning& runner, QString selection, QString sort,
                                 QWidget* parent)
    : ui::Dialog(parent), state_(state), runner_(runner), selection_(std::move(selection)), sort_(std::move(sort))
{
    setWindowTitle("Mail Label Selection");
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    // Neither OK nor Cancel is the cancel button: Esc is left to the control that has the focus.
    ui::noCancelButton(this);
}

void LabelDialogBase::setSelection(const QString& selection, const QString& sort)
{
    // labelRequest reads both when OK is clicked, so new values reach an open dialog without
    // touching its sheet choice.
    selection_ = selection;
    sort_ = sort;
}

void LabelDialogBase::buildTypeFrame(int x, int y, int w)
{
    auto* frame = new QGroupBox("Mailing Label Type", this);
    frame->setGeometry(ui::twipRect(x, y, w, 750));
    cmdDefault = new QPushButton("Save As &Default", frame);
    cmdDefault->setObjectName("cmdDefault");
    cmdDefault->setAutoDefault(false);
    cmdDefault->setGeometry(ui::twipRect(120, 300, 1575, 360));
    cboLabelType = ui::typingList(frame);
    cboLabelType->setObjectName("cboLabelType");
    // The list takes what the button leaves, with 120 twips free at the right: for w = 6090 it is
    // 4155 wide and ends at 5970.
    cboLabelType->setGeometry(ui::twipRect(1815, 300, w - 1935, 360));
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    // Only a choice from the list counts as a click; typing changes nothing.
    connect(cboLabelType, qOverload<int>(&QComboBox::activated), this, [this](int) { cboLabelType_Click(); });
}

void LabelDialogBase::buildSizeFrames(int x, int y)
{
    auto* size = new QGroupBox("Mailing Label Size", this);
    size->setGeometry(ui::twipRect(x, y, 2985, 1110));
    lblWidth = valueRow(size, "Label Width:", "lblWidth", 0, 330, true);
    lblHeight = valueRow(size, "Label Height:", "lblHeight", 0, 690, true);
    auto* gap = new QGroupBox("Gap Between Labels", this);
    // Two frames of 2985 with 120 between them add up to 6090, the width of the margin frame
    // below.
    gap->setGeometry(ui::twipRect(x + 3105, y, 2985, 1110));
    lblHorizontal = valueRow(gap, "Horizontal:", "lblHorizontal", 0, 330, true);
    lblVertical = valueRow(gap, "Vertical:", "lblVertical", 0, 690, true);
}

void LabelDialogBase::buildMarginFrame(int x, int y)
{
    auto* frame = new QGroupBox("Page Margins", this);
    frame->setGeometry(ui::twipRect(x, y, 6090, 1110));
    lblTop = valueRow(frame, "Top Margin:", "lblTop", 0, 330, true);
    lblLeft = valueRow(frame, "Left Margin:", "lblLeft", 0, 690, true);
    lblBottom = valueRow(frame, "Bottom Margin:", "lblBottom", 3105, 330, true);
    lblRight = valueRow(frame, "Right Margin:", "lblRight", 3105, 690, true);
}

void LabelDialogBase::buildCountFrame(int x, int y, int w)
{
    auto* frame = new QGroupBox("Number of Labels", this);
    frame->setGeometry(ui::twipRect(x, y, w, 750));
    lblAcross = valueRow(frame, "Across Page:", "lblAcross", 0, 330, false);
    // The second column moves left in a narrow frame. With w = 4155 the value box ends at 2100 +
    // 1410 + 600 = 4110, just inside; starting at 3105 it would end at 5115, outside the frame.
    lblDown = valueRow(frame, "Down Page:", "lblDown", w >= 6000 ? 3105 : 2100, 330, false);
}

void LabelDialogBase::buildButtons(int y)
{
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Neither is the dialog's default or cancel button: Enter and Esc act on
    // the control that has the focus.
    for (auto* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    cmdOK->setGeometry(ui::twipRect(3240, y, 1335, 375));
    cmdCancel->setGeometry(ui::twipRect(4755, y, 1335, 375));
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdOK, this, tells, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Called at the end of the constructors that build the frames, since LoadLabels writes through the
// pointers those frames set. LoadLabels and cboLabelType_Click are virtual, and as the call comes
// from the derived constructor's body, the single-label dialog already gets its own versions here.
void LabelDialogBase::loadSheetTypes()
{
    loading_ = true;
    cboLabelType->addItems(labelSheetNames());
    const QString stored =
        state_.settings->read(data::keys::kReports, data::keys::kProgramSection, kDefaultMailLabelKey, "");
    if (stored.isEmpty()) {
        // setCurrentIndex does not emit activated, so the click handler has to be called by hand.
        cboLabelType->setCurrentIndex(0);
        cboLabelType_Click();
    } else {
        // A stored name found in the list selects its entry; otherwise findText gives -1 and the
        // name is shown as typed text, so the user sees what was stored.
        const int i = cboLabelType->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            cboLabelType->setCurrentIndex(i);
        else
            cboLabelType->setEditText(stored);
    }
    // Needed for a stored name, which has not gone through the click handler. The single-label
    // dialog then gets its margins from Activate when it is shown.
    LoadLabels();
    loading_ = false;
}

void LabelDialogBase::LoadLabels()
{
    // Goes by the text in the box, so a typed name works as well as a picked one once this runs.
    const LabelSheet* sheet = findLabelSheet(cboLabelType->currentText());
    if (!sheet) return;
    const auto& g = sheet->geometry;
    lblWidth->setText(g.width);
    lblHeight->setText(g.height);
    lblHorizontal->setText(g.horizontal);
    lblVertical->setText(g.vertical);
    lblTop->setText(g.top);
    lblLeft->setText(g.left);
    lblBottom->setText(g.bottom);
    lblRight->setText(g.right);
    lblAcross->setText(g.across);
    lblDown->setText(g.down);
}

void LabelDialogBase::cboLabelType_Click() { LoadLabels(); }

// Stores the text as it stands, without looking it up; loadSheetTypes copes with a name that is
// not in the list.
void LabelDialogBase::cmdDefault_Click()
{
    state_.settings->write(data::keys::kReports, data::keys::kProgramSection, kDefaultMailLabelKey,
                           cboLabelType->currentText());
}

void LabelDialogBase::cmdCancel_Click() { close(); }

const LabelSheet* LabelDialogBase::chosenSheet()
{
    // Looked up afresh at OK because typing over the entry triggers no handler, so the geometry on
    // screen may still belong to the sheet chosen before.
    const LabelSheet* sheet = findLabelSheet(cboLabelType->currentText());
    // Without a sheet there is no layout to print with; the dialog stays open
    // for a choice from the list.
    if (!sheet)
        state_.prompt->error("\"" + cboLabelType->currentText() +
                             "\" is not a label sheet type. Choose a label sheet type from the list.");
    return sheet;
}

// ---------------------------------------------------------------- batch

BatchLabelDialog::BatchLabelDialog(app::AppState& state, ReportRunning& runner, LabelKind kind, QString selection,
                                   QString sort, QWidget* parent)
    : LabelDialogBase(state, runner, std::move(selection), std::move(sort), parent), kind_(kind)
{
    // The frames are stacked with 90 twips between them: the type frame ends at 120 + 750 = 870
    // and the size frames start at 960.
    setFixedSize(ui::tw(6450), ui::tw(4950));
    buildTypeFrame(120, 120, 6090);
    buildSizeFrames(120, 960);
    buildMarginFrame(120, 2160);
    buildCountFrame(120, 3360, 6090);
    buildButtons(4260);
    loadSheetTypes();
}

// Fills in what the batch and single-label runs share. The destination, and the margins of a
// single label, are set by the calling cmdOK_Click.
reports::ReportRequest LabelDialogBase::labelRequest(const LabelSheet& sheet, LabelKind kind) const
{
    reports::ReportRequest request;
    request.reportFile = labelReportPath(state_.programFolder, sheet, kind);
    request.selectionFormula = selection_;
    request.sortField = sort_;
    request.windowState = reports::WindowState::Maximized;
    return request;
}

// A finished run and a ReportError both end in close(); a DbError returns before it, so the dialog
// stays open. Other exceptions pass through to the caller with the cursor restored.
void LabelDialogBase::runAndClose(const reports::ReportRequest& request)
{
    {
        // The inner block ends the wait cursor before the dialog closes.
        OverrideCursor wait;
        try {
            runner_.run(request);
        } catch (const reports::ReportError& e) {
            state_.prompt->error(e.text());
        } catch (const data::DbError& e) {
            // The labels' rows could not be read: nothing was printed, and the
            // dialog stays as the user set it up, to print again.
            state_.prompt->error(app::busyOrFailureText(e, "Error Printing Report."));
            return;
        }
    }
    close();
}

void BatchLabelDialog::cmdOK_Click()
{
    const LabelSheet* sheet = chosenSheet();
    if (!sheet) return;
    reports::ReportRequest request = labelRequest(*sheet, kind_);
    request.destination = reports::Destination::Window;
    runAndClose(request);
}

BatchLabelDialog* showBatchLabels(app::AppState& state, ReportRunning& runner, LabelKind kind,
                                  const QString& selection, const QString& sort, QWidget* parent)
{
    // One dialog of each kind at a time.
    static QPointer<BatchLabelDialog> open[2];
    // A QPointer turns null when its dialog is deleted, whether after closing or together with its
    // parent, so the next call builds a new one instead of using a dangling pointer.
    auto& slot = open[kind == LabelKind::Client ? 0 : 1];
    if (slot) {
        // An open dialog keeps the state, runner and parent it was built with; those arguments
        // matter only for a new one.
        slot->setSelection(selection, sort);
    } else {
        if (kind == LabelKind::Client)
            slot = new frmMailingLabel(state, runner, selection, sort, parent);
        else
            slot = new frmInvMailingLabel(state, runner, selection, sort, parent);
        // Each opening after a close builds a fresh dialog from the stored default.
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    ui::bringToFront(slot);
    return slot;
}

// ---------------------------------------------------------------- one label

LabelBox::LabelBox(int index, QWidget* parent) : QFrame(parent), index_(index)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // Makes Qt paint the Window role as the background, which is the colour setChosen changes.
    setAutoFillBackground(true);
    setChosen(false);
}

void LabelBox::setChosen(bool chosen)
{
    chosen_ = chosen;
    QPalette pal = palette();
    // The unchosen colour comes from the application's palette, because the box's own Window
    // colour may still be the blue of an earlier choice.
    pal.setColor(QPalette::Window, chosen ? QColor(0, 0, 255) : QApplication::palette().color(QPalette::Base));
    setPalette(pal);
}

void LabelBox::mousePressEvent(QMouseEvent* e)
{
    // Only the left button chooses. The box reports just its own index; the connection made in
    // buildPictures adds the picture it belongs to.
    if (e->button() == Qt::LeftButton) emit clicked(index_);
    QFrame::mousePressEvent(e);
}

frmMailLblClient::frmMailLblClient(app::AppState& state, ReportRunning& runner, QString selection, QString sort,
                                   QWidget* parent)
    : LabelDialogBase(state, runner, std::move(selection), std::move(sort), parent)
{
    setObjectName("frmMailLblClient");
    setFixedSize(ui::tw(6450), ui::tw(5985));
    // Comes before loadSheetTypes, whose call to LoadLabels picks the picture to show from
    // pictures_.
    buildPictures();
    buildTypeFrame(2055, 120, 4155);

    auto* arrow = new HintArrow(this);
    arrow->setGeometry(ui::twipRect(1965, 1080, 450, 270));
    auto* hint = new QLabel("     Click on a box to print the mailing label at the selected location on the label sheet.",
                            this);
    hint->setWordWrap(true);
    QFont bold = hint->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    hint->setFont(bold);
    hint->setStyleSheet("color: #400000;");
    hint->setGeometry(ui::twipRect(2415, 930, 3795, 720));

    buildCountFrame(2055, 1740, 4155);
    buildSizeFrames(120, 2580);
    buildMarginFrame(120, 3780);
    buildButtons(5040);
    loadSheetTypes();
}

// Builds one frame for each sheet picture, all at the same spot, so that LoadLabels can switch
// between them by hiding the others.
void frmMailLblClient::buildPictures()
{
    const auto& all = labelPictures();
    for (int p = 0; p < all.size(); ++p) {
        const SheetPicture& pic = all.at(p);
        auto* frame = new QGroupBox("Mailing Label Location", this);
        frame->setObjectName(pic.frameName);
        frame->setGeometry(ui::twipRect(120, 120, 1815, 2360));
        auto* page = new QFrame(frame);
        page->setFrameShape(QFrame::Box);
        page->setAutoFillBackground(true);
        page->setStyleSheet(kWindowColour);
        page->setGeometry(ui::twipRect(160, 280, 1490, 1950));
        QList<LabelBox*> boxes;
        for (int i = 0; i < pic.boxCount(); ++i) {
            // Boxes are numbered along the rows: with 3 across, box 4 is in row 1, column 1, both
            // counted from 0.
            const int row = i / pic.across;
            const int column = i % pic.across;
            // The box is a sibling of the page, not its child, so its position is measured from
            // the frame. Siblings created later lie on top, which is why the page is made first.
            auto* box = new LabelBox(i, frame);
            box->setObjectName(pic.boxName + "_" + QString::number(i));
            // A lastColumnWidth other than zero replaces the usual width in the rightmost column;
            // zero means the columns are equally wide.
            const int width = (pic.lastColumnWidth && column == pic.across - 1) ? pic.lastColumnWidth : pic.boxWidth;
            box->setGeometry(ui::twipRect(pic.columnLefts.at(column), pic.rowTops.at(row), width, pic.boxHeight));
            connect(box, &LabelBox::clicked, this, [this, p](int index) { Box_Click(p, index); });
            boxes << box;
        }
        // Shown once a sheet type from the list is chosen; a stored default
        // that names no sheet shows none.
        frame->hide();
        // Both lists grow together in the order of labelPictures(), so one index fits all three.
        pictures_ << frame;
        boxes_ << boxes;
    }
}

int frmMailLblClient::shownPicture() const
{
    // isHidden tells whether the frame itself was hidden. isVisible would be false for each frame
    // until the dialog is on screen, and the constructor already needs the answer.
    for (int i = 0; i < pictures_.size(); ++i)
        if (!pictures_.at(i)->isHidden()) return i;
    return -1;
}

void frmMailLblClient::LoadLabels()
{
    LabelDialogBase::LoadLabels();
    const LabelSheet* sheet = findLabelSheet(cboLabelType->currentText());
    if (!sheet) return;
    // An unknown name has returned above, so the picture shown before stays along with its
    // geometry values.
    for (int i = 0; i < pictures_.size(); ++i) pictures_.at(i)->setHidden(i != sheet->picture);
}

// Marks the box at labelPosition_ on the shown picture and takes over its margins for the next OK.
// With no picture shown, or no margins for that position, the earlier margins stay.
void frmMailLblClient::LoadMargins()
{
    const int p = shownPicture();
    if (p < 0) return;
    for (auto* box : boxes_.at(p)) box->setChosen(false);
    if (labelPosition_ < boxes_.at(p).size()) boxes_.at(p).at(labelPosition_)->setChosen(true);
    if (auto m = labelMargins(labelPictures().at(p), labelPosition_)) {
        topMargin_ = m->top;
        leftMargin_ = m->left;
    }
}

void frmMailLblClient::cboLabelType_Click()
{
    // The order matters: LoadLabels switches the picture that LoadMargins then reads. The position
    // goes back to the first box because the old index belonged to another picture and may not
    // exist on this one.
    LoadLabels();
    labelPosition_ = 0;
    LoadMargins();
}

void frmMailLblClient::Activate()
{
    labelPosition_ = 0;
    LoadMargins();
}

void frmMailLblClient::showEvent(QShowEvent* e)
{
    LabelDialogBase::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not throw away the box the user has chosen.
    if (!e->spontaneous()) Activate();
}

void frmMailLblClient::Box_Click(int picture, int index)
{
    for (auto* box : boxes_.at(picture)) box->setChosen(false);
    // Set before LoadMargins, which reads it. A mouse click can only reach the visible picture, so
    // the picture LoadMargins finds is the one clicked.
    labelPosition_ = index;
    LoadMargins();
}

void frmMailLblClient::cmdOK_Click()
{
    const LabelSheet* sheet = chosenSheet();
    if (!sheet) return;
    // A sheet name typed over the list entry has its own picture: show it and
    // let the user pick the box on it, rather than print at a position that
    // belongs to another sheet.
    if (sheet->picture != shownPicture()) {
        // Selecting the entry emits no activated signal, so the handler is called to show the
        // picture and mark its first box. Nothing prints on this click; the next OK finds the
        // pictures equal and goes on. The same happens when no picture was shown, as
        // shownPicture() is then -1.
        cboLabelType->setCurrentIndex(cboLabelType->findText(sheet->name));
        cboLabelType_Click();
        return;
    }
    reports::ReportRequest request = labelRequest(*sheet, LabelKind::Client);
    // These margins move the single label to the chosen box; LoadMargins set them when the box was
    // marked.
    request.marginLeft = wholeTwips(leftMargin_);
    request.marginTop = wholeTwips(topMargin_);
    request.destination = reports::Destination::Printer;
    runAndClose(request);
}

} // namespace output
