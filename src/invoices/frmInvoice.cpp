#include "invoices/frmInvoice.h"

#include "app/ReportPicker.h"
#include "invoices/ClientCopy.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "data/Catalogue.h"
#include "grids/DropDowns.h"
#include "ui/ControlWatch.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"
#include "ui/Layout.h"
#include "ui/MoneyBox.h"
#include "ui/Parts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <limits>

namespace invoices {

using ui::tw;
using app::Mode;
using data::DbError;

namespace {

const QString kRowGone = "Record has been deleted or archived by another user.";
const QString kSelectRow = "Select a row for Deletion by clicking the Grey Cell to the left of the desired row.";
const QString kNumberFirst = "The Invoice Number Text Box must contain a number before you can enter an Item.";

// What a save the posting refused tells the user, and whether the number box is the one to mend.
struct Refusal {
    Outcome outcome;
    bool error;
    const char* text;
    bool mendsNumber;
};
constexpr Refusal kRefusals[] = {
    {Outcome::NumberEmpty, false,
     "The Invoice Number Text Box cannot be left blank. Enter the required information or press Cancel", true},
    {Outcome::NumberTaken, true,
     "The Invoice Number already exists in the database.  Enter a unique number or press Cancel.", true},
    {Outcome::DuplicateNumber, false,
     "The Invoice Number you have entered already exists in the Current database. Please enter a unique Invoice Number.",
     false},
    {Outcome::NumberArchived, false,
     "The entered Invoice Number already exists in your Archive database.  Select a different Invoice Number.", true},
    // Nothing was stored: the user saves again once the client row is free.
    {Outcome::ClientHeld, true, "Unable to Update Client Account Information on Client Screen. ", false},
};


struct AddressLine {
    const char* caption;
    int captionLeft, captionWidth, left, top, width, limit;
};

// Street to e-mail of "Client Information" (the e-mail box leaves room for its mail button).
constexpr AddressLine kClientLines[] = {
    {"Street:", 120, 1000, 1080, 600, 3615, 100},     {"City:", 120, 1000, 1080, 960, 2535, 50},
    {"State:", 3720, 700, 4440, 960, 1695, 50},       {"Postal Code:", 6240, 1080, 7320, 960, 1335, 20},
    {"Phone:", 120, 1000, 1080, 1320, 2055, 20},      {"Fax:", 3240, 480, 3720, 1320, 2055, 20},
    {"e-mail:", 5880, 600, 6480, 1320, 1935, 100},
};

// The captions and lengths of the own-business boxes, My Name to My Web Site (their places are the screen's).
struct MyInfoLine {
    const char* caption;
    int limit;
};
constexpr MyInfoLine kMyInfo[] = {{"Name:", 100}, {"Street:", 100}, {"City:", 50},   {"State:", 50},    {"Postal Code:", 20},
                                  {"Phone:", 20}, {"Fax:", 20},      {"e-mail:", 100}, {"Web Site:", 100}};

// The boxes of the sixteen address columns, in the columns' order: the
// client's Street to e-mail, then My Name and My Street to My Web Site.
struct AddressBox {
    const char* name;
    QLineEdit* frmInvoice::*member;
};
const AddressBox kAddressBoxes[] = {
    {"txtStreet", &frmInvoice::txtStreet},         {"txtCity", &frmInvoice::txtCity},
    {"txtState", &frmInvoice::txtState},           {"txtZip", &frmInvoice::txtZip},
    {"txtPhone", &frmInvoice::txtPhone},           {"txtFax", &frmInvoice::txtFax},
    {"txtemail", &frmInvoice::txtemail},           {"txtMyName", &frmInvoice::txtMyName},
    {"txtMyStreet", &frmInvoice::txtMyStreet},     {"txtMyCity", &frmInvoice::txtMyCity},
    {"txtMyState", &frmInvoice::txtMyState},       {"txtMyPostalCode", &frmInvoice::txtMyPostalCode},
    {"txtMyPhone", &frmInvoice::txtMyPhone},       {"txtMyFax", &frmInvoice::txtMyFax},
    {"txtMyemail", &frmInvoice::txtMyemail},       {"txtMyWeb", &frmInvoice::txtMyWeb},
};

// The scroll box's height at the window's stored size, and the button row's top below it.
constexpr int kScrollBoxHeight = 6015, kButtonRowTop = 6240, kWindowHeight = 7400;
// How far the scroll box scrolls the form at the window's stored size.
constexpr int kScrollRange = 5500;

QStringList itemColumnNames(const QString& table)
{
    QStringList names;
    for (const auto& col : data::Catalogue::instance().table(table)->columns) names << col.name;
    return names;
}

} // namespace

// ====================================================================== building

frmInvoice::frmInvoice(app::AppState& state, InvoiceTables tables, QWidget* parent)
    : RecordScreen(state, tables.invoices, parent),
      config_(InvoiceScreenConfig::of(tables)),
      tables_(tables),
      posting_(state.gDatabase, state.identity, tables),
      store_(state.gDatabase, tables),
      undo_(state.gDatabase, state.identity, tables)
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);
    addsRows = config_.adds;
    afterDeleteShowsFollowing = true;   // the invoice that followed in number order, or the one before the last
    buildControls();
    wireFields();

    LoadRows();
    SetColumns();   // the grid of an empty table is laid out too
    RestoreButtons();
    mode = Mode::Browse;
    // The window frame restores and saves the placement (keys "invoiceWindow..." and "invoicearchWindow...").
    resize(tw(9675), tw(kWindowHeight));
}

frmInvoice::~frmInvoice()
{
    // Destroyed without its close (the program ends): an item editor goes
    // unwritten and a pending add or edit gives its row back. Then the focus
    // leaves the controls while they are all still here, so nothing of their
    // going reaches the screen's handlers.
    dropItemEditor();
    if (!unloaded_) Unload();
    disconnect(qApp, nullptr, this, nullptr);
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    MSFlexGrid1->disconnect(this);
}

