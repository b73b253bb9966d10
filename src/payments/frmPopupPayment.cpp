#include "payments/frmPopupPayment.h"
#include "payments/PaymentPopup.h"
#include "payments/InvoiceColumns.h"

#include "app/FileBusyWait.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"

#include "data/DbError.h"
#include "data/RecordLock.h"
#include "data/Settings.h"
#include "grids/MarkColumn.h"
#include "invoices/InvoiceMath.h"
#include "platform/help/Help.h"
#include "ui/AmountCells.h"
#include "ui/MoneyBox.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/CommandUnderWay.h"
#include "ui/ControlWatch.h"
#include "ui/DisplayText.h"
#include "ui/Refusal.h"
#include "ui/Hourglass.h"
#include "ui/Layout.h"
#include "ui/FileFailures.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace payments {

namespace {

const QString kMinimumInformation =
    "A Name, Date, and Amount is the minimum information required to update a record.";
const QString kNoInvoice = "An Invoice has not been selected from the Grid. Do you wish to continue?";
const QString kLockedHere = "Record is currently locked by another user.";
// The tick cell's note that its invoice is held elsewhere.
constexpr int kHeldRole = Qt::UserRole + 1;

// The invoice list's columns: the tick, the hidden key, what the user pays
// against, the hidden client and the three amounts.
enum Column { cTick, cIndex, cNumber, cDate, cClient, cSubTotal, cPayment, cBalance, cColumns };
const char* const kHeaders[cColumns] = {"Select",      "Index",    "Invoice Number", "Invoice Date",
                                         "Client Name", "SubTotal", "Payment",        "Current Balance"};
const int kWidths[cColumns] = {600, 0, 1700, 1060, 0, 850, 850, 1250};

// An invoice's amounts with every decimal they keep, as the invoice screen shows them.
QString money(const std::optional<data::Currency>& c) { return c ? ui::moneyTextAsKept(*c) : QString(); }

const ui::KeptChoice::Keeper kInvoiceTick{"the payment pop-up's refill of the client's invoices",
                                         {app::screens::frmPopupPayment}};

} // namespace

const ui::KeptChoice::Keeper& invoiceTickKeeper() { return kInvoiceTick; }

QDialog* makePaymentPopup(app::AppState& state, const app::PaymentFor& request, QWidget* parent)
{
    auto* popup = new frmPopupPayment(state, parent);
    popup->handOver(request);
    return popup;
}

