#pragma once
// The pattern every record screen follows: a mode word, a button set per
// mode, the record lock in `Select`, the red lock label, the save re-check,
// cancel, delete and the 5000 ms refresh. Screens derive from this and fill
// in their fields; the protocol itself is written once, here.
#include "app/AppState.h"
#include "app/ButtonKeys.h"
#include "app/EditSnapshot.h"
#include "app/RecordTables.h"
#include "app/SaveCheck.h"
#include "app/ScreenRegistry.h"
#include "app/ScreenServices.h"
#include "ui/Prompt.h"
#include "ui/Twips.h"
#include "data/Recordset.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QMdiSubWindow;

namespace app {

class ReportPicker;

// What a record screen is doing. Browse, Add, Edit and Lookup are the user's
// modes; the others are the transient steps during which the screen fills
// itself, so its change handlers know not to start an edit.
enum class Mode {
    Browse,
    Add,
    Edit,
    Lookup,
    Load,       // building or re-reading its lists
    Refresh,    // the timed re-read of the shown row
    Restore,    // reshowing the stored row after a cancel or a refused lock
    Update,     // the invoice screen's re-read
    Activate,   // the screen coming to the front
    Cancel,
    Delete,
    Archive,
    Posting,    // the accounts screen ticking cleared expenditures
};

// What moving the shown row to the archive came to (see RecordScreen::archiveShown).
struct ArchiveMove {
    enum class Outcome { Moved, HeldByAnother, AlreadyArchived, RowGone, Failed };
    Outcome outcome = Outcome::Moved;
    QString holder;   // HeldByAnother
};

// A posting book's archive outcome as an archive move.
template <class BookOutcome>
ArchiveMove archiveMoveOf(BookOutcome o, const QString& holder)
{
    using O = ArchiveMove::Outcome;
    if (o == BookOutcome::Done) return {O::Moved, {}};
    if (o == BookOutcome::HeldByAnother) return {O::HeldByAnother, holder};
    if (o == BookOutcome::DuplicateInArchive) return {O::AlreadyArchived, {}};
    if (o == BookOutcome::RowGone) return {O::RowGone, {}};
    return {O::Failed, {}};
}

// How a record screen coming to the front takes a waiting go-to request
// (see RecordScreen::useGoToActivation).
struct GoToActivation {
    // Also on coming back from a box or dialog over the screen; when false the
    // request waits until the screen comes to the front from another window.
    bool afterBoxTakesRequest = true;
};

// How a record screen's add starts (see RecordScreen::BeginAdd).
struct AddStart {
    // The boxes keep what they show: the typing that started the add (into
    // an empty table), or a row another part of the program handed over.
    bool keepTyped = false;
};

// The texts of a delete.
struct DeleteAsk {
    QString question;
    QString failed{};     // told when the delete fails; empty: the removal's own message
};

class RecordScreen : public QWidget {
    Q_OBJECT
public:
    RecordScreen(AppState& state, QString table, QWidget* parent = nullptr);
    ~RecordScreen() override;

    Mode mode = Mode::Browse;

    const QString& table() const { return table_; }
    data::Recordset* recordset() const { return rs_.get(); }
    QTimer* refreshTimer() const { return timer_; }
    QLabel* lblStatus() const { return lblStatus_; }
    QLabel* lblStatusBkgd() const { return lblStatusBkgd_; }

    // Protocol steps shared by every record screen.
    virtual void SetAddEditMode();
    virtual void SetAddEditLookupMode();
    // Save: re-check the lock, CheckFields, WriteRecord (one change in one
    // transaction), AfterSave. Returns true when the row was written. A
    // lock cleared elsewhere is taken back: the save goes on where the row
    // still shows as it did, else the change is shown and told. A row
    // another holds is refused. Either way the typing stays on the screen.
    bool SaveRecord();
    // Cancel: SettleCancel's questions, then AbandonChanges and the lock
    // given back as one change, then AfterCancel. A Cancel the file refuses
    // (busy) writes nothing and leaves the add or edit on the screen, said.
    void CancelRecord();
    // What a refused Cancel adds to the failure's words: nothing was cancelled.
    static QString cancelKeptText();
    // What a save or Cancel that wrote nothing says of the typing: while
    // the screen or the program is closing, that the close or the exit has
    // not been done; otherwise `otherwise`.
    QString leavingKeptText(const QString& otherwise) const;
    // The closing question's No: the work under way dropped through the
    // screen's own Cancel before anything closes. False when the file refused
    // it (told, in the words of the close or the exit): the work, its lock
    // and the screen stay, and nothing may close.
    bool dropWorkUnderWay(Leaving why);
    // Deletes the shown row after the question (RemoveRecord, then
    // AfterDelete); returns true when deleted. The question is about the row
    // as the screen shows it: inside the delete's transaction the record is
    // compared with what the screen showed (shownRecord); a change another
    // workstation saved meanwhile deletes nothing, is shown and named, and the
    // user is asked again. A row moved to the archive meanwhile is said, and
    // nothing deleted.
    bool DeleteRecord(const DeleteAsk& ask);
    // Add mode: the row shown kept to come back to (addReturn), the boxes
    // cleared unless kept, the screen's own start of the row (StartNewRow),
    // then the Add caption and the adding buttons.
    void BeginAdd(AddStart how = {});
    QString addCaption = "Add Record";   // the lock label BeginAdd shows
    // The row shown when the add began (none: the table had none), which a
    // cancel of the add shows again when it is still there.
    std::optional<qint64> addReturn() const { return addReturn_; }
    // Whether the screen adds rows: where it adds none (an archive), typing
    // into its empty table starts nothing.
    bool addsRows = true;
    // Whether the timed refresh of an empty table reads it again and shows the
    // rows another workstation has added since (showRowsAddedElsewhere). Where
    // it does not (an archive), it only empties the screen again, and the rows
    // come at the next activation.
    bool tickFindsAddedRows = true;
    // Whether the screen's lists are read again whenever its rows are (a
    // delete, a lookup or a list of this program reading them again). Where
    // they are not, only the load step and a save read them.
    bool listsFollowRows = true;
    // What a save or a delete of this screen tells the other open screens.
    std::optional<Change> announces;
    // The timer tick: re-read the shown row while browsing with networking on.
    virtual void TimerTick();