void frmInvoice::buildControls()
{
    // The captions' places were measured for the small face; in the desktop's
    // larger one "Postal Code:" and "e-mail:" run into their boxes.
    ui::useScreenFont(this);
    auto* picScreen = new QScrollArea(this);
    picScreen->setObjectName("picScreen");
    picScreen->setGeometry(0, 0, tw(9550), tw(kScrollBoxHeight));
    // The scroll box scrolls the form by kScrollRange at the most: a form
    // taller than that reaches is cut where the scroll box stops.
    auto* reach = new QWidget;
    const int stored = tw(kScrollBoxHeight) - 2 * picScreen->frameWidth();
    reach->setFixedSize(tw(9300), std::min(tw(config_.formHeight), stored + tw(kScrollRange)));
    auto* Picture2 = new QWidget(reach);
    Picture2->setObjectName("Picture2");
    Picture2->setFixedSize(tw(9300), tw(config_.formHeight));
    picScreen->setWidget(reach);
    picScreen->setWidgetResizable(false);
    picScreen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picScreen->verticalScrollBar()->setSingleStep(tw(1000));

    using ui::Make;
    using ui::into;
    const QString bold = "font-weight: bold;";
    // "+" and "-" over the grid's left edge are large enough to hit.
    const QString big = "font-weight: bold; font-size: 13.5pt;";
    std::vector<ui::Part> parts = {
        {{Make::Frame, "fmInvoice", "", 120, 120, 8895, 735}},
        {{Make::Caption, "", "Invoice No:", 120, 280, 1100, 285, "fmInvoice"}},
        {{Make::TextBox, "txtInvoice", "", 1320, 240, 3255, 285, "fmInvoice", 50}, into(txtInvoice)},
        {{Make::Button, "cmdOpenGrid", "v", 4320, 270, 260, 230, "fmInvoice"}, into(cmdOpenGrid)},
        {{Make::Caption, "lblDate", "Date:", 4800, 280, 600, 285, "fmInvoice"}, {}, bold},
        {{Make::TextBox, "txtDate", "", 5400, 240, 1400, 285, "fmInvoice"}, into(txtDate)},
        {{Make::Frame, "fmMyInfo", "My Information", 120, 1080, 8895, 2055}},
    };
    // The own-business boxes where this screen has them; a caption sits 30 twips below its box's top.
    for (size_t i = 0; i < std::size(kMyInfo); ++i) {
        const InvoiceScreenConfig::BoxPlace& at = config_.myInfo.at(i);
        parts.push_back({{Make::Caption, "", kMyInfo[i].caption, at.captionLeft, at.top + 30, at.captionWidth, 285, "fmMyInfo"}});
        parts.push_back({{Make::TextBox, kAddressBoxes[7 + i].name, "", at.left, at.top, at.width, 285, "fmMyInfo",
                          kMyInfo[i].limit},
                         into(this->*kAddressBoxes[7 + i].member)});
    }
    parts.insert(parts.end(), {
        {{Make::Frame, "fmClientInfo", "Client Information", 120, 3360, 8895, 1695}},
        {{Make::Caption, "", "Name:", 120, 270, 1000, 285, "fmClientInfo"}},
        {{Make::TextBox, "txtClient", "", 1080, 240, 3280, 285, "fmClientInfo", 100}, into(txtClient)},
        {{Make::Button, "cmdOpenGrid2", "v", 4360, 270, 260, 230, "fmClientInfo"}, into(cmdOpenGrid2)},
    });
    // Street to e-mail of the client; the caption sits 30 twips below its box's top.
    for (size_t i = 0; i < std::size(kClientLines); ++i) {
        const AddressLine& l = kClientLines[i];
        parts.push_back({{Make::Caption, "", l.caption, l.captionLeft, l.top + 30, l.captionWidth, 285, "fmClientInfo"}});
        parts.push_back({{Make::TextBox, kAddressBoxes[i].name, "", l.left, l.top, l.width, 285, "fmClientInfo", l.limit},
                         into(this->*kAddressBoxes[i].member)});
    }
    using Place = InvoiceScreenConfig::Place;
    const auto in = [](Make make, const char* name, const char* text, const Place& p, const char* frame) {
        return ui::Control{make, name, text, p.left, p.top, p.width, p.height, frame};
    };
    const Place& t = config_.totals;
    // The totals' figures keep to the frame's right edge; their captions take the room left of them.
    const int figure = t.width - 1755, captionWidth = figure - 120;
    parts.insert(parts.end(), {
        {{Make::Button, "cmdEmail", "@", 8430, 1320, 300, 285, "fmClientInfo"}},
        {{Make::Button, "cmdClients", "Add Information to Clients Database", 4800, 240, 3900, 330, "fmClientInfo"}},
        {{Make::Frame, "fmGrid", "", 120, 5160, 8895, 3975}},
        {in(Make::Button, "cmdInsert", "+", config_.insertButton, "fmGrid"), {}, big},
        {in(Make::Button, "cmdDeleteItem", "-", config_.deleteItemButton, "fmGrid"), {}, big},
        {in(Make::View, "MSFlexGrid1", "", config_.itemGrid, "fmGrid"), into(MSFlexGrid1)},
        {{Make::Frame, "fmComments", "Comments to be included on Invoice Statement", 120, 9280, 5175, 1815}},
        {{Make::Memo, "txtComments", "", 120, 240, 4935, 1515, "fmComments"}, into(txtComments)},
        {in(Make::Frame, "fmTotals", "", t, "")},
    });
    for (auto [caption, name, kind, top, member] :
         std::initializer_list<std::tuple<const char*, const char*, Make, int, std::function<void(QWidget*)>>>{
             {"SubTotal:", "lblSubTotal", Make::Figure, 135, into(lblSubTotal)},
             {"Tax:", "lblTax", Make::Figure, 465, into(lblTax)},
             {"Previous Balance:", "txtPrevBalance", Make::TextBox, 795, into(txtPrevBalance)},
             {"Payment:", "txtPayment", Make::TextBox, 1125, into(txtPayment)},
             {"Current Balance:", "lblCurrentBalance", Make::Figure, 1455, into(lblCurrentBalance)}}) {
        parts.push_back({{Make::Caption, QString(name) + "Caption", caption, 60, top, captionWidth, 285, "fmTotals"}});
        parts.push_back({{kind, name, "", figure, top, 1695, 285, "fmTotals"}, member});
    }
    const ui::Controls c = ui::buildParts(Picture2, parts);

    for (QLineEdit* money : {txtPrevBalance, txtPayment}) money->setAlignment(Qt::AlignRight);
    // The drop-down buttons sit inside their boxes' right ends: the text stops short of them.
    txtInvoice->setTextMargins(0, 0, ui::tw(4575 - 4320), 0);
    txtDate->setTextMargins(0, 0, ui::tw(6800 - 6510), 0);
    // The status flag sits on the invoice frame.
    lblStatus()->setParent(c["fmInvoice"]);
    lblStatusBkgd()->setParent(c["fmInvoice"]);
    placeStatusLabels({tw(6960), tw(150), tw(1815), tw(405)}, {tw(7005), tw(270), tw(1815), tw(375)});
    // The item buttons stand over the grid's left edge.
    c["cmdInsert"]->raise();
    c["cmdDeleteItem"]->raise();
    for (const char* figure : {"lblSubTotal", "lblTax", "txtPrevBalance", "txtPayment", "lblCurrentBalance"})
        if (auto* caption = c.get<QLabel>(QString(figure) + "Caption"))
            ui::fitLabelFont(caption, caption->font().pointSize());

    items_ = new ItemRows(itemColumnNames(tables_.items), this);
    items_->accepts = [this](int row, int col, const QString& typed) { return itemTyped(row, col, typed); };
    connect(items_, &ItemRows::typed, this, [this](int, int col) {
        if (col == kUnitPriceColumn && (mode == Mode::Edit || mode == Mode::Add)) ComputeTotals();
    });
    MSFlexGrid1->setModel(items_);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);

    // The drop-down lists and the calendar lie on the inner panel above the frames.
    useDropDowns(Picture2);
    datePicker_ = new ui::DatePicker(c["fmInvoice"], {6510, 270, 260, 230}, Picture2, {5040, 720}, "mvwDate",
                                     ui::DatePicker::Buttons::OneButton);
    cmdDateOpen = datePicker_->cmdDateOpen;
    mvwDate = datePicker_->calendar;
    // A pick is typing into the date box: it starts the edit when it changes the date.
    datePicker_->fills(txtDate);

    // The bottom row, each button where this screen places it (one it does
    // not place is never shown), then the buttons of the form's body.
    using namespace app;
    const unsigned rowsOrChanging = BrowsingRows | Adding | Editing;
    std::vector<Command> commands = {
        {"cmdFindPrev", "<", 0, 0, 0, 0, Qt::Key_V, Anytime, BrowsingRows, [this] { cmdFindPrev_Click(); }},
        {"cmdFindNext", ">", 0, 0, 0, 0, Qt::Key_X, Anytime, BrowsingRows, [this] { cmdFindNext_Click(); }},
        {"cmdSend", "Send", 0, 0, 0, 0, 0, Anytime, config_.sends ? BrowsingRows : 0u, [this] { cmdSend_Click(); }},
        {"cmdAdd", "Add", 0, 0, 0, 0, Qt::Key_A, Browsing, Anytime, [this] { cmdAdd_Click(); }},
        {"cmdSave", "Save", 0, 0, 0, 0, Qt::Key_S, Changing, Anytime, [this] { cmdSave_Click(); }},
        {"cmdDelete", "Delete", 0, 0, 0, 0, Qt::Key_D, Anytime, BrowsingRows, [this] { cmdDelete_Click(); }},
        {"cmdArchive", "Archive", 0, 0, 0, 0, Qt::Key_R, Anytime, config_.movesToArchive() ? BrowsingRows : 0u,
         [this] { cmdArchive_Click(); }},
        {"cmdGrid", "Grid", 0, 0, 0, 0, Qt::Key_G, Anytime, Browsing, [this] { GridCommand(); }, {}, {}, config_.gridScreen},
        {"cmdPrint", "Print", 0, 0, 0, 0, Qt::Key_T, Anytime, BrowsingRows, [this] { cmdPrint_Click(); }},
        {"cmdPrintPopup", "^", 0, 0, 0, 0, 0, Anytime, Anytime},
        {"cmdHelp", "Help", 0, 0, 0, 0, Qt::Key_H, Anytime, Browsing | Editing, [this] { HelpCommand(); }},
        {"cmdClose", "Close", 0, 0, 0, 0, Qt::Key_C, Browsing, Anytime, [this] { close(); }},
        {"cmdCancel", "Cancel", 0, 0, 0, 0, Qt::Key_N, Changing, Anytime, [this] { cmdCancel_Click(); }},
    };
    QStringList bottomRow;
    for (Command& k : commands) {
        config_.placeInButtonRow(k, kButtonRowTop);
        bottomRow << k.name;
    }
    commands.insert(commands.end(), {
        {"cmdEmail", "", 0, 0, 0, 0, 0, Anytime, Anytime, [this] { cmdEmail_Click(); }, {}, "Send email to address"},
        {"cmdClients", "", 0, 0, 0, 0, 0, Anytime, Anytime, [this] { cmdClients_Click(); }},
        {"cmdInsert", "", 0, 0, 0, 0, 0, Anytime, rowsOrChanging, [this] { cmdInsert_Click(); }, {}, "Add Item"},
        {"cmdDeleteItem", "", 0, 0, 0, 0, 0, Anytime, rowsOrChanging, [this] { cmdDeleteItem_Click(); }, {},
         "Remove Selected Item"},
    });
    useCommands(std::move(commands), c);
    takeCommands({{&cmdFindPrev, "cmdFindPrev"}, {&cmdFindNext, "cmdFindNext"}, {&cmdSend, "cmdSend"}, {&cmdAdd, "cmdAdd"},
                  {&cmdSave, "cmdSave"}, {&cmdDelete, "cmdDelete"}, {&cmdArchive, "cmdArchive"}, {&cmdGrid, "cmdGrid"},
                  {&cmdPrint, "cmdPrint"}, {&cmdPrintPopup, "cmdPrintPopup"}, {&cmdHelp, "cmdHelp"}, {&cmdClose, "cmdClose"},
                  {&cmdCancel, "cmdCancel"}, {&cmdEmail, "cmdEmail"}, {&cmdClients, "cmdClients"},
                  {&cmdInsert, "cmdInsert"}, {&cmdDeleteItem, "cmdDeleteItem"}});
    for (const QString& name : bottomRow) buttonRow_.push_back(command(name));
    escCloses(cmdClose);
    useGoToActivation();
    gridReports = new app::ReportPicker(state_, config_.reports, cmdPrint, cmdPrintPopup, this);
    if (!config_.numberTyped) txtInvoice->setReadOnly(true);   // only a pick or a fill writes the number

    // The row's columns as the boxes show them (the archive's number box takes no typing).
    std::vector<Field> fields = {
        {"Invoice Number", txtInvoice},
        {"Invoice Date", txtDate, FieldKind::Date},
        {"Client Name", txtClient},
    };
    for (int i = 0; i < int(std::size(kAddressBoxes)); ++i)
        fields.push_back({InvoiceHeader::addressColumns()[i], this->*kAddressBoxes[i].member});
    fields.push_back({"Comment", txtComments});
    // The money boxes show nothing stored as 0, and compare as amounts with what is stored. Both
    // show every decimal they keep: a balance carried from four-decimal prices, a payment booked
    // by the payment pop-up with up to four decimals.
    for (auto [column, box] : {std::pair{"Previous Balance", txtPrevBalance}, std::pair{"Payment", txtPayment}})
        fields.push_back({column, box, FieldKind::Money, Typing::Edits,
                          [](const QVariant& v) { return QVariant(Currency::fromVariant(v).value_or(Currency{}).formatAsKept()); },
                          {}, {}, {},
                          [](const QVariant& now, const QVariant& stored) {
                              return ui::readMoney(now.toString()) != Currency::fromVariant(stored).value_or(Currency{});
                          }});
    bindFields(std::move(fields));
    // Where the screen adds no invoice, an empty table closes every input.
    if (config_.disablesWhenEmpty) inputsEnabledIn(Anytime & ~BrowsingEmpty, {cmdDateOpen, cmdOpenGrid, cmdOpenGrid2});

    // The fields' own order, where this screen gives one: every other control follows them.
    for (qsizetype i = 1; i < config_.tabOrder.size(); ++i)
        QWidget::setTabOrder(c[config_.tabOrder[i - 1]], c[config_.tabOrder[i]]);
}

