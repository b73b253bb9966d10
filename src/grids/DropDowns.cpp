#include "grids/DropDowns.h"

#include "data/DbError.h"
#include "data/Recordset.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace grids {

DropDownRows DropDownRows::of(const data::Recordset* rs)
{
    const int count = rs ? rs->recordCount() : 0;
    return {count, count > 0 ? std::max(0, rs->absolutePosition()) : 0};
}

PagedPicker::RowSource recordsetRows(std::function<data::Recordset*()> rows, QString column, std::function<qint64()> keep)
{
    return [rows = std::move(rows), column = std::move(column), keep = std::move(keep)](const std::vector<int>& positions) {
        QList<PickerRow> out;
        data::Recordset* rs = rows();
        if (!rs) return out;
        const qint64 back = keep ? keep() : 0;
        // The rows may be the screen's own: whatever a page meets, they go back
        // to the row shown, so an edit that follows changes that row and no other.
        auto goBack = [&] {
            if (back) rs->setBookmark(back);
        };
        try {
            for (int p : positions) {
                rs->setAbsolutePosition(p);
                QString text;
                try {
                    text = rs->text(column);
                } catch (const data::DbError&) {
                    // Safe: a row removed elsewhere since the list was read shows empty, and choosing it says it is gone.
                }
                out.push_back({text, rs->bookmark()});
            }
        } catch (const data::DbError&) {
            try {
                goBack();
            } catch (const data::DbError&) {
                // Safe: the set is back on the row shown even when reading it failed; the failure in hand is told.
            }
            throw;
        }
        goBack();
        return out;
    };
}

DropDowns::DropDowns(QWidget* screen, QWidget* panel, std::vector<DropDownList> lists,
                     std::function<void(const data::DbError&)> failed)
    : QObject(panel), screen_(screen), failed_(std::move(failed))
{
    // On the panel ahead of the lists it makes, it goes before them: its focus
    // watch never meets a list already gone.
    lists_.reserve(lists.size());
    for (DropDownList& row : lists) {
        auto* picker = new PagedPicker(panel, row.gridName, row.barName);
        keepOpen_ << row.button;
        lists_.push_back({std::move(row), picker});
    }
    // One blank box stands behind whichever list is open and long enough for its bar.
    QWidget* background = PagedPicker::makeBackground(panel);
    for (size_t i = 0; i < lists_.size(); ++i) {
        PagedPicker* picker = lists_[i].picker;
        picker->setBackground(background);
        connect(lists_[i].row.button, &QPushButton::clicked, this, [this, i] { toggle(i); });
        connect(picker->grid(), &QTableWidget::cellClicked, this, [this, i](int row, int) { pick(i, row); });
        connect(picker, &PagedPicker::chosen, this, [this, i](int row) { pick(i, row); });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && screen_->isAncestorOf(now) && !owns(now) && !keepOpen_.contains(now)) close();
    });
}

bool DropDowns::owns(const QWidget* w) const
{
    return std::any_of(lists_.begin(), lists_.end(), [w](const Open& l) { return l.picker->owns(w); });
}

bool DropDowns::isOpen() const
{
    return std::any_of(lists_.begin(), lists_.end(), [](const Open& l) { return l.picker->isOpen(); });
}

void DropDowns::close()
{
    for (Open& l : lists_) l.picker->close();
}

void DropDowns::toggle(size_t list)
{
    Open& l = lists_.at(list);
    for (Open& other : lists_)
        if (&other != &l) other.picker->close();
    if (l.picker->isOpen()) {
        l.picker->close();
        l.row.box->setFocus();   // back where the choice goes
        return;
    }
    try {
        const DropDownRows rows = l.row.read();
        l.count = rows.count;
        l.picker->open(l.row.at, rows.count, rows.position, l.row.rows);
    } catch (const data::DbError& e) {
        l.picker->close();
        failed_(e);
        return;
    }
    if (l.count > 0 && l.row.opened) l.row.opened();
}

void DropDowns::pick(size_t list, int row)
{
    Open& l = lists_.at(list);
    QLineEdit* box = l.row.box;
    const qint64 key = l.picker->key(row);
    PickCheck check = l.count == 0 ? PickCheck::Nothing : PickCheck::Take;
    if (check == PickCheck::Take && l.row.check) {
        try {
            check = l.row.check(key);
        } catch (const data::DbError& e) {
            close();
            failed_(e);
            return;
        }
    }
    if (check != PickCheck::Take) {
        close();
        if (check == PickCheck::Gone && l.row.gone) l.row.gone();
        box->setFocus();
        return;
    }
    // The list shows an empty text as one blank.
    const QString text = l.picker->text(row);
    if (!l.row.write(text == " " ? QString() : text, key)) {
        close();
        return;
    }
    if (l.row.load) l.row.load(key);
    close();
    box->setFocus();
}

} // namespace grids
