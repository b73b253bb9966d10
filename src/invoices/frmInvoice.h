#pragma once
// The invoice entry screen: one invoice at a time with its items, added,
// edited under its record lock, saved with its balance posted, deleted with
// the posting reversed, printed, mailed and moved to the archive. The
// archive screen is this same class configured for the archive tables.
#include "app/RecordScreen.h"
#include "app/ScreenServices.h"
#include "app/ReportPicker.h"
#include "invoices/AddedInvoice.h"
#include "invoices/InvoicePosting.h"
#include "invoices/InvoiceScreenConfig.h"
#include "invoices/InvoiceStore.h"
#include "invoices/ItemRows.h"
#include "invoices/PaymentsApplied.h"
#include "invoices/UndoCopy.h"
#include "ui/KeptChoice.h"

#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTableView;
class QTableWidget;
class QTextEdit;
class QCalendarWidget;

namespace grids {
class DropDowns;
}
namespace ui {
class DatePicker;
}

namespace invoices {

// The timed re-read of the shown invoice's items keeps the user's choice in the grid.
const ui::KeptChoice::Keeper& itemGridKeeper();

// The screen reaches the rest of the program through state.services: the
// chosen report ("Invoices.dsr" or a ".rpt" file) for "{Invoices.Index} = n",
// the e-mail dialog (app::InvoiceMail), the billing pop-up (app::BillingOf),
// the invoices list and the help page. "mailto:" goes to the desktop.
class frmInvoice : public app::RecordScreen, public app::ChangeListener {
    Q_OBJECT
public:
    explicit frmInvoice(app::AppState& state, InvoiceTables tables = InvoiceTables::current(),
                        QWidget* parent = nullptr);
    ~frmInvoice() override;

    // What this screen is: the entry screen or the archived-invoice screen.
    const InvoiceScreenConfig& config() const { return config_; }

    // The counting run's hand-off: show the invoice it has just written and
    // take it over in Add mode (the same as the go-to request followed by
    // the new-invoice request). Returns false when the invoice is not found.
    bool ShowCountedInvoice(qint64 index);

    // A list of this program deleted or archived invoices, or deleted or
    // archived payments (which move the invoices' figures).
    void changed(app::Change what) override;

    // Closing: abandons a pending add or edit and puts back the items. False:
    // the Cancel could not be done (told), and the edit stays.
    bool Unload();

    // Handlers and operations by their screen names.
    void cmdAdd_Click() override;
    void cmdSave_Click() override;
    void cmdCancel_Click() override;
    void cmdDelete_Click() override;
    void cmdArchive_Click();
    void cmdFindNext_Click() override;
    void cmdFindPrev_Click() override;
    void cmdPrint_Click() override;
    void cmdSend_Click();
    void cmdEmail_Click();
    void cmdClients_Click();
    void cmdInsert_Click();
    void cmdDeleteItem_Click();
    void cmdOpenGrid_Click();
    void cmdOpenGrid2_Click();
    void gridDropDown_Click(int row);
    void gridDropDown2_Click(int row);
    void txtInvoice_LostFocus();   // runs when the focus leaves the box (not for a message box over it)
    void LoadInvoiceBox();
    void LoadClientBox();
    void txtClient_LostFocus();   // a typed name that names a client fills the block as its pick does
    void LoadMyInfo();
    void ComputeTotals();
    void SetAddEditMode() override;
    app::Mode refreshWord() const override { return app::Mode::Update; }
    app::Mode restoreWord() const override { return app::Mode::Refresh; }

    // The invoice the screen shows: Save, Delete, Print and the archive move act on it.
    qint64 shownIndex() const { return shownIndex_; }
    // Another holds the invoice shown (whatever row a find left the recordset on).
    bool shownRowHeldByAnother(QString* holder = nullptr) const override;
    bool itemsChanged() const { return itemsChanged_; }
    const InvoicePosting& posting() const { return posting_; }
    std::vector<ItemLine> gridLines() const;
    // The totals the screen shows for these items and the amounts its boxes keep.
    ShownTotals totalsOf(const std::vector<ItemLine>& lines) const;
    // The item rows the grid shows.
    ItemRows& items() const { return *items_; }

