#include "ui/DatePicker.h"

#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Pictures.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

DatePicker::DatePicker(QWidget* buttonsIn, QRect b, QWidget* calendarIn, QPoint at, const char* calendarName,
                       Buttons kind)
    : QObject(buttonsIn),
      cmdDateOpen(button(buttonsIn, "cmdDateOpen", {}, b.left(), b.top(), b.width(), b.height())),
      cmdDateClose(kind == Buttons::OneButton
                       ? nullptr
                       : button(buttonsIn, "cmdDateClose", {}, b.left(), b.top(), b.width(), b.height())),
      calendar(new QCalendarWidget(calendarIn))
{
    cmdDateOpen->setAutoDefault(false);
    // The buttons are for the mouse: they take no keys, so Tab from the date
    // box goes to the box after it as Enter does, and what is typed next
    // never lands in a button that cannot take it.
    for (QPushButton* b : {cmdDateOpen, cmdDateClose})
        if (b) b->setFocusPolicy(Qt::NoFocus);
    showPicture(cmdDateOpen, "calendar", "Calendar");
    if (cmdDateClose) showPicture(cmdDateClose, "calendar-close", "Close the calendar");
    calendar->setObjectName(calendarName);
    place(calendar, at.x(), at.y(), 2700, 2370);
    // A month of seven columns without week numbers, each weekday's name whole in its narrow column.
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    fitWeekdayNames(calendar);
    calendar->hide();
    const auto close = [this] {
        setOpen(false);
        if (closed) closed();
    };
    if (cmdDateClose) {
        cmdDateClose->setAutoDefault(false);
        cmdDateClose->hide();
        connect(cmdDateOpen, &QPushButton::clicked, this, [this] { setOpen(true); });
        connect(cmdDateClose, &QPushButton::clicked, this, close);
    } else {
        connect(cmdDateOpen, &QPushButton::clicked, this, [this, close] {
            if (calendar->isVisible()) close();
            else setOpen(true);
        });
    }
    connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        if (picked) picked(d);
    });
}

void DatePicker::fills(QLineEdit* box, std::function<void(bool changed)> chosen)
{
    // Beside the box in the focus chain, which Tab passes by (they take no focus).
    QWidget::setTabOrder(box, cmdDateOpen);
    if (cmdDateClose) QWidget::setTabOrder(cmdDateOpen, cmdDateClose);
    closed = [box] { box->setFocus(); };
    // A button that sits inside the box's right end: the text stops short of
    // it, so a long date is neither hidden under it nor drawn against it.
    if (cmdDateOpen->parentWidget() == box->parentWidget() && box->geometry().intersects(cmdDateOpen->geometry())) {
        QMargins m = box->textMargins();
        m.setRight(box->x() + box->width() - cmdDateOpen->x());
        box->setTextMargins(m);
    }
    picked = [this, box, chosen = std::move(chosen)](const QDate& d) {
        const bool changed = box->text() != dateText(d);
        box->setText(dateText(d));
        if (chosen) chosen(changed);
        box->setFocus();
        setOpen(false);
    };
}

void DatePicker::closeWhenFocused(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) {
        if (!w || closers_.contains(w)) continue;
        closers_ << w;
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { closers_.removeAll(w); });
    }
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && closers_.contains(watched) && calendar->isVisible()) setOpen(false);
    return QObject::eventFilter(watched, event);
}

void DatePicker::setOpen(bool open)
{
    if (open) calendar->setSelectedDate(QDate::currentDate());
    calendar->setVisible(open);
    calendar->raise();
    if (!cmdDateClose) return;
    cmdDateClose->setVisible(open);
    cmdDateOpen->setVisible(!open);
}

} // namespace ui
