#include "accounts/frmAccounts.h"

#include "accounts/ActivityList.h"
#include "accounts/Reconciliation.h"
#include "app/MainMDI.h"
#include "app/ReportPicker.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "data/Catalogue.h"
#include "data/Settings.h"
#include "grids/ListView.h"
#include "grids/SortSearch.h"
#include "platform/help/Help.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Hourglass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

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

// Money on the status pop-up: a minus sign, never parentheses.
QString signedMoney(const data::Currency& c)
{
    return c < data::Currency() ? "-" + ui::moneyText(-c) : ui::moneyText(c);
}

// The activity's tick column outside posting mode: blank cells (the mark
// column draws no box for them) that answer no click, so no row mark is ever
// written from here.
grids::OwnTicks idleTicks() { return {[](qint64) { return QString(); }, {}, {}}; }

} // namespace

frmAccounts::frmAccounts(app::AppState& state, QWidget* parent)
    : RecordScreen(state, "Accounts", parent), book_(state.gDatabase, state.identity),
      session_(*state.gDatabase, state.identity)
{
    setObjectName(app::screens::frmAccounts);
    setWindowTitle("Accounts");
    ui::useScreenFont(this);
    buildControls();
    wireFields();
    escCloses(cmdClose);

    LoadRows();
    // The saved layout (or the built-in one) gives the columns and both lists of the sort and filter panel.
    sortSearch_->setLists(activity_->readLayout());
    pin(txtDesignation->text());
    sortSearch_->selectFirstEntries();
    sortSearch_->GetSortType();
    RestoreButtons();
    mode = Mode::Browse;
    resize(tw(8445), tw(6960));
}

frmAccounts::~frmAccounts() = default;

