#include "invoices/GridInvoice.h"

#include "app/FileBusyWait.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/RecordLock.h"
#include "grids/GridScreens.h"
#include "invoices/InvoiceOutcomes.h"
#include "invoices/NeverSavedOutput.h"
#include "platform/help/Help.h"
#include "ui/Hourglass.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace invoices {

namespace {

const char* kErrorTitle = "Dictalyne Error Message";

grids::ListDefinition invoicesView(bool archive)
{
    grids::ListDefinition d;
    d.word = archive ? "InvoicesArchive" : "Invoice";
    d.caption = archive ? "Invoices (Archived Records)" : "Invoices";
    d.table = archive ? "InvoicesArchive" : "Invoices";
    d.builtInLayout = {{"Select", 600},          {"Index", 0},       {"Invoice Number", 1500}, {"Invoice Date", 1500},
                       {"Client Name", 1500},    {"SubTotal", 1500}, {"Previous Balance", 1500}, {"Payment", 1500},
                       {"Tax", 1500},            {"Current Balance", 1500}, {"ToNumber", 0}};
    d.dateColumns = {"Invoice Date"};
    d.moneyColumns = {"SubTotal", "Previous Balance", "Tax", "Payment", "Current Balance"};
    // As the invoice screen shows them: a four-decimal price, balance or payment reads whole.
    d.keptColumns = d.moneyColumns;
    d.emptyValueSearches = !archive;   // the invoices list searches for an empty value after telling it
    d.dropOnLastColumnRereads = true;
    d.rerunEnablesButtons = true;
    // Both lists store the invoices view under the same key prefix, each in its own section.
    d.layout = {"Grid Settings", archive ? "InvoicesArchive Grid" : "Invoices Grid", "GridInvoice"};
    if (archive)
        d.reports = {{"InvoicesArchive.dsr", "InvoicesArchiveSummary.rpt"}, "", "Data Reports/Invoices Archive",
                     "DataReportsInvoicesArchiveGrid", "InvoicesArchive.dsr", "", "InvoicesArchive.dsr"};
    else
        d.reports = {{"Invoices.dsr", "InvoicesSummary.rpt", "Mailing Labels"}, "Mailing Labels", "Data Reports/Invoices",
                     "DataReportsInvoicesGrid", "Invoices.dsr", "+{Invoices.Client Name}", "Invoices.dsr"};
    d.window = {archive ? "GridInvoiceArchWindow" : "GridInvoiceWindow", 7400, 11800, 0, 0};
    // Rows a little lower than the other lists', so the view switch fits under Excel and Close.
    d.rightColumn = {.goToTop = 5040, .entryFormTop = 5520, .lastRowTop = 6000, .rowHeight = 420};
    // The archived list's report picker stands a little left of the frame under it.
    if (archive) d.reportPickerLeft = 5880;
    d.ruled = archive;
    d.helpContext = platform::help::kListScreens;
    d.sheetName = archive ? "Invoices Archive" : "Invoices";
    if (!archive) {
        // An invoice never saved is listed like any other; its number says
        // that its amount is in no client's balance yet, and what to do.
        d.rowNoteColumn = "Invoice Number";
        d.rowNote = [](data::Database& db, qint64 index) {
            return InvoicePosting::holdsUnpostedMark(db, index) ? neverSavedNote() : QString();
        };
    }
    return d;
}

grids::ListDefinition itemsView(bool archive)
{
    grids::ListDefinition d = invoicesView(archive);
    d.word = archive ? "InvoiceItemsArchive" : "InvoiceItems";
    d.rowNote = nullptr;   // its rows are items, not invoices
    d.rowNoteColumn.clear();
    d.table = archive ? "InvoiceItemsArchive" : "InvoiceItems";
    d.builtInLayout = {{"Select", 600},           {"Index", 0},          {"Date", 1500}, {"Item ID", 1500},
                       {"Item Description", 3000}, {"Total Cost", 1500}, {"ToNumber", 0}};
    d.dateColumns = {"Date"};
    d.moneyColumns = {"Unit Price", "Total Cost"};
    // The price as typed, and the item's total as its invoice adds it up
    // (the price and its share of the tax), every decimal they keep.
    d.keptColumns = {"Unit Price", "Total Cost"};
    d.numberColumns = {"Tx%"};
    d.keptLastRowBeyond = true;
    d.layout = archive ? grids::LayoutKeys{"Grid Settings", "InvoiceItemsArchive Grid", "GridInvoiceItemsArchive"}
                       : grids::LayoutKeys{"Grid Settings", "InvoiceItems Grid", "GridInvoiceItems"};
    d.reports = archive ? grids::ReportList{{"InvoiceItemsArchSummary.rpt"}, "", "Data Reports/Invoice Items Archive",
                                            "DataReportsInvoiceItemsArchiveGrid", "InvoiceItemsArchSummary.rpt", "", ""}
                        : grids::ReportList{{"InvoiceItemsSummary.rpt"}, "", "Data Reports/Invoice Items",
                                            "DataReportsInvoiceItemsGrid", "InvoiceItemsSummary.rpt", "", ""};
    d.sheetName = archive ? "Invoice Items Archive" : "Invoice Items";
    return d;
}

// Why a ticked row was refused, told to the workstation `me` whose list it is.
QString reason(const TickedRefusal& r, const data::Identity& me)
{
    switch (r.outcome) {
    case Outcome::HeldByAnother:
        if (r.holder.isEmpty()) return "its tick was cleared by another workstation.";
        if (data::isRowMark(r.holder)) return "it is ticked on another workstation.";
        return QString("it is currently locked by Computer: %1.").arg(r.holder);
    case Outcome::ClientHeld:
        return "its client's record is " + data::clientHeldHowText(r.holder);
    case Outcome::RowGone:
        return "it has been deleted by another user.";
    case Outcome::DuplicateInArchive:
        return QString("the archive refused it (%1).").arg(r.holder);
    case Outcome::NotSaved:
        // Only the computer adding it can save it: another is told whose it is.
        if (!r.holder.isEmpty() && r.holder != me.computerName)
            return QString("it has not been saved yet, so its amount is not in its client's balance: Computer %1 is "
                           "adding it, and it can be archived once saved there.")
                .arg(r.holder);
        return "it has not been saved yet, so its amount is not in its client's balance: save it on the Invoice "
               "screen first.";
    default:
        return "it is currently locked.";
    }
}

} // namespace

