#include "app/RecordScreen.h"

#include "app/Application.h"
#include "app/AskedWrite.h"
#include "app/ChangeWords.h"
#include "app/KeptTyping.h"
#include "app/FileBusyWait.h"
#include "app/ReportPicker.h"
#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "app/SharedRoutines.h"
#include "data/LikePattern.h"
#include "app/ScreenServices.h"
#include "app/TimerTicks.h"
#include "data/RecordLock.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Hourglass.h"
#include "ui/ProgramFocus.h"
#include "ui/Refusal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QDateTimeEdit>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextEdit>
#include <algorithm>
#include <utility>
#include <QMdiSubWindow>
#include <QPushButton>

namespace app {

namespace {

// The wait a screen going away may have: the moment unseen, then the
// statement fails as busy, told to no one (no one is left to tell).
struct UnseenWait : data::BusyWaiter {
    int quietMs() const override { return FileBusyNotice::kQuietMs; }
    bool waitOn(int) override { return false; }
    void waitOver() override {}
};

} // namespace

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

RecordScreen::~RecordScreen()
{
    // The screen's own part is gone by now, its controls not yet: they go in
    // ~QWidget, and the focus leaving them then, or a change they make as they
    // go, must reach no handler of the screen.
    ui::stillForTeardown(this);
    // Destroyed without its close (the program ends, the main window goes): a
    // pending add or edit writes nothing and gives its lock back. A screen
    // with more of its own to undo does that in its own destructor. A file
    // held elsewhere is waited for a moment unseen, never with the event
    // loop running (the notice's wait would hand a timer or a handler this
    // half-destroyed screen); the close path gave the lock back before this.
    const BusyWaiterInPlace unseen(std::make_shared<UnseenWait>());
    try {
        if (rs_ && rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
        if (mode == Mode::Edit && state_.gDatabase && hasRows() && !rs_->bof() && !rs_->eof())
            state_.locks().releaseLock(table_, rs_->bookmark());
    } catch (const DbError&) {
        // The lock stays for the unlock command: a destructor has no one to tell.
    }
    mode = Mode::Browse;
}

bool RecordScreen::hasRows() const { return rs_ && rs_->recordCount() > 0; }

qint64 RecordScreen::shownIndex() const
{
    return hasRows() && !rs_->bof() && !rs_->eof() ? rs_->bookmark() : 0;
}

void RecordScreen::cmdFindPrev_Click() { showStep(false); }

void RecordScreen::cmdFindNext_Click() { showStep(true); }

void RecordScreen::lookUp(const LookUp& l)
{
    if (mode != Mode::Lookup) return;
    if (!l.askWhenNoRows && l.typed.isEmpty()) {
        state_.prompt->info(l.askText);
        return;
    }
    const qint64 before = shownIndex();
    const auto backToBefore = [&] {
        if (rs_->contains(before)) rs_->setBookmark(before);
    };
    try {
        // Read afresh: another workstation may have deleted every row since
        // the screen read its own.
        if (l.askWhenNoRows
            && !state_.gDatabase->scalar("SELECT 1 FROM " + data::quoteName(table_) + " LIMIT 1").isValid()) {
            state_.prompt->info(l.askText);
            return;
        }
        rs_->moveFirst();
        const QString column = data::quoteName(l.column);
        bool found = findAfresh(column + " = ?", {l.typed});
        bool focus = found ? l.focusOnExactHit : true;
        if (!found && l.orHolding) {
            const QString pattern = "*" + l.typed + "*";
            if (!data::LikePattern::read(pattern)) throw DbError(data::err::Generic, "Invalid pattern string.");
            found = findAfresh(data::likeCondition(*rs_->database(), column), {pattern});
        }
        if (!found) {
            const ui::Answer a =
                state_.prompt->message({l.notFound, "Dictalyne Error Message", ui::Buttons::RetryCancel, ui::Icon::None, {}});
            backToBefore();
            if (a == ui::Answer::Retry) {
                l.field->setFocus();
                return;
            }
        }
        // A lookup that found nothing and was cancelled refills the boxes too:
        // the shown row's own name comes back into the name box, so the name
        // typed for the search is never left there to be saved later as a rename.
        mode = restoreWord();
        FillTxtBoxes();
        if (focus) l.field->setFocus();
        RestoreButtons();
        mode = Mode::Browse;
        hideLockLabel();
        ShowLockState();
    } catch (const DbError&) {
        // The search may have moved off the shown row: a save from the
        // lookup must write the row the screen shows, and no other.
        backTo(before);
        mode = Mode::Lookup;
        state_.prompt->error(l.failed);
    }
}

bool RecordScreen::findAfresh(const QString& criteria, const QVariantList& params)
{
    rs_->moveFirst();
    if (rs_->findFirst(criteria, params)) return true;
    // The screen's rows are those it read when it last opened them: a row
    // another workstation added since is looked for in the table itself, and
    // the rows (and the screen's lists) are read again to show it.
    if (!state_.gDatabase->scalar("SELECT 1 FROM " + data::quoteName(table_) + " WHERE " + criteria + " LIMIT 1", params)
             .isValid())
        return false;
    reopen();
    rereadLists();
    rs_->moveFirst();
    return rs_->findFirst(criteria, params);
}

void RecordScreen::pickStartsEdit(QComboBox* list, std::function<void()> first, std::function<void()> changed)
{
    if (!list) return;
    if (keptTexts_.isEmpty()) {
        // Entering a list keeps its text; one watch for all the lists.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            for (auto it = keptTexts_.begin(); now && it != keptTexts_.end(); ++it)
                if (now == it.key() || now == it.key()->lineEdit()) it.value() = it.key()->currentText();
        });
    }
    keptTexts_.insert(list, list->currentText());
    connect(list, &QComboBox::activated, this, [this, list, first = std::move(first), changed = std::move(changed)] {
        if (first) first();
        const QString t = list->currentText();
        if (t == keptTexts_.value(list)) return;
        SetAddEditMode();
        keptTexts_[list] = t;
        if (changed) changed();
    });
}

void RecordScreen::keepListTexts()
{
    for (auto it = keptTexts_.begin(); it != keptTexts_.end(); ++it) it.value() = it.key()->currentText();
}

void RecordScreen::openScreen(const QString& name)
{
    if (!state_.services || !state_.services->canOpen(name)) return;
    if (QWidget* w = state_.services->openScreen(name)) w->setFocus();
}

bool RecordScreen::refuseHeldRow()
{
    QString holder;
    bool held = false;
    try {
        held = shownRowHeldByAnother(&holder);
    } catch (const DbError& e) {
        // Who holds the row is not known (the file busy, or unreadable): the
        // command is not begun, and the user is told why, once.
        state_.prompt->error(busyOrFailureText(e, Application::kFailureText));
        return true;
    }
    if (held) {
        state_.prompt->info(data::lockedByText(holder));
        return true;
    }
    // Readable is not writable: a file another program writes to (or a
    // read-only one) would let the command ask its questions and then refuse.
    return refuseUnwritableFile(*state_.gDatabase, *state_.prompt);
}

