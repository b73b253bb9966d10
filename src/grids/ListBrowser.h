#pragma once
// The list screen every table's list is built on: a grid that holds one page
// of the list with its own scroll bars, the "Column Sort" and "Column Search"
// frames, the "Multiple Select Functions" frame (delete, reports, printout),
// the column chooser, the spreadsheet export and the 100 ms scroll poller.
// A list screen is this widget with its ListDefinition, plus its own commands.
#include "grids/ListEngine.h"
#include "grids/ListServices.h"
#include "grids/frmCustomize.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTimer;

namespace grids {

class ListBrowser : public QWidget, public ColumnChooserHost {
    Q_OBJECT
public:
    ListBrowser(ListDefinition def, app::AppState& state, ListServices* services, QWidget* parent = nullptr);
    ~ListBrowser() override;

    ListEngine& engine() { return engine_; }
    // The screen keeps the services it was given (the program's, made for it).
    void adoptServices(std::unique_ptr<ListServices> s)
    {
        owned_ = std::move(s);
        services_ = owned_.get();
    }
    const ListDefinition& definition() const { return engine_.definition(); }

    // Controls, under the names the screens have always given them.
    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;        // the grid's own bar: it shifts by whole columns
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
    QTimer* Timer1;

    // The list browser's operations.
    void DoSql() override;
    void DoPartialSql();
    void DoSqlAgain();
    void FillGrid();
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
    void txtValue_LostFocus();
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
    // A click in the grid; rows as the grid counts them (0 = the header row).
    void MSFlexGrid1_Click(int row, int col);
    // A column dragged by its header from one grid column onto another.
    void moveColumn(int from, int to);
    void VScroll1_Change(int value);
    void Timer1_Timer();
    // Down/Up/Page Down/Page Up in the grid; returns whether the page moved.
    bool gridKey(int key);
    // Alt + letter; returns whether a command ran.
    virtual bool altKey(QChar letter);

    // The grid as the screens count it: row 0 is the header row.
    int gridRows() const;
    QString gridText(int row, int col) const;
    int currentRow() const { return currentRow_; }
    int topRow() const;
    bool gridShowsHBar() const;
    QList<int> columnWidths() const { return widths_; }
    void setColumnWidth(int col, int twips);
    QStringList headerTexts() const;
    QString reportChoice() const;
    // The screen is closed for good (unload ran).
    bool unloaded() const { return unloaded_; }

    // ColumnChooserHost
    QList<GridColumn> chooserGrid(const QString& word) const override;
    void setChosenColumns(const QString& word, const QStringList& shown, const QList<int>& widths) override;
    void selectFirstEntries(const QString& word) override;
    void setCustomizeOpen(bool open) override { customizeOpen_ = open; }

protected:
    ListServices* services() { return services_; }
    app::AppState& state() { return engine_.state(); }
    // Where a list screen adds its own buttons.
    QWidget* multiSelectFrame() { return multiFrame_; }
    // A finished load: the layout is read and the first page filled.
    void load();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void showResult(bool enableButtons);
    void afterQuery(bool enableButtons);
    void sortClicked(bool descending);
    void applyWidths();
    void highlight(int row);
    void refillReportPicker();
    QStringList shownFromCombo1() const;
    void keepSortListOnSortColumn();

    ListEngine engine_;
    std::unique_ptr<ListServices> owned_;
    ListServices* services_;
    QWidget* multiFrame_ = nullptr;
    QList<int> widths_;             // twips, one per grid column
    PageLayout layout_;
    bool hBarAtFill_ = false;
    int currentRow_ = 0;
    int keptTop_ = 0;
    QString gridMode_ = "Load";
    QString lastSortChoice_;
    bool settingScroll_ = false;
    bool gridFilling_ = false;
    bool settingWidths_ = false;
    bool customizeOpen_ = false;
    bool unloaded_ = false;
    bool activeHooked_ = false;
    int vScrollMax_ = 0;
    double scrollScale_ = 1.0;
};

} // namespace grids
