#pragma once
// The main window: the parent of every screen, with the menu bar, the status
// bar of three panels and the date timer. Its start-up opens the database,
// restores its placement, builds missing tables, reads the program-wide
// options, takes the workstation's identities and shows the Selection Menu
// and the Main Screen; closing it closes every screen newest first, saves
// its placement and closes the database.
//
// Screens plug in by name:
//   mdi.registerScreen({screens::GridClients,
//                       [](MainMDI& m) { return new GridClients(m.state()); },
//                       "GridClientWindow"});
// after which the menu command and the Selection Menu button that open it
// are enabled, and mdi.openScreen(screens::GridClients) opens or raises it.
//
// It is the screens' ScreenServices (AppState::services while it lives): the
// one report runner, the help pages, opening screens and dialogs with their
// requests, the status bar, the progress box and the printer.
#include "app/AppState.h"
#include "app/ScreenNames.h"
#include "app/ScreenRegistry.h"
#include "app/ScreenServices.h"
#include "app/UpgradeDatabase.h"
#include "app/WindowPlacement.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QTimer;

namespace reports {
class ReportRunner;
}

namespace data {
class BackgroundFileCheck;
class FileUse;
}

namespace app {

class frmWelcome;
class BusyWaiterInPlace;

class MainMDI : public QMainWindow, public ScreenServices {
    Q_OBJECT
public:
    explicit MainMDI(AppState& state, QWidget* parent = nullptr);
    ~MainMDI() override;
    // Waits for the look at every page of the file that the start leaves to
    // the background; what it found is told once the events are processed.
    void waitForFileCheck();

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }

    // The start-up steps. Returns false, after telling the user why, when the
    // database file cannot be opened; the program must not run on then.
    bool Load();

    // --- screens ---
    void registerScreen(const ScreenSpec& spec) { screens_->registerScreen(spec); }
    void registerScreen(const QString& name, ScreenFactory create, const QString& placementPrefix = {})
    {
        screens_->registerScreen({name, std::move(create), placementPrefix, std::nullopt});
    }
    void registerDialog(const QString& name, DialogFactory create) { screens_->registerDialog(name, std::move(create)); }
    void registerDialog(const QString& name, std::function<QDialog*(MainMDI&)> create)
    {
        screens_->registerDialog(name, [create = std::move(create)](MainMDI& m, const GoTo&) { return create(m); });
    }
    // A layout the program draws itself rather than from a layout file
    // ("Invoices.dsr"): previewReport hands a request for that file name here.
    void registerReportLayout(const QString& fileName, std::function<void(const ReportRequest&)> show)
    {
        layouts_[fileName.toLower()] = std::move(show);
    }
    // The program's one report runner; its printer is printer().
    reports::ReportRunner& reportRunner() { return *runner_; }
    // A feature's own step of the start-up, run once the database is open and
    // the workstation's identities are known, before any screen shows a row.
    // While another program holds the file, the step's statements wait as
    // the start's do: the wait box says at once that the file is busy and
    // that Dictalyne waits "before it " + `waits`; a wait that runs out fails
    // the step with err::Locked, and the start goes on after telling
    // `skipped` (what is left undone and when it is done). Any other
    // database error in it is the step's to handle.
    struct StartupStep {
        QString waits;     // "removes …"
        QString skipped;   // "… have not been removed: they are removed at a later start."
        std::function<void(AppState&)> run;
    };
    void addStartupStep(StartupStep step) { startupSteps_.push_back(std::move(step)); }
    // A feature's step on the database file as the last session left it, run
    // before this start opens it: the start itself may write to the file (a
    // column added, an older file's rows restated), and what such a step judges
    // by the file's bytes must not see those writes.
    void addBeforeOpenStep(std::function<void(AppState&)> step) { beforeOpenSteps_.push_back(std::move(step)); }
    // A feature's way back when the database file is there but cannot be
    // opened (damaged, cut short, not a database): given what the start
    // would tell, it tells the user itself and may put another file in its
    // place. True when it did: the start then opens that file. False: the
    // program closes, with nothing more said.
    void setUnreadableFileStep(std::function<bool(AppState&, const QString& told)> step)
    {
        unreadableFileStep_ = std::move(step);
    }
    // How long the start waits for another program's write to the file to end.
    void setStartWriteWait(int ms) { startWriteWaitMs_ = ms; }
    // --- ScreenServices ---
    bool previewReport(const ReportRequest& request, QString* error) override;
    bool showHelp(int context) override;
    bool canOpen(const QString& name) const override { return screens_->isRegistered(name); }
    // Opens a screen as the Screens menu does: hourglass, open or raise,
    // normal state when minimised; then hands it the request. nullptr when it
    // is not registered, the box typed in on the screen in front refused, or
    // the file cannot be read now (held whole by another program; told once).
    QWidget* openScreen(const QString& name, const GoTo& request = {}) override;
    int openDialog(const QString& name, const GoTo& request = {}) override { return screens_->execDialog(name, request); }
    void setStatusText(int panel, const QString& text, const QString& shortenable = {}) override;
    std::unique_ptr<ProgressBox> showProgress(ProgressFor what = ProgressFor::Printing) override;
    std::unique_ptr<QPrinter> printer(bool landscape) override;