bool RecordScreen::archiveShown(const std::function<ArchiveMove(qint64 key)>& move, const QString& rowGone)
{
    if (refuseHeldRow()) return false;
    // As a delete: the move is of the record as the screen showed it, by its key.
    AskedWrite asShown;
    try {
        asShown = AskedWrite(shownSnapshot());
    } catch (const DbError& e) {
        state_.prompt->error(busyOrFailureText(e, "An error has been encountered, please try again"));
        return false;
    }
    const qint64 key = asShown.subject().what().index;
    if (!state_.prompt->confirm("You have selected the Archive command button, which will move the current record to "
                                "a different database location and remove the record from the current database "
                                "location.  Are you sure you want to Archive this record?",
                                ui::kTitle)) {
        state_.prompt->message({"Archive Canceled", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}});
        return false;
    }
    following_ = afterDeleteShowsFollowing ? rowAfterShown() : std::nullopt;
    ArchiveMove r;
    const FileBusyMet busy;
    for (;;) {
        std::optional<EditSnapshot::Compared> seen;
        {
            ui::Hourglass wait;
            try {
                // A change saved elsewhere while the question was open moves
                // nothing: it is named, and the user asked again. A row gone
                // meanwhile is the move's own to find.
                data::Database::Transaction tx(*state_.gDatabase);
                seen = asShown.check(*state_.gDatabase,
                                     [](const EditSnapshot::Compared& c) { return c.stopsSave() && !c.rowGone(); });
                if (!seen) {
                    r = move(key);
                    if (r.outcome == ArchiveMove::Outcome::Moved) tx.commit();
                }
            } catch (const DbError&) {
                // Told below: the busy file in its words, else the move's failure.
                r.outcome = ArchiveMove::Outcome::Failed;
            }
        }
        if (!seen) break;
        if (!questionAgainAfter(SaveCheck::archiveAgainQuestion(seen->changes), "Archive Canceled", ui::kTitle)) return false;
        asShown.told(*seen);
    }
    switch (r.outcome) {
    case ArchiveMove::Outcome::Moved: return true;
    case ArchiveMove::Outcome::HeldByAnother: state_.prompt->info(data::lockedByText(r.holder)); return false;
    case ArchiveMove::Outcome::AlreadyArchived: state_.prompt->info("File Already Exists in Archive Records"); return false;
    case ArchiveMove::Outcome::RowGone: state_.prompt->info(rowGone); return true;   // gone from here too
    case ArchiveMove::Outcome::Failed: break;
    }
    state_.prompt->error(busy.failureText("An error has been encountered, please try again"));
    return false;
}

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
    f.setBold(true);
    lblStatus_->setFont(f);
    lblStatus_->setText(caption);
    ui::fitLabelFont(lblStatus_, pointSize);
    if (!shadowPlaced_) lblStatusBkgd_->setGeometry(lblStatus_->geometry().translated(3, 3));
    lblStatusBkgd_->show();
    lblStatus_->show();
    lblStatusBkgd_->stackUnder(lblStatus_);
}

void RecordScreen::placeStatusLabels(const QRect& label, const QRect& shadow)
{
    lblStatus_->setGeometry(label);
    lblStatusBkgd_->setGeometry(shadow);
    shadowPlaced_ = true;
}

void RecordScreen::hideLockLabel()
{
    lblStatus_->hide();
    lblStatusBkgd_->hide();
}

void RecordScreen::ShowLockState()
{
    // Every fill of the boxes ends here: what they show now is the row as shown.
    shownBoxes_ = boxValues();
    if (refilling_) return;   // the lock is ours and in use by the edit
    if (!hasRows() || rs_->bof() || rs_->eof()) return;
    QVariant sel;
    try {
        sel = rs_->field("Select");
    } catch (const DbError&) {
        // Safe: the label keeps what it showed; the screen's next read of the row tells what failed.
        return;
    }
    const QString s = sel.toString();
    const auto& me = state_.identity;
    // A row this workstation ticked in a list is free here: the flag must not
    // go on naming the holder of the row shown before.
    // A row no other workstation holds shows the screen's own flag (an
    // invoice never saved), at once: not first at the next timed re-read,
    // which never comes with networking off.
    const auto showFree = [this] {
        const QString flag = freeRowFlag();
        if (flag.isEmpty()) hideLockLabel();
        else showLockLabel(flag, 8);
    };
    if (s.isEmpty() || s == me.rowMark()) {
        showFree();
    } else if (s != me.computerName) {
        // A row mark names no computer the user knows.
        showLockLabel(data::isRowMark(s) ? QString("Ticked in a List\r\nElsewhere") : "Locked By:\r\n" + s, 8);
    } else if (s == me.computerName) {
        // No edit is under way while a row is being shown: the lock is stale.
        if (ownLockWaitsForTick && mode != refreshWord()) {
            showFree();
            return;
        }
        try {
            state_.gDatabase->execute(
                QString("UPDATE %1 SET [Select] = NULL WHERE [Index] = ? AND [Select] = ?").arg(data::quoteName(table_)),
                {rs_->bookmark(), me.computerName});
            rs_->refresh();
        } catch (const DbError&) {
            // Safe: a lock of this computer keeps no edit here from starting, and the next showing clears it.
        }
        showFree();
    }
}

void RecordScreen::SetAddEditMode()
{
    // A change the screen makes while it fills itself starts nothing.
    if (filling() || mode == Mode::Add || mode == Mode::Edit) return;
    if (!hasRows()) {
        dropSnapshot();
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
                // A lookup's typing is the user's, as a save's is: kept.
                if (mode == Mode::Lookup && snapshot_.taken()) {
                    if (const EditSnapshot::Compared seen = snapshot_.compare(*state_.gDatabase); seen.rowGone()) {
                        rowGoneElsewhere(seen);
                        return;
                    }
                }
                RowGoneOnEdit();
                return;
            }
            holder = h.toString();
        }
    } catch (const DbError& e) {
        editRefusedByFile(key, e);
        return;
    }
    writeRefusedAt_ = 0;
    if (!taken) {
        state_.prompt->info(data::lockedByText(holder));
        const Mode keep = mode;
        mode = restoreWord();
        try {
            rs_->refresh();
            FillTxtBoxes();
            FillRowParts();
        } catch (const DbError& e) {
            shownRowUnreadable(e);
            return;
        }
        EditRefused();
        mode = keep;
        RestoreButtons();
        mode = Mode::Browse;
        return;
    }
    try {
        ShowStoredRowKeepingTyped();
    } catch (const DbError& e) {
        // No edit starts on a row that cannot be read: the lock just taken goes back.
        try {
            state_.locks().releaseLock(table_, key);
        } catch (const DbError&) {
            // Safe: a lock of this computer is cleared the next time the row is shown.
        }
        editRefusedByFile(key, e);
        return;
    }
    // An edit that follows a lookup is checked from where the lookup's typing began.
    if (mode != Mode::Lookup || !snapshot_.taken()) takeSnapshot();
    EditTaken();
    mode = Mode::Edit;
    showLockLabel("Edit Record", 14);
    ShowEditButtons();
}

bool RecordScreen::takeEditForSave()
{
    const QScopedValueRollback<bool> saving(editForSave_, true);
    SetAddEditMode();
    return mode == Mode::Edit;
}

