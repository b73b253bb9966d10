#pragma once
// A screen's controls as data: one row per control with its kind, name, text
// and twips, built by one call that hands them back by name. A row placed in
// a frame names the frame, which is an earlier row.
#include <QHash>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {

enum class Make {
    Caption,        // a label, its text at the left
    RightCaption,   // a label, its text at the right, beside its box
    TextBox,
    Notes,          // a multi-line text box (Enter moves on to the next field)
    Memo,           // a multi-line text box in which Enter starts a new line
    Figure,         // a bordered label showing a figure at its right
    List,           // a drop-down list to pick from
    EditList,       // a drop-down list that takes typing
    Check,
    Option,
    Frame,          // a titled frame, the parent of the rows that name it
    BoldFrame,      // the same, its title in bold; what it holds keeps the plain face
    BoldCaption,    // a caption in bold
    Button,
    Grid,           // a table of cells
    View,           // a table showing a model the screen gives it
    Panel,          // a raised panel floating over the screen, hidden until opened; its title (if any) in bold
    Tabs,           // a tab strip; the screen adds its pages
    Calendar,       // a month to pick a day from: seven columns, no week numbers, whole weekday names
    Area,           // a plain area holding other rows
    ScrollBar,      // a vertical scroll bar
};

struct Control {
    Make make;
    QString name;       // empty for a caption nothing refers to
    QString text;       // caption, title, button text
    int left, top, width, height;
    QString in{};       // the frame it sits in (empty: the screen)
    int maxLength = 0;  // a text box's or an editable list's longest text; 0 open
};

// The controls built, by name.
class Controls {
public:
    template <class T>
    T* get(const QString& name) const
    {
        return qobject_cast<T*>(byName_.value(name));
    }
    QWidget* operator[](const QString& name) const { return byName_.value(name); }
    // The named controls into the screen's own members.
    template <class T>
    void take(std::initializer_list<std::pair<T**, const char*>> into) const
    {
        for (auto [member, name] : into) *member = get<T>(name);
    }
    void add(const QString& name, QWidget* w) { byName_.insert(name, w); }

private:
    QHash<QString, QWidget*> byName_;
};

// Builds the rows on `screen`, in order (which is the tab order).
Controls build(QWidget* screen, const std::vector<Control>& rows);

} // namespace ui