void frmAccounts::buildControls()
{
    ui::caption(this, "Designation", 120, 150, 1200, 255);
    cboAccount = new QComboBox(this);
    cboAccount->setObjectName("cboAccount");
    cboAccount->setEditable(true);
    cboAccount->setInsertPolicy(QComboBox::NoInsert);
    ui::place(cboAccount, 1320, 120, 2895, 315);
    txtDesignation = cboAccount->lineEdit();
    txtDesignation->setMaxLength(255);

    auto* fraType = ui::frame(this, "fraType", "Type", 4320, 0, 2400, 900);
    optChecking = new QRadioButton("Checking", fraType);
    optChecking->setObjectName("optChecking");
    ui::place(optChecking, 120, 220, 1200, 255);
    optCredit = new QRadioButton("Credit", fraType);
    optCredit->setObjectName("optCredit");
    ui::place(optCredit, 120, 430, 1200, 255);
    optCash = new QRadioButton("Cash", fraType);
    optCash->setObjectName("optCash");
    ui::place(optCash, 120, 640, 1200, 255);
    optChecking->setChecked(true);

    ui::caption(this, "Balance", 120, 630, 1200, 255);
    txtBalance = ui::moneyBox(this, "txtBalance", 1320, 600, 1455, 285);
    ui::caption(this, "Credit Line", 120, 990, 1200, 255);
    txtCredit = ui::moneyBox(this, "txtCredit", 1320, 960, 1455, 285);
    ui::caption(this, "Expiration Date", 2880, 990, 1335, 255);
    // On the Credit Line row, beside its own caption.
    txtExpiration = ui::textBox(this, "txtExpiration", 4320, 960, 1455, 285, 20);

    auto* fraAddress = ui::frame(this, "fraAddress", "Financial Institution Address", 120, 1440, 8100, 1020);
    ui::caption(fraAddress, "Name", 120, 270, 840, 255);
    txtName = ui::textBox(fraAddress, "txtName", 960, 240, 3015, 285, 100);
    ui::caption(fraAddress, "Street", 4080, 270, 720, 255);
    txtStreet = ui::textBox(fraAddress, "txtStreet", 4800, 240, 3135, 285, 100);
    ui::caption(fraAddress, "City", 120, 630, 840, 255);
    txtCity = ui::textBox(fraAddress, "txtCity", 960, 600, 2055, 285, 100);
    ui::caption(fraAddress, "State/Prov", 3120, 630, 960, 255);
    txtState = ui::textBox(fraAddress, "txtState", 4080, 600, 1335, 285, 100);
    ui::caption(fraAddress, "Postal Code", 5520, 630, 1080, 255);
    txtCode = ui::textBox(fraAddress, "txtCode", 6600, 600, 1335, 285, 20);

    lblStatus()->setGeometry(ui::twipRect(6840, 120, 1455, 495));
    lblStatus()->raise();

    cmdReconcile = ui::button(this, "cmdReconcile", "Reconcile", 120, 2520, 1290, 375);
    cmdUpdate = ui::button(this, "cmdUpdate", "Edit Activity", 1470, 2520, 1290, 375);
    // The activity grid's options, in one row with them.
    cmdSortGrid = ui::button(this, "cmdSortGrid", "Sort/Filter", 2820, 2520, 1290, 375);
    cmdCustomize = ui::button(this, "cmdCustomize", "Columns", 4170, 2520, 1290, 375);
    cmdGoTo = ui::button(this, "cmdGoTo", "Go To", 5520, 2520, 1290, 375);
    cmdRefGrid = ui::button(this, "cmdRefGrid", "Refresh Grid", 6870, 2520, 1290, 375);
    cmdReconcile->setToolTip("Account status (Alt+E)");
    cmdUpdate->setToolTip("Tick the expenditures that have cleared (Alt+P)");
    cmdSortGrid->setToolTip("Sort, filter or sum the activity (Alt+O)");
    cmdCustomize->setToolTip("Add or remove activity columns (Alt+U)");
    cmdGoTo->setToolTip("Show the highlighted expenditure on its entry screen (Alt+R)");
    cmdRefGrid->setToolTip("Show the account's whole activity again (Alt+G)");

    auto* fraActivity = ui::frame(this, "fraActivity", "Activity for Displayed Account", 120, 2940, 8100, 2700);
    grids::ListDefinition def = activityDefinition();
    def.openingOrderColumn = "Date";
    def.openingOrderDescending = true;
    activity_ = new grids::ListView(def, state_, fraActivity);
    activity_->setObjectName("MSFlexGrid1Activity");
    activity_->place(ui::twipRect(120, 240, 7860, 2340));

    cmdFindPrev = ui::button(this, "cmdFindPrev", "<", 120, 5760, 495, 495);
    cmdFindNext = ui::button(this, "cmdFindNext", ">", 660, 5760, 495, 495);
    cmdAdd = ui::button(this, "cmdAdd", "Add", 1200, 5760, 975, 495);
    cmdSave = ui::button(this, "cmdSave", "Save", 1200, 5760, 975, 495);
    cmdDelete = ui::button(this, "cmdDelete", "Delete", 2220, 5760, 975, 495);
    cmdPrint = ui::button(this, "cmdPrint", "Print", 3240, 5760, 975, 495);
    cmdPrintPopup = ui::button(this, "cmdPrintPopup", "^", 4200, 5760, 255, 495);
    cmdHelp = ui::button(this, "cmdHelp", "Help", 4560, 5760, 975, 495);
    cmdClose = ui::button(this, "cmdClose", "Close", 5580, 5760, 975, 495);
    cmdCancel = ui::button(this, "cmdCancel", "Cancel", 5580, 5760, 975, 495);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    gridReports = new app::ReportPicker(state_, {kReportKey, {kPortrait, kLandscape}, kReportFolder, 1560}, cmdPrint,
                                        cmdPrintPopup, this);
    buildPanels();
}