void RecordScreen::editRefusedByFile(qint64 key, const DbError& e)
{
    if (editForSave_) {
        // The user pressed Save: what they typed is what they asked to keep,
        // and each Save is a command of its own, told each time.
        state_.prompt->error((e.busy() ? data::fileBusyText() : e.text()) + leavingKeptText(SaveCheck::typingKept()));
        return;
    }
    // The key that asked for the edit is in its box already: no edit took the
    // row, so it would never be saved. The boxes show the row as it was
    // shown, with the cursor where the key found it.
    {
        Filling back(*this);
        for (auto it = shownBoxes_.constBegin(); it != shownBoxes_.constEnd(); ++it) {
            QWidget* box = it.key();
            if (!box || ui::valueOf(box) == it.value()) continue;
            auto* line = qobject_cast<QLineEdit*>(box);
            const int cursor = line ? std::max(0, int(line->cursorPosition() - (line->text().size() -
                                                                                  it.value().toString().size())))
                                    : -1;
            ui::setValueOf(box, it.value(), cursor);
        }
    }
    if (pressing_) pressRefused_ = true;
    // A file that refuses writes refuses every key of the same typing:
    // told once for the row, not once per key.
    if (key != writeRefusedAt_) state_.prompt->error(e.busy() ? data::fileBusyKeyText() : "Error: " + e.text());
    writeRefusedAt_ = key;
}

void RecordScreen::AddOnEmptyTable()
{
    if (!addsRows) return;
    mode = Mode::Add;
    showLockLabel("Add Record", 14);
    ShowEditButtons();
}

void RecordScreen::RowGoneOnEdit() { state_.prompt->error("Error: Record is deleted."); }

void RecordScreen::CellTyped()
{
    if (mode == Mode::Browse || mode == Mode::Lookup) SetAddEditMode();
}

namespace {

// The entry controls whose values a fill sets; a cell editor of a grid or the
// line inside a combo or spin box belongs to its owner.
bool isEntryControl(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return false;
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isCheckable();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QDateTimeEdit*>(w) ||
           qobject_cast<const QSpinBox*>(w) || qobject_cast<const QDoubleSpinBox*>(w);
}

// The options sharing one choice with `w` (an exclusive option button): its
// button group, else the exclusive buttons beside it. Any other box stands alone.
QList<QWidget*> choiceOf(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || !b->isCheckable()) return {w};
    QList<QWidget*> members;
    if (b->group() && b->group()->exclusive()) {
        for (QAbstractButton* o : b->group()->buttons()) members << o;
    } else if (b->autoExclusive() && b->parentWidget()) {
        for (QAbstractButton* o : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (o->isCheckable() && o->autoExclusive() && !o->group()) members << o;
    }
    return members.size() > 1 ? members : QList<QWidget*>{w};
}

QString titleOf(const QGroupBox* g) { return g ? g->title().remove('&').trimmed() : QString(); }

// An option as the user reads it: its caption, else the frame it heads.
QString optionCaption(const QAbstractButton* b)
{
    const QString own = b->text().remove('&').trimmed();
    return own.isEmpty() ? titleOf(qobject_cast<const QGroupBox*>(b->parentWidget())) : own;
}

// The frame around all the options of a choice (none: the first's label).
QString choiceCaption(const QList<QWidget*>& members)
{
    for (QWidget* p = members.front()->parentWidget(); p; p = p->parentWidget()) {
        auto* g = qobject_cast<QGroupBox*>(p);
        if (!g || titleOf(g).isEmpty()) continue;
        if (std::all_of(members.begin(), members.end(), [g](QWidget* m) { return g->isAncestorOf(m); })) return titleOf(g);
    }
    return boxCaption(members.front());
}

// Where the cursor stands in a text box (a line, or a text of many lines); -1 for any other control.
int cursorOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->cursorPosition();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->textCursor().position();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->textCursor().position();
    return -1;
}

// The titled frame a box stands in, nearest first (none: "").
QString frameOf(const QWidget* box)
{
    for (const QWidget* p = box->parentWidget(); p; p = p->parentWidget())
        if (const QString t = titleOf(qobject_cast<const QGroupBox*>(p)); !t.isEmpty()) return t;
    return {};
}

// The caption beside a box; where another box of the record (`boxes`) bears
// the same caption (a City under "My Information" and one under "Client
// Information"), the frame it stands in goes first, so the two are told apart.
QString labelOf(QWidget* box, const std::vector<Field>& boxes)
{
    const QString label = boxCaption(box);
    for (const Field& other : boxes)
        if (other.control && other.control != box && !qobject_cast<const QAbstractButton*>(other.control) &&
            boxCaption(other.control) == label) {
            const QString frame = frameOf(box);
            return frame.isEmpty() ? label : frame + " " + label;
        }
    return label;
}

// A box as the user reads its name, from the screen alone: a check box by its
// own caption, any other box by the caption beside it (labelOf).
ChangeWords::Box shownName(QWidget* box, const std::vector<Field>& boxes)
{
    ChangeWords::Box name;
    if (const auto* own = qobject_cast<const QAbstractButton*>(box)) name.own = own->text().remove('&').trimmed();
    if (name.own.isEmpty()) name.label = labelOf(box, boxes);
    return name;
}

// What a box, or a choice of options, shows (ChangeWords): the chosen option's caption.
QString shownText(const QList<QWidget*>& choice)
{
    if (choice.size() == 1) return ChangeWords::shown(ui::valueOf(choice.front()));
    const auto on = std::find_if(choice.begin(), choice.end(), [](QWidget* w) { return ui::valueOf(w).toBool(); });
    return ChangeWords::chosen(on == choice.end() ? QString() : optionCaption(static_cast<QAbstractButton*>(*on)));
}

} // namespace

QHash<QWidget*, QVariant> RecordScreen::boxValues() const
{
    QHash<QWidget*, QVariant> values;
    const QWidget* own = window();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == own && isEntryControl(w)) values.insert(w, ui::valueOf(w));
    return values;
}

bool RecordScreen::lookupTyped() const
{
    return mode == Mode::Lookup && !KeptTyping<QWidget*>::typed(shownBoxes_, boxValues()).empty();
}

QString RecordScreen::nameOf(const QList<QWidget*>& choice) const
{
    QWidget* box = choice.front();
    ChangeWords::Box name{.choice = choice.size() > 1};
    if (name.choice) {
        name.frame = choiceCaption(choice);
        return ChangeWords::nameOf(name);
    }
    const ChangeWords::Box shown = shownName(box, fields_);
    name.own = shown.own;
    name.label = shown.label;
    for (const Field& f : fields_)
        if (f.control == box) {
            name.column = ChangeWords::columnOfBox(SaveWrites(), f.column);
            break;
        }
    return ChangeWords::nameOf(name);
}

