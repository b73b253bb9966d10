// The backup, restore and compact dialogs through the real main window:
// chosen folders, refusals that change nothing, a second workstation holding
// the file, and the Main Screen showing the database again afterwards.
#include "app/MainMDI.h"
#include "app/frmUpdating.h"
#include "data/Database.h"
#include "data/FileUse.h"
#include "calendar/frmCalendar.h"
#include "clients/frmMainScreen.h"
#include "invoices/frmInvoice.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmCompactRepair.h"
#include "maintenance/frmRestore.h"
#include "app/RecordScreen.h"
#include "grids/GridClients.h"
#include "program/ScreenCatalogue.h"
#include "support/DamagedFiles.h"
#include "support/HeldLook.h"
#include "support/OtherProgramWriting.h"
#include "support/TestEnv.h"
#include "ui/FolderLists.h"
#include "ui/TitleBar.h"
#include "ui/Twips.h"

#include "ui/DisplayText.h"
#include "support/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <QTextEdit>
#include <QTimer>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace maintenance;
using testing_support::TestEnv;

namespace {

// A user's way to a folder: the drive it is on, then a double click on each
// folder down from the drive's root.
void walkTo(UpkeepDialog& d, const QString& folder)
{
    const QString target = QDir::toNativeSeparators(QDir(folder).absolutePath());
    d.Drive1_Change(d.Drive1->driveOf(target));
    for (int guard = 0; guard < 64 && d.Dir1->path() != target; ++guard) {
        int next = -1;
        for (int i = 0; i < d.Dir1->count(); ++i) {
            const QString line = d.Dir1->item(i)->data(Qt::UserRole).toString();
            if ((target + QDir::separator()).startsWith(line + QDir::separator()) && line.size() > d.Dir1->path().size())
                if (next < 0 || line.size() < d.Dir1->item(next)->data(Qt::UserRole).toString().size()) next = i;
        }
        ASSERT_GE(next, 0) << "no way from " << d.Dir1->path().toStdString() << " to " << target.toStdString();
        d.Dir1->scrollToItem(d.Dir1->item(next));
        QTest::mouseDClick(d.Dir1->viewport(), Qt::LeftButton, {}, d.Dir1->visualItemRect(d.Dir1->item(next)).center());
    }
    ASSERT_EQ(d.Dir1->path(), target);
}

void shoot(QWidget& w, const QString& name) { testing_support::keepPicture(w, name + ".png"); }

QStringList clientNames(app::AppState& st)
{
    QStringList out;
    for (const auto& r : st.gDatabase->rows("SELECT [Client Name] FROM Clients ORDER BY [Index]")) out << r[0].toString();
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A new program folder whose database holds the client Ann, no handle left open on it.
void fileWithAnn(TestEnv& env)
{
    auto ws = env.workstation("ALPHA", "1111");
    ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Ann')");
}

// What a start told is told once: the next start of the program on the
// workstation says nothing of `words`.
void nextStartSaysNothingOf(TestEnv::Workstation& ws, const char* words)
{
    ws.prompt->clear();
    ws.state.gDatabase.reset();
    app::MainMDI again{ws.state};
    app::registerProgramScreens(again);
    ASSERT_TRUE(again.Load());
    EXPECT_FALSE(ws.prompt->texts().join("|").contains(words));
}

// A prompt that notes how things stood each time a box was shown.
struct WatchingPrompt : ui::ScriptedPrompt {
    std::function<void()> onMessage;
    QList<bool> dialogShown;
    ui::Answer message(const ui::Message& m) override
    {
        if (onMessage) onMessage();
        return ScriptedPrompt::message(m);
    }
};

struct Program {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    app::MainMDI mdi{ws->state};
    QString backups = env.folder() + "/backups";

    Program()
    {
        ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds')");
        ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City) VALUES ('Bob', 'York')");
        writeFile(env.folder() + "/Logo/mark.bmp", "live logo");
        ws->state.gDatabase.reset();
        QDir().mkpath(backups);
        app::registerProgramScreens(mdi);
        EXPECT_TRUE(mdi.Load());
        mdi.show();
        ws->prompt->clear();
    }
    ui::ScriptedPrompt& prompt() { return *ws->prompt; }
    clients::frmMainScreen* main()
    {
        return qobject_cast<clients::frmMainScreen*>(mdi.screen(app::screens::frmMainScreen));
    }
    // Runs a menu command whose dialog `drive` works like a user.
    template <class Dialog>
    void run(const char* command, std::function<void(Dialog&)> drive)
    {
        bool shown = false;
        mdi.showModal = [&](QDialog& d) {
            shown = true;
            d.show();
            auto* dlg = dynamic_cast<Dialog*>(&d);
            ASSERT_NE(dlg, nullptr);
            drive(*dlg);
        };
        ASSERT_TRUE(mdi.action(command)->isEnabled()) << command;
        mdi.action(command)->trigger();
        mdi.showModal = nullptr;
        EXPECT_TRUE(shown);
    }
    // Restores the database from the backup folder as a user does (the
    // answers scripted beforehand); true when the dialog closed.
    bool restoreDatabase()
    {
        bool closed = false;
        run<frmRestore>("mnuRestore", [&](frmRestore& r) {
            walkTo(r, backups);
            r.chkmdb->setChecked(true);
            QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
            closed = !r.isVisible();
            if (!closed) r.close();
        });
        return closed;
    }
    void backUp()
    {
        run<frmBackup>("mnuDBBackup", [&](frmBackup& b) {
            walkTo(b, backups);
            QTest::mouseClick(b.cmdSave, Qt::LeftButton);
        });
        ASSERT_EQ(prompt().lastText(), "Backup Completed");
        prompt().clear();
    }
};

} // namespace

TEST(UpkeepDialogs, BackupCopiesIntoTheChosenFolderAndRemembersItButNeverIntoTheProgramFolder)
{
    Program p;
    p.run<frmBackup>("mnuDBBackup", [&](frmBackup& b) {
        EXPECT_EQ(b.windowTitle(), "Backup");
        EXPECT_EQ(b.lblLastBackup->text(), "None");
        EXPECT_TRUE(b.chkmdb->isChecked());
        EXPECT_TRUE(b.chkLogo->isChecked() && b.chkLogo->isEnabled());

        walkTo(b, p.env.folder());
        EXPECT_EQ(b.lblPath->text(), QDir::toNativeSeparators(p.env.folder()));
        QTest::mouseClick(b.cmdSave, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastText(), "The Folder your Dictalyne Program resides on cannot be a Backup Destination,");
        EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne Error Message");
        EXPECT_EQ(QDir(p.env.folder() + "/Logo").entryList(QDir::Files), QStringList{"mark.bmp"});

        b.chkmdb->setChecked(false);
        b.chkLogo->setChecked(false);
        walkTo(b, p.backups);
        QTest::mouseClick(b.cmdSave, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastText(), "No Backup Option was Checked for Backing up.");
        EXPECT_FALSE(QFile::exists(p.backups + "/Dictalyne.mdb"));

        b.chkmdb->setChecked(true);
        b.chkLogo->setChecked(true);
        shoot(b, "backup");
        QTest::mouseClick(b.cmdSave, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastText(), "Backup Completed");
        EXPECT_EQ(b.lblLastBackup->text(), QDir::toNativeSeparators(p.backups));
        // The regional short form with a four-digit year, as every date shown.
        EXPECT_EQ(b.lblBackupDate->text().toStdString(), ui::dateText(QDate::currentDate()).toStdString());
        EXPECT_TRUE(b.lblBackupDate->text().contains(QString::number(QDate::currentDate().year())));
        QTest::keyClick(&b, Qt::Key_Escape);
        EXPECT_FALSE(b.isVisible());
    });
    auto copy = data::Database::open(p.backups + "/Dictalyne.mdb", false);
    EXPECT_EQ(copy->scalar("SELECT count(*) FROM Clients").toInt(), 2);
    EXPECT_EQ(QDir(p.backups + "/Logo").entryList(QDir::Files), QStringList{"mark.bmp"});
    // The next opening starts in the folder of the last backup.
    p.run<frmBackup>("mnuDBBackup", [&](frmBackup& b) {
        EXPECT_EQ(b.Dir1->path(), QDir::toNativeSeparators(p.backups));
        EXPECT_EQ(b.lblLastBackup->text(), QDir::toNativeSeparators(p.backups));
        b.close();
    });
}

TEST(UpkeepDialogs, RestoreBringsBackTheBackupsRowsAndLogoAndTheMainScreenShowsThem)
{
    Program p;
    p.backUp();
    p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");
    writeFile(p.env.folder() + "/Logo/mark.bmp", "changed since");
    ASSERT_NE(p.mdi.openScreen(app::screens::GridClients), nullptr);
    ASSERT_NE(p.main(), nullptr);
    // The Main Screen shows Bob when the restore begins.
    p.main()->cboClientName->setCurrentIndex(p.main()->cboClientName->findText("Bob"));
    p.main()->cboClientName_Click();

    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        EXPECT_EQ(r.windowTitle(), "Restore");
        EXPECT_EQ(r.Dir1->path(), QDir::toNativeSeparators(p.backups));   // the last backup's folder
        EXPECT_FALSE(r.chkmdb->isChecked());
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastText(), "No Restore Option was Checked for Restoration.");

        r.chkmdb->setChecked(true);
        r.chkLogo->setChecked(true);
        p.prompt().answers = {ui::Answer::No};
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne Over-Write Check");
        EXPECT_EQ(clientNames(p.ws->state).size(), 3);
        shoot(r, "restore");

        p.prompt().clear();
        p.prompt().answers = {ui::Answer::Yes};
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible()) << p.prompt().texts().join("|").toStdString();
    });
    EXPECT_EQ(p.prompt().texts(), (QStringList{"Are you sure you want to over-write the current files/folders within "
                                               "the Dictalyne Program with the Selected Backup Files/Folders?",
                                               "Restoration Completed"}));
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
    QFile logo(p.env.folder() + "/Logo/mark.bmp");
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), "live logo");
    EXPECT_EQ(p.ws->settings->read("WindowSizing", "Dictalyne", "Logo", ""), "mark.bmp");
    // The other screens closed, the Selection Menu kept, the Main Screen back on Bob.
    EXPECT_FALSE(p.mdi.screens().isOpen(app::screens::GridClients));
    EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::frmWelcome));
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->cboClientName->currentText(), "Bob");
    EXPECT_EQ(p.main()->cboClientName->count(), 2);
    EXPECT_FALSE(QFile::exists(p.env.dbPath() + ".before-restore"));
}