    QWidget* screen(const QString& name) const override { return screens_->screen(name); }
    bool closeScreen(const QString& name) override { return screens_->close(name); }
    void announce(Change what) override;
    bool letGoOfDatabase(const std::function<bool()>& closeOthers) override;
    QString takeDatabaseBack() override;
    ScreenRegistry& screens() { return *screens_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    frmWelcome* selectionMenu() const;

    // --- status bar (panels 1 to 3) ---
    void showStatusMessage(const QString& text);     // panel 1, redrawn at once
    // `shortenable`, a part of `text` (a file's path), is shortened in its
    // middle where the panel is too narrow for the whole text, its folder
    // first; the rest stays whole.
    void setStatusPanel(int panel, const QString& text, const QString& shortenable = QString());
    QString statusPanel(int panel) const;   // the whole text
    QString todaysDateText() const;

    // The user closes the screen of that name by itself (its close box,
    // Ctrl+F4, its Close button): work under way on it (an add, an edit,
    // My Settings not applied: RecordScreen::workUnderWay) is settled as on closing the program, for that screen alone. False keeps
    // it open (Cancel, or a save that refused).
    bool settleScreenClosing(const QString& name);
    // Closing the program (or the screens other than `staying`, to reopen
    // them at their default sizes; the upkeep's compaction and restore, before
    // they close the screens) with work under way on a screen asks once
    // whether to save it, naming each such screen: Yes saves each through its
    // own Save and Apply (one that refuses keeps everything open on its
    // screen), No drops it through each screen's own Cancel before anything
    // closes (one the file refuses keeps everything open, said), and Cancel
    // keeps everything open as it was. False when nothing may close.
    bool settleWorkUnderWay(const QStringList& staying = {});
    // Upkeep that lets go of the database (a compaction, a restore) closes
    // every screen but `staying`, and those that stay (the Main Screen) lose
    // their add or edit to it: work under way on any of them is settled as
    // settleWorkUnderWay says, the question naming the screens that close
    // "before closing" and those that stay before `task` ("the Restore").
    bool settleWorkBeforeUpkeep(const QString& task, const QStringList& staying);

    // Menu commands by their control names ("mnuExit", "mnuUnlock", ...).
    QAction* action(const QString& controlName) const;

    QTimer* Timer1;

    // --- handlers ---
    void Timer1_Timer();
    void mnuExit_Click();
    // The user logs off or shuts the computer down with the program running.
    // The platform then ends the program without closing its windows, so it
    // closes them itself first, as File, Exit does. False when it stays open
    // (a screen refused to close, or the user chose to stay): the log-off is
    // then cancelled. `mayAsk`: whether the platform lets the program put a
    // question now; where it does not, work under way is dropped unasked.
    bool EndSession(bool mayAsk = true);
    void mnuSelectionMenu_Click();
    void mnuUnlock_Click();
    void mnuRestoreScreens_Click();
    void mnuHTopics_Click();
    void mnuHAbout_Click();
    // Every screen-opening command of the Screens menu.
    void openFromMenu(const QString& screenName);

    // The About box and the registered dialogs are modal; tests replace how
    // they are shown.
    std::function<void(QDialog&)> showModal;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Whether the file can be read now, through the busy wait; where another
    // holds it past the wait the user is told once, in its words.
    bool fileReadable();
    void buildMenus();
    void buildStatusBar();
    void updateCommands();
    void Unload();

    // The screens with work under way among those `closing` takes are
    // settled as settleWorkUnderWay says. Those `staying` takes stay open and
    // lose their work to its task: the question names them with it.
    struct StayingOpen {
        std::function<bool(const QString& name)> screen;
        QString task;
    };
    // `leaving`: what the closing is (a screen's close, the program's exit).
    // With it, No drops each screen's work through its own Cancel before
    // anything closes, and a Cancel the file refuses keeps everything open
    // (told in the words of the close or the exit). Without it (upkeep), the
    // screens' letting go of the file drops the work.
    bool settleWorkOn(const std::function<bool(const QString& name)>& closing, const StayingOpen& staying = {},
                      std::optional<Leaving> leaving = std::nullopt);
    bool mayAsk_ = true;
    // `failure`: the engine-style number of why it could not (0 for a read-only file).
    bool openDatabase(QString* why, int* failure, const std::function<bool()>& busyWaiting = {});
    void placeOnceFramed();
    // The title names the screen in front: a screen left maximised behind it
    // does not keep its caption there.
    void titleForFrontScreen(QMdiSubWindow* front);

    AppState& state_;
    QMdiArea* mdiArea_;
    ScreenRegistry* screens_;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QMap<QString, QAction*> actions_;
    QMap<QString, QString> actionScreen_;   // control name -> screen or dialog
    bool unloaded_ = false;
    std::optional<Placement> restored_;   // the stored placement the window was given at load
    QRect placedAt_;                      // where that placement put it (frame position, client size)
    bool placedFramed_ = false;           // placed again once the window manager framed it
    std::vector<StartupStep> startupSteps_;
    std::vector<std::function<void(AppState&)>> beforeOpenSteps_;
    std::function<bool(AppState&, const QString&)> unreadableFileStep_;
    int startWriteWaitMs_ = 30000;
    reports::ReportRunner* runner_;
    std::map<QString, std::function<void(const ReportRequest&)>> layouts_;
    std::unique_ptr<data::FileUse> programCopy_;   // this copy's mark on the file for its computer
    std::unique_ptr<BusyWaiterInPlace> busyWaiter_;   // the wait for a busy file, once the start is through
    std::unique_ptr<data::BackgroundFileCheck> fullCheck_;   // the look at every page after the start
    int damagedReadsAtStart_ = 0;
    bool fullLookDue() const;
    void noteFullLook(bool sound);
    void markFileInUse(bool inUse);
};

} // namespace app
