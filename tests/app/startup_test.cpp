#include "AppFixture.h"

#include "app/DatabaseFolder.h"
#include "app/ItemTotalsUpgrade.h"
#include "app/MainMDI.h"
#include "app/StartWait.h"
#include "app/frmUpdating.h"
#include "app/frmWelcome.h"
#include "data/FileUse.h"
#include "invoices/InvoicePosting.h"
#include "program/ScreenCatalogue.h"
#include "platform/system/Identity.h"
#include "support/Regions.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSysInfo>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using apptest::FakeScreen;
using apptest::Frame;

TEST(StartUp, FreshFolderCreatesTheDatabaseAndShowsTheMainWindow)
{
    Frame f;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.show();

    EXPECT_TRUE(QFile::exists(f.env.dbPath()));
    ASSERT_TRUE(f.state.gDatabase);
    for (const char* t : {"Clients", "Invoices", "Accounts", "Expenditures", "ExpendituresArchive", "Options"})
        EXPECT_TRUE(f.state.gDatabase->tableExists(t)) << t;
    EXPECT_TRUE(f.prompt.shown.empty());
    EXPECT_EQ(mdi.windowTitle(), "Dictalyne");

    // First start: TaxRate written as "0", Networking left unwritten.
    EXPECT_EQ(f.setting("Options", "TaxRate"), "0");
    EXPECT_EQ(f.setting("Options", "Networking"), "<absent>");
    EXPECT_EQ(f.state.gTaxRate, "0");
    EXPECT_EQ(f.state.gNetworking, "");

    // 12000 by 8600 twips at 0, 0, once framed narrowed by its frame to the
    // 800 pixels of the test screen.
    QCoreApplication::processEvents();
    const int frameWidth = mdi.frameGeometry().width() - mdi.width();
    EXPECT_EQ(mdi.size(), QSize(800 - frameWidth, 573));
    EXPECT_EQ(mdi.pos(), QPoint(0, 0));

    EXPECT_TRUE(mdi.statusPanel(3).startsWith("Today's Date is: "));
    EXPECT_EQ(mdi.statusPanel(1), "");
    EXPECT_TRUE(mdi.Timer1->isActive());
    EXPECT_EQ(mdi.Timer1->interval(), 2000);

    // The Selection Menu sits borderless in the top left corner.
    QMdiSubWindow* menu = mdi.screens().window(app::screens::frmWelcome);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 194, 487));
    EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);

    // Commands whose screens are not built are present and disabled.
    ASSERT_NE(mdi.action("mnuMainLineCount"), nullptr);
    EXPECT_FALSE(mdi.action("mnuMainLineCount")->isEnabled());
    EXPECT_FALSE(mdi.action("mnuDBBackup")->isEnabled());
    EXPECT_TRUE(mdi.action("mnuUnlock")->isEnabled());
    EXPECT_FALSE(mdi.selectionMenu()->cmdMainScreen->isEnabled());
}

TEST(StartUp, IdentitiesAreTakenWhenNoneAreGiven)
{
    Frame f("", "");
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    EXPECT_FALSE(f.state.gComputerName().isEmpty());
    // The computer's name exactly as the system gives it, letter case included.
    if (!QSysInfo::machineHostName().isEmpty()) EXPECT_EQ(f.state.gComputerName(), QSysInfo::machineHostName());
    for (const char* reported : {"alpha", "Alpha", "ALPHA", "desk-7.office"})
        EXPECT_EQ(platform::computerNameFrom(reported), reported);
    EXPECT_EQ(platform::computerNameFrom(""), "localhost");
    bool ok = false;
    f.state.gWorkstationId().toInt(&ok);
    EXPECT_TRUE(ok) << f.state.gWorkstationId().toStdString();
}

