#include "expenditures/frmExpenditures.h"

#include "accounts/AccountBalance.h"
#include "app/ReportPicker.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "data/Catalogue.h"
#include "data/Settings.h"
#include "expenditures/Categories.h"
#include "expenditures/DescriptionList.h"
#include "grids/PagedPicker.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/ControlWatch.h"
#include "ui/Hourglass.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace expenditures {

using app::Mode;
using data::DbError;
using ui::tw;

namespace {

const QString kErrorTitle = "Dictalyne Error Message";
const QString kRowGone = "Record has been deleted or archived by another screen or user.";

// Where each category option stands in the category frame, in twips from its corner.
struct OptionPlace {
    const char* name;
    int left, top, width;
};
constexpr OptionPlace kOptionPlaces[] = {
    {"optAd", 120, 240, 2760},        {"optComm", 120, 480, 2760},     {"optWages", 120, 720, 2760},
    {"optMaterial", 120, 960, 2760},  {"optMeals", 120, 1200, 2760},   {"optOffice", 120, 1440, 2760},
    {"optRepairs", 120, 1680, 2760},  {"optLegal", 120, 1920, 2760},   {"optOther", 120, 2280, 1560},
    {"optTaxes", 3000, 240, 1800},    {"optTravel", 3000, 480, 1800},  {"optAutoTravel", 3000, 720, 1800},
    {"optSupplies", 3000, 1680, 1500}, {"optUtilities", 3000, 1920, 1500}, {"optVehicle", 4920, 480, 1740},
    {"optMachinery", 4560, 2040, 2100}, {"optProperty", 4560, 2280, 2100},
};

QComboBox* comboBox(QWidget* parent, const char* name, int left, int top, int width, bool sorted, int maxLength = 0)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    ui::place(c, left, top, width, 315);
    if (maxLength > 0) c->lineEdit()->setMaxLength(maxLength);
    c->setProperty("sorted", sorted);
    return c;
}

// Fills a list box without touching its text.
void fillList(QComboBox* box, QStringList items)
{
    if (box->property("sorted").toBool()) items.sort(Qt::CaseInsensitive);
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

// ====================================================================== configuration

ExpenditureScreenConfig ExpenditureScreenConfig::current()
{
    ExpenditureScreenConfig c;
    c.tables = ExpenditureTables::current();
    c.name = app::screens::frmExpenditures;
    c.caption = "Expenditures";
    c.placementPrefix = "expendWindow";
    c.gridScreen = app::screens::GridExpenditures;
    c.helpContext = platform::help::kExpenditures;
    c.builtInReport = "Expenditure.rpt";
    c.reportKey = "DataReportsExpenditures";
    c.reportFolder = "Data Reports/Expenditures";
    c.adds = true;
    c.accountLists = true;
    c.disablesWhenEmpty = false;
    c.goTo = &app::AppState::goToExpenditure;
    return c;
}

ExpenditureScreenConfig ExpenditureScreenConfig::archive()
{
    ExpenditureScreenConfig c;
    c.tables = ExpenditureTables::archive();
    c.name = app::screens::frmExpendituresArchive;
    c.caption = "Expenditures (Archived Records)";
    c.placementPrefix = "expendarchWindow";
    c.gridScreen = app::screens::GridExpendituresArch;
    c.helpContext = platform::help::kExpendituresArchive;
    c.builtInReport = "ExpenditureArch.rpt";
    c.reportKey = "DataReportsExpendituresArchive";
    c.reportFolder = "Data Reports/Expenditures Archive";
    c.adds = false;
    c.accountLists = false;
    c.disablesWhenEmpty = true;
    c.goTo = &app::AppState::goToArchivedExpenditure;
    return c;
}

// ====================================================================== building

frmExpenditures::frmExpenditures(app::AppState& state, ExpenditureScreenConfig config, QWidget* parent)
    : RecordScreen(state, config.tables.table, parent),
      config_(std::move(config)),
      posting_(state.gDatabase, state.identity, config_.tables),
      descriptions_(std::make_unique<DescriptionList>(*state.gDatabase, config_.tables.table))
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);
    ui::useScreenFont(this);
    buildControls();
    wireFields();
    escCloses(cmdClose);

    LoadRows();
    RestoreButtons();
    mode = Mode::Browse;
    resize(tw(7110), tw(6600));
}

frmExpenditures::~frmExpenditures() = default;

