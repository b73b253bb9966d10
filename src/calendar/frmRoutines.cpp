#include "calendar/frmRoutines.h"

#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "app/ScreenNames.h"
#include "calendar/CalendarScreens.h"
#include "calendar/RoutineRecord.h"
#include "calendar/Routines.h"
#include "calendar/frmCalendar.h"
#include "platform/help/Help.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace calendar {

using app::Mode;

namespace {
const char* const DayCodes[7] = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};
const char* const DayBoxes[7] = {"chkSunday", "chkMonday",   "chkTuesday", "chkWednesday",
                                 "chkThursday", "chkFriday", "chkSaturday"};

QPushButton* button(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    ui::place(b, l, t, w, h);
    return b;
}
} // namespace

frmRoutines::frmRoutines(app::AppState& state, QWidget* parent) : RecordScreen(state, "Routines", parent)
{
    setObjectName("frmRoutines");
    setWindowTitle("Routine Event Scheduler");
    ui::useScreenFont(this);
    setFixedSize(ui::tw(5805), ui::tw(6540));

    cmdLookup = button(this, "cmdLookup", "&Lookup Entered Event", 480, 120, 2895, 325);
    auto* frame1 = new QGroupBox("Routine Event", this);
    ui::place(frame1, 240, 480, 5325, 2055);
    frame1->setStyleSheet("QGroupBox { font-weight: bold; } QGroupBox * { font-weight: normal; }");
    auto* l1 = new QLabel("Event:", frame1);
    ui::place(l1, 30, 360, 1125, 300);
    l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboEvent = new QComboBox(frame1);
    cboEvent->setEditable(true);
    cboEvent->setInsertPolicy(QComboBox::NoInsert);
    cboEvent->lineEdit()->setMaxLength(255);
    ui::place(cboEvent, 1200, 360, 3795, 315);
    auto* l2 = new QLabel("Start Time:", frame1);
    ui::place(l2, 30, 840, 1125, 300);
    l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboTime = new QComboBox(frame1);
    ui::place(cboTime, 1200, 840, 1350, 315);
    cboTime->addItem(QString());
    cboTime->addItems(startTimeTexts());
    auto* l3 = new QLabel("Duration:", frame1);
    ui::place(l3, 2580, 840, 885, 300);
    l3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboDuration = new QComboBox(frame1);
    ui::place(cboDuration, 3495, 840, 1500, 315);
    cboDuration->addItem(QString());
    cboDuration->addItems(durationTexts());
    for (int d = 0; d < 7; ++d) {
        auto* head = new QLabel(DayCodes[d], frame1);
        ui::place(head, 1080 + 480 * d, 1320, 400, 240);
        chkDay[d] = new QCheckBox(frame1);
        chkDay[d]->setObjectName(DayBoxes[d]);
        ui::place(chkDay[d], 1080 + 480 * d, 1560, 255, 255);
        connect(chkDay[d], &QCheckBox::clicked, this, [this] {
            if (mode != Mode::Load) SetAddEditMode();
        });
    }

    auto* frame2 = new QGroupBox("Exclude the following Dates", this);
    ui::place(frame2, 240, 2640, 5325, 1935);
    frame2->setStyleSheet("QGroupBox { font-weight: bold; } QGroupBox * { font-weight: normal; }");
    rtbExclusions = new QPlainTextEdit(frame2);
    ui::place(rtbExclusions, 120, 360, 4890, 1095);
    cmdDateOpen = button(frame2, "cmdDateOpen", "...", 4990, 370, 260, 1065);
    cmdDateClose = button(frame2, "cmdDateClose", "x", 4990, 370, 260, 1065);
    cmdDateClose->hide();
    auto* hint = new QLabel("Ensure a semi-colon follows after each Date Entry.  For Example, 4/5/03;", frame2);
    hint->setStyleSheet("color: #800000;");
    hint->setWordWrap(true);
    ui::place(hint, 840, 1460, 3735, 440);
    MonthView1 = new QCalendarWidget(this);
    ui::place(MonthView1, 2400, 600, 2700, 2370);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->hide();

    cmdFindPrev = button(this, "cmdFindPrev", "<", 240, 4800, 615, 495);
    cmdFindNext = button(this, "cmdFindNext", ">", 960, 4800, 615, 495);
    cmdAdd = button(this, "cmdAdd", "&Add", 1680, 4800, 855, 495);
    cmdSave = button(this, "cmdSave", "&Save", 1680, 4800, 855, 495);
    cmdDelete = button(this, "cmdDelete", "&Delete", 2640, 4800, 855, 495);
    cmdGrid = button(this, "cmdGrid", "&Grid", 3600, 4800, 855, 495);
    cmdHelp = button(this, "cmdHelp", "&Help", 4560, 4800, 855, 495);
    cmdClose = button(this, "cmdClose", "&Close", 2160, 5400, 1335, 495);
    cmdCancel = button(this, "cmdCancel", "Cancel", 2160, 5400, 1335, 495);
    ui::place(lblStatus(), 3600, 0, 1815, 405);
    lblStatus()->raise();

    connect(cmdLookup, &QPushButton::clicked, this, &frmRoutines::cmdLookup_Click);
    connect(cmdFindPrev, &QPushButton::clicked, this, &frmRoutines::cmdFindPrev_Click);
    connect(cmdFindNext, &QPushButton::clicked, this, &frmRoutines::cmdFindNext_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmRoutines::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRoutines::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRoutines::cmdDelete_Click);
    connect(cmdGrid, &QPushButton::clicked, this, &frmRoutines::cmdGrid_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmRoutines::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRoutines::cmdCancel_Click);
    connect(cmdDateOpen, &QPushButton::clicked, this, [this] { showDatePicker(true); });
    connect(cmdDateClose, &QPushButton::clicked, this, [this] { showDatePicker(false); });
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmRoutines::MonthView1_DateClick);

    // Typing a title looks a routine up; every other field starts an edit under the lock.
    installFieldBehaviour(cboEvent->lineEdit());
    connect(cboEvent, &QComboBox::editTextChanged, this, [this](const QString& t) { FieldChanged("Event", t, true); });
    connect(cboEvent, &QComboBox::activated, this, &frmRoutines::eventChosen);
    for (QWidget* w : {static_cast<QWidget*>(cboTime), static_cast<QWidget*>(cboDuration),
                       static_cast<QWidget*>(rtbExclusions)})
        enterMovesOn(w);
    connect(cboTime, &QComboBox::currentTextChanged, this, [this](const QString& t) { fieldChanged("Time", t); });
    connect(cboDuration, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { fieldChanged("Duration", t); });
    connect(rtbExclusions, &QPlainTextEdit::textChanged, this, [this] {
        fieldChanged("Exclusions", rtbExclusions->toPlainText());
        if (datePicked_) {
            datePicked_ = false;
            SetAddEditMode();
        }
    });
    // Buttons that take the focus close the date picker.
    for (QPushButton* b : {cmdAdd, cmdCancel, cmdDelete, cmdFindNext, cmdFindPrev, cmdGrid, cmdHelp, cmdSave})
        b->installEventFilter(this);

    // Alt keys, whichever control has the focus, before the menu bar's.
    useAltKeys({Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_G, Qt::Key_H, Qt::Key_N, Qt::Key_S, Qt::Key_V, Qt::Key_X},
               {{Qt::Key_L, When::Always, [this] {
                     if (mode == Mode::Lookup) cmdLookup_Click();
                 }}});

    setRecordset(OpenRecordset());
    mode = Mode::Load;
    if (hasRows()) {
        LoadcboEvent();
        recordset()->moveFirst();
        FillTxtBoxes();
    } else {
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
}

