#pragma once
// The sort, search and sum controls of one list: the sort list with its
// Ascending and Descending buttons and its text or numeric option, the search
// column, operator and value with the search and Sum buttons. A list screen
// puts them in its "Column Sort" and "Column Search" frames; the accounts
// screen in the floating panel over its activity. The work itself is the
// list engine's; this keeps the two lists in step with the grid's columns.
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace grids {

class ListView;

struct SortSearchCaptions {
    QString sortLabel = "Select a Column Name to Sort";
    QString ascending = "&Ascending";
    QString descending = "De&scending";
    QString fieldLabel = "Column to be Searched";
    QString criteriaLabel = "Search Criteria";
    QString valueLabel = "Value or Expression";
    QString search = "&Find";
    QString sum = "Su&m";
    // The sort list starts with the mark column "Select" (list screens sort by their ticks).
    bool markEntry = true;
};

// Where the controls stand in their frames, in twips (left, top, width,
// height): the list screens' own places unless a screen gives others.
struct SortSearchPlaces {
    // Ascending ends where Descending begins (their design lays one 15 twips over the other).
    QRect ascending{360, 300, 1080, 350}, descending{1440, 300, 1095, 350};
    QRect sortList{360, 660, 2175, 315}, sortLabel{360, 990, 2175, 255};
    QRect options{120, 1320, 2535, 540}, textSort{120, 240, 1095, 255}, numericSort{1320, 240, 1095, 255};
    QRect fieldLabel{120, 200, 2655, 240}, field{120, 440, 2655, 315};
    QRect criteriaLabel{120, 870, 2655, 240}, criteria{120, 1110, 2655, 315};
    QRect valueLabel{120, 1560, 2655, 240}, value{120, 1800, 2655, 285};
    QRect search{120, 2240, 735, 325}, sum{960, 2240, 615, 325};
};

class SortSearch : public QObject {
    Q_OBJECT
public:
    // Builds the sort controls into `sortFrame` and the search controls into
    // `searchFrame` at `places`.
    SortSearch(ListView* view, QWidget* sortFrame, QWidget* searchFrame, SortSearchCaptions captions = {},
               QObject* parent = nullptr, const SortSearchPlaces& places = {});

    // The captions over and under the lists (a screen may colour them).
    QList<QLabel*> labels() const { return labels_; }

    // The list the controls act on (a screen with several views switches it).
    // The list the controls serve now; a sum taken of the other list is dropped.
    void setView(ListView* view);
    ListView& view() const { return *view_; }

    QComboBox* Combo1;           // sort list
    QComboBox* cboField;         // search list: the shown columns
    QComboBox* cboOperator;
    QLineEdit* txtValue;
    QRadioButton* optText;
    QRadioButton* optNumeric;
    QPushButton* cmdSort1;
    QPushButton* cmdSort2;
    QPushButton* cmdSearch;
    QPushButton* cmdSum;

    // Both lists := these shown columns, the first entry of each chosen.
    void setLists(const QStringList& shown);
    // The shown columns as the sort list holds them.
    QStringList shown() const;
    // Runs the list over the columns the sort list holds.
    void DoSql();
    // Both lists from the grid's header row as it now stands (a dragged column
    // included), then the list runs in that order.
    bool DoSqlAgain() { return rebuild(false); }
    // After a query: the sort list shows the column last sorted by, or its first entry.
    void keepSortListOnSortColumn();
    void selectFirstEntries();
    void GetSortType();
    void Combo1_Click();

    // The commands. Each returns whether the list ran again.
    bool cmdSearch_Click();
    bool sortClicked(bool descending);
    void cmdSum_Click();
    // After rows went from the list (a delete, an archive move): a sum still
    // shown in the value box is taken again over the rows that are left. Left
    // as it was, it would be a total of rows the list no longer holds, and
    // users copy this figure into their books.
    void sumAgain();

signals:
    // A search or a sort reached the query (found or not).
    void listRan();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // DoSqlAgain; `justQueried`: after a search or sort, whose rows stand.
    bool rebuild(bool justQueried);
    // Puts a sum in the value box from its start: a long total would
    // otherwise scroll its caption, its sign and its first digits out of view.
    void showSum(const QString& sum);
    ListView* view_;
    QList<QLabel*> labels_;
    bool markEntry_;
    QString lastSortChoice_;
    QString sumColumn_, sumShown_;   // the last sum and its column
};

} // namespace grids
