#include "app/MainMDI.h"
#include "ui/CommandUnderWay.h"

#include "ui/FileFailures.h"
#include "app/FileBusyWait.h"

#include "app/ButtonKeys.h"
#include "ui/Pictures.h"
#include "app/Printers.h"
#include "app/RecordScreen.h"
#include "app/frmProgress.h"
#include "app/OutputProgress.h"
#include "app/SharedRoutines.h"
#include "app/StatusPanels.h"
#include "app/TimerTicks.h"
#include "app/UpgradeDatabase.h"
#include "data/Currency.h"
#include "data/FileCheck.h"
#include "data/FileUse.h"
#include "app/WindowPlacement.h"
#include "app/frmAbout.h"
#include "app/frmWelcome.h"
#include "ui/Hourglass.h"
#include "data/RecordLock.h"
#include "platform/help/Help.h"
#include "platform/reports/PreviewWidget.h"  // ReportRunner.h needs it complete
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRunner.h"
#include "platform/system/Identity.h"
#include "ui/ControlWatch.h"
#include "ui/DisplayText.h"
#include "ui/Refusal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace app {

namespace {

using data::keys::kOptions;
using data::keys::kProgramSection;

// Whether the focus is in the screen in front, other than `chosen`: a box
// being typed in there is left before another screen comes over it.
bool typingInFront(QMdiArea* area, QMdiSubWindow* chosen = nullptr)
{
    QMdiSubWindow* front = area->activeSubWindow();
    QWidget* typing = QApplication::focusWidget();
    return front && front != chosen && typing && front->isAncestorOf(typing);
}

// Leaves the box being typed in on the screen in front before `chosen` comes
// over it, as a click on the other screen leaves it: a value the box refuses
// is told, the user is back in it, and false keeps the other screen from being
// opened or brought to the front. The focus waits on the area meanwhile, out
// of every screen, so the screen left gives up its edit as it always has.
bool leaveFrontScreenFor(QMdiArea* area, QMdiSubWindow* chosen)
{
    return !typingInFront(area, chosen) || ui::leaveFor(area);
}

// Where the user was typing: the box, or the control holding a cell's editor,
// which leaving the cell closes.
struct TypingPlace {
    QPointer<QWidget> box, holder;
    TypingPlace() : box(QApplication::focusWidget())
    {
        for (QWidget* w = box ? box->parentWidget() : nullptr; w && !holder; w = w->parentWidget())
            if (w->focusPolicy() != Qt::NoFocus) holder = w;
    }
    // After a command that was no move to another screen (a dialog, a
    // question), the user goes on where they were, unless the command put the
    // focus somewhere itself.
    void goBack() const
    {
        QWidget* now = QApplication::focusWidget();
        if (now && !qobject_cast<QMdiArea*>(now)) return;
        for (QWidget* w : {box.data(), holder.data()})
            if (w && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
};

// Ctrl+Tab (Ctrl+Shift+Tab) moves to the next (previous) screen, which leaves
// the box being typed in on the screen in front as a click on another screen
// does: a refused value keeps the user in it and no screen comes over it.
// Installed after the area, so it sees the key before the area does; the
// area's own switch would wait for the Ctrl key's release, by when the focus
// has left the screen it asks about.
// Ctrl+F6 (Ctrl+Shift+F6) moves the same way on every desktop: Qt leaves that
// key to the desktop's scheme, and a Linux desktop has none for it.
class ScreenKeysLeave : public QObject {
public:
    explicit ScreenKeysLeave(QMdiArea* area) : QObject(area), area_(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (!(k->modifiers() & Qt::ControlModifier) || (!tab && k->key() != Qt::Key_F6)) return false;
        // The key once, where it is pressed: the box being typed in, or the
        // main window when no control has the focus; a dialog or a menu
        // keeps its keys.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : area_->window();
        if (o != at || at->window() != area_->window()) return false;
        if (tab && !typingInFront(area_)) return false;
        // No shortcut takes the key meanwhile.
        e->accept();
        if (e->type() == QEvent::ShortcutOverride) return true;
        if (!ui::leaveFor(area_)) return true;
        if (k->key() == Qt::Key_Tab || (k->key() == Qt::Key_F6 && !(k->modifiers() & Qt::ShiftModifier)))
            area_->activateNextSubWindow();
        else area_->activatePreviousSubWindow();
        return true;
    }

private:
    QMdiArea* area_;
};

// Why a database file could not be opened, in the user's words. A file that
// cannot be read, or holds nothing, is never taken for a new one: it stood
// where the user's records were, so the way back to them is said, with the
// last backup's folder where one was made.
QString describeOpenFailure(const data::DbError& e, const QString& path, const QString& lastBackup)
{
    // What stands at the file's place is said first: the engine's failure
    // for it (no file, no permission) would send the user the wrong way.
    const QFileInfo at(path);
    if (at.isSymLink() && !at.exists())
        return "Dictalyne.mdb in the program folder is a link to\n" + QDir::toNativeSeparators(at.symLinkTarget())
               + "\nwhich cannot be found: the drive or network folder it is on may not be connected, or the file "
                 "has been moved or deleted. Connect it, or put the database file itself in the program folder.";
    if (at.isDir())
        return "Dictalyne.mdb in the program folder is a folder, not a database file. Rename or move that folder, "
               "then start Dictalyne again.";
    const QString backupFolder =
        "your backup folder"
        + (lastBackup.isEmpty() || lastBackup == "None" ? QString()
                                                        : " (" + QDir::toNativeSeparators(lastBackup) + ")");
    const QString wayBack = "\n\nTo get your records back, restore your last backup: with Dictalyne closed, copy the "
                            "file Dictalyne.mdb from "
                            + backupFolder + " into the program folder in place of this file, then start Dictalyne again.";
    switch (e.number()) {
    case data::err::NotADatabase:
        return "The file is not a Dictalyne database, or it is damaged." + wayBack;
    // Another program's database is sound: calling it damaged would send the
    // user to mend it, or to copy a backup over a file that program needs.
    case data::err::OtherProgramsDatabase:
        return "The file is the database of another program, not a Dictalyne database. It is not damaged, and it was "
               "left as it is.\n\nTo get your records back: with Dictalyne closed, move this file out of the program "
               "folder (the other program may need it), copy the file Dictalyne.mdb from "
               + backupFolder + " into the program folder, then start Dictalyne again.";
    case data::err::EmptyFile:
        return "The file is empty or damaged: it holds no records at all, not even the tables they are kept in. "
               "A copy or a save cut short, or a full disk, can leave it so."
               + wayBack
               + "\n\nTo start with a new, empty database instead, delete this file (or move it elsewhere) and "
                 "start Dictalyne again.";
    case data::err::PermissionDenied:
        return "Permission to read and write the file was denied.";
    case data::err::FileNotFound:
        return "The file could not be found or created.";
    case data::err::Locked:
        return "The file is locked by another program.";
    default:
        return e.text();
    }
}

// The print-progress box over the main window.
class ProgressWindow : public ProgressBox {
public:
    ProgressWindow(AppState& state, QWidget* parent, bool overModal, ProgressFor what) : box_(state, parent, what)
    {
        if (overModal) box_.setWindowModality(Qt::WindowModal);
        box_.showCentred();
        if (overModal) box_.activateWindow();
    }
    void setText(const QString& text) override { box_.showText(text); }

private:
    frmProgress box_;
};

} // namespace

MainMDI::MainMDI(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state)
{
    setObjectName("MainMDI");
    ButtonKeys::install();
    // A screen's Alt letters go to the active screen before the menu bar's.
    ui::routeAltKeys();
    setWindowTitle(ui::kTitle);
    setWindowIcon(ui::picture("program"));
    state_.services = this;

    // Every printout, preview and e-mail of the program goes through this
    // one runner; a printer run without a printer goes to a PDF file.
    runner_ = new reports::ReportRunner(state_.gDatabase, this);
    runner_->setObjectName("ReportRunner");
    runner_->setPrinterFactory([this] { return printer(false); });
    runner_->setProgressFactory([this](const QString& stage) { return reportProgress(state_, stage); });
    runner_->setNoticeHandler([this](const QString& text) {
        if (state_.prompt) state_.prompt->error(text);
    });
    // A preview's failures and its export's file dialog go through the program's prompt.
    connect(runner_, &reports::ReportRunner::previewCreated, this,
            [this](reports::PreviewWidget* preview) { preview->setPrompt(state_.prompt); });

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("MDIClient");
    mdiArea_->setBackground(QColor(224, 224, 224));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each screen keeps the state the user gave it. Left to itself the area
    // maximises whatever screen becomes active after a maximised one, and
    // puts that one back to normal: a screen opened over a maximised list
    // fills the window in its place, and after a maximised screen closes the
    // next click on another screen maximises that one instead of reaching
    // the control it was aimed at.
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MainMDI::titleForFrontScreen);
    new ScreenKeysLeave(mdiArea_);
    setCentralWidget(mdiArea_);

