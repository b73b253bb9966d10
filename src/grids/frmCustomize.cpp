/*
 * Fills two lists with column names, lets the user move names between them, and on Enter hands the
 * right-hand list to the host with a matching set of widths. Form_Load starts from the whole
 * catalogue on the left and takes out what the grid already shows, so a name normally stands in
 * one list only. The moves change just the list widgets, and the host's grid stays as it is until
 * EnterMember runs. The dialog adds a window around the same controls and closes itself through
 * the two callbacks.
 */
#include "grids/frmCustomize.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace grids {

namespace {

// A row outside the list is ignored, so callers can ask for row 0 of a list that may be empty.
void selectRow(QListWidget* l, int row)
{
    if (row >= 0 && row < l->count()) l->setCurrentRow(row);
}
} // namespace

// The result runs in grid column order, so its length is leadingCount + the displayed names + 1.
// With leadingCount 2 and one displayed column that was 1800 wide, it is 600, 0, 1800, 0.
QList<int> chosenWidths(const QList<GridColumn>& oldGrid, const QStringList& displayed, int leadingCount,
                        const QList<ColumnWidth>& newWidths)
{
    QList<int> w{600};
    for (int i = 1; i < leadingCount; ++i) w << 0;
    for (const QString& name : displayed) {
        int width = 1500;
        for (const ColumnWidth& n : newWidths)
            if (n.name == name) width = n.width;
        // The search starts past the leading columns, so a hidden key's width is not picked up for
        // a shown column. A match here overrides both the 1500 and the newWidths entry, which
        // keeps a width the grid already has.
        for (int c = leadingCount; c < oldGrid.size(); ++c)
            if (oldGrid[c].header == name) {
                width = oldGrid[c].width;
                break;
            }
        w << width;
    }
    w << 0;
    return w;
}

ColumnChooser::ColumnChooser(ColumnChooserHost& host, const QString& word, const ChooserCatalogue* catalogue,
                             QWidget* into, bool mnemonics)
    : host_(host), word_(word), cat_(catalogue)
{
    // The captions are 8.25-point bold in the small sans-serif face they were
    // sized for. The desktop's stand-in for that face is wider, and at 8.25
    // points cuts "Available for Displaying on Grid" in its box; the size goes
    // down (7.75 points on a usual desktop) until the whole caption shows,
    // since a caption that names the list only in part is no caption.
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    Label2 = new QLabel("Available for Displaying on Grid", into);
    Label2->setGeometry(ui::twipRect(120, 240, 2895, 255));
    Label1 = new QLabel("Currently Displayed on Grid", into);
    Label1->setGeometry(ui::twipRect(3480, 240, 2415, 255));
    Label2->setObjectName("Label2");
    Label1->setObjectName("Label1");
    for (QLabel* l : {Label2, Label1}) {
        l->setFont(bold);
        ui::fitLabelFont(l, bold.pointSizeF());
    }
    List1 = new QListWidget(into);
    List1->setObjectName("List1");
    List1->setGeometry(ui::twipRect(120, 480, 2655, 2595));
    List2 = new QListWidget(into);
    List2->setObjectName("List2");
    List2->setGeometry(ui::twipRect(3480, 480, 2655, 2595));
    QFont arrows("MS Sans Serif");
    arrows.setPointSize(12);
    auto button = [&](const char* name, const QString& text, QRect r, const QString& tip) {
        // Without mnemonics the ampersand is taken out, so "&Enter" becomes "Enter" and claims no
        // Alt key.
        auto* b = new QPushButton(mnemonics ? text : QString(text).remove('&'), into);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setAutoDefault(false);
        b->setDefault(false);
        if (!tip.isEmpty()) {
            b->setToolTip(tip);
            b->setFont(arrows);
        }
        return b;
    };
    Command1 = button("Command1", ">", ui::twipRect(2880, 720, 500, 400), "Move to Right");
    Command2 = button("Command2", "<", ui::twipRect(2880, 1320, 500, 400), "Move to Left");
    Command3 = button("Command3", ">>", ui::twipRect(2880, 1920, 500, 400), "Move All to Right");
    Command4 = button("Command4", "<<", ui::twipRect(2880, 2520, 500, 400), "Move All to Left");
    cmdDefault = button("cmdDefault", "&Default", ui::twipRect(720, 3240, 1455, 495), {});
    cmdEnter = button("cmdEnter", "&Enter", ui::twipRect(2400, 3240, 1455, 495), {});
    cmdCancel = button("cmdCancel", "&Cancel", ui::twipRect(4080, 3240, 1455, 495), {});
    // The connections last as long as `into` and the buttons, while the lambdas hold this chooser,
    // so the chooser must stay alive while the buttons can be clicked.
    QObject::connect(Command1, &QPushButton::clicked, into, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, into, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, into, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, into, [this] { Command4_Click(); });
    QObject::connect(cmdDefault, &QPushButton::clicked, into, [this] { cmdDefault_Click(); });
    QObject::connect(cmdEnter, &QPushButton::clicked, into, [this] { cmdEnter_Click(); });
    QObject::connect(cmdCancel, &QPushButton::clicked, into, [this] { cmdCancel_Click(); });
}

