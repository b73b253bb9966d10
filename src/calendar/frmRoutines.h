#pragma once
// "Routine Event Scheduler": the record screen over table `Routines` (title,
// start time, duration, weekdays and the dates left out), on the record-screen
// base. After a save or a delete an open calendar shows the routines again.
#include "app/RecordScreen.h"

#include <QDate>
#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace calendar {

class frmRoutines : public app::RecordScreen {
    Q_OBJECT
public:
    explicit frmRoutines(app::AppState& state, QWidget* parent = nullptr);

    QPushButton* cmdLookup;
    QComboBox *cboEvent, *cboTime, *cboDuration;
    std::array<QCheckBox*, 7> chkDay{};     // chkSunday ... chkSaturday
    QPlainTextEdit* rtbExclusions;
    QPushButton *cmdDateOpen, *cmdDateClose;
    QCalendarWidget* MonthView1;
    QPushButton *cmdFindPrev, *cmdFindNext, *cmdAdd, *cmdSave, *cmdDelete, *cmdGrid, *cmdHelp, *cmdClose, *cmdCancel;

    void Form_Activate();
    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdCancel_Click() override { CancelRecord(); }
    void cmdDelete_Click() override;
    void cmdLookup_Click();
    void cmdFindNext_Click() override { step(true); }
    void cmdFindPrev_Click() override { step(false); }
    void cmdGrid_Click();
    void cmdHelp_Click();
    // The screen's Alt-key commands.
    void MonthView1_DateClick(const QDate& d);
    void LoadcboEvent();
    // The Index of the routine shown (0 when none).
    qint64 shownIndex() const;

protected:
    void FillTxtBoxes() override;
    void ClearTxtBoxes() override;
    bool CheckFields() override;
    void FillFields(data::Recordset& rs) override;
    void RestoreButtons() override;
    void ShowEditButtons() override;
    void ShowLookupButtons() override;
    bool SaveFailed(const data::DbError&) override;
    void AfterSave(qint64 index) override;
    void AfterDelete() override;
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    void closeEvent(QCloseEvent* e) override;
    void GridCommand() override { cmdGrid_Click(); }
    void HelpCommand() override { cmdHelp_Click(); }
    void showEvent(QShowEvent* e) override;

private:
    void step(bool forward);
    void eventChosen(int index);
    void setEditButtons(bool lookup, bool heldByAnother);
    void showDatePicker(bool open);
    void calendarInStep();
    void fieldChanged(const QString& column, const QString& text);
    QString orderedSql_ = "SELECT * FROM Routines ORDER BY [Event]";
    QList<QDate> checkedExclusions_;
    bool datePicked_ = false;
    bool activationHooked_ = false;
    int deletedPosition_ = 0;
};

} // namespace calendar