    screens_ = new ScreenRegistry(*this, mdiArea_);
    connect(screens_, &ScreenRegistry::registered, this, [this]() { updateCommands(); });

    // The Selection Menu: borderless, fixed at the top left corner.
    screens_->registerScreen({screens::frmWelcome, [](MainMDI& m) { return new frmWelcome(m); }, QString(),
                              QRect(0, 0, twipsToPixels(2910), twipsToPixels(7300))});

    buildMenus();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &MainMDI::Timer1_Timer);

    resize(twipsToPixels(12000), twipsToPixels(8600));
    updateCommands();

#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        // Asked before any question a screen may put (the platform's leave to interact).
        const bool mayCancel = session.allowsInteraction();
        if (!EndSession(mayCancel) && mayCancel) session.cancel();
    });
#endif
}

void MainMDI::titleForFrontScreen(QMdiSubWindow* front)
{
    // A maximised screen in front has the area put its caption in the title.
    if (!front || front->isMaximized() || windowTitle() == ui::kTitle) return;
    // A maximised screen behind keeps its buttons in the menu bar and watches
    // the title to put its caption back: it is out of the way while the plain
    // title goes in, and watches again after, so that it names itself once
    // back in front.
    QList<QMdiSubWindow*> watching;
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (w->maximizedButtonsWidget() && menuBar()->cornerWidget(Qt::TopRightCorner) == w->maximizedButtonsWidget()) {
            watching << w;
            removeEventFilter(w);
        }
    }
    setWindowTitle(ui::kTitle);
    for (QMdiSubWindow* w : watching) installEventFilter(w);
}

MainMDI::~MainMDI()
{
    if (fullCheck_) fullCheck_->stop();   // stopped before the window it would tell goes
    busyWaiter_.reset();   // its notice goes with this window
    if (state_.services == this) state_.services = nullptr;
}