void frmInvoice::wireFields()
{
    if (!config_.numberTyped) {
        // A key typed into the number box of an empty table is told why nothing happens.
        ui::onKeyPressed(txtInvoice, [this](const QKeyEvent& e) {
            const QString t = e.text();
            if (hasRows() || t.isEmpty() || !t.at(0).isPrint() || (e.modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
                return;
            state_.prompt->info("This number cannot be edited.");
        });
    }
    connect(txtPrevBalance, &QLineEdit::editingFinished, this, [this] { amountCheck(txtPrevBalance, "Previous Balance"); });
    connect(txtPayment, &QLineEdit::editingFinished, this, [this] { amountCheck(txtPayment, "Payment"); });
    connect(txtDate, &QLineEdit::editingFinished, this, [this] { dateCheck(); });
    connect(txtInvoice, &QLineEdit::returnPressed, this, [this] { dropDowns_->close(); });

    installItemKeys();
    connect(MSFlexGrid1, &QTableView::clicked, this, [this](const QModelIndex& at) {
        if (at.column() == kSelectorColumn) MSFlexGrid1->selectRow(at.row());   // the grey cell selects the whole row
    });

    // Entering a money box selects its amount, to be typed over.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == txtPrevBalance || now == txtPayment) QTimer::singleShot(0, static_cast<QLineEdit*>(now), &QLineEdit::selectAll);
    });
}