QStringList RecordScreen::ShowStoredRowKeepingTyped()
{
    using Kept = KeptTyping<QWidget*>;
    theirsKept_.clear();
    const data::Row before = rs_->storedRow();
    rs_->refresh();
    if (!storedRowChanged(before, rs_->storedRow(), [this](int i) { return rs_->fieldName(i); })) return {};

    // What the user has typed since the row was shown is kept as typed; every
    // other box shows the stored row. A typed box whose own field changed in
    // the file meanwhile is the user's to decide: it is never overwritten
    // unasked, nor is the typing dropped unasked.
    const QHash<QWidget*, QVariant> shownBefore = shownBoxes_;
    // `yours`: what the user made it show, for the question that asks about it.
    struct Typed { QPointer<QWidget> box; QVariant value; int cursor; QString yours; };
    std::vector<Typed> typed;
    const auto current = boxValues();
    for (QWidget* box : Kept::typed(shownBoxes_, current))
        typed.push_back({box, current.value(box), cursorOf(box), shownText(choiceOf(box))});
    // An option being pressed counts as chosen; the press itself chooses it.
    const QPointer<QWidget> pressed = pressing_.data();
    if (pressed) typed.push_back({pressed, true, -1, ChangeWords::chosen(optionCaption(pressing_.data()))});
    std::stable_partition(typed.begin(), typed.end(), [](const Typed& t) { return !Kept::putBackLast(t.value); });
    const Mode keep = mode;
    mode = restoreWord();
    refilling_ = true;
    try {
        FillTxtBoxes();
    } catch (...) {
        refilling_ = false;
        mode = keep;
        throw;
    }
    refilling_ = false;
    // What the screen shows of the other workstation's change: each box or
    // choice that shows otherwise than it was shown, with what it holds now.
    QStringList told;
    for (const QList<QWidget*>& choice : Kept::shownOtherwise(shownBefore, boxValues(), choiceOf))
        told << ChangeWords::nowShows(nameOf(choice), shownText(choice));
    told.sort();
    for (const Typed& t : typed) {
        if (!t.box) continue;
        const QList<QWidget*> choice = choiceOf(t.box);
        const Kept::Then then = Kept::afterRefill(t.value, ui::valueOf(t.box), choice, shownBefore,
                                                  [](QWidget* w) { return ui::valueOf(w); });
        if (then == Kept::Then::Nothing) continue;
        if (then == Kept::Then::Ask) {
            const ui::Answer keepTyped = state_.prompt->message(
                {ChangeWords::keepYoursQuestion(nameOf(choice), shownText(choice), t.yours,
                                                savingMetChange_ || editForSave_),
                 ui::kTitle,
                 ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No});
            if (keepTyped != ui::Answer::Yes || !t.box) {
                if (t.box == pressed) pressRefused_ = true;
                theirsKept_ << nameOf(choice);
                continue;
            }
        }
        if (t.box != pressed) ui::setValueOf(t.box, t.value, t.cursor);
    }
    mode = keep;
    return told;
}

void RecordScreen::editOnPress(const QList<QAbstractButton*>& options)
{
    for (QAbstractButton* b : options) {
        b->setProperty("editOnPress", true);
        b->installEventFilter(this);
    }
}

bool RecordScreen::pressChooses(QAbstractButton* option)
{
    if (option->isChecked() || !option->isEnabled() || !changeStartsEdit()) return true;
    struct Pressing {
        RecordScreen& s;
        ~Pressing() { s.pressing_ = nullptr; }
    } pressing{*this};
    pressing_ = option;
    pressRefused_ = false;
    SetAddEditMode();
    return (mode == Mode::Add || mode == Mode::Edit) && !pressRefused_;
}

void RecordScreen::SetAddEditLookupMode()
{
    if (mode == Mode::Add || mode == Mode::Edit) return;
    if (!hasRows()) {
        SetAddEditMode();
        return;
    }
    mode = Mode::Lookup;
    takeSnapshot();   // a save from the lookup writes the row shown, with no lock
    if (shownRowHeldByAnother()) showLockLabel("Lookup", 14);
    else showLockLabel("Edit/Lookup", 14);
    ShowLookupButtons();
}

void RecordScreen::BeginAdd(AddStart how)
{
    addReturn_.reset();
    if (hasRows() && !rs_->bof() && !rs_->eof()) addReturn_ = rs_->bookmark();
    mode = Mode::Add;
    dropSnapshot();
    if (!how.keepTyped) ClearTxtBoxes();
    if (!StartNewRow()) return;
    if (AddWritesStoredRow()) {
        // The row the add stored is what the boxes show now: a change another
        // workstation makes to it is told against this, not the row shown before.
        shownBoxes_ = boxValues();
        takeSnapshot();
    }
    showLockLabel(addCaption, 14);
    ShowEditButtons();
}