    // The buttons' commands that the common Alt letters press (see useAltKeys).
    virtual void cmdAdd_Click() {}
    virtual void cmdDelete_Click() {}
    virtual void cmdCancel_Click() { CancelRecord(); }
    virtual void cmdSave_Click() { SaveRecord(); }
    virtual void cmdPrint_Click() {}
    // Work that closing the screen would drop, which the closing question asks
    // about: an add or an edit, a lookup whose boxes hold typing (what the
    // screen's Save writes from the lookup), and what a screen keeps unsaved
    // beside its record (the Main Screen's My Settings not yet applied, the
    // accounts screen's posting ticks not yet saved).
    virtual bool workUnderWay() const { return mode == Mode::Add || mode == Mode::Edit || lookupTyped(); }
    // A lookup under way with a box showing otherwise than the row was shown.
    bool lookupTyped() const;
    // The question's Yes: the work saved through the screen's own Save (and
    // Apply). Where a save refuses it has said why, and the work stays under way.
    virtual void saveWorkUnderWay() { cmdSave_Click(); }
    // The same Yes when closing the screen or the program: a save the file
    // refuses says, in its words, that the screen has not been closed (the
    // program has not exited), as the No's refused drop says.
    void saveForLeaving(Leaving why);
    // One row back or on while browsing (at either end a beep and the row stays).
    virtual void cmdFindPrev_Click();
    virtual void cmdFindNext_Click();
    // An Alt letter the screen took: runs its command when the mode allows it.
    // True when a command ran.
    bool AltKey(int key);
    // Whether the screen acts on that Alt letter in its mode now.
    bool altLetterActs(int key) const;

    // Whether the table has rows (the screen's recordset is not empty).
    bool hasRows() const;
    // The Index of the row shown (0 when none).
    qint64 shownIndex() const;
    // The row's holder and whether another holds it (a screen that keeps
    // its own shown row, apart from the recordset's place, asks about that).
    virtual bool shownRowHeldByAnother(QString* holder = nullptr) const;
    // Before a command that asks and then writes (a Delete, an Archive):
    // when another holds the shown row the user is told who, and true is
    // returned; as when who holds it cannot be read, or when the file would
    // refuse the write (held by another program, read-only: told why), so
    // that nothing is asked that could not then be done.
    bool refuseHeldRow();
    // A Save from a lookup takes the row's lock first, as a key would; true
    // when the edit is under way. Unlike a key's, a refusal of the file keeps
    // every box as typed and is told at each Save.
    bool takeEditForSave();
    // Typing into a cell editor of the grid counts as typing into a field:
    // the first character that changes a cell calls CellTyped (which starts
    // the edit and takes the lock), before the cell is ever committed.
    void watchCellEditors(QAbstractItemView* grid);

    // Enter moves to the next field. Text is kept as typed, apostrophes
    // included: every value reaches the database as a bound parameter, so
    // nothing needs them changed, and "O'Brien" stays a name that is found
    // and printed as typed, "o'brien@example.com" an address mail reaches.
    void installFieldBehaviour(QLineEdit* edit);
    // Enter in a list or multi-line box moves to the next field and types nothing.
    void enterMovesOn(QWidget* field);

    // The lock label.
    void showLockLabel(const QString& caption, int pointSize);
    // Places the label and the shadow under it; without this the shadow
    // follows the label, three pixels down and right.
    void placeStatusLabels(const QRect& label, const QRect& shadow);
    void hideLockLabel();
    // After a row is shown: show a foreign holder, clear our stale lock.
    void ShowLockState();
    // The flag a screen shows over a row no other workstation holds, where
    // the row is shown as it stands (empty: none, the flag is hidden).
    virtual QString freeRowFlag() const { return {}; }

