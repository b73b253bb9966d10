#pragma once
// The Main Screen: one child window with four tabs. "Run Invoice" and
// "Check Document" belong to the counting side, which fills the two pages this
// screen hands out (countingHost); "Client Settings" is the record screen over
// Clients and "My Settings" (MySettingsTab) the user's own business details,
// numbering, tax rate, networking switch and logo.
#include "app/RecordScreen.h"
#include "app/ReportPicker.h"
#include "app/ScreenServices.h"
#include "clients/ClientLogic.h"
#include "clients/MySettingsTab.h"
#include "counting/MainScreenAccess.h"

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace clients {

// The neighbours the Main Screen opens through the program's services
// (state.services): the clients list, the payments list (with
// app::ClientPayments), the payment pop-up (app::PaymentFor), the label form,
// the counting settings, the help page and the client reports. A button whose
// neighbour does not exist stays disabled.
class frmMainScreen : public app::RecordScreen,
                      public app::GoToTarget,
                      public app::DatabaseHolder,
                      public app::ChangeListener {
    Q_OBJECT
public:
    explicit frmMainScreen(app::AppState& state, QWidget* parent = nullptr);
    ~frmMainScreen() override;

    // app::MainScreenTab shows that tab; app::GoToClient the clients tab (the
    // client itself is taken from state.goToClient as the screen activates).
    void takeGoTo(const app::GoTo& request) override;

    // A list of this program deleted clients, or took away invoices or
    // payments (which move a client's Balance and last payment); a restore
    // brought another logo.
    void changed(app::Change what) override;

    // ---- What other screens call ----
    // The database maintenance dialogs take the database away and give it back.
    void UnloadMyDB();
    void LoadMyDB();                      // throws data::DbError; the caller reports it
    // The client shown when the database was put away, shown again when it comes back.
    qint64 keptClient() const { return keptClient_; }
    // The same through the program's services (closing the other screens
    // first shows the first client again, so the client is noted before).
    void keepShownRow() override { placeKept_ = shownIndex(); }
    void letGoOfDatabase() override;
    void takeDatabaseBack() override { LoadMyDB(); }
    // The tab pages the counting side fills.
    QWidget* runInvoiceTab() const { return tabRunInvoice; }
    QWidget* checkDocumentTab() const { return tabCheckDocument; }
    // All the counting side is given of this screen: its pages, the "Bill To:"
    // list it hands back to be filled with the client names together with
    // cboClientName, and the clients recordset, the mode, the client shown
    // and the business details as functions.
    counting::MainScreenHost countingHost();
    // Moves the Clients recordset to the client and shows it (the "Bill To:"
    // pick). Returns false when the client is not in the recordset.
    bool ShowClient(qint64 index);
    // The Clients recordset (its current row is the shown client).
    data::Recordset* clientsRecordset() const { return recordset(); }

    // Window events (coming to the front and leaving are the record screens' own).
    void Form_Unload();
    void SSTab1_Click(int previousTab);
    // On a tab that showed no client, the clients another workstation added since.
    void lookForClientsAddedElsewhere();

    // Record display and editing.
    void FillTxtBoxes() override;
    void ClearTxtBoxes() override;
    void LoadcboClient();

    // Handlers, named after their controls.
    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdCancel_Click() override;
    void cmdDelete_Click() override;
    // The client's add or edit, and My Settings not yet applied.
    bool workUnderWay() const override;
    void saveWorkUnderWay() override;
    void cmdLookup_Click();
    void cmdGrid_Click();
    void cmdHelp_Click();
    void cmdPrint_Click() override;
    void cmdPayment_Click();
    void cmdViewPayments_Click();
    void cmdAddSettings_Click();
    void cboClientName_Click();

    // ---- Controls (object names as the program knows them) ----
    QTabWidget* SSTab1;
    QWidget *tabRunInvoice, *tabCheckDocument, *tabClients;
    MySettingsTab* tabMySettings;

    QComboBox* cboClientName;
    QPushButton* cmdLookup;
    QLineEdit *txtStreet, *txtCity, *txtState, *txtZip, *txtPhone, *txtFax, *txtemail;
    QPushButton *cmdPayment, *cmdViewPayments;
    QLineEdit *txtBalance, *txtPaymentDate, *txtPaymentAmount;
    QRadioButton *optGross, *optCharacters, *optHourly;
    QCheckBox *chkBlankLines, *chkCountSpaces;
    QLineEdit *txtGrossCost, *txtChar, *txtCharacterCost, *txtHourlyCost;
    QPushButton* cmdAddSettings;
    QPushButton *cmdFindPrev, *cmdFindNext, *cmdAdd, *cmdSave, *cmdDelete, *cmdCancel, *cmdPrint, *cmdPrintPopup,
        *cmdGrid, *cmdHelp;
    app::ReportPicker* gridReports;

protected:
    void GridCommand() override { cmdGrid_Click(); }
    void HelpCommand() override { cmdHelp_Click(); }
    bool CheckFields() override;
    void FillFields(data::Recordset& rs) override;
    app::SnapshotOf SaveWrites() const override;
    void ShowEditButtons() override;
    void ShowLookupButtons() override;
    void BeforeUpdate(data::Recordset& rs) override;
    bool SaveFailed(const data::DbError& e) override;
    void LoadLists() override { LoadcboClient(); }
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    // Coming to the front: the report list read again, the clients read again
    // and the first shown, or the client a go-to request asks for.
    bool GoToWaiting() const override { return state_.goToClient.has_value(); }
    std::optional<qint64> TakeGoTo() override;
    void CameToFront() override { gridReports->fill(); }
    void ShowOnFront() override;

    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Whether the program has that screen or dialog.
    bool canOpen(const QString& name) const;
    qint64 keptClient_ = 0;
    qint64 placeKept_ = 0;
    void buildUi();
    void buildClientsTab();
    void bindClientFields();
    void Form_Load();
    // What a number box says of its text when it is left, or saved; empty when it takes it.
    QString refusalOf(QLineEdit* box, bool saving) const;
    void leaveNumberBox(QLineEdit* box);

    std::function<void()> refreshBillTo_;   // reads "Bill To:" on the Run Invoice tab again
    data::Currency shownBalance_;
    bool unloaded_ = false;
    int lastTab_ = 0;
};

} // namespace clients
