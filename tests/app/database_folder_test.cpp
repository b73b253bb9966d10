// Which folder's database a start opens when the program folder cannot be
// written. Whether the folder can be written is given to the choice, so the
// cases hold for a test run by a user who may write anywhere.
#include "app/DatabaseFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {
// The file holds plain text, not a real database, so the cases turn on a file of this name being
// there. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
void makeDatabase(const QString& folder)
{
    QDir().mkpath(folder);
    QFile f(folder + "/Dictalyne.mdb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("records");
}
} // namespace

TEST(DatabaseFolder, AReadOnlyProgramFolderIsNeverSwappedSilentlyForAnotherDatabase)
{
    // The last two both expect the data folder. They differ in whether the user gets a message:
    // DataFolderQuiet requires told to be empty.
    enum class Expect { ProgramFolder, Refused, DataFolderTold, DataFolderQuiet };
    struct Case {
        const char* name;
        bool writable, databaseInProgramFolder, databaseInDataFolder;
        Expect expect;
        // Pieces the message must contain, in any order. An empty list checks nothing here.
        QStringList says;
    };
    const Case cases[] = {
        {"a folder the user can write", true, true, false, Expect::ProgramFolder, {}},
        {"a new folder the user can write", true, false, false, Expect::ProgramFolder, {}},
        {"read-only with its database", false, true, false, Expect::Refused,
         {"cannot write in its program folder", "/program", "made writable for you", "Dictalyne will close"}},
        {"read-only with its database, and one made earlier in the data folder", false, true, true, Expect::Refused,
         {"/program", "/data/Dictalyne.mdb\nis not the one the program folder holds, and is not used"}},
        {"read-only without a database (an installed copy)", false, false, false, Expect::DataFolderTold,
         {"cannot write in its program folder", "/program", "/data/Dictalyne.mdb", "A new, empty database"}},
        {"an installed copy whose data folder database is made already", false, false, true,
         Expect::DataFolderQuiet, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString program = env.folder() + "/program";
        // Only the path is built. The folder exists before the choice only where makeDatabase puts
        // a file in it.
        const QString data = env.folder() + "/data";
        QDir().mkpath(program);
        if (c.databaseInProgramFolder) makeDatabase(program);
        if (c.databaseInDataFolder) makeDatabase(data);
        // The program folder on disk is an ordinary new one even where c.writable is false; the
        // flag alone makes it read-only for the choice.
        const app::DatabaseFolder where = app::chooseDatabaseFolder(program, c.writable, data);
        switch (c.expect) {
        case Expect::ProgramFolder:
            EXPECT_EQ(where.folder, program);
            EXPECT_EQ(where.told, QString());
            break;
        // An empty folder is the refusal: no database is to be opened. Its message is checked
        // through says below.
        case Expect::Refused: EXPECT_EQ(where.folder, QString()); break;
        case Expect::DataFolderTold: EXPECT_EQ(where.folder, data); break;
        case Expect::DataFolderQuiet:
            EXPECT_EQ(where.folder, data);
            EXPECT_EQ(where.told, QString());
            break;
        }
        // A piece may match in two ways: as a path under the test's folder, with native
        // separators, so "/program" is sought as the whole program path, or word for word, as
        // "made writable for you" is.
        for (const QString& part : c.says)
            EXPECT_TRUE(where.told.contains(QDir::toNativeSeparators(env.folder() + part))
                        || where.told.contains(part))
                << where.told.toStdString() << "\nlacks " << part.toStdString();
        // Every start on the user's own database names it where the user sees it.
        if (c.expect == Expect::DataFolderTold || c.expect == Expect::DataFolderQuiet)
            EXPECT_TRUE(where.inUse.contains(QDir::toNativeSeparators(data + "/Dictalyne.mdb"))) << where.inUse.toStdString();
        else
            EXPECT_EQ(where.inUse, QString());
        // Nothing is made in a program folder that is not to be written.
        EXPECT_EQ(QFileInfo::exists(program + "/Dictalyne.mdb"), c.databaseInProgramFolder);
        // In this case the test made no data folder, so finding one shows that
        // chooseDatabaseFolder created it.
        if (c.expect == Expect::DataFolderTold) EXPECT_TRUE(QFileInfo(data).isDir());
    }
}

TEST(DatabaseFolder, WhetherAFolderCanBeWrittenIsTriedAndLeavesNothingBehind)
{
    TestEnv env;
    const QString folder = env.folder() + "/program";
    QDir().mkpath(folder);
    // Hidden entries are listed too, so a leftover trial file with a dot name would also show as a
    // difference.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(app::canWriteIn(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The parent exists and can be written, yet a folder that is not there must give false.
    EXPECT_FALSE(app::canWriteIn(env.folder() + "/missing"));
    QFile file(env.folder() + "/a file");
    // Opening for writing creates the file, so the path passed next exists but is no folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(app::canWriteIn(file.fileName()));
}
