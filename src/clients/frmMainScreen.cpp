#include "clients/frmMainScreen.h"

#include "ui/FileFailures.h"
#include "data/NameOrder.h"

#include "app/FileBusyWait.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "clients/BillingTerms.h"
#include "data/AmountLimit.h"
#include "data/RecordLock.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Layout.h"
#include "ui/MoneyBox.h"
#include "ui/Refusal.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace clients {

using data::Currency;
using app::Mode;
using data::DbError;

namespace {

// A client deleted by another workstation or screen since it was shown.
const QString kClientGone = "Record has been deleted by another screen or user.";

const QString kClientsQuery = "SELECT * FROM Clients ORDER BY " + data::inDesktopOrder("[Client Name]");
constexpr int kHelpContext = 1050;

using ui::dateText;
using ui::moneyText;

// The client's address: a caption and a box a line, each box bound to its column.
struct AddressLine {
    const char* caption;
    const char* name;
    QLineEdit* frmMainScreen::*box;
    const char* column;
    int maxLength;
};
const AddressLine kAddress[] = {
    {"Street:", "txtStreet", &frmMainScreen::txtStreet, "Street", 100},
    {"City:", "txtCity", &frmMainScreen::txtCity, "City", 50},
    {"State:", "txtState", &frmMainScreen::txtState, "State", 50},
    {"Zip:", "txtZip", &frmMainScreen::txtZip, "Postal Code", 20},
    {"Phone:", "txtPhone", &frmMainScreen::txtPhone, "Phone", 20},
    {"Fax:", "txtFax", &frmMainScreen::txtFax, "Fax", 20},
    {"e-mail:", "txtemail", &frmMainScreen::txtemail, "e-mail", 100},
};

} // namespace

frmMainScreen::frmMainScreen(app::AppState& state, QWidget* parent)
    : RecordScreen(state, "Clients", parent)
{
    setObjectName("frmMainScreen");
    setWindowTitle("Main Screen");
    // Invoices and payments move these; the save corrects the stored Balance by what was typed and never writes the last payment.
    savedFromStored = {"Balance", "Last Payment Date", "Last Payment Amount"};
    // The screen's controls are laid out for a small (8 point) font.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    buildUi();
    // The Alt keys reach the screen before the focused control and the menu bar.
    useAltKeys({Qt::Key_A, Qt::Key_D, Qt::Key_G, Qt::Key_H, Qt::Key_N, Qt::Key_S, Qt::Key_T, Qt::Key_V, Qt::Key_X});
    // A request left before a pop-up (Add Payment's) is for the next time the
    // user comes back from another window, not for the pop-up's closing.
    useGoToActivation({.afterBoxTakesRequest = false});
    Form_Load();
}

// Destroyed without its close (the program ends): the record-screen base
// gives a pending edit's lock back.
frmMainScreen::~frmMainScreen() = default;

void frmMainScreen::takeGoTo(const app::GoTo& request)
{
    if (const auto* tab = std::get_if<app::MainScreenTab>(&request)) SSTab1->setCurrentIndex(tab->tab);
    else if (std::holds_alternative<app::GoToClient>(request)) SSTab1->setCurrentIndex(2);
}

bool frmMainScreen::canOpen(const QString& name) const { return state_.services && state_.services->canOpen(name); }

// ---------------------------------------------------------------- layout

void frmMainScreen::buildUi()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    const std::tuple<QWidget**, const char*, const char*> pages[] = {
        {&tabRunInvoice, "tabRunInvoice", "Run Invoice"},
        {&tabCheckDocument, "tabCheckDocument", "Check Document"},
        {&tabClients, "tabClients", "Client Settings"},
    };
    for (auto [page, name, caption] : pages) {
        *page = new QWidget;
        (*page)->setObjectName(name);
        SSTab1->addTab(*page, caption);
    }
    buildClientsTab();
    tabMySettings = new MySettingsTab(state_, this);
    SSTab1->addTab(tabMySettings, "My Settings");

    // The screen is 7440 by 7305 twips when nothing is stored (its frame,
    // placed by the main window under the ClientWindow keys, takes the rest).
    resize(ui::tw(7440) - 8, ui::tw(7305) - 30);
    SSTab1->setGeometry(rect());
    SSTab1->setCurrentIndex(0);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
        const int previous = lastTab_;
        lastTab_ = SSTab1->currentIndex();
        SSTab1_Click(previous);
    });

    // In the My Settings boxes Enter moves on.
    for (QLineEdit* box : tabMySettings->typedBoxes()) enterMovesOn(box);
    // The number boxes' leaving rules, as the box is left; a click on another tab leaves it first.
    for (QLineEdit* box : {txtChar, txtGrossCost, txtCharacterCost, txtHourlyCost, txtBalance})
        ui::onFocusLeft(box, [this, box] { leaveNumberBox(box); });
    ui::leaveBeforeSwitching(SSTab1);
}