void frmAccounts::buildPanels()
{
    // Floating panels over the screen, hidden until their buttons open them.
    auto panel = [this](const char* name, const QString& caption, int left, int top, int width, int height) {
        auto* p = new QFrame(this);
        p->setObjectName(name);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setLineWidth(2);
        p->setAutoFillBackground(true);
        ui::place(p, left, top, width, height);
        if (!caption.isEmpty()) {
            QLabel* title = ui::caption(p, caption, 120, 60, width - 240, 255);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
        }
        p->hide();
        return p;
    };
    frmPopupSort = panel("frmPopupSort", "", 2400, 480, 4575, 5040);
    auto* sortFrame = ui::frame(frmPopupSort, "fraSort", "Sort Activity Grid Columns", 120, 300, 4335, 2300);
    auto* filterFrame = ui::frame(frmPopupSort, "fraFilter", "Filter Activity Grid Columns", 120, 2640, 4335, 2300);
    grids::SortSearchCaptions captions;
    captions.ascending = "Ascending";
    captions.descending = "Descending";
    captions.fieldLabel = "Field to be Filtered";
    captions.criteriaLabel = "Filter Criteria";
    captions.search = "Filter";
    captions.sum = "Sum";
    captions.markEntry = false;
    sortSearch_ = new grids::SortSearch(activity_, sortFrame, filterFrame, captions, this);
    Command5 = ui::button(frmPopupSort, "Command5", "X", 4215, 60, 255, 255);
    connect(Command5, &QPushButton::clicked, frmPopupSort, &QWidget::hide);
    // A filter or a sort that reached the query closes the panel; a refused one leaves it open.
    connect(sortSearch_, &grids::SortSearch::listRan, frmPopupSort, &QWidget::hide);

    frmpopupColumns = panel("frmpopupColumns", "Add/Remove Columns", 840, 640, 6495, 4380);
    auto* lists = new QWidget(frmpopupColumns);
    ui::place(lists, 120, 300, 6255, 4050);
    chooser_ = std::make_unique<grids::ColumnChooser>(*this, activityChooser().word, &activityChooser(), lists, false);
    chooser_->onEntered = [this] { frmpopupColumns->hide(); };
    chooser_->onCancelled = [this] { frmpopupColumns->hide(); };
}

void frmAccounts::hidePanels()
{
    frmPopupSort->hide();
    frmpopupColumns->hide();
}

void frmAccounts::wireFields()
{
    ui::onFocusLeft(txtBalance, [this] { moneyLeft(txtBalance); });
    ui::onFocusLeft(txtCredit, [this] { moneyLeft(txtCredit); });
    for (QLineEdit* e : {txtDesignation, txtBalance, txtCredit, txtExpiration, txtName, txtStreet, txtCity, txtState,
                         txtCode})
        installFieldBehaviour(e);
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtDesignation, "Designation"}, {txtBalance, "Balance"}, {txtCredit, "Credit Line"},
        {txtExpiration, "Expiration Date"}, {txtName, "Institution Name"}, {txtStreet, "Street"},
        {txtCity, "City"}, {txtState, "State/Prov"}, {txtCode, "Postal Code"}};
    for (const auto& [box, col] : fields) {
        const QString column = col;
        QLineEdit* b = box;
        connect(b, &QLineEdit::textChanged, this, [this, b, column] { textRule(column, b->text()); });
    }
    for (QRadioButton* o : {optChecking, optCredit, optCash})
        ui::onPressed(o, [this, o] {
            if (!o->isChecked() && !filling_ && mode == Mode::Browse) SetAddEditMode();
        });
    connect(cboAccount, &QComboBox::activated, this, [this] { cboAccount_Click(); });

    connect(cmdAdd, &QPushButton::clicked, this, &frmAccounts::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmAccounts::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAccounts::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAccounts::cmdDelete_Click);
    connect(cmdFindNext, &QPushButton::clicked, this, &frmAccounts::cmdFindNext_Click);
    connect(cmdFindPrev, &QPushButton::clicked, this, &frmAccounts::cmdFindPrev_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAccounts::cmdUpdate_Click);
    connect(cmdRefGrid, &QPushButton::clicked, this, &frmAccounts::cmdRefGrid_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, &frmAccounts::cmdGoTo_Click);
    connect(cmdReconcile, &QPushButton::clicked, this, &frmAccounts::cmdReconcile_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAccounts::cmdPrint_Click);
    connect(cmdSortGrid, &QPushButton::clicked, this, &frmAccounts::cmdSortGrid_Click);
    connect(cmdCustomize, &QPushButton::clicked, this, &frmAccounts::cmdCustomize_Click);
    // The focus going to any other control of the screen closes the panels;
    // each panel's own button closes only the other one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now) || frmPopupSort->isAncestorOf(now) || frmpopupColumns->isAncestorOf(now))
            return;
        if (now != cmdSortGrid) frmPopupSort->hide();
        if (now != cmdCustomize) frmpopupColumns->hide();
    });
    // The activity's columns dragged into a new order: both lists follow it.
    connect(activity_, &grids::ListView::columnsMoved, this, [this] { sortSearch_->DoSqlAgain(); });
    connect(activity_, &grids::ListView::queried, this, [this](bool) {
        if (activity_->engine().count() > 0) sortSearch_->keepSortListOnSortColumn();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { app::ShowHelpPage(state_, platform::help::kAccounts); });
    activity_->setOwnTicks(idleTicks());

    // The screen's own letters act on the shown account's activity; its G refreshes the activity.
    std::vector<AltLetter> own;
    for (auto [key, command] : std::initializer_list<std::pair<int, void (frmAccounts::*)()>>{
             {Qt::Key_E, &frmAccounts::cmdReconcile_Click}, {Qt::Key_G, &frmAccounts::cmdRefGrid_Click},
             {Qt::Key_O, &frmAccounts::cmdSortGrid_Click}, {Qt::Key_U, &frmAccounts::cmdCustomize_Click},
             {Qt::Key_P, &frmAccounts::cmdUpdate_Click}, {Qt::Key_R, &frmAccounts::cmdGoTo_Click}})
        own.push_back({key, When::BrowsingWithRows, [this, command] { (this->*command)(); }});
    useAltKeys({Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_G, Qt::Key_H, Qt::Key_N, Qt::Key_S, Qt::Key_T, Qt::Key_V, Qt::Key_X},
               std::move(own));
}

