// Backup, restore and compact on real files: a copy taken while another
// handle writes, restores refused without a change, and compactions cut off
// at every step.
#include "data/Database.h"
#include "data/FileCheck.h"
#include "data/FileUse.h"
#include "maintenance/Backup.h"
#include "maintenance/CompactRepair.h"
#include "maintenance/Restore.h"
#include "support/BusyFile.h"
#include "support/DamagedFiles.h"
#include "support/OtherProgramWriting.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using namespace maintenance;
using testing_support::TestEnv;

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

QStringList clientNames(const QString& dbPath)
{
    auto db = data::Database::open(dbPath, false);
    QStringList out;
    for (const auto& r : db->rows("SELECT [Client Name] FROM Clients ORDER BY [Index]")) out << r[0].toString();
    return out;
}

void addClients(const QString& dbPath, const QStringList& names)
{
    auto db = data::Database::open(dbPath);
    for (const QString& n : names) db->execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {n});
}

// A program folder with its database and logo, and a backup folder beside it.
struct Folders {
    TestEnv env;
    QString program = env.folder() + "/program";
    QString backup = env.folder() + "/backup";
    QString live() const { return program + "/Dictalyne.mdb"; }
    QString liveLogo() const { return program + "/Logo"; }
    Folders()
    {
        QDir().mkpath(program);
        QDir().mkpath(backup);
        addClients(live(), {"Ann", "Bob"});
        writeFile(liveLogo() + "/live.png", "live logo");
    }
};

} // namespace

// ---------------------------------------------------------------- backup

TEST(Backup, ACopyTakenWhileAnotherHandleWritesHoldsEveryCommittedRow)
{
    Folders f;
    testing_support::addManyClients(f.live(), 100);
    std::atomic<int> committed{0};
    std::atomic<bool> failed{false};
    constexpr int kWrites = 150;
    // Another workstation: each transaction writes a client and its invoice.
    std::thread writer([&] {
        try {
            auto db = data::Database::open(f.live());
            for (int i = 0; i < kWrites; ++i) {
                data::Database::Transaction tx(*db);
                db->execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {QString("W%1").arg(i)});
                db->execute("INSERT INTO Invoices ([Invoice Number], [Client Name]) VALUES (?, ?)",
                            {QString("N%1").arg(i), QString("W%1").arg(i)});
                tx.commit();
                committed = i + 1;
            }
        } catch (...) {
            failed = true;
        }
    });
    while (committed < 20 && !failed) std::this_thread::yield();
    const int before = committed;
    // And a transaction of this workstation left open while the copy is taken.
    auto mine = data::Database::open(f.live());
    mine->execute("BEGIN");
    mine->execute("INSERT INTO Clients ([Client Name]) VALUES ('Uncommitted')");
    const Outcome o = runBackup({f.program, f.backup, true, false});
    mine->execute("ROLLBACK");
    writer.join();
    ASSERT_FALSE(failed);
    ASSERT_TRUE(o.ok()) << o.detail.toStdString();

    auto copy = data::Database::open(f.backup + "/Dictalyne.mdb", false);
    EXPECT_TRUE(data::checkFile(*copy, true).sound());
    const int writes = copy->scalar("SELECT count(*) FROM Clients WHERE [Client Name] LIKE 'W%'").toInt();
    EXPECT_GE(writes, before);
    EXPECT_EQ(copy->scalar("SELECT count(*) FROM Invoices").toInt(), writes);   // never half a transaction
    EXPECT_EQ(copy->scalar("SELECT count(*) FROM Clients").toInt(), 2 + 100 + writes);
    EXPECT_EQ(copy->scalar("SELECT count(*) FROM Clients WHERE [Client Name] = 'Uncommitted'").toInt(), 0);
    EXPECT_FALSE(QFile::exists(f.backup + "/Dictalyne.mdb.part"));
}

TEST(Backup, TheProgramFolderIsRefusedHoweverItIsWrittenAndTheLiveLogoStays)
{
    Folders f;
    ASSERT_TRUE(QFile::link(f.program, f.env.folder() + "/alias"));
    const QByteArray live = digest(f.live());
    for (const QString& dest : {f.program, f.program + "/", f.program + "/../program", f.env.folder() + "/alias"}) {
        for (auto [db, logo] : {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}}) {
            const Outcome o = runBackup({f.program, dest, db, logo});
            EXPECT_EQ(o.problem, Problem::ProgramFolder) << dest.toStdString();
        }
    }
    EXPECT_EQ(names(f.liveLogo()), QStringList{"live.png"});
    EXPECT_EQ(digest(f.live()), live);
    // The logo copy itself, asked to copy a folder onto itself, leaves it whole.
    EXPECT_EQ(mirrorFiles(f.liveLogo(), f.env.folder() + "/alias/Logo"), QStringList{"live.png"});
    EXPECT_EQ(names(f.liveLogo()), QStringList{"live.png"});
    EXPECT_EQ(runBackup({f.program, f.backup, false, false}).problem, Problem::NothingChosen);
}