const InvoiceListConfig& InvoiceListConfig::current()
{
    static const InvoiceListConfig c{InvoiceTables::current(), app::screens::GridInvoice, app::screens::frmInvoice};
    return c;
}

const InvoiceListConfig& InvoiceListConfig::archive()
{
    static const InvoiceListConfig c{InvoiceTables::archive(), app::screens::GridInvoiceArch,
                                     app::screens::frmInvoiceArchive};
    return c;
}

const grids::ListDefinition& invoicesListDefinition(bool archived)
{
    static const grids::ListDefinition current = invoicesView(false), archive = invoicesView(true);
    return archived ? archive : current;
}

const grids::ListDefinition& invoiceItemsListDefinition(bool archived)
{
    static const grids::ListDefinition current = itemsView(false), archive = itemsView(true);
    return archived ? archive : current;
}

GridInvoice::GridInvoice(const InvoiceListConfig& config, app::AppState& state, grids::ListServices* services,
                         QWidget* parent)
    : ListBrowser({invoicesListDefinition(!config.tables.postsBalances()),
                   invoiceItemsListDefinition(!config.tables.postsBalances())},
                  state, services, parent),
      config_(config)
{
    setObjectName(config.screenName);
    if (config.tables.hasArchiveMove()) {
        cmdArchive = ownCommand("cmdArchive", "archive", "A&rchive", "Archive Selected Records");
        onCommand(cmdArchive, [this] { cmdArchive_Click(); });
    }
    // The two switches lie at one place, under Excel and Close; only the one
    // leading to the other view shows.
    cmdGrid2 = new QPushButton("View Invoice Items", this);
    cmdGrid1 = new QPushButton("View Invoices", this);
    cmdGrid2->setObjectName("cmdGrid2");
    cmdGrid1->setObjectName("cmdGrid1");
    const grids::RightColumn& column = definition().rightColumn;
    for (QPushButton* b : {cmdGrid2, cmdGrid1}) {
        b->setGeometry(ui::twipRect(9240, column.lastRowTop + 480, 2175, column.rowHeight));
        b->setAutoDefault(false);
    }
    cmdGrid1->hide();
    onCommand(cmdGrid2, [this] { cmdGrid2_Click(); });
    onCommand(cmdGrid1, [this] { cmdGrid1_Click(); });
    goesTo("Go &To Invoice Record", "Show the highlighted invoice on the invoice screen");
    for (int i = 0; i < viewCount(); ++i)
        connect(&view(i), &grids::ListView::queried, this, [this, i](bool rebuilt) {
            if (i == activeView()) viewButtons(rebuilt);
        });
    viewButtons(true);
}

