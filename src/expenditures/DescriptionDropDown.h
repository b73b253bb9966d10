#pragma once
// The description box's own drop-down on the expenditure screens: the list of
// descriptions (DescriptionList) in the shared picker, just under the box,
// standing on a blank box while it is long enough for its bar. Its button
// opens it, or closes it with the focus back in the box; another control of
// the screen taking the focus closes it. A click on a row, or Enter on the
// highlighted one, hands the screen the description and what it does with it
// is the screen's; a list of no record only closes.
#include "expenditures/DescriptionList.h"

#include <QList>
#include <QObject>

class QLineEdit;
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
    DescriptionDropDown(QWidget* screen, data::Database& db, const QString& table, QLineEdit* box);

    QTableWidget* grid() const;
    QScrollBar* bar() const;
    bool isOpen() const;
    void close();
    // Opens on the screen's mode word ("" browsing, "Add", any other: see
    // DescriptionList::open) at the box's text; when open, closes instead.
    // A file that cannot be read opens nothing (see unreadable).
    void toggle(const QString& word, qint64 shownIndex);
    // From now on another control of the screen taking the focus closes it;
    // the list, its bar and `keepOpen` leave it open.
    void closeWhenFocusLeaves(QList<const QWidget*> keepOpen);

signals:
    // The description picked (a Null one as empty) and, while browsing, its expenditure's Index (else 0).
    void picked(const QString& description, qint64 key);
    // The descriptions could not be read (the file's words): the list opens
    // with nothing, or its page shows no rows.
    void unreadable(const QString& cause);

private:
    void pick(int row);

    DescriptionList list_;
    grids::PagedPicker* picker_;
    QWidget* screen_;
    QLineEdit* box_;
};

} // namespace expenditures