void MainMDI::buildMenus()
{
    struct Item { const char* menu; const char* name; const char* caption; QString target; };
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    QMenu* util = bar->addMenu("&Utilities");
    util->setObjectName("mnuUtil");
    QMenu* scr = bar->addMenu("&Screens");
    scr->setObjectName("mnuScreens");
    QMenu* win = bar->addMenu("&Window");
    win->setObjectName("mnuWindow");
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");

    // A menu command that meets the file it cannot use tells it in the file's words.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    auto add = [this](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        actions_.insert(name, a);
        return a;
    };
    auto screenItem = [&](QMenu* menu, const QString& name, const QString& caption, const QString& screen) {
        QAction* a = add(menu, name, caption);
        actionScreen_.insert(name, screen);
        connect(a, &QAction::triggered, this, ui::guardedCommand(tells, [this, screen]() { openFromMenu(screen); }));
    };
    // Every other command leaves the box being typed in on the screen in front
    // first, as the Screens menu does: a value the box refuses keeps the user
    // in it, and the command does not run.
    auto command = [&](QMenu* menu, const QString& name, const QString& caption, std::function<void()> run) {
        connect(add(menu, name, caption), &QAction::triggered, this,
                ui::guardedCommand(tells, [this, run = std::move(run)]() {
                    const TypingPlace typing;
                    if (!leaveFrontScreenFor(mdiArea_, nullptr)) return;
                    run();
                    typing.goBack();
                }));
    };
    auto dialogItem = [&](QMenu* menu, const QString& name, const QString& caption, const QString& dialog) {
        command(menu, name, caption, [this, dialog]() { screens_->execDialog(dialog); });
        actionScreen_.insert(name, dialog);
    };

    command(file, "mnuExit", "&Exit", [this] { mnuExit_Click(); });
    file->addSeparator()->setObjectName("mnublank");
    command(file, "mnuSelectionMenu", "&Open Selection Menu", [this] { mnuSelectionMenu_Click(); });

    dialogItem(util, "mnuDBCompact", "&Compact/Repair Database", screens::frmCompactRepair);
    util->addSeparator()->setObjectName("mnuBreak");
    dialogItem(util, "mnuDBBackup", "&Backup Database", screens::frmBackup);
    dialogItem(util, "mnuRestore", "&Restore Database", screens::frmRestore);
    util->addSeparator()->setObjectName("mnublanky");
    command(util, "mnuUnlock", "Unlock All Records", [this] { mnuUnlock_Click(); });

    screenItem(scr, "mnuMainLineCount", "&Main Screen", screens::frmMainScreen);
    screenItem(scr, "mnuAccounts", "Accoun&ts", screens::frmAccounts);
    screenItem(scr, "mnuCalendar", "Ca&lendar", screens::frmCalendar);
    screenItem(scr, "mnuClientGrid", "&Client Grid", screens::GridClients);
    screenItem(scr, "mnuExpenditures", "&Expenditures Entry", screens::frmExpenditures);
    screenItem(scr, "mnuExpendituresArchive", "Expen&ditures Archive Entry", screens::frmExpendituresArchive);
    screenItem(scr, "mnuInvoices", "&Invoices Entry", screens::frmInvoice);
    screenItem(scr, "mnuInvoiceArchive", "I&nvoices Archive Entry", screens::frmInvoiceArchive);
    screenItem(scr, "mnuPayments", "&Payments Grid", screens::GridPayment);
    screenItem(scr, "mnuPaymentArchGrid", "P&ayments Archive Grid", screens::GridPaymentArch);
    screenItem(scr, "mnuExpendituresGrid", "Expendit&ures Grid", screens::GridExpenditures);
    screenItem(scr, "mnuExpendituresArchiveGrid", "Expenditure&s Archive Grid", screens::GridExpendituresArch);
    screenItem(scr, "mnuInvoiceGrid", "In&voices Grid", screens::GridInvoice);
    screenItem(scr, "mnuInvoiceArchGrid", "Inv&oices Archive Grid", screens::GridInvoiceArch);

    command(win, "mnuRestoreScreens", "&Restore Default Screen Sizes", [this] { mnuRestoreScreens_Click(); });

    command(help, "mnuHTopics", "&Topics", [this] { mnuHTopics_Click(); });
    help->addSeparator()->setObjectName("mnuBreak5");
    command(help, "mnuHAbout", "&About", [this] { mnuHAbout_Click(); });
}

void MainMDI::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    // The panels share the bar's room by their own rule (StatusPanelsLayout).
    auto* holder = new QWidget(bar);
    auto* panels = new StatusPanelsLayout(holder);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(6);
    const int widths[3] = {7339, 1500, 3001};
    for (int i = 0; i < 3; ++i) {
        // The first panel takes the room the other two leave. Its own width
        // and theirs, with the bar's margins and its size grip, are more than
        // a window of the first size has: held to it, the first panel ran on
        // under the second, which hid the end of its text.
        auto* l = new StatusPanel(holder, i == 0 ? 0 : twipsToPixels(widths[i]), i == 0);
        l->setObjectName(QString("StatusBar1Panel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The room beside the frame is these margins: a framed label would
        // indent its text by half an "x" more, and cut its end by as much.
        l->setContentsMargins(l->frameWidth() + 4, 0, l->frameWidth() + 4, 0);
        l->setIndent(0);
        panels_[i] = l;
        panels->addWidget(l);
    }
    bar->addPermanentWidget(holder, 1);
    bar->setFixedHeight(std::max(twipsToPixels(255) + 6, bar->sizeHint().height()));
}

void MainMDI::updateCommands()
{
    for (auto it = actionScreen_.cbegin(); it != actionScreen_.cend(); ++it)
        actions_.value(it.key())->setEnabled(screens_->isRegistered(it.value()));
    if (frmWelcome* w = selectionMenu()) w->updateButtons();
}

QAction* MainMDI::action(const QString& controlName) const { return actions_.value(controlName); }

frmWelcome* MainMDI::selectionMenu() const { return qobject_cast<frmWelcome*>(screens_->screen(screens::frmWelcome)); }

void MainMDI::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Screens opened while loading were placed before the working area had
    // its size; bring any stored out of reach back into view now.
    if (e->spontaneous()) return;
    for (QMdiSubWindow* w : mdiArea()->subWindowList()) fitIntoView(w);
    QTimer::singleShot(0, this, [this] { placeOnceFramed(); });
}

bool MainMDI::event(QEvent* e)
{
    const bool done = QMainWindow::event(e);
    // The window manager frames the window some time after it is shown; its
    // move of the window, or the activation, is the first sign of the frame.
    if (!placedFramed_ && (e->type() == QEvent::Move || e->type() == QEvent::ActivationChange))
        placeOnceFramed();
    return done;
}

