#include "clients/frmMainScreen.h"

#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "clients/BillingTerms.h"
#include "data/RecordLock.h"
#include "data/Settings.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Layout.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace clients {

using data::Currency;
using app::Mode;
using data::DbError;

namespace {

const QString kClientsQuery = "SELECT * FROM Clients ORDER BY [Client Name]";
constexpr int kHelpContext = 1050;

using ui::dateText;
using ui::moneyText;

bool flagOf(const QVariant& v) { return v.isValid() && !v.isNull() && v.toBool(); }

// The print button's picture: a small printer.
QIcon printerIcon()
{
    QPixmap pm(20, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 10, 6);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(1, 7, 18, 7);
    p.setBrush(Qt::white);
    p.drawRect(5, 11, 10, 6);
    p.setPen(QColor(0, 0xA0, 0));
    p.drawPoint(16, 9);
    return QIcon(pm);
}

} // namespace

frmMainScreen::frmMainScreen(app::AppState& state, QWidget* parent)
    : RecordScreen(state, "Clients", parent)
{
    setObjectName("frmMainScreen");
    setWindowTitle("Main Screen");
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
    tabRunInvoice = new QWidget;
    tabRunInvoice->setObjectName("tabRunInvoice");
    tabCheckDocument = new QWidget;
    tabCheckDocument->setObjectName("tabCheckDocument");
    tabClients = new QWidget;
    tabClients->setObjectName("tabClients");
    tabMySettings = new QWidget;
    tabMySettings->setObjectName("tabMySettings");
    SSTab1->addTab(tabRunInvoice, "Run Invoice");
    SSTab1->addTab(tabCheckDocument, "Check Document");
    SSTab1->addTab(tabClients, "Client Settings");
    SSTab1->addTab(tabMySettings, "My Settings");
    buildClientsTab();
    buildMySettingsTab();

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

    // The My Settings boxes: Enter moves on; every other typed character and
    // the Delete key count as a change.
    for (QLineEdit* box : myBoxes_ + QList<QLineEdit*>{txtTax}) {
        enterMovesOn(box);
        ui::onKeyPressed(box, [this](const QKeyEvent& k) {
            const bool typed = !k.text().isEmpty() && k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter &&
                               k.key() != Qt::Key_Tab && k.key() != Qt::Key_Backtab &&
                               !(k.modifiers() & Qt::ControlModifier);
            if (k.key() == Qt::Key_Delete || typed) enableApply();
        });
    }
    // The number boxes' leaving rules, once the focus has gone where it was going.
    for (QLineEdit* box : {txtChar, txtGrossCost, txtCharacterCost, txtHourlyCost, txtBalance})
        ui::onFocusLeft(box, [this, box] { QTimer::singleShot(0, this, [this, box] { leaveNumberBox(box); }); });
    ui::onFocusLeft(txtTax, [this] { QTimer::singleShot(0, this, [this] { taxLostFocus(); }); });
}