void frmExpenditures::buildControls()
{
    const bool lists = config_.accountLists;
    ui::caption(this, "Date:", 120, 150, 600, 255);
    txtDate = ui::textBox(this, "txtDate", 720, 120, 1335, 285, 50);
    cmdDateOpen = ui::button(this, "cmdDateOpen", "...", 2070, 120, 300, 285);
    cmdDateClose = ui::button(this, "cmdDateClose", "x", 2070, 120, 300, 285);
    cmdDateClose->hide();
    ui::caption(this, "Time:", 2460, 150, 480, 255);
    txtTime = ui::textBox(this, "txtTime", 2940, 120, 855, 285, 6);

    ui::caption(this, "Account:", 120, 570, 840, 255);
    if (lists) {
        cboAccount = comboBox(this, "cboAccount", 960, 540, 2415, false, 255);
        txtAccount = cboAccount->lineEdit();
        ui::caption(this, "Balance:", 3480, 570, 720, 255);
        lblBalance = new QLabel(this);
        lblBalance->setObjectName("lblBalance");
        lblBalance->setFrameShape(QFrame::Panel);
        lblBalance->setFrameShadow(QFrame::Sunken);
        ui::place(lblBalance, 4200, 540, 1575, 285);
    } else {
        txtAccount = ui::textBox(this, "txtAccount", 960, 540, 2415, 285, 255);
    }
    chkPosted = ui::checkBox(this, "chkPosted", "Posted", 5940, 570, 915, 255);

    ui::caption(this, "Description of Expense:", 120, 990, 2040, 255);
    auto* Text1 = ui::textBox(this, "Text1", 2160, 960, 3675, 285);
    Text1->setEnabled(false);
    txtDescription = ui::textBox(this, "txtDescription", 2175, 975, 3375, 255, 255);
    txtDescription->setFrame(false);
    cmdOpenGrid = ui::button(this, "cmdOpenGrid", "v", 5550, 990, 260, 230);
    cmdLookup = ui::button(this, "cmdLookup", "&Lookup", 5880, 930, 975, 345);

    ui::caption(this, "Total Cost:", 120, 1350, 960, 255);
    txtCost = ui::moneyBox(this, "txtCost", 1080, 1320, 1335, 285);
    ui::caption(this, "Tax:", 2520, 1350, 420, 255);
    txtTax = ui::moneyBox(this, "txtTax", 2940, 1320, 1215, 285);
    ui::caption(this, "Check #:", 4260, 1350, 780, 255);
    txtCheck = ui::textBox(this, "txtCheck", 5040, 1320, 1815, 285, 50);

    ui::caption(this, "Receipt #:", 120, 1710, 960, 255);
    txtReceipt = ui::textBox(this, "txtReceipt", 1080, 1680, 1335, 285, 50);
    ui::caption(this, "Paid to:", 2520, 1710, 720, 255);
    if (lists) {
        cboPaidTo = comboBox(this, "cboPaidTo", 3240, 1680, 3615, true, 255);
        txtPaidTo = cboPaidTo->lineEdit();
    } else {
        txtPaidTo = ui::textBox(this, "txtPaidTo", 3240, 1680, 3615, 285, 255);
    }
    ui::caption(this, "Remarks:", 120, 2070, 960, 255);
    txtRemarks = ui::textBox(this, "txtRemarks", 1080, 2040, 5775, 285);

    Frame1 = ui::frame(this, "Frame1", "Expenditure Category", 120, 2400, 6735, 2655);
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);
    QFont plain = bold;
    plain.setBold(false);
    optionGroup_ = new QButtonGroup(this);
    for (const CategoryOption& o : categoryOptions()) {
        auto* b = new QRadioButton(o.caption, Frame1);
        b->setObjectName(o.name);
        b->setFont(plain);
        for (const OptionPlace& p : kOptionPlaces)
            if (QLatin1String(p.name) == QLatin1String(o.name)) ui::place(b, p.left, p.top, p.width, 255);
        optionGroup_->addButton(b);
        options_[o.name] = b;
    }
    auto* Label8 = ui::caption(Frame1, "Rent or Lease", 4920, 1800, 1500, 255);
    Label8->setFont(bold);
    cboOther = comboBox(Frame1, "cboOther", 1680, 2240, 2775, false);
    cboOther->setFont(plain);
    auto* Frame2 = ui::frame(Frame1, "Frame2", "", 3000, 960, 3615, 660);
    Frame2->setFont(plain);
    ui::caption(Frame2, "Destination:", 120, 60, 960, 255);
    ui::caption(Frame2, "Distance:", 120, 360, 960, 255);
    txtDistance = ui::textBox(Frame2, "txtDistance", 1080, 330, 855, 285);
    ui::caption(Frame2, "(round trip)", 2040, 360, 1200, 255);
    cboDestination = comboBox(Frame1, "cboDestination", 4080, 990, 2415, true);
    cboDestination->setFont(plain);
    QWidget::setTabOrder(cboDestination, txtDistance);   // the distance box is made first, in its own frame

    cmdFindPrev = ui::button(this, "cmdFindPrev", "<", 120, 5160, 495, 495);
    cmdFindNext = ui::button(this, "cmdFindNext", ">", 660, 5160, 495, 495);
    cmdSave = ui::button(this, "cmdSave", "Save", 1200, 5160, 735, 495);
    if (config_.adds) cmdAdd = ui::button(this, "cmdAdd", "Add", 1200, 5160, 735, 495);
    cmdDelete = ui::button(this, "cmdDelete", "Delete", 1980, 5160, 735, 495);
    if (config_.tables.hasArchiveMove()) cmdArchive = ui::button(this, "cmdArchive", "Archive", 2760, 5160, 735, 495);
    cmdGrid = ui::button(this, "cmdGrid", "List", 3540, 5160, 735, 495);
    cmdPrint = ui::button(this, "cmdPrint", "Print", 4680, 5160, 975, 495);
    cmdPrintPopup = ui::button(this, "cmdPrintPopup", "^", 5640, 5160, 255, 495);
    cmdHelp = ui::button(this, "cmdHelp", "Help", 5940, 5160, 420, 495);
    cmdClose = ui::button(this, "cmdClose", "Close", 6405, 5160, 450, 495);
    cmdCancel = ui::button(this, "cmdCancel", "Cancel", 6405, 5160, 450, 495);
    const std::pair<QPushButton*, const char*> tips[] = {
        {cmdFindPrev, "Previous record"}, {cmdFindNext, "Next record"}, {cmdSave, "Save"}, {cmdDelete, "Delete"},
        {cmdGrid, "Open the list"},       {cmdHelp, "Help"},            {cmdClose, "Close"}, {cmdCancel, "Cancel"},
        {cmdPrintPopup, "Choose the report"}};
    for (const auto& [b, tip] : tips) b->setToolTip(tip);
    if (cmdAdd) cmdAdd->setToolTip("Add");
    if (cmdArchive) cmdArchive->setToolTip("Move to the archive");
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    if (lists) {
        auto* Label12 = ui::caption(
            this, "For Deposits, enter a negative (-) Cost and select 'Other Expenses'.  Type in 'Deposit'.", 120, 5730,
            6735, 255);
        Label12->setObjectName("Label12");
        Label12->setStyleSheet("color: rgb(128, 0, 0); font-weight: bold;");
        chkBalance = ui::checkBox(this, "chkBalance", "DO NOT Update Account Balance", 120, 6030, 3600, 255);
    }

    lblStatus()->setGeometry(ui::twipRect(4200, 60, 1680, 435));
    lblStatus()->raise();

    gridReports = new app::ReportPicker(state_, {config_.reportKey, {config_.builtInReport}, config_.reportFolder, 3000},
                                        cmdPrint, cmdPrintPopup, this);
    gridReports->setStyleSheet("selection-background-color: rgb(192, 255, 192); selection-color: black;");

    picker_ = new grids::PagedPicker(this, "gridDropDown", "VScroll1");
    gridDropDown = picker_->grid();
    VScroll1 = picker_->bar();

    mvwDate = new QCalendarWidget(this);
    mvwDate->setObjectName("mvwDate");
    ui::place(mvwDate, 720, 420, 2700, 2370);
    mvwDate->hide();

    inputs_ = {txtDate, txtTime, txtAccount, txtDescription, txtCost, txtTax, txtCheck, txtReceipt, txtPaidTo,
               txtRemarks, txtDistance, cboOther, cboDestination, chkPosted, cmdOpenGrid, cmdDateOpen, cmdDateClose};
    for (auto& [name, b] : options_) inputs_ << b;
}

