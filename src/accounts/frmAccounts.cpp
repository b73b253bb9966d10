#include "accounts/frmAccounts.h"
#include "app/TimerTicks.h"

#include "accounts/frmPopupAccount.h"
#include "app/FileBusyWait.h"
#include "app/MainMDI.h"
#include "app/ReportPicker.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "grids/ListView.h"
#include "platform/help/Help.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Refusal.h"
#include "ui/Hourglass.h"
#include "ui/Layout.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace accounts {

using app::Mode;
using data::DbError;
using ui::tw;

namespace {

const QString kReportKey = "DataReportsAccounts";
const QString kPortrait = "Account Summary Report - Portrait";
const QString kLandscape = "Account Summary Report - Landscape";
const QString kReportFolder = "Data Reports/Accounts";
const QString kTryAgain = "An Error has been encountered.  Please try again.";

} // namespace

frmAccounts::frmAccounts(app::AppState& state, QWidget* parent)
    : RecordScreen(state, "Accounts", parent), book_(state.gDatabase, state.identity)
{
    setObjectName(app::screens::frmAccounts);
    setWindowTitle("Accounts");
    savedFromStored = {"Balance"};   // expenditures move it; the save keeps the stored one unless it was typed
    ui::useScreenFont(this);
    buildControls();
    bindTheFields();
    wireFields();

    LoadRows();
    activity_->open(txtDesignation->text());
    RestoreButtons();
    mode = Mode::Browse;
    resize(tw(8445), tw(7410));
}

frmAccounts::~frmAccounts()
{
    // Destroyed without its close (the program ends): a posting under way gives the account back.
    if (activity_ && posting()) session().cancel();
}

