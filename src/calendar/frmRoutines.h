#pragma once
// "Routine Event Scheduler": the record screen over table `Routines` (title,
// start time, duration, weekdays and the dates left out), on the record-screen
// base. After a save or a delete an open calendar shows the routines again.
// An add, edit or lookup under way stays, an edit's lock held, while the user
// is at another screen or program; closing the screen asks about an add or
// edit first (save, drop or stay), as on every record screen, and what is
// still under way after the answer (a lookup too) is then cancelled, an
// edit's lock given back.
#include "app/RecordScreen.h"

#include <QDate>
#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace calendar {

struct RoutineFields;

class frmRoutines : public app::RecordScreen {
    Q_OBJECT
public:
    explicit frmRoutines(app::AppState& state, QWidget* parent = nullptr);

    QComboBox *cboEvent, *cboTime, *cboDuration;
    std::array<QCheckBox*, 7> chkDay{};     // chkSunday ... chkSaturday
    QPlainTextEdit* rtbExclusions;
    QPushButton *cmdDateOpen, *cmdDateClose;
    QCalendarWidget* MonthView1;
    QPushButton *cmdLookup, *cmdFindPrev, *cmdFindNext, *cmdAdd, *cmdSave, *cmdDelete, *cmdGrid, *cmdHelp, *cmdClose,
        *cmdCancel;

    void Form_Activate();
    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdDelete_Click() override;
    void cmdLookup_Click();
    void cmdGrid_Click();
    void cmdHelp_Click();
    void MonthView1_DateClick(const QDate& d);
    void LoadcboEvent();

protected:
    bool CheckFields() override;
    bool SaveFailed(const data::DbError&) override;
    void LoadLists() override { LoadcboEvent(); }
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    void GridCommand() override { cmdGrid_Click(); }
    void HelpCommand() override { cmdHelp_Click(); }
    bool GoToWaiting() const override;
    std::optional<qint64> TakeGoTo() override;
    void ShowOnFront() override { Form_Activate(); }
    void NoRowsShown() override;
    void AfterCancel(app::Mode was) override;

private:
    void buildControls();
    void eventChosen(int index);
    RoutineFields typed() const;
    ui::DatePicker* picker_ = nullptr;
    QString orderedSql_ = "SELECT * FROM Routines ORDER BY [Event]";
    QList<QDate> checkedExclusions_;
    bool datePicked_ = false;
};

} // namespace calendar