void frmExpenditures::wireFields()
{
    // Text is kept as typed, apostrophes included: every value is bound, never put into query text.
    ui::onFocusLeft(txtDate, [this] { dateLeft(); });
    ui::onFocusLeft(txtCost, [this] { moneyLeft(txtCost); });
    ui::onFocusLeft(txtTax, [this] { moneyLeft(txtTax); });
    ui::onFocusLeft(txtDistance, [this] { distanceLeft(); });
    if (cboAccount) ui::onFocusLeft(txtAccount, [this] { accountLeft(); });
    if (cboPaidTo) ui::onFocusLeft(txtPaidTo, [this] { FindLastCategoryForVendor(); });
    for (QLineEdit* e : {txtDate, txtTime, txtAccount, txtDescription, txtCost, txtTax, txtCheck, txtReceipt, txtPaidTo,
                         txtRemarks, txtDistance, cboOther->lineEdit(), cboDestination->lineEdit()})
        installFieldBehaviour(e);

    const std::pair<QLineEdit*, const char*> texts[] = {
        {txtDate, "Date"},       {txtTime, "Time"},       {txtAccount, "Account"}, {txtCheck, "Check No"},
        {txtCost, "Cost"},       {txtTax, "Tax"},         {txtReceipt, "Receipt No"}, {txtPaidTo, "Paid To"},
        {txtRemarks, "Remarks"}};
    for (const auto& [box, col] : texts) {
        const QString column = col;
        QLineEdit* b = box;
        connect(b, &QLineEdit::textChanged, this, [this, b, column] {
            fieldRule(column, b->text());
            if (b == txtDate && datePicked_ && !filling_) {
                datePicked_ = false;
                SetAddEditMode();
            }
        });
    }
    connect(txtDescription, &QLineEdit::textChanged, this, [this] {
        if (skipDescription_) {
            skipDescription_ = false;
            return;
        }
        fieldRule("Description", txtDescription->text(), true);
    });
    connect(cboDestination, &QComboBox::editTextChanged, this,
            [this](const QString& t) { travelRule("Destination", t); });
    connect(txtDistance, &QLineEdit::textChanged, this, [this](const QString& t) { travelRule("Distance", t); });
    connect(cboOther, &QComboBox::editTextChanged, this, [this] { otherRule(); });
    connect(chkPosted, &QCheckBox::toggled, this, [this] { postedRule(); });
    for (auto& [name, b] : options_) {
        const QString n = name;
        connect(b, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on) optionChosen(n);
        });
        ui::onPressed(b, [this, b] { optionPressed(b); });
    }

    // Picks from the lists.
    if (cboAccount)
        connect(cboAccount, &QComboBox::activated, this, [this] {
            if (txtAccount->text() != keptAccount_) SetAddEditMode();
            showBalance();
            keptAccount_ = txtAccount->text();
        });
    if (cboPaidTo)
        connect(cboPaidTo, &QComboBox::activated, this, [this] {
            if (txtPaidTo->text() == keptPaidTo_) return;
            SetAddEditMode();
            FindLastCategoryForVendor();
        });
    connect(cboDestination, &QComboBox::activated, this, [this] {
        chooseOption("optAutoTravel");
        const QString t = cboDestination->currentText();
        if (t == keptDestination_) return;
        SetAddEditMode();
        keptDestination_ = t;
        try {
            const QString d = distanceForDestination(*state_.gDatabase, t, config_.tables.table);
            if (!d.isEmpty()) txtDistance->setText(d);
        } catch (const DbError&) {
        }
    });
    connect(cboOther, &QComboBox::activated, this, [this] {
        chooseOption("optOther");
        if (cboOther->currentText() == keptOther_) return;
        SetAddEditMode();
        keptOther_ = cboOther->currentText();
    });

    // Buttons.
    if (cmdAdd) connect(cmdAdd, &QPushButton::clicked, this, &frmExpenditures::cmdAdd_Click);
    if (cmdArchive) connect(cmdArchive, &QPushButton::clicked, this, &frmExpenditures::cmdArchive_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmExpenditures::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExpenditures::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmExpenditures::cmdDelete_Click);
    connect(cmdFindNext, &QPushButton::clicked, this, &frmExpenditures::cmdFindNext_Click);
    connect(cmdFindPrev, &QPushButton::clicked, this, &frmExpenditures::cmdFindPrev_Click);
    connect(cmdLookup, &QPushButton::clicked, this, &frmExpenditures::cmdLookup_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmExpenditures::cmdPrint_Click);
    connect(cmdOpenGrid, &QPushButton::clicked, this, &frmExpenditures::cmdOpenGrid_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdGrid, &QPushButton::clicked, this, &frmExpenditures::showGrid);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { app::ShowHelpPage(state_, config_.helpContext); });
    connect(gridDropDown, &QTableWidget::cellClicked, this, [this](int row, int) { gridDropDown_Click(row); });
    connect(picker_, &grids::PagedPicker::chosen, this, [this](int row) { gridDropDown_Click(row); });

    // The date picker.
    connect(cmdDateOpen, &QPushButton::clicked, this, [this] {
        mvwDate->setSelectedDate(QDate::currentDate());
        mvwDate->show();
        mvwDate->raise();
        cmdDateClose->show();
        cmdDateOpen->hide();
    });
    connect(cmdDateClose, &QPushButton::clicked, this, [this] {
        mvwDate->hide();
        cmdDateClose->hide();
        cmdDateOpen->show();
        txtDate->setFocus();
    });
    connect(mvwDate, &QCalendarWidget::clicked, this, [this](QDate d) {
        datePicked_ = true;
        txtDate->setText(ui::dateText(d));
        datePicked_ = false;
        txtDate->setFocus();
        mvwDate->hide();
        cmdDateClose->hide();
        cmdDateOpen->show();
    });

    // The Alt keys reach the screen before the focused control, with or without Shift and Ctrl.
    useAltKeys({Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_G, Qt::Key_H, Qt::Key_N, Qt::Key_S, Qt::Key_T, Qt::Key_V, Qt::Key_X},
               {{Qt::Key_R, When::BrowsingWithRows, [this] {
                     if (cmdArchive) cmdArchive_Click();
                 }}});

    // Entering another control closes the description list; the kept texts are taken on entry.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now)) return;
        if (picker_->owns(now) || now == cmdOpenGrid || now == cmdLookup || now == cmdPrintPopup ||
            now == cmdDateClose || now == chkBalance)
            return;
        picker_->close();
        if (now == txtAccount) keptAccount_ = txtAccount->text();
        if (now == txtPaidTo) keptPaidTo_ = txtPaidTo->text();
        if (now == cboDestination->lineEdit() || now == cboDestination) {
            keptDestination_ = cboDestination->currentText();
            gridReports->hide();
        }
        if (now == cboOther->lineEdit() || now == cboOther) {
            keptOther_ = cboOther->currentText();
            gridReports->hide();
        }
    });
}