bool RecordScreen::SaveRecord()
{
    if (mode != Mode::Add && hasRows() && !lockAllowsSave()) return false;
    if (!CheckFields()) return false;
    SaveResult r;
    SaveCheck::Then then = SaveCheck::Then::Refused;
    // A book that turns failures into its own outcomes still met the busy file.
    const int busyBefore = data::Database::busyFailures();
    // A lock cleared elsewhere between that look and the write is met by the
    // write: taken back as at the look, and the write made once more.
    for (bool first = true;; first = false) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<EditSnapshot::Compared> seen;
        try {
            // The check and the write are one transaction, so nothing another
            // workstation saves can come between them: the write (a posting's
            // frame, or the default write's own transaction) runs inside it.
            data::Database::Transaction tx(*state_.gDatabase);
            seen = changedSinceRead();
            if (!seen) {
                r = WriteRecord();
                if (r.outcome == SaveResult::Outcome::Saved) tx.commit();
            }
        } catch (const DbError& e) {
            if (rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
            QApplication::restoreOverrideCursor();
            // On every screen alike: the file held elsewhere wrote nothing, and
            // the typing and the edit's lock stay to be saved again.
            if (e.busy()) {
                state_.prompt->error(data::fileBusyText() + leavingKeptText(SaveCheck::typingKept()));
                return false;
            }
            // A file that cannot be written is said in its own words on every screen alike.
            if (e.readOnly()) {
                state_.prompt->error(e.text() + leavingKeptText(SaveCheck::typingKept()));
                return false;
            }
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
        if (seen) {
            // Nothing was written: the user sees and is told what changed, and saves again.
            changedElsewhere(*seen);
            return false;
        }
        then = SaveCheck::afterWrite(r, first, data::Database::busyFailures() != busyBefore);
        if (then != SaveCheck::Then::TakeBack) break;
        if (!lockTakenBack()) return false;
    }
    switch (then) {
    case SaveCheck::Then::Saved:
        dropSnapshot();
        lockWasCleared_ = false;
        try {
            AfterSave(r.index);
        } catch (const DbError& e) {
            // Written and committed; only showing it again failed.
            shownRowUnreadable(e);
        }
        announceChange();
        return true;
    case SaveCheck::Then::HeldByAnother: heldOnSave(r.holder); return false;
    case SaveCheck::Then::TakeBack:   // taken back at most once: the next is LockLost
    case SaveCheck::Then::LockLost: state_.prompt->info(SaveCheck::lockLostText()); return false;
    case SaveCheck::Then::FileBusy:
        state_.prompt->error(data::fileBusyText() + leavingKeptText(SaveCheck::typingKept()));
        return false;
    case SaveCheck::Then::Refused:
        if (!SaveRefused(r)) CancelRecord();
        return false;
    }
    return false;
}

bool RecordScreen::lockAllowsSave()
{
    QVariant sel;
    try {
        sel = state_.locks().holder(table_, rs_->bookmark());
    } catch (const DbError&) {
        // Safe: the write below reads the row again under the transaction and tells its own failure.
        return true;
    }
    switch (SaveCheck::beforeSave(sel, state_.identity, mode == Mode::Edit)) {
    case SaveCheck::Lock::GoOn: return true;
    case SaveCheck::Lock::HeldByAnother: heldOnSave(sel.toString()); return false;
    case SaveCheck::Lock::TakeBack: return lockTakenBack();
    }
    return true;
}

bool RecordScreen::lockTakenBack()
{
    const qint64 key = rs_->bookmark();
    try {
        if (!state_.locks().takeLock(table_, key)) {
            const QVariant h = state_.locks().holder(table_, key);
            if (SaveCheck::notTakenBack(h) == SaveCheck::Lock::GoOn) return true;
            heldOnSave(h.toString());
            return false;
        }
    } catch (const DbError& e) {
        saveFailedKeepingTyped("\n\n" + e.text());
        return false;
    }
    // Whatever another workstation changed while the row was free is met by
    // the save's check, inside the save's transaction: shown and told there.
    lockWasCleared_ = true;
    return true;
}

SnapshotOf RecordScreen::SaveWrites() const
{
    SnapshotOf w;
    w.table = table_;
    w.index = shownIndex();
    w.archive = archivedTo;
    w.archiveNamedBy = archiveNamedBy;
    w.worksFromStored = savedFromStored;
    // Each column is named as the screen captions its box ("Total Cost" for
    // Cost), or the frame of its choice of options; a column bound to several
    // boxes that make no one choice (a tick box a day) keeps its own name. A
    // box that shows its value in a form of its own names changes in that form.
    QHash<QString, QList<QWidget*>> boxes;
    for (const Field& f : fields_)
        if (f.control) boxes[f.column] << f.control;
    for (auto b = boxes.constBegin(); b != boxes.constEnd(); ++b) {
        const QList<QWidget*> choice = choiceOf(b.value().front());
        const bool oneChoice = b.value().size() == 1 ? choice.size() == 1
                                                     : std::all_of(b.value().begin(), b.value().end(),
                                                                   [&](QWidget* w) { return choice.contains(w); });
        if (!oneChoice) continue;
        const QString name = choice.size() > 1 ? choiceCaption(choice) : ChangeWords::nameOf(shownName(choice.front(), fields_));
        if (!name.isEmpty() && name != b.key()) w.labels.insert(b.key(), name);
    }
    for (const Field& f : fields_)
        if (f.shows && (f.kind == FieldKind::Text || f.kind == FieldKind::Time) && boxes.value(f.column).size() == 1)
            w.shownAs.insert(f.column, [shows = f.shows](const QVariant& v) { return shows(v).toString(); });
    return w;
}

void RecordScreen::dropSnapshot()
{
    snapshot_.clear();
    lastWritten_.clear();
    snapshotPending_ = false;
}

void RecordScreen::takeSnapshot()
{
    dropSnapshot();
    if (!hasRows() || rs_->bof() || rs_->eof()) return;
    try {
        snapshot_ = EditSnapshot::read(*state_.gDatabase, SaveWrites());
        lastWritten_ = snapshot_;
    } catch (const DbError&) {
        // Safe: the typing goes on; what the screen shows was just read, and
        // a part it could not read is read again before any save writes it
        // (the invoice's items), so the save's transaction takes the snapshot
        // first (readPendingSnapshot: what the screen showed, else read then),
        // and a file that still fails fails the save.
        snapshotPending_ = true;
    }
}

void RecordScreen::readPendingSnapshot()
{
    if (!snapshotPending_) return;
    // What the screen showed of the record, read as it was put there, is what
    // the user began from: a change saved elsewhere since then is named. A read
    // now would take that change in unseen, and the save would write over it.
    const SnapshotOf w = SaveWrites();
    snapshot_ = shown_.taken() && shown_.what().index == w.index ? shown_ : EditSnapshot::read(*state_.gDatabase, w);
    lastWritten_ = snapshot_;
    snapshotPending_ = false;
}

void RecordScreen::rowGoneElsewhere(const EditSnapshot::Compared& seen)
{
    // What the typing becomes is the check's decision (RowGone): the screen says it.
    const RowGone gone = SaveCheck::whenGone(seen, mode == Mode::Add, addsRows, AddWritesStoredRow(), lastWritten_);
    if (!gone.keepAsNew) {
        // The edit and its check stay as they are: every Save meets the row
        // gone again and says so, and Cancel ends it.
        rowToldGone_ = true;
        state_.prompt->info(gone.told + gone.kept);
        return;
    }
    dropSnapshot();
    KeepAsNew(gone.told);
    // A record made again at once (the invoice's numbered row) is what the next save checks.
    if (mode == Mode::Add && AddWritesStoredRow()) takeSnapshot();
}

void RecordScreen::KeepAsNew(const QString& told)
{
    // What the user typed is theirs still: it becomes a new record, which the
    // next Save adds (the row they began from is gone, so no lock is left to give back).
    mode = Mode::Add;
    addReturn_.reset();
    showLockLabel(addCaption, 14);
    ShowEditButtons();
    state_.prompt->info(SaveCheck::keptAsNewText(told));
}

std::optional<EditSnapshot::Compared> RecordScreen::changedSinceRead()
{
    readPendingSnapshot();
    return SaveCheck::stopping(snapshot_.compare(*state_.gDatabase), [this](const QString& c) { return typedInto(c); });
}

bool RecordScreen::typedInto(const QString& column) const
{
    QWidget* box = fieldControl(column);
    return box && KeptTyping<QWidget*>::typedInto(shownBoxes_, box, ui::valueOf(box), mode == Mode::Add);
}

void RecordScreen::changedElsewhere(const EditSnapshot::Compared& seen)
{
    if (seen.rowGone()) {
        rowGoneElsewhere(seen);
        return;
    }
    // The next Save is the user's word, given having been told of exactly this.
    snapshot_ = seen.now;
    QStringList told;
    try {
        // The boxes show it now beside the typing, and are named as the screen shows them.
        const QScopedValueRollback<bool> saving(savingMetChange_, true);
        told = ShowStoredRowKeepingTyped();
    } catch (const DbError& e) {
        saveFailedKeepingTyped("\n\n" + e.text());
        return;
    }
    // Everything else the save would write over, in the check's words.
    const std::vector<SavedChange> rest =
        SaveCheck::namedBesideBoxes(seen.changes, told, [this](const QString& c) { return fieldControl(c) != nullptr; });
    const QString parts = ShowPartsChangedElsewhere();
    const QString since = ChangedSinceText(seen.changes, lockWasCleared_);
    if (!commandNotDone_.isEmpty()) {
        commandMetChange_ = true;
        state_.prompt->info(SaveCheck::commandStoppedText(since, told, rest, commandNotDone_));
        return;
    }
    state_.prompt->info(SaveCheck::changedElsewhereText(since, told, rest, parts, theirsKept_));
}

QString RecordScreen::ChangedSinceText(const std::vector<SavedChange>&, bool unlocked)
{
    return EditSnapshot::changedSinceText(unlocked);
}

bool RecordScreen::checkedWrite(const std::function<void()>& write, const std::function<void(const DbError&)>& failed)
{
    std::optional<EditSnapshot::Compared> seen;
    try {
        data::Database::Transaction tx(*state_.gDatabase);
        seen = changedSinceRead();
        if (!seen) {
            write();
            // This workstation's own write is what the next check starts from.
            if (snapshot_.taken()) snapshot_ = EditSnapshot::read(*state_.gDatabase, snapshot_.what());
            const EditSnapshot written = snapshot_;
            tx.commit();
            lastWritten_ = written;
        }
    } catch (const DbError& e) {
        // Nothing was written (one transaction): told, and the typing stays.
        if (failed) failed(e);
        else tellFailure(e);
        return false;
    }
    if (!seen) return true;
    changedElsewhere(*seen);
    return false;
}

void RecordScreen::heldOnSave(const QString& holder)
{
    state_.prompt->info(SaveCheck::heldOnSaveText(holder, mode == Mode::Edit));
}

SaveResult RecordScreen::WriteRecord()
{
    data::Database::Transaction tx(*state_.gDatabase);
    SaveResult r = writeRow();
    if (r.outcome == SaveResult::Outcome::Saved) tx.commit();
    return r;
}

SaveResult RecordScreen::writeRow()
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
    LoadLists();
    reopen();
    if (rs_->contains(index)) rs_->setBookmark(index);
    mode = restoreWord();
    // Hidden before the row is shown again, which shows a holder that took it meanwhile.
    hideLockLabel();
    if (hasRows()) FillTxtBoxes();
    FillRowParts();
    RestoreButtons();
    mode = Mode::Browse;
}

