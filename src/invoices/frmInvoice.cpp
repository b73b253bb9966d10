#include "invoices/frmInvoice.h"

#include "app/FileBusyWait.h"
#include "app/ReportPicker.h"
#include "data/Database.h"
#include "invoices/ClientCopy.h"
#include "invoices/HeaderEntry.h"
#include "invoices/InvoiceOutcomes.h"
#include "invoices/NeverSavedOutput.h"
#include "ui/FileFailures.h"
#include "app/ScreenNames.h"
#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "grids/DropDowns.h"
#include "ui/Refusal.h"
#include "ui/ControlWatch.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>


namespace invoices {

using ui::tw;
using app::Mode;
using data::DbError;

// ====================================================================== building

frmInvoice::frmInvoice(app::AppState& state, InvoiceTables tables, QWidget* parent)
    : RecordScreen(state, tables.invoices, parent),
      config_(InvoiceScreenConfig::of(tables)),
      tables_(tables),
      posting_(state.gDatabase, state.identity, tables),
      store_(state.gDatabase, tables),
      undo_(state.gDatabase, state.identity, tables),
      payments_(state.gDatabase, tables),
      added_(posting_, state.identity, state.settings)
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);
    addsRows = config_.adds;
    archivedTo = tables_.archiveInvoices;
    // A carry along the client's chain moves these; the save works them out from what is stored then.
    savedFromStored = {"Previous Balance", "Current Balance"};
    afterDeleteShowsFollowing = true;   // the invoice that followed in number order, or the one before the last
    buildControls();
    wireFields();

    LoadRows();
    SetColumns();   // the grid of an empty table is laid out too
    RestoreButtons();
    mode = Mode::Browse;
    // The window frame restores and saves the placement (keys "invoiceWindow..." and "invoicearchWindow...").
    resize(tw(kWindowWidth), tw(kWindowHeight));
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
    MSFlexGrid1->verticalScrollBar()->disconnect(this);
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
    enableInputs(situation());   // a row shown must be correctable: inputs an empty archive closed open again
    Filling f(*this);
    shownIndex_ = rs->bookmark();
    const QVariant ci = rs->field("Client Index");
    // An invoice without a client index has none: keeping the one shown
    // before would save this invoice under another client's index.
    clientIndex_ = ci.isValid() && !ci.isNull() ? ci.toLongLong() : 0;
    clientChosen_.reset();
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

QString frmInvoice::freeRowFlag() const
{
    // An add or an edit shows its own word.
    if (mode == Mode::Add || mode == Mode::Edit || shownIndex_ == 0) return {};
    try {
        return posting_.isPosted(shownIndex_) ? QString() : neverSavedCaption();
    } catch (const DbError&) {
        // Safe to show no flag: Print and Send ask again before they act, and tell what failed.
        return {};
    }
}

bool frmInvoice::refuseNeverSavedOutput(const QString& refused, const QString& thenDo)
{
    QString refusal;
    try {
        refusal = NeverSavedOutput(*state_.gDatabase, tables_).shownRefusal(shownIndex_, {refused, thenDo});
    } catch (const DbError& e) {
        tellFailure(e);
        return true;
    }
    if (refusal.isEmpty()) return false;
    state_.prompt->info(refusal);
    return true;
}

void frmInvoice::RefreshTxtBoxes()
{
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
        UpdateGrid(ItemsRead::Again);   // the current cell and the chosen rows kept
        MSFlexGrid1->verticalScrollBar()->setValue(top);
    }
    RestoreButtons();
}