// A file that is not ours, whether no database at all or another program's
// database with tables of its own, is told as such and left byte for byte:
// it is never completed with our tables.
TEST(StartUp, AFileThatIsNotADatabaseIsToldAndTheProgramStops)
{
    // `says` is what the first box says of the file; `never` what it must not
    // say of it (a sound database of another program is not damaged).
    struct Case { const char* name; std::function<void(const QString&)> make; const char* says; const char* never; };
    const Case cases[] = {
        {"a text file",
         [](const QString& path) {
             QFile junk(path);
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write(QByteArray("These are the minutes of the meeting, not a database.\n").repeated(200));
         },
         "The file is not a Dictalyne database, or it is damaged.", "another program"},
        {"another program's database",
         [](const QString& path) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(a, b); INSERT INTO notes VALUES (1, 'two')", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         "The file is the database of another program, not a Dictalyne database. It is not damaged",
         "or it is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f;
        c.make(f.env.dbPath());
        const auto bytes = [&] {
            QFile file(f.env.dbPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        const QByteArray before = bytes();
        app::MainMDI mdi(f.state);
        EXPECT_FALSE(mdi.Load());
        EXPECT_FALSE(mdi.isVisible());
        EXPECT_FALSE(f.state.gDatabase);
        ASSERT_EQ(f.prompt.shown.size(), 1u) << f.prompt.texts().join("|").toStdString();
        EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");
        EXPECT_TRUE(f.prompt.lastText().contains("not a Dictalyne database")) << f.prompt.lastText().toStdString();
        EXPECT_TRUE(f.prompt.lastText().contains(c.says)) << f.prompt.lastText().toStdString();
        EXPECT_FALSE(f.prompt.lastText().contains(c.never)) << f.prompt.lastText().toStdString();
        EXPECT_TRUE(f.prompt.lastText().contains("Dictalyne.mdb"));
        EXPECT_EQ(bytes(), before) << "the file was written";
    }
}

// Two copies of the program on one computer would be one workstation: the
// second is told at its start and closes before it touches the database. A
// copy on another computer, or on another database, starts as before, and
// once the first copy has closed the next one starts.
TEST(StartUp, ASecondCopyOnTheSameComputerWithTheSameDatabaseIsToldAndCloses)
{
    Frame f;
    auto first = std::make_unique<app::MainMDI>(f.state);
    ASSERT_TRUE(first->Load());
    f.prompt.clear();

    struct Case { const char* name; QString computer; bool sameFolder; bool starts; };
    const Case cases[] = {
        {"same computer, same database", "ALPHA", true, false},
        {"another computer, same database", "BETA", true, true},
        {"same computer, another database", "ALPHA", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame other(c.computer, "2222");
        if (c.sameFolder) other.state.programFolder = f.state.programFolder;
        app::MainMDI second(other.state);
        EXPECT_EQ(second.Load(), c.starts);
        if (c.starts) {
            EXPECT_TRUE(other.prompt.shown.empty()) << other.prompt.texts().join("|").toStdString();
            continue;
        }
        EXPECT_FALSE(other.state.gDatabase);
        ASSERT_EQ(other.prompt.shown.size(), 1u);
        EXPECT_TRUE(other.prompt.lastText().startsWith("Dictalyne is already running on this computer with this "
                                                       "database"))
            << other.prompt.lastText().toStdString();
        EXPECT_TRUE(other.prompt.lastText().contains(QDir::toNativeSeparators(f.env.dbPath())));
        EXPECT_TRUE(other.prompt.lastText().contains("This copy will close."));
    }
    EXPECT_TRUE(f.prompt.shown.empty());

    first.reset();
    Frame again("ALPHA", "1111");
    again.state.programFolder = f.state.programFolder;
    app::MainMDI next(again.state);
    EXPECT_TRUE(next.Load()) << again.prompt.texts().join("|").toStdString();
}

// A mark beside the database that this user cannot take (here a link to
// itself, which nobody can open) is never taken for "not running" or "not in
// use": the start names the file, says what to do, and closes.
TEST(StartUp, AMarkBesideTheDatabaseThatCannotBeTakenIsToldAndTheProgramCloses)
{
    struct Case { const char* name; bool copyMark; const char* says; };
    for (const Case c : {Case{"the mark of a running copy", true, "Dictalyne cannot tell whether it is already running"},
                         Case{"the mark of the file in use", false, "Dictalyne cannot open its database file"}}) {
        SCOPED_TRACE(c.name);
        Frame f;
        const QString mark = c.copyMark ? data::FileUse::programCopyPath(f.env.dbPath(), f.state.identity.computerName)
                                        : data::FileUse::markPath(f.env.dbPath());
        ASSERT_EQ(::symlink(QFile::encodeName(mark).constData(), QFile::encodeName(mark).constData()), 0);
        app::MainMDI mdi(f.state);
        EXPECT_FALSE(mdi.Load());
        EXPECT_FALSE(f.state.gDatabase);
        ASSERT_EQ(f.prompt.shown.size(), 1u) << f.prompt.texts().join("|").toStdString();
        EXPECT_TRUE(f.prompt.lastText().startsWith(c.says)) << f.prompt.lastText().toStdString();
        EXPECT_TRUE(f.prompt.lastText().contains(QDir::toNativeSeparators(mark))) << f.prompt.lastText().toStdString();
        EXPECT_TRUE(f.prompt.lastText().contains("made writable for every user")) << f.prompt.lastText().toStdString();
    }
}

TEST(StartUp, AReadOnlyDatabaseFileOpensAndLosesItsReadOnlyAttribute)
{
    Frame f;
    data::Database::open(f.env.dbPath());
    QFile::setPermissions(f.env.dbPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    EXPECT_TRUE(f.prompt.shown.empty());
    EXPECT_TRUE(QFile::permissions(f.env.dbPath()) & QFileDevice::WriteOwner);
    EXPECT_NO_THROW(f.state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Acme')"));
}

TEST(StartUp, TaxRateIsReadAndAnUnusableOneIsWrittenBackAsZero)
{
    struct Case { const char* stored; const char* rate; const char* after; const char* region = nullptr; };
    // The program writes the plain form; one written by hand in the region's form is read too.
    for (const Case c : {Case{"7.5", "7.5", "7.5"}, Case{"abc", "0", "0"}, Case{"", "0", "0"}, Case{"-2", "-2", "-2"},
                         Case{"8.1234", "8.1234", "8.1234", "de_DE"}, Case{"8,25", "8.25", "8,25", "de_DE"},
                         Case{"1,500", "1500", "1,500"}}) {
        Frame f;
        testing_support::RegionScope region(QLocale(c.region ? c.region : "en_US"));
        f.settings->write("Options", "Dictalyne", "TaxRate", c.stored);
        f.settings->write("Options", "Dictalyne", "Networking", "Disable");
        app::MainMDI mdi(f.state);
        ASSERT_TRUE(mdi.Load());
        EXPECT_EQ(f.state.gTaxRate, c.rate) << c.stored;
        EXPECT_EQ(f.setting("Options", "TaxRate"), c.after) << c.stored;
        EXPECT_EQ(f.state.gNetworking, "Disable");
        EXPECT_FALSE(f.state.networkingEnabled());
    }
}

// The status bar's date in the regional short form with a four-digit year,
// as every other date the program shows; the timer's tick runs as every
// timer's does, so it counts among the timers that work.
TEST(StartUp, DateTimerWritesTodaysDateInTheRegionalFormWithAFourDigitYear)
{
    struct Case { QLocale region; const char* form; };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy"}}) {
        Frame f;
        QLocale::setDefault(c.region);
        app::MainMDI mdi(f.state);
        ASSERT_TRUE(mdi.Load());
        mdi.setStatusPanel(3, "");
        f.state.tickHealth.failing = {"MainMDI"};
        f.state.tickHealth.told = true;
        mdi.Timer1_Timer();
        EXPECT_EQ(mdi.statusPanel(3).toStdString(),
                  ("Today's Date is: " + QDate::currentDate().toString(c.form)).toStdString());
        EXPECT_TRUE(f.state.tickHealth.failing.isEmpty());
        EXPECT_FALSE(f.state.tickHealth.told);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(StartUp, TheMainScreenOpensLastAndActiveWhenItIsRegistered)
{
    Frame f;
    app::MainMDI mdi(f.state);
    // A stand-in with the Main Screen's tabs, switched by the tab request as the real one is.
    struct Tabs : QWidget, app::GoToTarget {
        QTabWidget* tabs = new QTabWidget(this);
        void takeGoTo(const app::GoTo& r) override
        {
            if (const auto* t = std::get_if<app::MainScreenTab>(&r)) tabs->setCurrentIndex(t->tab);
        }
    };
    mdi.registerScreen(app::screens::frmMainScreen, [](app::MainMDI&) {
        auto* w = new Tabs;
        w->tabs->setObjectName("SSTab1");
        for (const char* t : {"Run Invoice", "Check Document", "Client Settings", "My Settings"})
            w->tabs->addTab(new QWidget, t);
        return w;
    }, "ClientWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    EXPECT_EQ(mdi.screens().openScreens(), QStringList({"frmWelcome", "frmMainScreen"}));
    EXPECT_EQ(mdi.mdiArea()->activeSubWindow(), mdi.screens().window(app::screens::frmMainScreen));
    // Default placement: left 3200, top 0, 7440 by 7305 twips.
    EXPECT_EQ(mdi.screens().window(app::screens::frmMainScreen)->geometry(), QRect(213, 0, 496, 487));
    EXPECT_TRUE(mdi.action("mnuMainLineCount")->isEnabled());
    EXPECT_TRUE(mdi.selectionMenu()->cmdMainScreen->isEnabled());

    // The clients button with "Entry" shows the clients tab.
    mdi.selectionMenu()->cmdClients_Click();
    EXPECT_EQ(mdi.screen(app::screens::frmMainScreen)->findChild<QTabWidget*>("SSTab1")->currentIndex(), 2);
    mdi.selectionMenu()->cmdMainScreen_Click();
    EXPECT_EQ(mdi.screen(app::screens::frmMainScreen)->findChild<QTabWidget*>("SSTab1")->currentIndex(), 0);
}

// What stands at the database file's place is what the start names: a link
// to a file that is not there, or a folder, not a refused permission or a
// file that could not be made.
TEST(StartUp, ALinkToNoFileOrAFolderInTheFilesPlaceIsToldAsSuch)
{
    struct Case { const char* name; bool link; QStringList says; };
    for (const Case& c : {Case{"a link to no file", true, {"is a link to", "/gone/Dictalyne.mdb", "cannot be found"}},
                          Case{"a folder", false, {"is a folder, not a database file"}}}) {
        SCOPED_TRACE(c.name);
        Frame f;
        if (c.link)
            ASSERT_TRUE(QFile::link(f.env.folder() + "/gone/Dictalyne.mdb", f.env.dbPath()));
        else
            ASSERT_TRUE(QDir().mkpath(f.env.dbPath()));
        app::MainMDI mdi(f.state);
        EXPECT_FALSE(mdi.Load());
        ASSERT_EQ(f.prompt.shown.size(), 1u) << f.prompt.texts().join("|").toStdString();
        const QString text = f.prompt.lastText();
        EXPECT_TRUE(text.startsWith("Dictalyne cannot open its database file")) << text.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(f.env.folder() + part)) || text.contains(part))
                << text.toStdString() << "\nlacks " << part.toStdString();
        EXPECT_FALSE(text.contains("Permission to read and write")) << text.toStdString();
        EXPECT_FALSE(text.contains("could not be found or created")) << text.toStdString();
        // Nothing was made in the file's place, nor where the link leads.
        EXPECT_EQ(QFileInfo(f.env.dbPath()).isSymLink(), c.link);
        EXPECT_FALSE(QFileInfo::exists(f.env.folder() + "/gone"));
    }
}

namespace {
// The wait box as the user sees it: every line of what it says whole inside
// it, and the box in the middle of the screen.
void expectWholeAndCentred(const app::frmUpdating& box)
{
    const QLabel* said = box.lblWaiting;
    const QRect needed = QFontMetrics(said->font())
                             .boundingRect(said->contentsRect(), int(said->alignment()) | Qt::TextWordWrap, said->text());
    EXPECT_TRUE(said->contentsRect().contains(needed))
        << "the text needs " << needed.height() << " pixels, the label has " << said->contentsRect().height();
    EXPECT_TRUE(box.rect().contains(said->geometry()))
        << "the label ends at " << said->geometry().bottom() << ", the box at " << box.rect().bottom();
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the pixel that halving an even size leaves.
    const QPoint off = box.frameGeometry().center() - middle;
    EXPECT_TRUE(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1)
        << box.frameGeometry().center().x() << "," << box.frameGeometry().center().y();
}

// A prompt that notes each message shown while the wait box still stands.
struct WaitWatchingPrompt : ui::ScriptedPrompt {
    int overTheWaitBox = 0;
    ui::Answer message(const ui::Message& m) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<app::frmUpdating*>(w) && w->isVisible()) ++overTheWaitBox;
        return ScriptedPrompt::message(m);
    }
};
} // namespace

// Another program holding the file when the program starts. A step of the
// start that needs the file waits, and the wait box says at once that the
// file is busy and what waits. When the hold ends the step goes on; when it
// does not, the start says what it could not do: it closes for a file it
// could not open or bring up to date, and goes on past a step a later start
// does as well. A start with nothing to write does not wait at all.
TEST(StartUp, AFileBusyWithAnotherProgramsWriteIsToldAtOnceAndWaitedFor)
{
    enum class File { NeedsUpgrade, UpToDate, WithACutOffAdd };
    struct Case {
        const char* name;
        File file;
        const char* hold;       // what the other program runs and keeps open
        const char* waits;      // what the box says waits; nullptr: the start never waits
        const char* couldNot;   // the start closes saying it could not do this; nullptr: it goes on
    };
    const char* writing = "BEGIN IMMEDIATE; INSERT INTO Accounts (Designation) VALUES ('Other program')";
    const Case cases[] = {
        {"a file that needs the upgrade", File::NeedsUpgrade, writing, "before it brings it up to date.",
         "could not bring it up to date"},
        {"an up-to-date file", File::UpToDate, writing, nullptr, nullptr},
        {"an up-to-date file with an invoice Add cut off", File::WithACutOffAdd, writing,
         "before it removes the unsaved invoices left by an Add cut off when Dictalyne last stopped.", nullptr},
        {"a file locked whole", File::UpToDate, "BEGIN EXCLUSIVE", "before it opens it.", "could not open it"},
    };
    for (const Case& c : cases) {
        for (const bool holdEnds : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (holdEnds ? ", the hold ends" : ", the hold goes on"));
            Frame f;
            WaitWatchingPrompt prompt;
            f.state.prompt = &prompt;
            qint64 cutOff = 0;
            {
                auto db = data::Database::open(f.env.dbPath());
                if (c.file != File::NeedsUpgrade)
                    db->execute(QString("PRAGMA user_version = %1").arg(app::kLineTotalsVersion));
                if (c.file == File::WithACutOffAdd) {
                    db->execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('00001')");
                    cutOff = db->lastInsertId();
                    invoices::InvoicePosting::recordUnposted(*db, cutOff, "ALPHA");
                }
            }
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(f.env.dbPath()).constData(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, c.hold, nullptr, nullptr, nullptr), SQLITE_OK);

            QString boxSaid, boxTitle;
            QTimer look;
            look.setInterval(0);
            QObject::connect(&look, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<app::frmUpdating*>(w);
                    if (!box || !box->isVisible() || !box->lblWaiting->isVisible()) continue;
                    boxSaid = box->lblWaiting->text();
                    boxTitle = box->lblStatus->text();
                    expectWholeAndCentred(*box);
                    look.stop();
                    if (holdEnds) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                }
            });
            look.start();
            app::MainMDI mdi(f.state);
            app::registerProgramScreens(mdi);
            mdi.setStartWriteWait(holdEnds ? 60000 : 300);
            const bool started = mdi.Load();
            look.stop();
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            const QString told = prompt.texts().join("|");
            EXPECT_EQ(prompt.overTheWaitBox, 0) << "a message stood over the wait box";

            if (!c.waits) {
                EXPECT_EQ(boxSaid, "") << "the start waited for the file";
                EXPECT_TRUE(started);
                EXPECT_TRUE(prompt.shown.empty()) << told.toStdString();
                continue;
            }
            // A read holds the file as a write does: neither is claimed, and
            // the box waits rather than updates.
            EXPECT_TRUE(boxSaid.startsWith("Another program is using the database file. Dictalyne waits for it "
                                           "to finish (at most "))
                << boxSaid.toStdString();
            EXPECT_TRUE(boxTitle.startsWith("Waiting for the file.")) << boxTitle.toStdString();
            EXPECT_TRUE(boxSaid.endsWith(c.waits)) << boxSaid.toStdString();
            const bool closes = c.couldNot && !holdEnds;
            EXPECT_EQ(started, !closes);
            const auto db = [&] { return data::Database::open(f.env.dbPath()); };
            if (holdEnds) {
                EXPECT_TRUE(prompt.shown.empty()) << told.toStdString();
                EXPECT_EQ(db()->scalar("PRAGMA user_version").toInt(), app::kLineTotalsVersion);
                EXPECT_EQ(db()->scalar("SELECT count(*) FROM Invoices").toInt(), 0);
                continue;
            }
            ASSERT_EQ(prompt.shown.size(), 1u) << told.toStdString();
            if (closes) {
                EXPECT_FALSE(f.state.gDatabase);
                EXPECT_TRUE(told.contains("Another program has been using the file for over")) << told.toStdString();
                EXPECT_TRUE(told.contains(c.couldNot)) << told.toStdString();
                EXPECT_TRUE(told.endsWith("The program will close.")) << told.toStdString();
                if (c.file == File::NeedsUpgrade) EXPECT_EQ(db()->scalar("PRAGMA user_version").toInt(), 0);
                continue;
            }
            // What the start left undone is told, and left for a later start.
            EXPECT_TRUE(told.startsWith("Another program has been using the database file for over"))
                << told.toStdString();
            EXPECT_TRUE(told.contains("The unsaved invoices left by an Add cut off when Dictalyne last stopped have "
                                      "not been removed: they are removed at a later start."))
                << told.toStdString();
            EXPECT_TRUE(db()->scalar("SELECT [Index] FROM Invoices WHERE [Index] = ?", {cutOff}).isValid());
        }
    }
}