frmPopupPayment::frmPopupPayment(app::AppState& state, QWidget* parent)
    : ui::Dialog(parent), state_(state)
{
    setObjectName("frmPopupPayment");
    setWindowTitle("Add Payment");
    setWindowFlags(ui::kFixedDialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    ui::useScreenFont(this);
    setFixedSize(ui::tw(7140), ui::tw(6330));
    // Over the program's window, where the client it pays for is shown.
    ui::centreOverOwner(this);
    buildControls();
    // The box opens ticked: a payment lowers the balance unless the user says otherwise.
    chkUpdateClient->setChecked(true);
    UpdateGrid();
}

void frmPopupPayment::buildControls()
{
    using ui::Make;
    const ui::Controls c = ui::build(this, {
        {Make::Caption, "", "Name:", 980, 280, 855, 255},
        {Make::Figure, "lblClient", "", 1560, 240, 3015, 285},
        {Make::Caption, "", "Current Balance:", 255, 640, 1335, 255},
        {Make::Figure, "lblBalance", "", 1560, 600, 1395, 285},
        {Make::Caption, "", "Payment Date:", 360, 1000, 1215, 255},
        {Make::TextBox, "txtDate", "", 1560, 960, 1400, 285, {}, 50},
        {Make::Caption, "", "Amount:", 855, 1360, 735, 255},
        {Make::TextBox, "txtAmount", "", 1560, 1320, 1400, 285},
        {Make::BoldFrame, "Frame1", "Apply Payment to the Selected Invoice", 120, 1800, 6855, 3735},
        {Make::Grid, "MSFlexGrid1", "", 120, 240, 6660, 3345, "Frame1"},
        {Make::Button, "cmdApplyPrint", "Apply and Print Receipt", 120, 5760, 2175, 375},
        {Make::Button, "cmdApply", "&Apply", 2520, 5760, 975, 375},
        {Make::Check, "chkUpdateClient", "Update Client Balance", 3720, 5840, 2175, 195},
        {Make::Button, "cmdClose", "&Close", 6000, 5760, 975, 375},
    });
    c.take<QLabel>({{&lblClient, "lblClient"}, {&lblBalance, "lblBalance"}});
    c.take<QLineEdit>({{&txtDate, "txtDate"}, {&txtAmount, "txtAmount"}});
    c.take<QPushButton>({{&cmdApplyPrint, "cmdApplyPrint"}, {&cmdApply, "cmdApply"}, {&cmdClose, "cmdClose"}});
    MSFlexGrid1 = c.get<QTableWidget>("MSFlexGrid1");
    chkUpdateClient = c.get<QCheckBox>("chkUpdateClient");

    // The client's name and balance stand in white boxes, written from the left.
    for (QLabel* l : {lblClient, lblBalance}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
    }

    // The calendar opens over the amount box and the top of the invoice list.
    datePicker_ = new ui::DatePicker(this, {2685, 990, 260, 230}, this, {1080, 1320}, "mvwDate");
    cmdDateOpen = datePicker_->cmdDateOpen;
    cmdDateClose = datePicker_->cmdDateClose;
    mvwDate = datePicker_->calendar;
    datePicker_->fills(txtDate);
    // Leaving the date for the amount closes the calendar that lies over it.
    for (QPushButton* b : {cmdDateOpen, cmdDateClose}) b->setToolTip("Calendar");
    datePicker_->closeWhenFocused({txtAmount});

    MSFlexGrid1->setColumnCount(cColumns);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(ui::tw(285));
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    MSFlexGrid1->horizontalHeader()->setSectionsClickable(false);
    MSFlexGrid1->setHorizontalHeaderLabels([] {
        QStringList h;
        for (const char* c : kHeaders) h << c;
        return h;
    }());
    grids::useMarkColumn(MSFlexGrid1, cTick);
    // Invoice numbers that start with the client's name and phone differ only
    // at their end: a number too long for its column loses its start, cut as
    // the lists cut it (the style's own eliding wraps the number at its
    // spaces and cuts the end off instead).
    cells_ = ui::AmountCells::install(MSFlexGrid1, [](int column) { return column >= cSubTotal; });
    cells_->setEndShown([](int column) { return column == cNumber; });
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r + 1, c); });
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r + 1, c); });

    // Enter has no window-wide meaning here.
    for (QPushButton* b : {cmdApplyPrint, cmdApply, cmdClose, cmdDateOpen, cmdDateClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdApply, this, tells, [this] { cmdApply_Click(); });
    ui::onClick(cmdApplyPrint, this, tells, [this] { cmdApplyPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Close writes nothing: leaving a box for it refuses nothing.
    ui::abandonsTyping(cmdClose);
    // Checked as the user leaves them for another control; the pop-up closing is no leaving.
    ui::onFocusLeft(txtDate, [this] { txtDate_LostFocus(); });
    ui::onFocusLeft(txtAmount, [this] { txtAmount_LostFocus(); });
    ui::fitWhenLeft(txtAmount);
    // Twenty characters typed; the amount once left, in its currency form, shows whole however long.
    ui::limitTyping(txtAmount, 20);
    connect(chkUpdateClient, &QCheckBox::clicked, this, &frmPopupPayment::chkUpdateClient_Click);
    for (QLineEdit* e : {txtDate, txtAmount}) {
        e->installEventFilter(this);
        app::tellWhatIsCut(state_, e);
    }

    QWidget::setTabOrder(cmdDateClose, txtAmount);
    QWidget::setTabOrder(txtAmount, MSFlexGrid1);
    QWidget::setTabOrder(MSFlexGrid1, cmdApplyPrint);
    QWidget::setTabOrder(cmdApplyPrint, cmdApply);
    QWidget::setTabOrder(cmdApply, chkUpdateClient);
    QWidget::setTabOrder(chkUpdateClient, cmdClose);
}

// ---------------------------------------------------------------- the client and its invoices

// The boxes' leaving checks and the window's filters reach nothing while its controls go.
frmPopupPayment::~frmPopupPayment() { ui::stillForTeardown(this); }

void frmPopupPayment::handOver(const app::PaymentFor& request)
{
    clientIndex_ = 0;
    clientGone_ = 0;
    clientName_.clear();
    listFilled_ = false;
    tick_.clear();
    toldHeld_ = 0;
    try {
        if (const auto name = clientNameOf(*state_.gDatabase, request.clientIndex)) {
            clientIndex_ = request.clientIndex;
            clientName_ = *name;
        } else {
            clientGone_ = request.clientIndex;
        }
    } catch (const data::DbError&) {
        // Passed over without a word: with no client the list stays empty and Apply says "Unable to Find Record".
    }
    UpdateGrid();
    txtDate->setText(request.date);
    lblClient->setText(request.clientName);
    // A balance too wide for its box shows smaller, or as "###" with the whole of it in the tooltip, never cut.
    ui::showFigure(lblBalance, request.balanceText);
}

void frmPopupPayment::UpdateGrid()
{
    // The first fill for a client shows this workstation's marks as ticks.
    const bool first = !listFilled_;
    if (clientIndex_ != 0) listFilled_ = true;
    std::vector<InvoiceChoice> list;
    try {
        list = invoicesToPay(*state_.gDatabase, state_.identity, clientName_);
    } catch (const data::DbError&) {
        // Passed over without a word: the rows shown stay, with the user's
        // tick (a first fill stays empty), and Apply reads the ticked invoice
        // afresh anyway; a busy file has been told by the command that met it.
        if (listFilled_ && !first) return;
    }
    // The tick stays on the invoice it was made on, wherever the list now
    // shows it; an invoice no longer listed (archived or deleted elsewhere)
    // stays the choice, gone, for Apply to name.
    std::vector<qint64> listed;
    for (const InvoiceChoice& c : list) listed.push_back(c.index);
    tick_.over(listed);
    const qint64 kept = tick_.chosen().empty() ? 0 : tick_.chosen().front().index;
    bool keptHeld = false;
    MSFlexGrid1->setRowCount(0);
    MSFlexGrid1->setRowCount(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        const InvoiceChoice& c = list[size_t(r)];
        QString tick = c.tick.isEmpty() ? QStringLiteral(" ") : c.tick;
        // A refill keeps the user's choice, and only it: an invoice marked
        // meanwhile on this workstation does not take the payment in its
        // place. The choice stays even when its invoice is taken elsewhere
        // meanwhile: the user is told, Apply refuses it while it is held, and
        // a payment never slips onto no invoice behind the user's back.
        if (!first && tick == "x") tick = " ";
        if (!first && kept != 0 && c.index == kept) {
            keptHeld = tick == "!";
            tick = "x";
        }
        const QString cells[cColumns] = {tick,
                                         QString::number(c.index),
                                         c.number,
                                         c.date ? ui::dateText(*c.date) : QString(),
                                         clientName_,
                                         money(c.subTotal),
                                         money(c.payment),
                                         money(c.currentBalance)};
        for (int col = 0; col < cColumns; ++col) {
            auto* it = new QTableWidgetItem(cells[col]);
            if (col >= cSubTotal) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r, col, it);
        }
        // Whether the invoice is held, for the tick taken off it again.
        MSFlexGrid1->item(r, cTick)->setData(kHeldRole, c.tick == "!");
    }
    SetColumns();
    if (first) takeTick();
    if (!keptHeld) {
        toldHeld_ = 0;
        return;
    }
    // Told once for each time the ticked invoice is taken; the refill that
    // follows the message (the window is active again) says nothing more.
    if (toldHeld_ == kept) return;
    toldHeld_ = kept;
    state_.prompt->info(kLockedHere);
}

void frmPopupPayment::SetColumns()
{
    // Wider when the rows need the list's own scroll bar.
    const bool bar = gridRows() > 6;
    MSFlexGrid1->resize(ui::tw(bar ? 6660 : 6425), MSFlexGrid1->height());
    // What each column's widest text takes (its header or a cell), as the
    // header and the cell painter draw it.
    const QStyle* style = MSFlexGrid1->style();
    const int headMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, MSFlexGrid1->horizontalHeader());
    const QFontMetrics heads(MSFlexGrid1->horizontalHeader()->font());
    std::vector<int> designed, needed;
    for (int c = 0; c < cColumns; ++c) {
        designed.push_back(kWidths[c] > 0 ? ui::tw(kWidths[c]) : 0);
        int need = heads.horizontalAdvance(kHeaders[c]) + headMargins;
        for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
            need = std::max(need, cells_->wholeWidth(MSFlexGrid1->model()->index(r, c)));
        needed.push_back(need);
    }
    const int room = MSFlexGrid1->width() - 2 * MSFlexGrid1->frameWidth() -
                     (bar ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MSFlexGrid1) : 0);
    const std::vector<int> widths = fittedWidths(designed, needed, cNumber, room);
    for (int c = 0; c < cColumns; ++c) {
        MSFlexGrid1->setColumnHidden(c, kWidths[c] == 0);
        if (kWidths[c] > 0) MSFlexGrid1->setColumnWidth(c, widths[size_t(c)]);
    }
}

