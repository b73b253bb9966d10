#include "maintenance/frmBackup.h"

#include "maintenance/Backup.h"
#include "ui/Controls.h"
#include "ui/FolderLists.h"
#include "ui/Hourglass.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace maintenance {

namespace {
using data::keys::kProgramSection;
using data::keys::kReports;
}

frmBackup::frmBackup(app::MainMDI& mdi, QWidget* parent) : UpkeepDialog(mdi, "Backup", parent)
{
    setObjectName("frmBackup");
    auto* hint = ui::caption(this,
                             "Select a Backup Destination, then Check from the Backup Options Box the items you would "
                             "like to save to the Selected Backup Destination.",
                             120, 90, 7335, 480);
    hint->setWordWrap(true);

    auto* dest = ui::frame(this, "Frame1", "Backup Destination", 120, 630, 3735, 3390);
    buildLists(dest, 3495, 1995);

    auto* options = ui::frame(this, "Frame2", "Backup Options", 3975, 630, 3510, 1095);
    chkmdb = ui::checkBox(options, "chkmdb", "Backup Database (Dictalyne.mdb)", 120, 300, 3270, 315);
    chkLogo = ui::checkBox(options, "chkLogo", "Backup Invoice Logo", 120, 660, 3270, 315);

    auto* last = ui::frame(this, "Frame3", "Last Backup Location", 3975, 1830, 3510, 735);
    lblLastBackup = ui::caption(last, "", 120, 330, 3270, 285);
    lblLastBackup->setObjectName("lblLastBackup");
    auto* date = ui::frame(this, "Frame4", "Last Backup Date", 3975, 2670, 3510, 735);
    lblBackupDate = ui::caption(date, "", 120, 330, 3270, 285);
    lblBackupDate->setObjectName("lblBackupDate");

    cmdSave = ui::button(this, "cmdSave", "&Save", 3975, 3645, 1095, 375);
    cmdClose = ui::button(this, "cmdClose", "&Close", 5183, 3645, 1095, 375);
    cmdHelp = ui::button(this, "cmdHelp", "&Help", 6390, 3645, 1095, 375);

    auto* selected = ui::frame(this, "Frame5", "Selected Backup Destination Drive/Folder", 120, 4125, 7365, 780);
    lblPath = ui::caption(selected, "", 120, 330, 7125, 285);
    lblPath->setObjectName("lblPath");

    for (QLabel* l : {lblLastBackup, lblBackupDate, lblPath}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(Dir1, &ui::FolderList::pathChanged, this, &frmBackup::Dir1_Change);
    connect(cmdSave, &QPushButton::clicked, this, &frmBackup::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this]() { closeDialog(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { showHelp(); });
    Form_Load();
}

void frmBackup::Form_Load()
{
    goTo(Drive1->driveOf(QDir::currentPath()));
    Dir1_Change();
    chkmdb->setChecked(true);
    const bool logo = QFileInfo(QDir(programFolder()).filePath(kLogoFolderName)).isDir();
    chkLogo->setChecked(logo);
    chkLogo->setEnabled(logo);
    if (state_.settings) {
        lblLastBackup->setText(state_.settings->read(kReports, kProgramSection, "LastBackupLocation", "None"));
        lblBackupDate->setText(state_.settings->read(kReports, kProgramSection, "LastBackupDate", ""));
    }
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
    Outcome done;
    {
        ui::Hourglass wait;
        done = runBackup(r);
    }
    switch (done.problem) {
    case Problem::None: break;
    case Problem::NothingChosen: prompt().error("No Backup Option was Checked for Backing up."); return;
    case Problem::ProgramFolder:
        prompt().error("The Folder your Dictalyne Program resides on cannot be a Backup Destination,");
        return;
    default:
        prompt().error("An Error was encountered while Backing up files. Check that the database is not in use and "
                       "you have sufficient space on the drive."
                           + why(done),
                       "Drive Not Ready");
        return;
    }
    const QString day = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    if (state_.settings) {
        state_.settings->write(kReports, kProgramSection, "LastBackupLocation", r.destination);
        state_.settings->write(kReports, kProgramSection, "LastBackupDate", day);
    }
    lblLastBackup->setText(r.destination);
    lblBackupDate->setText(day);
    prompt().info("Backup Completed");
}

} // namespace maintenance
