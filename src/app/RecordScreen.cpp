#include "app/RecordScreen.h"

#include "app/TimerTicks.h"
#include "ui/DisplayText.h"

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
        mode = Mode::Add;
        showLockLabel("Add Record", 14);
        ShowEditButtons();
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
            if (!h.isValid()) throw DbError(data::err::RecordDeleted, "Record is deleted.");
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
        mode = keep;
        RestoreButtons();
        mode = Mode::Browse;
        return;
    }
    rs_->refresh();
    mode = Mode::Edit;
    showLockLabel("Edit Record", 14);
    ShowEditButtons();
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
        const QString s = sel.toString();
        if (data::isHeldByAnother(s, state_.identity)) {
            state_.prompt->info(lockedMeanwhileText(s));
            CancelRecord();
            return false;
        }
        if (s.isEmpty() && mode == Mode::Edit) {
            state_.prompt->info(editedMeanwhileText());
            CancelRecord();
            return false;
        }
    }
    if (!CheckFields()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint64 index = 0;
    QString takenMeanwhile;
    try {
        data::Database::Transaction tx(*state_.gDatabase);
        if (mode == Mode::Add) rs_->addNew();
        else {
            rs_->edit();
            // The transaction holds the file's write lock from here on, so this
            // last look at the holder cannot be overtaken: a save from Lookup
            // (which takes no lock) never overwrites a lock taken meanwhile.
            const QString holder = rs_->field("Select").toString();
            if (data::isHeldByAnother(holder, state_.identity)) {
                takenMeanwhile = holder;
                throw DbError(data::err::Locked, holder);
            }
        }
        BeforeUpdate(*rs_);
        FillFields(*rs_);
        rs_->setField("Select", QVariant());
        rs_->update();
        index = rs_->lastModified();
        tx.commit();
    } catch (const DbError& e) {
        rs_->cancelUpdate();
        QApplication::restoreOverrideCursor();
        if (!takenMeanwhile.isEmpty()) {
            state_.prompt->info("Record is currently locked by Computer: " + takenMeanwhile +
                                ".  You did not initially receive a red 'Locked By' flag because you both edited "
                                "the record at about the same time.");
            CancelRecord();
            return false;
        }
        if (SaveFailed(e)) {
            return false;
        }
        state_.prompt->error("Error: " + e.text());
        CancelRecord();
        return false;
    }
    AfterSave(index);
    QApplication::restoreOverrideCursor();
    return true;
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
    try {
        if (rs_ && rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
        if (mode == Mode::Add && hasRows() && kept_) {
            if (rs_->contains(*kept_)) rs_->setBookmark(*kept_);
        }
        if (hasRows()) {
            if (mode == Mode::Edit && !rs_->bof() && !rs_->eof()) state_.locks().releaseLock(table_, rs_->bookmark());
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
    } catch (const DbError&) {
        mode = Mode::Browse;
        state_.prompt->error("Cannot Complete This Action");
    }
}

bool RecordScreen::DeleteRecord(const QString& question)
{
    if (!hasRows()) return false;
    QString holder;
    if (shownRowHeldByAnother(&holder)) {
        state_.prompt->info("Record is currently locked by Computer: " + holder + ".");
        return false;
    }
    if (!state_.prompt->confirm(question, "Dictalyne Record Deletion Check")) {
        state_.prompt->info("Deletion Canceled");
        return false;
    }
    try {
        rs_->remove();
    } catch (const DbError& e) {
        if (e.number() != data::err::RecordDeleted) {
            state_.prompt->error("Error: " + e.text());
            return false;
        }
    }
    AfterDelete();
    return true;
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
        if (!hasRows()) {
            ClearTxtBoxes();
            RestoreButtons();
            return;
        }
        // Browsing again however the refresh ends.
        struct Browse {
            Mode& m;
            ~Browse() { m = Mode::Browse; }
        } back{mode};
        mode = refreshWord();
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

void RecordScreen::installFieldBehaviour(QLineEdit* edit) { edit->installEventFilter(this); }

void RecordScreen::enterMovesOn(QWidget* field)
{
    field->installEventFilter(this);
    field->setProperty("enterMovesOn", true);
}

bool RecordScreen::eventFilter(QObject* o, QEvent* e)
{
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
