#pragma once
// The money accounts screen: one account at a time in designation order,
// added, edited under its record lock (a changed designation is carried into
// every expenditure charged to it in the same transaction), deleted; below it
// the activity of the shown account (AccountActivity: ten rows a page, its
// sort and column panels, posting mode's ticks of the expenditures that have
// cleared). The Reconcile button opens the account status pop-up
// (frmPopupAccount).
#include "accounts/AccountActivity.h"
#include "accounts/AccountBook.h"
#include "app/RecordScreen.h"
#include "app/ReportPicker.h"

#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {
class MainMDI;
}
namespace grids {
class ListView;
class SortSearch;
}

namespace accounts {


class frmAccounts : public app::RecordScreen {
    Q_OBJECT
public:
    explicit frmAccounts(app::AppState& state, QWidget* parent = nullptr);
    ~frmAccounts() override;

    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdCancel_Click() override;
    void cmdDelete_Click() override;
    void cmdFindNext_Click() override;
    void cmdFindPrev_Click() override;
    void cmdUpdate_Click();      // posting mode
    void cmdRefGrid_Click();
    void cmdGoTo_Click();
    void cmdReconcile_Click();
    void cmdPrint_Click() override;
    void cmdSortGrid_Click();    // the sort, filter and sum panel
    void cmdCustomize_Click();   // the column chooser panel
    void cboAccount_Click();     // a pick from the designation list

    bool posting() const { return activity_->posting(); }
    // An add or an edit, and posting ticks not yet saved: closing the screen
    // or the program asks about them, Yes saves them (cmdSave_Click).
    bool workUnderWay() const override;
    PostingSession& session() { return activity_->session(); }
    grids::ListView* activity() const { return activity_->list(); }
    QString shownDesignation() const { return activity_->pinned(); }
    SortAndColumnPanels& panels() const { return activity_->panels(); }
    grids::SortSearch& sortSearch() const { return activity_->sortSearch(); }
    grids::ColumnChooser& chooser() const { return panels().chooser(); }

    QComboBox* cboAccount;
    QLineEdit *txtDesignation;   // the designation box's text
    QRadioButton *optChecking, *optCredit, *optCash;
    QLineEdit *txtBalance, *txtCredit, *txtExpiration, *txtName, *txtStreet, *txtCity, *txtState, *txtCode;
    QPushButton *cmdFindPrev, *cmdFindNext, *cmdAdd, *cmdSave, *cmdDelete, *cmdPrint, *cmdPrintPopup, *cmdHelp,
        *cmdClose, *cmdCancel, *cmdReconcile, *cmdGoTo, *cmdRefGrid, *cmdUpdate, *cmdSortGrid, *cmdCustomize;
    app::ReportPicker* gridReports;
    QFrame* frmPopupSort;         // "Sort Activity Grid Columns" and "Filter Activity Grid Columns"
    QFrame* frmpopupColumns;      // "Add/Remove Columns"
    QPushButton* Command5;        // closes the sort and filter panel

protected:
    void FillTxtBoxes() override;
    void ClearTxtBoxes() override;
    bool CheckFields() override;                     // the amounts; the designation is checked by AccountBook
    void FillFields(data::Recordset&) override {}    // the save writes through AccountBook
    app::SaveResult WriteRecord() override;
    bool SaveRefused(const app::SaveResult& r) override;
    bool SaveFailed(const data::DbError&) override { return saveFailedKeepingTyped(); }
    void AfterSave(qint64 index) override;
    void AfterCancel(app::Mode was) override;
    app::Removal RemoveRecord(qint64 key) override;
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    void AfterDelete() override;
    void RowGoneOnEdit() override;
    void TimerTick() override;
    void closeEvent(QCloseEvent* e) override;
    // Esc presses the column panel's Cancel while the panel is open, and
    // nothing else: this screen is closed by its Close button.
    void keyPressEvent(QKeyEvent* e) override;
    void Activated() override;
    void Deactivated() override;
    void LoadLists() override;       // the designation list
    void HelpCommand() override;

private:
    void buildControls();
    void bindTheFields();
    void wireFields();
    // The amount in a money box (none when empty); what is no amount is told and focused: false.
    bool readAmount(QLineEdit* box, std::optional<data::Currency>& amount);
    void moneyLeft(QLineEdit* box);
    void pinShown();   // the activity shows the shown account's rows, newest first
    void showFirstOrClear();   // and the activity pinned to the account shown
    void step(bool forward);
    void endPosting();
    std::optional<QString> type() const;   // none: no option ticked, the stored type stays

    AccountBook book_;
    std::optional<AccountFields> checked_;   // what CheckFields read for the save's write
    std::unique_ptr<AccountActivity> activity_;
    FilledBalance balanceFilled_;
};

// Registers the accounts screen with the main window.
void registerAccountScreen(app::MainMDI& mdi);

} // namespace accounts
