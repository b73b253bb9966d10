#include "counting/frmSettings.h"

#include "ui/Controls.h"
#include "data/Catalogue.h"
#include "data/Database.h"
#include "ui/FileFailures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace counting {

namespace {


bool yes(const QVariant& v) { return v.isValid() && !v.isNull() && v.toLongLong() != 0; }

} // namespace

frmSettings::frmSettings(app::AppState& state, QWidget* parent)
    : ui::Dialog(parent), state_(state)
{
    setWindowTitle("Additional Settings");
    ui::useScreenFont(this);
    setModal(true);
    setFixedSize(ui::tw(6150), ui::tw(4425));

    auto* fra = new QGroupBox("Font Changes", this);
    ui::place(fra, 120, 120, 5775, 2535);
    ui::place(new QLabel("Apply a Count of ", fra), 120, 360, 1260, 255);
    cboValue = new QComboBox(fra);
    cboValue->setObjectName("cboValue");
    cboValue->setEditable(false);
    ui::place(cboValue, 1380, 320, 855, 315);
    ui::place(new QLabel("to the following checked items.", fra), 2300, 360, 3300, 255);
    chkBold = ui::checkBox(fra, "chkBold", "Bold Changes", 600, 720, 2400, 255);
    chkItalic = ui::checkBox(fra, "chkItalic", "Italic Changes", 600, 1080, 2400, 255);
    chkUnderline = ui::checkBox(fra, "chkUnderline", "Underline Changes", 600, 1440, 2400, 255);
    chkName = ui::checkBox(fra, "chkName", "Font Name Changes", 600, 1800, 2400, 255);
    chkSize = ui::checkBox(fra, "chkSize", "Font Size Changes", 600, 2160, 2400, 255);
    chkCaps = ui::checkBox(fra, "chkCaps", "Small Caps Changes", 3120, 720, 2400, 255);
    chkSub = ui::checkBox(fra, "chkSub", "Subscript Changes", 3120, 1080, 2400, 255);
    chkSuper = ui::checkBox(fra, "chkSuper", "Superscript Changes", 3120, 1440, 2400, 255);
    chkStrike = ui::checkBox(fra, "chkStrike", "Strike-through Changes", 3120, 1800, 2400, 255);
    auto* other = new QGroupBox("Other Settings", this);
    ui::place(other, 120, 2880, 5775, 735);
    chkNotes = ui::checkBox(other, "chkNotes", "Count Footnotes and Endnotes", 240, 360, 2400, 255);
    chkNotes->resize(ui::tw(4000), chkNotes->height());
    cmdApply = new QPushButton("Apply", this);
    cmdApply->setObjectName("cmdApply");
    ui::place(cmdApply, 1680, 3840, 975, 375);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    ui::place(cmdCancel, 3360, 3840, 975, 375);

    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdApply, this, tells, [this] { cmdApply_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

void frmSettings::Form_Load()
{
    for (int i = 1; i <= 10; ++i) cboValue->addItem(QString::number(i));
    std::vector<data::Row> rows;
    // The footnotes box shows and writes the client's `FootNote`, the column
    // the clients tab saves and the invoice run counts by, so a tick here is
    // what the next count does. The table's `HeadFooter` is a column of the
    // shipped file that nothing reads: a box kept there would show one value
    // while the count used another.
    try {
        rows = state_.gDatabase->rows(
            "SELECT FontBold, FontItalic, FontUnderline, FontName, FontSize, FontCaps, FontSub, FontSuper, "
            "FontStrike, FontValue, FootNote FROM Clients WHERE [Index] = ?",
            {state_.gClientIndex});
    } catch (const data::DbError& e) {
        // Settings that cannot be read are neither shown nor applied: the dialog can only be cancelled.
        state_.prompt->error("The client's settings could not be read: " + e.text());
        cmdApply->setEnabled(false);
        return;
    }
    QCheckBox* const boxes[9] = {chkBold, chkItalic, chkUnderline, chkName, chkSize, chkCaps, chkSub, chkSuper,
                                 chkStrike};
    hasRow_ = !rows.empty();
    if (!hasRow_) {
        const app::ClientCountSettings& s = state_.gClientCountSettings;
        const bool flags[9] = {s.FontBold, s.FontItalic, s.FontUnderline, s.FontName, s.FontSize,
                               s.FontCaps, s.FontSub,    s.FontSuper,     s.FontStrike};
        for (int i = 0; i < 9; ++i) boxes[i]->setChecked(flags[i]);
        cboValue->setCurrentIndex(cboValue->findText(QString::number(s.FontValue)));
        chkNotes->setChecked(s.FootNote);
        return;
    }
    const data::Row& r = rows.front();
    for (int i = 0; i < 9; ++i) boxes[i]->setChecked(yes(r[size_t(i)]));
    const QVariant value = r[9];
    const bool weightStored = value.isValid() && !value.isNull();
    // A stored weight outside 1 to 10 leaves the list without a choice.
    cboValue->setCurrentIndex(cboValue->findText(weightStored ? QString::number(value.toLongLong()) : "2"));
    chkNotes->setChecked(yes(r[10]));
    const auto stored = [](const QVariant& v, bool shown) {
        return (v.isValid() && !v.isNull()) ? std::optional<bool>(shown) : std::nullopt;
    };
    for (int i = 0; i < 9; ++i) shownFlags_[size_t(i)] = stored(r[size_t(i)], boxes[i]->isChecked());
    shownFlags_[9] = stored(r[10], chkNotes->isChecked());
    shownWeight_ = weightStored ? cboValue->currentText() : QString();
}

void frmSettings::cmdApply_Click()
{
    const bool chosen = cboValue->currentIndex() >= 0;
    const int weight = chosen ? cboValue->currentText().toInt() : state_.gClientCountSettings.FontValue;
    if (hasRow_) {
        // One statement: the row takes all the changes or none. Only what the
        // user changed is written, so a setting saved meanwhile on another
        // workstation stays; without a chosen weight the stored one is kept.
        // In the order of shownFlags_.
        const std::pair<const char*, QCheckBox*> flags[10] = {
            {"FontBold", chkBold}, {"FontItalic", chkItalic}, {"FontUnderline", chkUnderline}, {"FontName", chkName},
            {"FontSize", chkSize}, {"FontCaps", chkCaps},     {"FontSub", chkSub},             {"FontSuper", chkSuper},
            {"FontStrike", chkStrike}, {"FootNote", chkNotes}};
        QStringList sets;
        QVariantList params;
        // A column shown empty and left as shown is filled only while it is
        // still empty.
        const auto fill = [&sets, &params](const char* column, const QVariant& value, bool onlyIfEmpty) {
            sets << (onlyIfEmpty ? QString("%1 = COALESCE(%1, ?)") : QString("%1 = ?")).arg(column);
            params << value;
        };
        for (size_t i = 0; i < 10; ++i) {
            const bool ticked = flags[i].second->isChecked();
            if (ticked == shownFlags_[i]) continue;
            fill(flags[i].first, ticked, !shownFlags_[i] && !ticked);
        }
        if (chosen && cboValue->currentText() != shownWeight_)
            fill("FontValue", weight, shownWeight_.isEmpty() && cboValue->currentText() == "2");
        // With nothing changed the statement still finds out whether the row is there.
        QString sql = sets.isEmpty() ? QString("UPDATE Clients SET FontValue = FontValue")
                                     : "UPDATE Clients SET " + sets.join(", ");
        sql += " WHERE [Index] = ?";
        params << state_.gClientIndex;
        try {
            if (state_.gDatabase->execute(sql, params) == 0) {
                state_.prompt->error("The client's settings could not be saved: the client has been deleted by "
                                     "another workstation.");
                return;
            }
        } catch (const data::DbError& e) {
            state_.prompt->error("The client's settings could not be saved: " + e.text());
            return;
        }
    }
    app::ClientCountSettings& s = state_.gClientCountSettings;
    s.FontBold = chkBold->isChecked();
    s.FontItalic = chkItalic->isChecked();
    s.FontUnderline = chkUnderline->isChecked();
    s.FontName = chkName->isChecked();
    s.FontSize = chkSize->isChecked();
    s.FontCaps = chkCaps->isChecked();
    s.FontSub = chkSub->isChecked();
    s.FontSuper = chkSuper->isChecked();
    s.FontStrike = chkStrike->isChecked();
    s.FontValue = weight;
    s.FootNote = chkNotes->isChecked();
    accept();
}

void frmSettings::cmdCancel_Click()
{
    reject();
}

} // namespace counting