void frmMainScreen::buildClientsTab()
{
    using ui::Make;
    ui::Controls c = ui::build(tabClients, {
        {Make::Caption, "", "Name:", 150, 180, 600, 300},
        {Make::EditList, "cboClientName", "", 780, 150, 3150, 330, "", 100},
        {Make::Frame, "fraAddress", "Client Address", 120, 570, 3480, 2850},
        {Make::Caption, "", "Street:", 150, 345, 750, 300, "fraAddress"},
        {Make::TextBox, "txtStreet", "", 930, 330, 2400, 315, "fraAddress", 100},
        {Make::Caption, "", "City:", 150, 690, 750, 300, "fraAddress"},
        {Make::TextBox, "txtCity", "", 930, 675, 2400, 315, "fraAddress", 50},
        {Make::Caption, "", "State:", 150, 1035, 750, 300, "fraAddress"},
        {Make::TextBox, "txtState", "", 930, 1020, 2400, 315, "fraAddress", 50},
        {Make::Caption, "", "Zip:", 150, 1380, 750, 300, "fraAddress"},
        {Make::TextBox, "txtZip", "", 930, 1365, 2400, 315, "fraAddress", 20},
        {Make::Caption, "", "Phone:", 150, 1725, 750, 300, "fraAddress"},
        {Make::TextBox, "txtPhone", "", 930, 1710, 2400, 315, "fraAddress", 20},
        {Make::Caption, "", "Fax:", 150, 2070, 750, 300, "fraAddress"},
        {Make::TextBox, "txtFax", "", 930, 2055, 2400, 315, "fraAddress", 20},
        {Make::Caption, "", "e-mail:", 150, 2415, 750, 300, "fraAddress"},
        {Make::TextBox, "txtemail", "", 930, 2400, 2400, 315, "fraAddress", 100},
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
    });
    cboClientName = c.get<QComboBox>("cboClientName");
    cboClientName->setCompleter(nullptr);
    cboClientName->setMaxVisibleItems(12);
    for (auto [box, name] : {std::pair{&txtStreet, "txtStreet"}, {&txtCity, "txtCity"}, {&txtState, "txtState"},
                             {&txtZip, "txtZip"}, {&txtPhone, "txtPhone"}, {&txtFax, "txtFax"}, {&txtemail, "txtemail"},
                             {&txtBalance, "txtBalance"}, {&txtPaymentDate, "txtPaymentDate"},
                             {&txtPaymentAmount, "txtPaymentAmount"}})
        *box = c.get<QLineEdit>(name);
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
    useCommands({
        {"cmdLookup", "&Lookup", 4020, 135, 990, 360, 0, LookingUp | LookingUpHeld, Anytime,
         run(&frmMainScreen::cmdLookup_Click), "tabClients"},
        {"cmdPayment", "Add Payment", 150, 330, 1560, 390, 0, Anytime, BrowsingRows, run(&frmMainScreen::cmdPayment_Click),
         "fraAccount"},
        {"cmdViewPayments", "View Payments", 1800, 330, 1560, 390, 0, Anytime, BrowsingRows,
         run(&frmMainScreen::cmdViewPayments_Click), "fraAccount"},
        {"cmdAddSettings", "Additional Settings", 5040, 1680, 1950, 420, 0, Anytime, BrowsingRows | Changing,
         run(&frmMainScreen::cmdAddSettings_Click), "fraMethod"},
        {"cmdFindPrev", "Previous", 120, 5820, 930, 420, Qt::Key_V, Anytime, BrowsingRows,
         run(&frmMainScreen::cmdFindPrev_Click), "tabClients"},
        {"cmdFindNext", "Next", 1110, 5820, 930, 420, Qt::Key_X, Anytime, BrowsingRows,
         run(&frmMainScreen::cmdFindNext_Click), "tabClients"},
        {"cmdAdd", "Add", 2100, 5820, 930, 420, Qt::Key_A, Browsing, Anytime, run(&frmMainScreen::cmdAdd_Click), "tabClients"},
        {"cmdSave", "Save", 2100, 5820, 930, 420, Qt::Key_S, Adding | Editing | LookingUp, Anytime,
         run(&frmMainScreen::cmdSave_Click), "tabClients"},
        {"cmdDelete", "Delete", 3090, 5820, 930, 420, Qt::Key_D, Browsing, BrowsingRows,
         run(&frmMainScreen::cmdDelete_Click), "tabClients"},
        {"cmdCancel", "Cancel", 3090, 5820, 930, 420, Qt::Key_N, Changing, Anytime, run(&frmMainScreen::cmdCancel_Click),
         "tabClients"},
        {"cmdPrint", "", 4080, 5820, 600, 420, Qt::Key_T, Anytime, BrowsingRows, run(&frmMainScreen::cmdPrint_Click),
         "tabClients"},
        {"cmdPrintPopup", QString(QChar(0x25B2)), 4680, 5820, 270, 420, 0, Anytime, Anytime, {}, "tabClients"},
        {"cmdGrid", "Grid", 5040, 5820, 1050, 420, Qt::Key_G, Anytime, Browsing, run(&frmMainScreen::cmdGrid_Click),
         "tabClients"},
        {"cmdHelp", "Help", 6180, 5820, 1050, 420, Qt::Key_H, Anytime, Anytime, run(&frmMainScreen::cmdHelp_Click),
         "tabClients"},
    }, c);
    for (auto [b, name] : {std::pair{&cmdLookup, "cmdLookup"}, {&cmdPayment, "cmdPayment"},
                           {&cmdViewPayments, "cmdViewPayments"}, {&cmdAddSettings, "cmdAddSettings"},
                           {&cmdFindPrev, "cmdFindPrev"}, {&cmdFindNext, "cmdFindNext"}, {&cmdAdd, "cmdAdd"},
                           {&cmdSave, "cmdSave"}, {&cmdDelete, "cmdDelete"}, {&cmdCancel, "cmdCancel"},
                           {&cmdPrint, "cmdPrint"}, {&cmdPrintPopup, "cmdPrintPopup"}, {&cmdGrid, "cmdGrid"},
                           {&cmdHelp, "cmdHelp"}})
        *b = command(name);
    cmdPrint->setIcon(printerIcon());
    cmdPrint->setIconSize({20, 18});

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
}

