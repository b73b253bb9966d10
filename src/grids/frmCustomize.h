#pragma once
// "Customize Grid": the column chooser every list screen opens to choose which
// columns it shows and in which order. It reads the list's header row through
// its host and hands the chosen columns back to it; it writes nothing itself.
#include "grids/ListDefinition.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace grids {

struct GridColumn {
    QString header;
    int width = 0;   // twips
};

// The list screen behind the chooser.
class ColumnChooserHost {
public:
    virtual ~ColumnChooserHost() = default;
    // Every column of the grid that serves `word`, header row and widths.
    virtual QList<GridColumn> chooserGrid(const QString& word) const = 0;
    // Sort list := "Select" and the columns, search list := the columns,
    // the grid's column count and widths := `widths`.
    virtual void setChosenColumns(const QString& word, const QStringList& shown, const QList<int>& widths) = 0;
    // The list's query builders.
    virtual void DoSql() = 0;
    virtual void DoSqlItem() { DoSql(); }
    // Both lists show their first entry again.
    virtual void selectFirstEntries(const QString& word) = 0;
    // True while the chooser is open: the list does not take the focus.
    virtual void setCustomizeOpen(bool open) = 0;
};

// The widths an Enter gives the grid: 600 for the mark column, 0 for the
// hidden keys, each shown column's old width (1500 for one not shown before),
// 0 for ToNumber.
QList<int> chosenWidths(const QList<GridColumn>& oldGrid, const QStringList& displayed, int leadingCount);

class frmCustomize : public QDialog {
    Q_OBJECT
public:
    frmCustomize(ColumnChooserHost& host, const QString& activeGrid, QWidget* parent = nullptr);
    ~frmCustomize() override;

    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1;          // "Available for Displaying on Grid"
    QListWidget* List2;          // "Currently Displayed on Grid"
    QPushButton* Command1;       // >
    QPushButton* Command2;       // <
    QPushButton* Command3;       // >>
    QPushButton* Command4;       // <<
    QPushButton* cmdDefault;
    QPushButton* cmdEnter;
    QPushButton* cmdCancel;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void cmdDefault_Click();
    void cmdEnter_Click();
    void cmdCancel_Click();

    QStringList available() const;
    QStringList displayed() const;

private:
    void Form_Load();
    void MoveAllToList1();
    void MoveAllToList2();
    void SetDefault();
    void EnterMember();

    ColumnChooserHost& host_;
    QString word_;
    const ChooserCatalogue* cat_;
    bool closed_ = false;
};

} // namespace grids