    // Controls.
    QLineEdit *txtInvoice, *txtDate, *txtClient, *txtStreet, *txtCity, *txtState, *txtZip, *txtPhone, *txtFax,
        *txtemail;
    QLineEdit *txtMyName, *txtMyStreet, *txtMyCity, *txtMyState, *txtMyPostalCode, *txtMyPhone, *txtMyFax,
        *txtMyemail, *txtMyWeb;
    QTextEdit* txtComments;
    QLineEdit *txtPrevBalance, *txtPayment;
    QLabel *lblSubTotal, *lblTax, *lblCurrentBalance;
    QPushButton *cmdFindPrev, *cmdFindNext, *cmdSend, *cmdAdd, *cmdSave, *cmdDelete, *cmdArchive, *cmdGrid, *cmdPrint,
        *cmdPrintPopup, *cmdHelp, *cmdClose, *cmdCancel, *cmdInsert, *cmdDeleteItem, *cmdClients, *cmdEmail,
        *cmdOpenGrid, *cmdOpenGrid2, *cmdDateOpen;
    QTableView* MSFlexGrid1;
    QTableWidget *gridDropDown, *gridDropDown2;
    app::ReportPicker* gridReports;
    QScrollBar *VScroll1, *VScroll2;
    QCalendarWidget* mvwDate;

protected:
    void FillTxtBoxes() override;
    void RefreshTxtBoxes() override;
    void ClearTxtBoxes() override;
    bool CheckFields() override;
    void FillFields(data::Recordset&) override {}   // the save writes through InvoicePosting
    std::unique_ptr<data::Recordset> OpenRecordset() override;
    // The record protocol's steps as an invoice takes them.
    void AddOnEmptyTable() override;
    bool StartNewRow() override;   // a numbered invoice stored at once, or the counting run's taken over
    void EditTaken() override;
    void EditRefused() override;
    void RowGoneOnEdit() override;
    void FillRowParts() override;   // the items of the invoice shown
    void CellTyped() override;
    void GridCommand() override;
    void HelpCommand() override;
    app::SaveResult WriteRecord() override;
    bool SaveRefused(const app::SaveResult& r) override;
    // An add whose row went meanwhile: what was typed made a new invoice, and told (after `told`).
    bool addAgainAsNew(const QString& told);
    // The row an add stored made the one shown, with its number (`numberAnew`:
    // written also where the box holds it already) and its items.
    void showAddedRow(const InvoicePosting::NewInvoice& inv, bool numberAnew);
    // An invoice never saved (it holds its unposted mark: its amount is in no
    // client's balance) is flagged while it is shown, and refused to a Print,
    // a Send or the archive move with what to do, said; true when refused (NeverSaved).
    QString freeRowFlag() const override;
    bool refuseNeverSaved(const QString& refused, const QString& thenDo);
    // The save's check takes in the items, as the grid writes them, and the archive move's number.
    app::SnapshotOf SaveWrites() const override;
    bool AddWritesStoredRow() const override { return true; }   // the add stored its numbered row at once
    // An invoice gone elsewhere whose typing the check makes a new record
    // (deleted; an add's blank row archived): what was typed made a new invoice, as an add's is.
    void KeepAsNew(const QString& told) override;
    // Items the user left alone show what the other workstation stored; typed ones stay, and are said to.
    QString ShowPartsChangedElsewhere() override;
    // A payment applied to the invoice since the edit began is named as that
    // (PaymentsApplied): this workstation's own payment pop-up may have applied it.
    QString ChangedSinceText(const std::vector<app::SavedChange>& changes, bool unlocked) override;
    void AfterSave(qint64 index) override;
    // An edit's Cancel (or close) puts back the items its own writes changed,
    // from the undo copy, under the save's check (ItemsPutBack): the question
    // first, then the writes inside the Cancel's one change.
    void SettleCancel(app::Mode was) override;
    bool AbandonChanges(app::Mode was) override;
    void AfterCancel(app::Mode was) override;
    app::Removal RemoveRecord(qint64 key) override;
    void closeEvent(QCloseEvent* e) override;
    bool GoToWaiting() const override;
    void CameToFront() override { gridReports->fill(); }
    void ShowOnFront() override;   // the rows read again; a counted invoice's request enters Add
    // The counted invoice shown is held by this computer (the run's lock, or
    // taken again: InvoicePosting::holdCounted); false when another holds it
    // (told) or it cannot be read.
    bool holdCountedInvoice();

private:
    // The screen in twips: the scroll box's height, the button row's top
    // below it, the window's first height, and how far the scroll box scrolls
    // the form. A taller window (maximised) gives its height to the scroll
    // box, the command row keeping to its bottom, until the whole of what the
    // box scrolls shows (fitScrollBox); the form, its frames, its width and
    // the buttons' order stay where the user knows them.
    static constexpr int kScrollBoxHeight = 6015, kButtonRowTop = 6240, kWindowHeight = 7400, kScrollRange = 5500,
                         kFormHeight = 15000;
    static constexpr int kWindowWidth = 9675;

    // The screen's tables (frmInvoiceTables.cpp): the form, its commands and its fields.
    void buildControls();
    void resizeEvent(QResizeEvent* e) override;
    void fitScrollBox();

