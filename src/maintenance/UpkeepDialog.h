#pragma once
// What the backup, restore and compact dialogs share: the drive and folder
// lists with their captions, the drive change that falls back to the folder's
// own drive, the help button, and the way the program lets go of its
// database file and takes it up again around a restore or a compaction.
#include "app/AppState.h"
#include "app/StartWait.h"
#include "app/ScreenNames.h"
#include "maintenance/DatabaseFiles.h"

#include "ui/Dialog.h"
#include "ui/Hourglass.h"
#include <QRect>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace app { class MainMDI; }
namespace ui { class DriveList; class FolderList; }

namespace maintenance {

class UpkeepDialog : public ui::Dialog {
    Q_OBJECT
public:
    UpkeepDialog(app::MainMDI& mdi, const QString& caption, QWidget* parent = nullptr);

    ui::DriveList* Drive1 = nullptr;
    ui::FolderList* Dir1 = nullptr;

    // The user picked a drive: the folder list goes there, or, when the drive
    // cannot be read, says so and the drive list shows the folder's drive again.
    void Drive1_Change(const QString& root);

    // Esc and the close box act as the dialog's Close (or Cancel) button.
    void reject() override;

    // What the file system or the engine said of a failed run, as a
    // paragraph to follow the program's own words (empty when it said nothing).
    static QString why(const Outcome& o);

    // How long a run waits for another program to let go of the database
    // file before it gives up (milliseconds).
    void setBusyWaitLimit(int ms) { busyWaitMs_ = ms; }

protected:
    // The parts the dialogs are laid out from, placed in twips (`at` is a
    // rectangle in twips), in the order the user tabs through them.

    // The instructions across the top, wrapped.
    QLabel* addHint(const QString& text, const QRect& at);
    // A frame holding the drive and folder lists with their captions.
    // The hints beside "Drive" and "Folder" read as `hints` gives them: "(Single Click)" and
    // "(Double Click)", or in small letters.
    enum class Hints { Capitalised, SmallLetters };
    QGroupBox* addListsFrame(const char* name, const QString& title, const QRect& at, int folderHeight,
                             Hints hints = Hints::Capitalised);
    // A frame with the two things a backup or restore takes.
    struct Choices {
        QCheckBox* database;
        QCheckBox* logo;
    };
    Choices addChoices(const char* frameName, const QString& title, const QRect& at, const QString& database,
                       const QString& logo);
    // A frame showing one line (a folder, a date) in a label the user may
    // select and copy from, unless `selectable` is false.
    QLabel* addShownLine(const char* frameName, const QString& title, const QRect& at, const char* labelName,
                         int labelTop, int labelHeight, bool selectable = true);
    // The dialog's action, Close and Help buttons spread across `at`'s
    // width, each `buttonWidth` wide; Close and Help do their work.
    struct Commands {
        QPushButton* action;
        QPushButton* close;
        QPushButton* help;
    };
    Commands addCommands(const char* actionName, const QString& actionText, const QRect& at, int buttonWidth);

    // The drive and folder lists with their captions, inside `frame`, at the
    // twips the dialogs share (the frame's inner width given).
    void buildLists(QWidget* frame, int innerWidth, int folderHeight, Hints hints);
    // Sizes the dialog from the outer size it was designed at, wider where
    // its title would not show whole.
    void setOuterSize(int widthTwips, int heightTwips);
    // Goes to a folder the user chose; false when it cannot be read.
    bool goTo(const QString& folder);
    QString programFolder() const { return state_.programFolder; }
    QString liveDatabase() const { return state_.databasePath(); }
    void showHelp();
    virtual void closeDialog() { QDialog::reject(); }
    // The drive or folder picked cannot be reached.
    void tellDiskNotReady();
    // Why `file` is in use, to follow the dialog's own words: another
    // workstation has it open, named where its mark on the file says which.
    QString inUseCause(const QString& file) const;
    // The same as a clause ("Another workstation has the database open (on
    // the computer BETA)"), to begin a sentence of the dialog's own.
    QString inUseClause(const QString& file) const;

    // The wait of a run while another program holds the database file, as
    // the start waits for it: a box says at once that the file is busy and
    // what waits for it ("… before it `what`"), the windows keep painting,
    // the user may Cancel, and the wait ends at the limit. One wait for a
    // whole run: its limit counts from the run's first wait.
    std::unique_ptr<app::StartWait::Step> busyWait(const QString& what) const;
    // Why a run ended Busy, as a clause to begin a sentence: another
    // program is using the file, and the wait for it was cancelled or ran out.
    static QString busyClause(const app::StartWait::Step& wait);
    // What would refuse a run on `file` for who holds it, looked at while
    // every screen is still open and this workstation still holds the
    // database: another workstation has it open (InUse), upkeep elsewhere
    // has it alone (InUse), or its mark cannot be taken (Failed, saying
    // why). A holder whose mark names no computer is found only by the run.
    Outcome heldElsewhere(const QString& file) const;
    // A run stopped because a screen would not close (it keeps work the
    // user has not saved): says which, and that nothing was changed.
    void tellScreensKeptOpen(const QStringList& keepScreens, const QString& task);

    // The screens a run closes (all but `keepScreens`), and those kept as
    // the program lets go of the file, would drop an add or an edit under
    // way: the user is asked first, as on closing the program, before
    // anything changes, the question naming the kept screens with `task`.
    // Only once every check that can refuse the run has passed: a refused
    // run leaves every screen and its work as they were. False (Cancel, or a
    // save that refused and said why): the run stops with nothing changed.
    bool settleWorkUnderWay(const QStringList& keepScreens, const QString& task);
    // Closes every screen and window but the main window, this dialog and
    // the screens kept, newest first, and lets the program's handle on the
    // database file go (through the program's services). False,
    // with the database still open, when a screen refused to close: the run
    // stops.
    bool releaseDatabase(const QStringList& keepScreens);
    // Opens the database again and has the open screens show it; the
    // engine's words when that fails.
    QString reloadDatabase();
    // After a failed or refused run: the database is opened again so the
    // program goes on; when even that fails the user is told to start the
    // program again.
    void reopenDatabase();
    // The database stayed open: the Main Screen reads its clients and lists
    // again and shows the logo the settings name now.
    void reloadMainScreen();

    // A step the user waits on (a copy or check of the whole file takes
    // seconds on a large one): the hourglass, and what is under way in the
    // status bar's first panel, drawn at once and cleared when the step ends.
    class Working {
    public:
        Working(app::AppState& state, const QString& text);
        ~Working();
        Working(const Working&) = delete;
        Working& operator=(const Working&) = delete;

    private:
        app::AppState& state_;
        ui::Hourglass wait_;
    };

    app::MainMDI& mdi_;
    app::AppState& state_;
    int busyWaitMs_ = 30000;
    ui::Prompt& prompt() const { return *state_.prompt; }
};

// A database put back from a backup keeps the ticks this workstation had in
// its lists when the backup was made; no list of this session set them, so
// they go, as the lists' own go when they close. A failure is told.
void clearTicksOfTheBackup(app::AppState& state);

// The menu's three upkeep commands.
void registerUpkeepDialogs(app::MainMDI& mdi);

} // namespace maintenance