void MainMDI::placeOnceFramed()
{
    // The stored placement was fitted to the work area with room for a frame
    // the window manager had not drawn yet. Once it has, the window is placed
    // again with its real frame: the bottom (the status bar) stays on the
    // screen, and a frame smaller than allowed for gives the stored size back.
    if (placedFramed_ || !isVisible() || frameGeometry() == geometry()) return;
    placedFramed_ = true;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    // Only a window still where the load put it: a move or a new size given
    // since is never undone.
    if (!restored_) fitIntoView(this);
    else if (QRect(pos(), size()) == placedAt_) applyPlacement(this, *restored_);
}

void MainMDI::showStatusMessage(const QString& text)
{
    setStatusPanel(1, text);
    panels_[0]->repaint();
}

void MainMDI::setStatusPanel(int panel, const QString& text, const QString& shortenable)
{
    if (panel >= 1 && panel <= 3) static_cast<StatusPanel*>(panels_[panel - 1])->setWholeText(text, shortenable);
}

QString MainMDI::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 3 ? static_cast<StatusPanel*>(panels_[panel - 1])->wholeText() : QString();
}

QString MainMDI::todaysDateText() const
{
    return "Today's Date is: " + ui::dateText(QDate::currentDate());
}

bool MainMDI::openDatabase(QString* why, int* failure, const std::function<bool()>& busyWaiting)
{
    const QString path = state_.databasePath();
    *failure = 0;
    try {
        auto db = data::Database::open(path, true, busyWaiting);
        // A file the system keeps read-only opens for reading only; the
        // program must be able to write, so that counts as a failure here.
        if (sqlite3_db_readonly(db->handle(), "main") == 1
            || (QFile::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner))) {
            *why = "The file is read-only.";
            return false;
        }
        state_.gDatabase = db;
        return true;
    } catch (const data::DbError& e) {
        const QString lastBackup = state_.settings ? state_.settings->read(data::keys::kReports, kProgramSection,
                                                                           "LastBackupLocation")
                                                   : QString();
        *why = describeOpenFailure(e, path, lastBackup);
        *failure = e.number();
        return false;
    }
}