void frmInvoice::ClearTxtBoxes()
{
    {
        Filling f(*this);
        clientIndex_ = 0;
        clientChosen_.reset();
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
    // The amount typed is read here, once, to the cent its currency text shows; the totals
    // and the save take the value the box keeps. An amount shown as stored keeps every
    // decimal it has: a re-save must not move it.
    const auto typedAmount = ui::amountIn(b, ui::AmountTyped::ToTheCent);
    const QString refusal = amountRefusal(b->text(), typedAmount, typedAmount && totalsOf(gridLines()).pastLargest());
    if (refusal.isEmpty()) {
        {
            std::optional<Filling> reformat;   // reformatting a browsed value is no change
            if (mode == Mode::Browse) reformat.emplace(*this);
            ui::tidyAmount(b, ui::AmountTyped::ToTheCent);
        }
        ComputeTotals();
        return;
    }
    if (!ui::refuse(b, [&] { state_.prompt->error(refusal); })) return;
    putBackStored(b, column);
    // The totals shown were worked out from the amount the box held before.
    if (typedAmount) ComputeTotals();
}

void frmInvoice::dateCheck()
{
    if (filling()) return;
    if (app::refuseDateEntry(state_, txtDate)) putBackStored(txtDate, "Invoice Date");
}

void frmInvoice::LoadMyInfo()
{
    try {
        const auto mine = store_.myInformation();
        if (!mine) return;
        // "My Name" .. "My Web Site" from the Options row's Name .. Web Site.
        const auto& columns = InvoiceHeader::kMyAddress;
        // Each box shows the start of its text, as a row's fill shows it.
        for (qsizetype i = 0; i < qsizetype(std::size(columns)) && i < mine->size(); ++i)
            ui::setValueOf(fieldControl(columns[i]), mine->at(i), 0);
    } catch (const DbError& e) {
        // Safe for a file held elsewhere: the add's numbering that follows
        // meets the same file, and that is told once, in the file's words.
        if (ui::isFileFailure(e)) return;
        state_.prompt->error("Unable to find My Information.");
    }
}

InvoiceHeader frmInvoice::headerFromScreen(bool* ok)
{
    *ok = true;
    InvoiceHeader h;
    h.number = txtInvoice->text();
    const DateTaken date = takeInvoiceDate(txtDate->text(), mode == Mode::Add ? std::nullopt
                                                            : std::optional(ui::dateValueText(shownField("Invoice Date"))));
    if (!date.refusal.isEmpty()) {
        state_.prompt->error(date.refusal);
        txtDate->setFocus();
        *ok = false;
        return h;
    }
    h.date = date.date;
    h.keepStoredDate = date.keepStored;
    h.clientIndex = clientIndex_;
    h.clientName = txtClient->text();
    h.clientNameChosen = clientChosen_;
    h.comment = txtComments->toPlainText();
    for (const QString& col : InvoiceHeader::addressColumns()) h.texts[col] = ui::valueOf(fieldControl(col)).toString();
    for (QLineEdit* b : {txtPrevBalance, txtPayment}) {
        const QString refusal = amountRefusal(b->text(), ui::amountIn(b, ui::AmountTyped::ToTheCent), false);
        if (refusal.isEmpty()) continue;
        state_.prompt->error(refusal);
        b->setFocus();
        *ok = false;
        return h;
    }
    // As the boxes keep them once left, also from a save reached from inside a box.
    if (!txtPrevBalance->text().isEmpty()) h.previousBalance = ui::amountIn(txtPrevBalance, ui::AmountTyped::ToTheCent);
    h.payment = ui::amountIn(txtPayment, ui::AmountTyped::ToTheCent).value_or(Currency{});
    h.previousBalanceFilled = prevBalanceFilled_;
    return h;
}

// ====================================================================== totals and grid

void frmInvoice::ComputeTotals()
{
    {
        Filling f(*this);
        for (QLineEdit* b : {txtPrevBalance, txtPayment})
            if (b->text().isEmpty()) ui::showKept(b, Currency{});
    }
    const ShownTotals t = totalsOf(gridLines());
    const auto figure = [](const std::optional<Currency>& c) { return c ? c->formatAsKept() : QString(); };
    ui::showFigure(lblSubTotal, figure(t.subTotal));
    ui::showFigure(lblTax, figure(t.tax));
    if (!t.keepsBalance) ui::showFigure(lblCurrentBalance, figure(t.currentBalance));
}

ShownTotals frmInvoice::totalsOf(const std::vector<ItemLine>& lines) const
{
    // The values the boxes keep: each typed amount was read once, when its box was left.
    return shownTotals(lines, ui::amountIn(txtPrevBalance, ui::AmountTyped::ToTheCent),
                       ui::amountIn(txtPayment, ui::AmountTyped::ToTheCent));
}

void frmInvoice::clearTotals()
{
    for (QLabel* figure : {lblSubTotal, lblTax, lblCurrentBalance}) ui::showFigure(figure, QString());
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
        editedItems_.begin(shownIndex_);
    } catch (const DbError& e) {
        // No copy: a Cancel leaves the items as they stand. The payments are
        // not read either: a later check's message names no payment as applied here.
        payments_.editUnread();
        tellFailure(e);
        return;
    }
    payments_.editBegins(shownIndex_);
}

QString frmInvoice::ChangedSinceText(const std::vector<app::SavedChange>& changes, bool unlocked)
{
    return app::EditSnapshot::changedSinceText(unlocked, payments_.appliedSince(shownIndex_, changes));
}

void frmInvoice::EditRefused() { itemsChanged_ = false; }

