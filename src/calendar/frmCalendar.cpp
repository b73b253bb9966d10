#include "calendar/frmCalendar.h"

#include "ui/FileFailures.h"
#include "ui/ControlWatch.h"
#include "ui/ProgramFocus.h"

#include "app/Application.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "app/ScreenNames.h"
#include "app/TimerTicks.h"
#include "output/frmPrintPopup.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/Hourglass.h"
#include "ui/Parts.h"
#include "ui/Pictures.h"
#include "ui/Prompt.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QTextCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace calendar {

namespace {

using ui::Make;

// Where the calendar's commands tell a failure of the file they meet.
ui::PromptOf tellsOf(app::AppState& state)
{
    return [&state] { return state.prompt; };
}

// The picked date and "Routines" on the Day tab's navy heading: white on the
// heading itself. Black boxes of their own stood out on it as patches.
const QString Banner = QStringLiteral("background: transparent; color: white; font-weight: bold;");

} // namespace

// --- building -----------------------------------------------------------------------------

frmCalendar::frmCalendar(app::AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("frmCalendar");
    setWindowTitle("Calendar");
    ui::useScreenFont(this);
    resize(ui::tw(11685), ui::tw(6990));

    ui::buildParts(this, {
        {{Make::Tabs, "SSTab1", "", 120, 120, 7725, 6615}, ui::into(SSTab1)},
        {{Make::Calendar, "MonthView1", "", 8400, 120, 2700, 2370}, ui::into(MonthView1)},
        {{Make::Frame, "Frame1", "Special Notes for the Selected Day", 7920, 2640, 3615, 2175}, ui::into(Frame1),
         "QGroupBox { color: #800000; font-weight: bold; }"},
        {{Make::Notes, "rtbNotes", "", 120, 240, 3375, 1875, "Frame1"}, ui::into(rtbNotes), "font-weight: normal; color: black;"},
        {{Make::Frame, "frame3", "", 8880, 4800, 2055, 735}},
        {{Make::Button, "cmdPrint", "&Print", 120, 160, 975, 495, "frame3"}, ui::into(cmdPrint), {}, [this] { cmdPrint_Click(); }},
        {{Make::Option, "optDay", "Day", 1200, 120, 800, 200, "frame3"}, ui::into(optDay)},
        {{Make::Option, "optWeek", "Week", 1200, 310, 800, 200, "frame3"}, ui::into(optWeek)},
        {{Make::Option, "optMonth", "Month", 1200, 510, 800, 200, "frame3"}, ui::into(optMonth)},
        {{Make::Button, "cmdRoutines", "&Add/Edit Routines", 8880, 5640, 2055, 435}, ui::into(cmdRoutines), {},
         [this] { cmdRoutines_Click(); }},
        {{Make::Button, "cmdHelp", "&Help", 8640, 6240, 855, 495}, ui::into(cmdHelp), {}, [this] { cmdHelp_Click(); }},
        {{Make::Button, "cmdClose", "&Close", 9960, 6240, 1335, 495}, ui::into(cmdClose), {}, [this] { close(); }},
        // The lock banner, raised over the day's boxes.
        {{Make::Caption, "txtStatus", "", 1440, 2400, 2960, 735}, ui::into(txtStatus),
         "background: #FF0000; color: white; font-weight: bold;"},
    }, tellsOf(state_));
    // Print, Help and Close are pictures named by their tool tips; their Alt
    // letters press them from any box of the screen.
    ui::showPicture(cmdPrint, "print", "Print");
    ui::showPicture(cmdHelp, "help", "Help");
    ui::showPicture(cmdClose, "close", "Close");
    ui::altKeys(this, {Qt::Key_P, Qt::Key_H, Qt::Key_C}, [this](int key) {
        (key == Qt::Key_P ? cmdPrint : key == Qt::Key_H ? cmdHelp : cmdClose)->click();
    });
    txtStatus->setAlignment(Qt::AlignCenter);
    txtStatus->setWordWrap(true);
    // A click on the banner reaches the box it covers, whose typing is told the lock as any box's is.
    txtStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtStatus->hide();
    optDay->setChecked(true);
    auto* dayPage = new QWidget;
    SSTab1->addTab(dayPage, "Day (Entry)");
    buildDayTab(dayPage);
    SSTab1->addTab(weekTab = new WeekTab(this), "Week (View Only)");
    SSTab1->addTab(monthTab = new MonthTab(this), "Month (View Only)");
    // Their buttons step the picked date by a week or a month.
    for (auto [b, days, months] : {std::tuple{weekTab->cmdPrevWeek, -7, 0}, {weekTab->cmdNextWeek, 7, 0},
                                   {monthTab->cmdPrevMonth, 0, -1}, {monthTab->cmdNextMonth, 0, 1}})
        connect(b, &QPushButton::clicked, this, ui::guardedCommand(tellsOf(state_), [this, days, months] { stepDate(days, months); }));
    txtStatus->raise();

    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmCalendar::Timer1_Timer);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmCalendar::SSTab1_Click);
    connect(MonthView1, &QCalendarWidget::selectionChanged, this, [this] {
        selectionLoaded_ = true;
        MonthView1_DateClick(MonthView1->selectedDate());
    });
    // A click on the date already picked changes no selection, yet reloads the day.
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (!selectionLoaded_) MonthView1_DateClick(date);
    });
    if (auto* days = MonthView1->findChild<QAbstractItemView*>("qt_calendar_calendarview"))
        ui::onPressed(days->viewport(), [this] { selectionLoaded_ = false; });
    // Paging the small calendar (arrows, month and year lists) moves the picked date with it.
    connect(MonthView1, &QCalendarWidget::currentPageChanged, this, &frmCalendar::MonthView1_PageChange);
    connect(rtbNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (SSTab1->currentIndex() == 0) dayNotes_ = rtbNotes->toPlainText();
        if (loading_ || SSTab1->currentIndex() != 0 || session_->edited()) return;
        claimForChange(rtbNotes);
    });
    // Typing the notes takes the day; the notes of a week or a month are compiled, not typed.
    ui::onTyping(rtbNotes, [this] {
        if (SSTab1->currentIndex() == 0) return claimForChange(rtbNotes);
        state_.prompt->info("Select the Day (Entry) Tab to add or edit Notes.");
        return false;
    });
    // Leaving the day's boxes for anything, another window too, saves the day.
    ui::onFocusLeft(rtbNotes, [this] { UpdateRecords(); }, ui::FocusMoves::Any);

    // The day's store: one row per date, even in a file an older version wrote.
    store_ = std::make_unique<DayStore>(*state_.gDatabase, state_.identity);
    session_ = std::make_unique<DaySession>(*store_);
    try {
        DayStore::ensureOneRowPerDate(*state_.gDatabase);
    } catch (const data::DbError& e) {
        // Safe for a file held elsewhere or not writable: the day's load that
        // follows meets the same file and tells it once, in the file's words.
        if (!ui::isFileFailure(e)) state_.prompt->error("Error: " + e.text());
    }

    // Load: today, the Day tab scrolled to about 7 AM.
    showPicked(QDate::currentDate());
    LoadItAll();
    vsbScrollBar->setValue(int(std::nearbyint(ScrollBarMax * 0.37)));
    Timer1->start();
}

