// The look over a database file when it opens: damage, missing columns, and
// the mark that tells upkeep who else holds the file.
#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/FileCheck.h"
#include "data/FileUse.h"
#include "data/Recordset.h"
#include "support/DamagedFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace data;
using testing_support::TestEnv;

TEST(FileCheck, ASoundFileHasNothingToTell)
{
    TestEnv env;
    auto db = Database::open(env.dbPath());
    const FileCheck c = checkFile(*db, true);
    EXPECT_TRUE(c.sound());
    EXPECT_TRUE(c.describe().isEmpty());
    EXPECT_EQ(c.describe({"Accounts"}), "These tables were missing from the database file and have been created empty:\n"
                                        "    Accounts");
}

TEST(FileCheck, ADamagedPageOfClientsNamesClientsAndNothingElse)
{
    TestEnv env;
    Database::open(env.dbPath())->execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('A-1')");
    testing_support::damageClientsPage(env.dbPath(), 300);

    auto db = Database::open(env.dbPath());   // the schema page is whole: the file opens
    for (bool thorough : {false, true}) {
        const FileCheck c = checkFile(*db, thorough);
        EXPECT_FALSE(c.sound());
        EXPECT_FALSE(c.problems.isEmpty());
        EXPECT_EQ(c.unreadableTables, QStringList{"Clients"});
        EXPECT_TRUE(c.describe().contains("could not be read in full")) << c.describe().toStdString();
        EXPECT_TRUE(c.describe().contains("Clients"));
    }
    EXPECT_EQ(db->scalar("SELECT [Invoice Number] FROM Invoices").toString(), "A-1");
}

TEST(FileCheck, AMissingColumnIsFoundAndEverySaveNamesIt)
{
    TestEnv env;
    Database::open(env.dbPath())->execute("INSERT INTO Clients ([Client Name], Fax) VALUES ('Ann', '555')");
    testing_support::dropColumnByRebuild(env.dbPath(), "Clients", "Fax");
    auto db = Database::open(env.dbPath());
    const FileCheck c = checkFile(*db);
    EXPECT_EQ(c.missingColumns, QStringList{"Clients: Fax"});
    EXPECT_TRUE(c.unreadableTables.isEmpty());
    EXPECT_TRUE(c.describe().contains("Clients: Fax"));

    const QString cause = "The column \"Fax\" is missing from the table Clients of the database file.";
    auto expectCause = [&](const std::function<void()>& save) {
        try {
            save();
            ADD_FAILURE() << "the save did not fail";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::FieldNotFound);
            EXPECT_EQ(e.text(), cause);
        }
    };
    expectCause([&] {
        Recordset rs(db, "Select * From Clients order by [Client Name]");
        rs.edit();
        rs.setField("Fax", "556");
    });
    expectCause([&] { db->execute("UPDATE Clients SET [Fax] = ? WHERE [Index] = 1", {"556"}); });
    expectCause([&] { db->execute("INSERT INTO Clients ([Client Name], Fax) VALUES (?, ?)", {"Bob", "1"}); });
    // A column the program never had keeps the engine's own words.
    try {
        db->execute("UPDATE Clients SET [Shoe Size] = 1");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_NE(e.number(), err::FieldNotFound);
    }
}

TEST(FileUse, UpkeepTakesTheFileOnlyWhenNoHandleHoldsItAndKeepsOthersOut)
{
    TestEnv env;
    auto a = Database::open(env.dbPath());
    auto b = Database::open(env.dbPath());
    EXPECT_EQ(FileUse::take(env.dbPath(), FileUse::Mode::Exclusive), nullptr);
    a.reset();
    EXPECT_EQ(FileUse::take(env.dbPath(), FileUse::Mode::Exclusive), nullptr);
    b.reset();
    auto mine = FileUse::take(env.dbPath(), FileUse::Mode::Exclusive);
    ASSERT_NE(mine, nullptr);
    try {
        Database::open(env.dbPath());
        ADD_FAILURE() << "opened while taken for upkeep";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::FileInUse);
    }
    mine.reset();
    EXPECT_NO_THROW(Database::open(env.dbPath()));
}

// Every user who starts the program from the folder takes the same marks:
// whatever this user's umask, a mark made is open to every user.
TEST(FileUse, EveryMarkIsMadeSoEveryUserOfTheFolderCanTakeIt)
{
    TestEnv env;
    const mode_t before = ::umask(077);
    auto use = FileUse::take(env.dbPath(), FileUse::Mode::Shared, "ALPHA");
    auto copy = FileUse::takeProgramCopy(env.dbPath(), "ALPHA");
    ::umask(before);
    ASSERT_NE(use, nullptr);
    ASSERT_NE(copy, nullptr);
    for (const QString& mark : {FileUse::markPath(env.dbPath()), FileUse::markPath(env.dbPath()) + ".ALPHA",
                                FileUse::programCopyPath(env.dbPath(), "ALPHA")}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(mark).constData(), &st), 0) << mark.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0666u) << mark.toStdString();
    }
}

