#include "payments/GridPayment.h"

#include "app/Application.h"
#include "app/FileBusyWait.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/Catalogue.h"
#include "data/RecordLock.h"
#include "grids/ProgramListServices.h"
#include "platform/help/Help.h"
#include "ui/Hourglass.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace payments {

namespace {

// The two lists differ in their table and in the keys they keep their
// settings under; the columns, their kinds and the order are the same.
grids::ListDefinition paymentList(PaymentList which)
{
    const bool archive = which == PaymentList::Archive;
    grids::ListDefinition p;
    p.word = archive ? "PaymentsArchive" : "Payments";
    p.caption = archive ? "Payments (Archived Records)" : "Payments";
    p.table = archive ? "PaymentsArchive" : "Payments";
    p.extraKeyColumns = {"Client Index"};
    p.builtInLayout = {{"Select", 600},  {"Index", 0},          {"Client Index", 0}, {"Invoice Number", 1500},
                       {"Date", 1000},   {"Client Name", 1500}, {"Payment", 1000},   {"Balance", 1000},
                       {"ToNumber", 0}};
    p.dateColumns = {"Date"};
    p.moneyColumns = {"Payment", "Balance"};
    // As the pop-up booked it, every decimal typed; the balance it left reads
    // as the invoice screen and the invoices list show it.
    p.keptColumns = {"Payment", "Balance"};
    p.emptyValueSearches = !archive;   // the payments list searches for an empty value after telling it
    // Both lists keep their columns under the same key prefix, apart by section.
    p.layout = {"Grid Settings", archive ? "PaymentArchive Grid" : "Payment Grid", "GridPayment"};
    p.reports = archive ? grids::ReportList{{"PaymentsArchive.rpt"}, "", "Data Reports/Payments Archive",
                                            "DataReportsPaymentsArchiveGrid", "PaymentsArchive.rpt", ""}
                        : grids::ReportList{{"Payments.rpt"}, "", "Data Reports/Payments", "DataReportsPaymentsGrid",
                                            "Payments.rpt", ""};
    p.window = {archive ? "GridPaymentArchWindow" : "GridPaymentWindow", 7400, 11800, 0, 0};
    // No entry form: Go To stands lower, Excel and Close a little higher.
    p.rightColumn = {.goToTop = 5280, .entryFormTop = 0, .lastRowTop = 6120};
    // Both lists show their record count in bold.
    p.boldCount = true;
    if (archive) p.frameLook = grids::FrameLook::NavyCaptions;
    p.helpContext = platform::help::kListScreens;
    p.sheetName = archive ? "Payments Archive" : "Payments";
    p.firstExportColumn = 3;
    p.openingOrderColumn = "Date";          // newest payment first
    p.openingOrderDescending = true;
    return p;
}

} // namespace

const grids::ListDefinition& paymentsDefinition()
{
    static const grids::ListDefinition d = paymentList(PaymentList::Current);
    return d;
}

const grids::ListDefinition& paymentsArchiveDefinition()
{
    static const grids::ListDefinition d = paymentList(PaymentList::Archive);
    return d;
}

GridPayment::GridPayment(PaymentList which, app::AppState& state, grids::ListServices* services, QWidget* parent)
    : ListBrowser(which == PaymentList::Archive ? paymentsArchiveDefinition() : paymentsDefinition(), state, services,
                  parent),
      which_(which)
{
    setObjectName(archived() ? app::screens::GridPaymentArch : app::screens::GridPayment);
    if (!archived()) {
        cmdArchive = ownCommand("cmdArchive", "archive", "A&rchive", "Archive Selected Records");
        cmdArchive->setEnabled(cmdDelete->isEnabled());
        onCommand(cmdArchive, [this] { cmdArchive_Click(); });
        // The archive move goes with the delete: both need rows in the list.
        connect(&view(), &grids::ListView::queried, this, [this] { cmdArchive->setEnabled(cmdDelete->isEnabled()); });
    }
    // No entry form of its own (see its right column): the go-to leads to the client.
    goesTo("Go &To Client Record", "Show the payment's client on the Main Screen");
}