void frmInvoice::RowGoneOnEdit()
{
    itemsChanged_ = false;
    rowGoneOnSave(rowGoneText());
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
    // The add stores its numbered row at once: a file it cannot write is met
    // here, before the boxes are cleared, so a refused Add leaves the invoice
    // shown as it was instead of a blank screen until the file is free again.
    if (app::refuseUnwritableFile(*state_.gDatabase, *state_.prompt)) return;
    atShown();   // a cancel of the add comes back to the invoice shown
    BeginAdd();
}

bool frmInvoice::StartNewRow()
{
    dropDowns_->close();
    ShowEditButtons();   // the adding buttons stand while the invoice is numbered, also behind a message
    if (added_.counted()) {
        added_.takeOverCounted(shownIndex_);
        itemsChanged_ = true;
        return true;
    }
    {
        Filling f(*this);
        txtDate->setText(dateText(QDate::currentDate()));
    }
    LoadMyInfo();
    InvoicePosting::NewInvoice inv;
    try {
        inv = added_.start();
    } catch (const DbError& e) {
        // No row was stored: go back to browsing, so no cancel can touch the invoice shown before.
        tellFailure(e);
        mode = Mode::Browse;
        try {
            reloadInvoices(addReturn());
        } catch (const DbError& again) {
            // The file still held: the invoice shown before is shown by the
            // timed re-read once it is free; one failure is told once.
            mode = Mode::Browse;
            if (!ui::isFileFailure(again)) tellFailure(again);
        }
        return false;
    }
    showAddedRow(inv, true);
    cmdInsert_Click();
    return true;
}

void frmInvoice::showAddedRow(const InvoicePosting::NewInvoice& inv, bool numberAnew)
{
    shownIndex_ = inv.index;
    reopen();
    if (recordset()->contains(inv.index)) recordset()->setBookmark(inv.index);
    if (numberAnew || txtInvoice->text() != inv.number) {
        Filling f(*this);
        ui::setBoxText(txtInvoice, inv.number);
    }
    UpdateGrid();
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
    std::optional<qint64> shown = request ? std::optional<qint64>(request->invoiceIndex) : std::nullopt;
    // Without a request the screen comes back on the invoice the user left,
    // read again (the first only when it is gone): coming back on the first
    // invoice, the user's next key went into an invoice they had not chosen,
    // one they took for the invoice left (a refused key on an invoice held
    // elsewhere, then another screen and back, started an edit of the first).
    if (!request && shownIndex_ != 0 && store_.invoiceExists(shownIndex_)) shown = shownIndex_;
    const bool counted = request && request->counted && addsRows;
    // The counting run leaves its invoice locked by this computer, and the add
    // keeps that lock until the invoice is saved or given up: a free row would
    // let another workstation edit or archive it meanwhile, and this add's
    // save would then write over that work (or post work that stands in the
    // archive too). So showing it must not clear the lock as a stale one.
    const bool keptLocks = std::exchange(ownLockWaitsForTick, ownLockWaitsForTick || counted);
    showOnActivation(shown);
    ownLockWaitsForTick = keptLocks;
    // The counting run's invoice enters Add mode as it stands (items that could not be read are
    // read again before its save writes any); never another invoice in its place.
    if (counted && shownIndex_ == request->invoiceIndex && holdCountedInvoice()) {
        added_.countedNext();
        BeginAdd({.keepTyped = true});
    }
}

bool frmInvoice::holdCountedInvoice()
{
    try {
        const InvoicePosting::CountedHold hold = posting_.holdCounted(shownIndex_);
        if (!hold.told.isEmpty()) state_.prompt->info(hold.told);
        return hold.held;
    } catch (const DbError& e) {
        tellFailure(e);
        return false;
    }
}

bool frmInvoice::Unload()
{
    unloaded_ = true;
    // Text typed into an item cell and not yet committed is abandoned with the rest.
    dropItemEditor();
    // The cancel put back what the edit's own writes changed (ItemsPutBack);
    // no copy of the edit is left behind it. A Cancel the file refused keeps
    // the edit and its copy: the copy stays for the edit, never dropped unrestored.
    if (!cancelForClose()) return false;
    itemsChanged_ = false;
    try {
        if (shownIndex_) undo_.clear(shownIndex_);
    } catch (const DbError& e) {
        tellFailure(e);
    }
    return true;
}

void frmInvoice::closeEvent(QCloseEvent* e)
{
    if (!Unload()) {
        // The Cancel could not be done (told): the screen stays open with its edit.
        unloaded_ = false;
        e->ignore();
        return;
    }
    RecordScreen::closeEvent(e);
}