TEST(Backup, TheBackupLogoFolderEndsHoldingExactlyTheLiveFilesAndKeepsItsSubfolders)
{
    Folders f;
    writeFile(f.liveLogo() + "/second.bmp", "second");
    writeFile(f.backup + "/Logo/old.png", "old");
    writeFile(f.backup + "/Logo/live.png", "stale");
    writeFile(f.backup + "/Logo/keep/inner.txt", "inner");
    QFile::setPermissions(f.backup + "/Logo/old.png", QFileDevice::ReadOwner);
    QFile::setPermissions(f.backup + "/Logo/live.png", QFileDevice::ReadOwner);
    ASSERT_TRUE(runBackup({f.program, f.backup, false, true}).ok());
    EXPECT_EQ(names(f.backup + "/Logo"), (QStringList{"live.png", "second.bmp"}));
    EXPECT_EQ(digest(f.backup + "/Logo/live.png"), digest(f.liveLogo() + "/live.png"));
    EXPECT_TRUE(QFile::exists(f.backup + "/Logo/keep/inner.txt"));
    EXPECT_FALSE(QFile::exists(f.backup + "/Dictalyne.mdb"));
    EXPECT_EQ(joinPath("/", "Logo"), "/Logo");
    EXPECT_EQ(joinPath("E:\\", "Logo"), "E:\\Logo");
    EXPECT_EQ(joinPath("/backup", "Logo"), "/backup/Logo");
}

// ---------------------------------------------------------------- restore