bool MainMDI::Load()
{
    state_.services = this;
    // This program's marks on the file name its computer, so that upkeep
    // refused elsewhere can say where the file is open.
    const QString computer =
        state_.identity.computerName.isEmpty() ? platform::computerName() : state_.identity.computerName;
    data::FileUse::nameHolders(computer);
    // A second copy of the program on this computer, with this database, would
    // be the same workstation as the first: each would clear the other's record
    // locks as its own stale ones and save over the other's edits. It closes
    // before it touches the file.
    QString cannot;
    programCopy_ = data::FileUse::takeProgramCopy(state_.databasePath(), computer, &cannot);
    if (!programCopy_ && !cannot.isEmpty()) {
        // Not knowing is never taken for "not running": the user learns which
        // file is in the way and what to do about it.
        if (state_.prompt)
            state_.prompt->error(
                "Dictalyne cannot tell whether it is already running on this computer with this database:\n"
                + QDir::toNativeSeparators(state_.databasePath()) + "\n\nThe file beside it that tells so cannot be "
                + "taken by this user:\n" + cannot
                + "\n\nEvery user of Dictalyne must be able to read and write the files beside the database. Have "
                  "that file made writable for every user (or removed, with Dictalyne closed on every "
                  "workstation), then start Dictalyne again.\n\nThis copy will close.",
                ui::kTitle);
        return false;
    }
    if (!programCopy_) {
        if (state_.prompt)
            state_.prompt->error(
                "Dictalyne is already running on this computer with this database:\n"
                + QDir::toNativeSeparators(state_.databasePath())
                + "\n\nTwo copies on one computer would be one workstation to the other workstations and to each "
                  "other: a record being edited in one could be changed or deleted in the other. Switch to the "
                  "Dictalyne that is open (it may be on another user's desktop of this computer), or close it, and "
                  "start Dictalyne again.\n\nThis copy will close.",
                ui::kTitle);
        return false;
    }
    for (const auto& step : beforeOpenSteps_) step(state_);
    // Another program holding the file makes each step below that needs it
    // wait: the user is told at once what waits, and the wait has an end.
    const StartWait startWait(startWriteWaitMs_);
    const auto keptBusy = [&](const QString& couldNot) {
        return QString("Another program has been using the file for over %1 seconds, so Dictalyne could not %2. "
                       "Start Dictalyne again when that program has finished with the file.")
            .arg(startWriteWaitMs_ / 1000)
            .arg(couldNot);
    };
    // 1-3: open the database; a failure is retried once after the file's
    // read-only attribute is cleared.
    QString why;
    int failure = 0;
    bool opened = false;
    {
        StartWait::Step opening(startWait, "opens it");
        opened = openDatabase(&why, &failure, opening.busyWaiting());
        if (opening.ranOut()) why = keptBusy("open it");
    }
    setStatusPanel(3, todaysDateText());
    // A file kept busy has had its whole wait: a second would only double it.
    if (!opened && failure != data::err::Locked) {
        state_.gDatabase.reset();
        const QString path = state_.databasePath();
        if (QFile::exists(path))
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        opened = openDatabase(&why, &failure);
    }
    const auto told = [&] {
        return "Dictalyne cannot open its database file\n" + QDir::toNativeSeparators(state_.databasePath()) + "\n\n"
               + why;
    };
    // A file that is there but unreadable is the user's records: the way back
    // to them (a backup put in its place) is offered before the program closes.
    if (!opened
        && (failure == data::err::NotADatabase || failure == data::err::OtherProgramsDatabase
            || failure == data::err::EmptyFile)
        && unreadableFileStep_) {
        if (!unreadableFileStep_(state_, told())) return false;
        opened = openDatabase(&why, &failure);
    }
    if (!opened) {
        if (state_.prompt) state_.prompt->error(told() + "\n\nThe program will close.");
        return false;
    }

    // 4: placement of the main window.
    if (state_.settings) {
        restored_ = readPlacement(*state_.settings, "MainMDIWindow");
        applyPlacement(this, *restored_);
        placedAt_ = QRect(pos(), size());
    }

    // 5: the tables a shipped database may lack. Damage to the file's
    // structure, a table built anew and a missing column are told now,
    // before any screen shows what it could read as if it were everything.
    // Every page of the file is looked at after the first screen, in the
    // background: a large file's start does not wait for it, and what it
    // finds is told as soon as it is known.
    const data::FileCheck check = data::checkStructure(*state_.gDatabase);
    UpgradeResult upgrade;
    {
        StartWait::Step upgrading(startWait, "brings it up to date");
        upgrade = UpgradeDatabase(state_, &upgrading);
    }
    // The file this version has not brought up to date is not worked on: a
    // table or column it lacks would fail the screens' saves one by one.
    if (upgrade.busy) {
        why = keptBusy("bring it up to date");
        if (state_.prompt) state_.prompt->error(told() + "\n\nThe program will close.");
        state_.gDatabase.reset();
        return false;
    }
    // Tables built anew are told though nothing failed: a table of a file
    // that has been in use goes missing only with its records (a damaged or
    // half-copied file), and the user must learn that they are gone, not
    // find empty lists. A file older than those tables gains them told the
    // same way, as tables that are new and empty.
    if (const QString told = check.describe(upgrade.built); !told.isEmpty() && state_.prompt)
        state_.prompt->error(told);
    state_.damageTold = check.unreadableTables;
    // A file opened afresh (a restore among them) owes no row told as gone.
    state_.goneTold.clear();

    // 6-7: the program-wide options.
    if (state_.settings) {
        state_.gNetworking = state_.settings->read(kOptions, kProgramSection, "Networking", "");
        const QString taxText = state_.settings->read(kOptions, kProgramSection, "TaxRate", "0");
        const data::Decimal rate = data::settingDecimal(taxText).value_or(data::Decimal{});
        if (rate == data::Decimal{}) {
            state_.gTaxRate = "0";
            state_.settings->write(kOptions, kProgramSection, "TaxRate", "0");
        } else {
            // Kept in the plain form every reader of it takes, exactly as read.
            state_.gTaxRate = rate.toPlainString();
        }
    }

    // 8-9: this workstation's identities, before any screen shows a row.
    if (state_.identity.workstationId.isEmpty()) state_.identity.workstationId = platform::workstationId();
    if (state_.identity.computerName.isEmpty()) state_.identity.computerName = platform::computerName();
    for (const StartupStep& step : startupSteps_) {
        QString leftUndone;
        {
            StartWait::Step during(startWait, step.waits);
            during.waitOn(*state_.gDatabase);
            try {
                step.run(state_);
            } catch (const data::DbError& e) {
                // The step is left undone and the start goes on: it is done at a later start.
                leftUndone = (during.ranOut() ? QString("Another program has been using the database file for "
                                                        "over %1 seconds.")
                                                    .arg(startWriteWaitMs_ / 1000)
                                              : "The database file could not be written: " + e.text())
                             + "\n\n" + step.skipped;
            }
        }
        // Told once the wait box is gone.
        if (!leftUndone.isEmpty() && state_.prompt) state_.prompt->error(leftUndone);
    }

    // From here on every statement that meets the file held waits through the
    // one notice over this window (the start's steps had their own box).
    busyWaiter_ = std::make_unique<BusyWaiterInPlace>(std::make_shared<FileBusyNotice>(this));

    // 10-11: the Selection Menu, then the Main Screen, which ends active.
    screens_->open(screens::frmWelcome);
    if (screens_->isRegistered(screens::frmMainScreen)) screens_->open(screens::frmMainScreen);

    Timer1->start();
    // A file found damaged above has been told; the full look would say it again.
    const bool lookDue = fullLookDue();
    markFileInUse(true);
    if (!check.problems.isEmpty() || !check.unreadableTables.isEmpty()) noteFullLook(false);
    if (lookDue && check.problems.isEmpty() && check.unreadableTables.isEmpty())
        fullCheck_ = std::make_unique<data::BackgroundFileCheck>(state_.databasePath(), [this](const data::FileCheck& found) {
            const bool sound = found.problems.isEmpty() && found.unreadableTables.isEmpty();
            data::FileCheck damage = found;
            damage.missingColumns.clear();   // told at the start
            // Told once no command is under way: the look ends whenever it ends.
            QMetaObject::invokeMethod(
                this,
                [this, sound, damage]() mutable { ui::whenCommandEnds(this, [this, sound, damage]() mutable {
                    noteFullLook(sound);
                    // A damage a screen has told meanwhile is not told again:
                    // only tables not named yet are.
                    const bool toldBefore = !state_.damageTold.isEmpty();
                    QStringList fresh;
                    for (const QString& t : damage.unreadableTables)
                        if (!state_.damageTold.contains(t, Qt::CaseInsensitive)) fresh << t;
                    state_.damageTold << fresh;
                    if (toldBefore) damage.unreadableTables = fresh;
                    if (!sound && state_.prompt && (!toldBefore || !fresh.isEmpty()))
                        state_.prompt->error(damage.describe());
                }); },
                Qt::QueuedConnection);
        });
    damagedReadsAtStart_ = data::damagedReads();
    return true;
}