std::unique_ptr<data::Recordset> frmAccounts::OpenRecordset()
{
    return std::make_unique<data::Recordset>(state_.gDatabase, "SELECT * FROM Accounts ORDER BY Designation, [Index]");
}

// ====================================================================== showing an account

qint64 frmAccounts::shownIndex() const
{
    auto* rs = recordset();
    if (!rs || !hasRows() || rs->bof() || rs->eof()) return 0;
    return rs->bookmark();
}

void frmAccounts::LoadLists()
{
    QStringList names;
    try {
        for (const auto& r : state_.gDatabase->rows("SELECT DISTINCT Designation FROM Accounts"))
            if (!r[0].toString().trimmed().isEmpty()) names << r[0].toString();
    } catch (const DbError&) {
    }
    const QString text = txtDesignation->text();
    const QSignalBlocker block(cboAccount);
    Filling f(*this);
    cboAccount->clear();
    cboAccount->addItems(names);
    cboAccount->setCurrentIndex(-1);
    cboAccount->setEditText(text);
}

void frmAccounts::FillTxtBoxes()
{
    if (!readShownRow("Record has been deleted by another screen or user.")) return;
    {
        Filling f(*this);
        const auto col = [this](const char* c) { return shownField(c); };
        setText(txtDesignation, col("Designation").toString());
        const auto balance = data::Currency::fromVariant(col("Balance"));
        setText(txtBalance, balance ? ui::moneyText(*balance) : QString());
        balanceFilled_ = balance;
        balanceWasFilled_ = true;
        setText(txtCredit, ui::moneyText(col("Credit Line")));
        setText(txtExpiration, col("Expiration Date").toString());
        setText(txtName, col("Institution Name").toString());
        setText(txtStreet, col("Street").toString());
        setText(txtCity, col("City").toString());
        setText(txtState, col("State/Prov").toString());
        setText(txtCode, col("Postal Code").toString());
        const QString t = col("Type").toString();
        QRadioButton* o = t == "Credit" ? optCredit : t == "Cash" ? optCash : optChecking;
        if (!o->isChecked()) o->setChecked(true);
    }
    ShowLockState();
}

void frmAccounts::ClearTxtBoxes()
{
    Filling f(*this);
    for (QLineEdit* b : {txtDesignation, txtBalance, txtCredit, txtExpiration, txtName, txtStreet, txtCity, txtState,
                         txtCode})
        b->clear();
    optChecking->setChecked(true);
    balanceWasFilled_ = false;
    balanceFilled_.reset();
}

void frmAccounts::showRow(qint64 index)
{
    if (hasRows() && recordset()->contains(index)) recordset()->setBookmark(index);
    FillTxtBoxes();
    pin(txtDesignation->text());
}

void frmAccounts::showFirstOrClear()
{
    RecordScreen::showFirstOrClear();
    pin(txtDesignation->text());
}