frmCalendar::~frmCalendar()
{
    // Its controls go next, in ~QWidget: the focus leaving a day's box then
    // reaches none of the calendar's handlers.
    ui::stillForTeardown(this);
}

void frmCalendar::buildDayTab(QWidget* page)
{
    ui::buildParts(page, {
        {{Make::Caption, "lblHeading", "  Time             Appointment      Date:", 120, 120, 7335, 285}, {},
         "background: #000040; color: white; font-weight: bold;"},
        {{Make::Caption, "lblDateSelected", "", 3360, 120, 1695, 285}, ui::into(lblDateSelected), Banner},
        {{Make::Caption, "Label1", "Routines", 5400, 120, 1215, 285}, ui::into(Label1), Banner},
        // The rows of the day slide up and down inside the screen area as the bar moves.
        {{Make::Area, "picScreen", "", 120, 360, 7335, 5460}, ui::into(picScreen)},
        {{Make::Area, "picControls", "", 0, 0, 7335, DayTwips, "picScreen"}, ui::into(picControls)},
        {{Make::ScrollBar, "vsbScrollBar", "", 7440, 120, 255, 5715}, ui::into(vsbScrollBar)},
        {{Make::Button, "cmdPrevDay", "<<<  Previous Day", 120, 5880, 1815, 315}, ui::into(cmdPrevDay), {},
         [this] { stepDate(-1, 0); }},
        {{Make::Button, "cmdNextDay", "Next Day  >>>", 5760, 5880, 1815, 315}, ui::into(cmdNextDay), {},
         [this] { stepDate(1, 0); }},
    }, tellsOf(state_));
    // The white divider after "Time" in the heading.
    ui::line(page, "Line1", 1245, 360, 1245, 120, Qt::white);
    // The heading's blanks are narrower in this face than in the one its
    // text was spaced for, so "Appointment" would start under the divider:
    // the text starts further in, by as much as the word needs to stand clear.
    if (auto* heading = page->findChild<QLabel*>("lblHeading")) {
        heading->ensurePolished();
        const int clear = ui::tw(1245) + 4 - heading->x();
        const int before = QFontMetrics(heading->font()).horizontalAdvance("  Time             ");
        if (before < clear) heading->setIndent(clear - before);
    }
    vsbScrollBar->setRange(0, ScrollBarMax);
    vsbScrollBar->setSingleStep(500);
    vsbScrollBar->setPageStep(2400);
    connect(vsbScrollBar, &QScrollBar::valueChanged, this, [this](int v) { setRowsTop(rowsTopOf(v)); });

    // A row per half hour: its time, its appointment box and its routine box.
    // Typing an appointment takes the day; a routine comes only from the routine screen.
    const auto routineTyped = [this] {
        state_.prompt->info("Text cannot be added directly to this text box.  To add a Routine, click the "
                            "Add/Edit Routines button.");
        return false;
    };
    for (int s = 0; s < SlotCount; ++s) {
        const QString shade = shadeIf(isShaded(s));
        const QString look = isShaded(s) ? "Shaded" : "White";
        // The labels read the desktop's clock ("17:30" in Britain, "05:30 PM"
        // in the United States), as the routines beside them and the Week and
        // Month tabs do: one clock on one screen.
        txtTime[s] = new QLabel(" " + shownTimeText(timeText(slotMinutes(s))), picControls);
        ui::place(txtTime[s], 0, slotTop(s), 1095, BoxHeight);
        txtTime[s]->setStyleSheet("border: 1px solid black; font-weight: bold;" + shade);
        auto* box = new CalendarBox(picControls);
        box->setObjectName(QString("txtCalendar%1%2").arg(look).arg(hourOf(s)));
        if (!shade.isEmpty()) box->setStyleSheet("QPlainTextEdit {" + shade + "}");
        txtCalendar[s] = box;
        setBoxHeight(s, BoxHeight);
        ui::onTyping(box, [this, box] { return claimForChange(box); });
        ui::onFocusEntered(box, [this, s] { appointmentFocusIn(s); }, ui::FocusMoves::Any);
        ui::onFocusLeft(box, [this, s] { appointmentFocusOut(s); }, ui::FocusMoves::Any);
        box->onMousePress = [this, s](QMouseEvent* e, int y) { stretchPress(s, e, y); };
        box->onMouseMove = [this, s](QMouseEvent*, int y) { stretchMove(s, y); };
        box->onMouseRelease = [this, s](QMouseEvent*, int) { stretchRelease(s); };
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
            if (!loading_ && !session_->edited()) claimForChange(box);
        });
        txtRoutine[s] = viewBox(picControls, {4170, slotTop(s), 3100, BoxHeight}, shade);
        txtRoutine[s]->setObjectName(QString("txt%1Routine%2").arg(look).arg(hourOf(s)));
        ui::onTyping(txtRoutine[s], routineTyped);
    }
    // Every row lies in front of the rows after it, so a stretched box covers them.
    for (int s = SlotCount - 1; s >= 0; --s) txtCalendar[s]->raise();
}

