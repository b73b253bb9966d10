// A damaged or incomplete database file at start-up: the user is told what
// could not be read, what was built anew and why a save fails.
#include "app/MainMDI.h"
#include "clients/ClientScreens.h"
#include "clients/frmMainScreen.h"
#include "maintenance/UpkeepDialog.h"
#include "support/DamagedFiles.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using testing_support::TestEnv;

namespace {
struct Started {
    app::MainMDI mdi;
    bool loaded;
    explicit Started(app::AppState& st, bool upkeep = false) : mdi(st)
    {
        clients::registerClientScreens(mdi);
        if (upkeep) maintenance::registerUpkeepDialogs(mdi);
        loaded = mdi.Load();
    }
    clients::frmMainScreen* main()
    {
        return qobject_cast<clients::frmMainScreen*>(mdi.screen(app::screens::frmMainScreen));
    }
};
} // namespace

// A page deep inside a table is found by the look at every page, which runs
// after the first screen: it is told as soon as that look has ended.
TEST(DamagedFileAtStartUp, ADamagedPageOfClientsIsToldOnceEveryPageHasBeenRead)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase.reset();
    testing_support::damageClientsPage(env.dbPath(), 300);

    Started s(a->state);
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.main(), nullptr);
    s.mdi.waitForFileCheck();
    QCoreApplication::processEvents();
    ASSERT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    EXPECT_EQ(a->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(a->prompt->lastText().contains("damaged")) << a->prompt->lastText().toStdString();
    EXPECT_TRUE(a->prompt->lastText().contains("    Clients"));
}

// Damage to a table's root, where every read of it starts, is found at once
// and told before the Main Screen shows; it is not told a second time.
TEST(DamagedFileAtStartUp, ADamagedTableRootIsToldBeforeTheMainScreenShows)
{
    TestEnv env;
    auto a = env.workstation();
    const int root = a->state.gDatabase->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Invoices'").toInt();
    a->state.gDatabase.reset();
    testing_support::damagePage(env.dbPath(), root);

    Started s(a->state);
    ASSERT_TRUE(s.loaded);
    // Told by the start itself, before the events of the first screen run.
    ASSERT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(a->prompt->lastText().contains("    Invoices")) << a->prompt->lastText().toStdString();
    s.mdi.waitForFileCheck();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->prompt->shown.size(), 1u);
}

// The Options table (the user's business details) read by the My Settings
// tab as the Main Screen opens: damage the start has told is not told again
// in the engine's words.
TEST(DamagedFileAtStartUp, ADamagedOptionsTableIsToldOnce)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase->execute("INSERT INTO Options ([Name]) VALUES ('Dictation Plus')");
    a->state.gDatabase.reset();
    testing_support::damagePage(env.dbPath(), testing_support::rootPage(env.dbPath(), "Options"));

    Started s(a->state);
    ASSERT_TRUE(s.loaded);
    ASSERT_NE(s.main(), nullptr);
    s.mdi.show();
    s.mdi.waitForFileCheck();
    QCoreApplication::processEvents();
    ASSERT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(a->prompt->lastText().contains("    Options")) << a->prompt->lastText().toStdString();
    EXPECT_FALSE(a->prompt->lastText().contains("malformed"));
}

// A prompt that gives up after a dozen boxes: a screen that tells the same
// thing without end stops the test instead of filling the machine's stack.
struct BoundedPrompt : ui::ScriptedPrompt {
    ui::Answer message(const ui::Message& m) override
    {
        if (shown.size() >= 12) throw std::runtime_error("boxes without end");
        return ScriptedPrompt::message(m);
    }
};

// A Clients table that cannot give the rows its name index lists: its root
// page lists them at places outside the page, or counts none. Either is told
// once, as damage (by the start, or by the Main Screen that meets it); no row
// is called deleted by another user, no message comes back after its OK, the
// screen shows no client, and Restore and Compact/Repair stay within reach.
TEST(DamagedFileAtStartUp, AClientsTableThatCannotBeReadIsToldOnceAndUpkeepStaysWithinReach)
{
    struct Case { const char* name; int offset; QByteArray bytes; };
    const Case cases[] = {
        {"rows listed outside the page", 8, QByteArray(64, char(0xFF))},
        {"no row counted on the page", 3, QByteArray(2, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto a = env.workstation();
        for (const char* name : {"Ann", "Bob", "Cid"})
            a->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {QString(name)});
        a->state.gDatabase.reset();
        testing_support::overwriteInPage(env.dbPath(), testing_support::rootPage(env.dbPath(), "Clients"), c.offset,
                                         c.bytes);
        BoundedPrompt prompt;
        a->state.prompt = &prompt;
        try {
            Started s(a->state, true);
            ASSERT_TRUE(s.loaded);
            auto* m = s.main();
            ASSERT_NE(m, nullptr);
            s.mdi.show();
            s.mdi.waitForFileCheck();
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                s.mdi.openScreen(app::screens::frmMainScreen);
                m->TimerTick();
            }
            EXPECT_EQ(m->cboClientName->currentText(), "");
            EXPECT_TRUE(s.mdi.action("mnuRestore")->isEnabled());
            EXPECT_TRUE(s.mdi.action("mnuDBCompact")->isEnabled());
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
        }
        const QString said = prompt.texts().join("|");
        EXPECT_FALSE(said.contains("deleted")) << said.toStdString();
        EXPECT_EQ(said.count("damaged"), 1) << said.toStdString();
        EXPECT_EQ(prompt.shown.size(), 1u) << said.toStdString();
        a->state.prompt = a->prompt.get();
    }
}

