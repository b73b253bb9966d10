#pragma once
// Compact and repair of a database file: a new, compacted file is written
// beside it (named like it with its last character "N"), looked over, and
// only then put in the old one's place in one step. A file too damaged for
// the engine's own compaction is rebuilt from what can still be read.
#include "maintenance/DatabaseFiles.h"

namespace maintenance {

class CompactRepair {
public:
    explicit CompactRepair(QString source);

    // With every handle on the file closed. Success only once the compacted
    // file stands under the source's name and opens.
    Outcome run();

    QString siblingPath() const;
    // Tables whose rows could not all be read from a damaged file: what could
    // be read of them was kept, the rest is lost.
    const QStringList& tablesWithLostRows() const { return lost_; }
    bool rebuilt() const { return rebuilt_; }

    // Tests stop a run here ("taken", "copied", "verified", "replaced") to
    // see what each step leaves.
    std::function<void(const char* step)> afterStep;

private:
    void salvage(const QString& target);
    QString source_;
    QStringList lost_;
    bool rebuilt_ = false;
};

} // namespace maintenance