// --- small helpers --------------------------------------------------------------------------

QDate frmCalendar::pickedDate() const { return MonthView1->selectedDate(); }

void frmCalendar::showPicked(const QDate& date)
{
    const QSignalBlocker quiet(MonthView1);   // showing the date loads nothing
    MonthView1->setSelectedDate(date);
}

void frmCalendar::setBoxText(QPlainTextEdit* box, const QString& text)
{
    // What the screen itself writes into the box the user is in (a refresh
    // of another workstation's save, another day shown, a refused change set
    // back) is no typing: leaving the box afterwards compares with it, so
    // nothing typed means no claim and no save. Comparing with the text the
    // box had when it was entered took the day for nothing, and said another
    // workstation held it when it had taken it since.
    if (boxSlot_ >= 0 && box == txtCalendar[boxSlot_]) boxText_ = text;
    if (box->toPlainText() == text) return;
    // The auto-save can refill the box the user is typing in: the next key
    // lands where the cursor was, not at the start.
    const int at = box->textCursor().position();
    box->setPlainText(text);
    if (box->hasFocus()) {
        QTextCursor c = box->textCursor();
        c.setPosition(std::min<int>(at, int(text.size())));
        box->setTextCursor(c);
    }
}

void frmCalendar::setNotes(const QString& text)
{
    if (rtbNotes->toPlainText() == text) return;
    const Loading quiet(*this);
    rtbNotes->setPlainText(text);
}

