#pragma once
// "Restore": a backup's database file and invoice logo folder brought back
// into the program folder. The chosen file is looked over before anything
// changes; the other screens close and the database is let go only for a
// file that will be restored, and it is opened again before the dialog says
// the restore is done.
#include "maintenance/UpkeepDialog.h"

class QCheckBox;
class QLabel;

namespace maintenance {

class frmRestore : public UpkeepDialog {
    Q_OBJECT
public:
    explicit frmRestore(app::MainMDI& mdi, QWidget* parent = nullptr);

    QLabel* lblFile;
    QCheckBox* chkmdb;
    QCheckBox* chkLogo;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;
    QPushButton* cmdHelp;

    void cmdRestore_Click();
    // The box a failed run ends with; `busy` says why another program's
    // hold ended the run (see busyClause).
    void tellFailure(const Outcome& o, const QString& busy = {});

private:
    void Form_Load();
    QString backupPath;
};

} // namespace maintenance
