#pragma once
// Keyboard rules of the item grid's in-cell editor: Enter walks the row's
// columns and leaves the grid from the Tx% column, Up and Down move between
// item rows in the same column, and Left and Right cross to the neighbouring
// column only when the caret has nowhere left to go inside the text.
#include "ui/AmountCells.h"

class QLineEdit;
class QTableView;

namespace invoices {

// The item grid's columns: 0 the grey selector cell, 1 to 12 the item
// table's columns in table order, of which Item ID to Tx% are edited.
enum ItemColumn {
    kSelectorColumn = 0,
    kItemIdColumn = 6,
    kDescriptionColumn = 7,
    kUnitPriceColumn = 8,
    kTaxColumn = 9,
    kItemGridColumns = 13,
};

// What the editor holds when a key arrives. Rows are item rows counted from 0.
struct EditorKeyState {
    int row = 0;
    int column = kItemIdColumn;
    int lastRow = 0;          // the last item row
    int textLength = 0;
    int selectionStart = 0;   // the caret when nothing is selected
    int selectionLength = 0;
};

struct EditorKeyMove {
    bool consumed = false;    // the key never reaches the editor
    int row = 0;              // the cell to make current (the same cell: stay)
    int column = 0;
    bool leaveGrid = false;   // the focus goes on to the screen's next control
};

// The rule for one key (a Qt::Key value) pressed in the editor.
EditorKeyMove editorKey(int key, const EditorKeyState& s);

// The number of characters a cell of the column takes from typing, and its alignment.
int typingLimit(int column);
Qt::Alignment editorAlignment(int column);

// The item grid's editor delegate: applies the rules above, and draws the
// Unit Price cells as every grid draws an amount (whole, smaller, or "###"
// with the amount in the tooltip; never cut). It opens the editor on the grid
// it serves at once when a cell is entered, typed into or clicked, the current
// cell included. Moving (a key, Tab, a click
// elsewhere) commits the editor's text first; a value the grid refuses (it
// raises the grid's "cellRefused" property) keeps the editor on its cell with
// the refused text as typed, selected, and the focus in it. While a commit
// comes from the focus leaving the grid (Enter from the last column, a click
// on another control), the grid's "focusLeavingGrid" property is raised. A
// message box over the screen leaves the editor as it is; leaving it for
// Cancel writes nothing.
class ItemGridKeys : public ui::AmountCells {
    Q_OBJECT
public:
    explicit ItemGridKeys(QTableView* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void apply(QLineEdit* editor, const EditorKeyMove& move);
    // Commits the editor's text into its cell (`leavingGrid`: the focus goes
    // on out of the grid); true when the grid refused it, the editor then
    // back over its cell with the refused text selected.
    bool commitRefused(QLineEdit* editor, bool leavingGrid);
    void focusNextControl();
    QTableView* grid_;
};

} // namespace invoices
