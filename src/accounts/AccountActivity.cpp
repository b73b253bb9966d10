#include "accounts/AccountActivity.h"

#include "accounts/ActivityList.h"
#include "app/AppState.h"
#include "app/ScreenServices.h"
#include "grids/ListView.h"
#include "grids/SortSearch.h"
#include "ui/Hourglass.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QPalette>
#include <QTableWidget>
#include <QPrinter>
#include <QTimer>

namespace accounts {

namespace {

// The tick column outside posting mode: blank cells (the mark column draws no
// box for them) that answer no click, so no row mark is ever written from here.
grids::OwnTicks idleTicks() { return {[](qint64) { return QString(); }, {}, {}}; }

} // namespace

AccountActivity::AccountActivity(app::AppState& state, QWidget* frame)
    : state_(state), session_(*state.gDatabase, state.identity)
{
    grids::ListDefinition def = activityDefinition();
    def.openingOrderColumn = "Date";
    def.openingOrderDescending = true;
    list_ = new grids::ListView(def, state_, frame);
    list_->setObjectName("MSFlexGrid1Activity");
    // The header and the eleven rows of a page share the grid's height.
    list_->place(ui::twipRect(120, 240, 7860, 2980));
    list_->setOwnTicks(idleTicks());
    // The highlighted row reads black on light yellow, with the focus in the grid or elsewhere.
    QPalette p = list_->MSFlexGrid1->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, QColor(255, 255, 192));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    list_->MSFlexGrid1->setPalette(p);
}

AccountActivity::~AccountActivity() = default;

void AccountActivity::buildPanels(QWidget* screen, QWidget* sortButton, QWidget* columnsButton)
{
    panels_ = new SortAndColumnPanels(list_, screen, sortButton, columnsButton);
}

void AccountActivity::open(const QString& designation)
{
    // The saved layout (or the built-in one) gives the columns and both lists of the sort and filter panel.
    sortSearch().setLists(list_->readLayout());
    list_->setColumnWidth(0, 0);   // no tick column while browsing (a layout kept from before had one)
    pin(designation);
    sortSearch().selectFirstEntries();
    sortSearch().GetSortType();
}

void AccountActivity::pin(const QString& designation)
{
    pinned_ = designation;
    list_->engine().setBaseWhere({{{"[Expenditures].[Account] = ?", {designation}}}});
    list_->engine().resetOrder();
    list_->engine().setTop(0);
    sortSearch().DoSql();
}

void AccountActivity::follow(const QString& designation)
{
    if (designation != pinned_) pin(designation);
}

void AccountActivity::followAndReread(const QString& designation)
{
    if (designation != pinned_) pin(designation);
    else sortSearch().DoSql();
}

void AccountActivity::cameToFront()
{
    if (!pollerStarted_) {
        pollerStarted_ = true;
        list_->Timer1->start();
        list_->keepTop();   // a screen just opened starts at the newest row
    }
    // Once opened, it starts at the first row the expenditures list was left
    // at (bounded by its own rows).
    if (posting()) return;
    list_->restoreTop();
    sortSearch().DoSqlAgain();
    list_->FillGrid();
}

void AccountActivity::left() { list_->keepTop(); }

void AccountActivity::refresh()
{
    if (posting()) return;
    ui::Hourglass wait;
    // A file that cannot be read now leaves the activity as it is shown (told once).
    if (!list_->engine().refresh()) return;
    sortSearch().DoSqlAgain();
}

qint64 AccountActivity::highlighted() const
{
    const int p = list_->currentPosition();
    return p >= 0 ? list_->engine().indexAt(p) : -1;
}

PostingSession::StartResult AccountActivity::startPosting(qint64 account)
{
    const PostingSession::StartResult started = session_.start(account, list_->engine().indexes());
    if (started.outcome != PostingSession::Start::Started) return started;
    // The panels act on the list as the user browses it, not on the ticks.
    panels_->hide();
    // The ticks are drawn in the Posted column, put first and narrow; the
    // other columns keep their order and widths, and it stays first afterwards.
    const int lead = list_->definition().leadingCount();
    list_->setOwnTicks({[this](qint64 i) { return session_.cell(i); }, [this](qint64 i) { session_.toggle(i); },
                        [this] { session_.toggleAll(); }, lead});
    const ActivityColumns columns = postingColumns({sortSearch().shown(), list_->columnWidths()}, lead);
    panels_->setChosenColumns(QString(), columns.shown, columns.widths);
    sortSearch().DoSql();
    return started;
}

void AccountActivity::endPosting()
{
    list_->setOwnTicks(idleTicks());
    sortSearch().DoSql();
}

void AccountActivity::close()
{
    // Posting ticks live in memory: closing leaves nothing behind in the
    // table, and gives the account back.
    if (posting()) session_.cancel();
    list_->SaveSettingsToRegistry();
    list_->unload();
}

void AccountActivity::printSummary(const SummaryAccount& account, bool landscape)
{
    const SummaryInput in = summaryInput(account, *list_);
    app::ScreenServices* program = state_.services;
    std::unique_ptr<QPrinter> printer = program ? program->printer(landscape) : nullptr;
    if (!printer) return;
    std::unique_ptr<app::ProgressBox> box;
    if (!in.rows.empty()) box = program->showProgress();
    accounts::printSummary(in, *printer, landscape ? SummaryLayout::landscape() : SummaryLayout::portrait(),
                           [&](int page, int pages) {
                               if (box) box->setText(QString("Printing Page %1 of %2 Pages.").arg(page).arg(pages));
                               QCoreApplication::processEvents();
                               return !std::exchange(state_.gPrintCancel, false);
                           });
}

} // namespace accounts