void RecordScreen::rowGoneOnSave(const QString& text)
{
    state_.prompt->info(text);
    mode = Mode::Browse;
    hideLockLabel();   // before the first row is shown, which shows its holder
    showFirstOrClear();
}

bool RecordScreen::saveFailedKeepingTyped(const QString& detail)
{
    state_.prompt->error("An Error has been encountered.  Please try again." + detail);
    return true;
}

bool RecordScreen::amountTooLargeKeepingTyped()
{
    state_.prompt->error(data::amountTooLargeText());
    return true;
}

void RecordScreen::CancelRecord()
{
    const Mode was = mode;
    // What the Cancel writes (the screen's own undoing and the lock given
    // back) is one change: all of it or none. Its questions are asked first,
    // with the file free (SettleCancel); a change made since what they asked
    // about is met inside the change, which is then asked about again.
    try {
        for (bool settled = false; !settled;) {
            SettleCancel(was);
            if (!state_.gDatabase) {
                settled = AbandonChanges(was);
                continue;
            }
            data::Database::Transaction tx(*state_.gDatabase);
            settled = AbandonChanges(was);
            if (!settled) continue;
            if (was == Mode::Edit && hasRows() && !rs_->bof() && !rs_->eof())
                state_.locks().releaseLock(table_, rs_->bookmark());
            tx.commit();
        }
    } catch (const DbError& e) {
        // Nothing of the Cancel was written: the add or edit stays on the
        // screen whole, with its lock and what it keeps to undo (the invoice's
        // undo copy), and the next Cancel, once the file answers, finishes it.
        state_.prompt->error(busyOrFailureText(e, "Cannot Complete This Action") + leavingKeptText(cancelKeptText()));
        return;
    }
    lockWasCleared_ = false;
    if (rs_ && rs_->editMode() != data::Recordset::EditMode::None) rs_->cancelUpdate();
    dropSnapshot();
    // Written: the screen goes back to browsing whatever showing the row meets.
    try {
        AfterCancel(was);
    } catch (const DbError& e) {
        // What was typed must not stay on a browsing screen as if it were stored.
        const Filling quiet(*this);
        ClearTxtBoxes();
        hideLockLabel();
        mode = Mode::Browse;
        RestoreButtons();
        state_.prompt->error(e.busy() ? SaveCheck::cancelledUnshownText() : busyOrFailureText(e, "Cannot Complete This Action"));
    }
    rowToldGone_ = false;   // a screen's own AfterCancel may not have looked at it
}

QString RecordScreen::cancelKeptText() { return SaveCheck::cancelKeptText(); }

QString RecordScreen::leavingKeptText(const QString& otherwise) const
{
    switch (leaving_) {
    case Leaving::Program: return SaveCheck::exitKeptText();
    case Leaving::Screen: return SaveCheck::closeKeptText();
    case Leaving::None: break;
    }
    return otherwise;
}

void RecordScreen::AfterCancel(Mode was)
{
    if (was == Mode::Add && hasRows() && addReturn_) {
        if (rs_->contains(*addReturn_)) rs_->setBookmark(*addReturn_);
    }
    const bool toldGone = std::exchange(rowToldGone_, false);
    if (hasRows() && toldGone) {
        // The row's going was told at the Save, in words that said where it
        // went: the Cancel shows what is there without a vaguer word again.
        mode = restoreWord();
        ClearTxtBoxes();
        showFirstOrClear();
    } else if (hasRows()) {
        mode = restoreWord();
        ClearTxtBoxes();
        rs_->refresh();
        FillTxtBoxes();
    } else {
        mode = restoreWord();
        ClearTxtBoxes();
        hideLockLabel();
        try {
            showRowsAddedElsewhere();
        } catch (const DbError&) {
            // Safe: the screen stays empty, as it was before the add; its refresh reads the rows again.
        }
    }
    FillRowParts();
    RestoreButtons();
    mode = Mode::Browse;
    hideLockLabel();
    if (hasRows()) ShowLockState();
}

bool RecordScreen::DeleteRecord(const DeleteAsk& ask)
{
    if (!hasRows() || refuseHeldRow()) return false;
    // The user decides on the row as the screen shows it: that is what the delete is checked against.
    AskedWrite asShown;
    try {
        asShown = AskedWrite(shownSnapshot());
    } catch (const DbError& e) {
        state_.prompt->error(busyOrFailureText(e, ask.failed.isEmpty() ? QStringLiteral("Unable to execute record deletion. Try again.") : ask.failed));
        return false;
    }
    if (!state_.prompt->confirm(ask.question, "Dictalyne Record Deletion Check")) {
        state_.prompt->message({"Deletion Canceled", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}});
        return false;
    }
    if (!DeleteAgreed()) return false;
    // The record asked about, by its key: never the one the screen shows by
    // the time the answer comes.
    const qint64 key = asShown.subject().what().index;
    following_ = afterDeleteShowsFollowing ? rowAfterShown() : std::nullopt;
    for (;;) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int busyBefore = data::Database::busyFailures();
        Removal r;
        std::optional<EditSnapshot::Compared> seen;
        try {
            // The check and the removal are one transaction: nothing another
            // workstation saves can come between them.
            data::Database::Transaction tx(*state_.gDatabase);
            // A row deleted or archived elsewhere meanwhile is told, and
            // nothing is deleted in its place.
            seen = asShown.check(*state_.gDatabase, [](const EditSnapshot::Compared& c) {
                return SaveCheck::stopsDelete(c) || c.rowGone();
            });
            if (!seen) {
                r = RemoveRecord(key);
                if (r.outcome == Removal::Outcome::Removed) tx.commit();
            }
        } catch (const DbError& e) {
            r.outcome = Removal::Outcome::Failed;
            r.message = "Error: " + e.text();
            r.busy = e.busy();
        }
        const bool busyMet = data::Database::busyFailures() != busyBefore;
        QApplication::restoreOverrideCursor();
        if (seen) {
            if (!deleteAgainAfter(*seen)) return false;
            asShown.told(*seen);   // the next check starts from what the user was told of
            continue;
        }
        if (const std::optional<SaveCheck::Told> told = SaveCheck::removalTold(r, busyMet, ask.failed)) {
            if (told->error) state_.prompt->error(told->text);
            else state_.prompt->info(told->text);
            return false;
        }
        try {
            AfterDelete();
        } catch (const DbError& e) {
            shownRowUnreadable(e);
        }
        announceChange();
        return true;
    }
}

bool RecordScreen::deleteAgainAfter(const EditSnapshot::Compared& seen)
{
    if (seen.rowGone()) {
        // Nothing here can delete it from the archive, nor delete it twice:
        // the screen goes on as after a delete.
        state_.prompt->info(SaveCheck::goneBeforeDeleteText(seen));
        try {
            AfterDelete();
        } catch (const DbError& e) {
            shownRowUnreadable(e);
        }
        return false;
    }
    return questionAgainAfter(SaveCheck::deleteAgainQuestion(seen.changes), "Deletion Canceled",
                              "Dictalyne Record Deletion Check");
}