// A copy or check of the whole file takes seconds on a large one: while it
// works the status bar says what is under way, under the hourglass, and is
// cleared when it ends; the restore's look over the chosen backup, made before
// any screen closes, is such a step too.
TEST(UpkeepDialogs, TheLongStepsSayInTheStatusBarWhatIsUnderWay)
{
    // What the first panel was drawn with, and whether the hourglass was up.
    struct Drawn : QObject {
        QLabel* panel = nullptr;
        QStringList seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            const QString text = panel->text();
            const QString now = text.isEmpty() || !QApplication::overrideCursor() ? text : text + " (hourglass)";
            if (e->type() == QEvent::Paint && (seen.isEmpty() || seen.back() != now)) seen << now;
            return false;
        }
    };
    const struct {
        const char* name;
        std::function<void(Program&)> run;
        QStringList drawn;
    } cases[] = {
        {"backup", [](Program& p) { p.backUp(); }, {"Backing up the database... (hourglass)", ""}},
        {"restore",
         [](Program& p) {
             p.backUp();
             p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
                 r.chkmdb->setChecked(true);
                 r.chkLogo->setChecked(false);
                 p.prompt().answers = {ui::Answer::Yes};
                 QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
             });
             EXPECT_EQ(p.prompt().lastText(), "Restoration Completed");
         },
         {"Backing up the database... (hourglass)", "", "Checking the backup... (hourglass)", "",
          "Restoring the database... (hourglass)", ""}},
        {"compact",
         [](Program& p) {
             p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) { QTest::mouseClick(c.cmdOK, Qt::LeftButton); });
             EXPECT_EQ(p.prompt().lastText(), "Database was successfully Compacted - Repaired");
         },
         {"Compacting and repairing the database... (hourglass)", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.mdi));
        Drawn drawn;
        drawn.panel = p.mdi.findChild<QLabel*>("StatusBar1Panel1");
        ASSERT_NE(drawn.panel, nullptr);
        drawn.panel->installEventFilter(&drawn);
        c.run(p);
        drawn.panel->removeEventFilter(&drawn);
        QStringList longSteps;
        for (const QString& s : drawn.seen)
            if ((s.isEmpty() || s.contains("...")) && (longSteps.isEmpty() || longSteps.back() != s)) longSteps << s;
        while (!longSteps.isEmpty() && longSteps.front().isEmpty()) longSteps.removeFirst();
        EXPECT_EQ(longSteps, c.drawn) << drawn.seen.join(" | ").toStdString();
        EXPECT_EQ(drawn.panel->text(), "");
    }
}

TEST(UpkeepDialogs, RestoreOfAnUnsoundFileRefusesAndLeavesEveryScreenAndItsTypingAsItWas)
{
    struct Case { const char* name; std::function<void(const QString&)> make; QString says; };
    const Case cases[] = {
        {"a text file", [](const QString& f) { writeFile(f, QByteArray("Minutes of the meeting.\n").repeated(40)); },
         "is not a database, or it is empty"},
        {"empty", [](const QString& f) { writeFile(f, ""); }, "is not a database, or it is empty"},
        {"foreign",
         [](const QString& f) {
             auto db = data::Database::open(f);
             db->execute("DROP TABLE Clients");
         },
         "is not a Dictalyne database"},
        {"damaged",
         [](const QString& f) {
             data::Database::open(f);
             testing_support::damageClientsPage(f, 300);
         },
         "is damaged. The database was not restored.\n\nThese tables cannot be read in full: Clients."},
        {"missing", [](const QString&) {}, "does not exist in the selected folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        c.make(p.backups + "/Dictalyne.mdb");
        p.ws->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name]) "
                                       "VALUES ('00001', '2026-03-01', 'Ann')");
        ASSERT_NE(p.mdi.openScreen(app::screens::GridClients), nullptr);
        auto* invoice = qobject_cast<invoices::frmInvoice*>(p.mdi.openScreen(app::screens::frmInvoice));
        ASSERT_NE(invoice, nullptr);
        ASSERT_EQ(invoice->txtInvoice->text(), "00001");
        invoice->txtStreet->setFocus();
        QTest::keyClick(invoice->txtStreet, Qt::Key_End);
        QTest::keyClicks(invoice->txtStreet, "(rear)");
        ASSERT_EQ(invoice->mode, app::Mode::Edit);
        p.prompt().answers = {ui::Answer::Yes};
        EXPECT_FALSE(p.restoreDatabase());
        EXPECT_TRUE(p.prompt().lastText().contains(c.says)) << p.prompt().lastText().toStdString();
        // The refusal is the user's to act on: none of the engine's own words.
        for (const char* engine : {"malformed", "btree", "Tree ", "Page ", "disk image"})
            EXPECT_FALSE(p.prompt().lastText().contains(engine)) << p.prompt().lastText().toStdString();
        EXPECT_FALSE(p.prompt().texts().contains("Restoration Completed"));
        EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
        // Nothing was changed, so nothing was closed: the list stays open and
        // the invoice keeps its edit and what was typed into it.
        EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::GridClients));
        ASSERT_TRUE(p.mdi.screens().isOpen(app::screens::frmInvoice));
        EXPECT_EQ(invoice->mode, app::Mode::Edit);
        EXPECT_TRUE(invoice->txtStreet->text().endsWith("(rear)")) << invoice->txtStreet->text().toStdString();
        ASSERT_NE(p.main(), nullptr);
        EXPECT_EQ(p.main()->cboClientName->count(), 2);
        // The edit goes on to its save.
        QTest::mouseClick(invoice->cmdSave, Qt::LeftButton);
        EXPECT_EQ(invoice->mode, app::Mode::Browse) << p.prompt().texts().join("|").toStdString();
        EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT Street FROM Invoices").toString(), "(rear)");
    }
}

TEST(UpkeepDialogs, ARestoreOfTheLogoAloneReloadsTheMainScreenAndKeepsTheOtherScreens)
{
    Program p;
    p.backUp();
    ASSERT_NE(p.mdi.openScreen(app::screens::GridClients), nullptr);
    ASSERT_NE(p.main(), nullptr);
    ASSERT_EQ(p.main()->cboClientName->count(), 2);
    // Another workstation adds a client meanwhile.
    auto beta = p.env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");

    p.prompt().answers = {ui::Answer::Yes};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        walkTo(r, p.backups);
        r.chkLogo->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible());
    });
    EXPECT_EQ(p.prompt().lastText(), "Restoration Completed");
    EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::GridClients));
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->cboClientName->count(), 3);

    // A client being typed on the Main Screen stays as typed.
    const QString city = p.main()->txtCity->text();
    QTest::keyClicks(p.main()->txtCity, "-on-Sea");
    p.prompt().clear();
    p.prompt().answers = {ui::Answer::Yes};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        r.chkLogo->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible());
    });
    EXPECT_EQ(p.prompt().lastText(), "Restoration Completed");
    EXPECT_EQ(p.main()->txtCity->text(), city + "-on-Sea");

    // A logo that cannot be copied in (a file stands where the folder
    // belongs) is told, and the client being typed stays as typed too.
    QDir(p.env.folder() + "/Logo").removeRecursively();
    writeFile(p.env.folder() + "/Logo", "not a folder");
    p.prompt().clear();
    p.prompt().answers = {ui::Answer::Yes};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        r.chkLogo->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_TRUE(r.isVisible());
        r.close();
    });
    EXPECT_EQ(p.prompt().lastTitle(), "Drive Not Ready") << p.prompt().texts().join("|").toStdString();
    EXPECT_EQ(p.main()->txtCity->text(), city + "-on-Sea");
    EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::GridClients));
}

TEST(UpkeepDialogs, ALogoRestoreRefusedLeavesTheMainScreenAsItWas)
{
    Program p;
    p.backUp();
    QDir(p.backups + "/Logo").removeRecursively();
    ASSERT_NE(p.main(), nullptr);
    ASSERT_EQ(p.main()->cboClientName->count(), 2);
    auto beta = p.env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");

    p.prompt().answers = {ui::Answer::Yes};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        walkTo(r, p.backups);
        r.chkLogo->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        r.close();
    });
    EXPECT_TRUE(p.prompt().texts().join("|").contains("A Backup Logo Folder does not exist"))
        << p.prompt().texts().join("|").toStdString();
    // Nothing was restored, so nothing is read again.
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->cboClientName->count(), 2);
}

