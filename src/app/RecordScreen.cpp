#include "app/RecordScreen.h"

#include "app/TimerTicks.h"
#include "ui/DisplayText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace app {

QString lockedMeanwhileText(const QString& holder)
{
    return "Record is currently locked by Computer: " + holder +
           ".  You did not initially receive a red 'Locked By' flag because you both edited the record at about the same time.";
}

QString editedMeanwhileText()
{
    return "Record has recently been edited by another user. You did not initially receive a red "
           "'Locked By' flag because you both edited the record at about the same time.";
}

using data::DbError;

RecordScreen::RecordScreen(AppState& state, QString table, QWidget* parent)
    : QWidget(parent), state_(state), table_(std::move(table))
{
    lblStatusBkgd_ = new QLabel(this);
    lblStatusBkgd_->setObjectName("lblStatusBkgd");
    lblStatusBkgd_->setStyleSheet("background-color: #800000;");
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setStyleSheet("background-color: #FF0000; color: white; font-weight: bold;");
    lblStatus_->hide();
    lblStatusBkgd_->hide();
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(5000);
    connect(timer_, &QTimer::timeout, this, &RecordScreen::TimerTick);
    timer_->start();
}

RecordScreen::~RecordScreen() = default;

bool RecordScreen::hasRows() const { return rs_ && rs_->recordCount() > 0; }

void RecordScreen::reopen() { rs_ = OpenRecordset(); }

bool RecordScreen::shownRowHeldByAnother(QString* holder) const
{
    if (!hasRows() || rs_->bof() || rs_->eof()) return false;
    const QVariant h = state_.locks().holder(table_, rs_->bookmark());
    if (holder) *holder = h.toString();
    return data::isHeldByAnother(h, state_.identity);
}

void RecordScreen::showLockLabel(const QString& caption, int pointSize)
{
    QFont f = lblStatus_->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    lblStatus_->setFont(f);
    lblStatus_->setText(caption);
    lblStatusBkgd_->setGeometry(lblStatus_->geometry().translated(3, 3));
    lblStatusBkgd_->show();
    lblStatus_->show();
    lblStatusBkgd_->stackUnder(lblStatus_);
}

void RecordScreen::hideLockLabel()
{
    lblStatus_->hide();
    lblStatusBkgd_->hide();
}

void RecordScreen::ShowLockState()
{
    if (!hasRows() || rs_->bof() || rs_->eof()) return;
    QVariant sel;
    try {
        sel = rs_->field("Select");
    } catch (const DbError&) {
        return;
    }
    const QString s = sel.toString();
    const auto& me = state_.identity;
    if (s.isEmpty()) {
        hideLockLabel();
    } else if (s != me.computerName && s != me.rowMark()) {
        showLockLabel("Locked By:\r\n" + s, 8);
    } else if (s == me.computerName) {
        // No edit is under way while a row is being shown: the lock is stale.
        try {
            state_.gDatabase->execute(
                QString("UPDATE %1 SET [Select] = NULL WHERE [Index] = ? AND [Select] = ?").arg(data::quoteName(table_)),
                {rs_->bookmark(), me.computerName});
            rs_->refresh();
        } catch (const DbError&) {
        }
        hideLockLabel();
    }
}

void RecordScreen::SetAddEditMode()
{
    if (mode == Mode::Add || mode == Mode::Edit) return;
    if (!hasRows()) {
        AddOnEmptyTable();
        return;
    }
    QString holder;
    const qint64 key = rs_->bookmark();
    // Taking the lock is one conditional update: two workstations cannot both win.
    bool taken = false;
    try {
        taken = state_.locks().takeLock(table_, key);
        if (!taken) {
            const QVariant h = state_.locks().holder(table_, key);
            if (!h.isValid()) {
                RowGoneOnEdit();
                return;
            }
            holder = h.toString();
        }
    } catch (const DbError& e) {
        state_.prompt->error("Error: " + e.text());
        return;
    }
    if (!taken) {
        state_.prompt->info("Record is currently locked by Computer: " + holder + ".");
        const Mode keep = mode;
        mode = restoreWord();
        rs_->refresh();
        FillTxtBoxes();
        EditRefused();
        mode = keep;
        RestoreButtons();
        mode = Mode::Browse;
        return;
    }
    rs_->refresh();
    EditTaken();
    mode = Mode::Edit;
    showLockLabel("Edit Record", 14);
    ShowEditButtons();
}

void RecordScreen::AddOnEmptyTable()
{
    mode = Mode::Add;
    showLockLabel("Add Record", 14);
    ShowEditButtons();
}

void RecordScreen::RowGoneOnEdit() { state_.prompt->error("Error: Record is deleted."); }

void RecordScreen::CellTyped()
{
    if (mode == Mode::Browse || mode == Mode::Lookup) SetAddEditMode();
}

