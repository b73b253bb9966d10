#pragma once
// The expenditure entry screen: one expenditure at a time in description
// order, added, edited under its record lock (typing into the description
// looks one up instead), saved with the balance of the account it is charged
// to, deleted with the charge taken back, printed and moved to the archive.
// The archived expenditure screen is this same class configured by
// `ExpenditureScreenConfig::archive()`.
#include "app/AppState.h"
#include "app/RecordScreen.h"
#include "app/ScreenServices.h"
#include "app/ReportPicker.h"
#include "expenditures/DescriptionList.h"
#include "expenditures/EntryChecks.h"
#include "expenditures/ExpenditurePosting.h"

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;

namespace app {
class MainMDI;
}

namespace grids {
class DropDowns;
}
namespace ui {
class DatePicker;
}

namespace expenditures {

// Everything that tells the entry screen and its archive twin apart.
struct ExpenditureScreenConfig {
    ExpenditureTables tables;
    QString name;              // the screen's name in the main window
    QString caption;
    QString placementPrefix;   // WindowSizing keys
    QString gridScreen;        // the list its Grid button opens
    int helpContext = 0;
    QString builtInReport;     // the picker's first row
    QString reportKey;         // Reports / Dictalyne / key of the stored choice
    QString reportFolder;      // under the program folder
    bool adds = true;          // Add, and the first keystroke on an empty table enters Add
    bool accountLists = true;  // account and payee lists, the balance label, vendor memory, "DO NOT Update" box
    bool disablesWhenEmpty = false;   // an empty table leaves every input disabled
    // The timed refresh of an empty table shows rows added elsewhere meanwhile (else the next activation does).
    bool tickFindsAddedRows = true;
    // The payee, Other and destination lists are read whenever the rows are
    // (else only when the screen opens and after a save).
    bool listsFollowRows = true;
    // Told when the row to be shown has gone meanwhile (the timed refresh says "deleted or archived").
    QString rowGoneOnShow = "Record has been deleted or archived by another screen or user.";
    std::optional<app::GoToExpenditure> app::AppState::*goTo = &app::AppState::goToExpenditure;
    // The description list's height, in twips, for a count of entries.
    int (*descriptionListHeight)(int) = &descriptionListHeightTwips;

    // Where the two screens place some controls differently, in twips.
    struct Place {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Places {
        int categoryLeft = 120;                       // "Expenditure Category", at top 2400
        Place description{2175, 975, 3375, 255};      // the borderless box inside its frame box
        // In the category frame: the destination list, and the travel frame
        // with its captions' tops and the distance box inside it.
        Place destination{4080, 990, 2415, 315};
        Place travelFrame{3000, 960, 3615, 660};
        int destinationCaptionTop = 60;
        Place distance{1080, 330, 855, 285};
        Place closeButton{6405, 5160, 450, 495};      // Close, and Cancel in its place
    };
    Places places{};

    static ExpenditureScreenConfig current();
    static ExpenditureScreenConfig archive();
};

class frmExpenditures : public app::RecordScreen, public app::ChangeListener {
    Q_OBJECT
public:
    frmExpenditures(app::AppState& state, ExpenditureScreenConfig config = ExpenditureScreenConfig::current(),
                    QWidget* parent = nullptr);
    ~frmExpenditures() override;

    const ExpenditureScreenConfig& config() const { return config_; }

    // A list of this program deleted or moved expenditures.
    void changed(app::Change what) override
    {
        if (what == app::Change::Expenditures) rowsChangedHere();
    }

    // Commands by their button names.
    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdCancel_Click() override;
    void cmdDelete_Click() override;
    void cmdArchive_Click();
    void cmdLookup_Click();
    void cmdPrint_Click() override;
    void cmdOpenGrid_Click();
    // Shows the screen's list (current or archived expenditures).
    void showGrid() { openScreen(config_.gridScreen); }

    // The chosen category option's name ("optSupplies"), empty when none.
    QString chosenOption() const;
    void chooseOption(const QString& name);
    QRadioButton* option(const QString& name) const;