TEST(Restore, AFileThatIsNotASoundDatabaseOfThisProgramChangesNothing)
{
    Folders f;
    const QString chosen = f.backup + "/Dictalyne.mdb";
    struct Case { const char* name; Problem problem; std::function<void()> make; };
    const std::vector<Case> cases = {
        {"zero bytes", Problem::NotADatabase, [&] { writeFile(chosen, ""); }},
        {"text", Problem::NotADatabase, [&] { writeFile(chosen, QByteArray("minutes of the meeting\n").repeated(300)); }},
        {"empty database", Problem::NotADatabase, [&] {
             sqlite3* db = nullptr;
             sqlite3_open(chosen.toUtf8().constData(), &db);
             sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"foreign database", Problem::NotOurs, [&] {
             sqlite3* db = nullptr;
             sqlite3_open(chosen.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE Recipes (Name TEXT); INSERT INTO Recipes VALUES ('Soup')", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"damaged database", Problem::Damaged, [&] {
             addClients(chosen, {"Old"});
             testing_support::damageClientsPage(chosen, 300);
         }},
        {"missing", Problem::NotFound, [] {}},
    };
    const QByteArray live = digest(f.live());
    for (const Case& c : cases) {
        QFile::remove(chosen);
        c.make();
        const QByteArray chosenBytes = digest(chosen);
        EXPECT_EQ(checkRestoreSource(chosen, f.live()).problem, c.problem) << c.name;
        DatabaseRestore r(chosen, f.live());
        EXPECT_EQ(r.replace().problem, c.problem) << c.name;
        EXPECT_EQ(digest(f.live()), live) << c.name;
        EXPECT_EQ(digest(chosen), chosenBytes) << c.name;       // looking changes nothing either
        EXPECT_FALSE(QFile::exists(r.stagingPath())) << c.name;
        EXPECT_FALSE(QFile::exists(r.safetyPath())) << c.name;
    }
    EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
    // The live file itself, by another name, is never copied onto itself.
    ASSERT_TRUE(QFile::link(f.program, f.env.folder() + "/alias"));
    EXPECT_EQ(checkRestoreSource(f.env.folder() + "/alias/Dictalyne.mdb", f.live()).problem, Problem::SameFile);
}

TEST(Restore, AGoodBackupBringsBackExactlyItsRowsAndLogo)
{
    Folders f;
    ASSERT_TRUE(runBackup({f.program, f.backup, true, true}).ok());
    // Work goes on after the backup: a client added, one renamed, a new logo.
    addClients(f.live(), {"Cy"});
    data::Database::open(f.live())->execute("UPDATE Clients SET [Client Name] = 'Robert' WHERE [Client Name] = 'Bob'");
    QFile::remove(f.liveLogo() + "/live.png");
    writeFile(f.liveLogo() + "/new.png", "new logo");

    ASSERT_EQ(checkRestoreSource(backupDatabasePath(f.backup), f.live()).problem, Problem::None);
    DatabaseRestore r(backupDatabasePath(f.backup), f.live());
    ASSERT_TRUE(r.replace().ok());
    EXPECT_TRUE(QFile::exists(r.safetyPath()));     // kept until the restored file has opened
    EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
    r.keep();
    EXPECT_FALSE(QFile::exists(r.safetyPath()));

    QString first;
    ASSERT_TRUE(restoreLogo(backupLogoPath(f.backup), f.liveLogo(), &first).ok());
    EXPECT_EQ(first, "live.png");
    EXPECT_EQ(names(f.liveLogo()), QStringList{"live.png"});
    EXPECT_EQ(digest(f.liveLogo() + "/live.png"), digest(f.backup + "/Logo/live.png"));

    // Chosen as the backup's Logo folder itself, the logo is still found.
    EXPECT_EQ(backupLogoPath(f.backup + "/Logo"), f.backup + "/Logo");
    EXPECT_EQ(backupLogoPath(f.backup + "/logo"), f.backup + "/logo/Logo");
    EXPECT_EQ(restoreLogo(f.env.folder() + "/Logo", f.liveLogo(), &first).problem, Problem::LogoFolderMissing);
    // The chosen folder itself gone (its drive taken out) is not a missing logo folder.
    EXPECT_EQ(restoreLogo(f.env.folder() + "/nowhere/Logo", f.liveLogo(), &first).problem, Problem::DriveNotReady);
    QDir().mkpath(f.env.folder() + "/empty/Logo");
    EXPECT_EQ(restoreLogo(f.env.folder() + "/empty/Logo", f.liveLogo(), &first).problem, Problem::LogoFolderEmpty);
    EXPECT_EQ(names(f.liveLogo()), QStringList{"live.png"});
}

// A backup whose index no longer matches its rows (its pages all sound) is
// refused as damaged by the full check of the copy the restore made of it,
// the one that would take the live file's place; the live file stays as it
// was and the copy goes.
TEST(Restore, ABackupWhoseIndexDisagreesWithItsRowsIsRefusedOnItsCopy)
{
    Folders f;
    ASSERT_TRUE(runBackup({f.program, f.backup, true, false}).ok());
    const QString chosen = backupDatabasePath(f.backup);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(chosen.toUtf8().constData(), &db), SQLITE_OK);
        // The index on the client's name now claims to index the city.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                               "'CREATE UNIQUE INDEX [Clients Client Name] ON [Clients] ([City] COLLATE NOCASE)' "
                               "WHERE name = 'Clients Client Name'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray live = digest(f.live());
    DatabaseRestore r(chosen, f.live());
    QStringList steps;
    r.afterStep = [&](const char* step) { steps << step; };
    EXPECT_EQ(r.replace().problem, Problem::Damaged);
    EXPECT_EQ(steps, QStringList{"copied"});
    EXPECT_EQ(digest(f.live()), live);
    EXPECT_FALSE(QFile::exists(r.stagingPath()));
    EXPECT_FALSE(QFile::exists(r.safetyPath()));
    // Chosen in the dialog, the backup is refused before any screen closes.
    EXPECT_EQ(checkRestoreSource(chosen, f.live()).problem, Problem::Damaged);
}

TEST(Restore, HeldByAnotherHandleOrCutOffAtAnyStepTheLiveFileStaysAsItWas)
{
    Folders f;
    ASSERT_TRUE(runBackup({f.program, f.backup, true, false}).ok());
    addClients(f.live(), {"After Backup"});
    const QStringList now = clientNames(f.live());
    {
        auto other = data::Database::open(f.live());
        DatabaseRestore r(backupDatabasePath(f.backup), f.live());
        EXPECT_EQ(r.replace().problem, Problem::InUse);
        EXPECT_EQ(clientNames(f.live()), now);
    }
    for (const char* step : {"copied", "verified", "kept aside", "replaced"}) {
        DatabaseRestore r(backupDatabasePath(f.backup), f.live());
        r.afterStep = [step](const char* at) {
            if (QString(at) == step) throw std::runtime_error("cut off");
        };
        EXPECT_EQ(r.replace().problem, Problem::Failed) << step;
        EXPECT_EQ(clientNames(f.live()), now) << step;
        EXPECT_FALSE(QFile::exists(r.stagingPath())) << step;
        EXPECT_FALSE(QFile::exists(r.safetyPath())) << step;
    }
    // The restored file would not open: undo puts the live file back.
    DatabaseRestore r(backupDatabasePath(f.backup), f.live());
    ASSERT_TRUE(r.replace().ok());
    EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
    ASSERT_TRUE(r.undo().ok());
    EXPECT_EQ(clientNames(f.live()), now);
}

TEST(Restore, AnOlderBackupWithoutTheLaterTablesIsAccepted)
{
    Folders f;
    const QString old = f.backup + "/Dictalyne.mdb";
    addClients(old, {"Old"});
    {
        auto db = data::Database::open(old);
        for (auto t : {"Accounts", "Expenditures", "ExpendituresArchive"}) db->execute(QString("DROP TABLE [%1]").arg(t));
    }
    DatabaseRestore r(old, f.live());
    ASSERT_TRUE(r.replace().ok());
    auto db = data::Database::open(f.live());
    EXPECT_EQ(db->createMissingTables(), (QStringList{"Accounts", "Expenditures", "ExpendituresArchive"}));
}

// What a restore cut off leaves beside the live file, settled before the next
// start: the copy it set aside goes only where it is the live file's own bytes
// (the first part of them while the restore had not swapped yet, all of them
// once it had); any other copy may hold the only records the user had, and
// is kept under a name of its own.
// A backup put in the place of a file that cannot be opened names the file
// it kept aside only when there was one: with the file gone, no name of a
// copy that does not exist, and nothing left beside the restored file.
TEST(Restore, OverAnUnreadableFileNamesAKeptCopyOnlyWhenThereWasAFile)
{
    struct Case { const char* name; bool there; };
    for (const Case c : {Case{"a text file in its place", true}, Case{"the file gone", false}}) {
        SCOPED_TRACE(c.name);
        Folders f;
        ASSERT_TRUE(QFile::copy(f.live(), f.backup + "/Dictalyne.mdb"));
        QFile::remove(f.live());
        if (c.there) writeFile(f.live(), "Minutes of the meeting.");
        QString kept = "<not set>";
        ASSERT_TRUE(restoreOverUnreadable(f.backup + "/Dictalyne.mdb", f.live(), &kept).ok());
        EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
        if (c.there) {
            ASSERT_FALSE(kept.isEmpty());
            QFile k(kept);
            ASSERT_TRUE(k.open(QIODevice::ReadOnly)) << kept.toStdString();
            EXPECT_EQ(k.readAll(), "Minutes of the meeting.");
        } else {
            EXPECT_EQ(kept, QString());
        }
        EXPECT_EQ(names(f.program).filter("unreadable"), c.there ? QStringList{QFileInfo(kept).fileName()}
                                                                 : QStringList{});
    }
}

TEST(Restore, AnUnfinishedRestoresCopySetAsideGoesOnlyWhenItIsTheLiveFilesOwnBytes)
{
    using Found = UnfinishedRestore::Found;
    enum class Aside { FirstPart, Whole, FirstPartOneByteChanged, LongerThanLive, Empty };
    struct Case { const char* name; bool stagingLeft; Aside aside; Found found; bool kept; };
    const Case cases[] = {
        {"cut off setting the copy aside", true, Aside::FirstPart, Found::NotChanged, false},
        {"cut off before the swap, copy whole", true, Aside::Whole, Found::NotChanged, false},
        {"cut off before the swap, nothing written aside yet", true, Aside::Empty, Found::NotChanged, false},
        {"before the swap, a copy with other bytes", true, Aside::FirstPartOneByteChanged, Found::NotChanged, true},
        {"before the swap, a copy longer than the live file", true, Aside::LongerThanLive, Found::NotChanged, true},
        {"after the swap, a copy that is the restored file's first part", false, Aside::FirstPart, Found::Swapped, true},
        {"after the swap was given back, the copy whole", false, Aside::Whole, Found::NotChanged, false},
        {"after the swap, a copy with other bytes", false, Aside::FirstPartOneByteChanged, Found::Swapped, true},
    };
    // A database larger than two pieces of the byte comparison, written once.
    QByteArray live;
    {
        Folders many;
        testing_support::addManyClients(many.live(), 7000);
        QFile file(many.live());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        live = file.readAll();
    }
    ASSERT_GT(live.size(), 2 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        writeFile(f.live(), live);
        const DatabaseRestore names({}, f.live());
        if (c.stagingLeft) writeFile(names.stagingPath(), live.left(4096));
        QByteArray aside = live.left(live.size() / 2 + 100);
        switch (c.aside) {
        case Aside::FirstPart: break;
        case Aside::Whole: aside = live; break;
        case Aside::FirstPartOneByteChanged: aside[aside.size() - 1] = char(aside.back() ^ 0x5A); break;
        case Aside::LongerThanLive: aside = live + "more"; break;
        case Aside::Empty: aside.clear(); break;
        }
        writeFile(names.safetyPath(), aside);

        const UnfinishedRestore settled = settleUnfinishedRestore(f.live());
        EXPECT_EQ(settled.found, c.found);
        EXPECT_FALSE(QFile::exists(names.stagingPath()));
        EXPECT_FALSE(QFile::exists(names.safetyPath()));
        EXPECT_EQ(digest(f.live()), QCryptographicHash::hash(live, QCryptographicHash::Sha256));
        EXPECT_EQ(settled.kept.isEmpty(), !c.kept) << settled.kept.toStdString();
        if (c.kept) {
            EXPECT_EQ(QFileInfo(settled.kept).absolutePath(), f.program);
            EXPECT_EQ(digest(settled.kept), QCryptographicHash::hash(aside, QCryptographicHash::Sha256));
        }
        // Settled once: the next start finds nothing.
        EXPECT_EQ(settleUnfinishedRestore(f.live()).found, Found::Nothing);
    }
}

// ---------------------------------------------------------------- compact and repair

TEST(CompactRepair, CutOffAtEachStepTheDatabaseOpensWithAllItsRows)
{
    Folders f;
    testing_support::addManyClients(f.live(), 400);
    data::Database::open(f.live())->execute("DELETE FROM Clients WHERE [Client Name] LIKE 'Client 01%'");
    const QStringList rows = clientNames(f.live());
    const qint64 before = QFileInfo(f.live()).size();
    for (const char* step : {"taken", "copied", "verified", "replaced"}) {
        CompactRepair c(f.live());
        c.afterStep = [step](const char* at) {
            if (QString(at) == step) throw std::runtime_error("cut off");
        };
        EXPECT_EQ(c.run().problem, Problem::Failed) << step;
        EXPECT_EQ(clientNames(f.live()), rows) << step;
        EXPECT_FALSE(QFile::exists(c.siblingPath())) << step;
    }
    // A sibling left by a run killed outright is no obstacle.
    writeFile(f.program + "/Dictalyne.mdN", "half a file");
    CompactRepair c(f.live());
    EXPECT_EQ(c.siblingPath(), f.program + "/Dictalyne.mdN");
    const Outcome o = c.run();
    ASSERT_TRUE(o.ok()) << o.detail.toStdString();
    EXPECT_FALSE(c.rebuilt());
    EXPECT_EQ(clientNames(f.live()), rows);
    EXPECT_LT(QFileInfo(f.live()).size(), before);
    EXPECT_FALSE(QFile::exists(c.siblingPath()));
}

TEST(CompactRepair, ASourceGoneWithASoundSiblingIsTheSiblingPutInPlace)
{
    Folders f;
    const QStringList rows = clientNames(f.live());
    ASSERT_TRUE(QFile::rename(f.live(), f.program + "/Dictalyne.mdN"));
    CompactRepair c(f.live());
    ASSERT_TRUE(c.run().ok());
    EXPECT_EQ(clientNames(f.live()), rows);
    EXPECT_FALSE(QFile::exists(c.siblingPath()));
}

// A compaction under way elsewhere (it holds the file alone) keeps the file
// it is writing: the settling at a start leaves it to that run.
TEST(CompactRepair, TheSettlingOfAnUnfinishedCompactionLeavesOneUnderWayAlone)
{
    Folders f;
    const QString sibling = f.program + "/Dictalyne.mdN";
    writeFile(sibling, "being written");
    {
        auto running = data::FileUse::take(f.live(), data::FileUse::Mode::Exclusive);
        ASSERT_TRUE(running);
        EXPECT_EQ(settleUnfinishedCompact(f.live()).found, UnfinishedCompact::Found::Nothing);
        EXPECT_TRUE(QFile::exists(sibling));
    }
    EXPECT_EQ(settleUnfinishedCompact(f.live()).found, UnfinishedCompact::Found::Removed);
    EXPECT_FALSE(QFile::exists(sibling));
    EXPECT_EQ(settleUnfinishedCompact(f.live()).found, UnfinishedCompact::Found::Nothing);
    // The database gone and the file beside it unsound: nothing is put in its
    // place, and that file stays to be looked at.
    ASSERT_TRUE(QFile::rename(f.live(), f.program + "/elsewhere.mdb"));
    writeFile(sibling, "half a file");
    EXPECT_EQ(settleUnfinishedCompact(f.live()).found, UnfinishedCompact::Found::LeftUnsound);
    EXPECT_FALSE(QFile::exists(f.live()));
    EXPECT_TRUE(QFile::exists(sibling));
}

TEST(CompactRepair, AFileHeldElsewhereIsNotTouched)
{
    Folders f;
    auto other = data::Database::open(f.live());
    const QByteArray bytes = digest(f.live());
    CompactRepair c(f.live());
    EXPECT_EQ(c.run().problem, Problem::InUse);
    EXPECT_EQ(digest(f.live()), bytes);
    EXPECT_FALSE(QFile::exists(c.siblingPath()));
}

TEST(CompactRepair, ADamagedFileIsRebuiltFromWhatCanBeReadAndSaysWhatWasLost)
{
    Folders f;
    data::Database::open(f.live())->execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('A-1')");
    testing_support::damageClientsPage(f.live(), 400);
    const QByteArray damaged = digest(f.live());

    // Cut off before the swap, the damaged file is as it was and nothing
    // is left beside it.
    for (const char* step : {"copied", "verified", "kept"}) {
        CompactRepair c(f.live());
        c.afterStep = [step](const char* at) {
            if (QString(at) == step) throw std::runtime_error("cut off");
        };
        EXPECT_EQ(c.run().problem, Problem::Failed) << step;
        EXPECT_EQ(digest(f.live()), damaged) << step;
        EXPECT_EQ(QDir(f.program).entryList({"*damaged*", "*.mdN"}, QDir::Files), QStringList{}) << step;
    }

    CompactRepair c(f.live());
    const Outcome o = c.run();
    ASSERT_TRUE(o.ok()) << o.detail.toStdString();
    EXPECT_TRUE(c.rebuilt());
    ASSERT_EQ(c.losses().size(), 1);
    EXPECT_EQ(c.losses().first().table, "Clients");
    // The damaged file stands beside the repaired one, unchanged.
    ASSERT_FALSE(c.keptOriginal().isEmpty());
    EXPECT_EQ(QFileInfo(c.keptOriginal()).absolutePath(), f.program);
    EXPECT_EQ(digest(c.keptOriginal()), damaged);
    auto db = data::Database::open(f.live(), false);
    EXPECT_TRUE(data::checkFile(*db, true).sound());
    EXPECT_EQ(db->scalar("SELECT [Invoice Number] FROM Invoices").toString(), "A-1");
    const int kept = db->scalar("SELECT count(*) FROM Clients").toInt();
    EXPECT_GT(kept, 300);
    EXPECT_LT(kept, 402);
    // The name index still counts the rows the table's page lost.
    EXPECT_EQ(c.losses().first().rows, 402 - kept);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Clients WHERE [Client Name] = 'Ann'").toInt(), 1);
    // Keys handed out before are not handed out again.
    db->execute("INSERT INTO Clients ([Client Name]) VALUES ('New')");
    EXPECT_GT(db->lastInsertId(), 402);
}

namespace {
void cutFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}
} // namespace