int frmPopupPayment::gridRows() const { return MSFlexGrid1->rowCount() + 1; }

QString frmPopupPayment::gridText(int row, int col) const
{
    if (col < 0 || col >= cColumns) return QString();
    if (row == 0) return kHeaders[col];
    const QTableWidgetItem* it = MSFlexGrid1->item(row - 1, col);
    return it ? it->text() : QString();
}

qint64 frmPopupPayment::tickedInvoice() const
{
    for (int r = 1; r < gridRows(); ++r)
        if (gridText(r, cTick) == "x") return gridText(r, cIndex).toLongLong();
    return 0;
}

QString frmPopupPayment::tickedNumber() const
{
    for (int r = 1; r < gridRows(); ++r)
        if (gridText(r, cTick) == "x") return gridText(r, cNumber);
    return {};
}

void frmPopupPayment::takeTick()
{
    const qint64 ticked = tickedInvoice();
    tick_.take(0, ticked != 0 ? std::vector<ui::KeptChoice::Row>{{ticked, tickedNumber()}}
                              : std::vector<ui::KeptChoice::Row>{});
}

void frmPopupPayment::MSFlexGrid1_Click(int row, int col)
{
    if (row <= 0 || row >= gridRows() || col != cTick) return;
    QTableWidgetItem* cell = MSFlexGrid1->item(row - 1, cTick);
    if (!cell) return;
    // Whatever the click leaves ticked is the choice from now on.
    struct Taken {
        frmPopupPayment& p;
        ~Taken() { p.takeTick(); }
    } taken{*this};
    if (cell->text() == "x") {
        cell->setText(cell->data(kHeldRole).toBool() ? "!" : " ");
        return;
    }
    // At most one invoice takes the payment.
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
        if (QTableWidgetItem* t = MSFlexGrid1->item(r, cTick); t && t->text() == "x")
            t->setText(t->data(kHeldRole).toBool() ? "!" : " ");
    MSFlexGrid1->selectRow(row - 1);
    if (cell->text().trimmed().isEmpty()) {
        cell->setText("x");
        return;
    }
    state_.prompt->info(kLockedHere);
}