void frmAccounts::buildControls()
{
    using ui::Make;
    const ui::Controls c = ui::build(this, {
        // The record: the designation along the top, the type and the
        // figures down the left, the institution's address at the right.
        {Make::Caption, "", "Designation", 120, 150, 960, 255},
        {Make::EditList, "cboAccount", "", 1080, 120, 3135, 315, "", 255},
        {Make::Frame, "fraType", "Type", 360, 520, 1455, 1000},
        {Make::Option, "optChecking", "Checking", 120, 240, 1215, 255, "fraType"},
        {Make::Option, "optCredit", "Credit", 120, 480, 1215, 255, "fraType"},
        {Make::Option, "optCash", "Cash", 120, 720, 1215, 255, "fraType"},
        {Make::Caption, "", "Balance", 2160, 630, 840, 255},
        {Make::TextBox, "txtBalance", "", 3000, 600, 1215, 285},
        {Make::Caption, "", "Credit Line", 2160, 990, 840, 255},
        {Make::TextBox, "txtCredit", "", 3000, 960, 1215, 285},
        {Make::Caption, "", "Expiration Date", 2160, 1350, 1200, 255},
        {Make::TextBox, "txtExpiration", "", 3360, 1320, 855, 285, "", 20},
        {Make::Frame, "fraAddress", "Financial Institution Address", 4560, 720, 3615, 2055},
        {Make::Caption, "", "Name", 120, 330, 1080, 255, "fraAddress"},
        {Make::TextBox, "txtName", "", 1200, 300, 2295, 285, "fraAddress", 100},
        {Make::Caption, "", "Street", 120, 675, 1080, 255, "fraAddress"},
        {Make::TextBox, "txtStreet", "", 1200, 645, 2295, 285, "fraAddress", 100},
        {Make::Caption, "", "City", 120, 1020, 1080, 255, "fraAddress"},
        {Make::TextBox, "txtCity", "", 1200, 990, 2295, 285, "fraAddress", 100},
        {Make::Caption, "", "State/Prov", 120, 1365, 1080, 255, "fraAddress"},
        {Make::TextBox, "txtState", "", 1200, 1335, 2295, 285, "fraAddress", 100},
        {Make::Caption, "", "Postal Code", 120, 1710, 1080, 255, "fraAddress"},
        {Make::TextBox, "txtCode", "", 1200, 1680, 2295, 285, "fraAddress", 20},
        // The activity's commands, in their frame under the figures.
        {Make::Frame, "fraGridOptions", "Activity Grid Options", 120, 1650, 2820, 1155},
        {Make::Frame, "fraActivity", "Activity for Displayed Account", 120, 2880, 8055, 3255},
    });
    cboAccount = c.get<QComboBox>("cboAccount");
    txtDesignation = cboAccount->lineEdit();
    c.take<QRadioButton>({{&optChecking, "optChecking"}, {&optCredit, "optCredit"}, {&optCash, "optCash"}});
    optChecking->setChecked(true);
    c.take<QLineEdit>({{&txtBalance, "txtBalance"}, {&txtCredit, "txtCredit"}, {&txtExpiration, "txtExpiration"},
                       {&txtName, "txtName"}, {&txtStreet, "txtStreet"}, {&txtCity, "txtCity"}, {&txtState, "txtState"},
                       {&txtCode, "txtCode"}});

    // A date in the region's form ("31/08/2028") needs more than the box's
    // designed width in the desktop's face: the box grows to the right, toward
    // the address frame (its caption fills the room to its left), until a
    // whole date shows.
    {
        const int needs = txtExpiration->fontMetrics().horizontalAdvance(ui::dateText(QDate(2028, 8, 31))) + 10;
        const int most = c["fraAddress"]->x() - tw(60) - txtExpiration->x();
        if (txtExpiration->width() < needs) txtExpiration->resize(std::min(needs, most), txtExpiration->height());
    }
    // Twenty characters typed at most, as Expiration Date; an amount the
    // screen shows is never cut to them.
    for (QLineEdit* box : {txtBalance, txtCredit}) ui::limitTyping(box, 20);

    // The lock label at the top right, its shadow below and to the right of it.
    placeStatusLabels(ui::twipRect(6240, 45, 1815, 405), ui::twipRect(6315, 135, 1815, 375));
    lblStatus()->raise();

    activity_ = std::make_unique<AccountActivity>(state_, c["fraActivity"]);

    // The activity's buttons act on the shown account's rows, by their own letters (G refreshes the activity).
    using namespace app;
    const auto own = [this](void (frmAccounts::*command)()) { return [this, command] { (this->*command)(); }; };
    useCommands(
        asPictures({
            {.name = "cmdReconcile", .caption = "Reconcile", .left = 4440, .top = 120, .width = 1290, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdReconcile_Click),
             .tip = "Account status (Alt+E)", .picture = "reconcile", .into = &cmdReconcile},
            {.name = "cmdUpdate", .caption = "Edit Activity", .left = 3060, .top = 2430, .width = 1380, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdUpdate_Click),
             .tip = "Tick the expenditures that have cleared (Alt+P)", .picture = "edit-activity", .into = &cmdUpdate},
            {.name = "cmdSortGrid", .caption = "Sort/Filter", .left = 120, .top = 270, .width = 1290, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdSortGrid_Click), .in = "fraGridOptions",
             .tip = "Sort, filter or sum the activity (Alt+O)", .picture = "sort-filter", .into = &cmdSortGrid},
            {.name = "cmdCustomize", .caption = "Columns", .left = 1410, .top = 270, .width = 1290, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdCustomize_Click), .in = "fraGridOptions",
             .tip = "Add or remove activity columns (Alt+U)", .picture = "customize", .into = &cmdCustomize},
            {.name = "cmdGoTo", .caption = "Go To", .left = 120, .top = 690, .width = 1290, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdGoTo_Click), .in = "fraGridOptions",
             .tip = "Show the highlighted expenditure on its entry screen (Alt+R)",
             .picture = "go-to", .into = &cmdGoTo},
            {.name = "cmdRefGrid", .caption = "Refresh Grid", .left = 1410, .top = 690, .width = 1290, .height = 375,
             .enabled = BrowsingRows, .run = own(&frmAccounts::cmdRefGrid_Click), .in = "fraGridOptions",
             .tip = "Show the account's whole activity again (Alt+G)", .picture = "refresh", .into = &cmdRefGrid},
            {.name = "cmdFindPrev", .caption = "<", .left = 120, .top = 6210, .width = 495, .height = 495,
             .altKey = Qt::Key_V, .enabled = BrowsingRows, .run = [this] { cmdFindPrev_Click(); },
             .into = &cmdFindPrev},
            {.name = "cmdFindNext", .caption = ">", .left = 660, .top = 6210, .width = 495, .height = 495,
             .altKey = Qt::Key_X, .enabled = BrowsingRows, .run = [this] { cmdFindNext_Click(); },
             .into = &cmdFindNext},
            {.name = "cmdAdd", .caption = "Add", .left = 1200, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_A, .shown = Browsing, .run = [this] { cmdAdd_Click(); }, .into = &cmdAdd},
            {.name = "cmdSave", .caption = "Save", .left = 1200, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_S, .shown = Changing, .run = [this] { cmdSave_Click(); }, .into = &cmdSave},
            {.name = "cmdDelete", .caption = "Delete", .left = 2220, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_D, .enabled = BrowsingRows, .run = [this] { cmdDelete_Click(); },
             .into = &cmdDelete},
            {.name = "cmdPrint", .caption = "Print", .left = 3240, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_T, .enabled = BrowsingRows, .run = [this] { cmdPrint_Click(); },
             .into = &cmdPrint},
            {.name = "cmdPrintPopup", .caption = "^", .left = 4200, .top = 6210, .width = 255, .height = 495,
             .into = &cmdPrintPopup},   // the report list's
            {.name = "cmdHelp", .caption = "Help", .left = 4560, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_H, .run = [this] { HelpCommand(); }, .into = &cmdHelp},
            {.name = "cmdClose", .caption = "Close", .left = 5580, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_C, .shown = Browsing, .run = [this] { close(); }, .into = &cmdClose},
            {.name = "cmdCancel", .caption = "Cancel", .left = 5580, .top = 6210, .width = 975, .height = 495,
             .altKey = Qt::Key_N, .shown = Changing, .run = [this] { cmdCancel_Click(); },
             .into = &cmdCancel},
        }),
        c,
        {{Qt::Key_E, When::BrowsingWithRows, own(&frmAccounts::cmdReconcile_Click)},
         {Qt::Key_G, When::BrowsingWithRows, own(&frmAccounts::cmdRefGrid_Click)},
         {Qt::Key_O, When::BrowsingWithRows, own(&frmAccounts::cmdSortGrid_Click)},
         {Qt::Key_U, When::BrowsingWithRows, own(&frmAccounts::cmdCustomize_Click)},
         {Qt::Key_P, When::BrowsingWithRows, own(&frmAccounts::cmdUpdate_Click)},
         {Qt::Key_R, When::BrowsingWithRows, own(&frmAccounts::cmdGoTo_Click)}});
    // The activity's buttons come before it in the tab order.
    ui::tabOrder({txtCode, cmdReconcile, cmdUpdate, cmdSortGrid, cmdCustomize, cmdGoTo, cmdRefGrid});

    // The report list opens above the print buttons from the Print button's left edge.
    gridReports = new app::ReportPicker(state_, {kReportKey, {kPortrait, kLandscape}, kReportFolder, 3240}, cmdPrint,
                                        cmdPrintPopup, this);
    gridReports->showChoiceLightGreen(true);
    activity_->buildPanels(this, cmdSortGrid, cmdCustomize);
    frmPopupSort = panels().sortPanel;
    frmpopupColumns = panels().columnsPanel;
    Command5 = panels().closeSort;
}