    // The header: its fields' own checks, and what the save takes from them.
    void wireFields();
    void amountCheck(QLineEdit* box, const char* column);
    void clearTotals();
    void dateCheck();
    InvoiceHeader headerFromScreen(bool* ok);

    // Showing invoices: the one shown, the invoices read again, Next and Previous.
    void showRow(qint64 index);          // makes `index` current and shows it
    // The invoices read again under the transient `word`, on `keep` or the first; then browsing.
    void reloadInvoices(std::optional<qint64> keep);
    // The next or the previous invoice from the one shown.
    void stepInvoice(bool forward);
    // Puts the recordset on the invoice shown (the protocol acts on its current row).
    void atShown();

    // The items (frmInvoiceItems.cpp): the grid over its model of item rows.
    void useItemRows();
    // How the items are read into the grid: as another invoice's (or after the
    // user's own change), or the same invoice's again (the timed re-read),
    // which keeps the current cell, the chosen rows and the scroll.
    enum class ItemsRead { Anew, Again };
    // Reads the shown invoice's items into the grid; false (the user told) when they cannot be read.
    bool UpdateGrid(ItemsRead how = ItemsRead::Anew);
    void SetColumns();
    // The user's choice in the grid (the cell stood on, the rows chosen), as the items it names.
    void takeItemChoice();
    // Puts the kept choice back over the items the grid shows now.
    void putItemChoiceBack();
    // The grid's word on a text typed into a cell (see ItemRows::accepts).
    bool itemTyped(int row, int col, const QString& typed);
    // The grid's items written before an item is added or removed; false (the user told) when they are not.
    bool UpdateRecordset();
    // The item editor's keys (frmInvoiceKeys.cpp).
    void installItemKeys();
    // Closes an open item editor without writing its text into the grid.
    void dropItemEditor();

    // The drop-down lists (frmInvoicePickers.cpp): the invoice numbers, the clients.
    void useDropDowns(QWidget* panel);
    // A picked text written into its box: as typing, or quietly; false when the box keeps what it had, or is empty.
    bool writePick(QLineEdit* box, const QString& text, bool typing);
    // The client list's pick: the name written as typing, or the block filled
    // from the client picked when the box already names it but the block does
    // not hold that client.
    bool writeClientPick(const QString& text, qint64 key);
    bool blockHoldsClient(qint64 key) const;
    void fillClient(const InvoiceStore::Client& c);
    void scrollIntoView(QWidget* list);

    const InvoiceScreenConfig& config_;
    InvoiceTables tables_;
    InvoicePosting posting_;
    InvoiceStore store_;
    ItemRows* items_ = nullptr;
    // The grid holds the shown invoice's items as stored: false after a read
    // that failed, so no save writes the empty grid over the items.
    bool itemsRead_ = true;
    // What the user chose in the grid, kept by the items' Index over the timed
    // re-read, with the columns of the cell stood on and of the block chosen.
    ui::KeptChoice chosenItems_{itemGridKeeper()};
    int choiceColumn_ = -1, chosenLeft_ = 0, chosenRight_ = 0;
    UndoCopy undo_;
    EditedItems editedItems_{undo_, posting_};   // the edit's items against the copy, and its Cancel's put-back
    PaymentsApplied payments_;    // a payment applied to the invoice while it is edited
    AddedInvoice added_;          // the row an add stored (or the counting run's): the only row a cancel may discard
    std::unique_ptr<data::Recordset> rsClientList_;
    qint64 shownIndex_ = 0;
    QString shownNumber_;         // the shown invoice's number as it was filled
    qint64 clientIndex_ = 0;
    // The name the client box was given by a client chosen from the client
    // records (nullopt: the box was filled from the invoice's row).
    std::optional<QString> clientChosen_;
    // After a save: the client chosen had been renamed elsewhere, in the user's words.
    QString clientRenamedText_;
    // After a first posting: its balances where they are not as shown.
    QString balancesMovedText_;
    // The Previous Balance the box was last filled with from the row (nullopt: Null).
    std::optional<Currency> prevBalanceFilled_;
    std::optional<InvoiceHeader> checked_;        // the save's header, read by CheckFields
    bool unloaded_ = false;
    bool itemsChanged_ = false;
    QString cancelTold_;                              // said once the Cancel is through
    bool refreshing_ = false;     // the timed re-read is showing the row
    grids::DropDowns* dropDowns_ = nullptr;         // gridDropDown and VScroll1, gridDropDown2 and VScroll2
    ui::DatePicker* datePicker_ = nullptr;          // cmdDateOpen, mvwDate
    std::vector<QPushButton*> buttonRow_;           // the command row, left to right
};

} // namespace invoices