// ---------------------------------------------------------------- the two boxes and the calendar

void frmPopupPayment::txtDate_LostFocus()
{
    // The one date check of every date box; Apply reads the day (the date
    // forms the invoice screen takes, so a date the program wrote, today's or
    // a picked one, always reads back as the same day).
    if (app::refuseDateEntry(state_, txtDate)) txtDate->clear();
}

void frmPopupPayment::txtAmount_LostFocus()
{
    const QString t = txtAmount->text();
    if (t.isEmpty()) return;
    // The amount in the currency form, to the cent: what is shown is what Apply books.
    if (const auto a = ui::readMoney(t, ui::AmountTyped::ToTheCent)) {
        ui::setBoxText(txtAmount, ui::moneyText(*a));
        return;
    }
    ui::refuse(txtAmount, [&] { state_.prompt->error(ui::numericRefusal(t)); });
}

void frmPopupPayment::chkUpdateClient_Click()
{
    if (!state_.settings) return;
    state_.settings->write(data::keys::kReports, data::keys::kProgramSection, "BalanceUpdate",
                           chkUpdateClient->isChecked() ? "Update" : "");
}

// ---------------------------------------------------------------- applying

void frmPopupPayment::tellClientGone(qint64 client, const QString& text)
{
    // Told here by name: the Main Screen behind, still showing the client,
    // moves on without saying it a second time.
    state_.goneTold.insert({QStringLiteral("Clients"), client});
    state_.prompt->info(text);
}