TEST(CompactRepair, ATruncatedFileIsRebuiltAndTheOriginalKeptBesideIt)
{
    // Cut at several places: past the schema, inside the rows, a few pages in.
    for (const double kept : {0.9, 0.6, 0.3}) {
        SCOPED_TRACE(kept);
        Folders f;
        data::Database::open(f.live())->execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('A-1')");
        testing_support::addManyClients(f.live(), 400);
        const qint64 whole = QFileInfo(f.live()).size();
        const qint64 cut = (qint64(whole * kept) / 4096) * 4096;
        cutFile(f.live(), cut);
        const QByteArray damaged = digest(f.live());

        CompactRepair c(f.live());
        const Outcome o = c.run();
        ASSERT_TRUE(o.ok()) << o.detail.toStdString();
        EXPECT_TRUE(c.rebuilt());
        const auto clients = std::find_if(c.losses().begin(), c.losses().end(),
                                          [](const Loss& l) { return l.table == "Clients"; });
        ASSERT_NE(clients, c.losses().end());
        // The damaged file as it was stands beside the repaired one.
        ASSERT_FALSE(c.keptOriginal().isEmpty());
        EXPECT_EQ(QFileInfo(c.keptOriginal()).absolutePath(), f.program);
        EXPECT_EQ(digest(c.keptOriginal()), damaged);
        auto db = data::Database::open(f.live(), false);
        EXPECT_TRUE(data::checkFile(*db, true).sound());
        EXPECT_EQ(db->scalar("SELECT count(*) FROM Invoices").toInt(), 1);
        const qint64 rows = db->scalar("SELECT count(*) FROM Clients").toLongLong();
        if (clients->rows >= 0) EXPECT_EQ(rows + clients->rows, 402);
        // Every table of the program is there to work on.
        EXPECT_EQ(db->createMissingTables(), QStringList{});
    }
}