std::unique_ptr<data::Recordset> frmExpenditures::OpenRecordset()
{
    return std::make_unique<data::Recordset>(
        state_.gDatabase,
        QString("SELECT * FROM %1 ORDER BY Description, [Index]").arg(data::quoteName(config_.tables.table)));
}

// ====================================================================== showing a record

qint64 frmExpenditures::shownIndex() const
{
    auto* rs = recordset();
    if (!rs || !hasRows() || rs->bof() || rs->eof()) return 0;
    return rs->bookmark();
}

QRadioButton* frmExpenditures::option(const QString& name) const
{
    const auto it = options_.find(name);
    return it == options_.end() ? nullptr : it->second;
}

QString frmExpenditures::chosenOption() const
{
    for (const CategoryOption& o : categoryOptions())
        if (option(o.name)->isChecked()) return o.name;
    return {};
}

void frmExpenditures::chooseOption(const QString& name)
{
    if (QRadioButton* b = option(name)) b->setChecked(true);
}

void frmExpenditures::ClearOpts()
{
    optionGroup_->setExclusive(false);
    for (auto& [name, b] : options_) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    optionGroup_->setExclusive(true);
}

void frmExpenditures::optionChosen(const QString& name)
{
    // Choosing a category empties the texts that belong to the others.
    if (name != "optOther") cboOther->setEditText(QString());
    if (name != "optAutoTravel") {
        cboDestination->setEditText(QString());
        txtDistance->clear();
    }
}

void frmExpenditures::showBalance()
{
    if (!lblBalance) return;
    lblBalance->clear();
    const QString name = txtAccount->text();
    if (name.isEmpty()) return;
    try {
        const auto rows =
            state_.gDatabase->rows("SELECT Balance FROM Accounts WHERE Designation = ? ORDER BY [Index] LIMIT 1", {name});
        if (rows.empty()) return;
        if (const auto b = accounts::storedMoney(rows.front()[0])) lblBalance->setText(ui::moneyText(*b));
    } catch (const DbError&) {
    }
}