bool RecordScreen::questionAgainAfter(const QString& question, const QString& canceled, const QString& title)
{
    // The row as stored now, on the screen behind the question.
    try {
        const Mode keep = mode;
        mode = refreshWord();
        rs_->refresh();
        RefreshTxtBoxes();
        mode = keep;
    } catch (const DbError& e) {
        mode = Mode::Browse;
        shownRowUnreadable(e);
        return false;
    }
    if (state_.prompt->confirm(question, title)) return true;
    state_.prompt->message({canceled, ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}});
    return false;
}

void RecordScreen::takeShownSnapshot()
{
    shown_.clear();
    try {
        SnapshotOf w = SaveWrites();
        w.index = rs_->bookmark();
        shown_ = EditSnapshot::read(*state_.gDatabase, w);
    } catch (const DbError&) {
        // Safe: a delete then reads the record at its press (shownSnapshot), and the fill meets the failure itself.
        shown_.clear();
    }
}

EditSnapshot RecordScreen::shownSnapshot()
{
    const SnapshotOf w = SaveWrites();
    if (shown_.taken() && shown_.what().index == w.index) return shown_;
    return EditSnapshot::read(*state_.gDatabase, w);
}

void RecordScreen::checkFrom(const EditSnapshot& shown)
{
    if (shown.taken() && snapshot_.taken() && shown.what().index == snapshot_.what().index) snapshot_ = shown;
}

Removal RecordScreen::RemoveRecord(qint64 key)
{
    Removal r;
    try {
        // One conditional statement: a lock another workstation took since
        // the question keeps its row.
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
        r.busy = e.busy();
    }
    return r;
}

void RecordScreen::AfterDelete()
{
    reopen();
    mode = restoreWord();
    rereadLists();
    ClearTxtBoxes();
    if (hasRows()) {
        if (following_ && rs_->contains(*following_)) rs_->setBookmark(*following_);
        else rs_->moveFirst();
        FillTxtBoxes();
    } else {
        hideLockLabel();
    }
    FillRowParts();
    RestoreButtons();
    mode = Mode::Browse;
}

std::optional<qint64> RecordScreen::rowAfterShown() const
{
    // From the keys alone: the rows never leave the shown row, so a delete
    // that follows removes that row and no other.
    const std::vector<qint64> keys = rs_->bookmarks();
    const int pos = rs_->absolutePosition();
    if (keys.size() < 2 || pos < 0 || size_t(pos) >= keys.size()) return std::nullopt;
    return keys[size_t(pos) + 1 < keys.size() ? size_t(pos) + 1 : size_t(pos) - 1];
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
            if (tickFindsAddedRows && showRowsAddedElsewhere()) return;
            ClearTxtBoxes();
            RestoreButtons();
            return;
        }
        rs_->refresh();
        RefreshTxtBoxes();
    });
}

void RecordScreen::watchCellEditors(QAbstractItemView* grid)
{
    // A view makes a new editor for every cell it opens; each one is polished
    // as it is shown, which is where it is taken up.
    grid->viewport()->installEventFilter(this);
    grid->viewport()->setProperty("watchCellEditors", true);
}

void RecordScreen::installFieldBehaviour(QLineEdit* edit)
{
    edit->installEventFilter(this);
    // An editable list holds the focus itself and hands keys to its own line
    // past any filter there: its Enter is caught on the list.
    if (auto* list = qobject_cast<QComboBox*>(edit->parentWidget()); list && list->lineEdit() == edit)
        enterMovesOn(list);
    tellWhatIsCut(state_, edit);
}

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
            tellWhatIsCut(state_, editor);
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress && o->property("editOnPress").toBool())
        return !pressChooses(static_cast<QAbstractButton*>(o));
    // Enter moves to the next field, from a text box or a field marked to. An
    // editable list takes the key itself or in its own line: either way the
    // focus goes to the control after the list, as a Tab pressed in it goes,
    // where the next keys are typed.
    if (e->type() == QEvent::KeyPress && (qobject_cast<QLineEdit*>(o) || o->property("enterMovesOn").toBool())) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto* field = static_cast<QWidget*>(o);
            if (auto* list = qobject_cast<QComboBox*>(field->parentWidget()); list && list->lineEdit() == field)
                field = list;
            if (qobject_cast<QComboBox*>(field)) ui::focusAfter(field, this);
            else focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ====================================================================== shared steps

bool RecordScreen::openAndShowFirst(bool loading)
{
    reopen();
    if (loading) LoadLists();
    else rereadLists();
    if (!hasRows()) return false;
    recordset()->moveFirst();
    FillTxtBoxes();
    FillRowParts();
    return true;
}

bool RecordScreen::showRowsAddedElsewhere()
{
    if (!rs_ || hasRows()) return false;
    reopen();
    rereadLists();
    if (!hasRows()) return false;
    rs_->moveFirst();
    FillTxtBoxes();
    FillRowParts();
    RestoreButtons();
    return true;
}

void RecordScreen::rereadLists()
{
    if (listsFollowRows) LoadLists();
}

void RecordScreen::LoadRows()
{
    mode = Mode::Load;
    try {
        if (openAndShowFirst(true)) return;
    } catch (const data::DbError& e) {
        tellFailure(e);
        const Filling quiet(*this);
        ClearTxtBoxes();
    }
    hideLockLabel();
    NoRowsShown();
}

void RecordScreen::showRowOrFirst(std::optional<qint64> index)
{
    if (index && rs_->contains(*index)) rs_->setBookmark(*index);
    else if (hasRows()) rs_->moveFirst();
    if (hasRows()) {
        FillTxtBoxes();
        FillRowParts();
    } else {
        showNoRows();
    }
    RestoreButtons();
}

void RecordScreen::showNoRows()
{
    ClearTxtBoxes();
    FillRowParts();
    hideLockLabel();
    NoRowsShown();
}

void RecordScreen::rowsChangedHere()
{
    if (mode != Mode::Browse || !rs_) return;
    const qint64 shown = shownIndex();
    mode = refreshWord();
    try {
        reopen();
        rereadLists();
        showRowOrFirst(shown ? std::optional<qint64>(shown) : std::nullopt);
    } catch (const DbError&) {
        // Safe: the change was made and told on another screen; the next tick or activation reads them again.
    }
    mode = Mode::Browse;
}

void RecordScreen::showFirstOrClear()
{
    const Mode keep = mode;
    mode = refreshWord();
    try {
        if (!openAndShowFirst()) showNoRows();
    } catch (const DbError& e) {
        tellFailure(e);
        showNoRows();
    }
    RestoreButtons();
    mode = keep == refreshWord() ? refreshWord() : Mode::Browse;
}

RecordScreen::Step RecordScreen::stepRecord(bool forward)
{
    if (!hasRows() || mode != Mode::Browse) return Step::None;
    data::Recordset* rs = recordset();
    const qint64 shown = shownIndex();
    try {
        if (forward) rs->moveNext();
        else rs->movePrevious();
        if (!rs->eof() && !rs->bof()) return Step::Moved;
        QApplication::beep();
        if (forward) rs->moveLast();
        else rs->moveFirst();
        return Step::AtEnd;
    } catch (const data::DbError& e) {
        // The screen still shows the row it showed: the rows stay on it too.
        stayOnShown(shown);
        locatingFailed(e);
        return Step::None;
    }
}