// ====================================================================== recordset and display

std::unique_ptr<data::Recordset> frmInvoice::OpenRecordset()
{
    return store_.invoicesByNumber();
}

void frmInvoice::FillTxtBoxes()
{
    // A row gone meanwhile is said, and the first shown in its place (or none).
    if (!readShownRow(refreshing_ ? config_.deletedOnRefresh : config_.deletedOnShow)) return;
    auto* rs = recordset();
    enableInputs(situation());   // an invoice to show again opens the inputs an empty table closed
    Filling f(*this);
    shownIndex_ = rs->bookmark();
    const QVariant ci = rs->field("Client Index");
    // An invoice without a client index has none: keeping the one shown
    // before would save this invoice under another client's index.
    clientIndex_ = ci.isValid() && !ci.isNull() ? ci.toLongLong() : 0;
    shownNumber_ = rs->text("Invoice Number");
    fillFields();
    prevBalanceFilled_ = Currency::fromVariant(rs->field("Previous Balance"));
    // The totals' labels show nothing stored as "0".
    for (auto [label, column] : {std::pair{lblSubTotal, "SubTotal"}, {lblTax, "Tax"}, {lblCurrentBalance, "Current Balance"}}) {
        const auto v = Currency::fromVariant(rs->field(column));
        ui::showFigure(label, v ? v->formatAsKept() : QString("0"));
    }
    ShowLockState();
}

void frmInvoice::RefreshTxtBoxes()
{
    const QModelIndex current = MSFlexGrid1->currentIndex();
    const int top = MSFlexGrid1->verticalScrollBar()->value();
    if (recordset()->contains(shownIndex_)) recordset()->setBookmark(shownIndex_);
    // The same display; a control whose text already matches is not rewritten
    // (FillTxtBoxes only writes what differs). The client index follows the
    // row too: an invoice moved to another client elsewhere is saved under
    // that client's index, not the one shown before, or its payment row would
    // stand in the old client's account history.
    refreshing_ = true;
    FillTxtBoxes();
    refreshing_ = false;
    // A cell being typed into is not redrawn under the user's hands.
    QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && focus != MSFlexGrid1 && MSFlexGrid1->isAncestorOf(focus);
    if (!editing) {
        UpdateGrid();
        if (current.row() >= 0 && current.row() < items_->rowCount())
            MSFlexGrid1->setCurrentIndex(items_->index(current.row(), current.column()));
        MSFlexGrid1->verticalScrollBar()->setValue(top);
    }
    RestoreButtons();
}

void frmInvoice::ClearTxtBoxes()
{
    {
        Filling f(*this);
        clientIndex_ = 0;
        shownIndex_ = 0;
        shownNumber_.clear();
        clearFields();
        ui::showKept(txtPrevBalance, Currency{});
        prevBalanceFilled_ = Currency{};
        clearTotals();
    }
    UpdateGrid();
}

bool frmInvoice::shownRowHeldByAnother(QString* holder) const
{
    if (shownIndex_ == 0) return false;
    const QVariant h = state_.locks().holder(tables_.invoices, shownIndex_);
    if (holder) *holder = h.toString();
    return data::isHeldByAnother(h, state_.identity);
}

void frmInvoice::reloadInvoices(std::optional<qint64> keep)
{
    const Mode word = mode;
    if (mode == Mode::Browse) mode = Mode::Refresh;
    reopen();
    showRowOrFirst(keep);
    mode = word;
}

void frmInvoice::showRow(qint64 index)
{
    auto* rs = recordset();
    if (!rs || !rs->contains(index)) return;
    // The items are read first: an invoice whose items cannot be read is not
    // shown at all, so the screen never shows one invoice's header over none
    // or another's items.
    std::vector<ItemRow> rows;
    try {
        rows = store_.items(index);
    } catch (const DbError& e) {
        tellFailure(e);
        return;
    }
    rs->setBookmark(index);
    const Mode word = mode;
    mode = Mode::Refresh;
    FillTxtBoxes();
    if (shownIndex_ == index) {
        Filling f(*this);
        itemsRead_ = true;
        items_->show(std::move(rows));
        SetColumns();
    } else {
        UpdateGrid();
    }
    mode = word;
}

// ====================================================================== header fields

void frmInvoice::amountCheck(QLineEdit* b, const char* column)
{
    if (filling() || b->text().isEmpty()) return;
    // The amount typed is read here, once; the totals and the save take the value the box keeps.
    if (const auto v = ui::amountIn(b)) {
        {
            std::optional<Filling> reformat;   // reformatting a browsed value is no change
            if (mode == Mode::Browse) reformat.emplace(*this);
            ui::showKept(b, *v);   // every decimal the amount keeps: a re-save must not move it
        }
        ComputeTotals();
        return;
    }
    const QString typed = b->text();
    state_.prompt->error(ui::numericRefusal(typed));
    putBackStored(b, column);
}

void frmInvoice::dateCheck()
{
    if (filling()) return;
    const QString t = txtDate->text();
    if (t.isEmpty() || ui::readDate(t)) return;
    state_.prompt->error("Date entry of '" + t + "' is not a valid date format.");
    putBackStored(txtDate, "Invoice Date");
}

void frmInvoice::LoadMyInfo()
{
    try {
        const auto mine = store_.myInformation();
        if (!mine) return;
        // "My Name" .. "My Web Site" from the Options row's Name .. Web Site.
        for (int i = 0; i < 9; ++i) ui::setValueOf(fieldControl(InvoiceHeader::addressColumns()[7 + i]), mine->at(i));
    } catch (const DbError&) {
        state_.prompt->error("Unable to find My Information.");
    }
}

InvoiceHeader frmInvoice::headerFromScreen(bool* ok)
{
    *ok = true;
    InvoiceHeader h;
    h.number = txtInvoice->text();
    const QString d = txtDate->text();
    if (const auto date = ui::readDate(d)) h.date = *date;
    else if (!d.isEmpty()) h.keepStoredDate = true;
    h.clientIndex = clientIndex_;
    h.clientName = txtClient->text();
    h.comment = txtComments->toPlainText();
    for (const QString& col : InvoiceHeader::addressColumns()) h.texts[col] = ui::valueOf(fieldControl(col)).toString();
    for (QLineEdit* b : {txtPrevBalance, txtPayment}) {
        if (b->text().isEmpty() || ui::amountIn(b)) continue;
        state_.prompt->error(ui::numericRefusal(b->text()));
        b->setFocus();
        *ok = false;
        return h;
    }
    if (!txtPrevBalance->text().isEmpty()) h.previousBalance = ui::amountIn(txtPrevBalance);
    h.payment = ui::amountIn(txtPayment).value_or(Currency{});
    h.previousBalanceFilled = prevBalanceFilled_;
    return h;
}