void frmAccounts::bindTheFields()
{
    // Each box compares with the stored row as the record screens do: text as
    // typed, money as an amount to the cent the box shows.
    const auto field = [](const char* column, QWidget* box, app::FieldKind kind = app::FieldKind::Text) {
        return app::Field{column, box, kind};
    };
    const app::Field balance = field("Balance", txtBalance, app::FieldKind::Money);
    // An option is ticked for the type the account is shown as (shownType):
    // a type of another text ticks none. Leaving the option of the account
    // shown before would show a type the account does not have, and a save
    // would store it.
    // Typing a designation edits the account; a pick from the list shows the picked one (cboAccount_Click).
    app::Field designation = field("Designation", cboAccount);
    designation.typing = app::Typing::Own;
    std::vector<app::Field> fields = {designation};
    // A type chosen by the keyboard starts the edit as a click does: otherwise the choice would
    // stay on the screen only, and the next re-read of the account would silently undo it.
    for (auto [o, value] : {std::pair{optChecking, "Checking"}, std::pair{optCredit, "Credit"}, std::pair{optCash, "Cash"}})
        fields.push_back({"Type", o, app::FieldKind::Option, app::Typing::Edits,
                          [value](const QVariant& v) { return QVariant(shownType(v) == value); }, {}, value, o == optChecking});
    fields.insert(fields.end(), {balance, field("Credit Line", txtCredit, app::FieldKind::Money),
                                 field("Expiration Date", txtExpiration), field("Institution Name", txtName),
                                 field("Street", txtStreet), field("City", txtCity), field("State/Prov", txtState),
                                 field("Postal Code", txtCode)});
    bindFields(std::move(fields));
}

