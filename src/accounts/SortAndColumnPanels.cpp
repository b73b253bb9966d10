#include "accounts/SortAndColumnPanels.h"

#include "accounts/ActivityList.h"
#include "grids/ListView.h"
#include "grids/SortSearch.h"
#include "ui/Controls.h"
#include "ui/Layout.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>

namespace accounts {

SortAndColumnPanels::SortAndColumnPanels(grids::ListView* activity, QWidget* screen, QWidget* sortButton, QWidget* columnsButton)
    : QObject(screen), activity_(activity)
{
    using ui::Make;
    // Both panels are taller than the screen was first drawn with (the sort
    // panel 4455, the column panel 6615 by 2535) so that what they hold
    // fits: the sort panel holds the list screens' own sort frame and search
    // frame, 2300 twips each, one above the other; the column panel holds
    // the shared column chooser, whose two lists, four move buttons and
    // Default, Enter and Cancel take 6255 by 3735.
    const ui::Controls c = ui::build(screen, {
        {Make::Panel, "frmPopupSort", "", 2400, 480, 4575, 5040},
        {Make::Frame, "fraSort", "Sort Activity Grid Columns", 120, 300, 4335, 2300, "frmPopupSort"},
        {Make::Frame, "fraFilter", "Filter Activity Grid Columns", 120, 2640, 4335, 2300, "frmPopupSort"},
        {Make::Panel, "frmpopupColumns", "Add/Remove Columns", 840, 640, 6495, 4380},
    });
    sortPanel = c.get<QFrame>("frmPopupSort");
    columnsPanel = c.get<QFrame>("frmpopupColumns");
    sortSearch_ = new grids::SortSearch(activity_, c["fraSort"], c["fraFilter"],
                                        {.ascending = "Ascending", .descending = "Descending",
                                         .fieldLabel = "Field to be Filtered", .criteriaLabel = "Filter Criteria",
                                         .search = "Filter", .sum = "Sum", .markEntry = false},
                                        screen);
    closeSort = ui::button(sortPanel, "Command5", "X", 4215, 60, 255, 255);   // after the panel's lists, as the user tabs
    connect(closeSort, &QPushButton::clicked, sortPanel, &QWidget::hide);
    // A filter or a sort that reached the query closes the panel; a refused one leaves it open.
    connect(sortSearch_, &grids::SortSearch::listRan, sortPanel, &QWidget::hide);
    auto* lists = new QWidget(columnsPanel);
    ui::place(lists, 120, 300, 6255, 4050);
    chooser_ = std::make_unique<grids::ColumnChooser>(*this, activityChooser().word, &activityChooser(), lists, false);
    chooser_->onEntered = [this] { columnsPanel->hide(); };
    chooser_->onCancelled = [this] { columnsPanel->hide(); };

    // The focus going to any other control of the screen closes the panels;
    // each panel's own button closes only the other one.
    connect(qApp, &QApplication::focusChanged, this, [=, this](QWidget*, QWidget* now) {
        if (!now || !screen->isAncestorOf(now) || sortPanel->isAncestorOf(now) || columnsPanel->isAncestorOf(now))
            return;
        if (now != sortButton) sortPanel->hide();
        if (now != columnsButton) columnsPanel->hide();
    });
    // The activity's columns dragged into a new order: both lists follow it.
    connect(activity_, &grids::ListView::columnsMoved, this, [this] { sortSearch_->DoSqlAgain(); });
    connect(activity_, &grids::ListView::queried, this, [this](bool) {
        if (activity_->engine().count() > 0) sortSearch_->keepSortListOnSortColumn();
    });
}

SortAndColumnPanels::~SortAndColumnPanels() = default;

void SortAndColumnPanels::openSort()
{
    columnsPanel->hide();
    sortPanel->show();
    sortPanel->raise();
}

void SortAndColumnPanels::openColumns()
{
    sortPanel->hide();
    chooser_->Form_Load();
    columnsPanel->show();
    columnsPanel->raise();
}

void SortAndColumnPanels::hide()
{
    sortPanel->hide();
    columnsPanel->hide();
}

QList<grids::GridColumn> SortAndColumnPanels::chooserGrid(const QString&) const { return activity_->columns(); }

void SortAndColumnPanels::setChosenColumns(const QString&, const QStringList& shown, const QList<int>& widths)
{
    sortSearch_->setLists(shown);
    activity_->setColumns(widths);
    activity_->setColumnWidth(0, 0);
}

void SortAndColumnPanels::DoSql() { sortSearch_->DoSql(); }

void SortAndColumnPanels::selectFirstEntries(const QString&) { sortSearch_->selectFirstEntries(); }

} // namespace accounts