    // Coming to the front and leaving, for a screen that uses them (see
    // useGoToActivation; public for tests). Coming to the front reads the rows
    // again and takes a waiting go-to request, except on coming back from a
    // box or dialog over the screen; pending work is never replaced (the
    // request waits). Leaving keeps the pending work and its lock, to be
    // settled on coming back or when the screen closes (ScreenLeaving.cpp).
    void Activate();
    void Deactivate();

    // The transient modes of a timed re-read and of a reshow.
    virtual Mode refreshWord() const { return Mode::Refresh; }
    virtual Mode restoreWord() const { return Mode::Restore; }

protected:
    // What each screen supplies, or takes from its field table.
    // Row -> controls (ShowLockState at the end). The default reads the row
    // afresh (a row gone is said, in `rowGoneOnShow`, and the first shown) and fills the fields.
    virtual void FillTxtBoxes();
    QString rowGoneOnShow = "Record has been deleted by another screen or user.";
    virtual void RefreshTxtBoxes() { FillTxtBoxes(); }
    virtual void ClearTxtBoxes();           // empty the controls, new-row defaults (default: the fields)
    // Whether the typed values may be saved; on refusal the screen has told the
    // user why and put the focus on the box to mend.
    virtual bool CheckFields() = 0;
    virtual void FillFields(data::Recordset& rs);   // controls -> row, never Select (default: the fields)
    // The button sets (default: the command table's, for browsing, adding or
    // editing, looking up).
    virtual void RestoreButtons();
    virtual void ShowEditButtons();
    virtual void ShowLookupButtons();
    // Typing into an empty table: the add that keeps what was typed.
    virtual void AddOnEmptyTable();
    // The screen's own start of a new row, in Add mode once the boxes are
    // cleared or kept (a row numbered and stored at once, what a new row
    // shows). False: the add did not start; the screen has told why and
    // browses again.
    virtual bool StartNewRow() { return true; }
    // The lock of the shown row has just been taken for an edit (an undo copy
    // of rows the edit may change is taken here).
    virtual void EditTaken() {}
    // The edit was refused (another holds the row) and the stored row shown again.
    virtual void EditRefused() {}
    // The row vanished when its edit was to start. The default reports it.
    virtual void RowGoneOnEdit();
    // A character typed into a watched cell editor (see watchCellEditors).
    virtual void CellTyped();
    // The save's write, one change in one transaction: the default adds or
    // edits the row through the recordset (BeforeUpdate, FillFields, `Select`
    // cleared) in a transaction of its own. A screen whose save posts
    // elsewhere too writes it all here through its posting, whose frame is
    // the one transaction (never one inside another); anything but Saved, or
    // a throw, leaves the file as it was.
    virtual SaveResult WriteRecord();
    // A save the screen's write refused: the screen tells the user. Return
    // true to keep the mode and the typed values, false for Cancel.
    virtual bool SaveRefused(const SaveResult&) { return true; }
    // Work that must precede the update, inside the save's transaction
    // (a rename cascade). Throwing aborts the whole save.
    virtual void BeforeUpdate(data::Recordset&) {}
    // A save that failed after the row was opened for writing (everything of
    // it rolled back). Return true to keep the mode and the typed values after
    // the screen's own message; false gives "Error: ..." and Cancel.
    virtual bool SaveFailed(const data::DbError&) { return false; }
    // After a save: refill the lists, re-run the query, show the row `index`.
    virtual void AfterSave(qint64 index);
    // A save whose row went meanwhile (a refusal of the screen's book): `text`
    // said, the first row (or none) shown, browsing.
    void rowGoneOnSave(const QString& text);
    // ---- the save's check (app/EditSnapshot.h): nothing another workstation
    // saved is written over unseen. An edit keeps what it read of everything
    // its save writes, from the moment it begins (the lock taken, a lookup, an
    // add that writes a row stored already); the save compares it inside its
    // transaction and, where it differs, writes nothing: the change is shown
    // beside the typing (the boxes) and named (everything else too), and the
    // next Save writes. A row gone meanwhile is said at once (KeepAsNew).
    // What the save of the shown row writes: by default the row, archived to
    // `archivedTo`, with `savedFromStored` as the columns it works out afresh.
    virtual SnapshotOf SaveWrites() const;
    QString archivedTo;            // the table the screen's archive move puts its rows in (none: no archive)
    QStringList archiveNamedBy;    // how the user knows a row there (SnapshotOf::archiveNamedBy)
    QStringList savedFromStored;   // columns the save works out from what is stored (a balance moved elsewhere)
    // Whether an add's save writes a row stored already (the invoice's numbered row).
    virtual bool AddWritesStoredRow() const { return false; }
    // A write of part of the record while it is changed (the invoice's items
    // before one is added or removed): checked as the save is, in one
    // transaction with `write`, after which what was written is what the next
    // check starts from. False: nothing was written, the other workstation's
    // change has been shown and told (or a failure of the file told).
    // A failure of the file is handed to `failed` (none given: told with its cause).
    bool checkedWrite(const std::function<void()>& write, const std::function<void(const data::DbError&)>& failed = {});
    // What the record held when this edit began, or last wrote part of it
    // through checkedWrite; not moved by a change the user was only told of.
    // A write that undoes the edit's own writes (the invoice's Cancel putting
    // its items back) is checked against it: whatever differs was written by
    // someone else. Still there in AbandonChanges; not taken: nothing known.
    const EditSnapshot& lastWritten() const { return lastWritten_; }
    // The row went elsewhere while the user changed it, and the check's
    // decision (EditSnapshot::Compared::whenGone) makes the typing a new
    // record the next Save adds: `told` said, Add mode with the boxes as they
    // are. (Where the typing instead waits for Cancel, the check's words are
    // said and the edit stays as it is.)
    virtual void KeepAsNew(const QString& told);
    // The check found the record changed elsewhere: the screen's parts beyond
    // its boxes (the invoice's items) shown as stored where the user changed
    // none of them. Returns what the user is to be told of them besides (none: nothing).
    virtual QString ShowPartsChangedElsewhere() { return {}; }
    // How the check's message begins, before the changes it names: by default
    // that another workstation changed the record (`unlocked`: after its lock
    // was cleared). A screen whose record this workstation's own other windows
    // also change (a payment applied to an invoice) says so where it can tell.
    virtual QString ChangedSinceText(const std::vector<SavedChange>& changes, bool unlocked);
    // A save that wrote nothing for a failure of the file (busy, a refused
    // commit): "An Error has been encountered.  Please try again." with any
    // `detail`; returns true, so the typed values stay to be saved again.
    bool saveFailedKeepingTyped(const QString& detail = {});
    // A save refused because an amount it would leave (a balance it moves)
    // lies beyond what the money type holds: says so, in those words, and
    // returns true, so the typed values stay to be mended. Trying again
    // cannot help, so the usual "try again" is not said.
    bool amountTooLargeKeepingTyped();
    // Opens (or re-opens) the screen's recordset.
    virtual std::unique_ptr<data::Recordset> OpenRecordset() = 0;
    // Cancel's questions (`was`: the mode cancelled), asked before anything
    // is written, with the file free: what AbandonChanges is then to do.
    virtual void SettleCancel(Mode /*was*/) {}
    // Cancel's own undoing: rows the add stored, rows the edit changed. Runs
    // inside the Cancel's one transaction with the lock's release, so a
    // failure (thrown) leaves all of it unwritten and the add or edit on the
    // screen. False: what SettleCancel asked about has changed since; nothing
    // is written, and it is asked again. Keep the screen's own state until
    // the Cancel is through (AfterCancel): a thrown failure leaves the edit.
    virtual bool AbandonChanges(Mode /*was*/) { return true; }
    // After a cancel: show the stored row (the one shown before an add).
    virtual void AfterCancel(Mode was);
    // The user agreed to delete: the screen's own further questions (how the
    // removal is to be done), asked before the hourglass shows. False: the
    // delete goes no further (the screen has told why: the file busy).
    virtual bool DeleteAgreed() { return true; }
    // Removes the row `key`, the one the question was about: the default is
    // one conditional delete, which leaves a row another workstation locked
    // since the question. It runs inside the delete's transaction, after the
    // delete's check (see DeleteRecord): a book's own transaction is a
    // savepoint of it.
    virtual Removal RemoveRecord(qint64 key);
    // What the screen showed of the record (SaveWrites of the row shown), read
    // as the row was last put on the screen; not taken: nothing known. A
    // command that removes what the user chose on the screen (the items
    // grid's "-") is checked from it, as a delete is.
    const EditSnapshot& shownRecord() const { return shown_; }
    // The edit under way is checked from `shown` (what the screen showed
    // before the edit took its lock), where it is of the same record: a
    // change made elsewhere between the showing and the lock is met and named
    // by the next check, not taken as the edit's starting point.
    void checkFrom(const EditSnapshot& shown);
    // The Archive command: refused when another holds the row; after the
    // question, `move` under the hourglass and its outcome told (`rowGone` for
    // a row that went meanwhile). True when the row has left the table; with
    // `afterDeleteShowsFollowing`, AfterDelete then shows the row that followed it.
    bool archiveShown(const std::function<ArchiveMove(qint64 key)>& move, const QString& rowGone);
    // After a delete: the rows and lists read again, the first row shown (or,
    // with `afterDeleteShowsFollowing`, the row that followed the deleted one,
    // or the one before it when it was the last).
    virtual void AfterDelete();
    bool afterDeleteShowsFollowing = false;
    // Where set, a row shown with this computer's own lock in it keeps the
    // lock (without a flag) until the timed re-read finds it while browsing;
    // elsewhere showing the row clears it at once.
    bool ownLockWaitsForTick = false;
    // The Index of the row after the shown one, or of the one before it when
    // the shown is the last (none: it is the only row).
    std::optional<qint64> rowAfterShown() const;
    // The parts of the screen beyond its fields that belong to the row shown
    // (the invoice's items), filled whenever the base has shown a row afresh or
    // none: the rows read again, a save, a cancel, a delete.
    virtual void FillRowParts() {}