std::unique_ptr<data::Recordset> frmRoutines::OpenRecordset()
{
    return std::make_unique<data::Recordset>(state_.gDatabase, orderedSql_);
}

qint64 frmRoutines::shownIndex() const
{
    auto* rs = recordset();
    return rs && !rs->bof() && !rs->eof() ? rs->bookmark() : 0;
}

// --- showing a row ----------------------------------------------------------------------------

void frmRoutines::FillTxtBoxes()
{
    auto* rs = recordset();
    if (!rs || rs->bof() || rs->eof()) return;
    RoutineFields f;
    try {
        f = routineFields(rs->field("Event"), rs->field("Time"), rs->field("Duration"), rs->field("Days"),
                          rs->field("Exclusions"));
    } catch (const data::DbError& e) {
        if (e.number() != data::err::RecordDeleted) return;
        state_.prompt->info("Record has been deleted by another user.");
        reopen();
        const Mode keep = mode;
        mode = Mode::Load;
        ClearTxtBoxes();
        mode = keep;
        if (hasRows()) {
            recordset()->moveFirst();
            FillTxtBoxes();
        } else {
            RestoreButtons();
            hideLockLabel();
        }
        return;
    }
    const Mode keep = mode;
    mode = Mode::Load;
    cboEvent->setEditText(f.event);
    rtbExclusions->setPlainText(f.exclusions);
    cboTime->setCurrentIndex(std::max(0, cboTime->findText(f.time)));
    cboDuration->setCurrentIndex(std::max(0, cboDuration->findText(f.duration)));
    for (int d = 0; d < 7; ++d) chkDay[d]->setChecked(f.days[d]);
    mode = keep;
    ShowLockState();
}

