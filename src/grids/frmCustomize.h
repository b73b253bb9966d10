#pragma once
// The column chooser: two lists, the columns available and the columns shown
// in their order, with the move buttons, Default, Enter and Cancel. It reads
// the list's header row through its host and hands the chosen columns back to
// it; it writes nothing itself. Every list screen opens it as the dialog
// "Customize Grid"; the accounts screen shows it in a panel of its own.
#include "grids/ListDefinition.h"

#include "ui/Dialog.h"
#include <QList>
#include <functional>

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
// hidden keys, each shown column's old width (for one not shown before its
// width in `newWidths`, else 1500), 0 for ToNumber.
QList<int> chosenWidths(const QList<GridColumn>& oldGrid, const QStringList& displayed, int leadingCount,
                        const QList<ColumnWidth>& newWidths = {});

// The chooser's controls and moves, built into a widget that holds them.
class ColumnChooser {
public:
    // `catalogue` null: nothing to offer. `mnemonics`: the buttons' Alt letters
    // (a screen that keeps those letters for its own commands goes without).
    ColumnChooser(ColumnChooserHost& host, const QString& word, const ChooserCatalogue* catalogue, QWidget* into,
                  bool mnemonics);
    virtual ~ColumnChooser() = default;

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

    // Both lists from the grid as it now stands; Enter stays as its last use left it.
    void Form_Load();
    // What Enter and Cancel do once the chosen columns are handed over.
    std::function<void()> onEntered, onCancelled;

private:
    void MoveAllToList1();
    void MoveAllToList2();
    void SetDefault();
    void EnterMember();

    ColumnChooserHost& host_;
    QString word_;
    const ChooserCatalogue* cat_;
};

// "Customize Grid": the chooser as a dialog over a list screen, for the list
// that names itself by `activeGrid`.
class frmCustomize : public ui::Dialog, public ColumnChooser {
    Q_OBJECT
public:
    frmCustomize(ColumnChooserHost& host, const QString& activeGrid, QWidget* parent = nullptr);
    ~frmCustomize() override;

private:
    ColumnChooserHost& host_;
};

} // namespace grids
