#pragma once
// The date picker of an entry screen: an open button (a calendar page), a
// close button (the page crossed) in its place while open, and a month calendar over the screen. A date
// clicked is handed to `picked`; the screen says what it does with it. A
// picker of one button has no close button: its open button shows and hides.
// The buttons are for the mouse alone and never take the focus.
#include <QDate>
#include <QList>
#include <QObject>
#include <QRect>
#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

class DatePicker : public QObject {
    Q_OBJECT
public:
    // The buttons at `buttons` (twips) in `buttonsIn`, the calendar (2700 by
    // 2370 twips) with its top left at `calendarAt` (twips) in `calendarIn`.
    enum class Buttons { OpenAndClose, OneButton };
    DatePicker(QWidget* buttonsIn, QRect buttons, QWidget* calendarIn, QPoint calendarAt, const char* calendarName,
               Buttons kind = Buttons::OpenAndClose);

    QPushButton* const cmdDateOpen;
    QPushButton* const cmdDateClose;   // null for a picker of one button
    QCalendarWidget* const calendar;

    // Open: today selected, the calendar shown over the screen, the close button in place of the open one.
    void setOpen(bool open);
    // Moving on to one of `widgets` closes the calendar: it never stays open
    // over the screen once the user has gone to another command.
    void closeWhenFocused(std::initializer_list<QWidget*> widgets);
    // The picker of a date box: a date picked is written into it in the
    // region's form and the calendar closes, and the focus goes back to the
    // box after either. `chosen` runs
    // once the date is written, told whether it changed the box's text.
    void fills(QLineEdit* box, std::function<void(bool changed)> chosen = {});
    std::function<void(const QDate&)> picked;
    std::function<void()> closed;   // after the close button (or the one button) closed it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QObject*> closers_;
};

} // namespace ui
