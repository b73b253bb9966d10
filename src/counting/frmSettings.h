#pragma once
// "Additional Settings" of the clients tab: which font changes count for
// the client, how much each weighs and whether footnotes and endnotes count.
// For a stored client Apply writes the row at once; in every case it copies
// the choices into the shared record gClientCountSettings.
#include "app/AppState.h"

#include "ui/Dialog.h"
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace counting {

class frmSettings : public ui::Dialog {
    Q_OBJECT
public:
    explicit frmSettings(app::AppState& state, QWidget* parent = nullptr);

    void Form_Load();
    void cmdApply_Click();
    void cmdCancel_Click();

    QComboBox* cboValue;
    QCheckBox *chkBold, *chkItalic, *chkUnderline, *chkName, *chkSize, *chkCaps, *chkSub, *chkSuper, *chkStrike,
        *chkNotes;
    QPushButton *cmdApply, *cmdCancel;

private:
    app::AppState& state_;
    bool hasRow_ = false;
    // What the dialog showed of the row: bold ... strike-through, notes; the weight.
    // As the row held them when shown; an empty column is no value, so Apply fills it.
    std::array<std::optional<bool>, 10> shownFlags_{};
    QString shownWeight_;
};

} // namespace counting