TEST(UpkeepDialogs, ASecondWorkstationHoldingTheFileStopsRestoreAndCompactAndTheProgramGoesOn)
{
    Program p;
    p.backUp();
    auto beta = p.env.workstation("BETA", "2222");
    p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");
    // The file says which workstation: BETA is editing a client.
    ASSERT_TRUE(beta->state.locks().takeLock("Clients", 1));
    const QPointer<clients::frmMainScreen> mainScreen = p.main();
    ASSERT_NE(mainScreen, nullptr);

    p.prompt().answers = {ui::Answer::Yes};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        r.chkmdb->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_TRUE(r.isVisible());
        r.close();
    });
    // Refused before the over-write question, as the compaction is: a Yes
    // would only lead to "nothing was restored".
    EXPECT_EQ(p.prompt().texts().size(), 1) << p.prompt().texts().join("|").toStdString();
    // The true reason first, with the one advice that helps: restarting
    // this workstation does nothing while another holds the file.
    EXPECT_EQ(p.prompt().lastText(), "Another workstation has the database open (on the computer BETA), so nothing was "
                                     "restored. Close Dictalyne on every other workstation, then try again.");
    EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_FALSE(p.prompt().texts().contains("Restoration Completed"));
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob", "Cat"}));
    EXPECT_EQ(clientNames(beta->state), (QStringList{"Ann", "Bob", "Cat"}));

    p.prompt().clear();
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        EXPECT_EQ(c.Dir1->path(), QDir::toNativeSeparators(p.env.folder()));
        EXPECT_EQ(c.lblFile->text(), "Dictalyne.mdb");
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(c.isVisible());
        c.close();
    });
    EXPECT_TRUE(p.prompt().lastText().startsWith(
        "Your Database was not Compacted - Repaired.  Check that the database is not currently in use."));
    EXPECT_TRUE(p.prompt().lastText().contains("Another workstation has the database open (on the computer BETA)"))
        << p.prompt().lastText().toStdString();
    // The title every failed compaction has.
    EXPECT_EQ(p.prompt().lastTitle(), "Drive Not Ready");
    EXPECT_FALSE(QFile::exists(p.env.folder() + "/Dictalyne.mdN"));
    // This workstation works on: refused before anything was let go, the
    // Main Screen is the one it was, on the database still open.
    EXPECT_EQ(p.main(), mainScreen);
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob", "Cat"}));
}

TEST(UpkeepDialogs, CompactClosesTheOtherWindowsAndBringsTheMainScreenBackOnItsClient)
{
    Program p;
    for (int i = 0; i < 200; ++i)
        p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], Street) VALUES (?, ?)",
                                       {QString("Z%1").arg(i, 3, 10, QChar('0')), QString(500, 'x')});
    p.ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] LIKE 'Z%'");
    const qint64 before = QFileInfo(p.env.dbPath()).size();
    p.main()->LoadMyDB();
    p.main()->cboClientName->setCurrentIndex(p.main()->cboClientName->findText("Bob"));
    p.main()->cboClientName_Click();
    ASSERT_EQ(p.main()->cboClientName->currentText(), "Bob");
    ASSERT_NE(p.mdi.openScreen(app::screens::GridClients), nullptr);
    writeFile(p.env.folder() + "/Dictalyne.mdN", "left by a run cut off");

    WatchingPrompt watch;
    p.ws->state.prompt = &watch;
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        EXPECT_EQ(c.windowTitle(), "Compact - Repair Database");
        shoot(c, "compact");
        walkTo(c, p.backups);
        EXPECT_FALSE(c.cmdOK->isEnabled());
        EXPECT_TRUE(c.lblFile->text().isEmpty());
        walkTo(c, p.env.folder());
        EXPECT_TRUE(c.cmdOK->isEnabled());
        watch.onMessage = [&] { watch.dialogShown << c.isVisible(); };
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    });
    p.ws->state.prompt = p.ws->prompt.get();
    EXPECT_EQ(watch.texts(), QStringList{"Database was successfully Compacted - Repaired"});
    // Told over the dialog, which closes after it.
    EXPECT_EQ(watch.dialogShown, QList<bool>{true});
    EXPECT_LT(QFileInfo(p.env.dbPath()).size(), before);
    EXPECT_FALSE(QFile::exists(p.env.folder() + "/Dictalyne.mdN"));
    EXPECT_FALSE(p.mdi.screens().isOpen(app::screens::GridClients));
    EXPECT_FALSE(p.mdi.screens().isOpen(app::screens::frmWelcome));
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->cboClientName->currentText().toStdString(), "Bob");
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
    // Cancel and Esc leave everything as it was.
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        QTest::keyClick(&c, Qt::Key_Escape);
        EXPECT_FALSE(c.isVisible());
    });
    EXPECT_EQ(p.main()->cboClientName->currentText(), "Bob");
}

TEST(UpkeepDialogs, ARepairThatLosesRowsSaysWhatWasLostAndWhereTheDamagedFileIsKept)
{
    Program p;
    testing_support::damageClientsPage(p.env.dbPath(), 300);
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    });
    const QString said = p.prompt().lastText();
    EXPECT_FALSE(said.contains("successfully")) << said.toStdString();
    EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne Error Message");
    EXPECT_TRUE(said.contains("Repaired with losses")) << said.toStdString();
    const QStringList kept = QDir(p.env.folder()).entryList({"Dictalyne damaged *.mdb"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(p.env.folder() + "/" + kept.first()))) << said.toStdString();
    // How many of which table: the rows the repaired file lacks.
    const int left = p.ws->state.gDatabase->scalar("SELECT count(*) FROM Clients").toInt();
    EXPECT_TRUE(said.contains(QString("Clients: %1 rows lost").arg(302 - left))) << said.toStdString();
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->cboClientName->count(), left);
}

// This program's own look over the file in the background, begun with the
// program, only reads: an upkeep that finds it still reading (a large file,
// a busy computer) stops it, where waiting for it as for another program
// would refuse the run as busy with nothing but this program on the file.
TEST(UpkeepDialogs, ARepairStopsTheProgramsOwnLookOverTheFileInsteadOfWaitingForIt)
{
    testing_support::HeldLook look;
    Program p;
    ASSERT_TRUE(QTest::qWaitFor([&] { return look.holding(); }, 20000)) << "the start began no look over the file";
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        // No wait at all: any hold of the file met refuses the run at once.
        c.setBusyWaitLimit(0);
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    });
    EXPECT_EQ(p.prompt().texts(), QStringList{"Database was successfully Compacted - Repaired"});
    EXPECT_TRUE(look.stopped());
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
}

// A compaction closes every screen; its success is told in a message box,
// which takes the activation while it stands and, closed, hands it to no
// window of the program. Once the dialog has gone too, the keyboard focus is
// on the program's window, not on none of its windows, so the user's next
// keys (Alt+F, a screen's letter) reach it.
TEST(UpkeepDialogs, AfterACompactionTheFocusIsBackOnTheProgramsWindow)
{
    // The told success as a message box stands: a window of its own, active
    // while it is shown, and gone with the activation when answered.
    struct BoxPrompt : ui::ScriptedPrompt {
        ui::Answer message(const ui::Message& m) override
        {
            QWidget box;
            box.setWindowTitle(m.title);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            const ui::Answer a = ui::ScriptedPrompt::message(m);
            box.hide();
            return a;
        }
    };
    Program p;
    BoxPrompt boxes;
    p.ws->state.prompt = &boxes;
    p.mdi.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.mdi));
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
        c.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(c.isVisible());
    });
    p.ws->state.prompt = p.ws->prompt.get();
    ASSERT_EQ(boxes.texts(), QStringList{"Database was successfully Compacted - Repaired"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &p.mdi; }, 2000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "no window");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &p.mdi);
}

TEST(UpkeepDialogs, ADamagedFileIsToldAsDamagedNeverInTheEnginesWords)
{
    // Entries of the list of tables spoiled: repaired, and the tables lost
    // are named, the file's own table among them.
    {
        Program p;
        p.ws->state.gDatabase->execute("CREATE TABLE [Kept Notes] (Note TEXT)");
        testing_support::garbleTableEntry(p.env.dbPath(), "Kept Notes");
        testing_support::garbleTableEntry(p.env.dbPath(), "Payments");
        p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
            QTest::mouseClick(c.cmdOK, Qt::LeftButton);
            EXPECT_FALSE(c.isVisible());
        });
        const QString said = p.prompt().lastText();
        EXPECT_TRUE(said.contains("Repaired with losses")) << said.toStdString();
        EXPECT_TRUE(said.contains("Kept Notes:")) << said.toStdString();
        EXPECT_TRUE(said.contains("Payments:")) << said.toStdString();
        EXPECT_FALSE(said.contains("syntax")) << said.toStdString();
        EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
    }
    // Nothing of it readable: not repaired, and said to be damaged, not a drive or a file in use.
    {
        Program p;
        testing_support::damagePage(p.env.dbPath(), 1);
        p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
            QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        });
        bool told = false;
        for (const auto& shown : p.prompt().shown) {
            EXPECT_FALSE(shown.text.contains("malformed") || shown.text.contains("syntax")) << shown.text.toStdString();
            // The box of every failed compaction, in its own words first,
            // then why this one failed: no workstation is to be looked for.
            if (shown.text.startsWith("Your Database was not Compacted - Repaired.  Check that the database is not "
                                      "currently in use.\n\nNo workstation is using it: the database file is "
                                      "damaged")) {
                told = true;
                EXPECT_EQ(shown.title, "Drive Not Ready");
            }
        }
        EXPECT_TRUE(told) << p.prompt().lastText().toStdString();
    }
}