void frmAccounts::wireFields()
{
    ui::onFocusLeft(txtBalance, [this] { moneyLeft(txtBalance); });
    ui::onFocusLeft(txtCredit, [this] { moneyLeft(txtCredit); });
    connect(txtDesignation, &QLineEdit::textEdited, this, [this] { touched(cboAccount); });
    connect(cboAccount, &QComboBox::activated, this, [this] { cboAccount_Click(); });
}

std::unique_ptr<data::Recordset> frmAccounts::OpenRecordset()
{
    return std::make_unique<data::Recordset>(state_.gDatabase, "SELECT * FROM Accounts ORDER BY Designation, [Index]");
}

// ====================================================================== showing an account

void frmAccounts::LoadLists()
{
    QStringList names;
    try {
        for (const auto& r : state_.gDatabase->rows("SELECT DISTINCT Designation FROM Accounts"))
            if (!r[0].toString().trimmed().isEmpty()) names << r[0].toString();
    } catch (const DbError&) {
        return;   // Safe: the list keeps the names read before; the accounts' own read tells the failure.
    }
    Filling f(*this);
    ui::refillList(cboAccount, names);
}

void frmAccounts::FillTxtBoxes()
{
    if (!readShownRow("Record has been deleted by another screen or user.")) return;
    fillFields();
    balanceFilled_.filled(data::Currency::fromVariant(shownField("Balance")));
    ShowLockState();
}

void frmAccounts::ClearTxtBoxes()
{
    clearFields();
    balanceFilled_.cleared();
}

void frmAccounts::showFirstOrClear()
{
    RecordScreen::showFirstOrClear();
    pinShown();
}

void frmAccounts::pinShown() { activity_->pin(txtDesignation->text()); }

bool frmAccounts::readAmount(QLineEdit* box, std::optional<data::Currency>& amount)
{
    const QString t = box->text();
    amount = t.isEmpty() ? std::nullopt : ui::amountIn(box, ui::AmountTyped::ToTheCent);
    if (amount || t.isEmpty()) return true;
    ui::refuse(box, [&] { state_.prompt->error(ui::currencyRefusal(t)); });
    return false;
}

void frmAccounts::moneyLeft(QLineEdit* box)
{
    std::optional<data::Currency> amount;
    if (readAmount(box, amount)) ui::tidyAmount(box, ui::AmountTyped::ToTheCent);
}

std::optional<QString> frmAccounts::type() const
{
    if (optCredit->isChecked()) return "Credit";
    if (optCash->isChecked()) return "Cash";
    if (optChecking->isChecked()) return "Checking";
    return std::nullopt;
}

// ====================================================================== activation and keys

// The screen keeps its pending work while the user is at another screen; the
// report list and the activity are read again as it comes back.
void frmAccounts::Activated()
{
    gridReports->fill();
    activity_->cameToFront();
}

void frmAccounts::Deactivated() { activity_->left(); }

void frmAccounts::closeEvent(QCloseEvent* e)
{
    // By now the user has said what becomes of an edit under way (saved, or
    // dropped), or the program is closing. A closed screen can neither save
    // nor cancel, so the lock of its edit is given back here: left in the row
    // it would keep every other workstation out of the account, and this one
    // too the next time it opens it, until someone ran Unlock All Records.
    // A Cancel the file refused has said so once: the screen stays open with
    // the edit and its lock, and nothing more is tried until the user closes again.
    if (!cancelForClose()) {
        e->ignore();
        return;
    }
    activity_->close();
    RecordScreen::closeEvent(e);
}