TEST(CompactRepair, ARebuildHandsOutNoKeyAgainEvenWhenTheLastRowsWereDeleted)
{
    // The newest clients were deleted before the file was damaged: the keys
    // they had stay handed out after the rebuild, beyond any row that is left.
    Folders f;
    testing_support::damageClientsPage(f.live(), 400);
    // Past the damaged page, so the deletion reads nothing damaged.
    data::Database::open(f.live(), false)->execute("DELETE FROM Clients WHERE [Index] > 396");
    qint64 handedOut;
    {
        auto db = data::Database::open(f.live(), false);
        handedOut = db->scalar("SELECT seq FROM sqlite_sequence WHERE name = 'Clients'").toLongLong();
    }
    CompactRepair c(f.live());
    const Outcome o = c.run();
    ASSERT_TRUE(o.ok()) << o.detail.toStdString();
    ASSERT_TRUE(c.rebuilt());
    auto db = data::Database::open(f.live(), false);
    const qint64 highest = db->scalar("SELECT max([Index]) FROM Clients").toLongLong();
    ASSERT_LT(highest, handedOut);
    db->execute("INSERT INTO Clients ([Client Name]) VALUES ('New')");
    EXPECT_EQ(db->lastInsertId(), handedOut + 1);
}

TEST(CompactRepair, TablesWhoseEntriesAreSpoiledAreNamedAsLostAndTheRestIsKept)
{
    Folders f;
    {
        auto db = data::Database::open(f.live());
        db->execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('A-1')");
        db->execute("INSERT INTO Payments ([Payment]) VALUES (10000)");
        // A table of the user's own, beside the program's.
        db->execute("CREATE TABLE [Kept Notes] (Note TEXT)");
        db->execute("INSERT INTO [Kept Notes] VALUES ('call back')");
    }
    testing_support::garbleTableEntry(f.live(), "Kept Notes");
    testing_support::garbleTableEntry(f.live(), "Payments");
    const QByteArray damaged = digest(f.live());

    CompactRepair c(f.live());
    const Outcome o = c.run();
    ASSERT_TRUE(o.ok()) << o.detail.toStdString();
    EXPECT_TRUE(c.rebuilt());
    QStringList lost;
    for (const Loss& l : c.losses()) lost << l.table;
    lost.sort();
    EXPECT_EQ(lost, (QStringList{"Kept Notes", "Payments"}));
    EXPECT_EQ(digest(c.keptOriginal()), damaged);
    auto db = data::Database::open(f.live(), false);
    EXPECT_TRUE(data::checkFile(*db, true).sound());
    EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(db->scalar("SELECT [Invoice Number] FROM Invoices").toString(), "A-1");
    // The program's table is there again, empty, to work on.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Payments").toInt(), 0);
    EXPECT_EQ(db->createMissingTables(), QStringList{});
}

