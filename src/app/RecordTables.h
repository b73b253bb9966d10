#pragma once
// A record screen's two tables: the fields (which control shows which column,
// by what rule) and the commands (its buttons, where they sit, their Alt
// letters and the situations they are shown and enabled in). The record-screen
// base fills, clears, reads back, compares and wires from the first, and
// builds, wires and switches the buttons from the second.
#include "ui/Layout.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QPushButton;
class QWidget;

namespace app {

// What a bound control holds.
enum class FieldKind {
    Text,     // a text box, a list, a multi-line box: its text
    Money,    // an amount shown in currency form; one typed is kept to the cent, as that form shows it
    Rate,     // a billing rate in currency form with every decimal it keeps; one typed is kept as typed
    Date,     // a date shown in the short date form
    Time,
    Number,
    Check,    // a check box: ticked or not
    Option,   // one option of a group sharing the column: ticked when the column holds its `value`
};

// What the user's change of a bound control starts.
enum class Typing {
    Edits,               // browsing or looking up: the edit, under the row's lock
    EditsWhileBrowsing,  // browsing only; during a lookup it waits
    LooksUp,             // the name field: browsing turns into a lookup
    LooksUpByTyping,     // a name list: typing into it looks up, a pick from its list leaves it to the screen
    ShowsOnly,           // a box that only shows its column: it starts nothing and the save never writes it
    Own,                 // the screen's own rule, which hands the field to `touched` where the common one applies
};

// One row of a screen's field table.
struct Field {
    QString column;
    QWidget* control = nullptr;
    FieldKind kind = FieldKind::Text;
    Typing typing = Typing::Edits;
    // The entry rule: the stored value as the control shows it (its text, or
    // whether it is ticked). Empty: by the kind.
    std::function<QVariant(const QVariant& stored)> shows = {};
    // The leaving rule: the value the column gets from the controls. Empty:
    // by the kind (an empty text is Null; a ticked option gives its `value`).
    // Controls sharing a column write it once, from the first that has a rule.
    std::function<QVariant()> stores = {};
    QVariant value = {};     // an option's stored value
    QVariant cleared = {};   // what a new row shows (an option: ticked)
    // The comparing rule: whether the control's value differs from the stored
    // one. Empty: against what the entry rule shows (money as an amount).
    std::function<bool(const QVariant& now, const QVariant& stored)> differs = {};
};

// The situations of a record screen a button is shown or enabled in.
enum Situation : unsigned {
    BrowsingRows = 1u << 0,    // browsing a table with rows
    BrowsingEmpty = 1u << 1,   // browsing an empty table
    Adding = 1u << 2,
    Editing = 1u << 3,
    LookingUp = 1u << 4,       // a lookup on a row free to edit
    LookingUpHeld = 1u << 5,   // a lookup on a row another workstation holds
};
constexpr unsigned Browsing = BrowsingRows | BrowsingEmpty;
constexpr unsigned Changing = Adding | Editing | LookingUp | LookingUpHeld;
constexpr unsigned Anytime = Browsing | Changing;

// One row of a screen's command table: a button.
struct Command {
    QString name;
    // The caption and place (twips): none where the screen's layout builds the
    // button or the screen places it itself.
    QString caption{};
    int left = 0, top = 0, width = 0, height = 0;
    int altKey = 0;                 // Qt::Key_A ...; 0 for none
    unsigned shown = Anytime;
    unsigned enabled = Anytime;
    std::function<void()> run = {};
    QString in{};                   // the frame it sits in, a control of the screen's layout
    QString tip{};                  // its tool tip
    // The picture shown instead of the caption (a name of ui/Pictures.h; the
    // tool tip then names the command).
    QString picture{};
    // The screen or dialog of the program the button opens: where the program
    // lacks it, the button stays disabled.
    QString needs{};
    // The screen's member that takes the button, if it keeps one.
    QPushButton** into = nullptr;
};

// The commands as pictures without captions: each command the record screens
// share (Previous, Next, Add, Save, Delete, Archive, the list, Print and its
// report list, Help, Close, Cancel, Send) gets its picture, and its tool tip
// where the screen gives none; `only` names the commands to turn into
// pictures when not all of them are.
std::vector<Command> asPictures(std::vector<Command> commands, const QStringList& only = {});

} // namespace app