void frmAccounts::pin(const QString& designation)
{
    pinned_ = designation;
    // Another account drops any filter and any sort: its rows, newest first.
    activity_->engine().setBaseWhere({{{"[Expenditures].[Account] = ?", {designation}}}});
    activity_->engine().resetOrder();
    activity_->engine().setTop(0);
    sortSearch_->DoSql();
}

// ====================================================================== buttons and modes

void frmAccounts::RestoreButtons()
{
    const bool rows = hasRows();
    cmdAdd->show();
    cmdClose->show();
    cmdSave->hide();
    cmdCancel->hide();
    cmdHelp->setEnabled(true);
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev, cmdPrint, cmdGoTo, cmdRefGrid, cmdReconcile, cmdUpdate,
                           cmdSortGrid, cmdCustomize})
        b->setEnabled(rows);
}

void frmAccounts::ShowEditButtons()
{
    cmdAdd->hide();
    cmdClose->hide();
    cmdSave->show();
    cmdCancel->show();
    cmdHelp->setEnabled(true);
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev, cmdPrint, cmdGoTo, cmdRefGrid, cmdReconcile, cmdUpdate,
                           cmdSortGrid, cmdCustomize})
        b->setEnabled(false);
}

void frmAccounts::setFieldsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboAccount, txtBalance, txtCredit, txtExpiration, optCredit,
                                                      optCash, optChecking, txtName, txtStreet, txtCity, txtState,
                                                      txtCode})
        w->setEnabled(on);
}

void frmAccounts::textRule(const QString& column, const QString& text)
{
    if (filling_ || mode != Mode::Browse) return;
    FieldChanged(column, text);
}

void frmAccounts::moneyLeft(QLineEdit* box)
{
    const QString t = box->text();
    if (t.isEmpty()) return;
    if (const auto c = ui::readMoney(t)) {
        setText(box, ui::moneyText(c->rounded(2)));
        return;
    }
    state_.prompt->error(ui::amountRefusal(t, "The value of '" + t + "' is not a valid currency format."));
    box->setFocus();
}

QString frmAccounts::type() const
{
    return optCredit->isChecked() ? "Credit" : optCash->isChecked() ? "Cash" : "Checking";
}

// ====================================================================== activation and keys

void frmAccounts::Activate()
{
    gridReports->fill();
    // What other screens changed meanwhile shows in the activity; its place is kept.
    if (!posting()) {
        const int top = activity_->engine().top();
        sortSearch_->DoSqlAgain();
        activity_->engine().setTop(top);
        activity_->FillGrid();
    }
}

void frmAccounts::Activated()
{
    if (!pollerStarted_) {
        pollerStarted_ = true;
        activity_->Timer1->start();
    }
    Activate();
}

void frmAccounts::closeEvent(QCloseEvent* e)
{
    // Posting ticks live in memory: closing leaves nothing behind in the table.
    if (posting()) session_.cancel();
    if (mode == Mode::Add || mode == Mode::Edit) CancelRecord();
    activity_->SaveSettingsToRegistry();
    activity_->unload();
    RecordScreen::closeEvent(e);
}

void frmAccounts::HelpCommand() { app::ShowHelpPage(state_, platform::help::kAccounts); }

void frmAccounts::TimerTick()
{
    if (posting()) return;
    RecordScreen::TimerTick();
    // The refresh can show another account (the one shown was deleted or
    // renamed elsewhere): the activity follows the account shown.
    if (mode == Mode::Browse && txtDesignation->text() != pinned_) pin(txtDesignation->text());
}

// ====================================================================== navigation

void frmAccounts::cboAccount_Click()
{
    if (mode == Mode::Load || mode == Mode::Add || mode == Mode::Edit || posting()) return;
    if (!hasRows()) return;
    const QString name = txtDesignation->text();
    if (name.isEmpty()) return;
    auto* rs = recordset();
    rs->moveFirst();
    if (!rs->findFirst("[Designation] = ?", {name})) {
        state_.prompt->info("Unable to find the selected Designation");
        rs->moveFirst();
    }
    FillTxtBoxes();
    pin(txtDesignation->text());
}

void frmAccounts::cmdFindNext_Click() { step(true); }