// An index lost with its table's spoiled entry has the program's own indexes
// made again. One of them that the rows refuse stops the repair, as an index
// of the file's own does: the repaired file would otherwise take a second
// client of one name without a word.
TEST(CompactRepair, TheProgramsOwnIndexesAreMadeAgainAndOneTheRowsRefuseStopsTheRepair)
{
    for (const bool twoOfOneName : {false, true}) {
        SCOPED_TRACE(twoOfOneName);
        Folders f;
        {
            auto db = data::Database::open(f.live());
            db->execute("CREATE TABLE [Kept Notes] (Note TEXT)");
            db->execute("CREATE INDEX [Kept Notes Note] ON [Kept Notes] (Note)");
            db->execute("DROP INDEX [Clients Client Name]");
            if (twoOfOneName) db->execute("INSERT INTO Clients ([Client Name]) VALUES ('ann')");
        }
        testing_support::garbleTableEntry(f.live(), "Kept Notes");
        const QByteArray damaged = digest(f.live());

        CompactRepair c(f.live());
        const Outcome o = c.run();
        if (twoOfOneName) {
            // Told as the damage it stopped on, in the engine's words.
            EXPECT_EQ(o.problem, Problem::Damaged) << o.detail.toStdString();
            EXPECT_TRUE(o.detail.contains("UNIQUE", Qt::CaseInsensitive)) << o.detail.toStdString();
            EXPECT_EQ(digest(f.live()), damaged);
            EXPECT_EQ(QDir(f.program).entryList({"*damaged*", "*.mdN"}, QDir::Files), QStringList{});
            continue;
        }
        ASSERT_TRUE(o.ok()) << o.detail.toStdString();
        ASSERT_TRUE(c.rebuilt());
        auto db = data::Database::open(f.live(), false);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Clients Client Name'")
                      .toInt(),
                  1);
        EXPECT_EQ(clientNames(f.live()), (QStringList{"Ann", "Bob"}));
    }
}

