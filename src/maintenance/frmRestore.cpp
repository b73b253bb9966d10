#include "maintenance/frmRestore.h"

#include "app/UpgradeDatabase.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "ui/Controls.h"
#include "ui/FolderLists.h"
#include "ui/Hourglass.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace maintenance {

namespace {
using data::keys::kProgramSection;
using data::keys::kReports;
using data::keys::kWindowSizing;

// Why the chosen database file is not restored; the run goes on with the logo.
QString refusalText(const Outcome& o)
{
    switch (o.problem) {
    case Problem::NotFound: return "The Dictalyne.mdb database file does not exist in the selected folder.";
    case Problem::SameFile:
        return "You cannot restore the database with the database contained in your Dictalyne application.  Select "
               "your backup database, which should reside on a different folder, if one exists.";
    case Problem::NotADatabase:
        return "The Dictalyne.mdb file in the selected folder is not a database, or it is empty. The database was not "
               "restored.";
    case Problem::Damaged:
        return "The Dictalyne.mdb file in the selected folder is damaged. The database was not restored.";
    case Problem::NotOurs:
        return "The Dictalyne.mdb file in the selected folder is not a Dictalyne database. The database was not "
               "restored.";
    default: return {};
    }
}
} // namespace

frmRestore::frmRestore(app::MainMDI& mdi, QWidget* parent) : UpkeepDialog(mdi, "Restore", parent)
{
    setObjectName("frmRestore");
    addHint("Select the Location containing the Backup Database and/or Folders, then Check from the Restore Options "
            "Box the item(s) you would like to Restore to your Dictalyne Program. ",
            {120, 90, 7005, 600});
    addListsFrame("Frame1", "Location of Backup", {120, 750, 3615, 2640}, 1245);
    const Choices options = addChoices("Frame2", "Restore Options", {3855, 750, 3270, 1095},
                                       "Restore Database (Dictalyne.mdb)", "Restore Invoice Logo ");
    chkmdb = options.database;
    chkLogo = options.logo;
    const Commands commands = addCommands("cmdRestore", "&Restore", {3855, 3015, 3270, 375}, 1005);
    cmdRestore = commands.action;
    cmdClose = commands.close;
    cmdHelp = commands.help;
    lblFile = addShownLine("Frame3", "Selected Backup Drive/Folder", {120, 3450, 7005, 615}, "lblFile", 300, 255);

    connect(Dir1, &ui::FolderList::pathChanged, this, [this](const QString& p) { lblFile->setText(p); });
    connect(cmdRestore, &QPushButton::clicked, this, &frmRestore::cmdRestore_Click);
    Form_Load();
}

void frmRestore::Form_Load()
{
    goTo(Drive1->driveOf(QDir::currentPath()));
    const QString last =
        state_.settings ? state_.settings->read(kReports, kProgramSection, "LastBackupLocation", "None") : "None";
    if (last != "None" && QFileInfo(last).isDir()) goTo(last);
    lblFile->setText(Dir1->path());
    setOuterSize(7365, 4635);
}

void frmRestore::tellFailure(const Outcome& o, const QString& busy)
{
    switch (o.problem) {
    case Problem::IoError:
        prompt().error("An I\\O Error has occurred. The file cannot be read from its current source.");
        return;
    case Problem::DriveNotReady: tellDiskNotReady(); return;
    case Problem::InUse:
        // What holds the file comes first, with the one thing that helps:
        // restarting this workstation does nothing while another holds it.
        prompt().error(inUseClause(liveDatabase())
                       + ", so nothing was restored. Close Dictalyne on every other workstation, then try again.");
        return;
    case Problem::Busy:
        prompt().error(busy + ", so nothing was restored. Close that program, or let it finish, then try again.");
        return;
    default:
        prompt().error("An Error was encountered while trying to Restore data. Check that the Dictalyne program is not "
                       "in use by other workstations and you have sufficient space on the drive. Restarting Dictalyne "
                       "and re-attempting to restore data from the Utilities Menu may correct the problem."
                           + why(o),
                       "Drive Not Ready");
    }
}