void frmExpenditures::FillTxtBoxes()
{
    // The row may have gone meanwhile (deleted or archived elsewhere).
    if (!readShownRow(kRowGone)) return;
    {
        Filling f(*this);
        const auto col = [this](const char* c) { return shownField(c); };
        setText(txtDate, ui::dateText(col("Date")));
        setText(txtTime, col("Time").toString());
        setText(txtAccount, col("Account").toString());
        showBalance();
        setText(txtDescription, col("Description").toString());
        setText(txtCost, ui::moneyText(col("Cost")));
        setText(txtTax, ui::moneyText(col("Tax")));
        setText(txtCheck, col("Check No").toString());
        chkPosted->setChecked(col("Posted").toString() == "YES");
        setText(txtReceipt, col("Receipt No").toString());
        setText(txtPaidTo, col("Paid To").toString());
        setText(txtRemarks, col("Remarks").toString());
        const QString category = col("Category").toString();
        const auto opt = optionForStored(category);
        if (opt != chosenOption()) {
            ClearOpts();
            if (opt) chooseOption(*opt);
        }
        if (opt == QString("optOther")) {
            if (cboOther->currentText() != category) cboOther->setEditText(category);
        } else if (!cboOther->currentText().isEmpty()) {
            cboOther->setEditText(QString());
        }
        const QString destination = col("Destination").toString();
        if (cboDestination->currentText() != destination) cboDestination->setEditText(destination);
        setText(txtDistance, distanceText(col("Distance")));
    }
    keptAccount_ = txtAccount->text();
    keptPaidTo_ = txtPaidTo->text();
    keptDestination_ = cboDestination->currentText();
    keptOther_ = cboOther->currentText();
    ShowLockState();
}

void frmExpenditures::ClearTxtBoxes()
{
    Filling f(*this);
    ClearOpts();
    if (lblBalance) lblBalance->clear();
    for (QLineEdit* b : {txtDescription, txtDate, txtTime, txtAccount, txtCost, txtTax, txtCheck, txtReceipt, txtPaidTo,
                         txtRemarks, txtDistance})
        b->clear();
    chkPosted->setChecked(false);
    cboOther->setEditText(QString());
    cboDestination->setEditText(QString());
}

void frmExpenditures::NoRowsShown()
{
    if (config_.disablesWhenEmpty) DisableAllInputs();
}

void frmExpenditures::DisableAllInputs()
{
    for (QWidget* w : inputs_) w->setEnabled(false);
}

void frmExpenditures::LoadLists()
{
    data::Database& db = *state_.gDatabase;
    const QString t = config_.tables.table;
    try {
        if (cboAccount) fillList(cboAccount, distinctValues(db, "Accounts", "Designation"));
        const bool rows = db.scalar(QString("SELECT 1 FROM %1 LIMIT 1").arg(data::quoteName(t))).isValid();
        if (!rows) return;
        if (cboPaidTo) fillList(cboPaidTo, distinctValues(db, t, "Paid To"));
        fillList(cboOther, userCategories(db, t));
        fillList(cboDestination, distinctValues(db, t, "Destination"));
    } catch (const DbError&) {
        // A list that cannot be read stays as it was.
    }
}

// ====================================================================== buttons and modes

void frmExpenditures::RestoreButtons()
{
    const bool rows = hasRows();
    cmdLookup->hide();
    if (cmdAdd) cmdAdd->show();
    cmdClose->show();
    cmdSave->hide();
    cmdCancel->hide();
    if (chkBalance) chkBalance->hide();
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev, cmdArchive, cmdPrint})
        if (b) b->setEnabled(rows);
    cmdGrid->setEnabled(true);
    cmdHelp->setEnabled(true);
}

void frmExpenditures::ShowEditButtons()
{
    cmdLookup->hide();
    if (cmdAdd) cmdAdd->hide();
    cmdClose->hide();
    cmdSave->show();
    if (chkBalance) chkBalance->show();
    cmdCancel->show();
    for (QPushButton* b : {cmdDelete, cmdFindNext, cmdFindPrev, cmdArchive, cmdPrint, cmdGrid})
        if (b) b->setEnabled(false);
    cmdHelp->setEnabled(true);
}

void frmExpenditures::ShowLookupButtons()
{
    ShowEditButtons();
    cmdLookup->show();
    const bool held = shownRowHeldByAnother();
    cmdSave->setVisible(!held);
    if (chkBalance) chkBalance->setVisible(!held);
}

void frmExpenditures::SetAddEditMode()
{
    // The archive has no Add: on an empty archive nothing starts.
    if (!config_.adds && !hasRows()) return;
    RecordScreen::SetAddEditMode();
}

// ====================================================================== field rules

void frmExpenditures::fieldRule(const QString& column, const QString& text, bool lookup)
{
    if (filling_ || (mode != Mode::Browse && mode != Mode::Lookup)) return;
    bool differs = true;
    if (hasRows()) {
        try {
            differs = differsFromStoredValue(column, text, recordset()->field(column));
        } catch (const DbError&) {
        }
    } else {
        differs = !text.isEmpty();
    }
    if (!differs) return;
    if (lookup) SetAddEditLookupMode();
    else SetAddEditMode();
}

void frmExpenditures::travelRule(const QString& column, const QString& text)
{
    if (filling_) return;
    const bool browsing = mode == Mode::Browse || mode == Mode::Lookup;
    if (option("optAutoTravel")->isChecked()) {
        if (browsing) fieldRule(column, text);
        return;
    }
    // A destination or distance is kept only with In-Town Travel: typing one
    // chooses it in every mode, so what was typed is never dropped by the save.
    if (text.isEmpty() || (!browsing && mode != Mode::Add && mode != Mode::Edit)) return;
    {
        // The typed destination or distance stays while In-Town Travel is chosen.
        const QString dest = cboDestination->currentText(), dist = txtDistance->text();
        Filling f(*this);
        chooseOption("optAutoTravel");
        cboDestination->setEditText(dest);
        txtDistance->setText(dist);
    }
    SetAddEditMode();
}