void frmRoutines::ClearTxtBoxes()
{
    cboEvent->setEditText({});
    rtbExclusions->clear();
    cboTime->setCurrentIndex(0);
    cboDuration->setCurrentIndex(0);
    for (QCheckBox* c : chkDay) c->setChecked(false);
}

void frmRoutines::LoadcboEvent()
{
    const QString text = cboEvent->currentText();
    const Mode keep = mode;
    mode = Mode::Load;
    cboEvent->clear();
    QStringList titles;
    try {
        for (const data::Row& r : state_.gDatabase->rows("SELECT Event FROM Routines"))
            if (!r[0].toString().trimmed().isEmpty()) titles << r[0].toString();
    } catch (const data::DbError&) {
    }
    titles.sort(Qt::CaseInsensitive);
    cboEvent->addItems(titles);
    cboEvent->setEditText(text);
    mode = keep;
}

// --- buttons ------------------------------------------------------------------------------------

void frmRoutines::RestoreButtons()
{
    cmdLookup->hide();
    cmdAdd->show();
    cmdClose->show();
    cmdSave->hide();
    cmdCancel->hide();
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev}) b->setEnabled(hasRows());
    cmdGrid->setEnabled(true);
    cmdHelp->setEnabled(true);
}

void frmRoutines::setEditButtons(bool lookup, bool heldByAnother)
{
    cmdLookup->setVisible(lookup);
    cmdAdd->hide();
    cmdClose->hide();
    cmdSave->setVisible(!heldByAnother);
    cmdCancel->show();
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev, cmdGrid}) b->setEnabled(false);
    cmdHelp->setEnabled(true);
}

void frmRoutines::ShowEditButtons() { setEditButtons(false, false); }

void frmRoutines::ShowLookupButtons() { setEditButtons(true, shownRowHeldByAnother()); }

void frmRoutines::fieldChanged(const QString& column, const QString& text)
{
    if (mode != Mode::Browse && mode != Mode::Lookup) return;
    if (column != "Exclusions") {
        FieldChanged(column, text);
        return;
    }
    // Typed dates start an edit while browsing; the row shows its dates in the short date form.
    if (mode != Mode::Browse) return;
    auto* rs = recordset();
    if (hasRows() && !rs->bof() && !rs->eof()) {
        try {
            if (routineFields({}, {}, {}, {}, rs->field("Exclusions")).exclusions == text) return;
        } catch (const data::DbError&) {
        }
    } else if (text.isEmpty()) {
        return;
    }
    SetAddEditMode();
}

void frmRoutines::eventChosen(int index)
{
    if (mode != Mode::Browse || !hasRows()) return;
    const QString title = cboEvent->itemText(index);
    if (title.isEmpty()) return;
    try {
        if (!recordset()->findFirst("[Event] = ?", {title})) {
            // Renamed or deleted elsewhere since the list was read.
            state_.prompt->info("Unable to find the selected Event");
            recordset()->moveFirst();
        }
        FillTxtBoxes();
    } catch (const data::DbError&) {
        state_.prompt->info("Unable to find the selected Event.");
    }
}

