#pragma once
// "Compact - Repair Database": the database file of a folder (the program
// folder unless another is chosen) compacted, or rebuilt from what can be
// read when it is damaged, and put back in its place in one step. The
// program lets go of its database meanwhile and takes it up again after.
#include "maintenance/UpkeepDialog.h"

class QLabel;

namespace maintenance {

class frmCompactRepair : public UpkeepDialog {
    Q_OBJECT
public:
    explicit frmCompactRepair(app::MainMDI& mdi, QWidget* parent = nullptr);

    QLabel* lblFile;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();

private:
    void Form_Load();
    void Dir1_Change();
    // The box of a compaction refused or failed, with why; `busy` says why
    // another program's hold ended the run (see busyClause).
    void tellNotCompacted(const Outcome& o, const QString& source, const QString& busy = {});
};

} // namespace maintenance