void frmExpenditures::otherRule()
{
    if (filling_ || (mode != Mode::Browse && mode != Mode::Lookup)) return;
    const QString text = cboOther->currentText();
    if (!hasRows()) {
        if (!text.isEmpty()) SetAddEditMode();
        return;
    }
    if (option("optOther")->isChecked()) {
        QVariant stored;
        try {
            stored = recordset()->field("Category");
        } catch (const DbError&) {
        }
        if (text != stored.toString()) SetAddEditMode();
        return;
    }
    if (text.isEmpty()) return;
    {
        Filling f(*this);
        chooseOption("optOther");
    }
    SetAddEditMode();
}

void frmExpenditures::postedRule()
{
    if (filling_ || (mode != Mode::Browse && mode != Mode::Lookup)) return;
    if (!hasRows()) {
        SetAddEditMode();
        return;
    }
    QVariant stored;
    try {
        stored = recordset()->field("Posted");
    } catch (const DbError&) {
    }
    if (postedBoxDiffers(chkPosted->isChecked(), stored)) SetAddEditMode();
}

void frmExpenditures::optionPressed(QRadioButton* b)
{
    // Pressing a category that is not yet chosen starts the edit (the keyboard choice does not).
    if (!b->isChecked() && !filling_ && (mode == Mode::Browse || mode == Mode::Lookup)) SetAddEditMode();
}

void frmExpenditures::moneyLeft(QLineEdit* box)
{
    const QString t = box->text();
    if (t.isEmpty()) return;
    if (const auto shown = currencyBoxText(t)) {
        setText(box, *shown);
        return;
    }
    state_.prompt->error(currencyFormatMessage(t));
    box->setFocus();
}

void frmExpenditures::distanceLeft()
{
    const QString t = txtDistance->text();
    if (t.isEmpty() || readDistance(t)) return;
    state_.prompt->error(numberFormatMessage(t));
    txtDistance->setFocus();
}

void frmExpenditures::dateLeft()
{
    state_.gDateEntry = txtDate->text();
    app::CheckDateEntry(state_);
    if (state_.gDateCheck != "Hold") return;
    state_.gDateCheck.clear();
    const QString typed = txtDate->text();
    state_.prompt->error(dateFormatMessage(typed));
    QString back;
    if (mode != Mode::Add && hasRows()) {
        try {
            back = ui::dateText(recordset()->field("Date"));
        } catch (const DbError&) {
        }
    }
    {
        Filling f(*this);
        txtDate->setText(back);
    }
    txtDate->setFocus();
}

void frmExpenditures::accountLeft()
{
    if (txtAccount->text() != keptAccount_) showBalance();
    keptAccount_ = txtAccount->text();
}

void frmExpenditures::FindLastCategoryForVendor()
{
    if (!config_.accountLists || mode != Mode::Add || !chosenOption().isEmpty()) return;
    std::optional<QString> category;
    try {
        category = lastCategoryForVendor(*state_.gDatabase, txtPaidTo->text(), config_.tables.table);
    } catch (const DbError&) {
        // A vendor that cannot be looked up leaves the choice to the user.
    }
    if (category) {
        if (const auto opt = optionForStored(*category)) {
            chooseOption(*opt);
            if (*opt == "optOther") cboOther->setEditText(*category);
        }
    }
    keptPaidTo_ = txtPaidTo->text();
}

// ====================================================================== activation and closing

void frmExpenditures::Activate()
{
    const bool request = (state_.*config_.goTo).has_value();
    // Coming to the front again without having been left changes nothing.
    if (active_ && !request) return;
    active_ = true;
    gridReports->fill();
    if (mode != Mode::Browse) return;   // pending work is never replaced
    mode = Mode::Activate;
    // Each step goes on past a failure of its own, without a word.
    auto goOnPast = [](auto&& step) {
        try {
            step();
        } catch (const DbError&) {
        }
    };
    goOnPast([&] { reopen(); });
    if (hasRows()) {
        goOnPast([&] {
            recordset()->moveFirst();
            FillTxtBoxes();
        });
    } else {
        ClearTxtBoxes();
        if (config_.disablesWhenEmpty) DisableAllInputs();
        hideLockLabel();
    }
    RestoreButtons();
    mode = Mode::Browse;
    if (!request) return;
    const app::GoToExpenditure go = *(state_.*config_.goTo);
    (state_.*config_.goTo).reset();
    bool found = false;
    goOnPast([&] {
        if (hasRows() && recordset()->contains(go.index)) {
            recordset()->setBookmark(go.index);
            found = true;
        }
    });
    if (!found) {
        state_.prompt->info("Unable to Find Record");
        if (hasRows()) goOnPast([&] { recordset()->moveFirst(); });
    }
    if (hasRows()) goOnPast([&] { FillTxtBoxes(); });
}

void frmExpenditures::Deactivate()
{
    // A message box or dialog over the screen is not the user leaving it.
    if (QApplication::activeModalWidget()) return;
    active_ = false;
    if (mode != Mode::Browse) cmdCancel_Click();
}

void frmExpenditures::queueActivate()
{
    // After the opener has set its go-to request.
    if (activationQueued_) return;
    activationQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        activationQueued_ = false;
        Activate();
    });
}

void frmExpenditures::closeEvent(QCloseEvent* e)
{
    if (mode != Mode::Browse) cmdCancel_Click();
    RecordScreen::closeEvent(e);
}

void frmExpenditures::HelpCommand() { app::ShowHelpPage(state_, config_.helpContext); }

