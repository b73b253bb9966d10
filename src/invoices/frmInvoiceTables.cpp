// The invoice screen's description: where each control stands on the form,
// what each button runs and when, and which column each box shows. Both
// screens are built from these tables; where they differ the configuration
// (InvoiceScreenConfig) says how.
#include "invoices/frmInvoice.h"

#include "app/ReportPicker.h"
#include "grids/DropDowns.h"
#include "ui/Pictures.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/DisplayText.h"
#include "ui/Layout.h"
#include "ui/Parts.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <tuple>

namespace invoices {

using ui::tw;

namespace {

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

// The captions and lengths of the own-business boxes, My Name to My Web Site.
struct MyInfoLine {
    const char* caption;
    int limit;
};
constexpr MyInfoLine kMyInfo[] = {{"Name:", 100}, {"Street:", 100}, {"City:", 50},   {"State:", 50},    {"Postal Code:", 20},
                                  {"Phone:", 20}, {"Fax:", 20},      {"e-mail:", 100}, {"Web Site:", 100}};
// How many of them, from the first, stand in the left column.
constexpr size_t kMyInfoLeftColumn = 5;

// The boxes of the address columns, each group in its columns' order
// (InvoiceHeader::kClientAddress, InvoiceHeader::kMyAddress).
struct AddressBox {
    const char* name;
    QLineEdit* frmInvoice::*member;
};
// The client's Street to e-mail.
const AddressBox kClientBoxes[] = {
    {"txtStreet", &frmInvoice::txtStreet}, {"txtCity", &frmInvoice::txtCity},   {"txtState", &frmInvoice::txtState},
    {"txtZip", &frmInvoice::txtZip},       {"txtPhone", &frmInvoice::txtPhone}, {"txtFax", &frmInvoice::txtFax},
    {"txtemail", &frmInvoice::txtemail},
};
static_assert(std::size(kClientBoxes) == std::size(kClientLines));
static_assert(std::size(kClientBoxes) == std::size(InvoiceHeader::kClientAddress));
// My Name and My Street to My Web Site.
const AddressBox kMyBoxes[] = {
    {"txtMyName", &frmInvoice::txtMyName},   {"txtMyStreet", &frmInvoice::txtMyStreet},
    {"txtMyCity", &frmInvoice::txtMyCity},   {"txtMyState", &frmInvoice::txtMyState},
    {"txtMyPostalCode", &frmInvoice::txtMyPostalCode}, {"txtMyPhone", &frmInvoice::txtMyPhone},
    {"txtMyFax", &frmInvoice::txtMyFax},     {"txtMyemail", &frmInvoice::txtMyemail},
    {"txtMyWeb", &frmInvoice::txtMyWeb},
};
static_assert(std::size(kMyBoxes) == std::size(kMyInfo));
static_assert(std::size(kMyBoxes) == std::size(InvoiceHeader::kMyAddress));

// The scroll box's own bar: one fixed step, where a scroll area would make
// its steps a line and a whole page.
class StepBar : public QScrollBar {
public:
    explicit StepBar(int step) : QScrollBar(Qt::Vertical), step_(step)
    {
        setSingleStep(step);
        setPageStep(step);
    }

protected:
    void sliderChange(SliderChange change) override
    {
        // The scroll area sets its own steps at every resize.
        if (change == SliderStepsChange && (singleStep() != step_ || pageStep() != step_)) {
            setSingleStep(step_);
            setPageStep(step_);
            return;
        }
        QScrollBar::sliderChange(change);
    }

private:
    int step_;
};

} // namespace

// A maximised invoice screen kept the designed scroll box, the rest of the
// window blank, and its totals could be reached only by scrolling: the box now
// takes the window's height down to the command row, which keeps to the
// window's bottom, and no more than shows the whole form it scrolls.
void frmInvoice::resizeEvent(QResizeEvent* e)
{
    RecordScreen::resizeEvent(e);
    fitScrollBox();
}

void frmInvoice::fitScrollBox()
{
    auto* area = findChild<QScrollArea*>("picScreen");
    if (!area || !area->widget()) return;
    const int designed = tw(kScrollBoxHeight);
    const int whole = area->widget()->height() + 2 * area->frameWidth();
    const int room = height() - tw(kWindowHeight - kScrollBoxHeight);
    const int h = std::clamp(room, designed, std::max(designed, whole));
    if (area->height() == h) return;
    area->resize(area->width(), h);
    const int lower = h - designed;
    for (QPushButton* b : buttonRow_)
        if (b) b->move(b->x(), tw(kButtonRowTop) + lower);
    // The bar the user sees runs the box's height, as designed.
    if (auto* bar = area->findChild<QScrollBar*>("VScroll3", Qt::FindDirectChildrenOnly))
        bar->resize(bar->width(), h - (designed - tw(5960)));
}

void frmInvoice::buildControls()
{
    // The captions' places were measured for the small face; in the desktop's
    // larger one "Postal Code:" and "e-mail:" run into their boxes.
    ui::useScreenFont(this);
    auto* picScreen = new QScrollArea(this);
    picScreen->setObjectName("picScreen");
    picScreen->setGeometry(0, 0, tw(9550), tw(kScrollBoxHeight));
    // The scroll box scrolls the form by kScrollRange at the most: the form
    // is taller than that reaches, and is cut where the scroll box stops. It
    // stands 40 twips left of the scroll box and 100 above it, so its frames'
    // edges meet the box's.
    auto* reach = new QWidget;
    const int stored = tw(kScrollBoxHeight) - 2 * picScreen->frameWidth();
    reach->setFixedSize(tw(9300), std::min(tw(kFormHeight), stored + tw(kScrollRange)));
    auto* Picture2 = new QWidget(reach);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(ui::twipRect(-40, -100, 9300, kFormHeight));
    picScreen->setWidget(reach);
    picScreen->setWidgetResizable(false);
    picScreen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll box's own bar keeps the form's range and takes the wheel, but
    // is not shown: a scroll area sets it inside its frame at the style's
    // width. The bar the user sees is VScroll3, at its designed place over the
    // form's right edge, and the two move together.
    auto* own = new StepBar(tw(1000));
    picScreen->setVerticalScrollBar(own);
    picScreen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* VScroll3 = new QScrollBar(Qt::Vertical, picScreen);
    VScroll3->setObjectName("VScroll3");
    VScroll3->setFocusPolicy(Qt::NoFocus);
    VScroll3->setSingleStep(tw(1000));
    VScroll3->setPageStep(tw(1000));
    VScroll3->setGeometry(ui::twipRect(9240, 0, 255, 5960));
    VScroll3->raise();
    VScroll3->setRange(own->minimum(), own->maximum());
    connect(own, &QScrollBar::rangeChanged, VScroll3, &QScrollBar::setRange);
    // A box tall enough for the whole form (maximised) has nothing to scroll: no bar.
    connect(own, &QScrollBar::rangeChanged, VScroll3, [VScroll3](int, int most) { VScroll3->setVisible(most > 0); });
    connect(own, &QScrollBar::valueChanged, VScroll3, &QScrollBar::setValue);
    connect(VScroll3, &QScrollBar::valueChanged, own, &QScrollBar::setValue);

    using ui::Make;
    using ui::into;
    const QString bold = "font-weight: bold;";
    // "+" and "-" over the grid's left edge are large enough to hit.
    const QString big = "font-weight: bold; font-size: 13.5pt;";
    std::vector<ui::Part> parts = {
        {{Make::Frame, "fmInvoice", "", 120, 120, 8895, 735}},
        {{Make::Caption, "", "Invoice No:", 120, 280, 1100, 285, "fmInvoice"}},
        // The number and the client's name are borderless boxes inside a disabled box that draws
        // their frame with the picker's button at its right end.
        {{Make::TextBox, "Text2", "", 1200, 240, 3615, 285, "fmInvoice"}},
        {{Make::TextBox, "txtInvoice", "", 1245, 285, 3255, 200, "fmInvoice", 50}, into(txtInvoice)},
        {{Make::Button, "cmdOpenGrid", "v", 4530, 270, 260, 230, "fmInvoice"}, into(cmdOpenGrid)},
        {{Make::Caption, "lblDate", "Date:", 4800, 280, 600, 285, "fmInvoice"}, {}, bold},
        {{Make::TextBox, "txtDate", "", 5400, 240, 1400, 285, "fmInvoice"}, into(txtDate)},
        {{config_.boldMyInfoTitle ? Make::BoldFrame : Make::Frame, "fmMyInfo", "My Information", 120, 1080, 8895, 2055}},
    };
    // The own-business boxes in two columns, Name to Postal Code on the left and Phone to
    // Web Site on the right, one every 360 twips; a caption sits 30 twips below its box's top.
    for (size_t i = 0; i < std::size(kMyInfo); ++i) {
        const bool left = i < kMyInfoLeftColumn;
        const int top = 240 + 360 * int(left ? i : i - kMyInfoLeftColumn);
        parts.push_back({{Make::Caption, "", kMyInfo[i].caption, left ? 60 : 4320, top + 30, 960, 285, "fmMyInfo"}});
        parts.push_back({{Make::TextBox, kMyBoxes[i].name, "", left ? 1080 : 5280, top, 3135, 285, "fmMyInfo",
                          kMyInfo[i].limit},
                         into(this->*kMyBoxes[i].member)});
    }
    parts.insert(parts.end(), {
        {{Make::Frame, "fmClientInfo", "Client Information", 120, 3360, 8895, 1695}},
        {{Make::Caption, "", "Name:", 120, 270, 1000, 285, "fmClientInfo"}},
        {{Make::TextBox, "Text3", "", 1080, 240, 3555, 285, "fmClientInfo"}},
        {{Make::TextBox, "txtClient", "", 1125, 285, 3195, 200, "fmClientInfo", 100}, into(txtClient)},
        {{Make::Button, "cmdOpenGrid2", "v", 4360, 270, 260, 230, "fmClientInfo"}, into(cmdOpenGrid2)},
    });
    // Street to e-mail of the client; the caption sits 30 twips below its box's top.
    for (size_t i = 0; i < std::size(kClientLines); ++i) {
        const AddressLine& l = kClientLines[i];
        parts.push_back({{Make::Caption, "", l.caption, l.captionLeft, l.top + 30, l.captionWidth, 285, "fmClientInfo"}});
        parts.push_back({{Make::TextBox, kClientBoxes[i].name, "", l.left, l.top, l.width, 285, "fmClientInfo", l.limit},
                         into(this->*kClientBoxes[i].member)});
    }
    using Place = InvoiceScreenConfig::Place;
    const auto in = [](Make make, const char* name, const char* text, const Place& p, const char* frame) {
        return ui::Control{make, name, text, p.left, p.top, p.width, p.height, frame};
    };
    const Place t{5640, 9280, 3375, 1815};
    // The totals' figures stand in a column; their captions take the room left of them.
    const int figure = 1560, captionWidth = figure - 120;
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
    const ui::Controls c = ui::buildParts(Picture2, parts, [this] { return state_.prompt; });

    ui::showPicture(cmdOpenGrid, "drop-down", "Show the invoice numbers");
    ui::showPicture(cmdOpenGrid2, "drop-down", "Show the clients");
    for (QPushButton* b : {cmdOpenGrid, cmdOpenGrid2}) ui::besideBox(b);
    for (QLineEdit* money : {txtPrevBalance, txtPayment}) money->setAlignment(Qt::AlignRight);
    // What the user may type; an amount the file holds that is written longer shows whole.
    ui::limitTyping(txtPrevBalance, 15);
    ui::limitTyping(txtPayment, 20);
    // Tab moves on from the comments, as from every other box, rather than typing a tab into them.
    txtComments->setTabChangesFocus(true);
    ui::frameBehind(c.get<QLineEdit>("Text2"), txtInvoice);
    ui::frameBehind(c.get<QLineEdit>("Text3"), txtClient);
    c["cmdOpenGrid"]->raise();
    c["cmdOpenGrid2"]->raise();
    // "Date:" stands in the middle of the room between the number's box and
    // the date's, clear of both: at the left of its place it touched the
    // number's box, which ends just past the caption's left edge.
    if (auto* date = c.get<QLabel>("lblDate"))
        date->setAlignment(Qt::AlignHCenter | (date->alignment() & Qt::AlignVertical_Mask));
    // The status flag sits on the invoice frame.
    lblStatus()->setParent(c["fmInvoice"]);
    lblStatusBkgd()->setParent(c["fmInvoice"]);
    const auto rect = [](const InvoiceScreenConfig::Place& p) { return ui::twipRect(p.left, p.top, p.width, p.height); };
    placeStatusLabels(rect(config_.statusLabel), rect(config_.statusShadow));
    // The flag's own type, as on the other record screens; a mode or lock text sets its size when shown.
    QFont flag = lblStatus()->font();
    flag.setPointSizeF(13.5);
    lblStatus()->setFont(flag);
    // The item buttons stand over the grid's left edge.
    c["cmdInsert"]->raise();
    c["cmdDeleteItem"]->raise();
    for (const char* figure : {"lblSubTotal", "lblTax", "txtPrevBalance", "txtPayment", "lblCurrentBalance"})
        if (auto* caption = c.get<QLabel>(QString(figure) + "Caption"))
            ui::fitLabelFont(caption, caption->font().pointSize());
    useItemRows();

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
    // The bottom row's places are this screen's (placeInButtonRow); each button lands in its member.
    std::vector<Command> commands = {
        {.name = "cmdFindPrev", .caption = "<", .altKey = Qt::Key_V, .enabled = BrowsingRows,
         .run = [this] { cmdFindPrev_Click(); }, .into = &cmdFindPrev},
        {.name = "cmdFindNext", .caption = ">", .altKey = Qt::Key_X, .enabled = BrowsingRows,
         .run = [this] { cmdFindNext_Click(); }, .into = &cmdFindNext},
        {.name = "cmdSend", .caption = "Send", .enabled = config_.sends ? BrowsingRows : 0u,
         .run = [this] { cmdSend_Click(); }, .into = &cmdSend},
        {.name = "cmdAdd", .caption = "Add", .altKey = Qt::Key_A, .shown = Browsing, .run = [this] { cmdAdd_Click(); },
         .into = &cmdAdd},
        {.name = "cmdSave", .caption = "Save", .altKey = Qt::Key_S, .shown = Changing, .run = [this] { cmdSave_Click(); },
         .into = &cmdSave},
        {.name = "cmdDelete", .caption = "Delete", .altKey = Qt::Key_D, .enabled = BrowsingRows,
         .run = [this] { cmdDelete_Click(); }, .into = &cmdDelete},
        {.name = "cmdArchive", .caption = "Archive", .altKey = Qt::Key_R,
         .enabled = config_.movesToArchive() ? BrowsingRows : 0u, .run = [this] { cmdArchive_Click(); },
         .into = &cmdArchive},
        {.name = "cmdGrid", .caption = "Grid", .altKey = Qt::Key_G, .enabled = Browsing, .run = [this] { GridCommand(); },
         .needs = config_.gridScreen, .into = &cmdGrid},
        {.name = "cmdPrint", .caption = "Print", .altKey = Qt::Key_T, .enabled = BrowsingRows,
         .run = [this] { cmdPrint_Click(); }, .into = &cmdPrint},
        {.name = "cmdPrintPopup", .caption = "^", .into = &cmdPrintPopup},
        {.name = "cmdHelp", .caption = "Help", .altKey = Qt::Key_H, .enabled = Browsing | Editing,
         .run = [this] { HelpCommand(); }, .into = &cmdHelp},
        {.name = "cmdClose", .caption = "Close", .altKey = Qt::Key_C, .shown = Browsing, .run = [this] { close(); },
         .into = &cmdClose},
        {.name = "cmdCancel", .caption = "Cancel", .altKey = Qt::Key_N, .shown = Changing,
         .run = [this] { cmdCancel_Click(); }, .into = &cmdCancel},
    };
    QStringList bottomRow;
    for (Command& k : commands) {
        config_.placeInButtonRow(k, kButtonRowTop);
        bottomRow << k.name;
    }
    // The buttons of the form's body, built with its controls (their places are the layout's).
    commands.insert(commands.end(), {
        {.name = "cmdEmail", .run = [this] { cmdEmail_Click(); }, .tip = "Send email to address", .picture = "email",
         .into = &cmdEmail},
        {.name = "cmdClients", .run = [this] { cmdClients_Click(); }, .into = &cmdClients},
        {.name = "cmdInsert", .enabled = rowsOrChanging, .run = [this] { cmdInsert_Click(); }, .tip = "Add Item",
         .into = &cmdInsert},
        {.name = "cmdDeleteItem", .enabled = rowsOrChanging, .run = [this] { cmdDeleteItem_Click(); },
         .tip = "Remove Selected Item", .into = &cmdDeleteItem},
    });
    useCommands(asPictures(std::move(commands)), c);
    ui::besideBox(cmdEmail);
    for (const QString& name : bottomRow) buttonRow_.push_back(command(name));
    escCloses(cmdClose);
    useGoToActivation();
    gridReports = new app::ReportPicker(state_, config_.reports, cmdPrint, cmdPrintPopup, this);
    // The list opens and closes by its button and closes on a pick; nothing
    // else hides it, so it stays open while the user works on the screen.
    if (!config_.numberTyped) txtInvoice->setReadOnly(true);   // only a pick or a fill writes the number

    // The row's columns as the boxes show them (the archive's number box takes no typing).
    std::vector<Field> fields = {
        {"Invoice Number", txtInvoice},
        // A date stored with a time of day shows it, so that what the box shows is the whole value.
        {"Invoice Date", txtDate, FieldKind::Date, Typing::Edits,
         [](const QVariant& v) { return QVariant(ui::dateValueText(v)); }},
        {"Client Name", txtClient},
    };
    const auto addressFields = [&](const auto& columns, const auto& boxes) {
        for (size_t i = 0; i < std::size(boxes); ++i) fields.push_back({columns[i], this->*boxes[i].member});
    };
    addressFields(InvoiceHeader::kClientAddress, kClientBoxes);
    addressFields(InvoiceHeader::kMyAddress, kMyBoxes);
    fields.push_back({"Comment", txtComments});
    // The money boxes show nothing stored as 0, and compare as amounts with what is stored. Both
    // show a stored amount with every decimal it keeps (an older version kept typed prices,
    // balances and payments with up to four), so a re-save does not move it; an amount typed
    // is kept to the cent. Where nothing is stored, emptying the box changes nothing and any
    // amount typed is a change, though the box showed 0.
    for (auto [column, box] : {std::pair{"Previous Balance", txtPrevBalance}, std::pair{"Payment", txtPayment}})
        fields.push_back({column, box, FieldKind::Money, Typing::Edits,
                          [](const QVariant& v) { return QVariant(Currency::fromVariant(v).value_or(Currency{}).formatAsKept()); },
                          {}, {}, {},
                          [](const QVariant& now, const QVariant& stored) {
                              return ui::typedAmountDiffers(now.toString(), Currency::fromVariant(stored),
                                                            ui::AmountShown::AsKept);
                          }});
    bindFields(std::move(fields));
    // Where the screen adds no invoice, an empty table closes every input.
    if (config_.disablesWhenEmpty) inputsEnabledIn(Anytime & ~BrowsingEmpty, {cmdDateOpen, cmdOpenGrid, cmdOpenGrid2});

    // The fields' own order, where this screen gives one, then the report list and the bottom
    // row from left to right (Tab and Enter go on from the amounts to the buttons below them);
    // every other control follows.
    // The item grid stands just before the fields: the focus of a cell's
    // editor that closes goes on to what follows the grid, which so stays on
    // this screen rather than passing to another screen by way of the
    // hidden lists at the end of its controls.
    if (!config_.tabOrder.isEmpty()) {
        QList<QWidget*> chain{MSFlexGrid1};
        for (const QString& name : config_.tabOrder) chain << c[name];
        chain << gridReports;
        for (QPushButton* b : buttonRow_) chain << b;
        for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

} // namespace invoices