TEST(UpkeepDialogs, AFolderWhoseDriveIsGoneAsksForTheDiskInEveryDialog)
{
    struct Case { const char* name; std::function<void(Program&, const QString&)> run; };
    const Case cases[] = {
        {"backup",
         [](Program& p, const QString& folder) {
             p.run<frmBackup>("mnuDBBackup", [&](frmBackup& b) {
                 walkTo(b, folder);
                 ASSERT_TRUE(QDir(folder).removeRecursively());
                 QTest::mouseClick(b.cmdSave, Qt::LeftButton);
                 b.close();
             });
         }},
        {"restore",
         [](Program& p, const QString& folder) {
             p.prompt().answers = {ui::Answer::Yes};
             p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
                 walkTo(r, folder);
                 r.chkmdb->setChecked(true);
                 r.chkLogo->setChecked(true);
                 ASSERT_TRUE(QDir(folder).removeRecursively());
                 QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
                 r.close();
             });
         }},
        {"compact",
         [](Program& p, const QString& folder) {
             p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& c) {
                 walkTo(c, folder);
                 ASSERT_TRUE(c.cmdOK->isEnabled());
                 ASSERT_TRUE(QDir(folder).removeRecursively());
                 QTest::mouseClick(c.cmdOK, Qt::LeftButton);
                 c.close();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.backUp();
        const QString gone = p.env.folder() + "/removable";
        ASSERT_TRUE(QDir().mkpath(gone));
        ASSERT_TRUE(QFile::copy(p.backups + "/Dictalyne.mdb", gone + "/Dictalyne.mdb"));
        c.run(p, gone);
        EXPECT_EQ(p.prompt().lastText(), "Please Check Disk Loaded in Drive.");
        EXPECT_EQ(p.prompt().lastTitle(), "Disk Not Ready");
        EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
    }
}

TEST(UpkeepDialogs, ARestoreThatCannotReadTheBackupSaysSoInItsOwnBox)
{
    Program p;
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        r.tellFailure({Problem::IoError, "disk I/O error"});
        r.close();
    });
    EXPECT_EQ(p.prompt().lastText(), "An I\\O Error has occurred. The file cannot be read from its current source.");
    EXPECT_EQ(p.prompt().lastTitle(), "Dictalyne Error Message");
}

TEST(UpkeepDialogs, ARestoreStoppedByAScreenThatKeepsItsWorkSaysWhich)
{
    Program p;
    p.backUp();
    auto* cal = qobject_cast<calendar::frmCalendar*>(p.mdi.openScreen(app::screens::frmCalendar));
    ASSERT_NE(cal, nullptr);
    // A day typed into that cannot be saved (another computer took it), which
    // the user does not leave unsaved: the calendar keeps its work open.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(cal->txtCalendar[18], &in);
    QTest::keyClicks(cal->txtCalendar[18], "Dentist");
    p.ws->state.gDatabase->execute("UPDATE Calendar SET [Select] = 'GAMMA'");
    // Yes to the over-write question, then the lock message and No to "Leave them unsaved?".
    p.prompt().answers = {ui::Answer::Yes, ui::Answer::Ok, ui::Answer::No};
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        r.chkmdb->setChecked(true);
        QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
        EXPECT_TRUE(r.isVisible());
        r.close();
    });
    EXPECT_TRUE(p.prompt().lastText().startsWith("The Restore was stopped before the database was changed: the "))
        << p.prompt().lastText().toStdString();
    EXPECT_TRUE(p.prompt().lastText().contains("screen did not close")) << p.prompt().lastText().toStdString();
    EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::frmCalendar));
    EXPECT_EQ(cal->txtCalendar[18]->toPlainText(), "Dentist");
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
}

namespace {

// Types at the end of what the box of that name shows, as a user clicking into it would.
QString typeAtEnd(QWidget* screen, const char* box, const QString& text)
{
    QWidget* w = screen->findChild<QWidget*>(box);
    if (!w) {
        ADD_FAILURE() << "no box " << box;
        return {};
    }
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* edit = qobject_cast<QTextEdit*>(w)) return edit->toPlainText();
    ADD_FAILURE() << box << " is no text box";
    return {};
}

// A program with an invoice, an account and an expenditure, backed up.
struct ProgramWithRecords : Program {
    ProgramWithRecords()
    {
        ws->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], Street) "
                                     "VALUES ('00001', '2026-03-01', 'Ann', '1 Mill Lane')");
        ws->state.gDatabase->execute("INSERT INTO Accounts (Designation, Type, Balance, [Institution Name]) "
                                     "VALUES ('Bank', 'Checking', 0, 'First Bank')");
        ws->state.gDatabase->execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, "
                                     "[Check No], [Receipt No], Remarks, Posted) "
                                     "VALUES ('Supplies', '2026-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'Paid', 'NO')");
        backUp();
    }
    // With the clients list open, the screen opened and `typed` typed at the
    // end of its box: the screen, its edit under way, and what the box shows.
    app::RecordScreen* editOn(const QString& name, const char* box, const char* typed, QString* shows)
    {
        if (!mdi.openScreen(app::screens::GridClients)) return nullptr;
        auto* screen = qobject_cast<app::RecordScreen*>(mdi.openScreen(name));
        if (!screen) return nullptr;
        *shows = typeAtEnd(screen, box, typed);
        return screen->mode == app::Mode::Edit && shows->endsWith(typed) ? screen : nullptr;
    }
};

} // namespace

// A compaction or a restore of the database closes the screens and has the
// Main Screen let go of the file: an edit under way on any of them is settled
// first with the question the program's close asks, naming the screen, while
// every screen is still open. Cancel stops the run with nothing changed and
// the typing still there; No drops the edit and the run goes on; Yes saves it
// first.
TEST(UpkeepDialogs, CompactAndRestoreAskAboutWorkUnderWayBeforeAnyScreenCloses)
{
    enum class Run { Compact, Restore };
    struct Case {
        Run run;
        QString screen;
        const char* shownAs;
        const char* box;
        const char* typed;
        const char* stored;   // the box's column in the table's one row
        ui::Answer answer;
    };
    namespace s = app::screens;
    const char* const remarks = "SELECT Remarks FROM Expenditures";
    const char* const street = "SELECT Street FROM Invoices";
    const Case cases[] = {
        {Run::Compact, s::frmExpenditures, "Expenditures Entry", "txtRemarks", " - receipt filed", remarks, ui::Answer::Cancel},
        {Run::Compact, s::frmExpenditures, "Expenditures Entry", "txtRemarks", " - receipt filed", remarks, ui::Answer::No},
        {Run::Compact, s::frmExpenditures, "Expenditures Entry", "txtRemarks", " - receipt filed", remarks, ui::Answer::Yes},
        {Run::Compact, s::frmInvoice, "Invoices Entry", "txtStreet", " (rear)", street, ui::Answer::Cancel},
        {Run::Compact, s::frmMainScreen, "Main Screen", "txtCity", "-on-Sea", "SELECT City FROM Clients WHERE [Client Name] = 'Ann'", ui::Answer::Cancel},
        {Run::Restore, s::frmInvoice, "Invoices Entry", "txtStreet", " (rear)", street, ui::Answer::Cancel},
        {Run::Restore, s::frmInvoice, "Invoices Entry", "txtStreet", " (rear)", street, ui::Answer::No},
        {Run::Restore, s::frmMainScreen, "Main Screen", "txtCity", "-on-Sea", "SELECT City FROM Clients WHERE [Client Name] = 'Ann'", ui::Answer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.run == Run::Compact ? "compact, " : "restore, ") + c.shownAs + ", "
                     + std::to_string(int(c.answer)));
        ProgramWithRecords p;
        // Added since the backup: a restore that went through takes it away.
        p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");
        const QString before = p.ws->state.gDatabase->scalar(c.stored).toString();
        QString typed;
        app::RecordScreen* screen = p.editOn(c.screen, c.box, c.typed, &typed);
        ASSERT_NE(screen, nullptr) << typed.toStdString();

        // Which screens stood when each box was shown.
        WatchingPrompt watch;
        QList<bool> screensOpen;
        watch.onMessage = [&] {
            screensOpen << (p.mdi.screens().isOpen(s::GridClients) && p.mdi.screens().isOpen(c.screen));
        };
        p.ws->state.prompt = &watch;
        bool dialogStayed = false;
        if (c.run == Run::Compact) {
            watch.answers = {c.answer};
            p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) {
                QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                dialogStayed = d.isVisible();
                d.close();
            });
        } else {
            watch.answers = {ui::Answer::Yes, c.answer};
            dialogStayed = !p.restoreDatabase();
        }
        p.ws->state.prompt = p.ws->prompt.get();
        // The Main Screen stays open: its edit ends with the run, not with a close.
        const QString question =
            c.screen == s::frmMainScreen
                ? QString("Save the changes to Main Screen before the %1?")
                      .arg(c.run == Run::Compact ? "Compact - Repair" : "Restore")
                : QString("Save the changes to %1 before closing?").arg(c.shownAs);
        const int asked = int(watch.texts().indexOf(question));
        ASSERT_GE(asked, 0) << watch.texts().join("|").toStdString();
        EXPECT_EQ(watch.texts().count(question), 1);
        EXPECT_TRUE(screensOpen.value(asked)) << "a screen had closed before the question";
        const QString done = c.run == Run::Compact ? "Database was successfully Compacted - Repaired"
                                                   : "Restoration Completed";
        if (c.answer == ui::Answer::Cancel) {
            // Nothing changed: every screen open, the edit and its typing as they were.
            EXPECT_EQ(watch.texts().last(), question);
            EXPECT_TRUE(dialogStayed);
            EXPECT_TRUE(p.mdi.screens().isOpen(s::GridClients));
            ASSERT_TRUE(p.mdi.screens().isOpen(c.screen));
            EXPECT_EQ(screen->mode, app::Mode::Edit);
            EXPECT_EQ(typeAtEnd(screen, c.box, ""), typed);
            EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob", "Cat"}));
            EXPECT_FALSE(QFile::exists(p.env.folder() + "/Dictalyne.mdN"));
            // The edit goes on to its save.
            QTest::mouseClick(screen->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
            EXPECT_EQ(screen->mode, app::Mode::Browse) << p.prompt().texts().join("|").toStdString();
            EXPECT_EQ(p.ws->state.gDatabase->scalar(c.stored).toString(), typed);
            continue;
        }
        EXPECT_EQ(watch.texts().last(), done);
        EXPECT_FALSE(dialogStayed);
        // The Main Screen stays open, its edit ended; the other screens closed.
        EXPECT_EQ(p.mdi.screens().isOpen(c.screen), c.screen == s::frmMainScreen);
        if (c.screen == s::frmMainScreen) EXPECT_EQ(screen->mode, app::Mode::Browse);
        const QStringList clients =
            c.run == Run::Restore ? QStringList{"Ann", "Bob"} : QStringList{"Ann", "Bob", "Cat"};
        EXPECT_EQ(clientNames(p.ws->state), clients);
        EXPECT_EQ(p.ws->state.gDatabase->scalar(c.stored).toString(), c.answer == ui::Answer::Yes ? typed : before);
    }
}