void frmInvoice::GridCommand()
{
    // Also while editing, when the button is off: the list comes to the
    // front, and the edit waits here for the user to come back.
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
    // The posting is the save's one transaction: the row, its items and the
    // balance posting stand or fall together.
    // The counting run's invoice is added under the lock the run took, so its
    // save is refused, or takes the lock back, as an edit's is.
    const bool add = mode == Mode::Add;
    const PostingResult p = posting_.save(shownIndex_, add, *checked_, gridLines(), add && added_.counted());
    clientRenamedText_ = clientRenamedText(checked_->clientName, p);
    // A first posting starts where the client's account stands at the save
    // (an add, the counting run's invoice, one kept as new after its row
    // went): where that moved since the boxes showed it, the figures saved are named.
    balancesMovedText_ = p.ok() ? p.balancesMovedText() : QString();
    app::SaveResult r = app::saveResultOf(p.outcome, p.index, p.holder);
    if (p.outcome == Outcome::Failed) r.subject = p.error;   // the cause, told with the failure
    // Items of a row another holds now are not this edit's to put back. (A
    // lock cleared elsewhere is taken back, and the edit goes on.)
    if (r.outcome == app::SaveResult::Outcome::TakenMeanwhile) itemsChanged_ = false;
    return r;
}

bool frmInvoice::SaveRefused(const app::SaveResult& r)
{
    const Outcome o = Outcome(r.reason);
    if (o == Outcome::RowGone && mode == Mode::Add) return addAgainAsNew(rowGoneText());
    if (o == Outcome::RowGone) {
        state_.prompt->info(rowGoneText());
        itemsChanged_ = false;
        added_.dropRow();
        return false;
    }
    const SaveRefusalTold told = saveRefusalTold(o, r.holder, r.subject, config_.checksNumber);
    if (told.error) state_.prompt->error(told.text);
    else state_.prompt->info(told.text);
    if (told.mendsNumber) txtInvoice->setFocus();
    return true;   // nothing was stored: the typed values stay to be mended and saved again
}

bool frmInvoice::addAgainAsNew(const QString& told)
{
    const QString was = txtInvoice->text();
    std::vector<ItemLine> lines = gridLines();
    AddedInvoice::Again again;
    try {
        again = added_.keepAsNew(told, was, lines, clientIndex_);
    } catch (const DbError& e) {
        // Nothing was stored: the screen keeps the typing, and Save tries again.
        state_.prompt->info(told);
        tellFailure(e);
        return true;
    }
    showAddedRow(again.invoice, false);
    state_.prompt->info(again.told);
    return true;
}

app::SnapshotOf frmInvoice::SaveWrites() const
{
    app::SnapshotOf w = RecordScreen::SaveWrites();
    w.index = shownIndex_;
    // What the grid shows and the save writes of each item; the rest of an
    // item row (its client, its date, its Total Cost) follows from the invoice.
    // An item is named as the grid shows it: by its Item ID and description.
    w.parts.push_back({tables_.items, "Invoice Index", "item", {"Item ID", "Item Description", "Unit Price", "Tx%"},
                       {{"Item Description", "Description"}}, {"Item ID", "Item Description"}});
    // An archived invoice is found by its number, whatever was changed before it was moved.
    w.archiveMatch = {"Invoice Number"};
    w.archiveNumber = "Invoice Number";
    // The client's key is no word of the user's: the posting sets it afresh
    // from the Client Name, whose change is named in its place.
    w.ignored << "Client Index";
    // A column is named as the screen captions its box where the two differ.
    w.labels.insert("Comment", "Comments");
    return w;
}

void frmInvoice::KeepAsNew(const QString& told)
{
    if (mode == Mode::Edit) {
        // The undo copy belongs to the invoice that went: nothing is left to put back.
        undo_.forget(shownIndex_);
        itemsChanged_ = false;
        editedItems_.ended();
        mode = Mode::Add;
        showLockLabel(addCaption, 14);
        ShowEditButtons();
    }
    addAgainAsNew(told);
}

QString frmInvoice::ShowPartsChangedElsewhere()
{
    if (!itemsChanged_) {
        UpdateGrid();   // a failed read is told there, and the save reads the items again first
        ComputeTotals();
        return {};
    }
    // As the header boxes do: the cells typed into keep the typing, the rest
    // show the other workstation's values, so the next Save writes back
    // nothing the user did not type.
    try {
        Filling f(*this);
        items_->keepTypedOver(store_.items(shownIndex_));
        SetColumns();
    } catch (const DbError& e) {
        tellFailure(e);
        return "\n\nThe items could not be read again, so they stay as you typed them: saved again, they replace "
               "the other workstation's.";
    }
    ComputeTotals();
    return "\n\nThe items show the other workstation's changes, and what you typed in the cells you typed into.";
}

