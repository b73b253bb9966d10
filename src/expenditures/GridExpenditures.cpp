#include "expenditures/GridExpenditures.h"

#include "app/FileBusyWait.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/RecordLock.h"
#include "expenditures/ExpenditureLists.h"
#include "grids/GridScreens.h"

#include "ui/Hourglass.h"

#include <QApplication>
#include <QPushButton>

namespace expenditures {

namespace {

const char* kErrorTitle = "Dictalyne Error Message";

QString reason(const RowReport& r)
{
    switch (r.outcome) {
    case Outcome::AccountHeld:
        return QString("its account '%1' is currently locked by Computer: %2.").arg(r.account, r.holder);
    case Outcome::HeldByAnother:
        if (r.holder.isEmpty()) return "its tick was cleared by another workstation.";
        if (data::isRowMark(r.holder)) return "it is ticked on another workstation.";
        return QString("it is currently locked by Computer: %1.").arg(r.holder);
    case Outcome::RowGone:
        return "it has been deleted by another user.";
    case Outcome::DuplicateInArchive:
    case Outcome::TooLarge:
    case Outcome::Failed:
        return QString("the database refused the change (%1).").arg(r.holder);
    default:
        return "it is currently locked.";
    }
}

// The rows a command left, named as the list shows them. Read after the
// command and only for the rows that are said: a delete of thousands names
// the few it left, not every row ticked. A row deleted elsewhere is no longer
// there to be read: it keeps its number.
void nameRows(const ExpenditurePosting& posting, std::vector<RowReport>& rows)
{
    std::vector<qint64> indexes;
    for (const RowReport& rep : rows) indexes.push_back(rep.index);
    std::map<qint64, QString> names;
    try {
        names = posting.shownNames(indexes);
    } catch (const data::DbError&) {
        // Safe: the rows are still said, each by its number, with why it was left.
        return;
    }
    for (RowReport& rep : rows)
        if (const auto n = names.find(rep.index); n != names.end()) rep.shown = n->second;
}

} // namespace

QString skippedRowsText(const QString& heading, const std::vector<RowReport>& skipped)
{
    QStringList lines{heading};
    // Each row as the list shows it; the hidden Index only where nothing else is known of it.
    for (const RowReport& r : skipped)
        lines << (r.shown.isEmpty() ? QString("Record %1").arg(r.index) : "Expenditure " + r.shown) + ": " + reason(r);
    lines << "These rows keep their tick; try again when they are free.";
    return lines.join('\n');
}

GridExpenditures::GridExpenditures(bool archived, app::AppState& state, grids::ListServices* services, QWidget* parent)
    : ListBrowser(archived ? expendituresArchiveListDefinition() : expendituresListDefinition(), state, services,
                  parent),
      tables_(archived ? ExpenditureTables::archive() : ExpenditureTables::current())
{
    setObjectName(archived ? app::screens::GridExpendituresArch : app::screens::GridExpenditures);
    if (!archived) {
        cmdArchive = ownCommand("cmdArchive", "archive", "A&rchive", "Archive Selected Records");
        onCommand(cmdArchive, [this] { cmdArchive_Click(); });
    }
}

QString GridExpenditures::altLetters() const { return ListBrowser::altLetters() + (cmdArchive ? "R" : ""); }

bool GridExpenditures::altKey(QChar letter)
{
    if (cmdArchive && letter.toUpper() == QLatin1Char('R')) {
        cmdArchive_Click();
        return true;
    }
    return ListBrowser::altKey(letter);
}

QString GridExpenditures::entryScreen() const
{
    return archived() ? app::screens::frmExpendituresArchive : app::screens::frmExpenditures;
}

void GridExpenditures::cmdGoTo_Click()
{
    const int row = currentRow();
    const QString index = row >= 1 ? gridText(row, 1).trimmed() : QString();
    bool ok = false;
    const qint64 key = index.toLongLong(&ok);
    if (row < 1 || row >= gridRows() || !ok) {
        state().prompt->info("You must highlight a record to view it on the Entry Screen");
        return;
    }
    app::ScreenServices* program = state().services;
    if (!program) return;
    const ui::Hourglass wait;
    if (tellGoToRowGone(engine(), key)) return;
    (archived() ? state().goToArchivedExpenditure : state().goToExpenditure) = app::GoToExpenditure{key};
    if (QWidget* w = program->openScreen(entryScreen())) w->setFocus();
}

void GridExpenditures::cmdEntryForm_Click() { entryFormFor(entryScreen()); }

void GridExpenditures::onTicked(const Texts& t, const std::function<BatchResult(ExpenditurePosting&)>& command)
{
    ExpenditurePosting posting(state().gDatabase, state().identity, tables_);
    std::vector<qint64> ticked;
    try {
        ticked = posting.markedRows();
    } catch (const data::DbError& e) {
        // Without the ticked rows nothing is touched: never the list's rows in their place.
        state().prompt->error(app::busyOrFailureText(e, t.queryFailed, false), kErrorTitle);
        return;
    }
    if (!goAheadWithTicked(!ticked.empty(), t.noneTicked, t.question, t.questionTitle)) return;
    BatchResult r;
    const app::FileBusyMet busy;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        posting.onRowGone = countDown();
        r = command(posting);
        QApplication::restoreOverrideCursor();
    }
    auto skipped = r.skipped();
    if (r.done() > 0 && state().services) state().services->announce(app::Change::Expenditures);
    engine().ticksHandled(!skipped.empty());
    engine().rerun();
    view().showQueryResult(false);
    if (r.queryFailed) state().prompt->error(busy.failureText(t.queryFailed), kErrorTitle);
    // Nothing went for the busy file: said once, not as every ticked row's reason.
    else if (busy.met() && r.done() == 0) state().prompt->error(data::fileBusyText(), kErrorTitle);
    else if (!skipped.empty()) {
        nameRows(posting, skipped);
        state().prompt->info(skippedRowsText(t.skippedHeading, skipped));
    }
}