TEST(DamagedFileAtStartUp, AMissingTableIsBuiltAndSaid)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase->execute("DROP TABLE Routines");
    a->state.gDatabase.reset();
    Started s(a->state);
    ASSERT_TRUE(s.loaded);
    ASSERT_EQ(a->prompt->shown.size(), 1u);
    EXPECT_EQ(a->prompt->lastText(),
              "These tables were missing from the database file and have been created empty:\n    Routines");
    EXPECT_TRUE(a->state.gDatabase->tableExists("Routines"));
}

TEST(DamagedFileAtStartUp, AMissingColumnIsToldAndTheSaveGivesTheCause)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds')");
    a->state.gDatabase.reset();
    testing_support::dropColumnByRebuild(env.dbPath(), "Clients", "Fax");
    Started s(a->state);
    ASSERT_TRUE(s.loaded);
    ASSERT_EQ(a->prompt->shown.size(), 1u);
    EXPECT_TRUE(a->prompt->lastText().contains("Clients: Fax")) << a->prompt->lastText().toStdString();

    s.mdi.show();
    s.mdi.openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
    auto* m = s.main();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->cboClientName->currentText(), "Ann");
    a->prompt->clear();
    QTest::keyClicks(m->txtCity, "x");
    QTest::mouseClick(m->cmdSave, Qt::LeftButton);
    ASSERT_FALSE(a->prompt->shown.empty());
    EXPECT_EQ(a->prompt->lastText(), "An Error has been encountered.  Please try again.\n\n"
                                     "The column \"Fax\" is missing from the table Clients of the database file.");
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT City FROM Clients").toString(), "Leeds");
}

// Every page is read at a start only when there is cause: the first start of
// the day on this workstation, a start after the program did not end cleanly,
// or after a session that met a damaged page. A clean second start the same
// day takes the quick look alone, so damage deep in a table waits for one of
// those.
TEST(DamagedFileAtStartUp, EveryPageIsReadOnlyWhenThereIsCause)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase.reset();
    const auto startAndTell = [&](bool closeCleanly) {
        a->prompt->clear();
        {
            Started s(a->state);
            EXPECT_TRUE(s.loaded);
            s.mdi.waitForFileCheck();
            QCoreApplication::processEvents();
            if (closeCleanly) EXPECT_TRUE(s.mdi.close());
        }
        if (!closeCleanly) a->state.gDatabase.reset();   // as a crash leaves it: no Unload ran
        return a->prompt->texts().join("|");
    };

    EXPECT_EQ(startAndTell(true), "");   // the first start today looks at every page: sound
    testing_support::damageClientsPage(env.dbPath(), 300);
    EXPECT_EQ(startAndTell(false), "") << "looked over today and closed cleanly: the quick look alone";
    EXPECT_TRUE(startAndTell(true).contains("    Clients")) << "the last session did not end cleanly";
    EXPECT_TRUE(startAndTell(true).contains("    Clients")) << "a damaged file is looked at again until it is sound";

    // Sound again, looked over yesterday: today's first start reads every page.
    TestEnv fresh;
    auto b = fresh.workstation();
    b->state.gDatabase.reset();
    b->state.settings->write("Options", "File Check", "Looked",
                             QDate::currentDate().addDays(-1).toString(Qt::ISODate) + " "
                                 + QFileInfo(fresh.dbPath()).absoluteFilePath());
    testing_support::damageClientsPage(fresh.dbPath(), 300);
    {
        Started s(b->state);
        s.mdi.waitForFileCheck();
        QCoreApplication::processEvents();
        EXPECT_TRUE(b->prompt->texts().join("|").contains("    Clients")) << "not looked over today";
    }
}

// Only a missing file is made anew: a database file that is there but holds
// nothing is told as empty or damaged, with the way back to the records (the
// last backup's folder named), and it is left as it is.
TEST(DamagedFileAtStartUp, AnEmptyDatabaseFileIsToldWithTheWayToTheBackupInsteadOfStartingAnew)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase.reset();
    const QString backups = env.folder() + "/Backups";
    a->state.settings->write("Reports", "Dictalyne", "LastBackupLocation", backups);
    ASSERT_TRUE(QFile::resize(env.dbPath(), 0));

    Started s(a->state);
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(QFileInfo(env.dbPath()).size(), 0);
    ASSERT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    const QString said = a->prompt->lastText();
    EXPECT_TRUE(said.contains("The file is empty or damaged")) << said.toStdString();
    EXPECT_TRUE(said.contains("restore your last backup")) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(backups))) << said.toStdString();
}

// Two program folders on one desktop share its settings: each file's full
// look of the day is remembered, so neither start reads every page again
// because the other file was looked at last.
TEST(DamagedFileAtStartUp, TheDaysFullLookIsRememberedForEachFileOnTheDesktop)
{
    TestEnv first, second;
    auto a = first.workstation();
    auto b = second.workstation();
    b->state.settings = a->state.settings;
    b->state.prompt = a->prompt.get();
    a->state.gDatabase.reset();
    b->state.gDatabase.reset();
    const auto startAndTell = [&](app::AppState& st) {
        a->prompt->clear();
        {
            Started s(st);
            EXPECT_TRUE(s.loaded);
            s.mdi.waitForFileCheck();
            QCoreApplication::processEvents();
            EXPECT_TRUE(s.mdi.close());
        }
        return a->prompt->texts().join("|");
    };
    EXPECT_EQ(startAndTell(a->state), "");
    EXPECT_EQ(startAndTell(b->state), "");
    // Damage deep in the first file is found only by a full look: none is due today.
    testing_support::damageClientsPage(first.dbPath(), 300);
    EXPECT_EQ(startAndTell(a->state), "") << "the first file was looked over today";
    EXPECT_EQ(startAndTell(b->state), "");
    b->state.prompt = b->prompt.get();
}