void frmCalendar::setRowsTop(int twips)
{
    rowsTop_ = twips;
    picControls->move(0, ui::tw(twips));
}

void frmCalendar::setBoxHeight(int slot, int twips)
{
    txtCalendar[slot]->heightTwips = twips;
    ui::place(txtCalendar[slot], 1080, slotTop(slot), 3100, twips);
}

DayContent frmCalendar::shownContent() const
{
    DayContent c;
    for (int s = 0; s < SlotCount; ++s) c.boxes[s] = {txtCalendar[s]->toPlainText(), txtCalendar[s]->heightTwips};
    c.notes = dayNotes_;
    return c;
}

// --- loading --------------------------------------------------------------------------------

bool frmCalendar::keepsPendingEditOnLeaving()
{
    return !UpdateRecords() && state_.prompt->message(session_->leavingQuestion()) != ui::Answer::Yes;
}

void frmCalendar::stepDate(int days, int months)
{
    MonthView1->setSelectedDate(pickedDate().addDays(days).addMonths(months));
}

void frmCalendar::MonthView1_PageChange(int year, int month)
{
    const QDate picked = pickedDate();
    if (picked.year() == year && picked.month() == month) return;   // the picked date moved the page
    MonthView1->setSelectedDate(pagedDate(picked, year, month));
}

void frmCalendar::MonthView1_DateClick(const QDate& date)
{
    if (session_->edited() && date != session_->date() && keepsPendingEditOnLeaving()) {
        showPicked(session_->date());   // the day whose changes could not be saved stays
        return;
    }
    LoadItAll();
}