namespace {
// A click on the tick column of the client's row in the clients list.
void clickMarkOf(grids::GridClients* list, const QString& client)
{
    QTableWidget* g = list->MSFlexGrid1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 2) && g->item(r, 2)->text() == client) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 0)).center());
            return;
        }
    ADD_FAILURE() << "no row for " << client.toStdString();
}
} // namespace

// Every check that can refuse a compaction or a restore is made before the
// question about work under way: a run that will be refused asks nothing,
// and every screen stays open with its typing and its lock, so the edit goes
// on to its save.
TEST(UpkeepDialogs, ARunThatWillBeRefusedAsksNothingAndLeavesTheWorkOnItsScreen)
{
    enum class Run { Compact, Restore };
    enum class Refusal { AnotherWorkstation, FolderGone };
    struct Case {
        const char* name;
        Run run;
        Refusal refusal;
        QString screen;
        const char* box;
        const char* typed;
        const char* table;
        QString says;
    };
    namespace s = app::screens;
    const QString beta = "Another workstation has the database open (on the computer BETA)";
    const Case cases[] = {
        {"compact, another workstation", Run::Compact, Refusal::AnotherWorkstation, s::frmInvoice, "txtStreet",
         " Suite 5", "Invoices", beta},
        {"restore, another workstation", Run::Restore, Refusal::AnotherWorkstation, s::frmExpenditures, "txtRemarks",
         " - receipt filed", "Expenditures", beta},
        {"compact, another workstation, the Main Screen", Run::Compact, Refusal::AnotherWorkstation, s::frmMainScreen,
         "txtCity", "-on-Sea", "Clients", beta},
        {"compact, its folder gone", Run::Compact, Refusal::FolderGone, s::frmInvoice, "txtStreet", " Suite 5",
         "Invoices", "Please Check Disk Loaded in Drive."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWithRecords p;
        const QString gone = p.env.folder() + "/removable";
        ASSERT_TRUE(QDir().mkpath(gone));
        ASSERT_TRUE(QFile::copy(p.backups + "/Dictalyne.mdb", gone + "/Dictalyne.mdb"));
        std::unique_ptr<TestEnv::Workstation> other;
        if (c.refusal == Refusal::AnotherWorkstation) other = p.env.workstation("BETA", "2222");
        QString typed;
        app::RecordScreen* screen = p.editOn(c.screen, c.box, c.typed, &typed);
        ASSERT_NE(screen, nullptr) << typed.toStdString();
        const QString lockOf = QString("SELECT [Select] FROM %1 WHERE [Select] IS NOT NULL").arg(c.table);
        const QString lock = p.ws->state.gDatabase->scalar(lockOf).toString();
        ASSERT_FALSE(lock.isEmpty());

        bool dialogStayed = false;
        if (c.run == Run::Compact) {
            p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) {
                if (c.refusal == Refusal::FolderGone) {
                    walkTo(d, gone);
                    ASSERT_TRUE(QDir(gone).removeRecursively());
                }
                QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                dialogStayed = d.isVisible();
                d.close();
            });
        } else {
            p.prompt().answers = {ui::Answer::Yes};   // the over-write question
            dialogStayed = !p.restoreDatabase();
        }
        const QString said = p.prompt().texts().join("|");
        EXPECT_FALSE(said.contains("Save the changes")) << said.toStdString();
        // Refused before anything is asked: the restore's over-write question too.
        EXPECT_EQ(p.prompt().shown.size(), 1u) << said.toStdString();
        EXPECT_TRUE(p.prompt().lastText().contains(c.says)) << said.toStdString();
        EXPECT_TRUE(dialogStayed);
        // Nothing closed, nothing dropped: the edit, its typing and its lock are as they were.
        EXPECT_TRUE(p.mdi.screens().isOpen(s::GridClients));
        ASSERT_TRUE(p.mdi.screens().isOpen(c.screen));
        EXPECT_EQ(screen->mode, app::Mode::Edit);
        EXPECT_EQ(typeAtEnd(screen, c.box, ""), typed);
        EXPECT_EQ(p.ws->state.gDatabase->scalar(lockOf).toString(), lock);
        EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob"}));
        // The edit goes on to its save.
        QTest::mouseClick(screen->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        EXPECT_EQ(screen->mode, app::Mode::Browse) << p.prompt().texts().join("|").toStdString();
        EXPECT_EQ(p.ws->state.gDatabase->scalar(lockOf).toString(), QString());
    }
}

// The question names each screen for what the run does to it: those that
// close are saved "before closing", the Main Screen, which stays open and
// loses its edit to the run, before the run.
TEST(UpkeepDialogs, TheQuestionBeforeARunSaysWhichScreensCloseAndWhichStayOpen)
{
    for (const char* run : {"mnuDBCompact", "mnuRestore"}) {
        SCOPED_TRACE(run);
        const bool compact = QString(run) == "mnuDBCompact";
        ProgramWithRecords p;
        auto* invoice = qobject_cast<app::RecordScreen*>(p.mdi.openScreen(app::screens::frmInvoice));
        ASSERT_NE(invoice, nullptr);
        typeAtEnd(invoice, "txtStreet", " Suite 5");
        ASSERT_EQ(invoice->mode, app::Mode::Edit);
        auto* main = qobject_cast<app::RecordScreen*>(p.mdi.openScreen(app::screens::frmMainScreen));
        ASSERT_NE(main, nullptr);
        typeAtEnd(main, "txtCity", "-on-Sea");
        ASSERT_EQ(main->mode, app::Mode::Edit);
        if (compact) {
            p.prompt().answers = {ui::Answer::Cancel};
            p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) {
                QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                d.close();
            });
        } else {
            p.prompt().answers = {ui::Answer::Yes, ui::Answer::Cancel};
            p.restoreDatabase();
        }
        EXPECT_EQ(p.prompt().lastText(),
                  QString("Save the changes to Invoices Entry before closing, and to Main Screen before the %1?")
                      .arg(compact ? "Compact - Repair" : "Restore"));
        EXPECT_EQ(invoice->mode, app::Mode::Edit);
        EXPECT_EQ(main->mode, app::Mode::Edit);
    }
}

// A backup made while this workstation had clients ticked in its list, put
// back later: no tick of this workstation from the time of the backup comes
// back with it, in any table, so the list opens unticked and its header ticks
// every free client. Another workstation's tick is its own to clear.
TEST(UpkeepDialogs, ARestoreBringsBackNoTickOfThisWorkstation)
{
    Program p;
    for (const char* name : {"Cat", "Dan"})
        p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {QString(name)});
    p.ws->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Select]) "
                                   "VALUES ('00001', '2026-03-01', 'Ann', 'x1111')");
    auto beta = p.env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x2222' WHERE [Client Name] = 'Cat'");
    beta.reset();   // closed before the restore, which no other workstation may hold the file through
    const auto ours = [&](const char* table) {
        return p.ws->state.gDatabase->scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Select] = 'x1111'").arg(table)).toInt();
    };
    const auto open = [&] {
        auto* list = qobject_cast<grids::GridClients*>(p.mdi.openScreen(app::screens::GridClients));
        EXPECT_NE(list, nullptr);
        return list;
    };
    const auto clickHeader = [](grids::GridClients* list) {
        QHeaderView* h = list->MSFlexGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    };
    auto* list = open();
    ASSERT_NE(list, nullptr);
    clickMarkOf(list, "Ann");
    clickMarkOf(list, "Bob");
    ASSERT_EQ(ours("Clients"), 2);
    p.backUp();   // taken with the list open and the two ticked

    p.prompt().answers = {ui::Answer::Yes};
    EXPECT_TRUE(p.restoreDatabase());
    ASSERT_EQ(p.prompt().lastText(), "Restoration Completed") << p.prompt().texts().join("|").toStdString();
    EXPECT_EQ(ours("Clients"), 0);
    EXPECT_EQ(ours("Invoices"), 0);
    EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Cat'").toString(),
              "x2222");

    list = open();
    ASSERT_NE(list, nullptr);
    clickHeader(list);
    EXPECT_EQ(ours("Clients"), 3);   // every client but the one another workstation holds
}