void frmAccounts::cmdFindPrev_Click() { step(false); }

void frmAccounts::step(bool forward)
{
    if (stepRecord(forward) != Step::Moved) return;
    FillTxtBoxes();
    pin(txtDesignation->text());
}

// ====================================================================== add, save, cancel, delete

void frmAccounts::cmdAdd_Click()
{
    if (mode != Mode::Browse) return;
    BeginAdd();
    pin(QString());
    cboAccount->setFocus();
}

void frmAccounts::cmdSave_Click()
{
    if (posting()) {
        PostingSession::SaveResult r;
        {
            ui::Hourglass wait;
            r = session_.save();
        }
        if (r.failed) {
            state_.prompt->error(kTryAgain);
            return;
        }
        endPosting();
        QStringList lines;
        for (qint64 i : r.held)
            lines << QString("Expenditure %1: it is held by another workstation.").arg(i);
        for (qint64 i : r.changed)
            lines << QString("Expenditure %1: its Posted was changed on another workstation meanwhile.").arg(i);
        if (!lines.isEmpty())
            state_.prompt->info("These expenditures were left as they are:\n" + lines.join('\n'));
        return;
    }
    if (mode != Mode::Add && mode != Mode::Edit) return;
    SaveRecord();
}

bool frmAccounts::CheckFields()
{
    AccountFields f;
    f.designation = txtDesignation->text();
    f.type = type();
    for (auto [box, out] : {std::pair{txtBalance, &f.balance}, std::pair{txtCredit, &f.creditLine}}) {
        if (box->text().isEmpty()) continue;
        *out = ui::readMoney(box->text());
        if (!*out) {
            state_.prompt->error(
                ui::amountRefusal(box->text(), "The value of '" + box->text() + "' is not a valid currency format."));
            box->setFocus();
            return false;
        }
    }
    f.balanceFilled = balanceFilled_;
    f.balanceWasFilled = mode == Mode::Edit && balanceWasFilled_;
    f.expiration = txtExpiration->text();
    f.institution = txtName->text();
    f.street = txtStreet->text();
    f.city = txtCity->text();
    f.state = txtState->text();
    f.postalCode = txtCode->text();
    checked_ = f;
    return true;
}

app::SaveResult frmAccounts::WriteRecord()
{
    // Inside the save's transaction: the account row and the designation
    // carried into the expenditures stand or fall together.
    const AccountResult a = book_.save(mode == Mode::Add ? AccountMode::Add : AccountMode::Edit, shownIndex(), *checked_);
    return app::saveResultOf(a.outcome, a.index, a.holder);
}

bool frmAccounts::SaveRefused(const app::SaveResult& r)
{
    switch (AccountOutcome(r.reason)) {
    case AccountOutcome::DesignationEmpty:
        state_.prompt->info("The Account Text Box cannot be left blank. Enter the required information or press Cancel");
        cboAccount->setFocus();
        return true;
    case AccountOutcome::DesignationTaken:
        state_.prompt->info("The entered Account already exists in the current database for a different entry.  Enter "
                            "a unique Account name or press Cancel");
        cboAccount->setFocus();
        return true;
    case AccountOutcome::RowGone:
        rowGoneOnSave("Record has been deleted by another screen or user.");
        pin(txtDesignation->text());
        return true;
    default: return saveFailedKeepingTyped();
    }
}

void frmAccounts::AfterSave(qint64 index)
{
    RecordScreen::AfterSave(index);
    pin(txtDesignation->text());
}

void frmAccounts::cmdCancel_Click()
{
    if (posting()) {
        session_.cancel();
        endPosting();
        return;
    }
    if (mode != Mode::Add && mode != Mode::Edit) return;
    CancelRecord();
}

void frmAccounts::AfterCancel(Mode was)
{
    RecordScreen::AfterCancel(was);
    pin(txtDesignation->text());
}

void frmAccounts::cmdDelete_Click()
{
    if (!hasRows() || mode != Mode::Browse) return;
    DeleteRecord({"Are you sure you want to delete this record?", ui::Icon::None,
                  "Unable to execute record deletion. Try again."});
}

