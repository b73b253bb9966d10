#pragma once
// The list screen every table's list is built on: one or more lists (ListView:
// the grid holding one page, its scroll bars and its poller) under the
// "Column Sort" and "Column Search" frames, the "Multiple Select Functions"
// frame (delete, reports, printout), the column chooser, the spreadsheet
// export, the caption and the closing. A list screen is this widget with its
// ListDefinition (or one per view, for a screen that switches between two
// lists on one window), plus its own commands.
//
// The screen sees every key before its controls: its Alt letters and Esc work
// from whichever of its controls has the focus, and win over the main
// window's menu bar while the screen is active.
#include "app/ScreenServices.h"
#include "grids/ListServices.h"
#include "grids/ListView.h"

class QAbstractButton;

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTimer;

namespace grids {

class SortSearch;

class ListBrowser : public QWidget, public ColumnChooserHost {
    Q_OBJECT
public:
    ListBrowser(ListDefinition def, app::AppState& state, ListServices* services, QWidget* parent = nullptr);
    // A screen with several views, each its own list (its query, search clause,
    // sort, marks and saved layout); the first is shown, and its caption is the screen's.
    ListBrowser(QList<ListDefinition> views, app::AppState& state, ListServices* services, QWidget* parent = nullptr);
    ~ListBrowser() override;

    // The view in use and the others.
    ListView& view() { return *views_[active_]; }
    const ListView& view() const { return *views_[active_]; }
    ListView& view(int i) { return *views_.at(i); }
    int viewCount() const { return int(views_.size()); }
    int activeView() const { return active_; }
    // Shows view `i` in place of the one in use: the layout of the list left is
    // stored, the one of the list shown read, and that list runs again with
    // its own search clause and sort.
    void showView(int i);

    ListEngine& engine() { return view().engine(); }
    // The screen keeps the services it was given (the program's, made for it).
    void adoptServices(std::unique_ptr<ListServices> s)
    {
        owned_ = std::move(s);
        services_ = owned_.get();
    }
    // The definition of the view in use.
    const ListDefinition& definition() const { return view().definition(); }

    // Controls, under the names the screens have always given them. The grid,
    // its bars and its poller are those of the view in use.
    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;
    QTimer* Timer1;
    QComboBox* Combo1;           // sort list: "Select" and the shown columns
    QComboBox* cboField;         // search list: the shown columns
    QComboBox* cboOperator;
    QLineEdit* txtValue;
    QRadioButton* optText;
    QRadioButton* optNumeric;
    QPushButton* cmdSort1;
    QPushButton* cmdSort2;
    QPushButton* cmdSearch;
    QPushButton* cmdSum;
    QPushButton* cmdRefGrid;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdPrintPopup;
    QListWidget* gridReports;
    QPushButton* cmdPrintScreen;
    QRadioButton* optPortrait;
    QRadioButton* optLandscape;
    QLineEdit* txtCaption;
    QPushButton* cmdCustomize;
    QPushButton* cmdHelp;
    QLabel* Label8;              // the record count
    QPushButton* cmdGoTo;
    QPushButton* cmdEntryForm;
    QPushButton* cmdXLS;
    QPushButton* cmdClose;

    // The list browser's operations.
    void DoSql() override;
    void DoPartialSql() { view().DoPartialSql(); }
    bool DoSqlAgain();   // false when the query could not run
    void FillGrid() { view().FillGrid(); }
    void EnableButtons();
    void DisableButtons();
    void GetSortType();
    void RetrieveRegistrySettings();
    void SaveSettingsToRegistry();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Unload();

    // Handlers.
    void cmdSearch_Click();
    void cmdSort1_Click() { sortClicked(false); }
    void cmdSort2_Click() { sortClicked(true); }
    void cmdSum_Click();
    void cmdRefGrid_Click();
    void Combo1_Click();
    virtual void cmdDelete_Click();
    virtual void cmdPrint_Click();
    void cmdPrintPopup_Click();
    void gridReports_Click(int row);
    void cmdPrintScreen_Click();
    void PrintGrid(bool landscape);
    void cmdCustomize_Click();
    void cmdHelp_Click();
    void cmdXLS_Click();
    void cmdClose_Click();
    virtual void cmdGoTo_Click() {}
    virtual void cmdEntryForm_Click() {}
    // The view in use: a click in the grid (rows as the grid counts them,
    // 0 = the header row), a column move, the scroll bar, the poller, the keys.
    void MSFlexGrid1_Click(int row, int col) { view().MSFlexGrid1_Click(row, col); }
    void moveColumn(int from, int to) { view().moveColumn(from, to); }
    void VScroll1_Change(int value) { view().VScroll1_Change(value); }
    void Timer1_Timer() { view().Timer1_Timer(); }
    bool gridKey(int key) { return view().gridKey(key); }
    // Alt + letter; returns whether a command ran.
    virtual bool altKey(QChar letter);
    // The letters altKey acts on: these win over the menu bar's.
    virtual QString altLetters() const;

    // The grid of the view in use as the screens count it: row 0 is the header row.
    int gridRows() const { return view().gridRows(); }
    QString gridText(int row, int col) const { return view().gridText(row, col); }
    int currentRow() const { return view().currentRow(); }
    int topRow() const { return view().topRow(); }
    bool gridShowsHBar() const { return view().gridShowsHBar(); }
    QList<int> columnWidths() const { return view().columnWidths(); }
    void setColumnWidth(int col, int twips) { view().setColumnWidth(col, twips); }
    QStringList headerTexts() const { return view().headerTexts(); }
    QString reportChoice() const;
    // The screen is closed for good (unload ran).
    bool unloaded() const { return unloaded_; }

