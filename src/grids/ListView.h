#pragma once
// One list as a component: its engine, the grid that holds one page of it,
// the list's own vertical scroll bar over the whole result, the row marks,
// column moves by dragging a header, the paging keys and the 100 ms poller
// that keeps the bars and the hidden last column right. It owns no buttons:
// a list screen (ListBrowser) puts one or more of these under its search,
// sort and print frames, and a record screen can hold one as a part of itself.
#include "grids/ListEngine.h"
#include "grids/frmCustomize.h"

#include <QWidget>
#include <functional>

class QMouseEvent;
class QScrollBar;
class QStyledItemDelegate;
class QTableWidget;
class QTimer;

namespace grids {

// A host that keeps its own ticks in memory (the accounts screen's posting
// mode) draws the mark column and answers its clicks itself; the list's row
// marks are then never written.
struct OwnTicks {
    std::function<QString(qint64 index)> symbol;   // " ", "x" or "!"
    std::function<void(qint64 index)> clickRow;
    std::function<void()> clickHeader;
    int column = 0;   // the grid column the ticks are drawn in; it cannot be moved while they are
};

class ListView : public QWidget {
    Q_OBJECT
public:
    ListView(ListDefinition def, app::AppState& state, QWidget* parent = nullptr);
    ~ListView() override;

    // Puts the list at `r` in its parent: the grid and its bar fill it, and
    // the rows are sized so that a page of records fills the grid.
    void place(const QRect& r);

    ListEngine& engine() { return engine_; }
    const ListEngine& engine() const { return engine_; }
    const ListDefinition& definition() const { return engine_.definition(); }

    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;        // the grid's own bar: it shifts by whole columns
    QTimer* Timer1;

    // --- the query and the page ----------------------------------------------
    // Reads the saved layout (the built-in one when none is stored or it is
    // damaged) into the column widths and returns its shown columns.
    QStringList readLayout();
    // The saved layout read and the list run over it.
    void RetrieveRegistrySettings() { DoSql(readLayout()); }
    void SaveSettingsToRegistry();
    // The header row and the query from these shown columns, then the page.
    // A query the database refuses leaves the list as it was.
    // `justQueried`: a search or sort has just read the list (see ListEngine::runUnlessJustRead).
    // False when the query could not run (the rows shown before stay).
    bool DoSql(const QStringList& shown, bool justQueried = false);
    void DoPartialSql();
    // After a query or a delete: the count, the bars and the page.
    void showQueryResult(bool enableButtons);
    void FillGrid();
    void VScroll1_Change(int value);
    void Timer1_Timer();
    // Down/Up/Page Down/Page Up in the grid; returns whether the page moved.
    bool gridKey(int key);
    // Ctrl+End (last) or Ctrl+Home: the list's last or first record, highlighted.
    bool listEnd(bool last);
    // A click in the grid; rows as the grid counts them (0 = the header row).
    void MSFlexGrid1_Click(int row, int col);
    // A column dragged by its header from one grid column onto another.
    void moveColumn(int from, int to);
    void highlight(int row);
    // The screen is left and comes back: the first shown record is kept meanwhile.
    void keepTop() { keptTop() = engine_.top(); }
    void restoreTop() { engine_.setTop(keptTop()); }
    // The screen closes: this workstation's ticks go.
    void unload();
    // The host's own ticks in the mark column; an empty `OwnTicks` gives the list's row marks back.
    void setOwnTicks(OwnTicks ticks);

    // --- the grid as the screens count it: row 0 is the header row ------------
    int gridRows() const;
    QString gridText(int row, int col) const;
    // Whether the page shows a tick of this workstation's ("x").
    bool showsOwnTick() const;
    int currentRow() const { return currentRow_; }
    // The record position of the highlighted row; -1 on a spacer or the header.
    int currentPosition() const { return layout_.positionOf(currentRow_); }
    int topRow() const;
    bool gridShowsHBar() const;
    QList<int> columnWidths() const { return widths_; }
    void setColumnWidth(int col, int twips);
    QStringList headerTexts() const;
    // The column chooser's view: every column with its width; and its answer,
    // the new column count and widths (the header row follows with DoSql).
    QList<GridColumn> columns() const;
    void setColumns(const QList<int>& widths);
    // While the column chooser is open the grid does not take the focus.
    void setCustomizeOpen(bool open) { customizeOpen_ = open; }
    // While one stands, a fill leaves the focus where it is: a refill the
    // user did not ask for (a timer's) takes them from no box they type in.
    class FocusStays {
    public:
        explicit FocusStays(ListView& v) : v_(v) { ++v_.focusStays_; }
        ~FocusStays() { --v_.focusStays_; }
        FocusStays(const FocusStays&) = delete;
        FocusStays& operator=(const FocusStays&) = delete;

    private:
        ListView& v_;
    };

signals:
    // A query ran (or rows went): the host shows the count, its sort list and
    // its buttons. Sent before the page is filled.
    void queried(bool enableButtons);
    // A column was dragged to another place and the list ran in the new order:
    // the host rebuilds its sort and search lists from the header row.
    void columnsMoved();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    // The layout checks of the 100 ms poller (the hidden last column, one
    // more record without the horizontal bar, the paging bar's range).
    void pollLayout();
    void layoutControls();
    void applyWidths();
    // The width the cells have: the grid's inside short of the room under the list's own bar.
    int cellsWidth() const;
    // Where the cells and the grid's own horizontal bar end: short of the list's vertical bar while it shows.
    void fitBesideBar();
    // The list's own vertical bar shown exactly while the page has spacer
    // rows, and the cells fitted beside it: decided with each page filled, so
    // a list never shows the bar's room first and takes it back a tick later.
    void showBarAsPageNeeds();
    int pageRows() const { return engine_.pageRows(); }
    // The page's scroll range and rows again, after a query or a change of the page size.
    void repage();
    int& keptTop();
    int tickColumn() const { return ownTicks_.symbol ? ownTicks_.column : 0; }
    // A header let go after a drag: the dragged column takes the place of the
    // column under the pointer. True when the release was such a drop.
    bool dropHeader(QMouseEvent* release);
    // A step of the sideways bar, before it moves: to the next column that
    // shows, so every step moves the list.
    void stepColumns();
    // At the bar's end the leftmost shown column starts at the list's left edge.
    void showLeftColumnWhole();

    ListEngine engine_;
    QList<int> widths_;             // twips, one per grid column
    QSize placedSize_;              // the size the list was designed at (its first place)
    int designRows_ = 0;            // the definition's page size, at that size
    PageLayout layout_;
    bool hBarAtFill_ = false;
    int currentRow_ = 0;
    int keptTop_ = 0;
    bool settingScroll_ = false;
    bool gridFilling_ = false;
    bool settingWidths_ = false;
    bool customizeOpen_ = false;
    int focusStays_ = 0;
    bool unloaded_ = false;
    OwnTicks ownTicks_;
    QStyledItemDelegate* markDelegate_ = nullptr;
    int vScrollMax_ = 0;
    double scrollScale_ = 1.0;
    int headerPressed_ = -1;        // the header section a press went to, while it is held
    int headerPressX_ = 0;
    bool droppingHeader_ = false;   // the toolkit ends its own drag of a header
    QWidget* hBarEnd_ = nullptr;    // beside the grid's own horizontal bar, under the list's vertical bar
    int besideBar_ = 0;             // pixels of the grid's inside under the list's vertical bar
};

} // namespace grids
