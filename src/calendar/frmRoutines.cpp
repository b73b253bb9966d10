#include "calendar/frmRoutines.h"

#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "calendar/CalendarViews.h"
#include "calendar/RoutineRecord.h"
#include "calendar/Routines.h"
#include "data/Currency.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/Hourglass.h"
#include "ui/Layout.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

namespace calendar {

using app::Mode;

frmRoutines::frmRoutines(app::AppState& state, QWidget* parent) : RecordScreen(state, "Routines", parent)
{
    setObjectName("frmRoutines");
    setWindowTitle("Routine Event Scheduler");
    ui::useScreenFont(this);
    // Of one size: its window is 5805 twips wide and 6540 high, title bar and
    // borders included (registerCalendarScreens); the screen takes the inside.
    setFixedSize(ui::tw(5805), ui::tw(6540));
    rowGoneOnShow = "Record has been deleted by another user.";
    addCaption = "Add Event";
    announces = app::Change::Routines;   // an open calendar shows the routines again
    afterDeleteShowsFollowing = true;
    ownLockWaitsForTick = true;
    buildControls();
    useGoToActivation();
    LoadRows();
    RestoreButtons();
    mode = Mode::Browse;
}

void frmRoutines::buildControls()
{
    using ui::Make;
    std::vector<ui::Control> layout = {
        {Make::BoldFrame, "frame1", "Routine Event", 480, 480, 4695, 2055},
        // Each caption ends at its box: in this face the captions are wider
        // than the room left of their boxes' places.
        {Make::RightCaption, "", "Event:", 30, 360, 1020, 300, "frame1"},
        {Make::EditList, "cboEvent", "", 1080, 360, 3375, 315, "frame1", 255},
        {Make::Caption, "lblStartTime", "Start Time:", 240, 840, 840, 300, "frame1"},
        {Make::List, "cboTime", "", 1080, 840, 1335, 315, "frame1"},
        {Make::Caption, "lblDuration", "Duration:", 2640, 840, 720, 300, "frame1"},
        {Make::List, "cboDuration", "", 3360, 840, 1095, 315, "frame1"},
    };
    // chkSunday ... chkSaturday under "Su" ... "Sa".
    const auto dayBox = [](int d) { return "chk" + QLocale::c().dayName(d == 0 ? 7 : d); };
    for (int d = 0; d < 7; ++d) {
        layout.push_back({Make::Caption, "", weekdayCode(d + 1), 840 + 480 * d, 1320, 400, 240, "frame1"});
        layout.push_back({Make::Check, dayBox(d), "", 840 + 480 * d, 1560, 255, 255, "frame1"});
    }
    layout.push_back({Make::BoldFrame, "frame2", "Exclude the following Dates", 480, 2640, 4695, 1935});
    layout.push_back({Make::Notes, "rtbExclusions", "", 120, 360, 4260, 1095, "frame2"});
    // The example date in the region's short form ("4/5/03" in the United States).
    const QString example = data::userLocale().toString(QDate(2003, 4, 5), QLocale::ShortFormat);
    layout.push_back({Make::Caption, "lblHint",
                      "Ensure a semi-colon follows after each Date Entry.  For Example, " + example + ";", 600, 1460,
                      3735, 440, "frame2"});
    const ui::Controls c = ui::build(this, layout);
    c.take<QComboBox>({{&cboEvent, "cboEvent"}, {&cboTime, "cboTime"}, {&cboDuration, "cboDuration"}});
    for (int d = 0; d < 7; ++d) chkDay[d] = c.get<QCheckBox>(dayBox(d));
    rtbExclusions = c.get<QPlainTextEdit>("rtbExclusions");
    // The box holds dates and semicolons only: Tab moves on, as in every other box.
    rtbExclusions->setTabChangesFocus(true);
    c["lblHint"]->setStyleSheet("color: #800000;");
    c.get<QLabel>("lblHint")->setWordWrap(true);
    cboTime->addItem(QString());
    // The start times as the region writes them; the row keeps the fixed form.
    for (const QString& t : startTimeTexts()) cboTime->addItem(shownTimeText(t));
    cboDuration->addItem(QString());
    // The lengths as the region writes a number; the row keeps the fixed form.
    for (const QString& d : durationTexts()) cboDuration->addItem(shownDurationText(d));
    // The longest length shows whole in the box's designed width, in a smaller type where
    // this face needs it; the captions beside the lists likewise.
    ui::fitListFont(cboDuration);
    for (const char* caption : {"lblStartTime", "lblDuration"})
        ui::fitLabelFont(c.get<QLabel>(caption), c.get<QLabel>(caption)->font().pointSizeF());

    picker_ = new ui::DatePicker(c["frame2"], {4360, 370, 260, 1065}, this, {2400, 600}, "MonthView1");
    cmdDateOpen = picker_->cmdDateOpen;
    cmdDateClose = picker_->cmdDateClose;
    MonthView1 = picker_->calendar;
    picker_->picked = [this](const QDate& d) { MonthView1_DateClick(d); };
    picker_->closed = [this] { rtbExclusions->setFocus(); };

    using namespace app;
    useCommands(asPictures({
        {.name = "cmdLookup", .caption = "&Lookup Entered Event", .left = 480, .top = 120, .width = 2895,
         .height = 325, .altKey = Qt::Key_L, .shown = LookingUp | LookingUpHeld,
         .run = [this] { cmdLookup_Click(); }, .into = &cmdLookup},
        {.name = "cmdFindPrev", .caption = "<", .left = 240, .top = 4800, .width = 615, .height = 495,
         .altKey = Qt::Key_V, .enabled = BrowsingRows, .run = [this] { cmdFindPrev_Click(); },
         .into = &cmdFindPrev},
        {.name = "cmdFindNext", .caption = ">", .left = 960, .top = 4800, .width = 615, .height = 495,
         .altKey = Qt::Key_X, .enabled = BrowsingRows, .run = [this] { cmdFindNext_Click(); },
         .into = &cmdFindNext},
        {.name = "cmdAdd", .caption = "&Add", .left = 1680, .top = 4800, .width = 855, .height = 495,
         .altKey = Qt::Key_A, .shown = Browsing, .run = [this] { cmdAdd_Click(); }, .into = &cmdAdd},
        {.name = "cmdSave", .caption = "&Save", .left = 1680, .top = 4800, .width = 855, .height = 495,
         .altKey = Qt::Key_S, .shown = Adding | Editing | LookingUp, .run = [this] { cmdSave_Click(); },
         .into = &cmdSave},
        {.name = "cmdDelete", .caption = "&Delete", .left = 2640, .top = 4800, .width = 855, .height = 495,
         .altKey = Qt::Key_D, .enabled = BrowsingRows, .run = [this] { cmdDelete_Click(); },
         .into = &cmdDelete},
        {.name = "cmdGrid", .caption = "&Grid", .left = 3600, .top = 4800, .width = 855, .height = 495,
         .altKey = Qt::Key_G, .enabled = Browsing, .run = [this] { cmdGrid_Click(); }, .into = &cmdGrid},
        {.name = "cmdHelp", .caption = "&Help", .left = 4560, .top = 4800, .width = 855, .height = 495,
         .altKey = Qt::Key_H, .run = [this] { cmdHelp_Click(); }, .into = &cmdHelp},
        // Closing asks about an add or edit under way first (the screen's
        // frame); what the user lets go is cancelled and its lock given back:
        // a lock left in the row with nobody working under it would keep every
        // other workstation out of the routine.
        {.name = "cmdClose", .caption = "&Close", .left = 2160, .top = 5400, .width = 1335, .height = 495,
         .altKey = Qt::Key_C, .shown = Browsing, .run = [this] { close(); }, .into = &cmdClose},
        {.name = "cmdCancel", .caption = "Cancel", .left = 2160, .top = 5400, .width = 1335, .height = 495,
         .altKey = Qt::Key_N, .shown = Changing, .run = [this] { cmdCancel_Click(); }, .into = &cmdCancel},
    }));
    picker_->closeWhenFocused({cmdAdd, cmdCancel, cmdDelete, cmdFindNext, cmdFindPrev, cmdGrid, cmdHelp, cmdSave});
    placeStatusLabels(ui::twipRect(3600, 0, 1815, 405), ui::twipRect(3690, 75, 1815, 375));
    lblStatus()->raise();

    // The row's columns as the boxes show them: typing a title looks a
    // routine up, while a title picked from the list shows its routine
    // (eventChosen): the pick writes the title into the box, which is no
    // typing, so it neither starts a lookup nor renames the routine shown.
    // Every other field starts an edit under the lock, the dates while
    // browsing only (a date picked starts one in a lookup too).
    const auto days = [this] { return routineColumns(typed(), {}).days; };
    std::vector<app::Field> fields = {
        {"Event", cboEvent, app::FieldKind::Text, app::Typing::LooksUpByTyping},
        {"Time", cboTime, app::FieldKind::Time, app::Typing::Edits,
         [](const QVariant& v) { return QVariant(shownTimeText(v.toString())); },
         [this] { return routineColumns(typed(), {}).time; }},
        {"Duration", cboDuration, app::FieldKind::Text, app::Typing::Edits,
         [](const QVariant& v) { return QVariant(shownDurationText(v.toString())); },
         [this] { return routineColumns(typed(), {}).duration; }},
    };
    for (int d = 0; d < 7; ++d)
        fields.push_back({"Days", chkDay[d], app::FieldKind::Check, app::Typing::Edits,
                          [d](const QVariant& v) { return QVariant(daysTicked(v.toString())[d]); }, days});
    fields.push_back({"Exclusions", rtbExclusions, app::FieldKind::Text, app::Typing::EditsWhileBrowsing,
                      [](const QVariant& v) { return QVariant(routineFields({}, {}, {}, {}, v).exclusions); },
                      [this] { return routineColumns(typed(), checkedExclusions_).exclusions; }});
    bindFields(std::move(fields));
    connect(rtbExclusions, &QPlainTextEdit::textChanged, this, [this] {
        if (!datePicked_) return;
        datePicked_ = false;
        SetAddEditMode();
    });
    connect(cboEvent, &QComboBox::activated, this, &frmRoutines::eventChosen);
}

std::unique_ptr<data::Recordset> frmRoutines::OpenRecordset()
{
    return std::make_unique<data::Recordset>(state_.gDatabase, orderedSql_);
}

RoutineFields frmRoutines::typed() const
{
    RoutineFields f{cboEvent->currentText(), storedTimeText(cboTime->currentText()),
                    storedDurationText(cboDuration->currentText()), {}, {}};
    for (int d = 0; d < 7; ++d) f.days[d] = chkDay[d]->isChecked();
    return f;
}

void frmRoutines::LoadcboEvent()
{
    QStringList titles;
    try {
        titles = routineTitles(*state_.gDatabase);
    } catch (const data::DbError&) {
        return;   // Safe: the list keeps the titles read before; the routines' own read tells the failure.
    }
    const QString text = cboEvent->currentText();
    Filling f(*this);
    cboEvent->clear();
    cboEvent->addItems(titles);
    ui::setBoxText(cboEvent->lineEdit(), text);
}

void frmRoutines::NoRowsShown()
{
    Filling f(*this);
    cboEvent->clear();
}

void frmRoutines::eventChosen(int index)
{
    const QString title = cboEvent->itemText(index);
    if (mode != Mode::Browse || !hasRows() || title.isEmpty()) return;
    // The list and the routines are both in title order, so an entry's place is
    // its routine's place: each of two routines of one title has its own entry.
    // Another routine at that place leaves the screen where it stood.
    data::Recordset* rs = recordset();
    std::optional<qint64> was;
    try {
        was = rs->bookmark();
        if (index < rs->recordCount()) {
            rs->setAbsolutePosition(index);
            if (rs->text("Event") == title) {
                FillTxtBoxes();
                return;
            }
        }
    } catch (const data::DbError&) {
        // Safe: the routine at that place cannot be read; the title decides below, and tells a failure.
    }
    if (was) backTo(*was);
    // A title renamed or deleted elsewhere since the list was read shows the first routine.
    showRowWhere("Event", title, "Unable to find the selected Event", "Unable to find the selected Event.");
}

void frmRoutines::cmdAdd_Click()
{
    BeginAdd();
    cboEvent->setFocus();
}

bool frmRoutines::CheckFields()
{
    if (const QString why = checkFields(typed()); !why.isEmpty()) {
        state_.prompt->info(why);
        if (why.startsWith("The Title")) cboEvent->setFocus();
        return false;
    }
    // An entry that is not a date is refused, not dropped: dropped, the day
    // the user meant to leave out would silently keep its routine.
    const ExclusionList read = readTypedExclusions(rtbExclusions->toPlainText());
    if (!read.ok()) {
        state_.prompt->info(badExclusionMessage(read.badEntry));
        rtbExclusions->setFocus();
        return false;
    }
    checkedExclusions_ = read.dates;
    return true;
}

void frmRoutines::AfterCancel(Mode was)
{
    RecordScreen::AfterCancel(was);
    // Also when a Save that found the lock gone cancels: the next title is typed here.
    cboEvent->setFocus();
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
    if (mode == Mode::Lookup && !takeEditForSave()) return;
    SaveRecord();
}

void frmRoutines::cmdDelete_Click()
{
    DeleteRecord({"Are you sure you want to delete this record?", "Unable to execute record deletion. Try again."});
}

void frmRoutines::cmdLookup_Click()
{
    lookUp({.column = "Event",
            .typed = cboEvent->currentText(),
            .field = cboEvent,
            .askText = "Enter an Event Title to be searched",
            .notFound = "Unable to find the entered Event Title",
            .failed = "Unable to find the entered Event Title.",
            .orHolding = true,
            .focusOnExactHit = false});
}

bool frmRoutines::GoToWaiting() const { return state_.goToRoutine.has_value(); }

std::optional<qint64> frmRoutines::TakeGoTo()
{
    if (!GoToWaiting()) return std::nullopt;
    const qint64 wanted = state_.goToRoutine->routineIndex;
    state_.goToRoutine.reset();
    return wanted;
}

void frmRoutines::Form_Activate()
{
    // Coming to the front while browsing: an add, edit or lookup under way
    // was kept as it was left, at another screen or another program alike,
    // and the base does not come here for it (it never replaces pending work).
    const std::optional<qint64> wanted = TakeGoTo();
    // A go-to shows the table in its own order, the one the list numbers it in.
    orderedSql_ = wanted ? "SELECT * FROM Routines" : "SELECT * FROM Routines ORDER BY [Event]";
    showOnActivation(wanted);
}

void frmRoutines::cmdGrid_Click()
{
    ui::Hourglass wait;
    if (state_.services) state_.services->openScreen(app::screens::GridRoutines);
}

void frmRoutines::cmdHelp_Click() { app::ShowHelpPage(state_, platform::help::kRoutine); }

void frmRoutines::MonthView1_DateClick(const QDate& d)
{
    datePicked_ = true;
    rtbExclusions->setPlainText((rtbExclusions->toPlainText() + " " + shortDateText(d) + ";").trimmed());
    rtbExclusions->setFocus();
}

} // namespace calendar