app::Removal frmAccounts::RemoveRecord()
{
    // The account goes alone: its expenditures keep the designation they carry.
    const AccountResult a = book_.remove(shownIndex());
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
    if (posting() || mode != Mode::Browse || activity_->engine().count() == 0) return;
    try {
        session_.start(activity_->engine().indexes());
    } catch (const DbError&) {
        state_.prompt->error(kTryAgain);
        return;
    }
    mode = Mode::Posting;
    // The panels act on the list as the user browses it, not on the ticks.
    hidePanels();
    activity_->setOwnTicks({[this](qint64 i) { return session_.cell(i); }, [this](qint64 i) { session_.toggle(i); },
                            [this] { session_.toggleAll(); }});
    activity_->FillGrid();
    ShowEditButtons();
    setFieldsEnabled(false);
    showLockLabel("Edit Activity", 14);
}

void frmAccounts::endPosting()
{
    activity_->setOwnTicks(idleTicks());
    mode = Mode::Browse;
    setFieldsEnabled(true);
    RestoreButtons();
    hideLockLabel();
    ShowLockState();
    sortSearch_->DoSql();
}

void frmAccounts::cmdRefGrid_Click()
{
    if (posting()) return;
    ui::Hourglass wait;
    activity_->engine().refresh();
    sortSearch_->DoSqlAgain();
}

void frmAccounts::cmdGoTo_Click()
{
    const int p = activity_->currentPosition();
    const qint64 index = p >= 0 ? activity_->engine().indexAt(p) : -1;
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
            SummaryInput in;
            const auto* rs = recordset();
            const auto balance = data::Currency::fromVariant(rs->field("Balance"));
            const auto credit = data::Currency::fromVariant(rs->field("Credit Line"));
            // Only what narrows the list beyond the account's own rows is a filter: each
            // condition as the user asked for it.
            QStringList filter;
            const auto& conditions = activity_->engine().where().conditions;
            for (qsizetype i = activity_->engine().baseWhere().conditions.size(); i < conditions.size(); ++i)
                filter << conditions[i].display;
            in.header = summaryHeader(pinned_, summaryFilterText(filter),
                                      rs->text("Type"), balance, credit, rs->text("Expiration Date"));
            const QStringList headers = activity_->headerTexts();
            const QList<int> widths = activity_->columnWidths();
            for (int c = 1; c < headers.size(); ++c) {
                in.captions << headers[c];
                in.widths.push_back(widths.value(c));
            }
            for (int p = 0; p < activity_->engine().count(); ++p) {
                QStringList cells = activity_->engine().rowCells(p);
                if (!cells.isEmpty()) cells.removeFirst();
                in.rows.push_back(cells);
            }
            const bool landscape = choice == kLandscape;
            std::unique_ptr<QPrinter> printer = state_.services ? state_.services->printer(landscape) : nullptr;
            if (printer)
                printSummary(in, *printer, landscape ? SummaryLayout::landscape() : SummaryLayout::portrait());
            return;
        }
        const QString file = state_.programFolder + "/" + kReportFolder + "/" + choice;
        if (!choice.endsWith(".rpt") || !QFile::exists(file)) throw DbError(0, "no layout");
        QString error;
        if (!state_.services ||
            !state_.services->previewReport({file, QString("{Accounts.Index} = %1").arg(shownIndex()), true}, &error))
            throw DbError(0, error);
    } catch (...) {
        state_.prompt->error("Error Printing Report.");
    }
}

// ====================================================================== the activity's panels

void frmAccounts::cmdSortGrid_Click()
{
    frmpopupColumns->hide();
    frmPopupSort->show();
    frmPopupSort->raise();
}

void frmAccounts::cmdCustomize_Click()
{
    frmPopupSort->hide();
    chooser_->Form_Load();
    frmpopupColumns->show();
    frmpopupColumns->raise();
}

QList<grids::GridColumn> frmAccounts::chooserGrid(const QString&) const { return activity_->columns(); }

void frmAccounts::setChosenColumns(const QString&, const QStringList& shown, const QList<int>& widths)
{
    sortSearch_->setLists(shown);
    activity_->setColumns(widths);
}

void frmAccounts::DoSql() { sortSearch_->DoSql(); }

void frmAccounts::selectFirstEntries(const QString&) { sortSearch_->selectFirstEntries(); }