    // Reads the row again and, when another workstation changed it since it
    // was shown, shows what the file holds now in every box the user has not
    // touched. Run when the lock for an edit is taken (and before a save from
    // a lookup, which holds no lock): a save then writes back nothing older
    // than what the file held at that moment. Returns what the screen shows
    // of that change, each box (or choice) with what it shows now; empty
    // when the boxes show the row as they showed it.
    QStringList ShowStoredRowKeepingTyped();

    // A pick from `list` runs `first`, then, when it changed the text the list
    // held on entry or when its row was shown (keepListTexts), starts the edit
    // and runs `changed`: a pick of the same text starts nothing.
    void pickStartsEdit(QComboBox* list, std::function<void()> first = {}, std::function<void()> changed = {});
    // What a list of pickStartsEdit held on entry or when its row was shown.
    QString& keptText(QComboBox* list) { return keptTexts_[list]; }
    // The lists of pickStartsEdit keep what they show now (after a row is shown).
    void keepListTexts();

    // Options whose press starts the edit before the option changes (a press
    // on an option not yet chosen, while browsing or looking up). The option
    // about to be chosen counts as typed, so a group another workstation
    // changed since the row was shown is asked about as a typed box is; the
    // press chooses nothing when the edit is refused or the user takes the
    // stored value.
    void editOnPress(const QList<QAbstractButton*>& options);