void GridPayment::reportRefusal(const PaymentResult& r, const app::FileBusyMet& busy)
{
    switch (r.outcome) {
    case Outcome::Done:
    case Outcome::NothingMarked: return;
    case Outcome::ClientHeld:
    case Outcome::InvoiceHeld:
        state().prompt->info(data::lockedByText(r.holder));
        return;
    default:
        // A balance the delete would carry past the largest amount: said in those words.
        state().prompt->error(r.tooLarge ? r.error : busy.failureText("An error has been encountered, please try again"));
        return;
    }
}

QString GridPayment::notesLeftText(const QStringList& notes)
{
    return "The payments were deleted. These notes stay on their invoices: each was written by a payment booked before "
           "this version kept its notes, and its date can be read as the day of more than one payment of the invoice, "
           "so it cannot be told whose it is. Take a note out of the invoice's comment if it was a deleted payment's.\n\n"
           + notes.join("\n");
}

void GridPayment::onMarked(const QString& noun, const QString& verb, const QString& checkWord,
                           const std::function<PaymentResult(PaymentPosting&)>& op)
{
    engine().onMarked({"No Row has been selected for " + noun + ". To " + verb + " a Row, click the Check Box next to "
                       "the Row you wish to " + verb + ".",
                       "Are you sure you want to " + verb.toLower() + " the selected record(s)?",
                       "Dictalyne Record " + checkWord + " Check", [this, op](const std::vector<data::Row>&) {
                           const ui::Hourglass h;
                           PaymentPosting posting(state().gDatabase, state().identity);
                           const app::FileBusyMet busy;
                           const PaymentResult r = op(posting);
                           tellOpenScreens(app::Change::Payments, r.ok() ? r.rows : 0);
                           reportRefusal(r, busy);
                           if (r.ok() && !r.notesLeft.isEmpty()) state().prompt->info(notesLeftText(r.notesLeft));
                       }});
    view().showQueryResult(false);
}

// Each payment goes with the exact reverse of what its booking moved, all of
// them in one transaction or none.
void GridPayment::cmdDelete_Click()
{
    if (archived()) deleteArchived();
    else
        onMarked("Deletion", "Delete", "Deletion", [this](PaymentPosting& posting) {
            return posting.removeMarked(countDown());
        });
}

void GridPayment::cmdArchive_Click()
{
    if (cmdArchive) onMarked("Archiving", "Archive", "Archive", [](PaymentPosting& p) { return p.archiveMarked(); });
}

// Only the rows ticked when the user said Yes go, all of them or none; the
// count runs down as they go, and a row that had gone or lost its tick
// meanwhile is named rather than passed over in silence.
void GridPayment::deleteArchived()
{
    PaymentResult result;
    bool busy = false;
    engine().onMarked({"No Row has been selected for Deletion. To Delete a Row, click the Check Box next to the Row "
                       "you wish to Delete.",
                       "Are you sure you want to delete the selected record(s)?", "Dictalyne Record Deletion Check",
                       [&](const std::vector<data::Row>& marked) {
                           const ui::Hourglass h;
                           std::vector<qint64> ticked;
                           for (const data::Row& r : marked) ticked.push_back(r[0].toLongLong());
                           PaymentPosting posting(state().gDatabase, state().identity);
                           const app::FileBusyMet met;
                           result = posting.removeArchived(ticked, countDown());
                           busy = met.met();
                       }});
    view().showQueryResult(false);
    if (result.outcome == Outcome::Failed) {
        state().prompt->error(busy ? data::fileBusyText() : QStringLiteral("Unable to execute record deletion. Try again."));
    } else if (!result.skipped.empty()) {
        QStringList indexes;
        for (const qint64 i : result.skipped) indexes << QString::number(i);
        state().prompt->info("These ticked records were not deleted: " + indexes.join(", ") +
                             ". They were deleted or unticked on another workstation meanwhile.");
    }
}

