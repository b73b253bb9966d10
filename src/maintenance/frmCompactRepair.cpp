#include "maintenance/frmCompactRepair.h"

#include "app/MainMDI.h"

#include "maintenance/Backup.h"
#include "maintenance/CompactRepair.h"
#include "ui/Controls.h"
#include "ui/FolderLists.h"
#include "ui/ProgramFocus.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace maintenance {

frmCompactRepair::frmCompactRepair(app::MainMDI& mdi, QWidget* parent)
    : UpkeepDialog(mdi, "Compact - Repair Database", parent)
{
    setObjectName("frmCompactRepair");
    auto* hint = addHint("Click the \"OK\" Button to Compact and Repair the Program Database or Select below a "
                         "different Drive and Folder containing the Dictalyne Database File.",
                         {240, 120, 3855, 855});
    hint->setObjectName("Label3");
    QFont f = hint->font();
    f.setBold(true);
    hint->setFont(f);
    hint->setStyleSheet("color: #800000");

    addListsFrame("Frame2", "Database Location", {80, 1080, 4095, 3135}, 1665, Hints::SmallLetters);
    lblFile = addShownLine("Frame1", "Database File to be Compacted - Repaired", {80, 4320, 4095, 615}, "lblFile", 270,
                           255, /*selectable=*/false);
    // The frames' titles and the lists' captions stand out.
    for (QGroupBox* g : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        QFont bf = g->font();
        bf.setBold(true);
        g->setFont(bf);
        for (QWidget* c : g->findChildren<QWidget*>()) {
            QFont cf = c->font();
            cf.setBold(c->objectName() == "Label1" || c->objectName() == "Label2");
            c->setFont(cf);
        }
    }

    cmdOK = ui::button(this, "cmdOK", "&OK", 1680, 5040, 1095, 375);
    cmdCancel = ui::button(this, "cmdCancel", "&Cancel", 1680, 5520, 1095, 375);
    cmdOK->setDefault(true);

    connect(Dir1, &ui::FolderList::pathChanged, this, &frmCompactRepair::Dir1_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmCompactRepair::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { closeDialog(); });
    Form_Load();
}

void frmCompactRepair::Form_Load()
{
    goTo(programFolder());
    Dir1_Change();
    setOuterSize(4395, 6585);
}

void frmCompactRepair::Dir1_Change()
{
    const bool there = QFileInfo(joinPath(Dir1->path(), kDatabaseName)).isFile();
    cmdOK->setEnabled(there);
    lblFile->setText(there ? kDatabaseName : QString());
}

void frmCompactRepair::tellNotCompacted(const Outcome& o, const QString& source, const QString& busy)
{
    if (o.problem == Problem::DriveNotReady) {
        tellDiskNotReady();
        return;
    }
    // The box every failed compaction gives; after it what the user needs
    // to act where that alone would send them the wrong way: which
    // workstation holds the file, or that the file itself is damaged
    // (the engine's own words would only mislead). A damaged file was
    // had alone for the run, so the detail says it is not in use.
    QString text = "Your Database was not Compacted - Repaired.  Check that the database is not currently in use.";
    if (o.problem == Problem::Busy)
        // A busy file is no damaged one: nothing of it was touched, and an
        // old backup is the last thing to send the user to.
        text += "\n\n" + busy + ". Nothing was changed: close that program, or let it finish, then try again.";
    else if (o.problem == Problem::Damaged || o.problem == Problem::NotADatabase)
        text += "\n\nNo workstation is using it: the database file is damaged, and too little of it could be "
                "read to repair it. The file was left as it was: restore your last backup of it (Utilities, "
                "Restore Database).";
    else
        text += o.problem == Problem::InUse ? inUseCause(source) : why(o);
    prompt().error(text, "Drive Not Ready");
}

void frmCompactRepair::cmdOK_Click()
{
    const QString source = joinPath(Dir1->path(), kDatabaseName);
    const QStringList keep{app::screens::frmMainScreen};
    CompactRepair run(source);
    // What would refuse the run is found while every screen is still open:
    // refused, nothing was asked, and no screen or typing is lost to it.
    {
        Outcome refused = run.check();
        if (refused.ok()) refused = heldElsewhere(source);
        if (!refused.ok()) {
            tellNotCompacted(refused, source);
            return;
        }
    }
    // Another program's hold on the file is waited for, and refuses the
    // run, while every screen is still open: the program stays as it was.
    const std::unique_ptr<app::StartWait::Step> wait = busyWait("compacts and repairs it");
    run.busyWaiting = wait->busyWaiting();
    if (const Outcome free = waitUntilFree(source, run.busyWaiting); !free.ok()) {
        const QString busy = busyClause(*wait);
        wait->closeBox();
        tellNotCompacted(free, source, busy);
        return;
    }
    wait->closeBox();
    if (!settleWorkUnderWay(keep, "the Compact - Repair")) return;
    const bool menuWasOpen = mdi_.screens().isOpen(app::screens::frmWelcome);
    if (!releaseDatabase(keep)) {
        tellScreensKeptOpen(keep, "Compact - Repair");
        return;
    }
    Outcome done;
    {
        const Working working(state_, "Compacting and repairing the database...");
        done = run.run();
    }
    const QString busy = busyClause(*wait);
    wait->closeBox();
    // The program's database is opened again whatever the outcome, so the
    // program goes on; success is told only once it is open.
    const QString reopened = reloadDatabase();
    if (!done.ok()) {
        if (!reopened.isEmpty()) reopenDatabase();
        // Nothing was compacted: the program goes on as it was before the
        // run, with the Selection Menu the run closed.
        if (menuWasOpen) mdi_.screens().open(app::screens::frmWelcome);
        tellNotCompacted(done, source, busy);
        return;
    }
    if (!reopened.isEmpty()) {
        prompt().error("The database was compacted, but it could not be opened again:\n" + reopened
                       + "\n\nClose Dictalyne and start it again before going on.");
        return;
    }
    if (run.losses().isEmpty()) {
        // Told while the dialog still stands, which then closes.
        prompt().info("Database was successfully Compacted - Repaired");
        closeDialog();
        // The run closed every screen: the focus goes back to the program's window, not to nowhere.
        ui::focusBackTo(&mdi_);
        return;
    }
    // Not a plain success: the user learns what is gone and where the
    // damaged file is, to have it looked at or to go back to a backup.
    QStringList lines;
    for (const Loss& l : run.losses())
        lines << (l.table.isEmpty()
                      ? QString("    Any table whose entry in the file's list of tables could not be read (its name "
                                "cannot be told)")
                      : "    " + l.table + ": "
                            + (l.rows < 0 ? QString("rows that could not be read (how many cannot be told)")
                                          : QString("%1 row%2 lost").arg(l.rows).arg(l.rows == 1 ? "" : "s")));
    prompt().message({"The database file was damaged. It was Repaired with losses: the rows that could not be read "
                      "are not in the repaired database.\n\n"
                          + lines.join("\n")
                          + "\n\nThe damaged file is kept, unchanged, as:\n    "
                          + QDir::toNativeSeparators(run.keptOriginal()),
                      ui::kErrorTitle, ui::Buttons::Ok, ui::Icon::Warning, {}});
    closeDialog();
    ui::focusBackTo(&mdi_);
}

} // namespace maintenance
