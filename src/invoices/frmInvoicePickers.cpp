// The invoice screen's two drop-down lists, rows of the shared
// grids::DropDowns: the invoice numbers under the number box and the clients
// under the name box. How each list reads, whether a picked row is there to
// take, how a pick is written (a number quietly, a client as typing) and
// what the box then shows; and a client's name typed in full, which fills the
// screen as its pick does.
#include "invoices/frmInvoice.h"

#include "app/SharedRoutines.h"
#include "grids/DropDowns.h"
#include "ui/FileFailures.h"
#include "ui/MoneyBox.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace invoices {

using app::Mode;
using data::DbError;

void frmInvoice::useDropDowns(QWidget* panel)
{
    using grids::PickCheck;
    // The invoice numbers under the number box, the clients under the name box.
    dropDowns_ = new grids::DropDowns(this, panel, {
        {.gridName = "gridDropDown", .barName = "VScroll1", .button = cmdOpenGrid, .box = txtInvoice,
         .at = {.left = 1320, .top = 640, .width = 3615, .barLeft = 4680, .barTop = 650},
         .read = [this] {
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
         .rows = grids::recordsetRows([this] { return hasRows() ? recordset() : nullptr; }, "Invoice Number",
                                      [this] { return recordset()->contains(shownIndex_) ? shownIndex_ : 0; }),
         .write = [this](const QString& text, qint64) { return writePick(txtInvoice, text, false); },
         .load = [this](qint64) { LoadInvoiceBox(); },
         .check = [this](qint64 key) {
             if (!hasRows()) return PickCheck::Nothing;
             return mode != Mode::Browse || store_.invoiceExists(key) ? PickCheck::Take : PickCheck::Gone;
         },
         .gone = [this] {
             state_.prompt->info(config_.deletedOnShow);
             reloadInvoices(shownIndex_);
         }},
        {.gridName = "gridDropDown2", .barName = "VScroll2", .button = cmdOpenGrid2, .box = txtClient,
         .at = {.left = 1200, .top = 3880, .width = 3555, .barLeft = 4500, .barTop = 3890, .barHeight = 3375},
         .read = [this] {
             rsClientList_ = store_.clientsByName();
             if (rsClientList_->recordCount() > 0 && !rsClientList_->findFirst("[Client Name] = ?", {txtClient->text()}))
                 rsClientList_->moveFirst();
             return grids::DropDownRows::of(rsClientList_.get());
         },
         .rows = grids::recordsetRows([this] { return rsClientList_.get(); }, "Client Name"),
         .write = [this](const QString& text, qint64 key) { return writeClientPick(text, key); },
         .load = [this](qint64) { LoadClientBox(); },
         .check = [this](qint64) { return store_.clientCount() == 0 ? PickCheck::Nothing : PickCheck::Take; },
         .opened = [this] { scrollIntoView(gridDropDown2); }},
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
    setText(box, v);
    return !box->text().isEmpty();
}

bool frmInvoice::writeClientPick(const QString& text, qint64 key)
{
    // The name the box already shows, picked, fills the block too when the
    // block was not filled from that client: a name typed by hand, or typed
    // over another client's address, would otherwise leave the invoice
    // without the client's address, index and Previous Balance: a wrong bill.
    if (txtClient->text() != text.trimmed() || blockHoldsClient(key)) return writePick(txtClient, text, true);
    // No typing starts the edit here: the pick does, under the invoice's lock.
    if (mode == Mode::Browse) SetAddEditMode();
    return mode == Mode::Add || mode == Mode::Edit;
}

bool frmInvoice::blockHoldsClient(qint64 key) const
{
    if (key != 0 && clientIndex_ == key) return true;
    // An invoice kept without its client's index (an earlier version's) that
    // still shows its own client: the block is the invoice's own copy.
    if (mode == Mode::Add || clientIndex_ != 0 || !hasRows()) return false;
    const QVariant storedIndex = shownField("Client Index");
    return (storedIndex.isNull() || storedIndex.toLongLong() == 0) && txtClient->text() == shownField("Client Name").toString();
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
    fillClient(*c);
}

void frmInvoice::txtClient_LostFocus()
{
    // A name typed rather than picked that names a client is that client, as
    // the save takes it: the screen shows its address and Previous Balance as
    // the box is left, as a pick shows them, not the figures of no client
    // until the save. A name no client has stays the user's own, unasked.
    if (unloaded_ || filling() || (mode != Mode::Add && mode != Mode::Edit) || txtClient->text().isEmpty()) return;
    std::optional<InvoiceStore::Client> c;
    try {
        c = store_.client(txtClient->text());
    } catch (const DbError& e) {
        // The block stays as typed; the save finds the client by the name
        // again and says so where the Previous Balance it stores differs. A
        // file another program holds is safe to pass over here: the wait's
        // notice showed it, and the command that took the focus (or the
        // save) meets the same file and tells it once.
        if (!ui::isFileFailure(e)) tellFailure(e);
        return;
    }
    if (!c || blockHoldsClient(c->index)) return;
    fillClient(*c);
}

void frmInvoice::fillClient(const InvoiceStore::Client& c)
{
    clientIndex_ = c.index;
    // The client's name and Street .. e-mail: the invoice's columns of those names.
    setText(txtClient, c.name);
    clientChosen_ = txtClient->text();
    const auto& columns = InvoiceHeader::kClientAddress;
    // Each box shows the start of what it was given: an e-mail address longer
    // than its box would otherwise show its end, cut at the front.
    for (qsizetype i = 0; i < qsizetype(std::size(columns)) && i < c.address.size(); ++i) {
        auto* box = qobject_cast<QLineEdit*>(fieldControl(columns[i]));
        setText(box, c.address[i]);
        box->setCursorPosition(0);
    }
    if (!config_.clientBringsBalance) return;
    prevBalanceFilled_ = storedMoney(c.balance).value_or(Currency{});
    ui::showKept(txtPrevBalance, prevBalanceFilled_);
    ComputeTotals();
}

} // namespace invoices
