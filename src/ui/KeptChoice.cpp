/*
 * Carries a user's choice across a refill of rows by matching Indexes. take() stores the choice;
 * over(), given the Indexes now shown, turns it into positions and moves vanished rows from
 * chosen_ to gone_, which goneNames() words for a message. Keepers add themselves to one shared
 * list as they are constructed.
 */
#include "ui/KeptChoice.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<const KeptChoice::Keeper*>& registry()
{
    // Built on first call, so static Keepers can register whatever the order of static
    // initialization.
    static std::vector<const KeptChoice::Keeper*> all;
    return all;
}

} // namespace

KeptChoice::Keeper::Keeper(QString refresh, QStringList screens) : refresh_(std::move(refresh)), screens_(std::move(screens))
{
    registry().push_back(this);
}

const std::vector<const KeptChoice::Keeper*>& KeptChoice::keepers() { return registry(); }

void KeptChoice::take(qint64 current, std::vector<Row> chosen)
{
    current_ = current;
    chosen_ = std::move(chosen);
    gone_.clear();
}

KeptChoice::Place KeptChoice::over(const std::vector<qint64>& shown)
{
    const auto positionOf = [&](qint64 index) {
        const auto it = std::find(shown.begin(), shown.end(), index);
        return it == shown.end() ? -1 : int(it - shown.begin());
    };
    Place p;
    if (current_ != 0) {
        p.current = positionOf(current_);
        if (p.current < 0) current_ = 0;
    }
    std::vector<Row> still;
    for (Row& r : chosen_) {
        const int at = positionOf(r.index);
        if (at < 0) {
            // gone_ grows over successive calls until take() or goneTold() empties it; a row that
            // reappears stays unchosen.
            gone_.push_back(std::move(r));
            continue;
        }
        p.chosen.push_back(at);
        still.push_back(std::move(r));
    }
    chosen_ = std::move(still);
    // Chosen 7, 3 over shown 3, 5, 7 gives 2, 0, sorted to 0, 2.
    std::sort(p.chosen.begin(), p.chosen.end());
    return p;
}

bool KeptChoice::isChosen(qint64 index) const
{
    return std::any_of(chosen_.begin(), chosen_.end(), [index](const Row& r) { return r.index == index; });
}

QString KeptChoice::goneNames() const
{
    QStringList names;
    for (const Row& r : gone_) names << r.name;
    if (names.size() < 2) return names.join(QString());
    const QString last = names.takeLast();
    return names.join(", ") + " and " + last;
}

} // namespace ui
