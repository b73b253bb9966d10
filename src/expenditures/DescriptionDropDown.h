#pragma once
// The description box's own drop-down on the expenditure screens: the list of
// descriptions (DescriptionList) in the shared picker, just under the box,
// standing on a blank box while it is long enough for its bar. The screen
// takes the pick (a click on a row, or Enter on the highlighted one).
#include "expenditures/DescriptionList.h"

#include <QObject>

class QScrollBar;
class QTableWidget;
class QWidget;

namespace grids {
class PagedPicker;
}

namespace expenditures {

class DescriptionDropDown : public QObject {
    Q_OBJECT
public:
    DescriptionDropDown(QWidget* screen, data::Database& db, const QString& table);

    QTableWidget* grid() const;
    QScrollBar* bar() const;
    // The list, its bar or its box.
    bool owns(const QWidget* w) const;
    bool isOpen() const;
    void close();
    // Opens on the screen's mode word ("" browsing, "Add", any other: see
    // DescriptionList::open); a file that cannot be read opens nothing.
    void open(const QString& word, const QString& typed, qint64 shownIndex);
    // Whether the list opened on no record at all.
    bool empty() const { return list_.count() == 0; }
    QString text(int row) const;
    qint64 key(int row) const;   // the expenditure's Index while browsing, else 0

signals:
    void picked(int row);

private:
    DescriptionList list_;
    grids::PagedPicker* picker_;
};

} // namespace expenditures