    // Controls. `cboAccount` and `cboPaidTo` are lists on the entry screen;
    // on the archive screen the account and payee are the plain boxes
    // `txtAccount` and `txtPaidTo` (and the two combo pointers are null).
    QLineEdit *txtDate, *txtTime, *txtDescription, *txtCost, *txtTax, *txtCheck, *txtReceipt, *txtRemarks,
        *txtDistance;
    QLineEdit* txtAccount;   // the account's text box (the combo's own on the entry screen)
    QLineEdit* txtPaidTo;    // the payee's text box (likewise)
    QComboBox *cboAccount = nullptr, *cboPaidTo = nullptr, *cboOther, *cboDestination;
    QLabel* lblBalance = nullptr;
    QCheckBox *chkPosted, *chkBalance = nullptr;
    QPushButton *cmdFindPrev, *cmdFindNext, *cmdAdd = nullptr, *cmdSave, *cmdDelete, *cmdArchive = nullptr, *cmdPrint,
        *cmdPrintPopup, *cmdGrid, *cmdHelp, *cmdClose, *cmdCancel, *cmdLookup, *cmdOpenGrid, *cmdDateOpen,
        *cmdDateClose;
    QTableWidget* gridDropDown;
    app::ReportPicker* gridReports;
    QScrollBar* VScroll1;
    QCalendarWidget* mvwDate;
    QGroupBox* Frame1;

protected:
    void FillTxtBoxes() override;
    void RefreshTxtBoxes() override;
    void ClearTxtBoxes() override;
    bool CheckFields() override;                   // checkEntry and the deposit question
    void FillFields(data::Recordset&) override {}  // the save writes through ExpenditurePosting
    app::SaveResult WriteRecord() override;
    bool SaveRefused(const app::SaveResult& r) override;
    bool SaveFailed(const data::DbError&) override { return saveFailedKeepingTyped(); }
    bool DeleteAgreed() override;                  // "Update Account Balance?"
    app::Removal RemoveRecord(qint64 key) override;
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    void AfterDelete() override;
    bool GoToWaiting() const override;
    std::optional<qint64> TakeGoTo() override;
    void CameToFront() override { gridReports->fill(); }
    void LoadLists() override;
    void GridCommand() override { showGrid(); }
    void HelpCommand() override;
    void NoRowsShown() override;   // an empty archive: nothing to type into

private:
    void buildControls();
    void bindTheFields();
    void wireFields();
    // The edit-start rules of the boxes that choose their category as they are typed into.
    void travelRule(QWidget* box, const QString& text);
    void otherRule();
    void optionChosen(const QString& name);
    void DisableAllInputs();
    void setAllInputsEnabled(bool on);
    void showBalance();
    void moneyLeft(QLineEdit* box);
    void dateLeft();
    void distanceLeft();
    void accountLeft();
    void FindLastCategoryForVendor();
    // While browsing, the expenditure of the description picked is shown.
    void LoadDescriptionBox(qint64 key);
    // The descriptions could not be read (the file's words): the list opens with nothing, or its page shows no rows.
    void descriptionsUnreadable(const data::DbError& e);
    EntryTexts entryTexts() const;

    ExpenditureScreenConfig config_;
    ExpenditurePosting posting_;
    std::optional<Expenditure> checked_;   // what CheckFields read for the save's write
    bool moveBalance_ = false;             // the delete's answer to "Update Account Balance?"
    // The description list: while browsing every expenditure (a pick shows it), while entering the distinct descriptions.
    DescriptionList descriptionList_;
    grids::DropDowns* descriptions_ = nullptr;
    ui::DatePicker* datePicker_ = nullptr;
    std::map<QString, QRadioButton*> options_;
    bool refreshing_ = false;   // the timed refresh is showing the row again
};

// Registers the expenditure screen and its archive twin with the main window.
void registerExpenditureScreens(app::MainMDI& mdi);

} // namespace expenditures
