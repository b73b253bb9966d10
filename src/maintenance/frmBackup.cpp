/*
 * Gathers a destination folder and two check boxes from the user, hands them to runBackup as one
 * request and turns its outcome into a message. The constructor builds and connects the controls
 * before Form_Load fills them. From then on a folder change is copied into lblPath, whose text a
 * save takes as its destination. The place and day of a completed backup go to the settings, where
 * the next dialog built reads them.
 */
#include "maintenance/frmBackup.h"

#include "maintenance/Backup.h"
#include "ui/DisplayText.h"
#include "ui/FolderLists.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace maintenance {

namespace {
using data::keys::kProgramSection;
using data::keys::kReports;
}

frmBackup::frmBackup(app::MainMDI& mdi, QWidget* parent) : UpkeepDialog(mdi, "Backup", parent)
{
    setObjectName("frmBackup");
    addHint("Select a Backup Destination, then Check from the Backup Options Box the items you would like to save to "
            "the Selected Backup Destination.",
            {120, 90, 7335, 480});
    addListsFrame("Frame1", "Backup Destination", {120, 630, 3735, 3390}, 1995);
    const Choices options = addChoices("Frame2", "Backup Options", {3975, 630, 3510, 1095},
                                       "Backup Database (Dictalyne.mdb)", "Backup Invoice Logo");
    chkmdb = options.database;
    chkLogo = options.logo;
    lblLastBackup = addShownLine("Frame3", "Last Backup Location", {3975, 1830, 3510, 735}, "lblLastBackup", 330, 285);
    lblBackupDate = addShownLine("Frame4", "Last Backup Date", {3975, 2670, 3510, 735}, "lblBackupDate", 330, 285);
    const Commands commands = addCommands("cmdSave", "&Save", {3975, 3645, 3510, 375}, 1095);
    cmdSave = commands.action;
    cmdClose = commands.close;
    cmdHelp = commands.help;
    lblPath =
        addShownLine("Frame5", "Selected Backup Destination Drive/Folder", {120, 4125, 7365, 780}, "lblPath", 330, 285);

    connect(Dir1, &ui::FolderList::pathChanged, this, &frmBackup::Dir1_Change);
    connect(cmdSave, &QPushButton::clicked, this, &frmBackup::cmdSave_Click);
    // Comes last because it uses the lists, check boxes and labels made above; the header gives
    // those pointers no starting value.
    Form_Load();
}

void frmBackup::Form_Load()
{
    goTo(Drive1->driveOf(QDir::currentPath()));
    // Called directly so that lblPath is filled even when goTo brought no pathChanged signal.
    Dir1_Change();
    chkmdb->setChecked(true);
    // Without a logo folder the box is cleared and disabled, so a save then asks for the database
    // alone at most.
    const bool logo = QFileInfo(QDir(programFolder()).filePath(kLogoFolderName)).isDir();
    chkLogo->setChecked(logo);
    chkLogo->setEnabled(logo);
    if (state_.settings) {
        lblLastBackup->setText(state_.settings->read(kReports, kProgramSection, "LastBackupLocation", "None"));
        lblBackupDate->setText(state_.settings->read(kReports, kProgramSection, "LastBackupDate", ""));
    }
    // "None" is the default read when no backup was recorded. A remembered folder that is gone is
    // passed over, leaving the lists on the current drive.
    if (lblLastBackup->text() != "None" && QFileInfo(lblLastBackup->text()).isDir()) goTo(lblLastBackup->text());
    setOuterSize(7725, 5520);
}

void frmBackup::Dir1_Change() { lblPath->setText(Dir1->path()); }

void frmBackup::cmdSave_Click()
{
    BackupRequest r;
    r.programFolder = programFolder();
    r.destination = lblPath->text();
    r.database = chkmdb->isChecked();
    r.logo = chkLogo->isChecked();
    // Another program's hold on the file is waited for as a restore or a
    // compaction waits for it.
    const std::unique_ptr<app::StartWait::Step> wait = busyWait("copies it");
    r.busyWaiting = wait->busyWaiting();
    // Declared outside the block so that the outcome outlives Working, whose hourglass and status
    // text end before a message box opens.
    Outcome done;
    {
        const Working working(state_, "Backing up the database...");
        done = runBackup(r);
    }
    const QString busy = busyClause(*wait);
    wait->closeBox();
    // Only Problem::None gets past this switch; any other outcome returns, so the settings and
    // labels still show the previous backup.
    switch (done.problem) {
    case Problem::None: break;
    case Problem::NothingChosen: prompt().error("No Backup Option was Checked for Backing up."); return;
    case Problem::ProgramFolder:
        prompt().error("The Folder your Dictalyne Program resides on cannot be a Backup Destination,");
        return;
    case Problem::DriveNotReady: tellDiskNotReady(); return;
    case Problem::Busy:
        prompt().error(busy + ", so no backup was made; the backup folder is as it was. Close that program, or let it "
                              "finish, then try again.");
        return;
    default:
        prompt().error("An Error was encountered while Backing up files. Check that the database is not in use and "
                       "you have sufficient space on the drive."
                           + why(done),
                       "Drive Not Ready");
        return;
    }
    // Taken after the copy: a run from 23:59 to 00:01 is recorded under the later day.
    const QString day = ui::dateText(QDate::currentDate());
    if (state_.settings) {
        state_.settings->write(kReports, kProgramSection, "LastBackupLocation", r.destination);
        state_.settings->write(kReports, kProgramSection, "LastBackupDate", day);
    }
    lblLastBackup->setText(r.destination);
    lblBackupDate->setText(day);
    prompt().info("Backup Completed");
}

} // namespace maintenance