// ====================================================================== commands

void frmExpenditures::cmdFindNext_Click()
{
    if (stepRecord(true) != Step::None) FillTxtBoxes();
}

void frmExpenditures::cmdFindPrev_Click()
{
    if (stepRecord(false) != Step::None) FillTxtBoxes();
}

void frmExpenditures::cmdAdd_Click()
{
    if (!config_.adds || mode != Mode::Browse) return;
    closePickers();
    BeginAdd();
    {
        Filling f(*this);
        txtDate->setText(ui::dateText(QDate::currentDate()));
    }
    txtDescription->setFocus();
}

void frmExpenditures::cmdCancel_Click()
{
    closePickers();
    CancelRecord();
    txtDate->setFocus();
}

EntryTexts frmExpenditures::entryTexts() const
{
    EntryTexts t;
    t.date = txtDate->text();
    t.time = txtTime->text();
    t.account = txtAccount->text();
    t.description = txtDescription->text();
    t.cost = txtCost->text();
    t.tax = txtTax->text();
    t.checkNo = txtCheck->text();
    t.receiptNo = txtReceipt->text();
    t.paidTo = txtPaidTo->text();
    t.remarks = txtRemarks->text();
    t.posted = chkPosted->isChecked();
    t.option = chosenOption();
    t.otherText = cboOther->currentText();
    t.destination = cboDestination->currentText();
    t.distance = txtDistance->text();
    return t;
}

void frmExpenditures::focusField(EntryField f)
{
    switch (f) {
    case EntryField::Date: txtDate->setFocus(); break;
    case EntryField::Description: txtDescription->setFocus(); break;
    case EntryField::Cost: txtCost->setFocus(); break;
    case EntryField::Tax: txtTax->setFocus(); break;
    case EntryField::Distance: txtDistance->setFocus(); break;
    default: break;
    }
}

void frmExpenditures::cmdSave_Click()
{
    if (mode != Mode::Add && mode != Mode::Edit && mode != Mode::Lookup) return;
    closePickers();
    SaveRecord();
}

bool frmExpenditures::CheckFields()
{
    // A lookup holds no lock: the boxes the user did not touch are brought up
    // to the stored row first, so the save carries no older value back.
    if (mode == Mode::Lookup) ShowStoredRowKeepingTyped();
    EntryTexts texts = entryTexts();
    Expenditure e;
    const EntryCheck check = checkEntry(texts, e);
    if (!check.ok()) {
        state_.prompt->info(check.message, check.title);
        focusField(check.field);
        return false;
    }
    if (e.description != texts.description) setText(txtDescription, e.description);
    if (asksDepositQuestion(texts) &&
        !state_.prompt->confirm("For Deposits, you need to enter a negative Cost amount. Do you wish to Save the "
                                "current entry?",
                                "Dictalyne")) {
        txtCost->setFocus();
        return false;
    }
    checked_ = e;
    return true;
}

app::SaveResult frmExpenditures::WriteRecord()
{
    // Inside the save's transaction: the row and every balance it moves
    // stand or fall together.
    const SaveMode how = mode == Mode::Add ? SaveMode::Add : mode == Mode::Edit ? SaveMode::Edit : SaveMode::Lookup;
    const Result p = posting_.save(how, how == SaveMode::Add ? 0 : shownIndex(), *checked_,
                                   !(chkBalance && chkBalance->isChecked()));
    app::SaveResult r = app::saveResultOf(p.outcome, p.index, p.holder);
    r.subject = p.account;
    return r;
}

bool frmExpenditures::SaveRefused(const app::SaveResult& r)
{
    switch (Outcome(r.reason)) {
    case Outcome::RowGone:
        rowGoneOnSave(kRowGone);
        return true;
    case Outcome::AccountHeld:
        // Nothing was written: the user may save again once the account is free.
        state_.prompt->info("The account '" + r.subject + "' is currently locked by Computer: " + r.holder +
                            ".  Nothing was saved; try again when the account is free.");
        return true;
    default: return saveFailedKeepingTyped();
    }
}

bool frmExpenditures::refuseHeld()
{
    QString holder;
    if (!shownRowHeldByAnother(&holder)) return false;
    state_.prompt->info("Record is currently locked by Computer: " + holder + ".");
    return true;
}

void frmExpenditures::cmdDelete_Click()
{
    if (!hasRows() || mode != Mode::Browse) return;
    closePickers();
    DeleteRecord({"Are you sure you want to delete this record?", ui::Icon::None,
                  "Unable to execute record deletion. Try again."});
}

void frmExpenditures::DeleteAgreed()
{
    moveBalance_ = false;
    if (!config_.tables.movesBalances) return;
    bool anyAccount = false;
    try {
        anyAccount = state_.gDatabase->scalar("SELECT 1 FROM Accounts LIMIT 1").isValid();
    } catch (const DbError&) {
    }
    if (anyAccount && ((lblBalance && !lblBalance->text().isEmpty()) || !txtCost->text().isEmpty()))
        moveBalance_ = state_.prompt->confirm("Update Account Balance?", "Dictalyne");
}

app::Removal frmExpenditures::RemoveRecord()
{
    // The row and the charge taken back from its account: one transaction.
    const Result p = posting_.remove(shownIndex(), moveBalance_);
    app::Removal r = app::removalOf(p.outcome, p.holder);
    if (p.outcome == Outcome::AccountHeld) {
        r.outcome = app::Removal::Outcome::Refused;
        r.message = "The account '" + p.account + "' is currently locked by Computer: " + p.holder +
                    ".  Nothing was deleted; try again when the account is free.";
    }
    return r;
}