TEST(CompactRepair, NoMarkOfUseStaysBesideTheFileItWorkedOn)
{
    // A copy in a folder of its own, as a user compacts a backup.
    Folders f;
    const QString copy = f.backup + "/Dictalyne.mdb";
    ASSERT_TRUE(QFile::copy(f.live(), copy));
    const QString mark = copy + "-inuse";
    CompactRepair c(copy);
    ASSERT_TRUE(c.run().ok());
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(names(f.backup), QStringList{"Dictalyne.mdb"});
}

// ---------------------------------------------------------------- a full disk

namespace {
// Files written past `bytes` fail as on a full disk, while it lives.
struct DiskFullAt {
    rlimit was{};
    explicit DiskFullAt(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);   // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &was);
        rlimit now = was;
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~DiskFullAt() { setrlimit(RLIMIT_FSIZE, &was); }
};
} // namespace

// Each upkeep step that fails for want of room leaves both folders as they
// were: the part it wrote and that part's journal go with the failure, not
// at the next run.
TEST(DiskFull, EachUpkeepThatRunsOutOfRoomLeavesNoFileBehind)
{
    Folders f;
    testing_support::addManyClients(f.live(), 3000);
    ASSERT_GT(QFileInfo(f.live()).size(), 256 * 1024);
    ASSERT_TRUE(runBackup({f.program, f.backup, true, false}).ok());
    addClients(f.live(), {"After Backup"});
    const QStringList program = names(f.program), backup = names(f.backup);
    const QStringList rows = clientNames(f.live());

    {
        DiskFullAt full(64 * 1024);
        EXPECT_FALSE(runBackup({f.program, f.backup, true, false}).ok());
    }
    EXPECT_EQ(names(f.backup), backup);
    {
        DiskFullAt full(64 * 1024);
        DatabaseRestore r(backupDatabasePath(f.backup), f.live());
        EXPECT_FALSE(r.replace().ok());
    }
    EXPECT_EQ(names(f.program), program);
    EXPECT_EQ(clientNames(f.live()), rows);
    {
        DiskFullAt full(64 * 1024);
        CompactRepair c(f.live());
        EXPECT_FALSE(c.run().ok());
    }
    EXPECT_EQ(names(f.program), program);
    EXPECT_EQ(clientNames(f.live()), rows);
}


// ---------------------------------------------------------------- another program writing

using OtherProgram = testing_support::OtherProgramWriting;

