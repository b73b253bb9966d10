#pragma once
// The two floating panels over the accounts screen that act on the shown
// account's activity: sort, filter and sum, and the column chooser. Each is
// hidden until its button opens it; opening one hides the other, and the
// focus going to any other control of the screen closes both.
#include "grids/frmCustomize.h"

#include <QObject>
#include <memory>

class QFrame;
class QPushButton;
class QWidget;

namespace grids {
class ListView;
class SortSearch;
}

namespace accounts {

class SortAndColumnPanels : public QObject, public grids::ColumnChooserHost {
    Q_OBJECT
public:
    // Builds both panels on `screen`, over `activity`; the buttons that open
    // them leave them open when they take the focus.
    SortAndColumnPanels(grids::ListView* activity, QWidget* screen, QWidget* sortButton, QWidget* columnsButton);
    ~SortAndColumnPanels() override;

    grids::SortSearch& sortSearch() const { return *sortSearch_; }
    grids::ColumnChooser& chooser() const { return *chooser_; }
    QFrame* sortPanel;      // "Sort Activity Grid Columns" and "Filter Activity Grid Columns"
    QFrame* columnsPanel;   // "Add/Remove Columns"
    QPushButton* closeSort; // the sort panel's X

    void openSort();
    void openColumns();
    void hide();

    // The column chooser's view of the activity. The tick column is never
    // shown: posting ticks in the Posted column.
    QList<grids::GridColumn> chooserGrid(const QString& word) const override;
    void setChosenColumns(const QString& word, const QStringList& shown, const QList<int>& widths) override;
    void DoSql() override;
    void selectFirstEntries(const QString& word) override;
    void setCustomizeOpen(bool) override {}

private:
    grids::ListView* activity_;
    grids::SortSearch* sortSearch_;
    std::unique_ptr<grids::ColumnChooser> chooser_;
};

} // namespace accounts