// The computers named are those whose marks hold the file now. A record lock
// left by a computer that stopped (and the name its mark left behind) names
// no holder; a holder whose mark names no computer leaves the message
// without names rather than with a wrong one.
TEST(UpkeepDialogs, TheInUseMessageNamesOnlyTheComputersThatHoldTheFile)
{
    struct Case { const char* name; QString holder; QString says; };
    const Case cases[] = {
        {"a workstation holds it", "BETA",
         "Another workstation has the database open (on the computer BETA), so nothing was restored. Close"},
        {"a holder that names no computer", "", "Another workstation has the database open, so nothing was restored. Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.backUp();
        // GAMMA was switched off while it edited Ann.
        p.ws->state.gDatabase->execute("UPDATE Clients SET [Select] = 'GAMMA' WHERE [Client Name] = 'Ann'");
        writeFile(data::FileUse::markPath(p.env.dbPath()) + ".GAMMA", "");
        const auto held = data::FileUse::take(p.env.dbPath(), data::FileUse::Mode::Shared, c.holder);
        p.prompt().answers = {ui::Answer::Yes};
        p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
            r.chkmdb->setChecked(true);
            QTest::mouseClick(r.cmdRestore, Qt::LeftButton);
            r.close();
        });
        const QString said = p.prompt().lastText();
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_FALSE(said.contains("GAMMA")) << said.toStdString();
        EXPECT_FALSE(QFile::exists(data::FileUse::markPath(p.env.dbPath()) + ".GAMMA"));
    }
}

TEST(UpkeepDialogs, ARestoreCutOffAfterTheSwapIsToldAtTheNextStart)
{
    // What each step of a restore leaves when the program is stopped there:
    // the copy of the backup being written beside the file (with the
    // engine's journal of that copy), the database being set aside, or both
    // whole with the swap done.
    enum class Left { Copying, SettingAside, Swapped, SwapUndone };
    struct Case { const char* name; Left left; const char* says; };
    const Case cases[] = {
        {"cut off while copying the backup", Left::Copying, "The database was not changed by it"},
        {"cut off while setting the database aside", Left::SettingAside, "The database was not changed by it"},
        {"cut off after the swap", Left::Swapped, "The database as it was before that Restore is kept as:"},
        {"cut off before the swap", Left::SwapUndone, "The database was not changed by it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        fileWithAnn(env);
        const QString staging = env.dbPath() + ".restoring";
        const QByteArray live = bytesOf(env.dbPath());
        ASSERT_NE(live, "<missing>");
        if (c.left == Left::Copying || c.left == Left::SettingAside) {
            writeFile(staging, live.left(c.left == Left::Copying ? 1024 : live.size()));
            writeFile(staging + "-journal", "");
        }
        if (c.left == Left::SettingAside) {
            QFile f(env.dbPath() + ".before-restore");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(live.left(live.size() / 2));
        }
        if (c.left == Left::Swapped || c.left == Left::SwapUndone)
            QFile::copy(env.dbPath(), env.dbPath() + ".before-restore");
        const bool swapped = c.left == Left::Swapped;
        if (swapped) {
            auto db = data::Database::open(env.dbPath());
            db->execute("INSERT INTO Clients ([Client Name]) VALUES ('From the backup')");
        }
        auto ws = env.workstation("ALPHA", "1111");
        ws->state.gDatabase.reset();
        QString said;
        {
            app::MainMDI mdi{ws->state};
            app::registerProgramScreens(mdi);
            ASSERT_TRUE(mdi.Load());
            said = ws->prompt->texts().join("|");
        }
        EXPECT_TRUE(said.contains("The last Restore of the database did not finish")) << said.toStdString();
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_FALSE(QFile::exists(env.dbPath() + ".before-restore"));
        EXPECT_FALSE(QFile::exists(staging));
        EXPECT_FALSE(QFile::exists(staging + "-journal"));
        const QStringList kept = QDir(env.folder()).entryList({"Dictalyne before restore *.mdb"}, QDir::Files);
        ASSERT_EQ(kept.size(), swapped ? 1 : 0);
        if (swapped) {
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(env.folder() + "/" + kept.first())));
            EXPECT_EQ(data::Database::open(env.folder() + "/" + kept.first(), false)
                          ->scalar("SELECT count(*) FROM Clients").toInt(),
                      1);
        }
        ASSERT_NO_FATAL_FAILURE(nextStartSaysNothingOf(*ws, "did not finish"));
    }
}

// A restore cut off after its swap leaves the backup as the database; the
// start that settles it opens that backup, and the ticks this workstation
// had in its lists when the backup was made go, as after a restore that
// finished. Another workstation's tick is its own to clear.
TEST(UpkeepDialogs, ARestoreCutOffAfterTheSwapBringsBackNoTickOfThisWorkstation)
{
    Program p;
    p.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cat')");
    p.ws->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Select]) "
                                   "VALUES ('00001', '2026-03-01', 'Ann', 'x1111')");
    {
        auto beta = p.env.workstation("BETA", "2222");
        beta->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x2222' WHERE [Client Name] = 'Cat'");
    }
    auto* list = qobject_cast<grids::GridClients*>(p.mdi.openScreen(app::screens::GridClients));
    ASSERT_NE(list, nullptr);
    clickMarkOf(list, "Ann");
    clickMarkOf(list, "Bob");
    const auto ours = [](data::Database& db, const char* table) {
        return db.scalar(QString("SELECT COUNT(*) FROM %1 WHERE [Select] = 'x1111'").arg(table)).toInt();
    };
    ASSERT_EQ(ours(*p.ws->state.gDatabase, "Clients"), 2);
    p.backUp();   // taken with the two clients and the invoice ticked
    ASSERT_TRUE(p.mdi.close());
    ASSERT_FALSE(p.ws->state.gDatabase);

    // What a restore of that backup cut off after its swap leaves: the
    // backup in the database's place, the database as it was set aside.
    const QString live = p.env.dbPath();
    ASSERT_TRUE(QFile::rename(live, live + ".before-restore"));
    ASSERT_TRUE(QFile::copy(p.backups + "/Dictalyne.mdb", live));

    p.prompt().clear();
    app::MainMDI again{p.ws->state};
    app::registerProgramScreens(again);
    ASSERT_TRUE(again.Load());
    const QString said = p.prompt().texts().join("|");
    EXPECT_TRUE(said.contains("the restored database is the one now open")) << said.toStdString();
    data::Database& db = *p.ws->state.gDatabase;
    EXPECT_EQ(ours(db, "Clients"), 0);
    EXPECT_EQ(ours(db, "Invoices"), 0);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Cat'").toString(), "x2222");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Clients").toInt(), 3);
}

namespace {

// A program folder whose database file cannot be opened, with a backup taken
// before it was spoiled in the folder the settings name as the last backup's.
struct UnreadableFile {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    QString backups = env.folder() + "/backups";
    QString backup = backups + "/Dictalyne.mdb";
    QByteArray spoiled;

    explicit UnreadableFile(const std::function<void(const QString&)>& spoil)
    {
        // Ticked in this workstation's clients list when the backup was made.
        ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name], [Select]) VALUES ('Ann', 'x1111')");
        ws->state.gDatabase.reset();
        QDir().mkpath(backups);
        EXPECT_TRUE(QFile::copy(env.dbPath(), backup));
        ws->state.settings->write("Reports", "Dictalyne", "LastBackupLocation", backups);
        spoil(env.dbPath());
        spoiled = bytesOf(env.dbPath());
    }
    // The copies kept beside the database, by the words of their names.
    QStringList keptCopies(const QString& named = "unreadable") const
    {
        return QDir(env.folder()).entryList({"Dictalyne " + named + " *.mdb"}, QDir::Files);
    }
};
} // namespace

// A database file that is there and cannot be opened: before the program
// closes, the start offers to put a backup in its place. Chosen, the backup
// is the database this start goes on with, and the file as it stood is kept
// beside it, unchanged, under a name that says what it is: another program's
// database (which that program reads) is not called unreadable.
TEST(UpkeepDialogs, AnUnreadableDatabaseCanBeReplacedByABackupBeforeTheProgramCloses)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        QString keptAs = "unreadable";
        QString told = "The file that could not be opened is kept, unchanged, as:\n";
    };
    const Case cases[] = {
        {"a text file in its place", [](const QString& p) { writeFile(p, QByteArray("Minutes of the meeting.\n").repeated(300)); }},
        {"its header written over", [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(100, char(0xA5)));
         }},
        {"cut short inside its first page", [](const QString& p) { ASSERT_TRUE(QFile::resize(p, 700)); }},
        {"empty", [](const QString& p) { ASSERT_TRUE(QFile::resize(p, 0)); }},
        {"another program's database in its place",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(p).constData(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE notes(a, b); INSERT INTO notes VALUES (1, 'two')", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "other program", "The file that could not be opened is another program's database; it is kept, unchanged, as:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnreadableFile u(c.spoil);
        u.ws->prompt->answers = {ui::Answer::Yes};
        u.ws->prompt->files = {u.backup};
        app::MainMDI mdi{u.ws->state};
        app::registerProgramScreens(mdi);
        ASSERT_TRUE(mdi.Load()) << u.ws->prompt->texts().join("|").toStdString();
        const auto& shown = u.ws->prompt->shown;
        ASSERT_EQ(shown.size(), 3u) << u.ws->prompt->texts().join("|").toStdString();
        EXPECT_EQ(shown[0].buttons, ui::Buttons::YesNo);
        EXPECT_TRUE(shown[0].text.contains("Dictalyne cannot open its database file")) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(u.backups))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains("Or restore a backup now")) << shown[0].text.toStdString();
        EXPECT_EQ(shown[1].kind, "open");
        EXPECT_TRUE(shown[2].text.contains("has been restored as the database")) << shown[2].text.toStdString();

        EXPECT_EQ(clientNames(u.ws->state), QStringList{"Ann"});
        // The start that opened it clears the tick the backup kept.
        EXPECT_TRUE(u.ws->state.gDatabase->scalar("SELECT [Select] FROM Clients").toString().isEmpty());
        const QStringList kept = u.keptCopies(c.keptAs);
        ASSERT_EQ(kept.size(), 1) << QDir(u.env.folder()).entryList(QDir::Files).join("|").toStdString();
        EXPECT_EQ(u.keptCopies(c.keptAs == "unreadable" ? "other program" : "unreadable"), QStringList{});
        EXPECT_TRUE(shown[2].text.contains(c.told + QDir::toNativeSeparators(u.env.folder() + "/" + kept.first())))
            << shown[2].text.toStdString();
        EXPECT_EQ(bytesOf(u.env.folder() + "/" + kept.first()), u.spoiled);
        EXPECT_EQ(QDir(u.env.folder()).entryList({"*.restoring*", "*.before-restore"}, QDir::Files), QStringList{});
    }
}

