#pragma once
// The pattern every record screen follows: a mode word, a button set per
// mode, the record lock in `Select`, the red lock label, the save re-check,
// cancel, delete and the 5000 ms refresh. Screens derive from this and fill
// in their fields; the protocol itself is written once, here.
#include "app/AppState.h"
#include "ui/Twips.h"
#include "data/Recordset.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;

namespace app {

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

// The two messages a save gives when the row turned out to be taken meanwhile.
QString lockedMeanwhileText(const QString& holder);
QString editedMeanwhileText();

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
    // Save: re-check the lock, CheckFields, write, release the lock, reshow.
    // Returns true when the row was written.
    bool SaveRecord();
    void CancelRecord();
    // Deletes the shown row after the question; returns true when deleted.
    bool DeleteRecord(const QString& question);
    void BeginAdd();
    // The timer tick: re-read the shown row while browsing with networking on.
    virtual void TimerTick();

    // Whether the table has rows (the screen's recordset is not empty).
    bool hasRows() const;
    // The row's holder and whether another holds it.
    bool shownRowHeldByAnother(QString* holder = nullptr) const;
    // Field change rule: a change counts when the control's text differs from
    // the stored value of its column (money compared in currency format).
    bool differsFromStored(const QString& column, const QString& text) const;
    // Call from every editable control's change handler.
    void FieldChanged(const QString& column, const QString& text, bool isNameField = false);

    // Enter moves to the next field. Text is kept as typed, apostrophes
    // included: every value reaches the database as a bound parameter.
    void installFieldBehaviour(QLineEdit* edit);
    // Enter in a list or multi-line box moves to the next field and types nothing.
    void enterMovesOn(QWidget* field);

    // The lock label.
    void showLockLabel(const QString& caption, int pointSize);
    void hideLockLabel();
    // After a row is shown: show a foreign holder, clear our stale lock.
    void ShowLockState();

    // The transient modes of a timed re-read and of a reshow.
    virtual Mode refreshWord() const { return Mode::Refresh; }
    virtual Mode restoreWord() const { return Mode::Restore; }

protected:
    // What each screen supplies.
    virtual void FillTxtBoxes() = 0;        // row -> controls (call ShowLockState at the end)
    virtual void RefreshTxtBoxes() { FillTxtBoxes(); }
    virtual void ClearTxtBoxes() = 0;       // empty the controls, new-row defaults
    // Whether the typed values may be saved; on refusal the screen has told the
    // user why and put the focus on the box to mend.
    virtual bool CheckFields() = 0;
    virtual void FillFields(data::Recordset& rs) = 0;   // controls -> row (never Select)
    virtual void RestoreButtons() = 0;      // the browsing button set
    virtual void ShowEditButtons() = 0;     // the editing button set
    virtual void ShowLookupButtons() { ShowEditButtons(); }
    // Work that must precede the update, inside the save's transaction
    // (a rename cascade). Throwing aborts the whole save.
    virtual void BeforeUpdate(data::Recordset&) {}
    // A save that failed after the row was opened for writing (everything of
    // it rolled back). Return true to keep the mode and the typed values after
    // the screen's own message; false gives "Error: ..." and Cancel.
    virtual bool SaveFailed(const data::DbError&) { return false; }
    // After a save: re-run the query, refill lists, show the row `index`.
    virtual void AfterSave(qint64 index);
    // Opens (or re-opens) the screen's recordset.
    virtual std::unique_ptr<data::Recordset> OpenRecordset() = 0;
    virtual void AfterDelete();

    void reopen();
    void setRecordset(std::unique_ptr<data::Recordset> rs) { rs_ = std::move(rs); }
    AppState& state_;

private:
    QString table_;
    std::unique_ptr<data::Recordset> rs_;
    std::optional<qint64> kept_;
    QTimer* timer_;
    QLabel* lblStatus_;
    QLabel* lblStatusBkgd_;
    bool eventFilter(QObject* o, QEvent* e) override;
};


} // namespace app