// The dialog base is built before the chooser base, so `this` can already serve as the parent of
// the chooser's controls.
frmCustomize::frmCustomize(ColumnChooserHost& host, const QString& activeGrid, QWidget* parent)
    : ui::Dialog(parent), ColumnChooser(host, activeGrid, chooserCatalogue(activeGrid), this, true), host_(host)
{
    setWindowTitle("Customize Grid");
    setFixedSize(ui::tw(6255), ui::tw(4050));
    // Over the program's window, where the list it arranges is shown.
    ui::centreOverOwner(this);
    onEntered = [this] { accept(); };
    onCancelled = [this] { reject(); };
    Form_Load();
}

// Pairs with the setCustomizeOpen(true) in Form_Load however the dialog ends. The host must
// therefore outlive the dialog.
frmCustomize::~frmCustomize() { host_.setCustomizeOpen(false); }

void ColumnChooser::Form_Load()
{
    host_.setCustomizeOpen(true);
    List1->clear();
    List2->clear();
    if (!cat_) return;
    MoveAllToList1();
    const QList<GridColumn> grid = host_.chooserGrid(word_);
    QStringList skipped{"Select", "Index"};
    // More than two leading columns means a further hidden key, which must not be offered as a
    // shown column.
    if (cat_->leadingCount > 2) skipped << "Client Index";
    // Every header but the last (ToNumber), less the hidden leading columns.
    for (int c = 0; c + 1 < grid.size(); ++c) {
        const QString h = grid[c].header;
        if (skipped.contains(h)) continue;
        List2->addItem(h);
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->text() == h) {
                // takeItem removes the item from the list and passes ownership to the caller, so
                // it has to be deleted here.
                delete List1->takeItem(i);
                break;
            }
    }
    selectRow(List1, 0);
    selectRow(List2, 0);
}

void ColumnChooser::MoveAllToList1()
{
    if (!cat_) return;
    List1->addItems(cat_->catalogue);
    selectRow(List1, 0);
}

void ColumnChooser::MoveAllToList2()
{
    if (!cat_) return;
    List2->addItems(cat_->catalogue);
    selectRow(List2, 0);
}

void ColumnChooser::SetDefault()
{
    if (!cat_) return;
    // Walking the catalogue puts both lists in catalogue order, whatever the order of
    // defaultShown.
    for (const QString& c : cat_->catalogue) (cat_->defaultShown.contains(c) ? List2 : List1)->addItem(c);
    selectRow(List1, 0);
    selectRow(List2, 0);
}

void ColumnChooser::Command1_Click()
{
    cmdEnter->setEnabled(true);
    const int p = List1->currentRow();
    if (p < 0 || List1->count() == 0) return;
    List2->addItem(List1->item(p)->text());
    List2->setCurrentRow(List2->count() - 1);
    delete List1->takeItem(p);
    // The selection stays at the same position so that repeated clicks move successive names.
    // Taking row 4 of five leaves four rows, and min(4, 3) selects the new last one.
    if (List1->count() > 0) List1->setCurrentRow(std::min(p, List1->count() - 1));
}

// Taking the last name out of List2 disables Enter, since the grid would be left without a chosen
// column.
void ColumnChooser::Command2_Click()
{
    const int p = List2->currentRow();
    if (p < 0 || List2->count() == 0) return;
    List1->addItem(List2->item(p)->text());
    List1->setCurrentRow(List1->count() - 1);
    delete List2->takeItem(p);
    if (List2->count() > 0) List2->setCurrentRow(std::min(p, List2->count() - 1));
    else cmdEnter->setEnabled(false);
}

// Both lists are emptied first because the fill appends the whole catalogue; names left behind
// would appear twice. Any order the user had arranged gives way to catalogue order.
void ColumnChooser::Command3_Click()
{
    List1->clear();
    List2->clear();
    MoveAllToList2();
    cmdEnter->setEnabled(true);
}

void ColumnChooser::Command4_Click()
{
    List1->clear();
    List2->clear();
    MoveAllToList1();
    cmdEnter->setEnabled(false);
}

void ColumnChooser::cmdDefault_Click()
{
    List1->clear();
    List2->clear();
    SetDefault();
    cmdEnter->setEnabled(true);
}

void ColumnChooser::EnterMember()
{
    if (!cat_) return;
    const QStringList shown = displayed();
    // The old widths are read before setChosenColumns replaces the grid's columns; afterwards they
    // could no longer be carried over.
    const QList<int> widths = chosenWidths(host_.chooserGrid(word_), shown, cat_->leadingCount, cat_->newWidths);
    host_.setChosenColumns(word_, shown, widths);
    if (cat_->itemsView) host_.DoSqlItem();
    else host_.DoSql();
    host_.selectFirstEntries(word_);
}

void ColumnChooser::cmdEnter_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnterMember();
    // The wait cursor is taken off before the callback, which in the dialog accepts and closes it.
    QApplication::restoreOverrideCursor();
    if (onEntered) onEntered();
}

void ColumnChooser::cmdCancel_Click()
{
    if (onCancelled) onCancelled();
}

QStringList ColumnChooser::available() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
    return out;
}

// Top to bottom in List2 is the left-to-right order handed to the host, and chosenWidths relies on
// the same order.
QStringList ColumnChooser::displayed() const
{
    QStringList out;
    for (int i = 0; i < List2->count(); ++i) out << List2->item(i)->text();
    return out;
}

} // namespace grids