// ====================================================================== totals and grid

std::vector<ItemLine> frmInvoice::gridLines() const { return items_->lines(); }

void frmInvoice::ComputeTotals()
{
    {
        Filling f(*this);
        for (QLineEdit* b : {txtPrevBalance, txtPayment})
            if (b->text().isEmpty()) ui::showKept(b, Currency{});
    }
    // The values the boxes keep: each typed amount was read once, when its box was left.
    const ShownTotals t = shownTotals(gridLines(), ui::amountIn(txtPrevBalance), ui::amountIn(txtPayment));
    const auto figure = [](const std::optional<Currency>& c) { return c ? c->formatAsKept() : QString(); };
    ui::showFigure(lblSubTotal, figure(t.subTotal));
    ui::showFigure(lblTax, figure(t.tax));
    if (!t.keepsBalance) ui::showFigure(lblCurrentBalance, figure(t.currentBalance));
}

void frmInvoice::clearTotals()
{
    for (QLabel* figure : {lblSubTotal, lblTax, lblCurrentBalance}) ui::showFigure(figure, QString());
}

bool frmInvoice::UpdateGrid()
{
    Filling f(*this);
    std::vector<ItemRow> rows;
    itemsRead_ = true;
    if (shownIndex_ != 0) {
        try {
            rows = store_.items(shownIndex_);
        } catch (const DbError& e) {
            // The grid stays empty and says so; the save reads the items again before it writes any.
            itemsRead_ = false;
            items_->clear();
            SetColumns();
            tellFailure(e);
            return false;
        }
    }
    items_->show(std::move(rows));
    SetColumns();
    return true;
}

void frmInvoice::SetColumns()
{
    MSFlexGrid1->setColumnWidth(kSelectorColumn, tw(300));
    for (int c = 1; c < kItemGridColumns; ++c) MSFlexGrid1->setColumnHidden(c, !(c >= kItemIdColumn && c <= kTaxColumn));
    MSFlexGrid1->setColumnWidth(kItemIdColumn, tw(900));
    MSFlexGrid1->setColumnWidth(kDescriptionColumn, tw(5020));
    MSFlexGrid1->setColumnWidth(kUnitPriceColumn, tw(items_->rowCount() + 1 > 15 ? 1240 : 1500));
    MSFlexGrid1->setColumnWidth(kTaxColumn, tw(860));
}

bool frmInvoice::itemTyped(int row, int col, const QString& typed)
{
    if (filling()) return true;
    if (mode == Mode::Browse) {
        // Typing into a browsed invoice starts its edit (or is refused with the lock message).
        SetAddEditMode();
        if (mode != Mode::Edit && mode != Mode::Add) {
            UpdateGrid();
            return false;
        }
    }
    if (mode != Mode::Edit && mode != Mode::Add) return true;
    itemsChanged_ = true;
    if (col != kUnitPriceColumn && col != kTaxColumn) return true;
    const QString t = typed.trimmed();
    if (t.isEmpty() || (col == kUnitPriceColumn ? ui::readMoney(t).has_value() : ui::readNumber(t).has_value())) return true;
    MSFlexGrid1->setProperty("cellRefused", true);   // the item editor stays on this cell
    // The Tx% refusal words differ by how the cell was left: for another cell, or out of the grid.
    const bool gridLeft = MSFlexGrid1->property("focusLeavingGrid").toBool();
    state_.prompt->error(col == kUnitPriceColumn ? ui::currencyRefusal(typed)
                                           : "The value of '" + typed + "' is not a valid " +
                                                 (gridLeft ? "numeric value." : "numerical value."));
    MSFlexGrid1->setCurrentIndex(items_->index(row, col));
    return false;
}

bool frmInvoice::UpdateRecordset()
{
    if (txtInvoice->text().isEmpty()) {
        state_.prompt->info(kNumberFirst);
        txtInvoice->setFocus();
        return false;
    }
    try {
        posting_.writeItems(shownIndex_, gridLines(), clientIndex_);
    } catch (const DbError& e) {
        // Nothing was written: the grid keeps what was typed, and no row is added or removed.
        tellFailure(e);
        return false;
    }
    return true;
}

// ====================================================================== modes

void frmInvoice::atShown()
{
    auto* rs = recordset();
    if (!rs || shownIndex_ == 0) return;
    try {
        if (rs->contains(shownIndex_) && (rs->bof() || rs->eof() || rs->bookmark() != shownIndex_))
            rs->setBookmark(shownIndex_);
    } catch (const DbError&) {
        // The step that follows meets the same failure and reports it.
    }
}

void frmInvoice::SetAddEditMode()
{
    atShown();
    RecordScreen::SetAddEditMode();
}

void frmInvoice::AddOnEmptyTable()
{
    // Typing into an empty table starts an invoice where the screen adds them; elsewhere nothing.
    if (!addsRows) return;
    QWidget* typedInto = QApplication::focusWidget();
    BeginAdd({.keepTyped = true});
    // The user goes on where they typed; a number typed has just been replaced
    // by the new invoice's own, so they go on with the business details.
    if (typedInto == txtInvoice) txtMyName->setFocus();
    else if (typedInto && isAncestorOf(typedInto)) typedInto->setFocus();
}

void frmInvoice::EditTaken()
{
    try {
        undoRows_ = undo_.take(shownIndex_);
    } catch (const DbError& e) {
        // With no copy a cancel leaves the items as they stand: a copy that
        // is not there never costs the invoice its items.
        undoRows_ = std::numeric_limits<int>::max();
        tellFailure(e);
    }
}

void frmInvoice::EditRefused() { itemsChanged_ = false; }

void frmInvoice::RowGoneOnEdit()
{
    itemsChanged_ = false;
    rowGoneOnSave(kRowGone);
}

void frmInvoice::FillRowParts()
{
    UpdateGrid();   // a failed read of the items is told there, and the grid stays empty
}

void frmInvoice::CellTyped()
{
    if (filling()) return;
    RecordScreen::CellTyped();
    if (mode == Mode::Edit || mode == Mode::Add) itemsChanged_ = true;
}

void frmInvoice::cmdAdd_Click()
{
    if (!addsRows) return;
    atShown();   // a cancel of the add comes back to the invoice shown
    BeginAdd();
}

bool frmInvoice::StartNewRow()
{
    dropDowns_->close();
    ShowEditButtons();   // the adding buttons stand while the invoice is numbered, also behind a message
    if (countedInvoice_) {
        // The counting run's invoice is added as it stands: its row and items are stored already.
        addedIndex_ = shownIndex_;
        itemsChanged_ = true;
        return true;
    }
    {
        Filling f(*this);
        txtDate->setText(dateText(QDate::currentDate()));
    }
    LoadMyInfo();
    const NumberSettings ns = state_.settings ? NumberSettings::fromStore(*state_.settings) : NumberSettings{};
    InvoicePosting::NewInvoice inv;
    try {
        inv = posting_.addInvoice(ns, QDate::currentDate().year());
    } catch (const DbError& e) {
        // No row was stored: go back to browsing, so no cancel can touch the invoice shown before.
        tellFailure(e);
        mode = Mode::Browse;
        reloadInvoices(addReturn());
        return false;
    }
    addedIndex_ = inv.index;
    reopen();
    if (recordset()->contains(inv.index)) recordset()->setBookmark(inv.index);
    shownIndex_ = inv.index;
    {
        Filling f(*this);
        txtInvoice->setText(inv.number);
    }
    UpdateGrid();
    cmdInsert_Click();
    return true;
}