void frmAccounts::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        QPushButton* cancel = chooser().cmdCancel;
        if (cancel->isVisible() && cancel->isEnabled()) cancel->click();
        return;
    }
    RecordScreen::keyPressEvent(e);
}

void frmAccounts::HelpCommand() { app::ShowHelpPage(state_, platform::help::kAccounts); }

void frmAccounts::TimerTick()
{
    if (posting()) return;
    // The user may be typing in the sort and filter panel, which closes when
    // the focus goes to the grid: what the tick shows moves no focus.
    const grids::ListView::FocusStays focusStays(*activity());
    RecordScreen::TimerTick();
    // The refresh can show another account (the one shown was deleted or
    // renamed elsewhere): the activity follows the account shown.
    if (mode == Mode::Browse)
        app::runTick(state_, "frmAccounts activity", [this] { activity_->follow(txtDesignation->text()); });
}

// ====================================================================== navigation

void frmAccounts::cboAccount_Click()
{
    if (mode == Mode::Load || mode == Mode::Add || mode == Mode::Edit || posting()) return;
    if (!hasRows()) return;
    const QString name = txtDesignation->text();
    if (name.isEmpty()) return;
    // A pick the file refused leaves the account shown before, and its activity.
    if (showRowWhere("Designation", name, "Unable to find the selected Designation")) pinShown();
}

void frmAccounts::cmdFindNext_Click() { step(true); }

void frmAccounts::cmdFindPrev_Click() { step(false); }

void frmAccounts::step(bool forward)
{
    if (!showStep(forward)) return;
    pinShown();
}

// ====================================================================== add, save, cancel, delete

void frmAccounts::cmdAdd_Click()
{
    if (mode != Mode::Browse) return;
    BeginAdd();
    activity_->pin(QString());
    cboAccount->setFocus();
}

// The ticks the user changed are their choices as typing is, and are not
// dropped unasked; a posting whose ticks all stand as read holds nothing.
bool frmAccounts::workUnderWay() const
{
    return RecordScreen::workUnderWay() || (posting() && !activity_->session().pendingRows().empty());
}

void frmAccounts::cmdSave_Click()
{
    if (posting()) {
        PostingSession::SaveResult r;
        {
            ui::Hourglass wait;
            r = session().save();
        }
        if (r.ended()) endPosting();
        if (const ui::Message told = r.notice(); !told.text.isEmpty()) state_.prompt->message(told);
        return;
    }
    if (mode != Mode::Add && mode != Mode::Edit) return;
    SaveRecord();
}

bool frmAccounts::CheckFields()
{
    AccountFields f{.designation = txtDesignation->text(), .type = type(), .balance = {}, .balanceFilled = {},
                    .balanceWasFilled = false, .creditLine = {}, .expiration = txtExpiration->text(),
                    .institution = txtName->text(), .street = txtStreet->text(), .city = txtCity->text(),
                    .state = txtState->text(), .postalCode = txtCode->text()};
    balanceFilled_.into(f);
    if (!readAmount(txtBalance, f.balance) || !readAmount(txtCredit, f.creditLine)) return false;
    checked_ = f;
    return true;
}

app::SaveResult frmAccounts::WriteRecord()
{
    // The account book's save is the one transaction: the account row and
    // the designation carried into the expenditures stand or fall together.
    const AccountResult a = book_.save(mode == Mode::Add ? AccountMode::Add : AccountMode::Edit, shownIndex(), *checked_);
    return app::saveResultOf(a.outcome, a.index, a.holder);
}

bool frmAccounts::SaveRefused(const app::SaveResult& r)
{
    const auto outcome = AccountOutcome(r.reason);
    if (const QString told = designationRefusal(outcome); !told.isEmpty()) {
        state_.prompt->info(told);
        cboAccount->setFocus();
        return true;
    }
    if (outcome != AccountOutcome::RowGone) return saveFailedKeepingTyped();
    RowGoneOnEdit();
    return true;
}

void frmAccounts::RowGoneOnEdit()
{
    rowGoneOnSave("Record has been deleted by another screen or user.");
    pinShown();
}

void frmAccounts::AfterSave(qint64 index)
{
    RecordScreen::AfterSave(index);
    activity_->followAndReread(txtDesignation->text());
}

