#pragma once
// The rows of a screen that is no record screen: each control's row of the
// placement table (ui::build) with what the screen does with the control —
// the member that holds it, how it looks beyond its kind (a style sheet) and,
// for a button, the command a click runs.
#include "ui/FileFailures.h"
#include "ui/Layout.h"

#include <functional>

namespace ui {

struct Part {
    Control control;
    std::function<void(QWidget*)> member = {};
    QString look = {};
    std::function<void()> run = {};
};

// The member a part's control is put into.
template <class T>
std::function<void(QWidget*)> into(T*& member)
{
    return [&member](QWidget* w) { member = qobject_cast<T*>(w); };
}

// Builds the parts' rows on `screen` as `build` does, then fills the members,
// gives the looks and connects the buttons' commands, each telling a failure
// of the file it meets through `tells` (ui/FileFailures.h).
Controls buildParts(QWidget* screen, const std::vector<Part>& parts, const PromptOf& tells);

} // namespace ui