namespace {
// Runs `work` in a process of its own as another user (nobody), whose
// permissions are checked as an ordinary user's are; its result is what
// `work` returns (0 to 125).
int asAnotherUser(const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 127;
    return WEXITSTATUS(status);
}

// A mark as an earlier version made it, open to its maker alone for writing
// (or, with `mode` 0600, for reading too), made by this user.
int markAsMadeBefore(const QString& path, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, mode);
    if (fd >= 0) ::fchmod(fd, mode);
    return fd;
}
} // namespace

// User A's marks, made before marks were open to every user (or left by the
// administrator), hold against user B as any mark does: B's second copy on
// the computer and B's upkeep are refused while A holds them, and B takes
// them once A has let go. A mark B cannot even read is told, never taken for
// "nobody holds it". A user who may write anywhere cannot see this, so it is
// run only where the test can start a process as another user.
TEST(FileUse, AMarkAnotherUserMadeHoldsAgainstThisUserAndOneThatCannotBeTakenIsTold)
{
    if (::geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs the administrator";
    TestEnv env;
    ASSERT_EQ(::chmod(QFile::encodeName(env.folder()).constData(), 0777), 0);
    const QString db = env.dbPath();
    const QString copyMark = FileUse::programCopyPath(db, "ALPHA");
    enum : int { Granted = 1, Held = 2, Told = 3 };
    auto outcome = [](std::unique_ptr<FileUse> got, const QString& cannot) {
        return got ? int(Granted) : cannot.isEmpty() ? int(Held) : int(Told);
    };
    auto secondCopy = [&] {
        QString cannot;
        auto got = FileUse::takeProgramCopy(db, "ALPHA", &cannot);
        return outcome(std::move(got), cannot);
    };
    auto upkeep = [&] {
        QString cannot;
        auto got = FileUse::take(db, FileUse::Mode::Exclusive, &cannot);
        return outcome(std::move(got), cannot);
    };

    const int copyFd = markAsMadeBefore(copyMark, 0644);
    const int useFd = markAsMadeBefore(FileUse::markPath(db), 0644);
    ASSERT_GE(copyFd, 0);
    ASSERT_GE(useFd, 0);
    ASSERT_EQ(::flock(copyFd, LOCK_EX), 0);
    ASSERT_EQ(::flock(useFd, LOCK_SH), 0);
    EXPECT_EQ(asAnotherUser(secondCopy), Held);
    EXPECT_EQ(asAnotherUser(upkeep), Held);
    ::close(copyFd);
    ::close(useFd);
    EXPECT_EQ(asAnotherUser(secondCopy), Granted);
    EXPECT_EQ(asAnotherUser(upkeep), Granted);

    for (const QString& mark : {copyMark, FileUse::markPath(db)}) {
        QFile::remove(mark);
        const int fd = markAsMadeBefore(mark, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(asAnotherUser(secondCopy), Told);
    EXPECT_EQ(asAnotherUser(upkeep), Told);
}

// A mark that stands and cannot be opened by anyone (here a link to itself)
// refuses every taker with the reason and the file named; only a folder
// where no mark stands and none can be made grants it.
TEST(FileUse, AMarkThatCannotBeTakenIsRefusedWithItsReasonNeverGranted)
{
    TestEnv env;
    const QString db = env.dbPath();
    for (const QString& mark : {FileUse::markPath(db), FileUse::programCopyPath(db, "ALPHA")})
        ASSERT_EQ(::symlink(QFile::encodeName(mark).constData(), QFile::encodeName(mark).constData()), 0);
    QString cannot;
    EXPECT_EQ(FileUse::take(db, FileUse::Mode::Exclusive, &cannot), nullptr);
    EXPECT_TRUE(cannot.contains(QDir::toNativeSeparators(FileUse::markPath(db)))) << cannot.toStdString();
    EXPECT_EQ(FileUse::takeProgramCopy(db, "ALPHA", &cannot), nullptr);
    EXPECT_TRUE(cannot.contains(QDir::toNativeSeparators(FileUse::programCopyPath(db, "ALPHA"))))
        << cannot.toStdString();
    try {
        Database::open(db);
        ADD_FAILURE() << "opened without its mark";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::MarkNotTaken);
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(FileUse::markPath(db)))) << e.text().toStdString();
    }
    // A folder that is not there: no mark can be made, and none can be held.
    const QString nowhere = env.folder() + "/missing/Dictalyne.mdb";
    EXPECT_NE(FileUse::take(nowhere, FileUse::Mode::Exclusive, &cannot), nullptr);
    EXPECT_EQ(cannot, QString());
}