void frmAccounts::cmdCancel_Click()
{
    if (posting()) {
        session().cancel();
        endPosting();
        return;
    }
    if (mode != Mode::Add && mode != Mode::Edit) return;
    CancelRecord();
}

void frmAccounts::AfterCancel(Mode was)
{
    RecordScreen::AfterCancel(was);
    activity_->followAndReread(txtDesignation->text());
}

void frmAccounts::cmdDelete_Click()
{
    if (!hasRows() || mode != Mode::Browse) return;
    DeleteRecord({"Are you sure you want to delete this record?",
                  "Unable to execute record deletion. Try again."});
}

app::Removal frmAccounts::RemoveRecord(qint64 key)
{
    // The account goes alone: its expenditures keep the designation they carry.
    const AccountResult a = book_.remove(key);
    return app::removalOf(a.outcome, a.holder);
}

void frmAccounts::AfterDelete()
{
    mode = Mode::Refresh;
    showFirstOrClear();
    mode = Mode::Browse;
}

// ====================================================================== the activity

void frmAccounts::cmdUpdate_Click()
{
    if (posting() || mode != Mode::Browse || activity()->engine().count() == 0) return;
    mode = Mode::Posting;
    PostingSession::StartResult started;
    try {
        started = activity_->startPosting(shownIndex());
    } catch (const DbError& e) {
        mode = Mode::Browse;
        state_.prompt->error(app::busyOrFailureText(e, kTryAgain, false));
        return;
    }
    if (started.outcome != PostingSession::Start::Started) {
        mode = Mode::Browse;
        if (started.outcome == PostingSession::Start::AccountGone) {
            RowGoneOnEdit();
            return;
        }
        // Another workstation posts or edits the account: told as any locked record, its flag shown.
        state_.prompt->info(data::lockedByText(started.holder));
        try {
            recordset()->refresh();
        } catch (const DbError&) {
            // Safe: the flag follows at the next timed re-read of the account.
        }
        ShowLockState();
        return;
    }
    ShowEditButtons();
    cmdUpdate->setEnabled(true);   // a second click does nothing
    setFieldsEnabled(false);
    showLockLabel("Edit Activity", 14);
}

void frmAccounts::endPosting()
{
    mode = Mode::Browse;
    setFieldsEnabled(true);
    RestoreButtons();
    hideLockLabel();
    ShowLockState();
    activity_->endPosting();
}

void frmAccounts::cmdRefGrid_Click() { activity_->refresh(); }

void frmAccounts::cmdGoTo_Click()
{
    const qint64 index = activity_->highlighted();
    if (index <= 0) {
        state_.prompt->info("You must highlight a record to view it on the Entry Screen");
        return;
    }
    app::ScreenServices* program = state_.services;
    if (!program) return;
    const ui::Hourglass wait;
    state_.goToExpenditure = app::GoToExpenditure{index};
    if (QWidget* w = program->openScreen(app::screens::frmExpenditures)) w->setFocus();
}

void frmAccounts::cmdReconcile_Click()
{
    if (!hasRows()) return;
    frmPopupAccount dialog(*state_.gDatabase, txtDesignation->text(), txtBalance->text(), this);
    dialog.exec();
}

void frmAccounts::cmdPrint_Click()
{
    if (!hasRows() || mode != Mode::Browse) return;
    const QString choice = gridReports->choice();
    try {
        if (choice == kPortrait || choice == kLandscape) {
            const auto* rs = recordset();
            activity_->printSummary({activity_->pinned(), rs->text("Type"), rs->text("Expiration Date"),
                                     data::Currency::fromVariant(rs->field("Balance")),
                                     data::Currency::fromVariant(rs->field("Credit Line"))},
                                    choice == kLandscape);
            return;
        }
        printChosenReport(*gridReports, shownIndex());
    } catch (...) {
        state_.prompt->error("Error Printing Report.");
    }
}

void frmAccounts::cmdSortGrid_Click() { panels().openSort(); }

void frmAccounts::cmdCustomize_Click() { panels().openColumns(); }

// ====================================================================== registration

void registerAccountScreen(app::MainMDI& mdi)
{
    mdi.registerScreen(
        app::screens::frmAccounts, [](app::MainMDI& m) -> QWidget* { return new frmAccounts(m.state()); },
        "AccountWindow");
}

} // namespace accounts