// Reading every page of a large file costs processor time at each start, and
// on a shared folder the whole file over the network from every workstation.
// So the full look is taken when there is cause: the program did not end
// cleanly the last time it had this file open, or this workstation has not
// looked the file over today (and found it sound). A read that met a damaged
// page during a session forgets the last look (see Unload). The structure
// look above runs at every start whatever this says.
namespace {
const QString kFileLookSection = "File Check";
QString lookedToday(const QString& path) { return QDate::currentDate().toString(Qt::ISODate) + " " + path; }

// One desktop's settings serve every program folder and file on it: a key of
// the file check keeps one line for each file ("Looked": the day and the
// file; "Open": the file), so one file's line never takes another's place.
QStringList linesOf(const data::SettingsStore& settings, const QString& key)
{
    return settings.read(kOptions, kFileLookSection, key).split('\n', Qt::SkipEmptyParts);
}

void writeLines(data::SettingsStore& settings, const QString& key, const QStringList& lines)
{
    if (lines.isEmpty()) settings.deleteKey(kOptions, kFileLookSection, key);
    else settings.write(kOptions, kFileLookSection, key, lines.join('\n'));
}
} // namespace

bool MainMDI::fullLookDue() const
{
    if (!state_.settings) return true;
    const QString path = QFileInfo(state_.databasePath()).absoluteFilePath();
    const bool uncleanExit = linesOf(*state_.settings, "Open").contains(path);
    return uncleanExit || !linesOf(*state_.settings, "Looked").contains(lookedToday(path));
}

void MainMDI::noteFullLook(bool sound)
{
    if (!state_.settings) return;
    const QString path = QFileInfo(state_.databasePath()).absoluteFilePath();
    // Only today's looks count: the lines of earlier days go, and with them
    // those of files no longer used. A file found damaged is looked at again
    // at every start until it is sound.
    const QString today = lookedToday(QString());
    QStringList looked;
    for (const QString& line : linesOf(*state_.settings, "Looked"))
        if (line.startsWith(today) && line != lookedToday(path)) looked << line;
    if (sound) looked << lookedToday(path);
    writeLines(*state_.settings, "Looked", looked);
}

void MainMDI::markFileInUse(bool inUse)
{
    if (!state_.settings) return;
    const QString path = QFileInfo(state_.databasePath()).absoluteFilePath();
    QStringList open = linesOf(*state_.settings, "Open");
    open.removeAll(path);
    if (inUse) open << path;
    writeLines(*state_.settings, "Open", open);
    // Written through now: a crash later must still find the mark.
    state_.settings->sync();
}

void MainMDI::waitForFileCheck()
{
    if (fullCheck_) fullCheck_->wait();
}

void MainMDI::Timer1_Timer()
{
    runTick(state_, "MainMDI", [this] { setStatusPanel(3, todaysDateText()); });
}

bool MainMDI::fileReadable()
{
    if (!state_.gDatabase) return true;   // no file open: the screen says so itself
    try {
        const ui::Hourglass wait;
        state_.gDatabase->scalar("SELECT count(*) FROM sqlite_master");
        return true;
    } catch (const data::DbError& e) {
        // Safe to pass any other failure on: the screen's own read meets it and tells it in its words.
        if (!e.busy()) return true;
        if (state_.prompt) state_.prompt->error(data::fileBusyText());
        return false;
    }
}

QWidget* MainMDI::openScreen(const QString& name, const GoTo& request)
{
    if (!screens_->isRegistered(name)) return nullptr;
    // A screen reads its rows as it opens or comes to the front. On a file it
    // cannot read now it would stand blank, or over rows it could not read
    // again, each read telling the same: the screen is not brought, and the
    // user stays where they were, told once.
    if (!fileReadable() || !leaveFrontScreenFor(mdiArea_, screens_->window(name))) return nullptr;
    // The Main Screen, the invoice screen and the routine screen take these as they come to the front.
    if (auto* client = std::get_if<GoToClient>(&request)) state_.goToClient = *client;
    // The two invoice screens number their invoices apart: each takes only its own requests.
    if (auto* invoice = std::get_if<GoToInvoice>(&request))
        (name == screens::frmInvoiceArchive ? state_.goToArchivedInvoice : state_.goToInvoice) = *invoice;
    if (auto* routine = std::get_if<GoToRoutine>(&request)) state_.goToRoutine = *routine;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* w = screens_->open(name);
    QApplication::restoreOverrideCursor();
    if (auto* target = dynamic_cast<GoToTarget*>(w); target && !std::holds_alternative<std::monostate>(request))
        target->takeGoTo(request);
    return w;
}

namespace {
// The open screens that are of a kind.
template <class Kind>
std::vector<Kind*> openOf(const ScreenRegistry& screens)
{
    std::vector<Kind*> found;
    for (const QString& name : screens.openScreens())
        if (auto* k = dynamic_cast<Kind*>(screens.screen(name))) found.push_back(k);
    return found;
}
} // namespace

void MainMDI::announce(Change what)
{
    for (ChangeListener* listener : openOf<ChangeListener>(*screens_)) listener->changed(what);
}

bool MainMDI::letGoOfDatabase(const std::function<bool()>& closeOthers)
{
    for (DatabaseHolder* h : openOf<DatabaseHolder>(*screens_)) h->keepShownRow();
    if (!closeOthers()) return false;
    for (DatabaseHolder* h : openOf<DatabaseHolder>(*screens_)) h->letGoOfDatabase();
    state_.gDatabase.reset();
    // The report runner keeps the handle of its last printout; it takes the
    // handle in force again before the next one.
    runner_->setDatabase({});
    return true;
}

QString MainMDI::takeDatabaseBack()
{
    try {
        const auto holders = openOf<DatabaseHolder>(*screens_);
        if (holders.empty()) state_.gDatabase = data::Database::open(state_.databasePath(), false);
        for (DatabaseHolder* h : holders) h->takeDatabaseBack();
    } catch (const data::DbError& e) {
        return e.text();
    }
    runner_->setDatabase(state_.gDatabase);
    return {};
}