namespace {

// The display shows an empty balance as a zero amount; that, or a typed zero, is no change.
bool balanceDiffers(const QString& text, const QVariant& stored)
{
    const auto typed = readMoney(text);
    if (text.isEmpty() || !typed) return true;
    if (!stored.isValid() || stored.isNull()) return *typed != Currency{};
    return typed->format() != Currency::fromVariant(stored).value_or(Currency()).format();
}

// The counting settings of a client (set on the Additional Settings dialog) travel with its row.
using Flag = bool app::ClientCountSettings::*;
const std::pair<const char*, Flag> kCountFlags[] = {
    {"FontBold", &app::ClientCountSettings::FontBold},         {"FontItalic", &app::ClientCountSettings::FontItalic},
    {"FontUnderline", &app::ClientCountSettings::FontUnderline}, {"FontName", &app::ClientCountSettings::FontName},
    {"FontSize", &app::ClientCountSettings::FontSize},         {"FontCaps", &app::ClientCountSettings::FontCaps},
    {"FontSub", &app::ClientCountSettings::FontSub},           {"FontSuper", &app::ClientCountSettings::FontSuper},
    {"FontStrike", &app::ClientCountSettings::FontStrike},     {"FootNote", &app::ClientCountSettings::FootNote},
};

} // namespace