    // ColumnChooserHost
    QList<GridColumn> chooserGrid(const QString& word) const override;
    void setChosenColumns(const QString& word, const QStringList& shown, const QList<int>& widths) override;
    void selectFirstEntries(const QString& word) override;
    void setCustomizeOpen(bool open) override;

    // What a command that takes ticked rows away one by one calls after each:
    // "Total Records:" shows the list's count less the rows gone so far, drawn
    // at once for each of the first hundred rows and then at steps.
    std::function<void(int gone)> countDown();

protected:
    ListServices* services() { return services_; }
    // A button's command, the list's and a list screen's own alike: a
    // failure of the file it meets is told in the file's words (ui/FileFailures.h).
    void onCommand(QAbstractButton* button, std::function<void()> run);
    // The Main Screen on its clients tab; with an index and `goTo`, at that client.
    void showClientEntry(const QString& clientIndex, bool goTo);
    // Entry Form: the entry screen `screen` opened (`request` handed to it)
    // in the list's place, the list closing. Where the screen is not opened
    // (the file held by another cannot be read for it, told once), nothing is
    // done: the list stays in front as it was, with its search typed.
    void entryFormFor(const QString& screen, const app::GoTo& request = {});
    app::AppState& state() { return state_; }
    // Where a list screen adds its own buttons.
    QWidget* multiSelectFrame() { return multiFrame_; }
    // A screen's own command on the ticked rows (the archive move, the
    // mailing) at the left of the frame's top row, Delete beside it, each
    // half the row: Delete's label is then its first word ("Delete"), its
    // whole name in its tool tip.
    void besideDelete(QPushButton* own);
    // That command's button made there, its picture with its `label` (short
    // enough for half the row: "A&rchive"; the letter after '&' underlined,
    // the screen's Alt key for it) and its whole name in its tool tip.
    QPushButton* ownCommand(const char* name, const QString& picture, const QString& label, const QString& tip);
    // The go-to button's label and tool tip, naming where it leads.
    void goesTo(const QString& label, const QString& tip);
    // A finished load: the layout is read and the first page filled.
    void load();
    // The start of a screen's own command on the ticked rows of `acting`'s
    // table (none: the view in use): with none ticked the list runs again and
    // `noneTicked` is shown; after any answer but Yes to the question the list
    // runs again; after Yes with no tick left (cleared elsewhere meanwhile)
    // the list runs again and the user is told nothing was done. Returns
    // whether to go on.
    bool goAheadWithTicked(bool anyTicked, const QString& noneTicked, const QString& question,
                           const QString& questionTitle, ListEngine* acting = nullptr);
    // A command found none of this workstation's ticks in `ticked`'s table
    // while its page still shows some: another workstation's Unlock All
    // Records cleared them since. The list is read again and the user told
    // so, not "none selected" beside ticks still shown. False, with nothing
    // done, where the page shows no tick of this workstation's.
    bool tellTicksClearedSince(ListEngine& ticked);
    // Go To's highlighted row, by its `Index` in `rows`' table, gone since the
    // page was drawn: the user is told, the list read again, and nothing shown
    // in its place (the entry screen would show another record). False, with
    // nothing done, while the row is there.
    bool tellGoToRowGone(ListEngine& rows, qint64 index);
    // After a command took `gone` rows away here: the open screens are told
    // what changed, so an entry screen reads its rows again at once rather
    // than finding its row gone as if another workstation had taken it.
    void tellOpenScreens(app::Change what, int gone);
    void showEvent(QShowEvent* e) override;
    // The lists take the width the window grows by (their columns show or
    // widen); their height, page and the other controls stay as designed.
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    // The labels of the picture buttons of "Multiple Select Functions" in one
    // type: the largest at which each fits its button.
    void evenCommandLabels();
    // The legend's sentence in the room its line leaves it.
    void fitLegend();
    void addView(ListDefinition def);
    void bindView();
    ListView* viewFor(const QString& word);
    void afterQuery(bool enableButtons);
    // The count beside its caption, both within the column's width.
    void showCount(int n);
    int countLaidOutDigits_ = -1;   // the digits of every count the caption and count are laid out for (-1 none)
    void sortClicked(bool descending);
    // The report picker of the view shown. A stored choice it does not list
    // becomes its first entry, unless `switching` views, which leaves it stored.
    void refillReportPicker(bool switching = false);
    // The picker's place just above its button.
    void placeReportPicker();
    // The screen's key preview; returns whether the key was used.
    bool screenKey(QKeyEvent* k);

    app::AppState& state_;
    QLabel* lblTotalRecords_ = nullptr;
    QFont totalRecordsFont_;   // the caption's own type, before any fitting
    std::vector<ListView*> views_;
    int active_ = 0;
    std::unique_ptr<ListServices> owned_;
    ListServices* services_;
    QWidget* multiFrame_ = nullptr;
    QLabel* legend1_ = nullptr;
    QLabel* legendMark_ = nullptr;
    QLabel* legend2_ = nullptr;
    QString gridMode_ = "Load";
    SortSearch* sortSearch_ = nullptr;
    bool customizeOpen_ = false;
    bool buttonsOn_ = false;        // EnableButtons' last word, for the Excel button after an export
    bool exportUnderWay_ = false;   // from the Excel button until its workbook's opening has ended
    void exportEnded();
    bool unloaded_ = false;
    bool activeHooked_ = false;
};

} // namespace grids