bool frmInvoice::ShowCountedInvoice(qint64 index)
{
    state_.goToInvoice = app::GoToInvoice{index, true};
    if (mode == Mode::Add || mode == Mode::Edit) return true;   // taken over when the pending work ends
    Activate();
    return shownIndex_ == index && mode == Mode::Add;
}

// ====================================================================== activation

void frmInvoice::changed(app::Change what)
{
    const bool current = config_.tables.postsBalances();
    if (what == (current ? app::Change::Invoices : app::Change::ArchivedInvoices) ||
        (current && what == app::Change::Payments))
        rowsChangedHere();
}

bool frmInvoice::GoToWaiting() const { return (state_.*config_.goTo).has_value(); }

void frmInvoice::ShowOnFront()
{
    const std::optional<app::GoToInvoice> request = std::exchange(state_.*config_.goTo, std::nullopt);
    showOnActivation(request ? std::optional<qint64>(request->invoiceIndex) : std::nullopt);
    // The counting run's invoice enters Add mode as it stands (items that could not be read are
    // read again before its save writes any); never another invoice in its place.
    if (request && request->counted && addsRows && shownIndex_ == request->invoiceIndex) {
        countedInvoice_ = true;
        BeginAdd({.keepTyped = true});
    }
}

bool frmInvoice::KeepsOnLeaving() const
{
    // The counting run's invoice waits for its save; leaving the window does not discard it.
    return mode == Mode::Add && countedInvoice_;
}

void frmInvoice::resizeEvent(QResizeEvent* e)
{
    RecordScreen::resizeEvent(e);
    // A window taller than the stored size gives the scroll box its room, up
    // to the whole form; the button row stays below it. The form keeps its
    // own twips, and a smaller window keeps the stored layout.
    auto* area = findChild<QScrollArea*>("picScreen");
    if (!area || !area->widget()) return;
    const int whole = area->widget()->height() + 2 * area->frameWidth();
    const int room = height() - tw(kWindowHeight - kScrollBoxHeight);
    const int h = std::clamp(room, tw(kScrollBoxHeight), std::max(whole, tw(kScrollBoxHeight)));
    area->resize(area->width(), h);
    for (QPushButton* b : buttonRow_) b->move(b->x(), h + tw(kButtonRowTop - kScrollBoxHeight));
}

void frmInvoice::Unload()
{
    unloaded_ = true;
    // Text typed into an item cell and not yet committed is abandoned with the rest.
    dropItemEditor();
    cancelPending();
    try {
        if (itemsChanged_) {
            itemsChanged_ = false;
            if (shownIndex_) undo_.restore(shownIndex_, false, undoRows_);
        } else if (shownIndex_) {
            undo_.clear(shownIndex_);
        }
    } catch (const DbError& e) {
        // The restore is one transaction: the items stand as the edit left them.
        tellFailure(e);
    }
}

void frmInvoice::closeEvent(QCloseEvent* e)
{
    Unload();
    RecordScreen::closeEvent(e);
}

void frmInvoice::GridCommand()
{
    // Also while editing, when the button is off: the list comes to the
    // front and the screen's deactivation abandons the edit.
    openScreen(config_.gridScreen);
}

void frmInvoice::HelpCommand() { app::ShowHelpPage(state_, config_.helpContext); }

// ====================================================================== save, cancel, delete, archive

void frmInvoice::cmdSave_Click()
{
    if (mode != Mode::Add && mode != Mode::Edit) return;
    atShown();
    SaveRecord();
}

bool frmInvoice::CheckFields()
{
    // Items that could not be read are read again before the save writes any:
    // an empty grid is never saved over them.
    if (!itemsRead_ && !UpdateGrid()) return false;
    bool ok = false;
    checked_ = headerFromScreen(&ok);
    if (!ok) return false;
    ComputeTotals();
    return true;
}

app::SaveResult frmInvoice::WriteRecord()
{
    // Runs inside the save's transaction: the row, its items and the balance
    // posting stand or fall together.
    const PostingResult p = posting_.save(shownIndex_, mode == Mode::Add, *checked_, gridLines());
    app::SaveResult r = app::saveResultOf(p.outcome, p.index, p.holder);
    if (p.outcome == Outcome::Failed) r.subject = p.error;   // the cause, told with the failure
    // Items of a row another holds now are not this edit's to put back.
    if (r.outcome == app::SaveResult::Outcome::TakenMeanwhile || r.outcome == app::SaveResult::Outcome::LockLost)
        itemsChanged_ = false;
    return r;
}

bool frmInvoice::SaveRefused(const app::SaveResult& r)
{
    Outcome o = Outcome(r.reason);
    if (o == Outcome::RowGone) {
        state_.prompt->info(kRowGone);
        itemsChanged_ = false;
        addedIndex_ = 0;
        return false;
    }
    // Where the screen checks no number, a number taken is met only as the table's refusal of a second row with it.
    if (o == Outcome::NumberTaken && !config_.checksNumber) o = Outcome::DuplicateNumber;
    const auto* refusal = std::find_if(std::begin(kRefusals), std::end(kRefusals), [o](const Refusal& x) { return x.outcome == o; });
    if (refusal == std::end(kRefusals)) {
        state_.prompt->error("An error has been encountered. Please try again." +
                             (r.subject.isEmpty() ? QString() : "\n\n" + r.subject));
    } else {
        if (refusal->error) state_.prompt->error(refusal->text);
        else state_.prompt->info(refusal->text);
        if (refusal->mendsNumber) txtInvoice->setFocus();
    }
    return true;   // nothing was stored: the typed values stay to be mended and saved again
}

void frmInvoice::AfterSave(qint64 index)
{
    try {
        undo_.clear(index);
    } catch (const DbError&) {
        // Safe to leave: a stale copy is only ever replaced by the next edit's, never restored.
    }
    itemsChanged_ = false;
    addedIndex_ = 0;
    countedInvoice_ = false;
    RecordScreen::AfterSave(index);
    if (state_.*config_.goTo) Activate();   // a go-to that waited for the pending work
}

void frmInvoice::cmdCancel_Click()
{
    if (mode != Mode::Add && mode != Mode::Edit && mode != Mode::Lookup) return;
    atShown();
    CancelRecord();
}