bool RecordScreen::showStep(bool forward)
{
    const qint64 shown = shownIndex();
    const Step s = stepRecord(forward);
    if (s == Step::None || (s == Step::AtEnd && !stepAtEndReReads)) return false;
    try {
        FillTxtBoxes();
        return true;
    } catch (const data::DbError& e) {
        // The fill stops before it writes a box when the row cannot be read.
        stayOnShown(shown);
        locatingFailed(e);
        return false;
    }
}

void RecordScreen::backTo(qint64 index)
{
    if (!rs_ || !index || !rs_->contains(index)) return;
    try {
        rs_->setBookmark(index);
    } catch (const data::DbError&) {
        // Safe: the bookmark is in place before the read that failed; the row is read again when shown.
    }
}

void RecordScreen::stayOnShown(qint64 index)
{
    backTo(index);
    showFilledAgain();
}

void RecordScreen::tellFailure(const data::DbError& e)
{
    // Opening a screen is one action of the user's: the rows its first coming
    // to the front reads again fail as the load did, and the load told that.
    if (activating_ && loadFailure_ == e.number()) return;
    if (!shownOnce_) loadFailure_ = e.number();
    if (TellDamageOnce(state_, table_, e)) return;
    // A file held elsewhere, or one none may write, in its own words alone: no error to try again at once.
    state_.prompt->error(busyOrFailureText(e, Application::kFailureText, true));
}

void RecordScreen::shownRowUnreadable(const data::DbError& e)
{
    {
        const Filling quiet(*this);
        ClearTxtBoxes();
    }
    hideLockLabel();
    mode = Mode::Browse;
    RestoreButtons();
    tellFailure(e);
}

void RecordScreen::locatingFailed(const data::DbError& e)
{
    if (e.number() == data::err::NoCurrentRecord) QApplication::beep();
    else state_.prompt->error(busyOrFailureText(e, "Error Locating Record", false));
}

bool RecordScreen::readShownRow(const QString& rowGone)
{
    if (!hasRows()) return false;
    // Before the row is read: a change that lands between the two is shown, and at worst named once too often.
    takeShownSnapshot();
    qint64 key = 0;
    try {
        key = recordset()->bookmark();
        recordset()->refresh();
        recordset()->field("Index");
    } catch (const data::DbError& e) {
        // Any other failure is the caller's to tell: it knows whether a user or a tick asked.
        if (e.number() != data::err::RecordDeleted && e.number() != 13) throw;
        // A row listed again, or the first row shown in the place of one
        // that went, that cannot be read either: the table lists rows it
        // cannot give (a damaged page), and no other user deleted them.
        // Showing the first row again would meet the same row without end.
        if (reshowingGoneRow_ || listedAfresh()) throw data::DbError(data::err::NotADatabase, unreadableRowsText());
        if (!state_.goneTold.remove({table_, key})) state_.prompt->info(rowGone);
        const QScopedValueRollback<bool> reshowing(reshowingGoneRow_, true);
        showFirstOrClear();
        return false;
    }
    return true;
}

bool RecordScreen::listedAfresh()
{
    qint64 key = 0;
    try {
        key = recordset()->bookmark();
    } catch (const data::DbError&) {
        // Safe: a set with no current row lists nothing to compare; the row is taken as gone.
        return false;
    }
    reopen();
    return rs_->contains(key);
}

QString RecordScreen::unreadableRowsText() const
{
    return "The table " + table_ + " lists records that cannot be read: the database file is damaged.";
}

QVariant RecordScreen::shownField(const char* column) const
{
    try {
        return recordset()->field(column);
    } catch (const data::DbError&) {
        return QVariant();
    }
}

bool RecordScreen::filling() const
{
    if (filling_ > 0) return true;
    switch (mode) {
    case Mode::Browse:
    case Mode::Add:
    case Mode::Edit:
    case Mode::Lookup: return false;
    default: return true;
    }
}

void RecordScreen::announceChange()
{
    if (announces && state_.services) state_.services->announce(*announces);
}

bool RecordScreen::showRowWhere(const QString& column, const QVariant& value, const QString& notFound,
                                const QString& failed)
{
    const qint64 shown = shownIndex();
    try {
        if (!rs_->findFirst(data::quoteName(column) + " = ?", {value})) {
            state_.prompt->info(notFound);
            rs_->moveFirst();
        }
        FillTxtBoxes();
        return true;
    } catch (const data::DbError& e) {
        // The screen still shows the row it showed: the rows stay on it too.
        stayOnShown(shown);
        if (failed.isEmpty()) tellFailure(e);
        else state_.prompt->info(failed);
        return false;
    }
}

void RecordScreen::printChosenReport(const ReportPicker& picker, qint64 index)
{
    bool printed = false;
    QString error;
    // A text report (".txt") has no viewer here: it cannot be printed, and the
    // user is told so, as the lists tell it; so is a layout that has left the
    // report folder since the list was read.
    if (picker.choicePrints() && state_.services) {
        ui::Hourglass wait;
        printed = state_.services->previewReport(
            {picker.choiceFile(), selectionOf(index), true}, &error);
    }
    if (!printed) state_.prompt->error(reportFailureText(error));
}

QString RecordScreen::selectionOf(qint64 index) const { return QString("{%1.Index} = %2").arg(table_).arg(index); }

void RecordScreen::setText(QLineEdit* box, const QString& text)
{
    if (box->text() != text) ui::setBoxText(box, text);
}

void RecordScreen::useAltKeys(const QList<int>& common, std::vector<AltLetter> own)
{
    altLetters_.take(common, std::move(own), [this](int key) -> std::function<void()> {
        switch (key) {
        case Qt::Key_A: return [this] { cmdAdd_Click(); };
        case Qt::Key_C: return [this] { close(); };
        case Qt::Key_D: return [this] { cmdDelete_Click(); };
        case Qt::Key_G: return [this] { GridCommand(); };
        case Qt::Key_H: return [this] { HelpCommand(); };
        case Qt::Key_N: return [this] { cmdCancel_Click(); };
        case Qt::Key_S: return [this] { cmdSave_Click(); };
        case Qt::Key_T: return [this] { cmdPrint_Click(); };
        case Qt::Key_V: return [this] { cmdFindPrev_Click(); };
        case Qt::Key_X: return [this] { cmdFindNext_Click(); };
        default: return {};
        }
    });
    // The screen takes a letter only where it acts on it now: one it would
    // not act on in its mode (Save while browsing) goes on to the menu bar,
    // where Alt+S opens the Screens menu.
    ui::altKeys(this, [this](int key) { return altLetterActs(key); }, [this](int key) { AltKey(key); });
}

bool RecordScreen::altLetterActs(int key) const { return altLetters_.acts(key, mode == Mode::Browse, hasRows()); }

std::optional<RecordScreen::When> RecordScreen::commonWhen(int key) { return AltLetters::commonWhen(key); }

bool RecordScreen::AltKey(int key)
{
    const AltLetter* l = altLetters_.find(key);
    if (!l) return false;
    if (!altLetterActs(key)) return false;
    // The letter presses its button as a click would: the box or cell being
    // typed in is left for the button first (its check runs, a cell's text
    // is taken), and a refused value keeps the command from running.
    for (const Command& c : commands_) {
        QPushButton* b = buttons_.value(c.name);
        if (c.altKey == key && b && b->isVisible() && b->isEnabled()) {
            if (!ui::leaveFor(b)) return true;
            break;
        }
    }
    // The run is copied: a command may take the screen's letters anew.
    const std::function<void()> run = l->run;
    run();
    return true;
}

void RecordScreen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && closeButton_ && closeButton_->isVisible() && closeButton_->isEnabled()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace app
