#pragma once
// What the user chose on rows that a timed refresh or a refill shows anew (a
// grid's current row and the rows chosen for a command, a tick), kept by what
// each row is, its Index, never by where it stands: another workstation may
// have removed, added or moved the rows around it meanwhile. A chosen row that
// is no longer among the rows shown is no longer chosen; it is kept as gone,
// by its name, so the command the choice was made for says so instead of
// acting on whatever row stands in its place.
//
// Every screen that keeps a choice across its refresh does so through this
// class, and says so with one Keeper in its source; the program's list of
// them (keepers()) is made by the screens themselves.
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

class KeptChoice {
public:
    // One refresh or refill that keeps a choice, and the screens it serves
    // (their names in the screen catalogue). Made once, as a static object.
    class Keeper {
    public:
        Keeper(QString refresh, QStringList screens);
        Keeper(const Keeper&) = delete;
        Keeper& operator=(const Keeper&) = delete;
        const QString& refresh() const { return refresh_; }
        const QStringList& screens() const { return screens_; }

    private:
        QString refresh_;
        QStringList screens_;
    };
    // Every keeper of the program.
    static const std::vector<const Keeper*>& keepers();

    struct Row {
        qint64 index = 0;
        QString name;   // as the user knows the row: what a command names when it is gone
    };
    // Where the choice stands among the rows shown now, by position (-1: nowhere).
    struct Place {
        int current = -1;
        std::vector<int> chosen;
    };

    explicit KeptChoice(const Keeper& keeper) : keeper_(&keeper) {}
    const Keeper& keeper() const { return *keeper_; }

    // The user's choice, as the rows shown name it: the row stood on (0: none)
    // and the rows chosen. What was gone before is forgotten: the user chose anew.
    void take(qint64 current, std::vector<Row> chosen);
    // Nothing chosen, nothing gone.
    void clear() { take(0, {}); }

    // The choice over the rows shown now (their Indexes, in the order shown).
    // A chosen row no longer among them leaves the choice and is kept as gone;
    // the row stood on, gone, is simply no longer stood on.
    Place over(const std::vector<qint64>& shown);

    qint64 current() const { return current_; }
    const std::vector<Row>& chosen() const { return chosen_; }
    bool isChosen(qint64 index) const;
    // The chosen rows found gone by a refresh since the user chose them.
    const std::vector<Row>& gone() const { return gone_; }
    bool anyGone() const { return !gone_.empty(); }
    // The gone rows' names for a sentence: "A", "A and B", "A, B and C".
    QString goneNames() const;
    // The gone rows have been told: the choice is what is left of it.
    void goneTold() { gone_.clear(); }

private:
    const Keeper* keeper_;
    qint64 current_ = 0;
    std::vector<Row> chosen_, gone_;
};

} // namespace ui
