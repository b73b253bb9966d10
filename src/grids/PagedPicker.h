#pragma once
// The drop-down picker of a record screen (the invoice numbers, the clients,
// descriptions, accounts): a list of any length shown fourteen rows at a time
// under a box, with only one page of records loaded, its own scroll bar
// scaled for very long lists, paging by the keys and the bar, and the row
// under the mouse selected (PickerHover). The screen says where it opens and
// how a page of records reads; it handles the choice itself (a click on a row,
// or Enter on the highlighted one: `chosen`).
#include "grids/PickerPaging.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QScrollBar;
class QTableWidget;
class QWidget;

namespace grids {

struct PickerRow {
    QString text;
    qint64 key = 0;
};

// Where a picker opens on its panel, in twips: the list's left, top and full
// width (the column narrows by the bar's width when the bar shows) and the bar's
// left, top and height. A screen whose list has heights of its own gives them
// by record count; those heights then hold exactly.
struct PickerPlace {
    int left = 0, top = 0, width = 0;
    int barLeft = 0, barTop = 0, barHeight = 3385;
    int (*heightOf)(int count) = nullptr;
};

class PagedPicker : public QObject {
    Q_OBJECT
public:
    // The rows for these record positions, in order.
    using RowSource = std::function<QList<PickerRow>(const std::vector<int>& positions)>;

    // The list and its bar are made hidden on `panel`, under these object names.
    PagedPicker(QWidget* panel, const QString& gridName, const QString& barName);

    QTableWidget* grid() const { return grid_; }
    QScrollBar* bar() const { return bar_; }
    const PickerPaging& paging() const { return paging_; }

    // Opens over `count` records with the one at `position` selected and the
    // focus in the list; an empty list shows as one empty row.
    void open(const PickerPlace& at, int count, int position, RowSource rows);
    void close();
    bool isOpen() const;
    // A blank box at the list's place, 3375 twips high, behind a list long
    // enough for its bar, so the place stays covered while a refill hides the list.
    // Pickers on one panel may share one box.
    void setBackground(QWidget* box);
    // Such a box ("txtBackground"), hidden on `panel`; it never takes the focus.
    static QWidget* makeBackground(QWidget* panel);
    // The list or its bar.
    bool owns(const QWidget* w) const;
    // The focus going to any other control of `screen` closes the picker;
    // its list, its bar and `keepOpen` leave it open.
    void closeWhenFocusLeaves(QWidget* screen, QList<const QWidget*> keepOpen);

    // The record position of the highlighted row; -1 on a spacer.
    int selectedPosition() const;
    QString text(int row) const;
    qint64 key(int row) const;

    // The paging keys: Down, Up, Page Down, Page Up; Enter chooses the
    // highlighted row. Returns whether the key was used.
    bool pageKey(int key);

signals:
    // Enter on a row of the list: the screen takes it as a click on that row.
    void chosen(int row);

private:
    void fill();
    void fitRows();
    void syncBar();
    void select(int position);
    void rowChanged(int row, int previous);
    // The first row in view after a fill: the spacer above the records lies above it.
    int firstRowInView() const { return paging_.topSpacer() ? 1 : 0; }

    QTableWidget* grid_;
    QScrollBar* bar_;
    PickerPaging paging_;
    RowSource rows_;
    QWidget* background_ = nullptr;
    int (*heightOf_)(int count) = nullptr;
    int columnTwips_ = 0;
    bool filling_ = false;
    bool settingBar_ = false;
};

} // namespace grids
