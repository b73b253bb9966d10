#pragma once
// Compact and repair of a database file: a new, compacted file is written
// beside it (named like it with its last character "N"), looked over, and
// only then put in the old one's place in one step. A file too damaged for
// the engine's own compaction is rebuilt from what can still be read; when
// that loses rows the damaged file is kept, unchanged, beside the new one.
#include "maintenance/DatabaseFiles.h"

#include <QHash>
#include <QList>

namespace maintenance {

// Rows of one table of a damaged file that could not be read.
struct Loss {
    QString table;      // empty: tables whose entries in the file's list could not be read, names unknown
    qint64 rows = -1;   // how many; -1 where the file cannot tell
};

class CompactRepair {
public:
    explicit CompactRepair(QString source);

    // What refuses the run before it touches anything, looked at while the
    // program still holds the file: its drive or folder cannot be reached
    // (DriveNotReady), or neither the file nor a sound compacted copy of a
    // run cut off is there (NotFound). Who holds the file is the caller's to
    // look at.
    Outcome check() const;
    // With every handle on the file closed. Success only once the compacted
    // file stands under the source's name and opens. The file is held alone
    // from before it is read until the compacted file has taken its place;
    // Busy, with nothing changed, when another program keeps it past the
    // wait.
    Outcome run();
    // How the run waits while another program holds the file (empty: the
    // engine's plain wait).
    BusyWaiting busyWaiting;

    QString siblingPath() const;
    // Tables whose rows could not all be read from a damaged file: what could
    // be read of them was kept, the rest is lost.
    const QList<Loss>& losses() const { return losses_; }
    // Where the damaged file was kept, unchanged, when the repair lost rows.
    const QString& keptOriginal() const { return kept_; }
    bool rebuilt() const { return rebuilt_; }

    // Tests stop a run here ("taken", "copied", "verified", "kept",
    // "replaced") to see what each step leaves.
    std::function<void(const char* step)> afterStep;

private:
    // Writes what can be read into `target`; the tables it holds.
    QStringList salvage(FileConnection& from, const QString& target, const QHash<QString, qint64>& counts);
    QString keptName() const;
    QString source_;
    QList<Loss> losses_;
    QString kept_;
    bool rebuilt_ = false;
};

// What a compaction cut off (the program closed, the computer stopped) left
// beside the live file, settled before the next start opens the file.
struct UnfinishedCompact {
    enum class Found {
        Nothing,      // no compaction was cut off (or one is under way elsewhere: its files are left to it)
        Removed,      // the live file is as it was; the compacted file being written went, with its journal
        PutInPlace,   // the live file was gone and the compacted file, sound, has taken its name
        NotPutInPlace,   // the live file was gone and the compacted file could not take its name
        LeftUnsound,     // the live file was gone and the compacted file is not sound: it is left where it is
        NotRemoved,      // the live file is as it was; the compacted file being written could not be removed
    };
    Found found = Found::Nothing;
    QString sibling;   // the compacted file's path
    QString detail;    // the file system's words, when it could not be put in place
};
// The compacted file never holds the user's only records while the live file
// stands (the run replaces the live file with it in one step, last of all), so
// it goes; a live file gone with a sound compacted file beside it is that
// file put in its place. Nothing is touched while another workstation has
// the file for upkeep.
UnfinishedCompact settleUnfinishedCompact(const QString& liveFile);

} // namespace maintenance