void frmRestore::cmdRestore_Click()
{
    const bool wantDatabase = chkmdb->isChecked();
    const bool wantLogo = chkLogo->isChecked();
    if (!wantDatabase && !wantLogo) {
        prompt().error("No Restore Option was Checked for Restoration.");
        return;
    }
    const QString chosen = Dir1->path();
    bool refused = false;
    bool released = false;
    std::unique_ptr<DatabaseRestore> restored;

    // What refuses the database's restore is found before the over-write
    // question, as Compact/Repair finds it before it runs: a "Yes" that only
    // leads to "nothing was restored" asks the user for nothing.
    bool databaseGoesAhead = false;
    // One wait for the whole run, from its first look at the file.
    std::unique_ptr<app::StartWait::Step> wait;
    if (wantDatabase) {
        backupPath = backupDatabasePath(chosen);
        // The chosen file is looked over while every screen is still open:
        // one refused changes nothing, so no screen closes and no typing is lost.
        const Outcome checked = [&] {
            const Working working(state_, "Checking the backup...");
            return checkRestoreSource(backupPath, liveDatabase());
        }();
        if (!checked.ok()) {
            const QString refusal = refusalText(checked);
            if (refusal.isEmpty()) {
                tellFailure(checked);
                return;
            }
            prompt().error(refusal + (checked.problem == Problem::Damaged ? why(checked) : QString()),
                           checked.problem == Problem::SameFile ? ui::kTitle : ui::kErrorTitle);
            refused = true;
            // With no logo to restore there is nothing left to ask about.
            if (!wantLogo) return;
        } else {
            // Who holds the live file, too, while every screen is open:
            // refused, nothing was asked, and no screen or typing is lost to it.
            if (const Outcome held = heldElsewhere(liveDatabase()); !held.ok()) {
                tellFailure(held);
                return;
            }
            // Another program's hold on the file too: waited for, and
            // refusing the run, before anything is asked or any screen closes.
            wait = busyWait("restores the backup over it");
            if (const Outcome free = waitUntilFree(liveDatabase(), wait->busyWaiting()); !free.ok()) {
                const QString busy = busyClause(*wait);
                wait->closeBox();
                tellFailure(free, busy);
                return;
            }
            wait->closeBox();
            databaseGoesAhead = true;
        }
    }
    if (prompt().message({"Are you sure you want to over-write the current files/folders within the Dictalyne Program "
                          "with the Selected Backup Files/Folders?",
                          "Dictalyne Over-Write Check", ui::Buttons::YesNo, ui::Icon::Warning, ui::Answer::No})
        != ui::Answer::Yes)
        return;

    if (databaseGoesAhead) {
        const QStringList keep{app::screens::frmMainScreen, app::screens::frmWelcome};
        if (!settleWorkUnderWay(keep, "the Restore")) return;
        if (!releaseDatabase(keep)) {
            tellScreensKeptOpen(keep, "Restore");
            return;
        }
        released = true;
        auto swap = std::make_unique<DatabaseRestore>(backupPath, liveDatabase());
        swap->busyWaiting = wait->busyWaiting();
        Outcome done;
        app::UpgradeResult up;
        {
            const Working working(state_, "Restoring the database...");
            done = swap->replace();
            // The restored file opens, and an older backup gets the tables
            // added since it was taken.
            if (done.ok()) up = app::UpgradeDatabase(state_);
        }
        const QString busy = busyClause(*wait);
        wait->closeBox();
        if (!done.ok()) {
            // The live file is as it was.
            reopenDatabase();
            tellFailure(done, busy);
            return;
        }
        if (!up.opened || !up.error.isEmpty()) {
            state_.gDatabase.reset();
            const Outcome undone = swap->undo();
            reopenDatabase();
            tellFailure({Problem::Failed, "The restored database could not be opened: " + up.error
                                              + (undone.ok() ? QString() : "\n" + undone.detail)});
            return;
        }
        clearTicksOfTheBackup(state_);
        restored = std::move(swap);
    }

    bool logoRestored = false;
    if (wantLogo) {
        backupPath = backupLogoPath(chosen);
        QString first;
        const Outcome done = [&] {
            ui::Hourglass wait;
            return restoreLogo(backupPath, QDir(programFolder()).filePath(kLogoFolderName), &first);
        }();
        if (done.ok()) {
            if (state_.settings) state_.settings->write(kWindowSizing, kProgramSection, "Logo", first);
            logoRestored = true;
        } else if (done.problem == Problem::LogoFolderMissing) {
            prompt().error("A Backup Logo Folder does not exist at the selected location.");
            refused = true;
        } else if (done.problem == Problem::LogoFolderEmpty) {
            prompt().error("The Backup Logo Folder you have chosen contains no File. This Folder will not be restored.");
            refused = true;
        } else {
            if (restored) restored->keep();
            // Opened again only when it was let go: under a logo alone the
            // screens still work on it, an edit on the Main Screen too.
            if (released) reopenDatabase();
            tellFailure(done);
            return;
        }
    }

    // The Main Screen shows the restored clients and logo; only once that
    // has worked is the copy of the database as it was let go.
    if (restored) {
        if (const QString failure = reloadDatabase(); !failure.isEmpty()) {
            state_.gDatabase.reset();
            restored->undo();
            reopenDatabase();
            tellFailure({Problem::Failed, failure});
            return;
        }
        restored->keep();
    } else if (logoRestored) {
        reloadMainScreen();
    }

    if (refused) {
        // What was asked for was not all done, so the run does not end as a
        // completed one: closing here and saying "Restoration Completed"
        // after a refusal would tell the user their backup is back when it is
        // not. The dialog stays open, on the folder chosen, so the user can
        // pick the right folder (or untick what cannot be restored) and run
        // it again, or close it knowing what was not restored.
        if (restored) prompt().info("The Database was restored; the Invoice Logo was not.");
        else if (logoRestored) prompt().info("The Invoice Logo was restored; the Database was not.");
        return;
    }
    closeDialog();
    prompt().info("Restoration Completed");
}

} // namespace maintenance