void GridInvoice::viewButtons(bool rebuilt)
{
    // Archive goes with the view's other commands, but it moves ticked
    // invoices, not items: the items view turns it off whenever it builds its
    // list (entered, searched, sorted, refreshed), and only its held list run
    // again (after an items delete) leaves it on. The go-to serves the
    // invoices and is off while the items view shows items; Alt+R and Alt+T
    // act on the invoices all along.
    const bool items = activeView() == ItemsView;
    if (cmdArchive) cmdArchive->setEnabled(cmdDelete->isEnabled() && !(items && rebuilt));
    if (items && engine().count() > 0) cmdGoTo->setEnabled(false);
}

// --- the two views ---------------------------------------------------------------------------

std::optional<qint64> GridInvoice::highlightedInvoice()
{
    grids::ListView& invoices = view(InvoicesView);
    const int row = invoices.currentRow();
    const QString index = row >= 1 && row < invoices.gridRows() ? invoices.gridText(row, 1).trimmed() : QString();
    bool ok = false;
    const qint64 invoice = index.toLongLong(&ok);
    return ok ? std::optional<qint64>(invoice) : std::nullopt;
}

void GridInvoice::cmdGrid2_Click()
{
    if (activeView() != InvoicesView) return;
    const auto invoice = highlightedInvoice();
    if (!invoice) {
        state().prompt->info("Select a row to view the associated Invoice Items");
        return;
    }
    ui::Hourglass h;
    grids::ListEngine& items = view(ItemsView).engine();
    items.setTop(0);
    // The items of the chosen invoice: searches narrow it, Refresh Grid returns to it.
    items.setBaseWhere(
        {{{grids::qualified(config_.tables.items, "Invoice Index") + " = ?", {*invoice}}}});
    showView(ItemsView);
    cmdGrid2->hide();
    cmdGrid1->show();
    viewButtons(true);
}

void GridInvoice::cmdGrid1_Click()
{
    if (activeView() != ItemsView) return;
    ui::Hourglass h;
    // The items ticked here go with the view; another workstation's stay.
    view(ItemsView).engine().clearOwnMarksIfSet();
    grids::ListView& invoices = view(InvoicesView);
    const int row = invoices.currentRow();
    showView(InvoicesView);
    // Refresh Grid in the invoices view now returns to the search in force.
    invoices.engine().setBaseWhere(invoices.engine().where());
    if (row >= 1 && row < invoices.gridRows()) invoices.highlight(row);
    cmdGrid1->hide();
    cmdGrid2->show();
    cmdGoTo->setEnabled(true);
    viewButtons(true);
}

// --- commands on the ticked rows -------------------------------------------------------------

QString GridInvoice::refusalText(const QString& heading, const std::vector<TickedRefusal>& refused)
{
    QStringList lines{heading};
    for (const TickedRefusal& r : refused) {
        QString number;
        try {
            number = state()
                         .gDatabase
                         ->scalar(QString("SELECT [Invoice Number] FROM %1 WHERE [Index] = ?")
                                      .arg(data::quoteName(config_.tables.invoices)),
                                  {r.invoice})
                         .toString();
        } catch (const data::DbError&) {
            // Safe: the row is then named by its record number, and the refusal is told all the same.
        }
        const QString who = number.isEmpty() ? QString("Record %1").arg(r.invoice) : "Invoice " + number;
        lines << who + ": " + reason(r, state().identity);
    }
    // Waiting helps only a row held elsewhere; a row never saved waits for its
    // save, which its own line tells.
    const bool held = std::any_of(refused.begin(), refused.end(), [](const TickedRefusal& r) {
        return r.outcome == Outcome::HeldByAnother || r.outcome == Outcome::ClientHeld;
    });
    if (held) lines << "Their ticked rows keep their tick; try again when they are free.";
    return lines.join('\n');
}

void GridInvoice::onTicked(const Texts& t, int target, const std::function<TickedResult(InvoicePosting&)>& command)
{
    grids::ListEngine& acting = view(target).engine();
    bool any = false;
    try {
        any = state()
                  .gDatabase
                  ->scalar(QString("SELECT 1 FROM %1 WHERE [Select] = ? LIMIT 1")
                               .arg(data::quoteName(acting.definition().table)),
                           {state().rowMark()})
                  .isValid();
    } catch (const data::DbError& e) {
        // Without the ticked rows nothing is touched: never the list's rows in their place.
        state().prompt->error(app::busyOrFailureText(e, "An error has been encountered, please try again", false),
                              kErrorTitle);
        return;
    }
    if (!goAheadWithTicked(any, t.noneTicked, t.question, t.questionTitle, &acting)) return;
    TickedResult r;
    const app::FileBusyMet busy;
    {
        ui::Hourglass h;
        InvoicePosting posting(state().gDatabase, state().identity, config_.tables);
        r = command(posting);
    }
    tellOpenScreens(config_.tables.postsBalances() ? app::Change::Invoices : app::Change::ArchivedInvoices, r.done);
    // The invoices view keeps its place; the items view starts at its first row.
    const int top = acting.top();
    acting.ticksHandled(r.failed || !r.refused.empty());
    if (target == InvoicesView) acting.setTop(top);
    engine().rerun();
    view().showQueryResult(false);
    // A balance the command would carry past the largest amount: said in those words.
    if (r.failed)
        state().prompt->error(r.tooLarge ? r.error : busy.failureText("An error has been encountered, please try again"),
                              kErrorTitle);
    else if (!r.refused.empty()) state().prompt->info(refusalText(t.refusedHeading, r.refused));
}