void frmCalendar::LoadItAll()
{
    UpdateRecords();
    const QDate picked = pickedDate();
    try {
        session_->load(picked);
    } catch (const data::DbError& e) {
        // The day shown stays whole and picked; with none shown yet, the screen closes.
        state_.prompt->error(app::Application::failureText(e.text()));
        if (session_->date().isValid()) showPicked(session_->date());
        else QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const Loading quiet(*this);
    lblDateSelected->setText(shortDateText(picked));
    ClearTxtBoxes();
    LoadRoutines(true);
    if (session_->rowExists()) FillArray();
    dayNotes_ = session_->stored().notes;
    refreshViews();
}

void frmCalendar::ClearTxtBoxes()
{
    const Loading quiet(*this);
    for (int s = 0; s < SlotCount; ++s) {
        showBox(s, {});
        txtRoutine[s]->clear();
    }
    setNotes({});
    txtStatus->hide();
}

void frmCalendar::FillArray()
{
    const Loading quiet(*this);
    for (int s = 0; s < SlotCount; ++s) showBox(s, session_->stored().boxes[s]);
    ShowBanner();
}

void frmCalendar::showBox(int slot, const SlotBox& box)
{
    setBoxText(txtCalendar[slot], box.text);
    setBoxHeight(slot, box.height);
}

void frmCalendar::showDayNotes(const QString& notes)
{
    dayNotes_ = notes;
    if (SSTab1->currentIndex() == 0) setNotes(notes);
}

void frmCalendar::ShowBanner()
{
    if (session_->heldByAnother()) {
        txtStatus->setText("Locked By:\n" + session_->holder());
        txtStatus->show();
        txtStatus->raise();
    } else {
        // Free, or taken here (a key after Unlock All Records cleared the
        // other's lock): no other workstation's name stands over the boxes.
        txtStatus->hide();
    }
}

void frmCalendar::LoadRoutines(bool told)
{
    try {
        routines_ = readRoutines(*state_.gDatabase);
    } catch (const data::DbError& e) {
        // The routines read before stay shown, never a day without them as if there were none.
        if (told) state_.prompt->error(app::Application::failureText(e.text()));
    }
    // None on a day gone by (dayRoutineBoxes).
    const auto boxes = dayRoutineBoxes(routines_, pickedDate(), QDate::currentDate());
    for (int s = 0; s < SlotCount; ++s) setBoxText(txtRoutine[s], boxes[s]);
}

void frmCalendar::ClearRoutines()
{
    for (CalendarBox* b : txtRoutine) setBoxText(b, {});
}

std::optional<StoredDays> frmCalendar::storedBetween(const QDate& first, const QDate& last) const
{
    try {
        return store_->between(first, last);
    } catch (const data::DbError&) {
        // The views only show the file: they show what they can, and the next refresh reads it again.
        return std::nullopt;
    }
}

void frmCalendar::LoadWeekView()
{
    const QDate picked = pickedDate();
    const auto days = storedBetween(picked, picked.addDays(6));
    const WeekView week = buildWeekView(picked, days.value_or(StoredDays{}), routines_);
    weekStart_ = week.first;
    weekEnd_ = week.last;
    weekTab->showView(week);
}

void frmCalendar::LoadMonthView()
{
    const QDate picked = pickedDate();
    const ViewSpan month = monthSpan(picked);
    const auto days = storedBetween(month.first, month.last);
    monthTab->showView(buildMonthView(picked, days.value_or(StoredDays{}), routines_));
}

void frmCalendar::LoadNotesBox()
{
    const int tab = SSTab1->currentIndex();
    if (tab == 0) {
        Frame1->setTitle(dayNotesTitle(pickedDate()));
        if (!session_->edited()) setNotes(session_->stored().notes);
        return;
    }
    // The week's or the month's notes, compiled day by day.
    const ViewSpan span = tab == 1 ? weekSpan(weekStart_, weekEnd_) : monthSpan(pickedDate());
    Frame1->setTitle(span.notesTitle);
    if (const auto days = storedBetween(span.first, span.last)) setNotes(compiledNotes(*days, span.first, span.last));
}

void frmCalendar::refreshViews()
{
    LoadMonthView();
    LoadWeekView();
    LoadNotesBox();
}

// --- saving and the timer -------------------------------------------------------------------

bool frmCalendar::viewBoxFocused() const
{
    // The routine, week and month boxes are the read-only ones.
    const auto* box = qobject_cast<const CalendarBox*>(QApplication::focusWidget());
    return box && box->isReadOnly() && isAncestorOf(box);
}

bool frmCalendar::UpdateRecords() { return saveDay(false); }

bool frmCalendar::saveDay(bool timed)
{
    if (!session_->edited()) return true;
    // A question of this save is up: the focus leaving for it, and the ticks
    // under it, save nothing until it is answered.
    if (settling_) return false;
    auto saved = session_->save(shownContent());
    // Another workstation saved a box or the notes the user changed: each is
    // asked about, and the day saved as the user then has it.
    while (!saved.clashes.isEmpty()) {
        settleClashes(saved.clashes);
        saved = session_->save(shownContent());
    }
    if (saved.ok) {
        FillArray();
        // The notes as stored too: the next edit counts the day as read from
        // what the screen shows, and the save may have brought another
        // workstation's notes in.
        showDayNotes(session_->stored().notes);
        return true;
    }
    if (timed && saved.busy) {
        // Another workstation's write holds the file: the edit stays on the
        // screen and the next tick tries again; the timer tells the user once
        // the file stays busy.
        ShowBanner();
        throw data::DbError(data::err::Locked, saved.failure);
    }
    // Told once; the edit stays on the screen and is tried again when the day
    // is free. A day another workstation holds is named on the banner, not
    // in a box (leaving the day asks, saying why).
    if (!saved.toldBefore && !saved.heldElsewhere) state_.prompt->message(saved.notice());
    ShowBanner();
    return false;
}

void frmCalendar::settleClashes(const QList<DaySession::Clash>& clashes)
{
    const QScopedValueRollback asking(settling_, true);
    for (const DaySession::Clash& c : clashes) {
        const auto shown = session_->answer(c, state_.prompt->message(c.question), shownContent());
        if (!shown) continue;   // the typing stays
        const Loading quiet(*this);
        if (c.place == DayStore::NotesPlace) showDayNotes(shown->notes);
        else showBox(c.place, shown->boxes[c.place]);
    }
}

void frmCalendar::Timer1_Timer()
{
    if (!state_.networkingEnabled() || closing_ || settling_) return;
    app::runTick(state_, "frmCalendar", [this] {
        if (!viewBoxFocused()) LoadRoutines();
        const auto tick = session_->tick();
        ShowBanner();
        if (tick.refill) {
            FillArray();
            // The day's notes follow the day's boxes, whatever box the user
            // is in: an edit begun from them counts the day as read.
            if (SSTab1->currentIndex() == 0) LoadNotesBox();
        }
        if (!viewBoxFocused() && !session_->edited()) refreshViews();
        if (tick.save && !stretch_.active()) saveDay(true);
    }, [this](const QString& failure) { return session_->tickFailure(failure); });
}

// --- typing, focus and stretching -----------------------------------------------------------

bool frmCalendar::claimForChange(QPlainTextEdit* box)
{
    const auto r = session_->beginEdit();
    if (r.ok) {
        ShowBanner();
        return true;
    }
    state_.prompt->message(r.notice());
    // A refused key never reaches the box; a change that came without one (the
    // box's own menu) is set back to what the day holds, which is what a day
    // not being edited here shows: the text the box had when it was entered
    // may be older (the refresh rewrites the box the user is in), and a box
    // showing it would be saved over the newer text at the next edit.
    if (r.setBack) {
        const Loading quiet(*this);
        const DayContent& held = session_->stored();
        if (box == rtbNotes) setNotes(held.notes);
        else if (const auto at = std::find(txtCalendar.begin(), txtCalendar.end(), box); at != txtCalendar.end())
            setBoxText(box, held.boxes[at - txtCalendar.begin()].text);
    }
    ShowBanner();
    return false;
}

void frmCalendar::keyPressEvent(QKeyEvent* e)
{
    // Esc presses Close, from any box of the screen.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmCalendar::appointmentFocusIn(int slot)
{
    boxText_ = txtCalendar[slot]->toPlainText();
    boxSlot_ = slot;
    if (stretch_.active()) return;
    const int top = rowsTopToShow(rowsTop_, slot);
    if (top != rowsTop_) vsbScrollBar->setValue(scrollValueOf(top));
}

void frmCalendar::appointmentFocusOut(int slot)
{
    CalendarBox* box = txtCalendar[slot];
    // The text is kept as typed, apostrophes included: the day is stored through bound values.
    if (box->toPlainText() == boxText_) return;
    // A day another workstation holds is named on the banner, not in a box:
    // a box coming up as the focus leaves for a button would take that
    // button's click.
    if (!session_->savesOnLeaving()) {
        ShowBanner();
        return;
    }
    if (!session_->edited() && !claimForChange(box)) return;
    UpdateRecords();
}

void frmCalendar::stretchPress(int slot, QMouseEvent* e, int y)
{
    CalendarBox* box = txtCalendar[slot];
    boxText_ = box->toPlainText();
    boxSlot_ = slot;
    if (e->button() == Qt::LeftButton && BoxStretch::onGrip(boxText_, box->heightTwips, y) && claimForChange(box))
        stretch_.begin(slot, shownContent().boxes);
}

void frmCalendar::stretchMove(int slot, int y)
{
    CalendarBox* box = txtCalendar[slot];
    const bool grip = BoxStretch::onGrip(box->toPlainText(), box->heightTwips, y);
    box->viewport()->setCursor(stretch_.active() || grip ? Qt::SizeVerCursor : Qt::IBeamCursor);
    if (stretch_.active()) setBoxHeight(slot, stretch_.follow(box->heightTwips, y));
}

void frmCalendar::stretchRelease(int slot)
{
    if (!stretch_.active()) return;
    setBoxHeight(slot, stretch_.release());
    UpdateRecords();
}

// --- tabs, month buttons, print, help, routines ---------------------------------------------

void frmCalendar::SSTab1_Click(int tab)
{
    UpdateRecords();
    rtbNotes->setReadOnly(tab != 0);
    if (tab == 1) LoadWeekView();
    if (tab == 2) LoadMonthView();
    LoadNotesBox();
}

void frmCalendar::cmdPrint_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintChoice choice = optDay->isChecked() ? PrintChoice::Day
                               : optWeek->isChecked() ? PrintChoice::Week : PrintChoice::Month;
    if (choice == PrintChoice::Day) LoadWeekView();
    MonthView month = monthTab->shownView();
    month.daysInMonth = pickedDate().daysInMonth();
    const QString text = printoutText(choice, weekTab->shownView(), month, rtbNotes->toPlainText());
    QApplication::restoreOverrideCursor();

    output::frmPrintPopup dialog(state_, this);
    dialog.RichTextBox1->setPlainText(text);
    if (printerFactory) dialog.printerFactory = printerFactory;
    if (printDialogRunner) printDialogRunner(dialog);
    else dialog.exec();
    if (dialog.printerMissing())
        state_.prompt->error("A system printer was not located. You will not be able to print the Calendar");
}

void frmCalendar::cmdHelp_Click() { app::ShowHelpPage(state_, platform::help::kCalendar); }

void frmCalendar::cmdRoutines_Click()
{
    ui::Hourglass wait;
    if (state_.services) state_.services->openScreen(app::screens::frmRoutines);
}

void frmCalendar::Form_Activate()
{
    if (state_.services && state_.services->screen(app::screens::frmRoutines))
        state_.services->closeScreen(app::screens::frmRoutines);
    LoadRoutines();
}

void frmCalendar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (activationHooked_) return;
    activationHooked_ = true;
    ui::onScreenActivation(this, [this] { Form_Activate(); });
}

void frmCalendar::closeEvent(QCloseEvent* e)
{
    if (session_->edited() && keepsPendingEditOnLeaving()) {
        e->ignore();
        return;
    }
    closing_ = true;
    Timer1->stop();
    QWidget::closeEvent(e);
}

} // namespace calendar