// --- add, save, delete, lookup -----------------------------------------------------------------

void frmRoutines::cmdAdd_Click()
{
    BeginAdd();
    lblStatus()->setText("Add Event");
    cboEvent->setFocus();
}

bool frmRoutines::CheckFields()
{
    RoutineFields f{cboEvent->currentText(), cboTime->currentText(), cboDuration->currentText(), {}, {}};
    for (int d = 0; d < 7; ++d) f.days[d] = chkDay[d]->isChecked();
    if (const QString why = checkFields(f); !why.isEmpty()) {
        state_.prompt->info(why);
        if (why.startsWith("The Title")) cboEvent->setFocus();
        return false;
    }
    const ExclusionList read = readTypedExclusions(rtbExclusions->toPlainText());
    if (!read.ok()) {
        state_.prompt->info(badExclusionMessage(read.badEntry));
        rtbExclusions->setFocus();
        return false;
    }
    checkedExclusions_ = read.dates;
    return true;
}

void frmRoutines::FillFields(data::Recordset& rs)
{
    RoutineFields f{cboEvent->currentText(), cboTime->currentText(), cboDuration->currentText(), {}, {}};
    for (int d = 0; d < 7; ++d) f.days[d] = chkDay[d]->isChecked();
    const RoutineColumns c = routineColumns(f, checkedExclusions_);
    rs.setField("Event", c.event);
    rs.setField("Time", c.time);
    rs.setField("Duration", c.duration);
    rs.setField("Days", c.days);
    rs.setField("Exclusions", c.exclusions);
}

bool frmRoutines::SaveFailed(const data::DbError&)
{
    // Nothing was written: the routine stays as typed, to be saved again or cancelled.
    state_.prompt->error("An error has been encountered. Please try again.");
    return true;
}

void frmRoutines::cmdSave_Click()
{
    // A save writes only under this computer's lock, from Lookup too.
    if (mode == Mode::Lookup) {
        SetAddEditMode();
        if (mode != Mode::Edit) return;
    }
    if (SaveRecord()) calendarInStep();
}

void frmRoutines::AfterSave(qint64 index)
{
    RecordScreen::AfterSave(index);
    LoadcboEvent();
    const Mode keep = mode;
    mode = Mode::Restore;
    FillTxtBoxes();
    mode = keep;
}

void frmRoutines::cmdDelete_Click()
{
    deletedPosition_ = hasRows() ? recordset()->absolutePosition() : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool deleted = DeleteRecord({"Are you sure you want to delete this record?", ui::Icon::None,
                                       "Unable to execute record deletion. Try again."});
    QApplication::restoreOverrideCursor();
    if (deleted) calendarInStep();
}