bool frmPopupPayment::readInputs(NewPayment& p)
{
    if (clientIndex_ == 0) {
        // A client deleted before the pop-up read it is named as one deleted while it was open.
        PaymentResult gone;
        gone.outcome = Outcome::ClientGone;
        if (clientGone_) tellClientGone(clientGone_, applyRefusal(gone, {}, false, lblClient->text()).text);
        else state_.prompt->info(QStringLiteral("Unable to Find Record"));
        return false;
    }
    // A time of day alone passed the box, but a payment is booked on a day.
    const ui::DateEntry typed = ui::readDateEntry(txtDate->text());
    const std::optional<QDate> date = typed.ok && typed.date.isValid() ? std::optional<QDate>(typed.date) : std::nullopt;
    if (!date) {
        ui::refuse(txtDate, [&] { state_.prompt->error(app::dateEntryMessage(txtDate->text())); });
        return false;
    }
    const auto amount = ui::readMoney(txtAmount->text(), ui::AmountTyped::ToTheCent);
    if (!amount) {
        ui::refuse(txtAmount, [&] { state_.prompt->error(ui::numericRefusal(txtAmount->text())); });
        return false;
    }
    // What the box shows is what is booked: the amount to the cent, as the
    // box writes it once it is left.
    ui::setBoxText(txtAmount, ui::moneyText(*amount));
    p.clientIndex = clientIndex_;
    p.date = *date;
    // The note on the invoice names the whole date, as the box shows it once left.
    ui::setBoxText(txtDate, ui::wholeDateText(txtDate->text()));
    p.dateText = txtDate->text();
    p.amount = *amount;
    p.updateClientBalance = chkUpdateClient->isChecked();
    return true;
}

void frmPopupPayment::UpdateTables()
{
    applyCancelled = false;
    appliedInvoiceIndex = 0;
    NewPayment p;
    if (!readInputs(p)) {
        applyCancelled = true;
        return;
    }
    // A negative amount is booked with the same arithmetic: it raises the
    // balances, a correction the user typed on purpose.
    p.invoiceIndex = tickedInvoice();
    QString chosenNumber = tickedNumber();
    // An invoice ticked and gone since is still the one the user chose: the
    // apply is refused by its number, never turned into a payment to no invoice.
    if (tick_.anyGone()) {
        p.invoiceIndex = tick_.gone().front().index;
        chosenNumber = tick_.gone().front().name;
    }
    p.invoiceNumber = chosenNumber;
    if (p.invoiceIndex == 0 && gridRows() > 1 && !state_.prompt->confirm(kNoInvoice, ui::kTitle)) {
        applyCancelled = true;
        return;
    }
    const app::FileBusyMet busy;
    {
        ui::Hourglass h;
        PaymentPosting posting(state_.gDatabase, state_.identity);
        result_ = posting.apply(p);
    }
    if (!result_.ok()) {
        // The tick the apply was refused on stays through the message and
        // every refill after it (the window is activated again once the
        // message closes); a held invoice has been told already. An invoice
        // that went meanwhile is said by its number, and nothing booked: its
        // tick goes with it, and the payment waits for the user's next choice.
        if (result_.outcome == Outcome::InvoiceHeld) toldHeld_ = p.invoiceIndex;
        if (result_.outcome == Outcome::InvoiceGone) tick_.clear();
        const ApplyRefusal told = applyRefusal(result_, chosenNumber, busy.met(), lblClient->text());
        if (result_.outcome == Outcome::ClientGone) tellClientGone(p.clientIndex, told.text);
        else if (told.error) state_.prompt->error(told.text);
        else if (!told.text.isEmpty()) state_.prompt->info(told.text);
        UpdateGrid();
        applyCancelled = true;
        return;
    }
    appliedInvoiceIndex = result_.appliedInvoiceIndex;
    if (!result_.unreadFigures.isEmpty()) {
        // Booked: saying "try again" here would have the user book it twice.
        state_.prompt->error("The payment of " + ui::moneyTextAsKept(p.amount) +
                             " has been saved, but the client's new balance could not be read:\n\n" +
                             result_.unreadFigures);
        return;
    }
    if (p.updateClientBalance) ui::showFigure(lblBalance, ui::moneyTextAsKept(result_.balance.value_or(data::Currency{})));
}