// The wait box shows, whole and in the middle of the screen, as soon as a
// step meets the busy file: before the step has waited at all.
TEST(StartUp, TheWaitBoxShowsWholeAndCentredBeforeTheWaitBegins)
{
    const app::StartWait wait(30000);
    app::StartWait::Step step(wait, "brings it up to date");
    const auto waiting = step.busyWaiting();
    ASSERT_TRUE(waiting());   // the engine's first ask, before any pause
    app::frmUpdating* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<app::frmUpdating*>(w); b && b->isVisible()) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->windowHandle() && box->windowHandle()->isExposed());
    EXPECT_TRUE(box->lblWaiting->isVisible());
    EXPECT_EQ(box->lblWaiting->text(), step.waitingText());
    expectWholeAndCentred(*box);
}

// The status bar names the user's own database at every start where the
// program folder cannot be written. At the window's first size, beside the
// invoice run's count of files, the file's name shows whole: a long folder
// is shortened in its middle instead, and the whole line is the panel's tip.
TEST(StartUp, TheDatabaseInUseShowsItsFileNameWholeInTheStatusBar)
{
    Frame f;
    const QString data = f.env.folder() + "/home of a user with a long name/.local/share/Dictalyne/Dictalyne data";
    const app::DatabaseFolder where = app::chooseDatabaseFolder(f.env.folder() + "/program", false, data);
    ASSERT_EQ(where.folder, data);
    f.state.programFolder = where.folder;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.setStatusPanel(1, where.inUse, where.inUsePath);
    mdi.setStatusPanel(2, "0 Files");
    mdi.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    const auto* panel = mdi.findChild<QLabel*>("StatusBar1Panel1");
    const auto* files = mdi.findChild<QLabel*>("StatusBar1Panel2");
    ASSERT_TRUE(panel && files);
    const QString shown = panel->text();
    EXPECT_TRUE(shown.startsWith("In use: your own database ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QDir::separator() + QString("Dictalyne.mdb"))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(shown), panel->contentsRect().width()) << shown.toStdString();
    EXPECT_LT(panel->geometry().right(), files->geometry().left());
    EXPECT_EQ(mdi.statusPanel(1), where.inUse);
    EXPECT_EQ(panel->toolTip(), where.inUse);
}