void frmInvoice::AbandonChanges(Mode was)
{
    const QVariant sel = shownIndex_ ? state_.locks().holder(tables_.invoices, shownIndex_) : QVariant();
    // Items of an edit that lost its lock are another's now: they stay as they are.
    if (data::isHeldByAnother(sel, state_.identity) || (was == Mode::Edit && sel.toString().isEmpty()))
        itemsChanged_ = false;
    if (was == Mode::Add) {
        // Only the row this add stored (or the counting run's row) is ever removed.
        if (addedIndex_ != 0 && addedIndex_ == shownIndex_) posting_.discardNew(addedIndex_);
        itemsChanged_ = false;
    } else if (was == Mode::Edit) {
        if (itemsChanged_) undo_.restore(shownIndex_, false, undoRows_);
        itemsChanged_ = false;
    }
}

void frmInvoice::AfterCancel(Mode was)
{
    const std::optional<qint64> back = was == Mode::Add ? addReturn() : std::optional<qint64>(shownIndex_);
    addedIndex_ = 0;
    countedInvoice_ = false;
    hideLockLabel();
    mode = Mode::Cancel;
    reloadInvoices(back);
    mode = Mode::Browse;
    txtInvoice->setFocus();
    if (state_.*config_.goTo) Activate();   // a go-to that waited for the pending work
}

void frmInvoice::cmdDelete_Click()
{
    if (mode != Mode::Browse || !hasRows() || shownIndex_ == 0) return;
    atShown();
    DeleteRecord({config_.deleteQuestion, {}});
}

app::Removal frmInvoice::RemoveRecord()
{
    const PostingResult p = posting_.remove(shownIndex_);
    app::Removal r = app::removalOf(p.outcome, p.holder);
    if (r.outcome == app::Removal::Outcome::Failed)
        r.message = p.outcome == Outcome::ClientHeld ? "Unable to Update Client Account Information on Client Screen. "
                                                     : "Unable to execute record deletion. Try again.";
    return r;
}

void frmInvoice::cmdArchive_Click()
{
    if (mode != Mode::Browse || !hasRows() || shownIndex_ == 0 || !tables_.hasArchiveMove()) return;
    atShown();   // the move goes on to the invoice that follows the one shown
    const auto move = [this] {
        const PostingResult r = posting_.archive(shownIndex_);
        return app::archiveMoveOf(r.outcome, r.holder);
    };
    if (!archiveShown(move, kRowGone)) return;
    try {
        undo_.clear(shownIndex_);
    } catch (const DbError&) {
        // Safe to leave: a stale copy is only ever replaced by the next edit's, never restored.
    }
    try {
        AfterDelete();   // the row has left the table, as a deleted one does
    } catch (const DbError& e) {
        shownRowUnreadable(e);
    }
}

// ====================================================================== navigation

void frmInvoice::cmdFindNext_Click() { stepInvoice(true); }
void frmInvoice::cmdFindPrev_Click() { stepInvoice(false); }

void frmInvoice::stepInvoice(bool forward)
{
    atShown();   // navigation starts from the invoice shown, wherever a find left the set
    if (stepRecord(forward) != Step::Moved) return;
    dropDowns_->close();
    showRow(recordset()->bookmark());
}

// ====================================================================== items

void frmInvoice::cmdInsert_Click()
{
    if (shownIndex_ == 0) return;
    if (refuseHeldRow()) return;
    if (mode == Mode::Add) {
        if (txtInvoice->text().isEmpty()) {
            state_.prompt->info(kNumberFirst);
            txtInvoice->setFocus();
            return;
        }
        UpdateRecordset();
        itemsChanged_ = true;
    } else if (mode == Mode::Edit) {
        if (!UpdateRecordset()) return;
        itemsChanged_ = true;
    } else {
        itemsChanged_ = true;
        SetAddEditMode();
        if (mode != Mode::Edit && mode != Mode::Add) {
            itemsChanged_ = false;
            return;
        }
    }
    data::Decimal pct;
    if (state_.settings)
        pct = data::tolerantDecimal(state_.settings->read(data::keys::kOptions, data::keys::kProgramSection, "TaxRate", "0"));
    try {
        posting_.addItem(shownIndex_, pct);
    } catch (const DbError&) {
        // Refused once is refused: asking again would only add a second row once the table takes it.
        state_.prompt->error("An error has been encountered. Please try again.");
    }
    UpdateGrid();
    if (const int n = items_->rowCount(); n > 0) {
        MSFlexGrid1->setCurrentIndex(items_->index(n - 1, kItemIdColumn));
        MSFlexGrid1->scrollTo(items_->index(n - 1, kItemIdColumn));
    }
}

void frmInvoice::cmdDeleteItem_Click()
{
    if (items_->rowCount() == 0) {
        state_.prompt->info("No records are available for deletion");
        return;
    }
    std::vector<qint64> chosen;
    for (int r = 0; r < items_->rowCount(); ++r)
        if (MSFlexGrid1->selectionModel()->isRowSelected(r, QModelIndex())) chosen.push_back(items_->rows()[size_t(r)].index());
    if (chosen.empty()) {
        state_.prompt->info(kSelectRow);
        return;
    }
    if (refuseHeldRow()) return;
    const bool wasBrowsing = mode == Mode::Browse;
    SetAddEditMode();
    if (mode != Mode::Edit && mode != Mode::Add) return;
    if (!UpdateRecordset()) return;
    int n = 0;
    try {
        n = posting_.removeItems(shownIndex_, chosen);
    } catch (const DbError& e) {
        // Nothing was removed; the grid shows the items as they stand.
        tellFailure(e);
        UpdateGrid();
        return;
    }
    if (n > 0) itemsChanged_ = true;
    UpdateGrid();
    ComputeTotals();
    if (n == 0) {
        if (wasBrowsing) cmdCancel_Click();
        state_.prompt->info(kSelectRow);
    }
}

// ====================================================================== pickers

void frmInvoice::useDropDowns(QWidget* panel)
{
    using grids::PickCheck;
    // The invoice numbers under the number box, the clients under the name box.
    dropDowns_ = new grids::DropDowns(this, panel, {
        {"gridDropDown", "VScroll1", cmdOpenGrid, txtInvoice, {1320, 640, 3615, 4680, 650},
         [this] {
             // The list is read again so that it shows the invoices there are now.
             auto* rs = recordset();
             if (rs && rs->editMode() == data::Recordset::EditMode::None) {
                 try {
                     rs->requery();
                 } catch (const DbError&) {
                     // Safe to pass over: the list shows the invoices as last read, and a pick of one gone since says so.
                 }
             }
             if (hasRows() && recordset()->contains(shownIndex_)) recordset()->setBookmark(shownIndex_);
             return grids::DropDownRows::of(hasRows() ? recordset() : nullptr);
         },
         // The list goes back to the invoice shown.
         grids::recordsetRows([this] { return hasRows() ? recordset() : nullptr; }, "Invoice Number",
                              [this] { return recordset()->contains(shownIndex_) ? shownIndex_ : 0; }),
         [this](const QString& text) { return writePick(txtInvoice, text, false); },
         [this](qint64) { LoadInvoiceBox(); },
         [this](qint64 key) {
             if (!hasRows()) return PickCheck::Nothing;
             return mode != Mode::Browse || store_.invoiceExists(key) ? PickCheck::Take : PickCheck::Gone;
         },
         [this] {
             state_.prompt->info(config_.deletedOnShow);
             reloadInvoices(shownIndex_);
         }},
        {"gridDropDown2", "VScroll2", cmdOpenGrid2, txtClient, {1200, 3880, 3555, 4500, 3890, 3375},
         [this] {
             rsClientList_ = store_.clientsByName();
             if (rsClientList_->recordCount() > 0 && !rsClientList_->findFirst("[Client Name] = ?", {txtClient->text()}))
                 rsClientList_->moveFirst();
             return grids::DropDownRows::of(rsClientList_.get());
         },
         grids::recordsetRows([this] { return rsClientList_.get(); }, "Client Name"),
         [this](const QString& text) { return writePick(txtClient, text, true); },
         [this](qint64) { LoadClientBox(); },
         [this](qint64) { return store_.clientCount() == 0 ? PickCheck::Nothing : PickCheck::Take; },
         {}, [this] { scrollIntoView(gridDropDown2); }},
    }, [this](const DbError& e) { tellFailure(e); });
    gridDropDown = dropDowns_->picker(0).grid();
    VScroll1 = dropDowns_->picker(0).bar();
    gridDropDown2 = dropDowns_->picker(1).grid();
    VScroll2 = dropDowns_->picker(1).bar();
}