// Declined, or no sound backup chosen, the program closes and the file stays
// exactly as it was; a backup refused is told and the offer made again.
TEST(UpkeepDialogs, AnUnreadableDatabaseDeclinedOrGivenNoSoundBackupStaysAsItWas)
{
    UnreadableFile u([](const QString& p) { writeFile(p, QByteArray("Minutes of the meeting.\n").repeated(300)); });
    const QString junk = u.env.folder() + "/other/Dictalyne.mdb";
    writeFile(junk, "not a database either");
    // A junk backup, the unreadable file itself, the file dialog cancelled, then No.
    u.ws->prompt->answers = {ui::Answer::Yes, ui::Answer::Ok, ui::Answer::Yes, ui::Answer::Ok, ui::Answer::Yes,
                             ui::Answer::No};
    u.ws->prompt->files = {junk, u.env.dbPath(), QString()};
    app::MainMDI mdi{u.ws->state};
    app::registerProgramScreens(mdi);
    EXPECT_FALSE(mdi.Load());
    EXPECT_FALSE(u.ws->state.gDatabase);
    const QStringList said = u.ws->prompt->texts();
    EXPECT_EQ(said.filter("Or restore a backup now").size(), 4) << said.join("|").toStdString();
    EXPECT_EQ(said.filter("is not a sound Dictalyne database").size(), 1) << said.join("|").toStdString();
    EXPECT_EQ(said.filter("That is the database file that cannot be opened").size(), 1) << said.join("|").toStdString();
    EXPECT_FALSE(said.join("|").contains("The program will close"));
    EXPECT_EQ(bytesOf(u.env.dbPath()), u.spoiled);
    EXPECT_EQ(u.keptCopies(), QStringList{});
    EXPECT_EQ(QDir(u.env.folder()).entryList({"*.restoring*", "*.before-restore", "*.mdN"}, QDir::Files),
              QStringList{});
}

// What a compaction stopped outright leaves beside the database (the compacted
// file it was writing, with the engine's journal of it while it wrote) is
// cleared at the next start and told once; a database file gone with the
// sound compacted file beside it is that file put in its place, never a new,
// empty database.
TEST(UpkeepDialogs, ACompactRepairCutOffIsClearedAtTheNextStart)
{
    enum class Left { WritingWithJournal, JournalAlone, WrittenWhole, SwapHalfDone };
    struct Case { const char* name; Left left; const char* says; };
    const Case cases[] = {
        {"stopped while writing the compacted file", Left::WritingWithJournal, "has been removed"},
        {"stopped while removing it, its journal left alone", Left::JournalAlone, "has been removed"},
        {"stopped with the compacted file written", Left::WrittenWhole, "has been removed"},
        {"stopped with the database moved away", Left::SwapHalfDone, "has now been put in the place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        fileWithAnn(env);
        // The workstation's own handle goes before the leftovers are made: it
        // would make a new file where the database was moved away.
        auto ws = env.workstation("ALPHA", "1111");
        ws->state.gDatabase.reset();
        const QString sibling = env.folder() + "/Dictalyne.mdN";
        const QByteArray live = bytesOf(env.dbPath());
        ASSERT_NE(live, "<missing>");
        switch (c.left) {
        case Left::WritingWithJournal:
            writeFile(sibling, live.left(live.size() / 2));
            writeFile(sibling + "-journal", QByteArray(512, '\0'));
            break;
        case Left::JournalAlone: writeFile(sibling + "-journal", QByteArray(512, '\0')); break;
        case Left::WrittenWhole: ASSERT_TRUE(QFile::copy(env.dbPath(), sibling)); break;
        case Left::SwapHalfDone: ASSERT_TRUE(QFile::rename(env.dbPath(), sibling)); break;
        }
        {
            app::MainMDI mdi{ws->state};
            app::registerProgramScreens(mdi);
            ASSERT_TRUE(mdi.Load());
            const QString said = ws->prompt->texts().join("|");
            EXPECT_TRUE(said.contains("The last Compact/Repair of the database did not finish")) << said.toStdString();
            EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(sibling))) << said.toStdString();
            EXPECT_EQ(clientNames(ws->state), QStringList{"Ann"});
        }
        EXPECT_FALSE(QFile::exists(sibling));
        EXPECT_FALSE(QFile::exists(sibling + "-journal"));
        ASSERT_NO_FATAL_FAILURE(nextStartSaysNothingOf(*ws, "did not finish"));
    }
}

// What a cut-off compaction left and the start could not settle stays where
// it is, and the user is told where and why.
TEST(UpkeepDialogs, ACompactRepairLeftoverThatCannotBeSettledIsKeptAndTold)
{
    enum class Left { UnsoundCopyWithTheDatabaseGone, CopyThatCannotBeRemoved };
    struct Case { const char* name; Left left; const char* says; };
    const Case cases[] = {
        {"the database moved away and the copy beside it not whole", Left::UnsoundCopyWithTheDatabaseGone,
         "is left where it is"},
        {"the copy cannot be removed", Left::CopyThatCannotBeRemoved, "could not be removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto ws = env.workstation("ALPHA", "1111");
        ws->state.gDatabase.reset();
        const QString sibling = env.folder() + "/Dictalyne.mdN";
        switch (c.left) {
        case Left::UnsoundCopyWithTheDatabaseGone:
            ASSERT_TRUE(QFile::rename(env.dbPath(), env.folder() + "/moved.mdb"));
            writeFile(sibling, "half a file");
            break;
        case Left::CopyThatCannotBeRemoved:
            // A folder of that name: the file system refuses to remove it as a file.
            ASSERT_TRUE(QDir().mkpath(sibling + "/inside"));
            break;
        }
        app::MainMDI mdi{ws->state};
        app::registerProgramScreens(mdi);
        ASSERT_TRUE(mdi.Load());
        const QString said = ws->prompt->texts().join("|");
        EXPECT_TRUE(said.contains("The last Compact/Repair of the database did not finish")) << said.toStdString();
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_FALSE(said.contains("has been removed")) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(sibling))) << said.toStdString();
        EXPECT_TRUE(QFileInfo::exists(sibling));
    }
}

TEST(UpkeepDialogs, TheFolderListsOfBackupAndRestoreFindAFolderByItsTypedName)
{
    Program p;
    for (const char* f : {"Archive", "Backups 2025", "Backups 2026", "Clients"}) QDir().mkpath(p.backups + "/" + f);
    auto typeAhead = [&](UpkeepDialog& d) {
        walkTo(d, p.backups);
        d.Dir1->setFocus();
        auto shown = [&] { return d.Dir1->currentItem() ? d.Dir1->currentItem()->text().trimmed() : QString(); };
        QTest::keyClicks(d.Dir1, "back");
        EXPECT_EQ(shown(), "Backups 2025");
        QTest::keyClicks(d.Dir1, "ups 2026");
        EXPECT_EQ(shown(), "Backups 2026");
        // Enter goes into the folder found.
        QTest::keyClick(d.Dir1, Qt::Key_Return);
        EXPECT_EQ(d.Dir1->path(), QDir::toNativeSeparators(p.backups + "/Backups 2026"));
    };
    p.run<frmBackup>("mnuDBBackup", [&](frmBackup& b) {
        typeAhead(b);
        b.close();
    });
    p.run<frmRestore>("mnuRestore", [&](frmRestore& r) {
        typeAhead(r);
        r.close();
    });
}

namespace {
using OtherProgram = testing_support::OtherProgramWriting;

app::frmUpdating* waitBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<app::frmUpdating*>(w); box && box->isVisible() && box->lblWaiting->isVisible())
            return box;
    return nullptr;
}

// Acts, once, as soon as the wait box stands: the events the wait lets
// through run it.
struct WhenTheWaitBoxShows {
    QTimer look;
    explicit WhenTheWaitBoxShows(std::function<void(app::frmUpdating&)> act)
    {
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [this, act] {
            app::frmUpdating* box = waitBox();
            if (!box) return;
            look.stop();
            act(*box);
        });
        look.start();
    }
};
} // namespace