    void reopen();
    void setRecordset(std::unique_ptr<data::Recordset> rs) { rs_ = std::move(rs); }

    // The load step's reading: the rows opened, the screen's lists filled and
    // the first row shown (or, with none, the lock label hidden). A file that
    // cannot be read is told, and the controls stay empty.
    void LoadRows();
    // The rows opened again and the first shown, or the controls emptied when
    // none remain or cannot be read (told); the transient word keeps the change
    // handlers quiet meanwhile.
    void showFirstOrClear();
    // The rows opened again, the lists read (at `loading`, or where they follow
    // the rows), the first row shown; false when there is none. A file that
    // cannot be read throws, for the caller to tell.
    bool openAndShowFirst(bool loading = false);
    // The lists read again with the rows, where the screen keeps them so (listsFollowRows).
    void rereadLists();
    // A screen showing an empty table reads it again when the user looks
    // (the timed refresh, Cancel, a switch of tabs): the rows it holds are
    // those there were when it opened them, so with none it would never show
    // a row another workstation has added since. True when rows came and the
    // first is shown. A file that cannot be read throws, for the caller.
    bool showRowsAddedElsewhere();
    // Rows of the screen's table that another screen of this program changed
    // (a list's delete or archive move): while browsing, the rows are read
    // again and the shown row stays, or, when it went, the first is shown.
    // The user made the change here, so nothing is said about it.
    void rowsChangedHere();
    // The row whose `column` holds `value` shown; when none does (renamed or
    // deleted elsewhere), `notFound` is said and the first row shown. When the
    // rows cannot be read, `failed` is said (none given: the failure and its
    // cause), the row shown before stays, and false is returned.
    bool showRowWhere(const QString& column, const QVariant& value, const QString& notFound,
                      const QString& failed = {});
    // An add, edit or lookup is under way.
    bool changing() const { return mode == Mode::Add || mode == Mode::Edit || mode == Mode::Lookup; }
    // The screen coming to the front: the rows read again and the row a go-to
    // request asks for shown ("Unable to Find Record" and the first row when
    // it is gone), else the first. A file that cannot be read is told, and the
    // screen keeps the row it showed.
    void showOnActivation(std::optional<qint64> wanted);
    // The row with this Index shown when the rows hold it, else the first;
    // with no rows the controls emptied. The buttons follow.
    void showRowOrFirst(std::optional<qint64> index);
    // No row to show: the controls emptied, the lock label hidden.
    void showNoRows();
    // The screen's own lists (designations, vendors ...), read again.
    virtual void LoadLists() {}
    // The load step or a reshow found no rows.
    virtual void NoRowsShown() {}
    // The first row is being shown in the place of the shown one, which has gone meanwhile.
    bool showingInPlaceOfGoneRow() const { return reshowingGoneRow_; }
    // The Lookup command: the first row whose `column` holds the typed text,
    // shown while browsing with its holder, the focus in `field`. Nothing
    // typed (or, with `askWhenNoRows`, no row in the table as it stands now):
    // `askText`. None found: `notFound` with Retry (the typed text stays
    // to be mended) or Cancel (the row shown before comes back). A file that
    // cannot be read, or a typed pattern that is none: `failed`, the row shown
    // before kept. `orHolding`: with no row holding exactly the typed text,
    // the first matching * + typed + * as a typed pattern (data::LikePattern),
    // and the focus then goes into `field` even when `focusOnExactHit` is off.
    struct LookUp {
        QString column;
        QString typed;
        QWidget* field;
        QString askText, notFound, failed;
        bool orHolding = false;
        bool focusOnExactHit = true;
        bool askWhenNoRows = false;
    };
    void lookUp(const LookUp& l);
    // The first row of the screen's order that meets `criteria`, made
    // current: among the rows read, else in the table as it stands now.
    bool findAfresh(const QString& criteria, const QVariantList& params);
    // Opens another screen of the program (a list) and gives it the focus.
    void openScreen(const QString& name);
    // Next and Previous at either end also read the shown row again.
    bool stepAtEndReReads = false;
    // Next and Previous: one row on or back while browsing; at either end a beep and the row stays.
    // A failed move beeps when there is no current row, else says "Error Locating Record": None.
    enum class Step { None, Moved, AtEnd };
    Step stepRecord(bool forward);
    // Next or Previous with the row shown (at either end only when
    // stepAtEndReReads): true when a row was shown. A row that cannot be read
    // says "Error Locating Record", and the screen and its rows stay on the
    // row shown before.
    bool showStep(bool forward);
    void locatingFailed(const data::DbError& e);
    // The rows back on the row with this Index (none: nothing moves).
    void backTo(qint64 index);
    // A navigation (a pick, Next, a Find) that could not show the row it
    // went to: the rows back on the row shown before (`index`), and every
    // field as that row was last put on the screen, so the screen shows the
    // old row whole and never a pick beside the old row's boxes.
    void stayOnShown(qint64 index);
    // "An error has been encountered, please try again" with what the file said;
    // once per opening: the first coming to the front does not repeat the load's failure.
    // A damaged file is told as such, once a session for the screen's table.
    void tellFailure(const data::DbError& e);
    // The rows could not be read to show a row (after a save, a delete or a
    // refused edit): the controls emptied rather than left showing what is
    // not stored, browsing, the failure told.
    void shownRowUnreadable(const data::DbError& e);
    // The shown row read afresh before it is shown. False when there is none,
    // or when it went meanwhile: then `rowGone` is said and showFirstOrClear runs.
    // A row that the rows, read again, still list but that cannot be read was
    // not deleted: the table is damaged, and that is thrown (err::NotADatabase)
    // as any other failure to read it is, for the caller to tell.
    bool readShownRow(const QString& rowGone);
    // The shown row, gone, is still among the rows read afresh (which the screen now holds).
    bool listedAfresh();
    QString unreadableRowsText() const;
    // A box the user typed no valid value into shows the shown row's `column`
    // again, as its field shows it (empty while adding), and keeps the focus.
    void putBackStored(QLineEdit* box, const char* column);
    // A column of the shown row; Null when it cannot be read.
    QVariant shownField(const char* column) const;