// ====================================================================== the status pop-up

frmPopupAccount::frmPopupAccount(data::Database& db, const QString& designation, const QString& balanceText,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmPopupAccount");
    setWindowTitle("Account Status");
    setFixedSize(tw(5940), tw(3150));
    ui::useScreenFont(this);
    const ui::Hourglass wait;
    auto label = [this](const char* name, int left, int top, int width) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::place(l, left, top, width, 255);
        return l;
    };
    const int tops[] = {240, 600, 1320, 1680, 2040};
    QLabel** captions[] = {&Label1, &Label2, &Label4, &Label5, &Label3};
    QLabel** values[] = {&lblwithdrawals, &lblDeposits, &lblBalance, &lblActivity, &lblDifference};
    const char* captionNames[] = {"Label1", "Label2", "Label4", "Label5", "Label3"};
    const char* valueNames[] = {"lblwithdrawals", "lblDeposits", "lblBalance", "lblActivity", "lblDifference"};
    for (int i = 0; i < 5; ++i) {
        *captions[i] = label(captionNames[i], 60, tops[i], 4035);
        *values[i] = label(valueNames[i], 4200, tops[i], 1455);
    }
    auto* Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    ui::place(Line1, 4200, 1950, 1560, 30);
    auto* cmdOK = ui::button(this, "cmdOK", "&OK", 2520, 2520, 1095, 375);
    auto* cmdProblem = ui::button(this, "cmdProblem", "&Problem?", 4680, 2520, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    fmProblem = ui::frame(this, "fmProblem", "", 80, 0, 5655, 2400);
    const char* problems[] = {
        "If the calculated Bank Statement Balance does not match the actual statement then verify the following:",
        "1.  Ensure all withdrawals, finance charges and fees are entered through the Expenditures Screen with a "
        "Positive (+) Total Cost value.",
        "2.  Ensure all Deposits and Credits are entered through the Expenditures Screen with a Negative (-) Total "
        "Cost value.",
        "3.  Ensure all transactions cleared through the bank are checked as 'Posted' and uncleared are not checked."};
    const int problemTops[] = {240, 720, 1395, 1875};
    for (int i = 0; i < 4; ++i) {
        auto* l = ui::caption(fmProblem, problems[i], i == 0 ? 120 : 240, problemTops[i], i == 0 ? 5175 : 5295, 480);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto* Command5 = ui::button(fmProblem, "Command5", "X", 5380, 120, 255, 255);
    connect(Command5, &QPushButton::clicked, fmProblem, &QWidget::hide);
    connect(cmdProblem, &QPushButton::clicked, this, [this] { fmProblem->setVisible(!fmProblem->isVisible()); });
    fmProblem->hide();

    const auto balance = ui::readMoney(balanceText);
    Reconciliation r;
    try {
        r = reconcileAccount(db, designation, balance);
    } catch (const DbError&) {
        // Zeros here would pass for a reconciliation with nothing pending:
        // the figures stay empty and the pop-up says why.
        const QStringList texts = reconcile(QString(), balance, {}).captions();
        for (int i = 0; i < 5; ++i) (*captions[i])->setText(texts.value(i));
        lblUnread = ui::caption(this, "The account's expenditures could not be read: the figures cannot be shown.",
                                60, 2460, 2400, 480);
        lblUnread->setObjectName("lblUnread");
        lblUnread->setWordWrap(true);
        lblUnread->setStyleSheet("color: rgb(192, 0, 0);");
        return;
    }
    const QStringList texts = r.captions();
    for (int i = 0; i < 5; ++i) (*captions[i])->setText(texts.value(i));
    lblwithdrawals->setText(signedMoney(r.a));
    lblDeposits->setText(signedMoney(r.b));
    lblActivity->setText(signedMoney(r.activity));
    if (r.balance) lblBalance->setText(signedMoney(*r.balance));
    if (r.statement) lblDifference->setText(signedMoney(*r.statement));
}

// ====================================================================== registration

void registerAccountScreen(app::MainMDI& mdi)
{
    mdi.registerScreen(
        app::screens::frmAccounts, [](app::MainMDI& m) -> QWidget* { return new frmAccounts(m.state()); },
        "AccountWindow");
}

} // namespace accounts