void frmExpenditures::cmdArchive_Click()
{
    if (!config_.tables.hasArchiveMove() || !hasRows() || mode != Mode::Browse) return;
    closePickers();
    if (refuseHeld()) return;
    if (!state_.prompt->confirm("You have selected the Archive command button, which will move the current record to "
                                "a different database location and remove the record from the current database "
                                "location.  Are you sure you want to Archive this record?",
                                "Dictalyne")) {
        state_.prompt->info("Archive Canceled");
        return;
    }
    Result r;
    {
        ui::Hourglass wait;
        r = posting_.archive(shownIndex());
    }
    switch (r.outcome) {
    case Outcome::Done:
        AfterDelete();
        return;
    case Outcome::HeldByAnother:
        state_.prompt->info("Record is currently locked by Computer: " + r.holder + ".");
        return;
    case Outcome::DuplicateInArchive:
        state_.prompt->info("File Already Exists in Archive Records");
        return;
    case Outcome::RowGone:
        state_.prompt->info(kRowGone);
        AfterDelete();
        return;
    default:
        state_.prompt->error("An error has been encountered, please try again");
        return;
    }
}

void frmExpenditures::AfterDelete()
{
    mode = Mode::Refresh;
    showFirstOrClear();
    mode = Mode::Browse;
}

void frmExpenditures::cmdLookup_Click()
{
    if (mode != Mode::Lookup) return;
    const QString typed = txtDescription->text();
    if (typed.isEmpty()) {
        state_.prompt->info("Enter a Description to be searched");
        return;
    }
    auto* rs = recordset();
    const qint64 before = shownIndex();
    try {
        rs->moveFirst();
        if (!rs->findFirst("[Description] = ?", {typed})) {
            const ui::Answer a = state_.prompt->message(
                {"Unable to find the selected Description", kErrorTitle, ui::Buttons::RetryCancel, ui::Icon::None, {}});
            if (rs->contains(before)) rs->setBookmark(before);
            if (a == ui::Answer::Retry) {
                txtDescription->setFocus();
                return;
            }
        }
        mode = Mode::Restore;
        FillTxtBoxes();
        txtDescription->setFocus();
        RestoreButtons();
        mode = Mode::Browse;
        hideLockLabel();
        ShowLockState();
    } catch (const DbError&) {
        state_.prompt->error("Unable to find the entered Description.");
    }
}

// ====================================================================== the description list

void frmExpenditures::closePickers()
{
    picker_->close();
}

void frmExpenditures::showGrid()
{
    if (!state_.services || !state_.services->canOpen(config_.gridScreen)) return;
    if (QWidget* w = state_.services->openScreen(config_.gridScreen)) w->setFocus();
}

void frmExpenditures::cmdOpenGrid_Click()
{
    if (picker_->isOpen()) {
        picker_->close();
        txtDescription->setFocus();
        return;
    }
    const QString word = mode == Mode::Browse ? QString() : mode == Mode::Add ? QString("Add") : QString("Edit");
    const grids::PickerPlace at{2160, 1220, 3675, 5570, 1230};
    try {
        descriptions_->open(word, txtDescription->text(), shownIndex());
    } catch (const DbError&) {
        return;
    }
    picker_->open(at, descriptions_->count(), descriptions_->openedAt(), [this](const std::vector<int>& positions) {
        QList<grids::PickerRow> out;
        try {
            for (const DescriptionRow& r : descriptions_->rowsAt(positions)) out.push_back({r.description, r.index});
        } catch (const DbError&) {
        }
        return out;
    });
}

void frmExpenditures::gridDropDown_Click(int row)
{
    if (descriptions_->count() == 0) {
        picker_->close();
        txtDescription->setFocus();
        return;
    }
    const QString text = picker_->text(row);
    const qint64 key = picker_->key(row);
    const QString value = text == " " ? QString() : text;
    if (txtDescription->text() != value) skipDescription_ = true;
    txtDescription->setText(value);
    skipDescription_ = false;
    if (txtDescription->text().isEmpty()) {
        picker_->close();
        return;
    }
    LoadDescriptionBox(key);
    picker_->close();
    txtDescription->setFocus();
}

void frmExpenditures::LoadDescriptionBox(qint64 key)
{
    // Only a browsing screen jumps to the picked expenditure.
    if (!hasRows() || mode != Mode::Browse || key == 0) return;
    auto* rs = recordset();
    const qint64 before = shownIndex();
    try {
        if (rs->contains(key)) rs->setBookmark(key);
        else if (rs->contains(before)) rs->setBookmark(before);
        FillTxtBoxes();
    } catch (const DbError&) {
        state_.prompt->error("Unable to find the selected Description.");
    }
}

// ====================================================================== printing

void frmExpenditures::cmdPrint_Click()
{
    const qint64 index = shownIndex();
    if (index == 0 || mode != Mode::Browse) return;
    closePickers();
    const QString choice = gridReports->choice();
    // The built-in layout runs from the program folder; one the user put into
    // the report folder runs from there.
    const QString file = choice == config_.builtInReport
                             ? state_.programFolder + "/" + choice
                             : state_.programFolder + "/" + config_.reportFolder + "/" + choice;
    const QString selection = QString("{%1.Index} = %2").arg(config_.tables.table).arg(index);
    bool failed = !choice.endsWith(".rpt");
    if (!failed) {
        ui::Hourglass wait;
        QString error;
        failed = !state_.services || !state_.services->previewReport({file, selection, true}, &error);
    }
    if (failed) state_.prompt->error("Error Printing Report.");
}

} // namespace expenditures