void GridInvoice::cmdDelete_Click()
{
    const bool items = activeView() == ItemsView;
    const Texts texts{"No Row has been selected for Deletion. To Delete a Row, click the Check Box next to the Row "
                      "you wish to Delete.",
                      "Are you sure you want to delete the selected record(s)?",
                      "Dictalyne Record Deletion Check",
                      items ? "These ticked items were not deleted:" : "These ticked invoices were not deleted:"};
    onTicked(texts, activeView(),
             [items](InvoicePosting& p) { return items ? p.removeTickedItems() : p.removeTicked(); });
}

void GridInvoice::cmdPrint_Click()
{
    if (activeView() == InvoicesView) {
        const bool labels = !definition().reports.labelsEntry.isEmpty() && reportChoice() == definition().reports.labelsEntry;
        const NeverSavedOutput::Words words =
            labels ? NeverSavedOutput::Words{"printed on mailing labels", "print labels for"}
                   : NeverSavedOutput::Words{"printed", "print"};
        QString refusal;
        try {
            refusal = NeverSavedOutput(*state().gDatabase, config_.tables).tickedRefusal(state().rowMark(), words);
        } catch (const data::DbError& e) {
            // Nothing is printed without knowing that every ticked invoice was saved.
            state().prompt->error(e.busy() ? e.text() : app::reportFailureText(e.text()));
            return;
        }
        if (!refusal.isEmpty()) {
            state().prompt->info(refusal);
            return;
        }
    }
    ListBrowser::cmdPrint_Click();
}

void GridInvoice::cmdArchive_Click()
{
    if (!cmdArchive) return;
    // The move always takes the ticked invoices, whichever view is shown.
    const Texts texts{"No Row has been selected for Archiving. To Archive a Row, click the Check Box next to the Row "
                      "you wish to Archive.",
                      "Are you sure you want to archive the selected record(s)?", "Dictalyne Record Archive Check",
                      "These ticked invoices were not archived:"};
    onTicked(texts, InvoicesView, [](InvoicePosting& p) { return p.archiveTicked(); });
}

// --- the invoice screen ------------------------------------------------------------------------

void GridInvoice::openRecordScreen(const app::GoTo& request)
{
    if (!state().services) return;
    if (QWidget* w = state().services->openScreen(config_.recordScreen, request)) w->setFocus();
}

void GridInvoice::cmdGoTo_Click()
{
    // Always the invoice of the invoices view, also while its items are shown.
    const auto invoice = highlightedInvoice();
    if (!invoice) {
        state().prompt->info("You must highlight a record to view it on the Entry Screen");
        return;
    }
    ui::Hourglass h;
    if (tellGoToRowGone(view(InvoicesView).engine(), *invoice)) return;
    openRecordScreen(app::GoToInvoice{*invoice, false});
}

void GridInvoice::cmdEntryForm_Click() { entryFormFor(config_.recordScreen); }

QString GridInvoice::altLetters() const { return ListBrowser::altLetters() + (cmdArchive ? "R" : ""); }

bool GridInvoice::altKey(QChar letter)
{
    if (cmdArchive && letter.toUpper() == QLatin1Char('R')) {
        cmdArchive_Click();
        return true;
    }
    return ListBrowser::altKey(letter);
}

void registerInvoiceLists(app::MainMDI& mdi, output::OutputServices& output)
{
    for (const InvoiceListConfig* c : {&InvoiceListConfig::current(), &InvoiceListConfig::archive()}) {
        mdi.registerScreen(c->screenName,
                           [c, &output](app::MainMDI& m) -> QWidget* {
                               auto* g = new GridInvoice(*c, m.state(), nullptr);
                               g->adoptServices(grids::programListServices(m.state(), output));
                               return g;
                           },
                           invoicesListDefinition(!c->tables.postsBalances()).window.prefix);
    }
}

} // namespace invoices
