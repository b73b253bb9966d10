#pragma once
// A record screen's drop-down lists: each one a paged picker under its box,
// opened by its button and closed by it again with the focus back in the box
// (the invoice numbers and the clients of the invoice screen, the
// descriptions of the expenditure screen). The screen describes each list by
// one row: where it opens, how its rows read, and what a pick does; the rest
// is the same for every list. One list is open at a time; a list long enough
// for its bar stands on one blank box; another control of the screen taking
// the focus closes it.
//
// A pick: from a list of no record it only closes the list, the focus back
// in the box. Otherwise the row's key is checked (a row not to take closes
// the list; one gone since the list opened says so through `gone`), its text
// written into the box (a blank row as empty text), and what the box names
// shown; then the list closes with the focus in the box.
#include "grids/PagedPicker.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;

namespace data {
class DbError;
class Recordset;
}

namespace grids {

// How many records a list holds as it opens, and the position of the one highlighted.
struct DropDownRows {
    int count = 0;
    int position = 0;
    // A recordset's rows, on its current row (none: a list of no record).
    static DropDownRows of(const data::Recordset* rs);
};

// A page of a recordset's rows: `column` of each, keyed by its bookmark. The
// recordset goes back to `keep()` afterwards where that gives a row (not 0).
PagedPicker::RowSource recordsetRows(std::function<data::Recordset*()> rows, QString column,
                                     std::function<qint64()> keep = {});

// What becomes of a picked row.
enum class PickCheck { Take, Nothing, Gone };

// One row of a screen's table of drop-down lists.
struct DropDownList {
    QString gridName, barName;        // the list's and its bar's object names
    QPushButton* button = nullptr;    // opens the list, or closes it with the focus back in the box
    QLineEdit* box = nullptr;         // the box the list drops from
    PickerPlace at;
    // Reads the rows afresh as the list opens; throws data::DbError, and then no list opens.
    std::function<DropDownRows()> read;
    PagedPicker::RowSource rows;
    // Writes the picked text into the box; false when there is no more to do.
    // `key` is the picked row's.
    std::function<bool(const QString& text, qint64 key)> write;
    // Shows what the box names now; `key` is the picked row's.
    std::function<void(qint64 key)> load = {};
    // Whether the picked row is there to take; throws data::DbError. Empty: it always is.
    std::function<PickCheck(qint64 key)> check = {};
    std::function<void()> gone = {};     // the row picked was gone: after the list closed
    std::function<void()> opened = {};   // after a list of records opened
};

class DropDowns : public QObject {
    Q_OBJECT
public:
    // The lists are made hidden on `panel`. `failed` tells the user of a read the file refused.
    DropDowns(QWidget* screen, QWidget* panel, std::vector<DropDownList> lists,
              std::function<void(const data::DbError&)> failed);
    // The focus going to these controls, as to the lists, their bars and their buttons, leaves an open list open.
    void alsoKeepOpen(const QList<const QWidget*>& controls) { keepOpen_ << controls; }

    PagedPicker& picker(size_t list) const { return *lists_.at(list).picker; }
    // The button's click: opens the list, or closes it.
    void toggle(size_t list);
    // A click on `row` of the list.
    void pick(size_t list, int row);
    void close();
    bool isOpen() const;

private:
    struct Open {
        DropDownList row;
        PagedPicker* picker;
        int count = 0;   // the records the list opened with
    };
    bool owns(const QWidget* w) const;

    QWidget* screen_;
    std::vector<Open> lists_;
    std::function<void(const data::DbError&)> failed_;
    QList<const QWidget*> keepOpen_;
};

} // namespace grids