// The last handle to close has the mark alone for the moment it removes the
// mark file. A workstation opening the file just then is not refused as if
// upkeep had it; upkeep holding it for longer still keeps it out.
TEST(FileUse, AHandleOpeningWhileTheLastOneLetsGoIsNotRefused)
{
    TestEnv env;
    Database::open(env.dbPath()).reset();
    const QByteArray mark = QFile::encodeName(FileUse::markPath(env.dbPath()));
    std::promise<void> holding;
    std::thread leaving([&] {
        const int fd = ::open(mark.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ::unlink(mark.constData());
        ::close(fd);
    });
    holding.get_future().wait();
    EXPECT_NO_THROW(Database::open(env.dbPath()));
    leaving.join();

    auto upkeep = FileUse::take(env.dbPath(), FileUse::Mode::Exclusive);
    ASSERT_NE(upkeep, nullptr);
    EXPECT_EQ(FileUse::take(env.dbPath(), FileUse::Mode::Shared), nullptr);
}

// The look a start waits for reads the schema and both edges of every table:
// damage to a table's root is found at once and named, a damaged page deep
// inside a table is left to the look at every page, which finds it on a
// handle of its own.
TEST(FileCheck, TheStartLooksAtTheRootsAndTheBackgroundAtEveryPage)
{
    TestEnv env;
    int invoicesRoot = 0;
    {
        auto db = Database::open(env.dbPath());
        invoicesRoot = db->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Invoices'").toInt();
    }
    testing_support::damageClientsPage(env.dbPath(), 300);
    {
        auto db = Database::open(env.dbPath());
        EXPECT_TRUE(checkStructure(*db).sound());
    }
    std::optional<FileCheck> found;
    {
        BackgroundFileCheck look(env.dbPath(), [&](const FileCheck& c) { found = c; });
        look.wait();
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->unreadableTables, QStringList{"Clients"});

    testing_support::damagePage(env.dbPath(), invoicesRoot);
    auto db = Database::open(env.dbPath());
    const FileCheck atOnce = checkStructure(*db);
    EXPECT_FALSE(atOnce.sound());
    EXPECT_TRUE(atOnce.unreadableTables.contains("Invoices")) << atOnce.unreadableTables.join(",").toStdString();
}

// Upkeep that wants the file alone is never refused by this program's own
// look in the background: the look lets go.
TEST(FileCheck, TheLookInTheBackgroundLetsGoWhenUpkeepWantsTheFile)
{
    TestEnv env;
    testing_support::addManyClients(env.dbPath(), 3000);
    BackgroundFileCheck look(env.dbPath(), [](const FileCheck&) {});
    auto alone = FileUse::take(env.dbPath(), FileUse::Mode::Exclusive);
    EXPECT_NE(alone, nullptr);
    alone.reset();
    look.wait();
}

// A page of item rows whose list of where each row lies was written over:
// the rows point into the page's header. Read without a check of each page
// the engine hands back every row, made of those bytes, and no error, so the
// session never counts the damage. Each page is checked as it is read: the
// read fails and is counted, and the next start looks at every page.
TEST(FileCheck, APageWhoseRowsLieOutsideItFailsItsReadInsteadOfGivingRows)
{
    TestEnv env;
    {
        auto db = Database::open(env.dbPath());
        Database::Transaction tx(*db);
        for (int i = 0; i < 2000; ++i)
            db->execute("INSERT INTO InvoiceItems ([Invoice Index], [Item Description]) VALUES (?, ?)",
                        {i / 4, QString("Item %1").arg(i)});
        tx.commit();
    }
    testing_support::misplaceRowsOfPage(env.dbPath(), "InvoiceItems");

    auto db = Database::open(env.dbPath());
    const int before = damagedReads();
    try {
        const auto rows = db->rows("SELECT * FROM InvoiceItems");
        ADD_FAILURE() << rows.size() << " rows read from a damaged page without an error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::NotADatabase);
    }
    EXPECT_GT(damagedReads(), before);
    EXPECT_EQ(checkFile(*db).unreadableTables, QStringList{"InvoiceItems"});
}

// Only a missing file is made anew. A file that is there but holds nothing
// (cut short to no bytes, or a database without a single table) was the
// user's records: it is refused as empty, never filled with new empty tables.
TEST(Database, AnExistingFileThatHoldsNothingIsRefusedAndOnlyAMissingOneIsMade)
{
    struct Case { const char* name; std::function<void(const QString&)> make; };
    const Case cases[] = {
        {"no bytes", [](const QString& path) { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"no table",
         [](const QString& path) {
             auto db = Database::open(path);
             for (const QString& t : db->tableNames()) db->execute("DROP TABLE " + quoteName(t));
             db->execute("VACUUM");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        c.make(env.dbPath());
        const qint64 size = QFileInfo(env.dbPath()).size();
        for (bool create : {true, false}) {
            try {
                Database::open(env.dbPath(), create);
                ADD_FAILURE() << "opened as a new database";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), err::EmptyFile);
            }
        }
        EXPECT_EQ(QFileInfo(env.dbPath()).size(), size) << "the file was written";
    }
    // A missing file is made, whole, with every table, and nothing else stays beside it.
    TestEnv env;
    EXPECT_EQ(Database::open(env.dbPath())->tableNames().size(), Catalogue::instance().tables().size());
    EXPECT_EQ(QDir(env.folder()).entryList({"Dictalyne.mdb*"}, QDir::Files), QStringList{"Dictalyne.mdb"});
}
