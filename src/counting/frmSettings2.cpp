/*
 * Builds the dialog around one convention: each check box carries the name of its setting in a
 * dynamic property, and both loading and storing go by that property, not by the member pointers.
 * The constructor creates the boxes, connects their toggled signals and then loads the stored
 * values. Loading sets the boxes through the same signal a click raises, so loading_ tells the two
 * apart.
 */
#include "counting/frmSettings2.h"

#include "ui/Controls.h"
#include "data/Settings.h"
#include "ui/FileFailures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace counting {

namespace {


// The key given here is the only link between a box and its stored setting. A box made without it
// would read and write under an empty key.
QCheckBox* box(QWidget* parent, const char* name, const char* key, const QString& caption, int left, int top)
{
    auto* c = ui::checkBox(parent, name, caption, left, top, 2400, 255);
    c->setProperty("settingKey", QString(key));
    return c;
}

} // namespace

frmSettings2::frmSettings2(app::AppState& state, QWidget* parent)
    : ui::Dialog(parent), state_(state)
{
    setWindowTitle("Additional Settings");
    ui::useScreenFont(this);
    setModal(true);
    setFixedSize(ui::tw(6150), ui::tw(4755));

    auto* fra = new QGroupBox("Font Changes", this);
    ui::place(fra, 120, 120, 5775, 3015);
    auto* note = new QLabel("If checked, these setting will display in the Documents Statistics Box with a value of "
                            "'1' for each change.  These changes will not be factored into the Line Count or Cost of "
                            "the Count Results Box.",
                            fra);
    note->setWordWrap(true);
    note->setStyleSheet("font-weight: bold; color: #800000;");
    ui::place(note, 360, 280, 5055, 855);
    chkBold = box(fra, "chkBold", "FontBold", "Bold Changes", 360, 1200);
    chkItalic = box(fra, "chkItalic", "FontItalic", "Italic Changes", 360, 1560);
    chkUnderline = box(fra, "chkUnderline", "FontUnderline", "Underline Changes", 360, 1920);
    chkName = box(fra, "chkName", "FontName", "Font Name Changes", 360, 2280);
    chkSize = box(fra, "chkSize", "FontSize", "Font Size Changes", 360, 2640);
    chkCaps = box(fra, "chkCaps", "FontCaps", "Small Caps Changes", 2880, 1200);
    chkSub = box(fra, "chkSub", "FontSub", "Subscript Changes", 2880, 1560);
    chkSuper = box(fra, "chkSuper", "FontSuper", "Superscript Changes", 2880, 1920);
    chkStrike = box(fra, "chkStrike", "FontStrike", "Strike-through Changes", 2880, 2280);
    auto* other = new QGroupBox("Other Settings", this);
    ui::place(other, 120, 3240, 5775, 735);
    chkNotes = box(other, "chkNotes", "FootNotes", "Count Footnotes and Endnotes", 240, 360);
    // This caption needs more than the 2400 width box() gives. The height is already in the
    // widget's own units, so only the new width goes through tw().
    chkNotes->resize(ui::tw(4000), chkNotes->height());
    cmdApply = new QPushButton("&OK", this);
    cmdApply->setObjectName("cmdApply");
    ui::place(cmdApply, 2640, 4200, 975, 375);

    for (QCheckBox* c : {chkBold, chkItalic, chkUnderline, chkName, chkSize, chkCaps, chkSub, chkSuper, chkStrike,
                         chkNotes})
        connect(c, &QCheckBox::toggled, this, [this, c](bool) { Box_Click(c); });
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdApply, this, tells, [this] { cmdApply_Click(); });
    // Comes last because it finds the boxes as children of the finished dialog.
    Form_Load();
}

void frmSettings2::Form_Load()
{
    loading_ = true;
    // The search is recursive, so it reaches the boxes inside both group boxes.
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        const QString v = state_.settings->read(data::keys::kOptions, data::keys::kProgramSection,
                                                c->property("settingKey").toString(), "0");
        // Only a value of exactly 1 checks the box: "1" does, while "0", the default for an absent
        // setting, and "2" leave it clear.
        c->setChecked(data::tolerantNumber(v) == 1.0);
    }
    loading_ = false;
}

void frmSettings2::Box_Click(QCheckBox* c)
{
    // setChecked emits toggled whenever it changes a box, so without this test loading a stored
    // "1" would write it straight back.
    if (loading_) return;
    state_.settings->write(data::keys::kOptions, data::keys::kProgramSection, c->property("settingKey").toString(),
                           c->isChecked() ? "1" : "0");
}

void frmSettings2::cmdApply_Click()
{
    accept();
}

} // namespace counting