    // The screen writing its own controls: while one of these lives no change starts an edit.
    struct Filling {
        explicit Filling(RecordScreen& s) : s_(s) { ++s_.filling_; }
        ~Filling() { --s_.filling_; }
        RecordScreen& s_;
    };
    // The one guard of every change handler: the screen is filling its own
    // controls (a Filling lives, or the mode is one of the transient words),
    // so a change of theirs is none of the user's.
    bool filling() const;
    // A change of a control now is the user's and starts an edit or a lookup:
    // nothing is being filled and no add or edit is under way.
    bool changeStartsEdit() const { return !filling() && (mode == Mode::Browse || mode == Mode::Lookup); }
    int filling_ = 0;
    // Writes a box only when its text differs, so that an unchanged box raises no change.
    static void setText(QLineEdit* box, const QString& text);

    // ---- the field table (app/RecordTables.h)
    // Takes the screen's fields: each control's change starts what its
    // `Typing` says, Enter moves on from it.
    void bindFields(std::vector<Field> fields);
    // The shown row into the fields (a row deleted meanwhile throws).
    void fillFields();
    void clearFields();
    // The fields into the row, each column once.
    void storeFields(data::Recordset& rs);
    // Whether the control differs from what it shows of the stored row.
    bool fieldDiffers(const Field& f) const;
    QWidget* fieldControl(const QString& column) const;
    void focusField(const QString& column);
    void setFieldsEnabled(bool on);
    // A field of the screen's own rule (`Typing::Own`) changed where the common rule applies.
    void touched(QWidget* control);

    // ---- the command table (app/RecordTables.h): see useCommands below
    QPushButton* command(const QString& name) const;
    // The buttons as the command table says for the situation.
    void showCommands(unsigned situation);
    // The situation now, from the mode, the rows and the row's holder.
    unsigned situation() const;
    // A control that is shown whenever the command's button is.
    void showsWith(QWidget* w, const QString& command);
    // The field table's controls and `more` take typing and clicks only in
    // `situations` (by default always): the button sets switch them with the buttons.
    void inputsEnabledIn(unsigned situations, std::vector<QWidget*> more = {});
    // The inputs as inputsEnabledIn says for the situation.
    void enableInputs(unsigned situation);