bool MainMDI::previewReport(const ReportRequest& r, QString* error)
{
    const auto drawn = layouts_.find(QFileInfo(r.layoutPath).fileName().toLower());
    runner_->setRunning(true);
    bool ok = true;
    try {
        if (drawn != layouts_.end()) {
            drawn->second(r);
        } else {
            // The handle may have been opened anew since (restore, compact).
            runner_->setDatabase(state_.gDatabase);
            runner_->setSelectionFormula(r.selection);
            runner_->setReportFileName(r.layoutPath);
            runner_->setWindowState(r.maximised ? reports::WindowState::Maximized : reports::WindowState::Normal);
            runner_->setDestination(r.toPrinter ? reports::Destination::Printer : reports::Destination::Window);
            runner_->setAction(1);
        }
    } catch (const reports::ReportError& e) {
        if (error) *error = e.text();
        ok = false;
    } catch (const data::DbError& e) {
        if (error) *error = e.text();
        ok = false;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        ok = false;
    }
    runner_->setRunning(false);
    return ok;
}

bool MainMDI::showHelp(int context)
{
    const QString page = platform::help::pagePath(state_.programFolder, context);
    if (page.isEmpty()) return false;
    // The browser's failure comes after the opener is started: told then.
    const QPointer<MainMDI> self(this);
    const QString failed = platform::help::failureText(state_.programFolder, context);
    return platform::desktop::open(QUrl::fromLocalFile(page), [self, failed] {
        if (self && self->state_.prompt) self->state_.prompt->error(failed);
    });
}

void MainMDI::setStatusText(int panel, const QString& text, const QString& shortenable)
{
    setStatusPanel(panel, text, shortenable);
    if (panel >= 1 && panel <= 3) panels_[panel - 1]->repaint();
}

std::unique_ptr<ProgressBox> MainMDI::showProgress(ProgressFor what)
{
    // Over a modal dialog (the client mailing's) the box belongs to the
    // dialog, else the dialog's modality would keep every click and key from
    // it; the dialog under it takes no typing while it is up.
    QWidget* over = QApplication::activeModalWidget();
    return std::make_unique<ProgressWindow>(state_, over ? over : this, over != nullptr, what);
}

std::unique_ptr<QPrinter> MainMDI::printer(bool landscape)
{
    return choosePrinter(state_.prompt, state_.programFolder, landscape);
}

void MainMDI::openFromMenu(const QString& screenName) { openScreen(screenName); }

void MainMDI::mnuExit_Click() { close(); }

void MainMDI::mnuSelectionMenu_Click() { screens_->open(screens::frmWelcome); }

void MainMDI::mnuUnlock_Click()
{
    if (!state_.gDatabase) {
        if (state_.prompt) state_.prompt->error("Unlock All Records could not be done: no database is open.");
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        data::RecordLocks::unlockAll(*state_.gDatabase);
    } catch (const data::DbError& e) {
        failure = e.text();
    }
    QApplication::restoreOverrideCursor();
    if (!state_.prompt) return;
    // "Completed" only when every lock and row mark is cleared: a user told
    // so after a failure (the file busy or read-only) would take records that
    // are still held for free, and wonder why they stay locked. What failed
    // is said instead, so the command can be run again once the cause is gone.
    if (failure.isEmpty()) state_.prompt->info("Completed");
    else state_.prompt->error("Unlock All Records could not be done:\n" + failure);
}

void MainMDI::mnuRestoreScreens_Click()
{
    // The screens that close to reopen at their defaults may hold typing not
    // yet saved: the user settles it first, as on closing the program, and a
    // Cancel (or a save that refuses) leaves every screen as it was.
    const QStringList staying{screens::frmMainScreen, screens::frmWelcome};
    if (!settleWorkUnderWay(staying)) return;
    // Other screens close first, so their own closing does not write over
    // the defaults.
    screens_->closeAll(staying);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<QDialog*>(w)) w->close();
    if (state_.settings) writeDefaultPlacements(*state_.settings);
    if (!(windowState() & Qt::WindowMaximized)) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen));
        applyPlacement(this, defaultPlacement("MainMDIWindow"));
    }
    if (screens_->isRegistered(screens::frmMainScreen)) {
        screens_->open(screens::frmMainScreen);
        if (QMdiSubWindow* w = screens_->window(screens::frmMainScreen)) {
            w->showNormal();
            applyPlacement(w, defaultPlacement("ClientWindow"));
        }
    }
}

void MainMDI::mnuHTopics_Click() { platform::help::ShowHelp(state_.programFolder, state_.prompt, platform::help::kTopics); }

void MainMDI::mnuHAbout_Click()
{
    frmAbout box(state_, this);
    if (showModal) showModal(box);
    else box.exec();
}

void MainMDI::closeEvent(QCloseEvent* e)
{
    if (unloaded_) {
        e->accept();
        return;
    }
    // An exit that meets the file it cannot use tells it in the file's words and the program stays.
    bool settled = false;
    const bool told = !ui::runCommand([this] { return state_.prompt; }, [&] {
        // Every screen closes first, newest first, while the database is open;
        // each runs its own unload step (a pending add or edit is cancelled and
        // its lock released, the calendar saves its day).
        settled = settleWorkUnderWay() && screens_->closeAll();
    });
    if (told || !settled) {
        e->ignore();
        return;
    }
    // Windows outside the main window (a preview, a label sheet).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    Unload();
    e->accept();
}

bool MainMDI::EndSession(bool mayAsk)
{
    const QScopedValueRollback asking(mayAsk_, mayAsk);
    // Whatever a screen would ask as it closes (an invoice's items changed
    // elsewhere) takes the answer that does least: a box no one may answer
    // would hold the desktop's logout.
    ui::UnaskedPrompt unasked;
    const QScopedValueRollback prompt(state_.prompt, mayAsk ? state_.prompt : &unasked);
    return close();
}

