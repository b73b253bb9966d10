#include "maintenance/UpkeepDialog.h"

#include "app/MainMDI.h"
#include "app/SharedRoutines.h"
#include "data/DbError.h"
#include "data/FileUse.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmCompactRepair.h"
#include "maintenance/Backup.h"
#include "maintenance/CompactRepair.h"
#include "maintenance/Restore.h"
#include "maintenance/frmRestore.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/FolderLists.h"
#include "ui/Hourglass.h"
#include "ui/TitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <utility>

namespace maintenance {

namespace {
// A dialog's outer size includes its borders and caption bar; these are the
// twips they took where the dialogs were designed.
constexpr int kBorderTwips = 120;
constexpr int kCaptionTwips = 405;
// What a frame keeps free at each side of what it holds.
constexpr int kFrameMarginTwips = 120;

} // namespace

UpkeepDialog::UpkeepDialog(app::MainMDI& mdi, const QString& caption, QWidget* parent)
    : ui::Dialog(parent ? parent : &mdi), mdi_(mdi), state_(mdi.state())
{
    // A fixed dialog: a title and a close box, no minimise or maximise
    // button asked for. A window manager that draws those on every window
    // whatever it is asked (openbox) cannot be kept from it by any hint: there
    // maximise does nothing on this fixed size, and the program, which waits
    // on the dialog, brings it straight back up when it is minimised
    // (ui::keepFromMinimising), so the main window under it is never left
    // blocked and out of reach.
    setWindowTitle(caption);
    setModal(true);
    ui::useScreenFont(this);
}

void UpkeepDialog::setOuterSize(int widthTwips, int heightTwips)
{
    const int designed = ui::tw(widthTwips - kBorderTwips);
    // Wider where the title would not show whole at the designed width (the
    // narrow Compact - Repair dialog, under a title bar's larger face or a
    // computer's name a window manager adds): a cut title
    // ("Compact - Re…base") no longer says which dialog this is. What the
    // dialog holds stays as designed, in its middle.
    const int width = std::max(designed, ui::titleBarWidth(*this, windowTitle()));
    if (const int extra = (width - designed) / 2; extra > 0)
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->move(w->x() + extra, w->y());
    setFixedSize(width, ui::tw(heightTwips - kBorderTwips - kCaptionTwips));
}

QLabel* UpkeepDialog::addHint(const QString& text, const QRect& at)
{
    auto* hint = ui::caption(this, text, at.x(), at.y(), at.width(), at.height());
    hint->setWordWrap(true);
    return hint;
}

QGroupBox* UpkeepDialog::addListsFrame(const char* name, const QString& title, const QRect& at, int folderHeight,
                                       Hints hints)
{
    auto* frame = ui::frame(this, name, title, at.x(), at.y(), at.width(), at.height());
    buildLists(frame, at.width() - 2 * kFrameMarginTwips, folderHeight, hints);
    return frame;
}

UpkeepDialog::Choices UpkeepDialog::addChoices(const char* frameName, const QString& title, const QRect& at,
                                               const QString& database, const QString& logo)
{
    auto* frame = ui::frame(this, frameName, title, at.x(), at.y(), at.width(), at.height());
    const int inner = at.width() - 2 * kFrameMarginTwips;
    return {ui::checkBox(frame, "chkmdb", database, kFrameMarginTwips, 300, inner, 315),
            ui::checkBox(frame, "chkLogo", logo, kFrameMarginTwips, 660, inner, 315)};
}

QLabel* UpkeepDialog::addShownLine(const char* frameName, const QString& title, const QRect& at, const char* labelName,
                                   int labelTop, int labelHeight, bool selectable)
{
    auto* frame = ui::frame(this, frameName, title, at.x(), at.y(), at.width(), at.height());
    auto* line = ui::caption(frame, "", kFrameMarginTwips, labelTop, at.width() - 2 * kFrameMarginTwips, labelHeight);
    line->setObjectName(labelName);
    if (selectable) line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

UpkeepDialog::Commands UpkeepDialog::addCommands(const char* actionName, const QString& actionText, const QRect& at,
                                                 int buttonWidth)
{
    // The first at the left edge, the last at the right, the middle one
    // halfway (rounded up to the next twip).
    const int first = at.x();
    const int last = at.x() + at.width() - buttonWidth;
    const int middle = (first + last + 1) / 2;
    Commands c{ui::button(this, actionName, actionText, first, at.y(), buttonWidth, at.height()),
               ui::button(this, "cmdClose", "&Close", middle, at.y(), buttonWidth, at.height()),
               ui::button(this, "cmdHelp", "&Help", last, at.y(), buttonWidth, at.height())};
    connect(c.close, &QPushButton::clicked, this, [this]() { closeDialog(); });
    connect(c.help, &QPushButton::clicked, this, [this]() { showHelp(); });
    return c;
}

void UpkeepDialog::buildLists(QWidget* frame, int innerWidth, int folderHeight, Hints hints)
{
    auto bold = [](QLabel* l) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    auto grey = [](QLabel* l) {
        l->setStyleSheet("color: #404040");
        return l;
    };
    const bool small = hints == Hints::SmallLetters;
    bold(ui::caption(frame, "Drive", 240, 360, 1095, 255))->setObjectName("Label1");
    grey(ui::caption(frame, small ? "(single click)" : "(Single Click)", 1440, 360, 1695, 255))->setObjectName("Label6");
    Drive1 = new ui::DriveList(frame);
    Drive1->setObjectName("Drive1");
    ui::place(Drive1, 120, 600, innerWidth, 315);
    bold(ui::caption(frame, "Folder", 240, 1080, 1095, 255))->setObjectName("Label2");
    grey(ui::caption(frame, small ? "(double click)" : "(Double Click)", 1440, 1080, 1695, 255))->setObjectName("Label7");
    Dir1 = new ui::FolderList(frame);
    Dir1->setObjectName("Dir1");
    ui::place(Dir1, 120, 1320, innerWidth, folderHeight);
    connect(Drive1, &ui::DriveList::driveChosen, this, &UpkeepDialog::Drive1_Change);
}

bool UpkeepDialog::goTo(const QString& folder)
{
    if (!Dir1->setPath(folder)) return false;
    Drive1->showDriveOf(Dir1->path());
    return true;
}

void UpkeepDialog::Drive1_Change(const QString& root)
{
    if (!Dir1->setPath(root)) tellDiskNotReady();
    Drive1->showDriveOf(Dir1->path());
}

void UpkeepDialog::tellDiskNotReady() { prompt().error("Please Check Disk Loaded in Drive.", "Disk Not Ready"); }

namespace {
// The other computers whose marks hold the file now: a computer named only by
// a record lock may have stopped long ago, and is no holder.
QStringList otherHolders(const app::AppState& state, const QString& file)
{
    QStringList holding;
    for (const QString& computer : data::FileUse::holders(file))
        if (computer != state.identity.computerName && !holding.contains(computer)) holding << computer;
    return holding;
}
} // namespace

Outcome UpkeepDialog::heldElsewhere(const QString& file) const
{
    if (!otherHolders(state_, file).isEmpty()) return {Problem::InUse, file};
    // A look, naming nobody: refused while upkeep elsewhere has the file alone.
    QString cannot;
    if (!data::FileUse::take(file, data::FileUse::Mode::Shared, QString(), &cannot))
        return cannot.isEmpty() ? Outcome{Problem::InUse, file} : Outcome{Problem::Failed, cannot};
    return {};
}

QString UpkeepDialog::inUseClause(const QString& file) const
{
    const QStringList holding = otherHolders(state_, file);
    QString text = "Another workstation has the database open";
    if (!holding.isEmpty())
        text += QString(" (on %1 %2)").arg(holding.size() == 1 ? "the computer" : "the computers", holding.join(", "));
    return text;
}

QString UpkeepDialog::inUseCause(const QString& file) const
{
    return "\n\n" + inUseClause(file) + ". Close Dictalyne on every other workstation, then try again.";
}

std::unique_ptr<app::StartWait::Step> UpkeepDialog::busyWait(const QString& what) const
{
    return std::make_unique<app::StartWait::Step>(app::StartWait(busyWaitMs_), what, /*cancellable=*/true);
}

QString UpkeepDialog::busyClause(const app::StartWait::Step& wait)
{
    if (wait.cancelled()) return "Another program is using the database file and the wait for it was cancelled";
    const int seconds = (wait.limitMs() + 999) / 1000;
    return QString("Another program is using the database file and did not let go of it within %1 second%2")
        .arg(seconds)
        .arg(seconds == 1 ? "" : "s");
}

void UpkeepDialog::tellScreensKeptOpen(const QStringList& keepScreens, const QString& task)
{
    QStringList titles;
    for (const QString& name : mdi_.screens().openScreens()) {
        if (keepScreens.contains(name)) continue;
        const QWidget* w = mdi_.screen(name);
        titles << (w && !w->windowTitle().isEmpty() ? w->windowTitle() : name);
    }
    prompt().error("The " + task + " was stopped before the database was changed: the " + titles.join(", ")
                   + (titles.size() == 1 ? " screen" : " screens")
                   + " did not close and still works on the database. Save or cancel what is typed there, then try "
                     "again.");
}

void UpkeepDialog::reject() { closeDialog(); }

void UpkeepDialog::showHelp()
{
    app::ShowHelpPage(state_, platform::help::kBackupRestore);
}

QString UpkeepDialog::why(const Outcome& o)
{
    return o.detail.isEmpty() ? QString() : "\n\n" + o.detail;
}

// The screens kept are asked about too: letting go of the file cancels the
// Main Screen's edit.
bool UpkeepDialog::settleWorkUnderWay(const QStringList& keepScreens, const QString& task)
{
    return mdi_.settleWorkBeforeUpkeep(task, keepScreens);
}

bool UpkeepDialog::releaseDatabase(const QStringList& keepScreens)
{
    return state_.services->letGoOfDatabase([this, &keepScreens] {
        // A screen that stays open (a routine or calendar day the user keeps)
        // still works on the database: the run stops with it still open.
        if (!mdi_.screens().closeAll(keepScreens)) return false;
        // Windows outside the main window (a preview, a label sheet).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &mdi_ && w != this && w->isVisible() && !w->isAncestorOf(this)) w->close();
        // Closed screens go at the next turn of the event loop; their records
        // hold the database until then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    });
}

QString UpkeepDialog::reloadDatabase() { return state_.services->takeDatabaseBack(); }

void UpkeepDialog::reopenDatabase()
{
    const QString failure = reloadDatabase();
    if (failure.isEmpty()) return;
    prompt().error("The database could not be opened again:\n" + failure
                   + "\n\nClose Dictalyne and start it again before going on.");
}

void UpkeepDialog::reloadMainScreen()
{
    // Told as a change made on another screen: the Main Screen reads its rows
    // again and a client being typed there stays as typed, where opening the
    // file afresh under it would throw the edit away.
    state_.services->announce(app::Change::Clients);
    state_.services->announce(app::Change::Logo);
}

namespace {

// A restore cut off (the program closed, the computer stopped) is settled at
// the next start and told once. It runs before the start opens the file: the
// copy set aside is compared with the file byte for byte, and the start's own
// writes would read as a restore that swapped. True when the file the start
// opens is the restored backup.
bool tellUnfinishedRestore(app::AppState& state)
{
    const UnfinishedRestore left = settleUnfinishedRestore(state.databasePath());
    const bool swapped = left.found == UnfinishedRestore::Found::Swapped;
    if (left.found == UnfinishedRestore::Found::Nothing || !state.prompt) return swapped;
    QString text = "The last Restore of the database did not finish. ";
    if (left.found == UnfinishedRestore::Found::NotChanged) {
        text += "The database was not changed by it; restore again from the Utilities Menu if it is still wanted.";
        if (!left.kept.isEmpty())
            text += "\n\nA copy of the database that Restore had set aside differs from the database now, so it is "
                    "kept as:\n"
                    + QDir::toNativeSeparators(left.kept) + "\nDelete it once it is not needed.";
    } else {
        text = "The last Restore of the database did not finish: the restored database is the one now open, but "
               "Dictalyne was closed before it could check it.";
        if (!left.kept.isEmpty())
            text += " The database as it was before that Restore is kept as:\n" + QDir::toNativeSeparators(left.kept)
                    + "\n\nCheck the clients and invoices shown. If the restored database is not the one wanted, "
                      "copy the kept file back as the database (with Dictalyne closed on every workstation).";
    }
    state.prompt->info(text);
    return swapped;
}

// A compaction cut off leaves the compacted file it was writing (as large as
// the database) beside it: settled at the next start and told once, before
// the start opens the file, so the start never makes a new, empty database
// in place of one the compaction had already moved.
void tellUnfinishedCompact(app::AppState& state)
{
    const UnfinishedCompact left = settleUnfinishedCompact(state.databasePath());
    if (left.found == UnfinishedCompact::Found::Nothing || !state.prompt) return;
    const QString sibling = QDir::toNativeSeparators(left.sibling);
    switch (left.found) {
    case UnfinishedCompact::Found::Removed:
        state.prompt->info("The last Compact/Repair of the database did not finish. The database was not changed by "
                           "it, and the unfinished compacted copy it was writing has been removed:\n"
                           + sibling + "\n\nCompact/Repair again from the Utilities Menu if it is still wanted.");
        return;
    case UnfinishedCompact::Found::PutInPlace:
        state.prompt->info("The last Compact/Repair of the database did not finish its last step: the compacted "
                           "database\n"
                           + sibling + "\nhas now been put in the place of the database file.");
        return;
    case UnfinishedCompact::Found::NotRemoved:
        state.prompt->info("The last Compact/Repair of the database did not finish. The database was not changed by "
                           "it, but the unfinished compacted copy it was writing could not be removed:\n"
                           + sibling + "\n\nDelete it once Dictalyne is closed; Compact/Repair again from the "
                                       "Utilities Menu if it is still wanted.");
        return;
    case UnfinishedCompact::Found::LeftUnsound:
        state.prompt->error("The last Compact/Repair of the database did not finish its last step: the database file "
                            "is gone, and the compacted database it left\n"
                            + sibling + "\nis not whole, so it was not put in its place. It is left where it is."
                            + "\n\nThe database this start makes is new and empty: close Dictalyne and restore your "
                              "last backup (Utilities, Restore Database).");
        return;
    default:
        state.prompt->error("The last Compact/Repair of the database did not finish its last step, and the compacted "
                            "database\n"
                            + sibling + "\ncould not be put in the place of the database file:\n" + left.detail
                            + "\n\nClose Dictalyne, then put that file in the place of " + kDatabaseName
                            + " (the one this start makes is new and empty).");
    }
}

// Why a backup chosen at the start was not restored; nothing was changed.
QString notRestoredText(const Outcome& o)
{
    switch (o.problem) {
    case Problem::SameFile: return "That is the database file that cannot be opened. Choose the Dictalyne.mdb of a backup.";
    case Problem::NotFound: return "The file chosen cannot be found.";
    case Problem::NotADatabase:
    case Problem::Damaged:
    case Problem::NotOurs:
        return "The file chosen is not a sound Dictalyne database, so it was not restored." + UpkeepDialog::why(o);
    case Problem::InUse:
        return "Another workstation has the database file open, so nothing was restored. Close Dictalyne on every "
               "other workstation, then try again.";
    default: return "The backup could not be restored. Nothing was changed." + UpkeepDialog::why(o);
    }
}

// The database file is there but cannot be opened: before the program closes
// the user may pick a backup to put in its place, the file as it stood kept
// beside it under a name of its own. Asked again after a backup refused.
bool offerRestoreOfUnreadable(app::AppState& state, const QString& told)
{
    if (!state.prompt) return false;
    const QString last =
        state.settings ? state.settings->read(data::keys::kReports, data::keys::kProgramSection, "LastBackupLocation")
                       : QString();
    const QString startIn = !last.isEmpty() && last != "None" && QFileInfo(last).isDir() ? last : state.programFolder;
    const QString question =
        told + "\n\nOr restore a backup now: choose Yes to pick the backup's " + kDatabaseName
        + ". It takes this file's place, and this file is kept, unchanged, beside it under a name of its own. Choose "
          "No to close Dictalyne and leave the file as it is.";
    for (;;) {
        if (state.prompt->message({question, ui::kErrorTitle, ui::Buttons::YesNo, ui::Icon::Warning, ui::Answer::No})
            != ui::Answer::Yes)
            return false;
        const QString chosen =
            state.prompt->openFile("Restore Database", startIn, "Dictalyne database (*.mdb);;All files (*)");
        if (chosen.isEmpty()) continue;
        QString kept;
        const Outcome done = [&] {
            ui::Hourglass wait;
            return restoreOverUnreadable(chosen, state.databasePath(), &kept);
        }();
        if (!done.ok()) {
            state.prompt->error(notRestoredText(done));
            continue;
        }
        QString text = "The backup\n" + QDir::toNativeSeparators(chosen) + "\nhas been restored as the database.";
        if (!kept.isEmpty())
            text += (isAnotherProgramsDatabase(kept)
                         ? QString("\n\nThe file that could not be opened is another program's database; it is kept, "
                                   "unchanged, as:\n")
                         : QString("\n\nThe file that could not be opened is kept, unchanged, as:\n"))
                    + QDir::toNativeSeparators(kept) + "\nDelete it once it is not needed.";
        state.prompt->info(text);
        return true;
    }
}

} // namespace

void clearTicksOfTheBackup(app::AppState& state)
{
    if (!state.gDatabase) return;
    try {
        state.locks().clearAllMarks();
    } catch (const data::DbError& e) {
        if (state.prompt)
            state.prompt->error("The database was restored, but the rows this workstation had ticked in its lists when "
                                "the backup was made could not be unticked:\n"
                                + e.text() + "\n\nUtilities, Unlock All Records unticks them.");
    }
}

UpkeepDialog::Working::Working(app::AppState& state, const QString& text) : state_(state)
{
    app::ShowStatusMessage(state_, text);
}

UpkeepDialog::Working::~Working() { app::ShowStatusMessage(state_, ""); }

void registerUpkeepDialogs(app::MainMDI& mdi)
{
    // A backup the start opens (put in place of an unreadable file, or left
    // in place by a restore cut off after its swap) is opened by the start
    // itself: its old ticks go once this workstation's id is known.
    auto restoredAtStart = std::make_shared<bool>(false);
    mdi.setUnreadableFileStep([restoredAtStart](app::AppState& state, const QString& told) {
        const bool restored = offerRestoreOfUnreadable(state, told);
        if (restored) *restoredAtStart = true;
        return restored;
    });
    mdi.addStartupStep({"unticks the rows the restored backup had ticked",
                        "The rows this workstation had ticked in its lists when the backup was made are still ticked: "
                        "Utilities, Unlock All Records unticks them.",
                        [restoredAtStart](app::AppState& state) {
                            if (std::exchange(*restoredAtStart, false)) clearTicksOfTheBackup(state);
                        }});
    mdi.addBeforeOpenStep([restoredAtStart](app::AppState& state) {
        if (tellUnfinishedRestore(state)) *restoredAtStart = true;
    });
    mdi.addBeforeOpenStep(tellUnfinishedCompact);
    mdi.registerDialog(app::screens::frmBackup, [](app::MainMDI& m) { return new frmBackup(m); });
    mdi.registerDialog(app::screens::frmRestore, [](app::MainMDI& m) { return new frmRestore(m); });
    mdi.registerDialog(app::screens::frmCompactRepair, [](app::MainMDI& m) { return new frmCompactRepair(m); });
}

} // namespace maintenance