    // When an Alt letter acts (app/ButtonKeys.h: AltLetters decides it).
    using When = AltWhen;
    static std::optional<When> commonWhen(int key);
    using AltLetter = app::AltLetter;
    // Builds the buttons (a row placed in a frame finds it in `frames`; a
    // button `frames` already holds by the row's name is taken as it is),
    // wires them and takes their Alt letters: a common letter acts as on every
    // record screen (see useAltKeys), a screen's own while its button is shown
    // and enabled.
    // `own` letters act beside the buttons' (one with a button's letter replaces it), each by its `When`.
    void useCommands(std::vector<Command> commands, const ui::Controls& frames = {}, std::vector<AltLetter> own = {});
    // Takes the screen's Alt letters: `common` from the record screens' table
    // (A Add and C Close while browsing; D Delete, T Print, V Previous and
    // X Next while browsing a table with rows; N Cancel and S Save while not
    // browsing; G the list and H help always), and the screen's `own` beside
    // them, one of which replaces a common letter it shares.
    void useAltKeys(const QList<int>& common, std::vector<AltLetter> own = {});
    // The common G and H.
    virtual void GridCommand() {}
    virtual void HelpCommand() {}

    // Closing the screen, the same on every screen: once the user has settled
    // an add or an edit under way (its frame asks, see ScreenWindow), what is
    // still pending is cancelled first (cancelPending).
    void closeEvent(QCloseEvent* e) override;
    // An add, edit or lookup under way is cancelled through the screen's Cancel.
    void cancelPending();
    // The close's own Cancel of what is still pending (in the close's words
    // where it is refused); false when it was refused: the screen stays open.
    bool cancelForClose();

    // Prints the report chosen in `picker` for the row `index`
    // ("{table.Index} = index"), maximised in the preview, under the hourglass.
    // A choice the print cannot run, or a report that fails, is told as
    // "Error Printing Report.".
    void printChosenReport(const ReportPicker& picker, qint64 index);
    // The selection of one row of the screen's table for a report, a mail or a label: "{table.Index} = index".
    QString selectionOf(qint64 index) const;

    // The screen's sub-window became the active one (its first showing counts too), or stopped being it.
    // The default: with useGoToActivation, Activate (once the opener has set its request) and Deactivate.
    virtual void Activated();
    virtual void Deactivated();
    // The screen comes to the front and leaves through Activate and Deactivate.
    void useGoToActivation(GoToActivation how = {})
    {
        goToActivation_ = true;
        activation_ = how;
    }
    // A go-to request for this screen waits.
    virtual bool GoToWaiting() const { return false; }
    // Takes the waiting request: the Index of the row it asks for.
    virtual std::optional<qint64> TakeGoTo() { return std::nullopt; }
    // Come to the front (not merely back from a box): what the screen keeps of other screens read again.
    virtual void CameToFront() {}
    // Come to the front while browsing: by default the rows read again and the
    // request's row shown (see showOnActivation); a file that cannot be read
    // leaves the rows read before, and is told.
    virtual void ShowOnFront();
    // While one lives the screen's own pop-up is up: leaving for it and coming back from it change nothing.
    struct OwnPopUp {
        explicit OwnPopUp(RecordScreen& s) : s_(s) { ++s_.ownPopUp_; }
        ~OwnPopUp() { --s_.ownPopUp_; }
        RecordScreen& s_;
    };
    void showEvent(QShowEvent* e) override;
    // Esc presses the screen's Close button while it is shown and enabled.
    void escCloses(QPushButton* close) { closeButton_ = close; }
    void keyPressEvent(QKeyEvent* e) override;