// Each upkeep that meets another program holding the database file says so
// at once in the wait box, which offers Cancel and has an end, and tells one
// outcome: done once the other program let go (its write then in the file
// the program uses, or under the restored backup), or refused in the user's
// words with nothing changed. Never damage, never an old backup to go back
// to; the program goes on as before, the Selection Menu and the Main
// Screen's Next included.
TEST(UpkeepDialogs, AnotherProgramHoldingTheFileIsWaitedForWithCancelAndToldOnce)
{
    enum class Upkeep { Compact, Restore, Backup };
    enum class Ends { Cancel, RunsOut, LetsGo };
    struct Case {
        const char* name;
        Upkeep upkeep;
        const char* hold;
        Ends ends;
        const char* done;   // the box of a run that went through
        const char* waits;  // how the wait box's sentence ends
    };
    const char* write = "BEGIN IMMEDIATE";
    const char* all = "BEGIN EXCLUSIVE";
    const Case cases[] = {
        {"compact under a lock on the whole file, cancelled", Upkeep::Compact, all, Ends::Cancel,
         "Database was successfully Compacted - Repaired", "before it compacts and repairs it."},
        {"compact under a write, the wait runs out", Upkeep::Compact, write, Ends::RunsOut,
         "Database was successfully Compacted - Repaired", "before it compacts and repairs it."},
        {"compact under a write that ends", Upkeep::Compact, write, Ends::LetsGo,
         "Database was successfully Compacted - Repaired", "before it compacts and repairs it."},
        {"restore under a write, cancelled", Upkeep::Restore, write, Ends::Cancel, "Restoration Completed",
         "before it restores the backup over it."},
        {"restore under a write that ends", Upkeep::Restore, write, Ends::LetsGo, "Restoration Completed",
         "before it restores the backup over it."},
        {"backup under a lock on the whole file, the wait runs out", Upkeep::Backup, all, Ends::RunsOut,
         "Backup Completed", "before it copies it."},
        {"backup under a lock on the whole file that ends", Upkeep::Backup, all, Ends::LetsGo, "Backup Completed",
         "before it copies it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.backUp();
        ASSERT_TRUE(p.mdi.screens().isOpen(app::screens::frmWelcome));
        const QPointer<clients::frmMainScreen> mainScreen = p.main();
        ASSERT_NE(mainScreen, nullptr);
        // What the program had queued on its way up is done, as the
        // program's own event loop does it before the user can ask for upkeep.
        QCoreApplication::processEvents();
        OtherProgram other(p.env.dbPath(), c.hold);

        QString boxSaid;
        bool cancelOffered = false;
        int committed = -1;
        WhenTheWaitBoxShows watch([&](app::frmUpdating& box) {
            boxSaid = box.lblWaiting->text();
            cancelOffered = box.cmdCancel->isVisible();
            if (c.ends == Ends::Cancel) QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
            if (c.ends == Ends::LetsGo) committed = other.commit();
        });
        const int waitMs = c.ends == Ends::RunsOut ? 300 : 60000;
        p.prompt().answers = {ui::Answer::Yes};
        // The dialog of the case, at the folder of the backup where it takes
        // one, its action pressed once.
        auto press = [&](UpkeepDialog& d, QPushButton* action) {
            d.setBusyWaitLimit(waitMs);
            if (c.upkeep != Upkeep::Compact) walkTo(d, p.backups);
            QTest::mouseClick(action, Qt::LeftButton);
            if (d.isVisible()) d.close();
        };
        switch (c.upkeep) {
        case Upkeep::Compact: p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) { press(d, d.cmdOK); }); break;
        case Upkeep::Restore:
            p.run<frmRestore>("mnuRestore", [&](frmRestore& d) {
                d.chkmdb->setChecked(true);
                press(d, d.cmdRestore);
            });
            break;
        case Upkeep::Backup: p.run<frmBackup>("mnuDBBackup", [&](frmBackup& d) { press(d, d.cmdSave); }); break;
        }
        watch.look.stop();
        EXPECT_EQ(waitBox(), nullptr) << "the wait box stayed up";
        EXPECT_TRUE(boxSaid.startsWith("Another program is using the database file. Dictalyne waits for it to "
                                       "finish (at most "))
            << boxSaid.toStdString();
        EXPECT_TRUE(boxSaid.endsWith(c.waits)) << boxSaid.toStdString();
        EXPECT_TRUE(cancelOffered);

        // One outcome, told once: a restore asks its question only once the
        // file is free, so a refused one asks nothing.
        QStringList told = p.prompt().texts();
        if (c.upkeep == Upkeep::Restore && c.ends == Ends::LetsGo && !told.isEmpty()) {
            EXPECT_TRUE(told.first().startsWith("Are you sure you want to over-write")) << told.join("|").toStdString();
            told.removeFirst();
        }
        EXPECT_EQ(told.size(), 1) << told.join("|").toStdString();
        const QString said = told.isEmpty() ? QString() : told.last();
        if (c.ends == Ends::LetsGo) {
            EXPECT_EQ(committed, SQLITE_OK);
            EXPECT_EQ(said, c.done);
        } else {
            EXPECT_TRUE(said.contains(c.ends == Ends::Cancel
                                          ? "Another program is using the database file and the wait for it was "
                                            "cancelled"
                                          : "Another program is using the database file and did not let go of it "
                                            "within 1 second"))
                << said.toStdString();
            for (const char* never : {"damaged", "backup of it", "successfully", "Completed", "locked"})
                EXPECT_FALSE(said.contains(never)) << said.toStdString();
            EXPECT_EQ(other.commit(), SQLITE_OK);
            // Refused before anything closed: the program is as it was.
            EXPECT_EQ(p.main(), mainScreen);
            EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::frmWelcome));
        }
        // The other program's write is in the file the program uses, but
        // where the restore, run after it, put the backup in its place.
        const bool restored = c.upkeep == Upkeep::Restore && c.ends == Ends::LetsGo;
        EXPECT_EQ(clientNames(p.ws->state),
                  restored ? (QStringList{"Ann", "Bob"}) : (QStringList{"Ann", "Bob", "Other program"}));
        if (c.upkeep == Upkeep::Backup) {
            auto copy = data::Database::open(p.backups + "/Dictalyne.mdb", false);
            EXPECT_EQ(copy->scalar("SELECT count(*) FROM Clients WHERE [Client Name] = 'Other program'").toInt(),
                      c.ends == Ends::LetsGo ? 1 : 0);
        }
        // The Main Screen goes on: Next moves to the next client.
        ASSERT_NE(p.main(), nullptr);
        p.main()->cboClientName->setCurrentIndex(p.main()->cboClientName->findText("Ann"));
        p.main()->cboClientName_Click();
        QTest::mouseClick(p.main()->cmdFindNext, Qt::LeftButton);
        EXPECT_EQ(p.main()->cboClientName->currentText(), "Bob");
    }
}

// The upkeep dialogs ask for a title and a close box only, at a fixed size,
// and are wide enough for the title bar to show their title whole, the
// computer's name a window manager adds to it included; what they hold
// stays whole inside them.
TEST(UpkeepDialogs, EachDialogShowsItsTitleWholeAndAsksForNoMinimiseOrMaximise)
{
    Program p;
    ui::QtPrompt::setComputerNameInTitles("WS1D");
    auto look = [](QDialog& d) {
        SCOPED_TRACE(d.windowTitle().toStdString());
        EXPECT_GE(d.width(), ui::titleBarWidth(d, d.windowTitle()));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
        // What the window manager is handed, not only what the widget asks.
        ASSERT_NE(d.windowHandle(), nullptr);
        EXPECT_FALSE(d.windowHandle()->flags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(d.windowHandle()->minimumSize(), d.windowHandle()->maximumSize());
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        for (QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow()) EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
        d.close();
    };
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) {
        look(d);
        // Its parts as designed, side by side in the middle.
        const QWidget* frame = d.findChild<QWidget*>("Frame2");
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(std::abs(frame->geometry().center().x() - d.rect().center().x()), ui::tw(60));
    });
    p.run<frmRestore>("mnuRestore", [&](frmRestore& d) { look(d); });
    p.run<frmBackup>("mnuDBBackup", [&](frmBackup& d) { look(d); });
    ui::QtPrompt::setComputerNameInTitles(QSysInfo::machineHostName());
}

// Another program that takes the file just as the run has closed the other
// screens (after it was found free): the run waits for it as before, and,
// refused, the program goes on as it was before the run, the Selection
// Menu it closed back and the Main Screen working.
TEST(UpkeepDialogs, ACompactionRefusedAfterTheScreensClosedBringsTheSelectionMenuBack)
{
    Program p;
    ASSERT_TRUE(p.mdi.screens().isOpen(app::screens::frmWelcome));
    QWidget* list = p.mdi.openScreen(app::screens::GridClients);
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    std::unique_ptr<OtherProgram> other;
    QObject::connect(list, &QObject::destroyed, [&] {
        other = std::make_unique<OtherProgram>(p.env.dbPath(), "BEGIN EXCLUSIVE");
    });
    bool boxSeen = false;
    WhenTheWaitBoxShows watch([&](app::frmUpdating& box) {
        boxSeen = true;
        QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
        // Let go just after: the program opens the file again.
        EXPECT_EQ(other->commit(), SQLITE_OK);
    });
    p.run<frmCompactRepair>("mnuDBCompact", [&](frmCompactRepair& d) {
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    watch.look.stop();
    ASSERT_NE(other, nullptr) << "the list screen did not close";
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(p.prompt().texts().size(), 1) << p.prompt().texts().join("|").toStdString();
    EXPECT_TRUE(p.prompt().lastText().contains("Another program is using the database file and the wait for it was "
                                               "cancelled. Nothing was changed"))
        << p.prompt().lastText().toStdString();
    EXPECT_TRUE(p.mdi.screens().isOpen(app::screens::frmWelcome));
    EXPECT_EQ(clientNames(p.ws->state), (QStringList{"Ann", "Bob", "Other program"}));
    ASSERT_NE(p.main(), nullptr);
    p.main()->cboClientName->setCurrentIndex(p.main()->cboClientName->findText("Ann"));
    p.main()->cboClientName_Click();
    QTest::mouseClick(p.main()->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(p.main()->cboClientName->currentText(), "Bob");
}
