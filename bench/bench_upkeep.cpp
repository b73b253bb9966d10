// The database upkeep on a busy office's file, step by step: the checked
// online backup (the copy, the look over the copy), the restore (the look
// over the backup, the copy, the look over the copy, the copy of the live
// file kept aside) and the compaction, each printed with its wall and
// processor time.
//
//   bench_upkeep FILE   FILE: a file bench_lists --write made (copied, never changed)
#include "BenchTiming.h"
#include "BenchWorkstation.h"

#include "maintenance/Backup.h"
#include "maintenance/CompactRepair.h"
#include "maintenance/DatabaseFiles.h"
#include "maintenance/Restore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

void timed(const char* what, const std::function<void()>& step)
{
    QElapsedTimer t;
    const double cpu = bench::processorMs();
    t.start();
    step();
    std::printf("%-44s %9.1f ms  cpu %9.1f ms\n", what, double(t.nsecsElapsed()) / 1e6, bench::processorMs() - cpu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_upkeep FILE\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    std::printf("load average %.2f, file %s, %.0f MB\n", bench::loadAverage(), qPrintable(source),
                QFileInfo(source).size() / 1048576.0);
    QTemporaryDir program, backup;
    const QString live = program.path() + "/" + maintenance::kDatabaseName;
    QFile::copy(source, live);
    QDir(program.path()).mkpath("Logo");

    maintenance::Outcome out;
    timed("backup: the whole command", [&] {
        out = maintenance::runBackup({program.path(), backup.path(), true, false});
    });
    if (!out.ok()) std::printf("  refused: %s\n", qPrintable(out.detail));
    const QString copy = backup.path() + "/" + maintenance::kDatabaseName;
    timed("  of which: the online copy alone", [&] { maintenance::copyOnline(live, copy + ".again"); });
    timed("  of which: the look over the copy", [&] { maintenance::inspectDatabase(copy, {}); });
    timed("  of which: the copy flushed to disk", [&] { maintenance::flushToDisk(copy + ".again"); });

    maintenance::DatabaseRestore restore(copy, live);
    QElapsedTimer step;
    restore.afterStep = [&](const char* what) {
        std::printf("  restore step \"%s\" after %9.1f ms\n", what, double(step.nsecsElapsed()) / 1e6);
    };
    timed("restore: the whole replace", [&] {
        step.start();
        out = restore.replace();
    });
    if (!out.ok()) std::printf("  refused: %s\n", qPrintable(out.detail));
    restore.keep();

    timed("compact and repair", [&] {
        maintenance::CompactRepair c(live);
        c.run();
    });
    return 0;
}