void frmMainScreen::bindClientFields()
{
    using app::FieldKind;
    using app::Typing;
    std::vector<app::Field> fields = {{"Client Name", cboClientName, FieldKind::Text, Typing::LooksUpByTyping}};
    for (auto [box, column] : {std::pair{txtStreet, "Street"}, {txtCity, "City"}, {txtState, "State"},
                               {txtZip, "Postal Code"}, {txtPhone, "Phone"}, {txtFax, "Fax"}, {txtemail, "e-mail"}})
        fields.push_back({column, box});
    // The balance moves with invoices and payments while the client is shown:
    // a hand correction is carried onto what the file holds now, and an
    // untouched box leaves the column as the file has it.
    app::Field balance{"Balance", txtBalance, FieldKind::Money, Typing::EditsWhileBrowsing,
                       [](const QVariant& v) { return QVariant(Currency::fromVariant(v).value_or(Currency()).format()); },
                       [this] {
                           const Currency typed = ui::amountIn(txtBalance).value_or(Currency());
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
    fields.push_back({"Last Payment Amount", txtPaymentAmount, FieldKind::Money, Typing::ShowsOnly});
    for (auto [box, column] : {std::pair{txtGrossCost, "Gross Cost"}, {txtCharacterCost, "Character Cost"},
                               {txtHourlyCost, "Hourly Cost"}})
        fields.push_back({column, box, FieldKind::Money});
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

void frmMainScreen::buildMySettingsTab()
{
    using ui::Make;
    const ui::Controls c = ui::build(tabMySettings, {
        {Make::Frame, "fraMine", "My Information", 120, 120, 3540, 3990},
        {Make::Caption, "", "Name:", 120, 345, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyName", "", 1260, 330, 2130, 315, "fraMine", 100},
        {Make::Caption, "", "Street:", 120, 735, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyStreet", "", 1260, 720, 2130, 315, "fraMine", 100},
        {Make::Caption, "", "City:", 120, 1125, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyCity", "", 1260, 1110, 2130, 315, "fraMine", 50},
        {Make::Caption, "", "State:", 120, 1515, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyState", "", 1260, 1500, 2130, 315, "fraMine", 50},
        {Make::Caption, "", "Postal Code:", 120, 1905, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyPostal", "", 1260, 1890, 2130, 315, "fraMine", 20},
        {Make::Caption, "", "Phone:", 120, 2295, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyPhone", "", 1260, 2280, 2130, 315, "fraMine", 20},
        {Make::Caption, "", "Fax:", 120, 2685, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyFax", "", 1260, 2670, 2130, 315, "fraMine", 20},
        {Make::Caption, "", "e-mail:", 120, 3075, 1140, 300, "fraMine"},
        {Make::TextBox, "txtMyemail", "", 1260, 3060, 2130, 315, "fraMine", 100},
        {Make::Caption, "", "Web Site:", 120, 3465, 1140, 300, "fraMine"},
        {Make::TextBox, "txtWeb", "", 1260, 3450, 2130, 315, "fraMine", 100},
        {Make::Frame, "fraLogo", "Invoice Logo", 3780, 120, 3450, 2220},
        {Make::Caption, "Image1", "", 120, 330, 1440, 1440, "fraLogo"},
        {Make::Caption, "", "File Name:", 1680, 330, 1650, 300, "fraLogo"},
        {Make::Caption, "lblFileName", "", 1680, 600, 1650, 510, "fraLogo"},
        {Make::Button, "cmdSelectLogo", "Select Logo", 1680, 1200, 1650, 390, "fraLogo"},
        {Make::Button, "cmdClearLogo", "Clear Logo", 1680, 1650, 1650, 390, "fraLogo"},
        {Make::Frame, "fraNumbering", "Invoice Numbering", 3780, 2430, 3450, 2280},
        {Make::Caption, "", "1st Part:", 150, 375, 990, 300, "fraNumbering"},
        {Make::List, "cboInv1", "", 1080, 330, 2250, 330, "fraNumbering"},
        {Make::Caption, "", "2nd Part:", 150, 795, 990, 300, "fraNumbering"},
        {Make::List, "cboInv2", "", 1080, 750, 2250, 330, "fraNumbering"},
        {Make::Caption, "", "Index No.:", 150, 1215, 990, 300, "fraNumbering"},
        {Make::List, "cboInv3", "", 1080, 1170, 2250, 330, "fraNumbering"},
        {Make::Caption, "lblNumberingNote", "NOTE: Only the Index No. will Display on the Invoice Reports.", 150, 1590,
         3180, 540, "fraNumbering"},
        {Make::Caption, "", "Default Tax Rate:", 150, 4305, 1500, 300},
        {Make::TextBox, "txtTax", "", 1680, 4290, 900, 315},
        {Make::Caption, "", "%", 2640, 4305, 240, 300},
        {Make::Check, "chkNetworking", "Disable Networking", 150, 4770, 2400, 300},
        {Make::Button, "cmdApply", "Apply", 3780, 4890, 1650, 420},
        {Make::Button, "cmdCancelMy", "Cancel", 5580, 4890, 1650, 420},
    });
    for (auto [box, name] : {std::pair{&txtMyName, "txtMyName"}, {&txtMyStreet, "txtMyStreet"}, {&txtMyCity, "txtMyCity"},
                             {&txtMyState, "txtMyState"}, {&txtMyPostal, "txtMyPostal"}, {&txtMyPhone, "txtMyPhone"},
                             {&txtMyFax, "txtMyFax"}, {&txtMyemail, "txtMyemail"}, {&txtWeb, "txtWeb"}, {&txtTax, "txtTax"}})
        *box = c.get<QLineEdit>(name);
    for (auto [list, name] : {std::pair{&cboInv1, "cboInv1"}, {&cboInv2, "cboInv2"}, {&cboInv3, "cboInv3"}})
        *list = c.get<QComboBox>(name);
    for (auto [b, name] : {std::pair{&cmdSelectLogo, "cmdSelectLogo"}, {&cmdClearLogo, "cmdClearLogo"},
                           {&cmdApply, "cmdApply"}, {&cmdCancelMy, "cmdCancelMy"}})
        *b = c.get<QPushButton>(name);
    myBoxes_ = {txtMyName, txtMyStreet, txtMyCity, txtMyState, txtMyPostal, txtMyPhone, txtMyFax, txtMyemail, txtWeb};
    chkNetworking = c.get<QCheckBox>("chkNetworking");
    Image1 = c.get<QLabel>("Image1");
    Image1->setFrameShape(QFrame::Box);
    lblFileName = c.get<QLabel>("lblFileName");
    lblFileName->setWordWrap(true);
    lblFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* note = c.get<QLabel>("lblNumberingNote");
    note->setWordWrap(true);
    note->setStyleSheet("color: #FF0000; font-weight: bold;");
    cmdApply->setEnabled(false);
    cmdCancelMy->setEnabled(false);

    ui::tabOrder({txtMyName, txtMyStreet, txtMyCity, txtMyState, txtMyPostal, txtMyPhone, txtMyFax, txtMyemail, txtWeb,
                  txtTax, chkNetworking, cboInv1, cboInv2, cboInv3, cmdSelectLogo, cmdClearLogo, cmdApply, cmdCancelMy});

    for (int column = 0; column < myBoxes_.size(); ++column)
        connect(myBoxes_[column], &QLineEdit::textChanged, this,
                [this, column](const QString& s) { myBoxChanged(column, s); });
    connect(txtTax, &QLineEdit::textChanged, this, [this](const QString& s) { taxChanged(s); });
    const std::pair<QComboBox*, QString app::AppState::*> parts[] = {
        {cboInv1, &app::AppState::gInvoiceNumberPart1},
        {cboInv2, &app::AppState::gInvoiceNumberPart2},
        {cboInv3, &app::AppState::gInvoiceNumberFormat},
    };
    for (const auto& [list, inForce] : parts) {
        QComboBox* l = list;
        auto member = inForce;
        connect(l, qOverload<int>(&QComboBox::activated), this, [this, l, member](int) {
            if (mode == Mode::Load) return;
            if (l->currentText() != state_.*member) enableApply();
        });
    }
    connect(chkNetworking, &QCheckBox::toggled, this, [this](bool) {
        if (mode == Mode::Load || filling_) return;
        enableApply();
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmMainScreen::cmdApply_Click);
    connect(cmdCancelMy, &QPushButton::clicked, this, &frmMainScreen::cmdCancelMy_Click);
    connect(cmdSelectLogo, &QPushButton::clicked, this, &frmMainScreen::cmdSelectLogo_Click);
    connect(cmdClearLogo, &QPushButton::clicked, this, &frmMainScreen::cmdClearLogo_Click);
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
    if (!state_.gDatabase) {
        try {
            state_.gDatabase = data::Database::open(state_.databasePath());
        } catch (const DbError&) {
        }
    }
    if (state_.gDatabase) {
        try {
            reopen();
        } catch (const DbError&) {
        }
        try {
            options_ = readBusinessDetails(*state_.gDatabase);
            optionsOpen_ = true;
        } catch (const DbError&) {
        }
    }
    cboClientName->lineEdit()->setMaxLength(100);
    optGross->setChecked(true);
    countCancelled = false;
    LoadcboClient();
    cboInv1->addItems(invoicePartEntries());
    cboInv2->addItems(invoicePartEntries());
    cboInv3->addItems(invoiceIndexEntries());
    if (hasRows()) FillTxtBoxes();
    else hideLockLabel();
    RestoreButtons();
    showSettingsInForce();
    mode = Mode::Browse;
    logoFileName_.clear();
    ShowStoredLogo(false);
    FillOptionsTxtBoxes();
    cmdApply->setEnabled(false);
    cmdCancelMy->setEnabled(false);
}

void frmMainScreen::showSettingsInForce()
{
    const Filling filling(*this);
    loadInvoiceNumberSettings();
    txtTax->setText(data::tolerantDecimal(state_.gTaxRate).toString());
    chkNetworking->setChecked(state_.gNetworking == "Disable");
}

void frmMainScreen::loadInvoiceNumberSettings()
{
    const auto& st = *state_.settings;
    const struct { QComboBox* list; const char* key; const char* def; QString app::AppState::*var; } parts[] = {
        {cboInv1, "DefInvField1", "Client Name", &app::AppState::gInvoiceNumberPart1},
        {cboInv2, "DefInvField2", "Phone", &app::AppState::gInvoiceNumberPart2},
        {cboInv3, "DefInvField3", "Minimum of 5 Digits", &app::AppState::gInvoiceNumberFormat},
    };
    for (const auto& p : parts) {
        const QString stored = st.read(data::keys::kReports, data::keys::kProgramSection, p.key, p.def);
        if (stored.isEmpty()) {
            p.list->setCurrentIndex(0);
            state_.*p.var = "";
        } else {
            p.list->setCurrentIndex(p.list->findText(stored, Qt::MatchExactly));
            state_.*p.var = stored;
        }
    }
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
        ShowStoredLogo(false);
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
    cancelPending();
    gridReports->hide();
}

void frmMainScreen::Form_Unload()
{
    if (unloaded_) return;
    cancelPending();
    setRecordset(nullptr);
    options_.reset();
    optionsOpen_ = false;
    unloaded_ = true;
}

void frmMainScreen::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
}

void frmMainScreen::UnloadMyDB()
{
    cancelPending();
    mode = restoreWord();
    try {
        keptClient_ = hasRows() ? recordset()->bookmark() : 0;
    } catch (const DbError&) {
        keptClient_ = 0;
    }
    setRecordset(nullptr);
    options_.reset();
    optionsOpen_ = false;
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
    options_ = readBusinessDetails(*state_.gDatabase);
    optionsOpen_ = true;
    LoadcboClient();
    if (options_) {
        FillOptionsTxtBoxes();
    } else {
        const Filling filling(*this);
        for (QLineEdit* e : myBoxes_) e->clear();
    }
    // The client kept, or the first; with none, nothing of the last file's client stays.
    showRowOrFirst(keptClient_ ? std::optional<qint64>(keptClient_) : std::nullopt);
    ShowStoredLogo(false);
    mode = Mode::Browse;
}

void frmMainScreen::focusLater(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

// ---------------------------------------------------------------- record display

void frmMainScreen::FillTxtBoxes()
{
    if (!readShownRow("Record has been deleted by another screen or user.")) return;
    fillFields();
    shownBalance_ = Currency::fromVariant(shownField("Balance")).value_or(Currency());
    auto& s = state_.gClientCountSettings;
    for (const auto& [column, flag] : kCountFlags) s.*flag = flagOf(shownField(column));
    const QVariant v = shownField("FontValue");
    s.FontValue = v.isNull() || !v.isValid() ? 2 : int(v.toLongLong());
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
                     "SELECT [Client Name] FROM Clients ORDER BY [Client Name]")) {
                const QString name = r.front().toString();
                if (!name.trimmed().isEmpty()) names << name;
            }
        } catch (const DbError&) {
        }
    }
    const Filling filling(*this);
    ui::refillList(cboClientName, names);
    if (cboBilling_) {
        // "Bill To:" takes no typing: it keeps the client chosen, not a text.
        const QString billTo = cboBilling_->currentText();
        cboBilling_->clear();
        cboBilling_->addItems(names);
        cboBilling_->setCurrentIndex(billTo.isEmpty() ? -1 : cboBilling_->findText(billTo));
    }
}

void frmMainScreen::setBillToList(QComboBox* list)
{
    cboBilling_ = list;
    LoadcboClient();
}

bool frmMainScreen::ShowClient(qint64 index)
{
    if (!hasRows() || !recordset()->contains(index)) return false;
    recordset()->setBookmark(index);
    FillTxtBoxes();
    return true;
}

// ---------------------------------------------------------------- field rules

void frmMainScreen::leaveNumberBox(QLineEdit* b)
{
    const QString t = b->text();
    if (t.isEmpty()) return;
    if (b == txtChar) {
        if (isNumeric(t)) return;
        state_.prompt->error("The value of '" + t + "' is not a valid number.");
        focusLater(b);
        return;
    }
    if (b == txtBalance) {
        if (auto c = readMoney(t)) {
            if (c->format() != t) b->setText(c->format());
            return;
        }
        state_.prompt->error(ui::numericRefusal(t));
        const Filling filling(*this);
        if (mode == Mode::Add || !hasRows()) {
            b->clear();
        } else {
            try {
                b->setText(Currency::fromVariant(recordset()->field("Balance")).value_or(Currency()).format());
            } catch (const DbError&) {
                b->clear();
            }
        }
        focusLater(b);
        return;
    }
    if (auto c = readMoney(t)) {
        if (c->format() != t) b->setText(c->format());
        return;
    }
    state_.prompt->error(ui::currencyRefusal(t));
    focusLater(b);
}

// ---------------------------------------------------------------- buttons

// A button whose neighbour this program lacks stays disabled.
void frmMainScreen::neighboursOnly()
{
    const std::pair<QPushButton*, QString> needs[] = {{cmdGrid, app::screens::GridClients},
                                                          {cmdPayment, app::screens::frmPopupPayment},
                                                          {cmdViewPayments, app::screens::GridPayment},
                                                          {cmdAddSettings, app::screens::frmSettings}};
    for (auto [button, neighbour] : needs)
        if (!canOpen(neighbour)) button->setEnabled(false);
    if (!state_.services) cmdPrint->setEnabled(false);
}

void frmMainScreen::RestoreButtons()
{
    RecordScreen::RestoreButtons();
    neighboursOnly();
}

void frmMainScreen::ShowEditButtons()
{
    RecordScreen::ShowEditButtons();
    neighboursOnly();
    gridReports->hide();
}

void frmMainScreen::ShowLookupButtons()
{
    RecordScreen::ShowLookupButtons();
    neighboursOnly();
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
    if (!txtChar->text().isEmpty()) {
        const auto n = readNumber(txtChar->text());
        if (!n || *n < 0 || *n > 2147483647.0) {
            state_.prompt->error("The value of '" + txtChar->text() + "' is not a valid number.");
            txtChar->setFocus();
            return false;
        }
    }
    for (QLineEdit* e : {txtGrossCost, txtCharacterCost, txtHourlyCost}) {
        if (!e->text().isEmpty() && !readMoney(e->text())) {
            state_.prompt->error(ui::currencyRefusal(e->text()));
            e->setFocus();
            return false;
        }
    }
    if (!txtBalance->text().isEmpty() && !readMoney(txtBalance->text())) {
        state_.prompt->error(ui::numericRefusal(txtBalance->text()));
        txtBalance->setFocus();
        return false;
    }
    try {
        qint64 self = 0;
        if (mode != Mode::Add && hasRows()) self = recordset()->bookmark();
        if (clientNameTaken(*state_.gDatabase, name, self)) {
            return hold("The Client Name already exists in the database. Enter a unique name or press Cancel.", cboClientName);
        }
    } catch (const DbError&) {
        state_.prompt->error("An Error has been encountered.  Please try again.");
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

void frmMainScreen::FillFields(data::Recordset& rs)
{
    storeFields(rs);
    const auto& s = state_.gClientCountSettings;
    for (const auto& [column, flag] : kCountFlags) rs.setField(column, s.*flag);
    rs.setField("FontValue", qint64(s.FontValue));
}

bool frmMainScreen::SaveFailed(const DbError& e)
{
    // The row could not be opened: the usual report and Cancel.
    if (e.number() == data::err::RecordDeleted || e.number() == data::err::NoCurrentRecord) return false;
    // Anything later (the cascade, the update): nothing of the save stands,
    // and the typed values stay on the screen to be saved again. A column
    // missing from the file is named, since trying again cannot help.
    return saveFailedKeepingTyped(e.number() == data::err::FieldNotFound ? "\n\n" + e.text() : QString());
}

void frmMainScreen::cmdLookup_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = cboClientName->currentText();
    bool found = false;
    try {
        // A separate set, so a search without a match leaves the shown client in place.
        data::Recordset search(state_.gDatabase, kClientsQuery);
        if (search.recordCount() == 0) {
            QApplication::restoreOverrideCursor();
            state_.prompt->info("Enter a Client Name to be searched");
            return;
        }
        found = search.findFirst("[Client Name] = ?", {name});
        if (found) {
            recordset()->findFirst("[Client Name] = ?", {name});
            FillTxtBoxes();
            cboClientName->setFocus();
        }
    } catch (const DbError&) {
        QApplication::restoreOverrideCursor();
        state_.prompt->error("Unable to find the entered Client Name.");
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!found) {
        const auto a = state_.prompt->message({"Unable to find the selected Client Name.", ui::kErrorTitle,
                                               ui::Buttons::RetryCancel, ui::Icon::None, {}});
        cboClientName->setFocus();
        if (a == ui::Answer::Retry) return;
        // Back to browsing on the client shown before: its own name goes back
        // into the box, so a later edit cannot rename it by accident.
        const Mode keep = mode;
        mode = restoreWord();
        if (hasRows()) {
            recordset()->refresh();
            FillTxtBoxes();
        }
        mode = keep;
    }
    RestoreButtons();
    mode = Mode::Browse;
    if (!lblStatus()->text().contains("Locked By")) hideLockLabel();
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

void frmMainScreen::cmdGrid_Click()
{
    if (!canOpen(app::screens::GridClients)) return;
    if (QWidget* grid = state_.services->openScreen(app::screens::GridClients)) grid->setFocus();
}

void frmMainScreen::cmdHelp_Click()
{
    app::ShowHelpPage(state_, kHelpContext);
}

void frmMainScreen::cmdAddSettings_Click()
{
    try {
        state_.gClientIndex = mode == Mode::Add || !hasRows() ? 0 : recordset()->bookmark();
    } catch (const DbError&) {
        state_.gClientIndex = 0;
    }
    if (canOpen(app::screens::frmSettings)) state_.services->openDialog(app::screens::frmSettings);
}

// ---------------------------------------------------------------- reports and payments

void frmMainScreen::cmdPrint_Click()
{
    const QString choice = gridReports->choice();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    try {
        const QString index = QString::number(recordset()->bookmark());
        if (choice == "Mailing Label") {
            state_.gMailLabelSelection = "{Clients.Index} = " + index;
            state_.gMailLabelSort = "";
            QApplication::restoreOverrideCursor();
            if (!canOpen(app::screens::frmMailLblClient)) throw DbError(data::err::FileNotFound, "No label form.");
            state_.services->openDialog(app::screens::frmMailLblClient);
            return;
        }
        if (choice.right(4) == ".rpt") {
            const QString file = gridReports->choiceFile();
            QString error;
            failed = !state_.services || !QFileInfo::exists(file) ||
                     !state_.services->previewReport({file, "{Clients.Index} = " + index, true}, &error);
        }
    } catch (...) {
        failed = true;
    }
    QApplication::restoreOverrideCursor();
    if (failed) state_.prompt->error("Error Printing Report.");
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
        r.clientName = recordset()->text("Client Name");
    } catch (const DbError&) {
        return;
    }
    state_.gClientIndex = r.clientIndex;
    state_.goToClient = app::GoToClient{r.clientIndex};
    r.date = ui::dateText(QDate::currentDate());
    if (txtBalance->text().isEmpty()) r.balanceText = Currency().format();
    else if (auto c = readMoney(txtBalance->text())) r.balanceText = c->format();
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
        recordset()->refresh();
        RefreshTxtBoxes();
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
    } catch (const DbError&) {
        return;
    }
    // Coming back from the list shows this client again.
    state_.goToClient = app::GoToClient{state_.gClientIndex};
    if (canOpen(app::screens::GridPayment))
        state_.services->openScreen(app::screens::GridPayment, app::ClientPayments{clientName});
}

// ---------------------------------------------------------------- My Settings

void frmMainScreen::enableApply()
{
    cmdApply->setEnabled(true);
    cmdCancelMy->setEnabled(true);
}

void frmMainScreen::myBoxChanged(int column, const QString& text)
{
    if (filling_ || mode == Mode::Load) return;
    if (!options_) {
        enableApply();
        return;
    }
    if (!text.isEmpty() && text != options_->value(BusinessDetails::columns()[column])) enableApply();
}

void frmMainScreen::FillOptionsTxtBoxes()
{
    if (!options_) return;
    const Filling filling(*this);
    // A text longer than its box shows its start.
    for (int column = 0; column < myBoxes_.size(); ++column)
        ui::setValueOf(myBoxes_[column], options_->value(BusinessDetails::columns()[column]), 0);
}

void frmMainScreen::taxChanged(const QString& text)
{
    if (filling_ || mode == Mode::Load || text.isEmpty()) return;
    if (auto n = ui::readNumber(text)) {
        if (*n != data::tolerantDecimal(state_.gTaxRate)) enableApply();
        return;
    }
    state_.prompt->error("The value of '" + text + "' is not a valid numerical value.");
    txtTax->setText("0");
    focusLater(txtTax);
}

bool frmMainScreen::taxLostFocus()
{
    if (ui::readNumber(txtTax->text())) return true;
    state_.prompt->error("A number must be entered into the Tax Rate Text Box.");
    focusLater(txtTax);
    return false;
}

void frmMainScreen::cmdApply_Click()
{
    // Nothing is stored while the tax rate is not a number.
    const auto tax = ui::readNumber(txtTax->text());
    if (!tax) {
        state_.prompt->error("A number must be entered into the Tax Rate Text Box.");
        focusLater(txtTax);
        return;
    }
    auto& st = *state_.settings;
    const QString section = data::keys::kProgramSection;
    try {
        BusinessDetails d;
        for (QLineEdit* e : myBoxes_) d.values << e->text();
        writeBusinessDetails(*state_.gDatabase, d, options_);
        options_ = readBusinessDetails(*state_.gDatabase);
    } catch (const DbError&) {
    }
    st.write(data::keys::kReports, section, "DefInvField1", cboInv1->currentText());
    st.write(data::keys::kReports, section, "DefInvField2", cboInv2->currentText());
    st.write(data::keys::kReports, section, "DefInvField3", cboInv3->currentText());
    state_.gInvoiceNumberPart1 = st.read(data::keys::kReports, section, "DefInvField1", "Client Name");
    state_.gInvoiceNumberPart2 = st.read(data::keys::kReports, section, "DefInvField2", "Phone");
    state_.gInvoiceNumberFormat = st.read(data::keys::kReports, section, "DefInvField3", "Minimum of 5 Digits");
    state_.gNetworking = chkNetworking->isChecked() ? "Disable" : "";
    st.write(data::keys::kOptions, section, "Networking", state_.gNetworking);
    // Stored as plain number text, exactly as typed, which every reader of the setting can parse.
    state_.gTaxRate = tax->toPlainString();
    st.write(data::keys::kOptions, section, "TaxRate", state_.gTaxRate);
    st.write(data::keys::kWindowSizing, section, "Logo", lblFileName->text());
    if (!pendingLogo_.isEmpty() && !lblFileName->text().isEmpty()) {
        const QString folder = state_.programFolder + "/Logo";
        QDir().mkpath(folder);
        const QString destination = folder + "/" + lblFileName->text();
        if (destination != pendingLogo_) {
            QFile::remove(destination);
            QFile::copy(pendingLogo_, destination);
        }
    }
    pendingLogo_.clear();
    st.sync();
    cmdApply->setEnabled(false);
    cmdCancelMy->setEnabled(false);
}

void frmMainScreen::cmdCancelMy_Click()
{
    cmdCancelMy->setEnabled(false);
    cmdApply->setEnabled(false);
    pendingLogo_.clear();
    ShowStoredLogo(true);
    FillOptionsTxtBoxes();
    // What was chosen and not applied is dropped too, so a later Apply cannot
    // store a cancelled rate or numbering.
    showSettingsInForce();
}

QSize frmMainScreen::logoBoxTwips() const { return Image1->size() * 15; }

void frmMainScreen::ReducePicture()
{
    const QSize now = logoBoxTwips();
    const QSize fitted = reducePicture(now);
    if (fitted == now) return;
    Image1->resize(ui::tw(fitted.width()), ui::tw(fitted.height()));
    Image1->setScaledContents(true);
}

bool frmMainScreen::loadLogoFile(const QString& path)
{
    QPixmap pm(path);
    if (pm.isNull()) return false;
    Image1->setScaledContents(false);
    Image1->setPixmap(pm);
    Image1->resize(pm.size());
    return true;
}

void frmMainScreen::setLogoEmpty()
{
    Image1->clear();
    Image1->setScaledContents(false);
    Image1->resize(ui::tw(1440), ui::tw(1440));
    Image1->show();
}

void frmMainScreen::ShowStoredLogo(bool clearNameWhenMissing)
{
    logoFileName_ = state_.settings->read(data::keys::kWindowSizing, data::keys::kProgramSection, "Logo", "");
    const QString path = state_.programFolder + "/Logo/" + logoFileName_;
    if (!logoFileName_.isEmpty() && QFileInfo(path).isFile()) {
        Image1->hide();
        if (loadLogoFile(path)) ReducePicture();
        Image1->show();
        lblFileName->setText(logoFileName_);
        return;
    }
    setLogoEmpty();
    if (clearNameWhenMissing) lblFileName->clear();
}

void frmMainScreen::cmdSelectLogo_Click()
{
    const QString path = state_.prompt->openFile("", state_.programFolder, logoFileFilter());
    if (path.isEmpty()) return;
    pendingLogo_ = path;
    lblFileName->setText(QFileInfo(path).fileName());
    if (!QFileInfo(path).isFile()) {
        state_.prompt->error("Unable to Load File.", "Error Loading File");
        return;
    }
    Image1->hide();
    if (!loadLogoFile(path)) {
        state_.prompt->error("Error Selecting File.");
        return;
    }
    ReducePicture();
    Image1->show();
    enableApply();
}

void frmMainScreen::cmdClearLogo_Click()
{
    lblFileName->clear();
    setLogoEmpty();
    enableApply();
}

} // namespace clients