void GridExpenditures::cmdDelete_Click()
{
    const Texts texts{"No Row has been selected for Deletion. To Delete a Row, click the Check Box next to the Row "
                      "you wish to Delete.",
                      "Are you sure you want to delete the selected record(s)?", "Dictalyne Record Deletion Check",
                      "Unable to execute record deletion. Try again.",
                      "These ticked records were not deleted:"};
    onTicked(texts, [this](ExpenditurePosting& posting) {
        // The balance question is asked once for the whole delete, and only
        // where deletes move balances and there is an account to move.
        bool correct = false;
        if (tables_.movesBalances) {
            bool anyAccount = false;
            try {
                anyAccount = state().gDatabase->scalar("SELECT 1 FROM Accounts LIMIT 1").isValid();
            } catch (const data::DbError&) {
                // Not known: asked, so that no balance is passed over unasked; the delete meets the failure itself.
                anyAccount = true;
            }
            correct = anyAccount && state().prompt->confirm("Update Account Balances?", ui::kTitle);
        }
        return posting.removeMarked(correct);
    });
}

void GridExpenditures::cmdArchive_Click()
{
    if (!cmdArchive) return;
    const Texts texts{"No Row has been selected for Archiving. To Archive a Row, click the Check Box next to the Row "
                      "you wish to Archive.",
                      "Are you sure you want to archive the selected record(s)?", "Dictalyne Record Archive Check",
                      "An error has been encountered, please try again",
                      "These ticked records were not archived:"};
    onTicked(texts, [](ExpenditurePosting& posting) { return posting.archiveMarked(); });
}

void registerExpenditureLists(app::MainMDI& mdi, output::OutputServices& output)
{
    for (const bool archived : {false, true}) {
        const grids::ListDefinition& def =
            archived ? expendituresArchiveListDefinition() : expendituresListDefinition();
        mdi.registerScreen(archived ? app::screens::GridExpendituresArch : app::screens::GridExpenditures,
                           [archived, &output](app::MainMDI& m) -> QWidget* {
                               auto* g = new GridExpenditures(archived, m.state(), nullptr);
                               g->adoptServices(grids::programListServices(m.state(), output));
                               return g;
                           },
                           def.window.prefix);
    }
}

} // namespace expenditures