void GridPayment::LookupClient(const QString& clientName)
{
    const ui::Hourglass h;
    engine().setTop(0);
    // The client's payments alone, in place of any search made before.
    engine().setSearchClause({{{"[Payments].[Client Name] = ?", {clientName}}}});
    const app::FileBusyMet busy;
    if (!DoSqlAgain()) {
        // Not "unsuccessful" where the file was held: the payments sought may well be there.
        if (busy.met()) state().prompt->error(data::fileBusyText());
        else state().prompt->info("Search effort was unsuccessful");
        return;
    }
    if (gridRows() >= 2 && !gridText(topRow(), 1).trimmed().isEmpty()) view().highlight(topRow());
}

void GridPayment::cmdGoTo_Click()
{
    const int row = currentRow();
    const QString index = row >= 1 && row < gridRows() ? gridText(row, 1).trimmed() : QString();
    if (index.isEmpty() || index == "Index") {
        state().prompt->info("You must highlight a record to view the Client Screen");
        return;
    }
    QString clientIndex;
    {
        const ui::Hourglass h;
        auto& db = *state().gDatabase;
        try {
            const auto payment = db.rows("SELECT [Client Name] FROM " + data::quoteName(definition().table) +
                                             " WHERE [Index] = ?",
                                         {index.toLongLong()});
            if (payment.empty()) {
                // With no payment left on file at all there is nothing else to
                // choose, and the go-to ends without a message.
                const bool anyLeft = db.scalar("SELECT EXISTS (SELECT 1 FROM " + data::quoteName(definition().table) +
                                               ")").toBool();
                if (anyLeft) state().prompt->info("Unable to locating Payment record.  Make another selection.");
                return;
            }
            const QString name = payment.front()[0].toString();
            if (name.isEmpty()) {
                state().prompt->info("Unable to locating Client record.  Make another selection.");
                return;
            }
            // A client renamed or deleted since the payment was booked: there
            // is no client to show, and the go-to ends without a message.
            const QVariant client = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name});
            if (!client.isValid() || client.isNull()) return;
            clientIndex = client.toString();
        } catch (const data::DbError& e) {
            state().prompt->error(app::Application::failureText(e.text()));
            return;
        }
    }
    showClientEntry(clientIndex, true);
}

QString GridPayment::altLetters() const
{
    QString letters = ListBrowser::altLetters();
    letters.remove('G');   // no entry form here
    return archived() ? letters : letters + "R";
}

bool GridPayment::altKey(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'R':
        if (!cmdArchive) return ListBrowser::altKey(letter);
        cmdArchive_Click();
        return true;
    case 'G': return false;
    default: return ListBrowser::altKey(letter);
    }
}

GridPayment* createGridPayment(PaymentList which, app::AppState& state, output::OutputServices* output)
{
    auto* g = new GridPayment(which, state, nullptr);
    g->adoptServices(std::make_unique<grids::ProgramListServices>(state, output));
    return g;
}

void GridPayment::takeGoTo(const app::GoTo& request)
{
    if (const auto* payments = std::get_if<app::ClientPayments>(&request)) LookupClient(payments->clientName);
}

void registerPaymentLists(app::MainMDI& mdi, output::OutputServices& output)
{
    for (const auto which : {PaymentList::Current, PaymentList::Archive}) {
        const bool archive = which == PaymentList::Archive;
        mdi.registerScreen(archive ? app::screens::GridPaymentArch : app::screens::GridPayment,
                           [which, &output](app::MainMDI& m) { return createGridPayment(which, m.state(), &output); },
                           (archive ? paymentsArchiveDefinition() : paymentsDefinition()).window.prefix);
    }
}

} // namespace payments