void frmMainScreen::buildClientsTab()
{
    using ui::Make;
    std::vector<ui::Control> rows = {
        {Make::Caption, "", "Name:", 150, 180, 600, 300},
        {Make::EditList, "cboClientName", "", 780, 150, 3150, 330, "", 100},
        {Make::Frame, "fraAddress", "Client Address", 120, 570, 3480, 2850},
    };
    for (int i = 0; i < int(std::size(kAddress)); ++i) {
        rows.push_back({Make::Caption, "", kAddress[i].caption, 150, 345 + 345 * i, 750, 300, "fraAddress"});
        rows.push_back({Make::TextBox, kAddress[i].name, "", 930, 330 + 345 * i, 2400, 315, "fraAddress",
                        kAddress[i].maxLength});
    }
    const std::vector<ui::Control> more = {
        {Make::Frame, "fraAccount", "Account Information", 3720, 570, 3510, 2850},
        {Make::Caption, "", "Balance:", 150, 915, 840, 300, "fraAccount"},
        {Make::TextBox, "txtBalance", "", 1050, 900, 2250, 315, "fraAccount"},
        {Make::Frame, "fraLastPayment", "Last Payment", 150, 1380, 3210, 1320, "fraAccount"},
        {Make::Caption, "", "Date:", 150, 375, 750, 300, "fraLastPayment"},
        {Make::TextBox, "txtPaymentDate", "", 960, 360, 2040, 315, "fraLastPayment"},
        {Make::Caption, "", "Amount:", 150, 795, 810, 300, "fraLastPayment"},
        {Make::TextBox, "txtPaymentAmount", "", 960, 780, 2040, 315, "fraLastPayment"},
        {Make::Frame, "fraMethod", "Count/Billing Method", 120, 3480, 7110, 2220},
        // Each method's frame is headed by its option button at the caption's left end.
        {Make::Frame, "fraGross", "    Gross Line Method", 120, 300, 2160, 1830, "fraMethod"},
        {Make::Frame, "fraChars", "    Characters Per Line Method", 2370, 300, 2580, 1830, "fraMethod"},
        {Make::Frame, "fraHourly", "    Hourly Rate", 5040, 300, 1950, 1260, "fraMethod"},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    ui::Controls c = ui::build(tabClients, rows);
    cboClientName = c.get<QComboBox>("cboClientName");
    cboClientName->setMaxVisibleItems(12);
    for (const AddressLine& line : kAddress) this->*line.box = c.get<QLineEdit>(line.name);
    c.take<QLineEdit>({{&txtBalance, "txtBalance"}, {&txtPaymentDate, "txtPaymentDate"},
                       {&txtPaymentAmount, "txtPaymentAmount"}});
    for (QLineEdit* e : {txtPaymentDate, txtPaymentAmount}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet("background-color: #C0C0C0;");
    }
    buildBillingTerms(*this, c.get<QGroupBox>("fraGross"), c.get<QGroupBox>("fraChars"), c.get<QGroupBox>("fraHourly"),
                      {126, "Cost per Hour:"});

    // The lock label sits at the top right of the tab.
    lblStatusBkgd()->setParent(tabClients);
    lblStatus()->setParent(tabClients);
    ui::place(lblStatus(), 5100, 60, 2100, 540);
    lblStatus()->setWordWrap(false);
    ui::place(lblStatusBkgd(), 5145, 105, 2100, 540);
    hideLockLabel();

    using namespace app;
    c.add("tabClients", tabClients);
    const auto run = [this](void (frmMainScreen::*command)()) { return [this, command] { (this->*command)(); }; };
    // A button whose neighbour this program lacks stays disabled. Print and
    // its report list are pictures; the other buttons keep their captions.
    useCommands(asPictures({
        {.name = "cmdLookup", .caption = "&Lookup", .left = 4020, .top = 135, .width = 990, .height = 360,
         .shown = LookingUp | LookingUpHeld, .run = run(&frmMainScreen::cmdLookup_Click), .in = "tabClients",
         .into = &cmdLookup},
        {.name = "cmdPayment", .caption = "Add Payment", .left = 150, .top = 330, .width = 1560, .height = 390,
         .enabled = BrowsingRows, .run = run(&frmMainScreen::cmdPayment_Click), .in = "fraAccount",
         .needs = screens::frmPopupPayment, .into = &cmdPayment},
        {.name = "cmdViewPayments", .caption = "View Payments", .left = 1800, .top = 330, .width = 1560, .height = 390,
         .enabled = BrowsingRows, .run = run(&frmMainScreen::cmdViewPayments_Click), .in = "fraAccount",
         .needs = screens::GridPayment, .into = &cmdViewPayments},
        {.name = "cmdAddSettings", .caption = "Additional Settings", .left = 5040, .top = 1680, .width = 1950,
         .height = 420, .enabled = BrowsingRows | Changing, .run = run(&frmMainScreen::cmdAddSettings_Click),
         .in = "fraMethod", .needs = screens::frmSettings, .into = &cmdAddSettings},
        {.name = "cmdFindPrev", .caption = "Previous", .left = 120, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_V, .enabled = BrowsingRows, .run = run(&frmMainScreen::cmdFindPrev_Click),
         .in = "tabClients", .into = &cmdFindPrev},
        {.name = "cmdFindNext", .caption = "Next", .left = 1110, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_X, .enabled = BrowsingRows, .run = run(&frmMainScreen::cmdFindNext_Click),
         .in = "tabClients", .into = &cmdFindNext},
        {.name = "cmdAdd", .caption = "Add", .left = 2100, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_A, .shown = Browsing, .run = run(&frmMainScreen::cmdAdd_Click), .in = "tabClients",
         .into = &cmdAdd},
        {.name = "cmdSave", .caption = "Save", .left = 2100, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_S, .shown = Adding | Editing | LookingUp, .run = run(&frmMainScreen::cmdSave_Click),
         .in = "tabClients", .into = &cmdSave},
        {.name = "cmdDelete", .caption = "Delete", .left = 3090, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_D, .shown = Browsing, .enabled = BrowsingRows,
         .run = run(&frmMainScreen::cmdDelete_Click), .in = "tabClients", .into = &cmdDelete},
        {.name = "cmdCancel", .caption = "Cancel", .left = 3090, .top = 5820, .width = 930, .height = 420,
         .altKey = Qt::Key_N, .shown = Changing, .run = run(&frmMainScreen::cmdCancel_Click),
         .in = "tabClients", .into = &cmdCancel},
        {.name = "cmdPrint", .left = 4080, .top = 5820, .width = 600, .height = 420, .altKey = Qt::Key_T,
         .enabled = BrowsingRows, .run = run(&frmMainScreen::cmdPrint_Click), .in = "tabClients",
         .into = &cmdPrint},
        {.name = "cmdPrintPopup", .caption = QString(QChar(0x25B2)), .left = 4680, .top = 5820, .width = 270,
         .height = 420, .in = "tabClients", .into = &cmdPrintPopup},
        {.name = "cmdGrid", .caption = "Grid", .left = 5040, .top = 5820, .width = 1050, .height = 420,
         .altKey = Qt::Key_G, .enabled = Browsing, .run = run(&frmMainScreen::cmdGrid_Click),
         .in = "tabClients", .needs = screens::GridClients, .into = &cmdGrid},
        {.name = "cmdHelp", .caption = "Help", .left = 6180, .top = 5820, .width = 1050, .height = 420,
         .altKey = Qt::Key_H, .run = run(&frmMainScreen::cmdHelp_Click), .in = "tabClients", .into = &cmdHelp},
    }, {"cmdPrint", "cmdPrintPopup"}), c);

    gridReports = new app::ReportPicker(state_, {"DataReportsClients", builtInClientReports(), "Data Reports/Clients", 4080},
                                        cmdPrint, cmdPrintPopup, tabClients);

    // Tab order, which the Enter rule follows.
    ui::tabOrder({cboClientName, txtStreet, txtCity, txtState, txtZip, txtPhone, txtFax, txtemail, txtGrossCost,
                  txtHourlyCost, txtChar, txtCharacterCost, cmdFindPrev, cmdFindNext, cmdAdd, cmdSave, cmdDelete,
                  cmdCancel, cmdPrint, cmdGrid, cmdHelp, cmdLookup, optGross, optCharacters, optHourly, chkBlankLines,
                  chkCountSpaces, txtBalance, cmdPayment, cmdViewPayments, cmdAddSettings});

    bindClientFields();
    editOnPress({optGross, optCharacters, optHourly});
    connect(cboClientName, qOverload<int>(&QComboBox::activated), this, [this](int) { cboClientName_Click(); });
    // The name list dropped down on a tab without clients lists those added elsewhere since.
    ui::onPressed(cboClientName, [this] { lookForClientsAddedElsewhere(); });
    for (QWidget* w : {static_cast<QWidget*>(cboClientName), static_cast<QWidget*>(cboClientName->lineEdit())})
        ui::onKeyPressed(w, [this](const QKeyEvent& k) {
            const bool alt = k.modifiers() & Qt::AltModifier;
            if (k.key() == Qt::Key_F4 || (alt && (k.key() == Qt::Key_Down || k.key() == Qt::Key_Up)))
                lookForClientsAddedElsewhere();
        });
}

void frmMainScreen::bindClientFields()
{
    using app::FieldKind;
    using app::Typing;
    std::vector<app::Field> fields = {{"Client Name", cboClientName, FieldKind::Text, Typing::LooksUpByTyping}};
    for (const AddressLine& line : kAddress) fields.push_back({line.column, this->*line.box});
    // The balance moves with invoices and payments while the client is shown:
    // a hand correction is carried onto what the file holds now, and an
    // untouched box leaves the column as the file has it.
    app::Field balance{"Balance", txtBalance, FieldKind::Money, Typing::EditsWhileBrowsing,
                       [](const QVariant& v) { return QVariant(Currency::fromVariant(v).value_or(Currency()).formatAsKept()); },
                       [this] {
                           const Currency typed = ui::amountIn(txtBalance, ui::AmountTyped::ToTheCent).value_or(Currency());
                           if (mode == Mode::Add) return typed.toVariant();
                           const QVariant now = recordset()->field("Balance");
                           if (typed == shownBalance_) return now;
                           return correctedBalance(Currency::fromVariant(now).value_or(Currency()), shownBalance_, typed)
                               .toVariant();
                       }};
    balance.differs = [](const QVariant& now, const QVariant& stored) { return balanceDiffers(now.toString(), stored); };
    fields.push_back(balance);
    // The last payment is written by the payments alone.
    fields.push_back({"Last Payment Date", txtPaymentDate, FieldKind::Date, Typing::ShowsOnly});
    // ...the amount as it was booked, every decimal typed.
    fields.push_back({"Last Payment Amount", txtPaymentAmount, FieldKind::Money, Typing::ShowsOnly,
                      [](const QVariant& v) {
                          const auto amount = Currency::fromVariant(v);
                          return QVariant(amount ? ui::moneyTextAsKept(*amount) : QString());
                      }});
    for (auto [box, column] : {std::pair{txtGrossCost, "Gross Cost"}, {txtCharacterCost, "Character Cost"},
                               {txtHourlyCost, "Hourly Cost"}})
        fields.push_back({column, box, FieldKind::Rate});
    // Any method but these two counts as the gross lines.
    const auto method = [](const QVariant& v) {
        const QString m = v.toString();
        return m == "Character" || m == "Hourly" ? m : QString("Gross");
    };
    for (auto [o, value] : {std::pair{optGross, "Gross"}, {optCharacters, "Character"}, {optHourly, "Hourly"}})
        fields.push_back({"Billing Method", o, FieldKind::Option, Typing::Edits,
                          [method, value](const QVariant& v) { return QVariant(method(v) == value); }, {}, value,
                          o == optGross});
    fields.push_back({"Blank Lines", chkBlankLines, FieldKind::Check});
    fields.push_back({"Blank Spaces", chkCountSpaces, FieldKind::Check});
    fields.push_back({"CharactersPerLine", txtChar, FieldKind::Number, Typing::Edits, {}, [this] {
                          const auto n = wholeNumberOf(txtChar->text());
                          return n ? QVariant(*n) : QVariant();
                      }});
    bindFields(std::move(fields));
}

// ---------------------------------------------------------------- lifecycle

std::unique_ptr<data::Recordset> frmMainScreen::OpenRecordset()
{
    if (!state_.gDatabase) throw DbError(data::err::FileNotFound, "The database is closed.");
    return std::make_unique<data::Recordset>(state_.gDatabase, kClientsQuery);
}

void frmMainScreen::Form_Load()
{
    mode = Mode::Load;
    try {
        if (!state_.gDatabase) state_.gDatabase = data::Database::open(state_.databasePath());
        reopen();
    } catch (const DbError& e) {
        // The tab then shows no client, and the rest of the screen still loads.
        tellFailure(e);
    }
    optGross->setChecked(true);
    LoadcboClient();
    try {
        if (hasRows()) FillTxtBoxes();
        else hideLockLabel();
        RestoreButtons();
    } catch (const DbError& e) {
        // A client that cannot be read: the tab shows none, and the rest of the screen still loads.
        shownRowUnreadable(e);
    }
    tabMySettings->load();
    mode = Mode::Browse;
}

void frmMainScreen::resizeEvent(QResizeEvent* e)
{
    RecordScreen::resizeEvent(e);
    SSTab1->setGeometry(rect());
}

void frmMainScreen::changed(app::Change what)
{
    if (what == app::Change::Clients || what == app::Change::Invoices || what == app::Change::Payments)
        rowsChangedHere();
    else if (what == app::Change::Logo)
        tabMySettings->ShowStoredLogo(false);
}

std::optional<qint64> frmMainScreen::TakeGoTo()
{
    if (!GoToWaiting()) return std::nullopt;
    return std::exchange(state_.goToClient, std::nullopt)->clientIndex;
}

void frmMainScreen::ShowOnFront()
{
    if (!state_.gDatabase) return;
    RecordScreen::ShowOnFront();
    // The name lists are read after the rows, keeping the name shown.
    LoadcboClient();
}

void frmMainScreen::SSTab1_Click(int)
{
    // A client add, edit or lookup stays as it is, its lock held, while another
    // tab is shown, as it does while the user is at another screen: the boxes
    // keep what was typed, and it is settled on the tab (Save, Cancel) or by
    // the question on closing the screen or the program. Cancelling it here
    // would drop the typing and the lock without a word.
    gridReports->hide();
    lookForClientsAddedElsewhere();
}

void frmMainScreen::lookForClientsAddedElsewhere()
{
    if (mode != Mode::Browse) return;
    try {
        showRowsAddedElsewhere();
    } catch (const DbError&) {
        // Safe: the tab stays as it was, and its refresh reads the clients again and tells what fails.
    }
}

void frmMainScreen::Form_Unload()
{
    if (unloaded_) return;
    cancelPending();
    setRecordset(nullptr);
    tabMySettings->letGo();
    unloaded_ = true;
}

void frmMainScreen::closeEvent(QCloseEvent* e)
{
    // A Cancel the file refused (told) keeps the add or edit, its lock and
    // the screen: closed, the lock would outlive the screen in the row.
    if (!cancelForClose()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void frmMainScreen::UnloadMyDB()
{
    // Work still under way here is what the user chose to drop when the upkeep asked.
    cancelPending();
    tabMySettings->dropUnapplied();
    mode = restoreWord();
    try {
        keptClient_ = hasRows() ? recordset()->bookmark() : 0;
    } catch (const DbError&) {
        // Safe: with no client kept, the first is shown when the file comes back.
        keptClient_ = 0;
    }
    setRecordset(nullptr);
    tabMySettings->letGo();
    state_.gDatabase.reset();
}

void frmMainScreen::letGoOfDatabase()
{
    UnloadMyDB();
    if (placeKept_) keptClient_ = placeKept_;
    placeKept_ = 0;
}

void frmMainScreen::LoadMyDB()
{
    state_.gDatabase = data::Database::open(state_.databasePath(), false);
    reopen();
    tabMySettings->takeDatabaseBack();
    LoadcboClient();
    // The client kept, or the first; with none, nothing of the last file's client stays.
    showRowOrFirst(keptClient_ ? std::optional<qint64>(keptClient_) : std::nullopt);
    mode = Mode::Browse;
}

// ---------------------------------------------------------------- record display

void frmMainScreen::FillTxtBoxes()
{
    if (!readShownRow(kClientGone)) return;
    fillFields();
    shownBalance_ = Currency::fromVariant(shownField("Balance")).value_or(Currency());
    state_.gClientCountSettings = countSettingsOf([this](const char* column) { return shownField(column); });
    ShowLockState();
}

void frmMainScreen::ClearTxtBoxes()
{
    clearFields();
    state_.gClientCountSettings = app::ClientCountSettings{};
    shownBalance_ = Currency();
}

void frmMainScreen::LoadcboClient()
{
    // Refilling a list must not change the name shown in its box, nor the
    // client chosen under "Bill To:" while that client still exists.
    QStringList names;
    if (state_.gDatabase) {
        try {
            for (const data::Row& r : state_.gDatabase->rows(
                     "SELECT [Client Name] FROM Clients ORDER BY " + data::inDesktopOrder("[Client Name]"))) {
                const QString name = r.front().toString();
                if (!name.trimmed().isEmpty()) names << name;
            }
        } catch (const DbError&) {
            // Safe: the lists keep the names they held, and the Clients rows read with them tell of the file.
            return;
        }
    }
    const Filling filling(*this);
    ui::refillList(cboClientName, names);
    // "Bill To:" keeps the client chosen by its Index, so a client renamed
    // on another workstation stays chosen under its new name.
    if (refreshBillTo_) refreshBillTo_();
}

counting::MainScreenHost frmMainScreen::countingHost()
{
    counting::MainScreenHost host;
    host.screen = this;
    host.runInvoicePage = tabRunInvoice;
    host.checkDocumentPage = tabCheckDocument;
    host.takeBillToRefresh = [this](std::function<void()> refresh) {
        refreshBillTo_ = std::move(refresh);
        LoadcboClient();
    };
    host.access.clientsRecordset = [this] { return recordset(); };
    host.access.editing = [this] { return mode == Mode::Edit || mode == Mode::Add || mode == Mode::Lookup; };
    host.access.showCurrentClient = [this] { FillTxtBoxes(); };
    host.access.ownDetails = [this]() -> std::optional<counting::OwnDetails> {
        const auto& d = tabMySettings->businessDetails();
        if (!d) return std::nullopt;
        counting::OwnDetails own;
        for (size_t i = 0; i < own.size() && int(i) < d->values.size(); ++i)
            own[i] = d->values[int(i)].isEmpty() ? QString() : d->values[int(i)];
        return own;
    };
    return host;
}

bool frmMainScreen::ShowClient(qint64 index)
{
    if (!hasRows() || !recordset()->contains(index)) return false;
    recordset()->setBookmark(index);
    FillTxtBoxes();
    return true;
}

// ---------------------------------------------------------------- field rules

QString frmMainScreen::refusalOf(QLineEdit* b, bool saving) const
{
    const QString t = b->text();
    if (t.isEmpty()) return {};
    if (b == txtChar) {
        // Leaving the box wants a number; the save also a count the table takes.
        const auto n = readNumber(t);
        const bool taken = saving ? n && *n >= 0 && *n <= 2147483647.0 : isNumeric(t);
        return taken ? QString() : "The value of '" + t + "' is not a valid number.";
    }
    if (b == txtBalance) return ui::readMoney(t, ui::AmountTyped::ToTheCent) ? QString() : ui::numericRefusal(t);
    return ui::readMoney(t) ? QString() : ui::currencyRefusal(t);
}

void frmMainScreen::leaveNumberBox(QLineEdit* b)
{
    const QString refusal = refusalOf(b, false);
    if (refusal.isEmpty()) {
        // A balance typed shows in the currency form, to the cent; a rate with every decimal typed.
        if (b == txtBalance) ui::tidyAmount(b, ui::AmountTyped::ToTheCent);
        else if (b != txtChar) ui::tidyRate(b);
        return;
    }
    if (ui::refuse(b, [&] { state_.prompt->error(refusal); }) && b == txtBalance) {
        // The balance goes back to the amount the row was shown with (a new client's to empty).
        const Filling filling(*this);
        b->setText(mode == Mode::Add || !hasRows() ? QString() : shownBalance_.formatAsKept());
    }
}

// ---------------------------------------------------------------- buttons

// An edit or a lookup closes the report list.
void frmMainScreen::ShowEditButtons()
{
    RecordScreen::ShowEditButtons();
    gridReports->hide();
}

void frmMainScreen::ShowLookupButtons()
{
    RecordScreen::ShowLookupButtons();
    gridReports->hide();
}

void frmMainScreen::cmdAdd_Click()
{
    BeginAdd();
    focusField("Client Name");
}

void frmMainScreen::cmdSave_Click()
{
    if (changing()) SaveRecord();
}

// Changes typed on My Settings and not applied are work under way like a
// client edit: closing the screen or the program and the upkeep ask about
// them (Restore Default Screen Sizes leaves the Main Screen open with them),
// Yes applies, a refused Apply keeps the screen open, No drops them. Closing
// the screen used to discard them without a question, which threw away what
// the user typed without their word.
bool frmMainScreen::workUnderWay() const { return RecordScreen::workUnderWay() || tabMySettings->unapplied(); }

void frmMainScreen::saveWorkUnderWay()
{
    if (RecordScreen::workUnderWay()) {
        cmdSave_Click();
        if (RecordScreen::workUnderWay()) return;
    }
    if (!tabMySettings->unapplied()) return;
    // On its tab, so that a value Apply refuses is shown where it is mended.
    SSTab1->setCurrentWidget(tabMySettings);
    tabMySettings->cmdApply_Click();
}

void frmMainScreen::cmdCancel_Click()
{
    if (mode == restoreWord() && !recordset()) return;
    if (!recordset()) {
        mode = Mode::Browse;
        return;
    }
    CancelRecord();
}

void frmMainScreen::cmdDelete_Click()
{
    if (mode != Mode::Browse || !hasRows()) return;
    DeleteRecord({"Are you sure you want to delete this record?",
                  "Unable to execute record deletion. Try again."});
}

bool frmMainScreen::CheckFields()
{
    auto hold = [this](const QString& message, QWidget* focus) {
        state_.prompt->info(message);
        focus->setFocus();
        return false;
    };
    const QString name = cboClientName->currentText();
    if (name.isEmpty()) {
        return hold("The Client Name Text Box cannot be left blank. Enter the required information or press Cancel",
             cboClientName);
    }
    // A number that would be saved as 0 (0.4) is 0 as well.
    if (optCharacters->isChecked() && (txtChar->text().isEmpty() || wholeNumberOf(txtChar->text()) == 0)) {
        return hold("Characters per Line cannot be blank or a value of 0. Enter the required information or press Cancel",
             txtChar);
    }
    // Values the table would not take are refused here, with the box's own
    // message, instead of being dropped while the rest is written.
    for (QLineEdit* e : {txtChar, txtGrossCost, txtCharacterCost, txtHourlyCost, txtBalance}) {
        if (const QString refusal = refusalOf(e, true); !refusal.isEmpty()) {
            state_.prompt->error(refusal);
            e->setFocus();
            return false;
        }
    }
    try {
        qint64 self = 0;
        if (mode != Mode::Add && hasRows()) self = recordset()->bookmark();
        if (clientNameTaken(*state_.gDatabase, name, self)) {
            return hold("The Client Name already exists in the database. Enter a unique name or press Cancel.", cboClientName);
        }
    } catch (const DbError& e) {
        // A close or an exit whose save this is says that it was not done.
        state_.prompt->error(app::busyOrFailureText(e, "An Error has been encountered.  Please try again.", false) +
                             leavingKeptText({}));
        return false;
    }
    return true;
}

void frmMainScreen::BeforeUpdate(data::Recordset& rs)
{
    if (mode == Mode::Add) return;
    const QString oldName = rs.text("Client Name");
    const QString newName = cboClientName->currentText();
    // A change of letter case only is a rename as well.
    if (oldName != newName) renameClientCascade(*state_.gDatabase, oldName, newName);
}

app::SnapshotOf frmMainScreen::SaveWrites() const
{
    app::SnapshotOf w = RecordScreen::SaveWrites();
    // Named as the screen and the Additional Settings dialog show them.
    for (auto c = clientCaptions().constBegin(); c != clientCaptions().constEnd(); ++c) w.labels.insert(c.key(), c.value());
    // The "Last Payment" frame's boxes are captioned "Date:" and "Amount:"
    // inside it: alone those say nothing of what was paid.
    for (const char* column : {"Last Payment Date", "Last Payment Amount"}) w.labels.insert(column, column);
    // The count reads an empty weight as 2 (countSettingsOf): the two are one setting.
    w.emptyReadsAs = {{"FontValue", qint64(2)}};
    return w;
}

void frmMainScreen::FillFields(data::Recordset& rs)
{
    storeFields(rs);
    storeCountSettings(rs, state_.gClientCountSettings);
}

bool frmMainScreen::SaveFailed(const DbError& e)
{
    // The row could not be opened: the usual report and Cancel.
    if (e.number() == data::err::RecordDeleted || e.number() == data::err::NoCurrentRecord) return false;
    // A corrected balance past the money range: nothing of the save stands.
    if (data::isAmountTooLarge(e)) return amountTooLargeKeepingTyped();
    // Anything later (the cascade, the update): nothing of the save stands,
    // and the typed values stay on the screen to be saved again. A column
    // missing from the file is named, since trying again cannot help.
    return saveFailedKeepingTyped(e.number() == data::err::FieldNotFound ? "\n\n" + e.text() : QString());
}

void frmMainScreen::cmdLookup_Click()
{
    lookUp({.column = "Client Name",
            .typed = cboClientName->currentText(),
            .field = cboClientName,
            .askText = "Enter a Client Name to be searched",
            .notFound = "Unable to find the selected Client Name.",
            .failed = "Unable to find the entered Client Name.",
            // The name box emptied is a name like any other, found in no row
            // ("Unable to find ...", where Retry keeps the lookup); the ask is
            // for a file holding no client to find.
            .askWhenNoRows = true});
}

void frmMainScreen::cboClientName_Click()
{
    if (!hasRows() || mode == Mode::Edit || mode == Mode::Add || mode == Mode::Lookup) return;
    const QString name = cboClientName->currentText();
    if (name.isEmpty()) return;
    try {
        recordset()->moveFirst();
        if (!recordset()->findFirst("[Client Name] = ?", {name})) recordset()->moveFirst();
        FillTxtBoxes();
    } catch (const DbError&) {
        state_.prompt->error("Unable to find the selected Client.");
    }
}

void frmMainScreen::cmdGrid_Click() { openScreen(app::screens::GridClients); }

void frmMainScreen::cmdHelp_Click()
{
    app::ShowHelpPage(state_, kHelpContext);
}

void frmMainScreen::cmdAddSettings_Click()
{
    try {
        state_.gClientIndex = mode == Mode::Add || !hasRows() ? 0 : recordset()->bookmark();
    } catch (const DbError& e) {
        // Not the program-wide settings in the client's place.
        return tellFailure(e);
    }
    if (canOpen(app::screens::frmSettings)) state_.services->openDialog(app::screens::frmSettings);
}

// ---------------------------------------------------------------- reports and payments

void frmMainScreen::cmdPrint_Click()
{
    if (!hasRows()) return;
    if (gridReports->choice() == "Mailing Label" && canOpen(app::screens::frmMailLblClient)) {
        state_.gMailLabelSelection = selectionOf(shownIndex());
        state_.gMailLabelSort = "";
        state_.services->openDialog(app::screens::frmMailLblClient);
    } else if (gridReports->choice() != "Mailing Label" && QFileInfo::exists(gridReports->choiceFile())) {
        printChosenReport(*gridReports, shownIndex());
    } else {
        state_.prompt->error(app::reportFailureText({}));
    }
}

void frmMainScreen::cmdPayment_Click()
{
    if (!hasRows()) return;
    QString holder;
    if (shownRowHeldByAnother(&holder)) {
        state_.prompt->info(data::lockedByText(holder));
        return;
    }
    app::PaymentFor r;
    try {
        r.clientIndex = recordset()->bookmark();
        // Read afresh: a read of the row that failed before (the file held)
        // left none to name. A client deleted meanwhile is said in those
        // words, once, and the screen moves on; no pop-up opens for it.
        if (!readShownRow(kClientGone)) return;
        r.clientName = recordset()->text("Client Name");
    } catch (const DbError& e) {
        return tellFailure(e);
    }
    state_.gClientIndex = r.clientIndex;
    state_.goToClient = app::GoToClient{r.clientIndex};
    r.date = ui::dateText(QDate::currentDate());
    if (txtBalance->text().isEmpty()) r.balanceText = Currency().formatAsKept();
    else if (auto c = ui::amountIn(txtBalance, ui::AmountTyped::ToTheCent)) r.balanceText = c->formatAsKept();
    if (!canOpen(app::screens::frmPopupPayment)) return;
    // The pop-up may write the new balance and last payment into this tab's
    // boxes itself; those writes start no edit.
    {
        const Filling filling(*this);
        state_.services->openDialog(app::screens::frmPopupPayment, r);
    }
    // Show what the payment left in the file, so the balance box agrees with
    // the stored balance and starts no edit.
    if (mode == Mode::Browse && hasRows()) {
        mode = refreshWord();
        try {
            recordset()->refresh();
            RefreshTxtBoxes();
        } catch (const DbError& e) {
            mode = Mode::Browse;
            // Safe for a file held elsewhere: the boxes keep what they showed,
            // the pop-up has told what it did, and the timed re-read shows the
            // stored row once the file is free.
            if (!ui::isFileFailure(e)) tellFailure(e);
            return;
        }
        mode = Mode::Browse;
    }
}

void frmMainScreen::cmdViewPayments_Click()
{
    if (!hasRows()) return;
    QString clientName;
    try {
        state_.gClientIndex = recordset()->bookmark();
        clientName = recordset()->field("Client Name").toString();
    } catch (const DbError& e) {
        return tellFailure(e);
    }
    // Coming back from the list shows this client again.
    state_.goToClient = app::GoToClient{state_.gClientIndex};
    if (canOpen(app::screens::GridPayment))
        state_.services->openScreen(app::screens::GridPayment, app::ClientPayments{clientName});
}

} // namespace clients
