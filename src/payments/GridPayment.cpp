#include "payments/GridPayment.h"

#include "grids/ProgramListServices.h"
#include "platform/help/Help.h"
#include "ui/Hourglass.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace payments {

const grids::ListDefinition& paymentsDefinition()
{
    static const grids::ListDefinition d = [] {
        grids::ListDefinition p;
        p.word = "Payments";
        p.caption = "Payments";
        p.table = "Payments";
        p.extraKeyColumns = {"Client Index"};
        p.builtInLayout = {{"Select", 600},  {"Index", 0},        {"Client Index", 0}, {"Invoice Number", 1500},
                           {"Date", 1000},   {"Client Name", 1500}, {"Payment", 1000},  {"Balance", 1000},
                           {"ToNumber", 0}};
        p.dateColumns = {"Date"};
        p.moneyColumns = {"Payment", "Balance"};
        p.layout = {"Grid Settings", "Payment Grid", "GridPayment"};
        p.reports = {{"Payments.rpt"}, "", "Data Reports/Payments", "DataReportsPaymentsGrid", "Payments.rpt", ""};
        p.window = {"GridPaymentWindow", 7400, 11800, 0, 0};
        p.helpContext = platform::help::kListScreens;
        p.sheetName = "Payments";
        p.firstExportColumn = 3;
        p.openingOrderColumn = "Date";          // newest payment first
        p.openingOrderDescending = true;
        return p;
    }();
    return d;
}

GridPayment::GridPayment(app::AppState& state, grids::ListServices* services, QWidget* parent)
    : ListBrowser(paymentsDefinition(), state, services, parent)
{
    setObjectName("GridPayment");
    cmdDelete->setToolTip("Delete Selected Records");
    cmdArchive = new QPushButton("Archive", multiSelectFrame());
    cmdArchive->setObjectName("cmdArchive");
    cmdArchive->setGeometry(2100 / 15, 300 / 15, 800 / 15, 450 / 15);
    cmdArchive->setToolTip("Archive Selected Records");
    cmdArchive->setAutoDefault(false);
    cmdArchive->setEnabled(cmdDelete->isEnabled());
    connect(cmdArchive, &QPushButton::clicked, this, &GridPayment::cmdArchive_Click);
    // The archive move goes with the delete: both need rows in the list.
    connect(&view(), &grids::ListView::queried, this, [this] { cmdArchive->setEnabled(cmdDelete->isEnabled()); });
    // No entry form of its own: the go-to leads to the client.
    cmdEntryForm->hide();
    cmdGoTo->setToolTip("Show the payment's client on the Main Screen");
}

void GridPayment::reportRefusal(const PaymentResult& r)
{
    switch (r.outcome) {
    case Outcome::Done:
    case Outcome::NothingMarked: return;
    case Outcome::ClientHeld:
    case Outcome::InvoiceHeld:
        state().prompt->info("Record is currently locked by Computer: " + r.holder + ".");
        return;
    default: state().prompt->error("An error has been encountered, please try again"); return;
    }
}

void GridPayment::onMarked(const QString& noun, const QString& verb, const QString& checkWord,
                           PaymentResult (PaymentPosting::*op)())
{
    engine().onMarked({"No Row has been selected for " + noun + ". To " + verb + " a Row, click the Check Box next to "
                       "the Row you wish to " + verb + ".",
                       "Are you sure you want to " + verb.toLower() + " the selected record(s)?",
                       "Dictalyne Record " + checkWord + " Check", [this, op](const std::vector<data::Row>&) {
                           const ui::Hourglass h;
                           PaymentPosting posting(state().gDatabase, state().identity);
                           reportRefusal((posting.*op)());
                       }});
    view().showQueryResult(false);
}

// Each payment goes with the exact reverse of what its booking moved, all of
// them in one transaction or none.
void GridPayment::cmdDelete_Click() { onMarked("Deletion", "Delete", "Deletion", &PaymentPosting::removeMarked); }

void GridPayment::cmdArchive_Click() { onMarked("Archiving", "Archive", "Archive", &PaymentPosting::archiveMarked); }

void GridPayment::LookupClient(const QString& clientName)
{
    const ui::Hourglass h;
    engine().setTop(0);
    // The client's payments alone, in place of any search made before.
    engine().setSearchClause({{{"[Payments].[Client Name] = ?", {clientName}}}});
    DoSqlAgain();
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
            const auto payment = db.rows("SELECT [Client Name] FROM Payments WHERE [Index] = ?", {index.toLongLong()});
            if (payment.empty()) {
                state().prompt->info("Unable to locating Payment record.  Make another selection.");
                return;
            }
            const QString name = payment.front()[0].toString();
            if (name.isEmpty()) {
                state().prompt->info("Unable to locating Client record.  Make another selection.");
                return;
            }
            const QVariant client = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name});
            if (!client.isValid() || client.isNull()) return;
            clientIndex = client.toString();
        } catch (const data::DbError&) {
            return;
        }
    }
    if (services()) services()->showClientEntry(clientIndex, true);
}

QString GridPayment::altLetters() const
{
    QString letters = ListBrowser::altLetters();
    letters.remove('G');   // no entry form here
    return letters + "R";
}

bool GridPayment::altKey(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'R': cmdArchive_Click(); return true;
    case 'G': return false;
    default: return ListBrowser::altKey(letter);
    }
}

GridPayment* createGridPayment(app::AppState& state, reports::ReportRunner* runner, output::OutputServices* output)
{
    auto* g = new GridPayment(state, nullptr);
    g->adoptServices(std::make_unique<grids::ProgramListServices>(state, runner, output));
    return g;
}

} // namespace payments