// The upkeep that replaces the live file holds it alone from its copy to its
// swap, so another program's write is never committed into the file put
// aside; the one that only copies it takes what is committed. Every run
// either waits until the other program has let go, or refuses saying so:
// the other program's commit then lands in the file the program uses.
TEST(AnotherProgram, ItsWriteUnderWayIsNeverLostToAnUpkeepThatSaysItSucceeded)
{
    enum class Upkeep { Compact, Restore, Backup };
    struct Case {
        const char* name;
        Upkeep upkeep;
        const char* hold;
        bool letsGo;         // it commits while the upkeep waits
        bool waits;          // the upkeep has to wait for it
    };
    const char* write = "BEGIN IMMEDIATE";   // others may still read
    const char* all = "BEGIN EXCLUSIVE";     // nobody else may read
    const Case cases[] = {
        {"compact, a write held on", Upkeep::Compact, write, false, true},
        {"compact, a write let go", Upkeep::Compact, write, true, true},
        {"compact, the file held whole", Upkeep::Compact, all, false, true},
        {"restore, a write held on", Upkeep::Restore, write, false, true},
        {"restore, a write let go", Upkeep::Restore, write, true, true},
        {"restore, the file held whole", Upkeep::Restore, all, false, true},
        // A copy reads what is committed while another program writes.
        {"backup, a write held on", Upkeep::Backup, write, false, false},
        {"backup, the file held whole", Upkeep::Backup, all, false, true},
        {"backup, the file held whole and let go", Upkeep::Backup, all, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        ASSERT_TRUE(runBackup({f.program, f.backup, true, false}).ok());
        addClients(f.live(), {"After Backup"});
        const QStringList before = clientNames(f.live());
        const QByteArray bytes = digest(f.live());
        OtherProgram other(f.live(), c.hold);
        int asked = 0;
        int committedInWait = -1;
        // The user's wait: the other program commits at the first ask, or the
        // wait ends at the third.
        const BusyWaiting waiting = [&] {
            ++asked;
            if (c.letsGo && committedInWait < 0) committedInWait = other.commit();
            return c.letsGo || asked < 3;
        };
        Outcome o;
        switch (c.upkeep) {
        case Upkeep::Compact: {
            CompactRepair run(f.live());
            run.busyWaiting = waiting;
            o = run.run();
            break;
        }
        case Upkeep::Restore: {
            DatabaseRestore run(backupDatabasePath(f.backup), f.live());
            run.busyWaiting = waiting;
            o = run.replace();
            if (o.ok()) run.keep();
            break;
        }
        case Upkeep::Backup: o = runBackup({f.program, f.backup, true, false, waiting}); break;
        }
        EXPECT_EQ(asked > 0, c.waits);
        if (!c.letsGo && c.waits) {
            // Refused, and said why: nothing was changed.
            EXPECT_EQ(o.problem, Problem::Busy) << o.detail.toStdString();
            EXPECT_EQ(digest(f.live()), bytes);
            EXPECT_EQ(clientNames(f.backup + "/Dictalyne.mdb"), (QStringList{"Ann", "Bob"}));
        } else {
            ASSERT_TRUE(o.ok()) << o.detail.toStdString();
        }
        if (c.letsGo) {
            EXPECT_EQ(committedInWait, SQLITE_OK);
        } else {
            ASSERT_EQ(other.commit(), SQLITE_OK);
        }
        // Where the other program's row is now: in the file the program uses,
        // but where a restore, run after the commit, put the backup in its place.
        QStringList live = before;
        live << "Other program";
        if (c.upkeep == Upkeep::Restore && o.ok()) live = QStringList{"Ann", "Bob"};
        EXPECT_EQ(clientNames(f.live()), live);
        if (c.upkeep == Upkeep::Backup && o.ok())
            EXPECT_EQ(clientNames(f.backup + "/Dictalyne.mdb").contains("Other program"), c.letsGo);
    }
}

// While an upkeep waits for another program that reads the file, the
// program's windows go on (the wait lets their events run), and with them
// this program's own reads of the file (a screen shown again, a timer's
// look): the upkeep holds nothing of the file between its tries, so they go
// through at once instead of waiting on the upkeep that waits on them.
TEST(AnotherProgram, ItsReadWaitedForLetsThisProgramsOwnReadsThrough)
{
    using testing_support::HeldFile;
    struct Case {
        const char* name;
        std::function<Outcome(const QString&, const BusyWaiting&)> wait;
    };
    const Case cases[] = {
        {"the look before the screens close", [](const QString& path, const BusyWaiting& waiting) {
             return waitUntilFree(path, waiting);
         }},
        {"the hold of the file alone for the run", [](const QString& path, const BusyWaiting& waiting) {
             FileConnection c(path, SQLITE_OPEN_READWRITE);
             c.setBusyWaiting(waiting);
             try {
                 c.holdAlone();
             } catch (const FileWorkError& e) {
                 return Outcome{e.problem, e.detail};
             }
             return Outcome{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        HeldFile reader(f.live(), HeldFile::Hold::Read);
        ASSERT_TRUE(reader.holding());
        auto own = data::Database::open(f.live(), false);
        // A read that meets a lock fails at once: what it met is seen, not waited out.
        own->setBusyWait(0);
        int asked = 0;
        int clients = -1;
        QString readFailed;
        const BusyWaiting waiting = [&] {
            if (++asked == 1) {
                try {
                    clients = own->scalar("SELECT count(*) FROM Clients").toInt();
                } catch (const data::DbError& e) {
                    readFailed = e.text();
                }
                reader.letGo();
            }
            return asked < 3;
        };
        const Outcome o = c.wait(f.live(), waiting);
        EXPECT_TRUE(readFailed.isEmpty()) << readFailed.toStdString();
        EXPECT_EQ(clients, 2);
        EXPECT_TRUE(o.ok()) << o.detail.toStdString();
        EXPECT_EQ(asked, 1);
    }
}

// Another program that begins its write once the upkeep holds the file, at
// any step between the hold and the swap, is turned away at once (its own
// engine says the file is busy), never let into the file the swap puts aside:
// what the other program was told is written is in the file the program
// uses. Once the upkeep has let go, its write goes through into the new file.
TEST(AnotherProgram, AWriteBegunWhileTheUpkeepHoldsTheFileIsTurnedAwayNeverLost)
{
    enum class Upkeep { Compact, Restore };
    struct Case {
        const char* name;
        Upkeep upkeep;
        const char* step;   // where the other program tries its write
    };
    const Case cases[] = {
        {"compact, the file just taken", Upkeep::Compact, "taken"},
        {"compact, the copy written", Upkeep::Compact, "copied"},
        {"compact, the copy looked over", Upkeep::Compact, "verified"},
        {"compact, just before the swap", Upkeep::Compact, "kept"},
        {"restore, the copy written", Upkeep::Restore, "copied"},
        {"restore, the copy looked over", Upkeep::Restore, "verified"},
        {"restore, just before the swap", Upkeep::Restore, "kept aside"},
    };
    // One statement of another program that does not wait: its result code.
    auto otherProgramWrites = [](const QString& path, const char* name) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 0);
            const QByteArray sql = QByteArray("INSERT INTO Clients ([Client Name]) VALUES ('") + name + "')";
            rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return rc & 0xff;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        ASSERT_TRUE(runBackup({f.program, f.backup, true, false}).ok());
        addClients(f.live(), {"After Backup"});
        const QStringList before = clientNames(f.live());
        int triedAtStep = -1;
        const auto atStep = [&](const char* step) {
            if (QByteArray(step) == c.step) triedAtStep = otherProgramWrites(f.live(), "Late writer");
        };
        Outcome o;
        if (c.upkeep == Upkeep::Compact) {
            CompactRepair run(f.live());
            run.afterStep = atStep;
            o = run.run();
        } else {
            DatabaseRestore run(backupDatabasePath(f.backup), f.live());
            run.afterStep = atStep;
            o = run.replace();
            if (o.ok()) run.keep();
        }
        ASSERT_TRUE(o.ok()) << o.detail.toStdString();
        EXPECT_EQ(triedAtStep, SQLITE_BUSY);
        const QStringList after = c.upkeep == Upkeep::Compact ? before : QStringList{"Ann", "Bob"};
        EXPECT_EQ(clientNames(f.live()), after);
        // Let go: the other program's write goes into the file now in use.
        EXPECT_EQ(otherProgramWrites(f.live(), "Once let go"), SQLITE_OK);
        EXPECT_EQ(clientNames(f.live()), QStringList(after) << "Once let go");
    }
}