void RecordScreen::SetAddEditLookupMode()
{
    if (mode == Mode::Add || mode == Mode::Edit) return;
    if (!hasRows()) {
        SetAddEditMode();
        return;
    }
    mode = Mode::Lookup;
    if (shownRowHeldByAnother()) showLockLabel("Lookup", 14);
    else showLockLabel("Edit/Lookup", 14);
    ShowLookupButtons();
}

void RecordScreen::BeginAdd()
{
    kept_.reset();
    if (hasRows() && !rs_->bof() && !rs_->eof()) kept_ = rs_->bookmark();
    mode = Mode::Add;
    ClearTxtBoxes();
    showLockLabel("Add Record", 14);
    ShowEditButtons();
}

bool RecordScreen::SaveRecord()
{
    if (mode != Mode::Add && hasRows()) {
        QVariant sel;
        try {
            sel = state_.locks().holder(table_, rs_->bookmark());
        } catch (const DbError&) {
        }
        // A row gone meanwhile (no holder to read) is left to the write, which
        // meets it and says so.
        const QString s = sel.toString();
        if (sel.isValid() && data::isHeldByAnother(s, state_.identity)) {
            state_.prompt->info(lockedMeanwhileText(s));
            CancelRecord();
            return false;
        }
        if (sel.isValid() && s.isEmpty() && mode == Mode::Edit) {
            state_.prompt->info(editedMeanwhileText());
            CancelRecord();
            return false;
        }
    }
    if (!CheckFields()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveResult r;
    try {
        data::Database::Transaction tx(*state_.gDatabase);
        r = WriteRecord();
        if (r.outcome == SaveResult::Outcome::Saved) tx.commit();
    } catch (const DbError& e) {
        if (rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
        QApplication::restoreOverrideCursor();
        if (SaveFailed(e)) {
            return false;
        }
        state_.prompt->error("Error: " + e.text());
        CancelRecord();
        return false;
    }
    if (r.outcome != SaveResult::Outcome::Saved && rs_->editMode() != data::Recordset::EditMode::None)
        rs_->cancelUpdate();
    QApplication::restoreOverrideCursor();
    switch (r.outcome) {
    case SaveResult::Outcome::Saved:
        AfterSave(r.index);
        return true;
    case SaveResult::Outcome::TakenMeanwhile:
        state_.prompt->info(lockedMeanwhileText(r.holder));
        CancelRecord();
        return false;
    case SaveResult::Outcome::LockLost:
        state_.prompt->info(editedMeanwhileText());
        CancelRecord();
        return false;
    case SaveResult::Outcome::Refused:
        if (!SaveRefused(r)) CancelRecord();
        return false;
    }
    return false;
}

SaveResult RecordScreen::WriteRecord()
{
    SaveResult r;
    if (mode == Mode::Add) rs_->addNew();
    else {
        rs_->edit();
        // The transaction holds the file's write lock from here on, so this
        // last look at the holder cannot be overtaken: a save from Lookup
        // (which takes no lock) never overwrites a lock taken meanwhile.
        const QString holder = rs_->field("Select").toString();
        if (data::isHeldByAnother(holder, state_.identity)) {
            r.outcome = SaveResult::Outcome::TakenMeanwhile;
            r.holder = holder;
            return r;
        }
    }
    BeforeUpdate(*rs_);
    FillFields(*rs_);
    rs_->setField("Select", QVariant());
    rs_->update();
    r.index = rs_->lastModified();
    return r;
}

void RecordScreen::AfterSave(qint64 index)
{
    reopen();
    try {
        if (rs_->contains(index)) rs_->setBookmark(index);
    } catch (const DbError&) {
    }
    mode = restoreWord();
    if (hasRows()) FillTxtBoxes();
    RestoreButtons();
    mode = Mode::Browse;
    hideLockLabel();
}

void RecordScreen::CancelRecord()
{
    const Mode was = mode;
    bool told = false;
    try {
        if (rs_ && rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
        AbandonChanges(was);
        if (was == Mode::Edit && hasRows() && !rs_->bof() && !rs_->eof()) state_.locks().releaseLock(table_, rs_->bookmark());
    } catch (const DbError&) {
        state_.prompt->error("Cannot Complete This Action");
        told = true;
    }
    // The screen goes back to browsing whatever gave way above.
    try {
        AfterCancel(was);
    } catch (const DbError&) {
        mode = Mode::Browse;
        if (!told) state_.prompt->error("Cannot Complete This Action");
    }
}

void RecordScreen::AfterCancel(Mode was)
{
    if (was == Mode::Add && hasRows() && kept_) {
        if (rs_->contains(*kept_)) rs_->setBookmark(*kept_);
    }
    if (hasRows()) {
        mode = restoreWord();
        ClearTxtBoxes();
        rs_->refresh();
        FillTxtBoxes();
    } else {
        mode = restoreWord();
        ClearTxtBoxes();
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
    hideLockLabel();
    if (hasRows()) ShowLockState();
}

bool RecordScreen::DeleteRecord(const DeleteAsk& ask)
{
    if (!hasRows()) return false;
    QString holder;
    if (shownRowHeldByAnother(&holder)) {
        state_.prompt->info("Record is currently locked by Computer: " + holder + ".");
        return false;
    }
    if (!state_.prompt->confirm(ask.question, "Dictalyne Record Deletion Check")) {
        state_.prompt->message({"Deletion Canceled", ui::kTitle, ui::Buttons::Ok, ask.canceledIcon, {}});
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Removal r = RemoveRecord();
    QApplication::restoreOverrideCursor();
    switch (r.outcome) {
    case Removal::Outcome::Removed:
        AfterDelete();
        return true;
    case Removal::Outcome::HeldByAnother:
        state_.prompt->info("Record is currently locked by Computer: " + r.holder + ".");
        return false;
    case Removal::Outcome::Failed:
        state_.prompt->error(ask.failed.isEmpty() ? r.message : ask.failed);
        return false;
    }
    return false;
}

Removal RecordScreen::RemoveRecord()
{
    Removal r;
    try {
        // One conditional statement: a lock another workstation took since
        // the question keeps its row.
        const qint64 key = rs_->bookmark();
        const auto& me = state_.identity;
        const int gone = state_.gDatabase->execute(
            QString("DELETE FROM %1 WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '' OR [Select] = ? OR "
                    "[Select] = ?)")
                .arg(data::quoteName(table_)),
            {key, me.computerName, me.rowMark()});
        if (gone == 0) {
            const QVariant h = state_.locks().holder(table_, key);
            if (h.isValid()) {
                r.outcome = Removal::Outcome::HeldByAnother;
                r.holder = h.toString();
            }
        }
    } catch (const DbError& e) {
        r.outcome = Removal::Outcome::Failed;
        r.message = "Error: " + e.text();
    }
    return r;
}

void RecordScreen::AfterDelete()
{
    reopen();
    mode = restoreWord();
    ClearTxtBoxes();
    if (hasRows()) {
        rs_->moveFirst();
        FillTxtBoxes();
    } else {
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
}

void RecordScreen::TimerTick()
{
    if (mode != Mode::Browse || !state_.networkingEnabled()) return;
    if (!rs_) return;
    runTick(state_, QString::fromLatin1(metaObject()->className()), [this] {
        // Browsing again however the refresh ends.
        struct Browse {
            Mode& m;
            ~Browse() { m = Mode::Browse; }
        } back{mode};
        mode = refreshWord();
        if (!hasRows()) {
            ClearTxtBoxes();
            RestoreButtons();
            return;
        }
        rs_->refresh();
        RefreshTxtBoxes();
    });
}

bool RecordScreen::differsFromStored(const QString& column, const QString& text) const
{
    if (!hasRows() || rs_->bof() || rs_->eof()) return !text.isEmpty();
    QVariant v;
    try {
        v = rs_->field(column);
    } catch (const DbError&) {
        return true;
    }
    if (!v.isValid() || v.isNull()) return !text.isEmpty();
    const int i = rs_->fieldIndex(column);
    switch (rs_->fieldKind(i)) {
    case data::Kind::Money: {
        auto typed = ui::readMoney(text);
        return !typed || typed->format() != v.value<data::Currency>().format();
    }
    case data::Kind::Date: return ui::dateText(v.toDate()) != text;
    default: return v.toString() != text;
    }
}

void RecordScreen::FieldChanged(const QString& column, const QString& text, bool isNameField)
{
    if (mode != Mode::Browse && mode != Mode::Lookup) return;
    if (!hasRows()) {
        if (!text.isEmpty()) SetAddEditMode();
        return;
    }
    if (!differsFromStored(column, text)) return;
    // Typing on in the name field keeps looking up; any other field turns the
    // lookup into an edit under the lock.
    if (isNameField) {
        if (mode == Mode::Browse) SetAddEditLookupMode();
        return;
    }
    SetAddEditMode();
}

void RecordScreen::watchCellEditors(QAbstractItemView* grid)
{
    // A view makes a new editor for every cell it opens; each one is polished
    // as it is shown, which is where it is taken up.
    grid->viewport()->installEventFilter(this);
    grid->viewport()->setProperty("watchCellEditors", true);
}

void RecordScreen::installFieldBehaviour(QLineEdit* edit) { edit->installEventFilter(this); }

void RecordScreen::enterMovesOn(QWidget* field)
{
    field->installEventFilter(this);
    field->setProperty("enterMovesOn", true);
}

bool RecordScreen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::ChildPolished && o->property("watchCellEditors").toBool()) {
        auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child());
        if (editor && !editor->property("cellWatched").toBool()) {
            editor->setProperty("cellWatched", true);
            // textEdited: the user's typing only, never the view filling the editor.
            connect(editor, &QLineEdit::textEdited, this, [this] { CellTyped(); });
        }
        return false;
    }
    // Enter moves to the next field, from a text box or a field marked to.
    if (e->type() == QEvent::KeyPress && (qobject_cast<QLineEdit*>(o) || o->property("enterMovesOn").toBool())) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace app