bool frmPopupPayment::applyFromButton()
{
    if (txtAmount->text().isEmpty() || txtDate->text().isEmpty() || lblClient->text().isEmpty()) {
        state_.prompt->info(kMinimumInformation);
        return false;
    }
    UpdateTables();
    if (applyCancelled) {
        applyCancelled = false;
        return false;
    }
    return true;
}

void frmPopupPayment::cmdApply_Click()
{
    if (applyFromButton()) accept();
}

void frmPopupPayment::cmdApplyPrint_Click()
{
    if (!applyFromButton()) return;
    const qint64 invoice = appliedInvoiceIndex;
    const qint64 client = clientIndex_;
    const qint64 payment = result_.paymentIndex;
    accept();
    ui::Hourglass h;
    if (!state_.services) return;
    QString error;
    if (invoice >= 1) {
        state_.services->previewReport({state_.programFolder + "/Invoices.dsr", "{Invoices.Index} = " + QString::number(invoice)},
                                       &error);
        return;
    }
    // The receipt of this payment alone: the layout prints a receipt a page
    // for each payment it is given, so the client alone would hand the client
    // a receipt for every payment ever made. It is named by the payment
    // itself, not by the client's Last Payment: a back-dated payment does not
    // become the Last Payment, and its receipt would show another one.
    if (!state_.services->previewReport(
            {state_.programFolder + "/PurchaseReceipt.rpt",
             QString("{Clients.Index} = %1 AND {Payments.Index} = %2").arg(client).arg(payment)},
            &error))
        state_.prompt->error("Error Printing Report.");
}

// ---------------------------------------------------------------- window events

bool frmPopupPayment::event(QEvent* e)
{
    // Coming to the front again shows who holds which invoice now. The tick
    // the user made stays (UpdateGrid): this window is modal, so it comes to
    // the front again only after one of its own messages (a refused date or
    // amount) or from another program; dropping the tick there would leave
    // the Apply after a refused amount without the invoice the user chose.
    // Once its own command has ended: the message it came back from may be
    // one of several that command asks.
    if (e->type() == QEvent::WindowActivate && isVisible())
        ui::whenCommandEnds(this, [this] {
            if (isVisible()) UpdateGrid();
        });
    return QDialog::event(e);
}

void frmPopupPayment::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Esc has no window-wide meaning: it closes the calendar when it is
        // open, and never the window, so a typed amount is not lost.
        e->accept();
        if (mvwDate->isVisible()) {
            datePicker_->setOpen(false);
            txtDate->setFocus();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: e->accept(); return;
    case Qt::Key_F1:
        app::ShowHelpPage(state_, platform::help::kPayments);
        e->accept();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

bool frmPopupPayment::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the two boxes moves on to the next box, as Tab does.
    if (e->type() == QEvent::KeyPress && (o == txtDate || o == txtAmount)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace payments
