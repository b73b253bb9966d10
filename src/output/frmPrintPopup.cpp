/*
 * Lets the user pick font, size, style, alignment and orientation, then formats a hidden text and
 * prints it. The constructor builds the controls and ends in Load, which fills the lists and
 * selects the stored defaults. From then on the controls themselves hold the choices: OK passes
 * them to FormatText and the printer, and Set As Default writes them to the settings. The opener
 * has to fill RichTextBox1 before OK, and afterwards reads printerMissing() and pagesPrinted() for
 * the outcome.
 */
#include "output/frmPrintPopup.h"

#include "app/ScreenServices.h"

#include "ui/Twips.h"
#include "app/SharedRoutines.h"
#include "data/Settings.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace output {

namespace {

const QString& group() { return data::keys::kOptions; }
const QString& section() { return data::keys::kProgramSection; }

// findText gives -1 when the stored text is not in the list, which leaves the box with nothing
// selected and an empty currentText.
void selectExact(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
} // namespace

PrintOptions PrintOptions::read(const data::SettingsStore& s)
{
    PrintOptions o;
    // An empty font means none was ever stored; Load then picks one itself. The other fallbacks
    // must be entries of the lists below, or selectExact finds nothing.
    o.font = s.read(group(), section(), "PrtFont", "");
    o.size = s.read(group(), section(), "PrtSize", "12");
    o.style = s.read(group(), section(), "PrtStyle", "Regular");
    o.alignment = s.read(group(), section(), "PrtAlignment", "Left");
    o.orientation = s.read(group(), section(), "PrtOrientation", "Portrait");
    return o;
}

// Keys and order mirror read; a key changed here must change there too, or the stored choice is
// lost.
void PrintOptions::write(data::SettingsStore& s) const
{
    s.write(group(), section(), "PrtFont", font);
    s.write(group(), section(), "PrtSize", size);
    s.write(group(), section(), "PrtStyle", style);
    s.write(group(), section(), "PrtAlignment", alignment);
    s.write(group(), section(), "PrtOrientation", orientation);
}

const QStringList& frmPrintPopup::styleEntries()
{
    // These words are stored in the settings and compared literally in FormatText, so rewording
    // one breaks both.
    static const QStringList e{"Regular", "Italic", "Bold", "Bold Italic"};
    return e;
}
const QStringList& frmPrintPopup::sizeEntries()
{
    static const QStringList e{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
    return e;
}
const QStringList& frmPrintPopup::alignmentEntries()
{
    static const QStringList e{"Left", "Center", "Right"};
    return e;
}

frmPrintPopup::frmPrintPopup(app::AppState& state, QWidget* parent) : ui::Dialog(parent), state_(state)
{
    setObjectName("frmPrintPopup");
    setWindowTitle("Print Options");
    QFont dialogFont = font();
    // The fractional size needs setPointSizeF; setPointSize takes whole points only.
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    setFixedSize(ui::tw(5400), ui::tw(3600));
    // The radio buttons don't exist yet here. The lambda reads them when OK calls it, so it must
    // not be called before they are created.
    printerFactory = [this]() -> std::unique_ptr<QPrinter> {
        return state_.services ? state_.services->printer(!optPortrait->isChecked()) : nullptr;
    };

    // The box sits 270 twips below its label: for y = 120 the label spans 120 to 375 and the box
    // 390 to 720.
    auto combo = [this](const QString& caption, const QString& name, int x, int y, int w) {
        auto* l = new QLabel(caption, this);
        l->setGeometry(ui::twipRect(x, y, w, 255));
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(ui::twipRect(x, y + 270, w, 330));
        return c;
    };
    cboFont = combo("Font:", "cboFont", 120, 120, 3000);
    cboStyle = combo("Font Style:", "cboStyle", 3240, 120, 2040);
    cboSize = combo("Font Size:", "cboSize", 120, 960, 1440);
    cboAlignment = combo("Alignment:", "cboAlignment", 1680, 960, 1440);

    auto* frame = new QGroupBox("Orientation", this);
    frame->setGeometry(ui::twipRect(3240, 900, 2040, 1020));
    // Both buttons have the frame as parent, which makes them exclude each other and places them
    // relative to it.
    optPortrait = new QRadioButton("Portrait", frame);
    optPortrait->setObjectName("optPortrait");
    optPortrait->setGeometry(ui::twipRect(180, 300, 1700, 300));
    optLandscape = new QRadioButton("Landscape", frame);
    optLandscape->setObjectName("optLandscape");
    optLandscape->setGeometry(ui::twipRect(180, 630, 1700, 300));

    cmdDefault = new QPushButton("Set As Default", this);
    cmdDefault->setObjectName("cmdDefault");
    cmdDefault->setGeometry(ui::twipRect(120, 2280, 1800, 420));
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(ui::twipRect(2400, 2880, 1335, 420));
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(ui::twipRect(3945, 2880, 1335, 420));
    // Buttons in a dialog are auto-default, so a focused Set As Default would otherwise take Enter
    // from OK.
    for (auto* b : {cmdDefault, cmdOK, cmdCancel}) b->setAutoDefault(false);
    // Enter prints with the choices shown; Escape cancels.
    cmdOK->setDefault(true);
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdDefault, this, tells, [this] { cmdDefault_Click(); });
    ui::onClick(cmdOK, this, tells, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->hide();

    // Has to come last: it fills and selects in controls created above.
    Load();
}

void frmPrintPopup::Load()
{
    QStringList fonts = QFontDatabase::families();
    fonts.removeDuplicates();
    fonts.sort(Qt::CaseInsensitive);
    cboFont->addItems(fonts);
    cboSize->addItems(sizeEntries());
    cboStyle->addItems(styleEntries());
    cboAlignment->addItems(alignmentEntries());

    // The settings are dereferenced unchecked, so they must be set before this dialog is built;
    // the services may be null.
    const PrintOptions o = PrintOptions::read(*state_.settings);
    // Any stored value other than exactly "Portrait" selects landscape.
    if (o.orientation == "Portrait")
        optPortrait->setChecked(true);
    else
        optLandscape->setChecked(true);
    selectExact(cboStyle, o.style);
    selectExact(cboSize, o.size);
    selectExact(cboAlignment, o.alignment);
    if (!o.font.isEmpty()) {
        selectExact(cboFont, o.font);
    } else {
        // Arial, or where the system has none its metric twin; else the first font.
        int i = cboFont->findText("Arial", Qt::MatchExactly);
        if (i < 0) i = cboFont->findText("Liberation Sans", Qt::MatchExactly);
        cboFont->setCurrentIndex(i >= 0 ? i : (cboFont->count() ? 0 : -1));
    }
}

void frmPrintPopup::FormatText()
{
    QTextCursor cursor(RichTextBox1->document());
    cursor.select(QTextCursor::Document);

    QTextBlockFormat block;
    const QString alignment = cboAlignment->currentText();
    block.setAlignment(alignment == "Left" ? Qt::AlignLeft : alignment == "Right" ? Qt::AlignRight : Qt::AlignHCenter);
    // Merging changes the alignment alone and keeps the blocks' other properties.
    cursor.mergeBlockFormat(block);

    QTextCharFormat chars;
    const QString style = cboStyle->currentText();
    // Weight and italic are set for every style, so "Regular" also clears bold or italic already
    // in the text.
    chars.setFontWeight(style == "Bold" || style == "Bold Italic" ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(style == "Italic" || style == "Bold Italic");
    bool sizeOk = false;
    const double size = cboSize->currentText().toDouble(&sizeOk);
    if (sizeOk && size > 0) chars.setFontPointSize(size);
    if (!cboFont->currentText().isEmpty()) chars.setFontFamilies({cboFont->currentText()});
    cursor.mergeCharFormat(chars);
    // An empty text has no characters to carry the format; its one block
    // still prints as a blank page.
}

void frmPrintPopup::cmdOK_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FormatText();
    std::unique_ptr<QPrinter> printer = printerFactory ? printerFactory() : nullptr;
    // Set anew on each OK, so an earlier result does not linger.
    printerMissing_ = !printer;
    if (printer) {
        // Set here as well because a replaced printerFactory need not know the orientation chosen.
        printer->setPageOrientation(optPortrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
        // The margins are in twips, 1440 to the inch.
        pagesPrinted_ = app::PrintRichText(*RichTextBox1->document(), *printer, 1440, 1440, 1440, 1440);
        // A printer that yields no page is reported like a missing one.
        if (pagesPrinted_ == 0) printerMissing_ = true;
    }
    QApplication::restoreOverrideCursor();
    // The dialog closes as accepted even when nothing was printed; only printerMissing() tells the
    // opener.
    accept();
}

// Stores what the controls show and leaves the dialog open. An empty font stored here makes the
// next Load choose its own.
void frmPrintPopup::cmdDefault_Click()
{
    PrintOptions o;
    o.font = cboFont->currentText();
    o.size = cboSize->currentText();
    o.style = cboStyle->currentText();
    o.alignment = cboAlignment->currentText();
    o.orientation = optLandscape->isChecked() ? "Landscape" : "Portrait";
    o.write(*state_.settings);
}

// Prints nothing, but defaults already stored with Set As Default stay.
void frmPrintPopup::cmdCancel_Click() { reject(); }

} // namespace output
