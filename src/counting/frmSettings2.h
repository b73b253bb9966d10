#pragma once
// "Additional Settings" of the word-count tab: the program-wide count
// defaults. Each box is stored the moment it is clicked; "&OK" only closes.
#include "app/AppState.h"

#include "ui/Dialog.h"

class QCheckBox;
class QPushButton;

namespace counting {

class frmSettings2 : public ui::Dialog {
    Q_OBJECT
public:
    explicit frmSettings2(app::AppState& state, QWidget* parent = nullptr);

    void Form_Load();
    void cmdApply_Click();
    // Stores one box's state under its key.
    void Box_Click(QCheckBox* box);

    QCheckBox *chkBold, *chkItalic, *chkUnderline, *chkName, *chkSize, *chkCaps, *chkSub, *chkSuper, *chkStrike,
        *chkNotes;
    QPushButton* cmdApply;

private:
    app::AppState& state_;
    bool loading_ = false;
};

} // namespace counting