void frmInvoice::AfterSave(qint64 index)
{
    // Told first: the save stands whatever showing it again meets.
    if (!clientRenamedText_.isEmpty()) state_.prompt->info(std::exchange(clientRenamedText_, QString()));
    if (!balancesMovedText_.isEmpty()) state_.prompt->info(std::exchange(balancesMovedText_, QString()));
    undo_.forget(index);
    itemsChanged_ = false;
    editedItems_.ended();
    added_.ended();
    RecordScreen::AfterSave(index);
    if (state_.*config_.goTo) Activate();   // a go-to that waited for the pending work
}

void frmInvoice::cmdCancel_Click()
{
    if (mode != Mode::Add && mode != Mode::Edit && mode != Mode::Lookup) return;
    atShown();
    CancelRecord();
}

// The Cancel's question, asked with the file free: what the put-back of the
// items the edit wrote is to do (ItemsPutBack, beside the undo copy).
void frmInvoice::SettleCancel(Mode was)
{
    const QString question = editedItems_.settle(was == Mode::Edit ? shownIndex_ : 0, lastWritten());
    if (!question.isEmpty()) editedItems_.answer(state_.prompt->confirm(question, ui::kTitle));
}

bool frmInvoice::AbandonChanges(Mode was)
{
    cancelTold_.clear();
    if (was == Mode::Add) {
        cancelTold_ = added_.giveUp(shownIndex_);
        return true;
    }
    return editedItems_.carryOut(shownIndex_, &cancelTold_);
}

void frmInvoice::AfterCancel(Mode was)
{
    itemsChanged_ = false;
    editedItems_.ended();
    if (!cancelTold_.isEmpty()) state_.prompt->info(std::exchange(cancelTold_, QString()));
    const std::optional<qint64> back = was == Mode::Add ? addReturn() : std::optional<qint64>(shownIndex_);
    added_.ended();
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
    if (r.outcome == app::Removal::Outcome::Failed) r.message = removalRefusedText(p);
    return r;
}

void frmInvoice::cmdArchive_Click()
{
    if (mode != Mode::Browse || !hasRows() || shownIndex_ == 0 || !tables_.hasArchiveMove()) return;
    atShown();   // the move goes on to the invoice that follows the one shown
    if (refuseHeldRow() || refuseNeverSaved()) return;
    const auto move = [this] {
        const PostingResult r = posting_.archive(shownIndex_);
        return app::archiveMoveOf(r.outcome, r.holder);
    };
    if (!archiveShown(move, rowGoneText())) return;
    undo_.forget(shownIndex_);
    try {
        AfterDelete();   // the row has left the table, as a deleted one does
    } catch (const DbError& e) {
        shownRowUnreadable(e);
    }
}

bool frmInvoice::refuseNeverSaved()
{
    // Asked before the question: the move refuses it all the same (and a
    // save on another workstation can only make it saved meanwhile).
    try {
        if (posting_.isPosted(shownIndex_)) return false;
    } catch (const DbError& e) {
        tellFailure(e);
        return true;
    }
    state_.prompt->info(neverSavedText("moved to the archive", "archive"));
    return true;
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

// ====================================================================== output

void frmInvoice::cmdPrint_Click()
{
    if (shownIndex_ == 0 || refuseNeverSavedOutput("printed", "print")) return;
    printChosenReport(*gridReports, shownIndex_);
}

void frmInvoice::cmdSend_Click()
{
    if (!config_.sends || shownIndex_ == 0 || !state_.services) return;
    if (refuseNeverSavedOutput("sent", "send")) return;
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
    // Told only when the desktop's opener has failed: it is not waited for.
    const QString address = txtemail->text();
    const auto tell = [prompt = state_.prompt, address] {
        if (prompt)
            prompt->error("No e-mail program is set up on this computer to write to " + address + ".");
    };
    if (!platform::desktop::open(url, tell)) tell();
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
        const ClientCopy::Copied done = ClientCopy(state_.gDatabase).copy(block, [this](const QString& question) {
            return state_.prompt->message({question, ui::kTitle, ui::Buttons::OkCancel, ui::Icon::None, ui::Answer::Ok}) ==
                   ui::Answer::Ok;
        });
        if (done.outcome == O::Declined) return;
        if (done.outcome == O::Gone) {
            state_.prompt->info(done.told);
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
