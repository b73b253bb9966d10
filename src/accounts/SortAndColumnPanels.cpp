#include "accounts/SortAndColumnPanels.h"

#include "accounts/ActivityList.h"
#include "grids/ListView.h"
#include "grids/SortSearch.h"
#include "ui/Controls.h"
#include "ui/Layout.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QFrame>
#include <QPushButton>

namespace accounts {

SortAndColumnPanels::SortAndColumnPanels(grids::ListView* activity, QWidget* screen, QWidget* sortButton, QWidget* columnsButton)
    : QObject(screen), activity_(activity)
{
    using ui::Make;
    // The sort panel holds the sort frame over the filter frame, each laid
    // out across the panel's width so that both fit its height; the column
    // panel holds the column chooser's two lists side by side with their move
    // buttons between them and Default, Enter and Cancel under them.
    const ui::Controls c = ui::build(screen, {
        {Make::Panel, "frmPopupSort", "", 2400, 480, 4575, 4455},
        {Make::Frame, "fraSort", "Sort Activity Grid Columns", 120, 300, 4335, 1935, "frmPopupSort"},
        {Make::Frame, "fraFilter", "Filter Activity Grid Columns", 120, 2295, 4335, 2040, "frmPopupSort"},
        {Make::Panel, "frmpopupColumns", "Add/Remove Columns", 840, 640, 6615, 2535},
    });
    sortPanel = c.get<QFrame>("frmPopupSort");
    columnsPanel = c.get<QFrame>("frmpopupColumns");
    grids::SortSearchPlaces places;
    places.ascending = {240, 300, 1455, 350};
    places.descending = {1800, 300, 1455, 350};
    places.sortList = {240, 660, 3855, 315};
    places.sortLabel = {240, 990, 3855, 255};
    places.options = {120, 1320, 4095, 540};
    places.textSort = {120, 240, 1455, 255};
    places.numericSort = {1800, 240, 1800, 255};
    places.fieldLabel = {120, 200, 4095, 240};
    places.field = {120, 440, 4095, 315};
    places.criteriaLabel = {120, 800, 4095, 240};
    places.criteria = {120, 1040, 4095, 315};
    places.valueLabel = {120, 1400, 2415, 240};
    places.value = {120, 1640, 2415, 285};
    places.search = {2640, 1620, 735, 325};
    places.sum = {3480, 1620, 735, 325};
    sortSearch_ = new grids::SortSearch(activity_, c["fraSort"], c["fraFilter"],
                                        {.ascending = "Ascending", .descending = "Descending",
                                         .fieldLabel = "Field to be Filtered", .criteriaLabel = "Filter Criteria",
                                         .search = "Filter", .sum = "Sum", .markEntry = false},
                                        screen, places);
    closeSort = ui::button(sortPanel, "Command5", "X", 4215, 60, 255, 255);   // after the panel's lists, as the user tabs
    connect(closeSort, &QPushButton::clicked, sortPanel, &QWidget::hide);
    // A filter or a sort that reached the query closes the panel; a refused one leaves it open.
    connect(sortSearch_, &grids::SortSearch::listRan, sortPanel, &QWidget::hide);
    auto* lists = new QWidget(columnsPanel);
    ui::place(lists, 120, 300, 6375, 2175);
    chooser_ = std::make_unique<grids::ColumnChooser>(*this, activityChooser().word, &activityChooser(), lists, false);
    // The chooser's controls, shorter than in the dialog, in the panel's room.
    ui::place(chooser_->Label2, 0, 0, 2775, 240);
    ui::place(chooser_->Label1, 3480, 0, 2775, 240);
    // The panel's headings start a blank in from the lists' edges.
    chooser_->Label2->setText(" Available for Displaying on Grid");
    chooser_->Label1->setText(" Currently Displayed on Grid");
    for (QLabel* l : {chooser_->Label2, chooser_->Label1}) ui::fitLabelFont(l, 8.25);
    ui::place(chooser_->List1, 0, 240, 2775, 1455);
    ui::place(chooser_->List2, 3480, 240, 2775, 1455);
    int top = 240;
    for (QWidget* move : {chooser_->Command1, chooser_->Command2, chooser_->Command3, chooser_->Command4}) {
        ui::place(move, 2895, top, 465, 330);
        top += 375;
    }
    ui::place(chooser_->cmdDefault, 600, 1800, 1455, 375);
    ui::place(chooser_->cmdEnter, 2280, 1800, 1455, 375);
    ui::place(chooser_->cmdCancel, 3960, 1800, 1455, 375);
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