bool frmInvoice::writePick(QLineEdit* box, const QString& text, bool typing)
{
    const QString v = text.trimmed();
    if (box->text() == v) return false;
    // A picked number shows that invoice and edits nothing; a picked client
    // is typing into the name box (while browsing it starts the edit).
    std::optional<Filling> quiet;
    if (!typing) quiet.emplace(*this);
    box->setText(v);
    return !box->text().isEmpty();
}

void frmInvoice::scrollIntoView(QWidget* list)
{
    // The list lies low on the panel: scroll the screen so all of it is in view.
    auto* area = findChild<QScrollArea*>("picScreen");
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(std::max(bar->value(), ui::tw(1280)));
    const int below = list->geometry().bottom() + 1 - (bar->value() + area->viewport()->height());
    if (below > 0) bar->setValue(bar->value() + below);
}

void frmInvoice::cmdOpenGrid_Click() { dropDowns_->toggle(0); }
void frmInvoice::cmdOpenGrid2_Click() { dropDowns_->toggle(1); }
void frmInvoice::gridDropDown_Click(int row) { dropDowns_->pick(0, row); }
void frmInvoice::gridDropDown2_Click(int row) { dropDowns_->pick(1, row); }

void frmInvoice::LoadInvoiceBox()
{
    if (!hasRows() || mode == Mode::Edit || mode == Mode::Add || mode == Mode::Lookup || txtInvoice->text().isEmpty()) return;
    auto* rs = recordset();
    const qint64 keep = shownIndex_;
    const Mode word = mode;
    try {
        if (rs->findFirst("[Invoice Number] = ?", {txtInvoice->text()})) {
            dropDowns_->close();
            showRow(rs->bookmark());
            return;
        }
        // Not found: the shown invoice stays, and so does the recordset's place.
        if (rs->contains(keep)) rs->setBookmark(keep);
        mode = Mode::Refresh;
        FillTxtBoxes();
        mode = word;
    } catch (const DbError&) {
        // Save, Delete and Print go on acting on the invoice shown, never on one a failed find left
        // current, and the number box shows that invoice's number again.
        try {
            if (rs->contains(keep)) rs->setBookmark(keep);
        } catch (const DbError&) {
            // Safe: every command starts from the invoice shown (atShown), not from where the set was left.
        }
        {
            Filling f(*this);
            setText(txtInvoice, shownNumber_);
        }
        mode = word;
        state_.prompt->error("Unable to find the selected Invoice Number.");
    }
}

void frmInvoice::LoadClientBox()
{
    if (txtClient->text().isEmpty()) return;
    std::optional<InvoiceStore::Client> c;
    try {
        c = store_.client(txtClient->text());
    } catch (const DbError&) {
        state_.prompt->error("Unable to find the selected Client.");
        return;
    }
    if (!c) {
        state_.prompt->error("Unable to locate the Client record.");
        return;
    }
    clientIndex_ = c->index;
    // The client's name and Street .. e-mail: the invoice's columns of those names.
    setText(txtClient, c->name);
    for (int i = 0; i < 7; ++i)
        setText(qobject_cast<QLineEdit*>(fieldControl(InvoiceHeader::addressColumns()[i])), c->address[i]);
    if (!config_.clientBringsBalance) return;
    prevBalanceFilled_ = storedMoney(c->balance).value_or(Currency{});
    ui::showKept(txtPrevBalance, prevBalanceFilled_);
    ComputeTotals();
}

// ====================================================================== output

void frmInvoice::cmdPrint_Click()
{
    if (shownIndex_ != 0) printChosenReport(*gridReports, shownIndex_);
}

void frmInvoice::cmdSend_Click()
{
    if (!config_.sends || shownIndex_ == 0 || !state_.services) return;
    QString number;
    try {
        number = store_.invoiceNumber(shownIndex_);
    } catch (const DbError& e) {
        tellFailure(e);
        return;
    }
    state_.services->openDialog(app::screens::frmPopupEmail,
                                app::InvoiceMail{selectionOf(shownIndex_), txtemail->text(), "Invoice #: " + number,
                                                 "Attached you will find the subject invoice."});
}

void frmInvoice::cmdEmail_Click()
{
    QUrl url;
    url.setScheme("mailto");
    url.setPath(txtemail->text());
    platform::desktop::open(url);
}

void frmInvoice::cmdClients_Click()
{
    ClientBlock block{txtClient->text(), txtStreet->text(), txtCity->text(), txtState->text(),
                      txtZip->text(),    txtPhone->text(),  txtFax->text(),  txtemail->text()};
    if (block.name.isEmpty()) {
        state_.prompt->info("Cannot Copy information to Client Records with Name left blank.");
        return;
    }
    using O = ClientCopy::Copied::Outcome;
    try {
        const ClientCopy::Copied done = ClientCopy(state_.gDatabase).copy(block, [this] {
            return state_.prompt->message({"The Name currently exists in your Client Records.  Do you wish to over-write "
                                           "the previous record?",
                                           ui::kTitle, ui::Buttons::OkCancel, ui::Icon::None, ui::Answer::Ok}) ==
                   ui::Answer::Ok;
        });
        if (done.outcome == O::Declined) return;
        if (done.outcome == O::Gone) {
            state_.prompt->error(ClientCopy::failureText(DbError(0, QString())));
            return;
        }
        if (done.outcome == O::Held) {
            state_.prompt->info("Unable to update Client information. Record is currently locked by Computer: " +
                                done.holder + ".");
            return;
        }
        state_.gAddBillingCaller = config_.billingCaller;
        if (state_.services) {
            // The pop-up is modal: the deactivation it causes keeps the screen as it was.
            OwnPopUp popUp(*this);
            state_.services->openDialog(app::screens::frmAddBilling, app::BillingOf{block.name, config_.billingCaller});
        }
        if (done.outcome == O::Added) state_.prompt->info("Record Successfully Copied");
    } catch (const DbError& e) {
        state_.prompt->error(ClientCopy::failureText(e));
    }
}

} // namespace invoices