bool MainMDI::settleWorkUnderWay(const QStringList& staying)
{
    // Without screens that stay, the program itself is closing.
    return settleWorkOn([&staying](const QString& name) { return !staying.contains(name); }, {},
                        staying.isEmpty() ? Leaving::Program : Leaving::Screen);
}

bool MainMDI::settleScreenClosing(const QString& name)
{
    return settleWorkOn([&name](const QString& screen) { return screen == name; }, {}, Leaving::Screen);
}

bool MainMDI::settleWorkBeforeUpkeep(const QString& task, const QStringList& staying)
{
    return settleWorkOn([](const QString&) { return true; },
                        {[&staying](const QString& name) { return staying.contains(name); }, task});
}

bool MainMDI::settleWorkOn(const std::function<bool(const QString&)>& closing, const StayingOpen& staying,
                           std::optional<Leaving> leaving)
{
    // The screens with work under way, the one in front first:
    // the others (work the user left for another screen, a counting run's
    // invoice waiting for its save) are out of the user's sight, and their
    // work would go unseen.
    const auto underWay = [this, &closing] {
        std::vector<std::pair<QString, RecordScreen*>> found;
        const QMdiSubWindow* front = mdiArea_->activeSubWindow();
        QStringList names = screens_->openScreens();
        std::reverse(names.begin(), names.end());
        for (const QString& name : names) {
            if (!closing(name)) continue;
            auto* s = dynamic_cast<RecordScreen*>(screens_->screen(name));
            if (!s || !s->workUnderWay()) continue;
            if (screens_->window(name) == front) found.insert(found.begin(), {name, s});
            else found.push_back({name, s});
        }
        return found;
    };
    // Where a screen's save or Cancel refused (it has said why), the program stays open on that screen.
    const auto stayOn = [this](const QString& name) {
        if (QMdiSubWindow* w = screens_->window(name)) {
            if (w->isMinimized()) w->showNormal();
            mdiArea_->setActiveSubWindow(w);
        }
        return false;
    };
    // The work dropped and the locks given back on every screen before any
    // screen closes, so that a Cancel the file refuses leaves the program
    // whole, not half closed. Without `leaving` (upkeep) the screens' own
    // letting go of the file drops it.
    const auto dropAll = [&](const std::vector<std::pair<QString, RecordScreen*>>& pending) {
        if (!leaving) return true;
        for (const auto& [name, screen] : pending) {
            const QPointer<RecordScreen> s = screen;
            bool dropped = false;
            const bool told = !ui::runCommand([this] { return state_.prompt; },
                                              [&] { dropped = s->dropWorkUnderWay(*leaving); });
            if (told || (!dropped && s)) return stayOn(name);
        }
        return true;
    };
    if (!state_.prompt) return true;
    // Asked nothing (the desktop ending the session), the work is dropped unasked.
    if (!mayAsk_) return dropAll(underWay());
    if (underWay().empty()) return true;
    // The box being typed in has its say first: a cell's typing is committed,
    // and a value it refuses keeps the program open with the user in it.
    const TypingPlace typing;
    if (!leaveFrontScreenFor(mdiArea_, nullptr)) return false;
    const auto pending = underWay();
    if (pending.empty()) return true;
    QStringList names;
    for (const auto& [name, screen] : pending) {
        // Each screen by the name the Screens menu gives it.
        QString shown = screen->windowTitle();
        for (auto it = actionScreen_.cbegin(); it != actionScreen_.cend(); ++it)
            if (it.value() == name) shown = actions_.value(it.key())->text().remove('&');
        names << shown;
    }
    const auto listed = [](const QStringList& list) {
        return list.size() == 1 ? list.front() : list.mid(0, list.size() - 1).join(", ") + " and " + list.back();
    };
    // The question says what happens to each screen: those that close are
    // saved "before closing", those that stay open lose their work to the
    // task, and are named with it.
    QStringList closed, kept;
    for (size_t i = 0; i < pending.size(); ++i)
        (staying.screen && staying.screen(pending[i].first) ? kept : closed) << names[int(i)];
    QString question = "Save the changes to ";
    if (!closed.isEmpty()) question += listed(closed) + " before closing";
    if (!kept.isEmpty()) question += (closed.isEmpty() ? "" : ", and to ") + listed(kept) + " before " + staying.task;
    // Enter (the default) keeps the program open: a key pressed out of habit neither drops the work nor saves it.
    const ui::Answer answer = state_.prompt->message({question + "?", ui::kTitle, ui::Buttons::YesNoCancel,
                                                      ui::Icon::Question, ui::Answer::Cancel});
    if (answer == ui::Answer::Cancel) {
        typing.goBack();
        return false;
    }
    // No: each screen's work is dropped and its lock given back.
    if (answer != ui::Answer::Yes) return dropAll(pending);
    for (const auto& [name, screen] : pending) {
        const QPointer<RecordScreen> s = screen;
        // A save that meets the file it cannot use has told it; the screen stays with its typing.
        const bool saved = ui::runCommand([this] { return state_.prompt; }, [&s, &leaving] {
            if (leaving) s->saveForLeaving(*leaving);
            else s->saveWorkUnderWay();
        });
        if (saved && s && !s->workUnderWay()) continue;
        return stayOn(name);
    }
    return true;
}

void MainMDI::Unload()
{
    unloaded_ = true;
    Timer1->stop();
    if (state_.settings) savePlacement(this, *state_.settings, "MainMDIWindow");
    if (fullCheck_) fullCheck_->stop();
    if (state_.gDatabase) {
        if (data::damagedReads() != damagedReadsAtStart_) noteFullLook(false);
        markFileInUse(false);
    }
    state_.gDatabase.reset();
    // Done with the file: the next copy on this computer may start.
    programCopy_.reset();
}

} // namespace app