    AppState& state_;

private:
    // The default write of the row, inside WriteRecord's transaction.
    SaveResult writeRow();
    // The save's look at the row's lock before anything is checked or
    // written. False when the save is not to go on: the user has been told
    // why, and what they typed stays on the screen, in its mode.
    bool lockAllowsSave();
    // The edit's lock was cleared elsewhere: taken back, and true (the save
    // goes on, and its check meets whatever was changed while the row was
    // free). False where another took it: told, the typing kept.
    bool lockTakenBack();
    // The row is another's now: said, and the typing kept for a later save.
    void heldOnSave(const QString& holder);
    // The save's check (see SaveWrites): what the edit read, taken as it begins.
    EditSnapshot snapshot_;
    // What the screen showed of the record (shownRecord), read as the row is
    // put on the screen, before its row is read: anything newer is what the
    // user saw, and a check from it names it at worst once too often.
    EditSnapshot shown_;
    void takeShownSnapshot();
    // The record as the screen shows it: shown_ where it is of the row shown,
    // else read now. Throws data::DbError.
    EditSnapshot shownSnapshot();
    // A delete's check found the record changed elsewhere since it was shown:
    // the row shown as stored now, the change named, and the user asked again.
    // True: delete it all the same (checked again from what they were told).
    bool deleteAgainAfter(const EditSnapshot::Compared& seen);
    // After a change saved elsewhere stopped a command that asked (a Delete,
    // an Archive): the record shown as stored now, and `question` asked
    // again (`canceled` told at No). True: go on.
    bool questionAgainAfter(const QString& question, const QString& canceled, const QString& title);
    EditSnapshot lastWritten_;   // see lastWritten()
    bool lockWasCleared_ = false;   // the edit's lock was taken back at this save
    bool snapshotPending_ = false;   // the edit's snapshot could not be read: the save's transaction reads it first
    void takeSnapshot();
    void dropSnapshot();
    void readPendingSnapshot();
    // The row went elsewhere: said, the typing kept (as a new record, KeepAsNew, or for Cancel).
    void rowGoneElsewhere(const EditSnapshot::Compared& seen);
    // Inside a write's transaction: what another workstation changed since the
    // edit read the record, where that stops the write (none: the write goes on).
    std::optional<EditSnapshot::Compared> changedSinceRead();
    // Whether the user changed the box of `column` since the row was shown (an add: never).
    bool typedInto(const QString& column) const;
    // A box, or a choice of options, as the user reads its name (ChangeWords::nameOf).
    QString nameOf(const QList<QWidget*>& choice) const;
    // The check found the record changed elsewhere: shown, told; the next check
    // starts from it. A row gone goes to rowGoneElsewhere.
    void changedElsewhere(const EditSnapshot::Compared& seen);
    QString table_;
    std::unique_ptr<data::Recordset> rs_;
    std::optional<qint64> addReturn_;
    QTimer* timer_;
    QLabel* lblStatus_;
    QLabel* lblStatusBkgd_;
    bool shadowPlaced_ = false;
    // What the entry controls showed when the row was last put on the screen.
    QHash<QWidget*, QVariant> shownBoxes_;
    bool refilling_ = false;
    // The option a press is about to choose while its edit starts, and
    // whether the user took the stored value of its group instead.
    QPointer<QAbstractButton> pressing_;
    bool pressRefused_ = false;
    // A Save met a change made elsewhere (found by its check, or by the edit
    // it takes from a lookup, whose check then finds it): it stores nothing
    // this time, and its question says so.
    bool savingMetChange_ = false;
    // The boxes whose question ShowStoredRowKeepingTyped asked and the user
    // answered No: they show the other workstation's value.
    QStringList theirsKept_;
    // The edit's row was told gone at a Save (deleted or archived elsewhere),
    // and the typing waits for Cancel, which says nothing more of it.
    bool rowToldGone_ = false;

protected:
    // Set by a command begun from browsing with nothing typed (an item's
    // "-"): a change the check meets is told with these words of what the
    // command did not do, not the Save's ("What you typed is still on the
    // screen" would be untrue), and `commandMetChange_` tells the command to
    // end the edit it began, giving the lock back.
    QString commandNotDone_;
    bool commandMetChange_ = false;

private:
    qint64 writeRefusedAt_ = 0;   // the row whose edit the file last refused
    bool editForSave_ = false;
    Leaving leaving_ = Leaving::None;   // what the Cancel under way is part of    // the edit is asked for by a Save (takeEditForSave), not by a key
    bool reshowingGoneRow_ = false;   // the first row shown in the place of one that went
    bool pressChooses(QAbstractButton* option);
    // The file refused to start the edit of the row `key`: "Error: " and its
    // cause, once per row for keys, at every Save for a Save.
    void editRefusedByFile(qint64 key, const data::DbError& e);
    QHash<QWidget*, QVariant> boxValues() const;
    QPointer<QMdiSubWindow> frame_;
    bool shownOnce_ = false;
    // The screen coming to the front (its first showing counts too), and the
    // error number of a failure its load told, which that coming does not tell again.
    void cameActive();
    bool activating_ = false;
    std::optional<int> loadFailure_;
    bool goToActivation_ = false;
    GoToActivation activation_;
    bool activationQueued_ = false;
    bool keptOnLeaving_ = false;   // the last leaving was only a box or dialog, or kept the screen's work
    int ownPopUp_ = 0;
    QHash<QComboBox*, QString> keptTexts_;
    QPushButton* closeButton_ = nullptr;   // a control of the screen itself
    AltLetters altLetters_;
    std::vector<Field> fields_;
    // What each field showed when the row was last put on the screen.
    std::vector<QVariant> filled_;
    void showFilledAgain();
    std::vector<Command> commands_;
    QHash<QString, QPushButton*> buttons_;
    std::optional<qint64> following_;   // the row a delete or an archive move goes on to (afterDeleteShowsFollowing)
    std::vector<std::pair<QWidget*, QString>> shownWith_;
    unsigned inputsEnabled_ = Anytime;
    std::vector<QWidget*> moreInputs_;
    void fieldTouched(const Field& f, bool byScreen = false);
    void announceChange();
    void clearGroup(const QString& column);
    bool eventFilter(QObject* o, QEvent* e) override;
};


} // namespace app
