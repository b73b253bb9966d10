#include "maintenance/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace maintenance {

Outcome runBackup(const BackupRequest& r)
{
    if (!r.database && !r.logo) return {Problem::NothingChosen, {}};
    if (samePlace(r.destination, r.programFolder)) return {Problem::ProgramFolder, r.destination};
    // The folder was there when it was picked: its drive or share is gone.
    if (!QFileInfo(r.destination).isDir()) return {Problem::DriveNotReady, r.destination};
    try {
        if (r.database) {
            const QString live = joinPath(r.programFolder, kDatabaseName);
            const QString target = joinPath(r.destination, kDatabaseName);
            if (samePlace(live, target)) return {Problem::ProgramFolder, r.destination};
            // Written beside the earlier backup and swapped in only once it
            // has been looked over: a failed backup never costs the last good one.
            const QString part = target + ".part";
            copyOnline(live, part, r.busyWaiting);
            const Outcome looked = inspectDatabase(part, allTables());
            if (!looked.ok()) {
                removeWorkFile(part);
                return {Problem::Failed, "The copy could not be verified: " + looked.detail};
            }
            flushToDisk(part);
            makeWritable(target);
            replaceFile(part, target);
        }
        if (r.logo) {
            const QString live = joinPath(r.programFolder, kLogoFolderName);
            QDir().mkpath(live);
            mirrorFiles(live, joinPath(r.destination, kLogoFolderName));
        }
    } catch (const FileWorkError& e) {
        if (r.database) removeWorkFile(joinPath(r.destination, kDatabaseName) + ".part");
        return {e.problem, e.detail};
    }
    return {};
}

} // namespace maintenance