void frmRoutines::AfterDelete()
{
    reopen();
    mode = Mode::Delete;
    LoadcboEvent();
    mode = Mode::Load;
    ClearTxtBoxes();
    if (hasRows()) {
        // The routine that followed the deleted one (the last when it was the last).
        recordset()->setAbsolutePosition(std::min(deletedPosition_, recordset()->recordCount() - 1));
        FillTxtBoxes();
    } else {
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
}

void frmRoutines::cmdLookup_Click()
{
    const QString title = cboEvent->currentText();
    if (title.isEmpty()) {
        state_.prompt->info("Enter an Event Title to be searched");
        return;
    }
    auto* rs = recordset();
    const qint64 before = shownIndex();
    const auto backToBrowsing = [this] {
        RestoreButtons();
        mode = Mode::Browse;
        if (!lblStatus()->text().contains("Locked By")) hideLockLabel();
    };
    bool found = false;
    try {
        found = rs->findFirst("[Event] = ?", {title}) ||
                rs->findFirst("[Event] LIKE ? ESCAPE '\\'",
                              {"%" + QString(title).replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_") + "%"});
    } catch (const data::DbError&) {
        // The typed title stays for another try.
        state_.prompt->error("Unable to find the entered Event Title.");
        return;
    }
    mode = Mode::Load;
    if (found) {
        mode = Mode::Browse;
        FillTxtBoxes();
        backToBrowsing();
        cboEvent->setFocus();
        return;
    }
    mode = Mode::Lookup;
    const auto answer = state_.prompt->message({"Unable to find the entered Event Title", "Dictalyne Error Message",
                                                ui::Buttons::RetryCancel, ui::Icon::None, {}});
    if (before && rs->contains(before)) rs->setBookmark(before);
    if (answer == ui::Answer::Retry) {
        cboEvent->setFocus();
        return;
    }
    mode = Mode::Browse;
    FillTxtBoxes();
    backToBrowsing();
    cboEvent->setFocus();
}

// --- navigation, activation, closing ------------------------------------------------------------

void frmRoutines::step(bool forward)
{
    auto* rs = recordset();
    if (!hasRows()) return;
    try {
        forward ? rs->moveNext() : rs->movePrevious();
        if (rs->eof() || rs->bof()) {
            QApplication::beep();
            forward ? rs->moveLast() : rs->moveFirst();
            return;
        }
    } catch (const data::DbError& e) {
        locatingFailed(e);
        return;
    }
    FillTxtBoxes();
}

void frmRoutines::Form_Activate()
{
    // An add, edit or lookup under way stays as it is.
    if (mode == Mode::Add || mode == Mode::Edit || mode == Mode::Lookup) return;
    mode = Mode::Load;
    if (state_.goToRoutine) {
        const qint64 wanted = state_.goToRoutine->routineIndex;
        state_.goToRoutine.reset();
        orderedSql_ = "SELECT * FROM Routines";
        reopen();
        if (!recordset()->contains(wanted)) {
            state_.prompt->info("Unable to Find Record");
            if (hasRows()) recordset()->moveFirst();
        } else {
            recordset()->setBookmark(wanted);
        }
    } else {
        orderedSql_ = "SELECT * FROM Routines ORDER BY [Event]";
        reopen();
        if (hasRows()) recordset()->moveFirst();
    }
    if (hasRows()) {
        FillTxtBoxes();
    } else {
        ClearTxtBoxes();
        cboEvent->clear();
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
}

void frmRoutines::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (activationHooked_) return;
    activationHooked_ = true;
    onActivation(this, [this] { Form_Activate(); });
    Form_Activate();
}

void frmRoutines::closeEvent(QCloseEvent* e)
{
    if (mode == Mode::Add || mode == Mode::Edit || mode == Mode::Lookup) {
        const auto answer = state_.prompt->message({"Do you want to save the changes to this Routine?", "Dictalyne",
                                                    ui::Buttons::YesNoCancel, ui::Icon::Question, ui::Answer::Yes});
        if (answer == ui::Answer::Yes) cmdSave_Click();
        else if (answer == ui::Answer::No) CancelRecord();
        // Cancelled, or a save that did not go through: the screen stays with the typed values.
        if (mode != Mode::Browse) {
            e->ignore();
            return;
        }
    }
    QWidget::closeEvent(e);
}

void frmRoutines::cmdGrid_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (state_.services) state_.services->openScreen(app::screens::GridRoutines);
    QApplication::restoreOverrideCursor();
}

void frmRoutines::cmdHelp_Click() { app::ShowHelpPage(state_, platform::help::kRoutine); }

void frmRoutines::showDatePicker(bool open)
{
    if (open) MonthView1->setSelectedDate(QDate::currentDate());
    MonthView1->setVisible(open);
    MonthView1->raise();
    cmdDateClose->setVisible(open);
    cmdDateOpen->setVisible(!open);
    if (!open) rtbExclusions->setFocus();
}

void frmRoutines::MonthView1_DateClick(const QDate& d)
{
    datePicked_ = true;
    rtbExclusions->setPlainText((rtbExclusions->toPlainText() + " " + shortDateText(d) + ";").trimmed());
    rtbExclusions->setFocus();
}

void frmRoutines::calendarInStep()
{
    if (!state_.services) return;
    auto* cal = qobject_cast<frmCalendar*>(state_.services->screen(app::screens::frmCalendar));
    if (!cal) return;
    if (hasRows()) cal->LoadRoutines();
    else cal->ClearRoutines();
}

} // namespace calendar
