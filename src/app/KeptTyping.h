#pragma once
// Which boxes keep what the user typed when a record screen shows its row
// again as stored (RecordScreen::ShowStoredRowKeepingTyped), and which take
// the stored value: decided from what each box showed when the row was put
// on the screen, what it shows now and what the stored row makes it show.
// A box is anything the screen keys its values by (its controls); nothing
// here looks inside one.
#include "data/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

namespace app {

// Whether the stored row changed since `before` was read, beside its lock
// column `Select` (`columnName`: the name of the column at a place). A row no
// longer there has nothing to show: false.
inline bool storedRowChanged(const data::Row& before, const data::Row& now,
                             const std::function<QString(int)>& columnName)
{
    if (now.empty()) return false;
    if (before.size() != now.size()) return true;
    for (int i = 0; i < int(now.size()); ++i) {
        if (columnName(i).compare("Select", Qt::CaseInsensitive) == 0) continue;
        const QVariant& a = before[size_t(i)];
        const QVariant& b = now[size_t(i)];
        if ((a.isNull() != b.isNull()) || (!a.isNull() && a != b)) return true;
    }
    return false;
}

template <class Box>
class KeptTyping {
public:
    using Values = QHash<Box, QVariant>;

    // The boxes the user changed since the row was shown: each that shows
    // otherwise than it did then, or that came since (in the order of `now`).
    static std::vector<Box> typed(const Values& shown, const Values& now)
    {
        std::vector<Box> boxes;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto was = shown.constFind(it.key());
            if (was == shown.constEnd() || *was != it.value()) boxes.push_back(it.key());
        }
        return boxes;
    }

    // Whether the user typed into `box` (showing `value` now) since the row
    // was shown. An add's boxes are filled by the screen as much as typed: never.
    static bool typedInto(const Values& shown, Box box, const QVariant& value, bool adding)
    {
        if (adding) return false;
        const auto was = shown.constFind(box);
        return was != shown.constEnd() && *was != value;
    }

    // A ticked option is put back after every other box, so that its group
    // unticks the others and not the other way round.
    static bool putBackLast(const QVariant& typed) { return typed.metaType().id() == QMetaType::Bool && typed.toBool(); }

    // What the screen shows of another workstation's change once the stored
    // row is on it: each choice (`choiceOf`: the options sharing one with a
    // box; a box alone: itself) with a box that shows otherwise than it was
    // shown, each choice once.
    static std::vector<QList<Box>> shownOtherwise(const Values& before, const Values& now,
                                                  const std::function<QList<Box>(Box)>& choiceOf)
    {
        std::vector<QList<Box>> choices;
        QList<Box> toldOf;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto shows = now.constFind(it.key());
            if (shows == now.constEnd() || *shows == it.value()) continue;
            const QList<Box> choice = choiceOf(it.key());
            if (std::any_of(choice.begin(), choice.end(), [&](const Box& b) { return toldOf.contains(b); })) continue;
            toldOf << choice;
            choices.push_back(choice);
        }
        return choices;
    }

    // What becomes of a box the user typed `typed` into, once the stored row
    // shows `stored` in it: nothing where the two agree; the typing put back
    // where the other workstation left the box's field alone; the user asked
    // where it changed it too, which shows as any box of its `choice` showing
    // otherwise (`valueOf`) than it was shown (`before`).
    enum class Then { Nothing, PutBack, Ask };
    static Then afterRefill(const QVariant& typed, const QVariant& stored, const QList<Box>& choice, const Values& before,
                            const std::function<QVariant(Box)>& valueOf)
    {
        if (stored == typed) return Then::Nothing;
        const bool changedElsewhere = std::any_of(choice.begin(), choice.end(), [&](const Box& b) {
            const auto was = before.constFind(b);
            return was != before.constEnd() && *was != valueOf(b);
        });
        return changedElsewhere ? Then::Ask : Then::PutBack;
    }
};

} // namespace app
