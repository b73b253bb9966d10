#pragma once
// What a change is called: the one place the save check's words are made
// from values. A stored value of a column and a value a box shows read the
// same way ("ticked", a date as the region writes it, a text in quotes); a
// column is named by its caption (SnapshotOf::caption), a box by its column's
// caption where the screen gives one, else by what stands on the screen
// beside it; an item by the columns that name it (SnapshotParts::namedBy).
//
// Plain C++: the screens read their controls and hand the values here.
#include "app/EditSnapshot.h"
#include "data/Catalogue.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace app {

class ChangeWords {
public:
    // A stored value of a column of `kind` as the user reads it: "Leeds" in
    // quotes, $2.00, 3/1/2024, ticked; "no amount", "no date", "nothing" (an
    // empty text too).
    static QString stored(data::Kind kind, const QVariant& raw);
    // What a box shows, as the user reads it: a date as a date, a tick box
    // "ticked" or "not ticked", anything else in quotes ("nothing" when empty).
    static QString shown(const QVariant& boxValue);
    // A choice of options by the option chosen: its caption in quotes ("nothing" for none).
    static QString chosen(const QString& optionCaption);

    // The name of a column's box where the screen gives its column a caption
    // (SnapshotOf::labels); none: the box is named by what stands beside it.
    static QString columnOfBox(const SnapshotOf& writes, const QString& column);
    // What the user reads as a box's name, or a choice of options' name.
    struct Box {
        bool choice = false;    // several options sharing one choice
        QString frame{};          // a choice: the frame around all of its options (else the first's label)
        QString column{};         // the caption of its column (columnOfBox), where the screen gives one
        QString own{};            // the caption a check box or a lone option carries itself
        QString label{};          // the label beside the box
    };
    // A choice by its frame; a box by its column's caption, else by its own
    // caption (the label left of a check box names another box), else by its label.
    static QString nameOf(const Box& box);

    // A box another workstation's change shows now: "Phone is now "7"".
    static QString nowShows(const QString& name, const QString& shown);
    // The question for a box the user typed into whose field another
    // workstation changed too: both values quoted, since the box shows theirs.
    // Asked by a Save (`saving`), which then stores nothing, it says so: the
    // Yes keeps the typing for the Save the user gives next.
    static QString keepYoursQuestion(const QString& name, const QString& there, const QString& yours,
                                     bool saving = false);
    // One value of several a window would store, which another workstation
    // changed too: "Hourly Cost\nThere: $25.00\nYours: $20.00".
    static QString bothValues(const QString& name, const QString& there, const QString& yours);

private:
    // "There: …\nYours: …", the two values every such question quotes.
    static QString thereAndYours(const QString& there, const QString& yours);
};

} // namespace app
