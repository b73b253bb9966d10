#pragma once
// "Backup": the database file and the invoice logo folder copied into a
// folder the user picks; the place and day of the last backup are kept.
#include "maintenance/UpkeepDialog.h"

class QCheckBox;
class QLabel;

namespace maintenance {

class frmBackup : public UpkeepDialog {
    Q_OBJECT
public:
    explicit frmBackup(app::MainMDI& mdi, QWidget* parent = nullptr);

    QLabel* lblPath;
    QCheckBox* chkmdb;
    QCheckBox* chkLogo;
    QLabel* lblLastBackup;
    QLabel* lblBackupDate;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QPushButton* cmdHelp;

    void cmdSave_Click();

private:
    void Form_Load();
    void Dir1_Change();
};

} // namespace maintenance
