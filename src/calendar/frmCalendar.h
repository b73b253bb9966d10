#pragma once
// "Calendar": the day's 48 half-hour appointment boxes with the routines
// beside them, the week and month views, the day's notes, the printout and
// the 3000 ms refresh. The data side (the day's text, the lock, the save, the
// routine placement) lives in DaySession, DayStore and the view builders;
// this screen shows what they say and passes the user's keys and mouse on.
#include "app/AppState.h"
#include "app/ScreenServices.h"
#include "calendar/CalendarBox.h"
#include "calendar/DayGeometry.h"
#include "calendar/ViewTabs.h"
#include "calendar/DaySession.h"
#include "calendar/Routines.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class QPrinter;

namespace output { class frmPrintPopup; }

namespace calendar {

class frmCalendar : public QWidget, public app::ChangeListener {
    Q_OBJECT
public:
    explicit frmCalendar(app::AppState& state, QWidget* parent = nullptr);
    ~frmCalendar() override;

    // The controls, by the names the calendar has always used.
    QTabWidget* SSTab1;
    QCalendarWidget* MonthView1;
    QGroupBox* Frame1;
    QPlainTextEdit* rtbNotes;
    QPushButton *cmdPrint, *cmdRoutines, *cmdHelp, *cmdClose;
    QRadioButton *optDay, *optWeek, *optMonth;
    QLabel* txtStatus;
    QTimer* Timer1;
    // Day tab
    QLabel *lblDateSelected, *Label1;
    QWidget *picScreen, *picControls;
    QScrollBar* vsbScrollBar;
    QPushButton *cmdPrevDay, *cmdNextDay;
    std::array<QLabel*, 48> txtTime{};              // time labels in slot order
    std::array<CalendarBox*, 48> txtCalendar{};     // appointment boxes in slot order
    std::array<CalendarBox*, 48> txtRoutine{};      // routine boxes in slot order
    // The Week and Month tabs
    WeekTab* weekTab;
    MonthTab* monthTab;

    // Operations the routine screen calls. The routines read again and shown
    // for the picked day; a file that cannot give them leaves those read
    // before, and with `told` the user hears why.
    void LoadRoutines(bool told = false);
    void ClearRoutines();
    void changed(app::Change what) override
    {
        if (what == app::Change::Routines) LoadRoutines();
    }

    // Handlers, public so that tests drive them as the user does.
    void Timer1_Timer();
    void cmdPrint_Click();
    void cmdRoutines_Click();
    void cmdHelp_Click();
    void SSTab1_Click(int tab);
    void MonthView1_DateClick(const QDate& date);
    void MonthView1_PageChange(int year, int month);
    void Form_Activate();
    void stepDate(int days, int months);

    // Saves a pending edit of the shown day; false when it could not be saved.
    bool UpdateRecords();

    const DaySession& session() const { return *session_; }
    QDate pickedDate() const;
    // The printer the printout goes to (the system's by default).
    std::function<std::unique_ptr<QPrinter>()> printerFactory;
    // Runs the print options dialog (modal by default); tests press its buttons.
    std::function<void(output::frmPrintPopup&)> printDialogRunner;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // UpdateRecords; the timer's save (`timed`) leaves a busy file to the timer.
    bool saveDay(bool timed);
    // The small calendar shows `date` as picked, without loading it.
    void showPicked(const QDate& date);
    void buildDayTab(QWidget* page);
    void LoadItAll();
    void FillArray();
    void ShowBanner();
    void ClearTxtBoxes();
    // The Week and Month tabs built whole (appointments and routines), then
    // shown: a box is written only when its text changed.
    void LoadWeekView();
    void LoadMonthView();
    void LoadNotesBox();
    // The stored days from first to last; none when the file cannot be read.
    std::optional<StoredDays> storedBetween(const QDate& first, const QDate& last) const;
    void refreshViews();
    void setBoxText(QPlainTextEdit* box, const QString& text);
    void setNotes(const QString& text);
    // A box of the day, and the day's notes (shown while the Day tab is), as the screen writes them.
    void showBox(int slot, const SlotBox& box);
    void showDayNotes(const QString& notes);
    void setRowsTop(int twips);
    void setBoxHeight(int slot, int twips);
    DayContent shownContent() const;
    // The lock test and claim before a key or change in a box of the day;
    // false (the user told why) when the change is refused.
    bool claimForChange(QPlainTextEdit* box);
    void appointmentFocusIn(int slot);
    void appointmentFocusOut(int slot);
    void stretchPress(int slot, QMouseEvent* e, int y);
    void stretchMove(int slot, int y);
    void stretchRelease(int slot);
    bool keepsPendingEditOnLeaving();
    // Asks the session's question about each box or the notes another
    // workstation saved while the user changed it, and shows what the
    // session makes of the answer (the typing kept, or the other's value).
    void settleClashes(const QList<DaySession::Clash>& clashes);
    // The user is in a routine, week or month box: the refresh leaves them as shown.
    bool viewBoxFocused() const;

    app::AppState& state_;
    std::unique_ptr<DayStore> store_;
    std::unique_ptr<DaySession> session_;
    QList<Routine> routines_;
    QDate weekStart_, weekEnd_;
    bool loading_ = false;          // myMode "Loading"
    // While one lives the screen fills its own boxes: their changes claim no edit.
    struct Loading {
        explicit Loading(frmCalendar& s) : s_(s), was_(s.loading_) { s_.loading_ = true; }
        ~Loading() { s_.loading_ = was_; }
        frmCalendar& s_;
        bool was_;
    };
    BoxStretch stretch_;
    bool selectionLoaded_ = false;  // the press under way changed the picked date (and reloaded)
    QString boxText_;               // myBoxText
    int boxSlot_ = -1;              // the appointment box boxText_ is the text of
    QString dayNotes_;              // the day's notes while another tab shows the compiled list
    int rowsTop_ = 0;
    bool activationHooked_ = false;
    bool closing_ = false;
    bool settling_ = false;         // a save's question about another workstation's change is up
};

} // namespace calendar
