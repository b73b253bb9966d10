/*
 * Drives the main window's unlock command, its selection menu, the help pages and the about box,
 * and checks what the user sees and is told. A typical test builds a fresh environment, makes a
 * main window on its state, registers any fake screens before Load, then clicks controls or calls
 * their handlers directly. Messages land in a scripted prompt, which a test clears when only the
 * next step's messages should count. Where a page or web address would open, a RecordingOpener
 * takes the desktop's place for the length of the test.
 */
#include "AppFixture.h"

#include "app/MainMDI.h"
#include "app/SharedRoutines.h"
#include "app/frmAbout.h"
#include "app/frmWelcome.h"
#include "data/RecordLock.h"
#include "platform/help/Help.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using apptest::FakeScreen;
using apptest::Frame;

namespace {

// Records what the desktop would have opened.
struct RecordingOpener {
    // Filled before the answer is given, so a refused address still counts as an attempt.
    QList<QUrl> opened;
    // The answer given to the caller; a test turns it to false midway to act as a desktop that
    // cannot open the address.
    bool succeed = true;
    RecordingOpener()
    {
        // The lambda keeps a pointer to this object, so the recorder must stay where it was built
        // and outlive every call that may open something.
        platform::desktop::setOpener([this](const QUrl& u) {
            opened << u;
            return succeed;
        });
    }
    // Puts an empty opener back, so that nothing later calls into a recorder that no longer
    // exists.
    ~RecordingOpener() { platform::desktop::setOpener({}); }
};

// Copies only the files directly inside the help folder. The target folder is made first because
// QFile::copy does not create it, and QFile::copy leaves a file that is already there as it is.
void copyHelpPages(const QString& programFolder)
{
    QDir().mkpath(programFolder + "/help");
    QDirIterator it(QString(DICTALYNE_SOURCE_DIR) + "/help");
    while (it.hasNext()) {
        const QString p = it.next();
        // The iterator has no filter, so it also yields folders, which are passed over here.
        if (it.fileInfo().isFile()) QFile::copy(p, programFolder + "/help/" + it.fileName());
    }
}

} // namespace

TEST(UnlockAllRecords, ClearsLocksAndMarksOfEveryWorkstation)
{
    testing_support::TestEnv env;
    auto alpha = env.workstation("ALPHA", "1111");
    auto beta = env.workstation("BETA", "-2222");
    auto& db = *alpha->state.gDatabase;
    db.execute("INSERT INTO Clients ([Client Name]) VALUES ('Acme Ltd'), ('Bell & Sons'), ('Cole')");
    db.execute("INSERT INTO Payments ([Client Name]) VALUES ('Acme Ltd')");
    // Each workstation holds one lock and one mark, over two tables. The command is run from BETA,
    // so clearing only its own entries would leave Clients 1 and Payments 1 behind.
    ASSERT_TRUE(alpha->state.locks().takeLock("Clients", 1));
    ASSERT_TRUE(beta->state.locks().takeLock("Clients", 2));
    ASSERT_TRUE(beta->state.locks().mark("Clients", 3));
    ASSERT_TRUE(alpha->state.locks().mark("Payments", 1));

    app::MainMDI mdi(beta->state);
    ASSERT_TRUE(mdi.Load());
    mdi.mnuUnlock_Click();

    EXPECT_EQ(beta->prompt->lastText(), "Completed");
    EXPECT_EQ(beta->prompt->lastTitle(), "Dictalyne");
    // Locks and marks are both looked for in [Select], where NULL means the row is free, so one
    // count covers the two kinds.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clients WHERE [Select] IS NOT NULL").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Payments WHERE [Select] IS NOT NULL").toInt(), 0);
    // The other workstation can take what it could not before.
    EXPECT_TRUE(alpha->state.locks().takeLock("Clients", 2));
}

TEST(UnlockAllRecords, NothingDoneIsReportedAsAFailureNotAsCompleted)
{
    Frame f;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    // Dropped only after Load, which is expected to succeed with the database open; the command
    // then finds none.
    f.state.gDatabase.reset();
    mdi.mnuUnlock_Click();
    EXPECT_NE(f.prompt.lastText(), "Completed");
    EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");

    // A database held by another writer beyond the busy wait.
    f.prompt.clear();
    f.state.gDatabase = data::Database::open(f.env.dbPath());
    // Waits 50 milliseconds for the other writer, so the expected failure comes quickly.
    f.state.gDatabase->execute("PRAGMA busy_timeout = 50");
    auto other = data::Database::open(f.env.dbPath());
    // Must stay open while the command runs: the uncommitted insert below keeps SQLite's single
    // write lock. Being declared after the connection, it also ends before the connection closes.
    data::Database::Transaction hold(*other);
    other->execute("INSERT INTO Clients ([Client Name]) VALUES ('Held')");
    mdi.mnuUnlock_Click();
    EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");
    EXPECT_NE(f.prompt.lastText(), "Completed");
}

// Three pairs of options work apart: 1 and 2 choose entry screen or grid, 3 and 4 current or
// archived invoices, 5 and 6 the same for expenditures. With 2 and 6 set, 3 is still set, so
// invoices give GridInvoice while expenditures give GridExpendituresArch. The client target
// changes with the first pair and has no archive form here.
TEST(SelectionMenu, OptionGroupsAreIndependentAndChooseTheScreen)
{
    Frame f;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    app::frmWelcome* w = mdi.selectionMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option3->isChecked());
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_EQ(w->invoiceTarget(), "frmInvoice");

    w->Option2->setChecked(true);
    w->Option6->setChecked(true);
    EXPECT_EQ(w->invoiceTarget(), "GridInvoice");
    EXPECT_EQ(w->expenditureTarget(), "GridExpendituresArch");
    EXPECT_EQ(w->clientTarget(), "GridClients");
    w->Option4->setChecked(true);
    EXPECT_EQ(w->invoiceTarget(), "GridInvoiceArch");
    w->Option1->setChecked(true);
    EXPECT_EQ(w->invoiceTarget(), "frmInvoiceArchive");
    EXPECT_EQ(w->expenditureTarget(), "frmExpendituresArchive");
    EXPECT_EQ(w->clientTarget(), "frmMainScreen");
}

TEST(SelectionMenu, AButtonOpensItsScreenWithAStatusTextAndIsOnlyEnabledWhenTheScreenExists)
{
    Frame f;
    app::MainMDI mdi(f.state);
    QStringList statusSeen;
    mdi.registerScreen(app::screens::GridInvoice, [&statusSeen](app::MainMDI& m) {
        // Read while the screen is being built, because the text is gone again once the click
        // returns.
        statusSeen << m.statusPanel(1);
        return new FakeScreen("GridInvoice");
    }, "GridInvoiceWindow");
    ASSERT_TRUE(mdi.Load());
    app::frmWelcome* w = mdi.selectionMenu();
    EXPECT_FALSE(w->cmdInvoice->isEnabled());      // Entry/Current: the invoice screen is not built
    // Switching to the grids changes the target to the one registered screen, and the button must
    // follow at once.
    w->Option2->setChecked(true);
    EXPECT_TRUE(w->cmdInvoice->isEnabled());
    EXPECT_FALSE(w->cmdExpenditures->isEnabled());
    w->cmdInvoice->click();
    EXPECT_TRUE(mdi.screens().isOpen(app::screens::GridInvoice));
    EXPECT_EQ(statusSeen, QStringList({"Opening Invoice Record Grid View"}));
    EXPECT_EQ(mdi.statusPanel(1), "");
    // A null override cursor means every hourglass that was set has been taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SelectionMenu, AltLettersPressButtonsAndAltXEndsTheProgram)
{
    Frame f;
    app::MainMDI mdi(f.state);
    mdi.registerScreen(app::screens::frmCalendar, [](app::MainMDI&) { return new FakeScreen("frmCalendar"); },
                       "CalendarWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    app::frmWelcome* w = mdi.selectionMenu();
    // The result tells whether the key was used: A alone is not, Alt+A is, and Alt+Q matches no
    // button.
    EXPECT_FALSE(w->Form_KeyDown(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::frmCalendar));
    EXPECT_TRUE(w->Form_KeyDown(Qt::Key_A, Qt::AltModifier));
    EXPECT_TRUE(mdi.screens().isOpen(app::screens::frmCalendar));
    EXPECT_FALSE(w->Form_KeyDown(Qt::Key_Q, Qt::AltModifier));
    EXPECT_TRUE(mdi.isVisible());

    // Shift held as well must not stop Alt+X, which closes the window and lets go of the database.
    w->Form_KeyDown(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(mdi.isVisible());
    EXPECT_FALSE(f.state.gDatabase);
}

// A failure that gets past the calendar's own load is told when the button
// ends, with the status text and the hourglass gone.
TEST(SelectionMenu, TheCalendarButtonTellsAFailureItCatches)
{
    Frame f;
    app::MainMDI mdi(f.state);
    // Not derived from std::exception, so only a catch-all handler can stop it.
    struct NoKnownKind {};
    mdi.registerScreen(app::screens::frmCalendar, [](app::MainMDI&) -> QWidget* { throw NoKnownKind{}; },
                       "CalendarWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    // Cleared so that the count of one below covers the click alone.
    f.prompt.clear();
    mdi.selectionMenu()->cmdScheduler->click();
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::frmCalendar));
    ASSERT_EQ(f.prompt.shown.size(), 1u);
    EXPECT_TRUE(f.prompt.lastText().startsWith("An error has been encountered, please try again"))
        << f.prompt.lastText().toStdString();
    EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(mdi.statusPanel(1), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SelectionMenu, ClosingItAndReopeningResetsTheChoices)
{
    Frame f;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    mdi.selectionMenu()->Option2->setChecked(true);
    mdi.selectionMenu()->cmdCloseMe_Click();
    // Deferred deletes wait for the event loop, which does not run here, so they are delivered by
    // hand before the menu is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::frmWelcome));
    EXPECT_TRUE(mdi.isVisible());

    mdi.action("mnuSelectionMenu")->trigger();
    // Fetched anew, since the earlier menu has been closed and its pointer must not be used.
    ASSERT_NE(mdi.selectionMenu(), nullptr);
    EXPECT_TRUE(mdi.selectionMenu()->Option1->isChecked());
    EXPECT_EQ(mdi.screens().window(app::screens::frmWelcome)->geometry(), QRect(0, 0, 194, 487));
}

TEST(SelectionMenu, TitleStripPassesTheFocusOn)
{
    Frame f;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    // A widget gets the keyboard focus only inside the active window.
    QApplication::setActiveWindow(&mdi);
    app::frmWelcome* w = mdi.selectionMenu();
    w->Text1->setFocus();
    // Lets a focus change that was queued take place before it is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->Text1->hasFocus());
    EXPECT_EQ(w->Text1->text(), "  Selection Menu");
}

TEST(Help, TopicsOpenThePageOfContext1020)
{
    Frame f;
    copyHelpPages(f.env.folder());
    RecordingOpener opener;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.action("mnuHTopics")->trigger();
    // Stops the test here if nothing was opened, as the next lines read the first entry.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].isLocalFile());
    EXPECT_TRUE(opener.opened[0].toLocalFile().endsWith("/help/1020.html"));
    EXPECT_TRUE(f.prompt.shown.empty());

    // The Selection Menu's Help button: same page, status text cleared.
    mdi.selectionMenu()->cmdHelp_Click();
    EXPECT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(mdi.statusPanel(1), "");
}

TEST(Help, EveryContextNumberHasAPage)
{
    namespace h = platform::help;
    // Looks in the source folder itself, so no copying is needed, and a failure prints the number
    // that lacks a page.
    for (int c : {h::kListScreens, h::kTopics, h::kInvoice, h::kCalendar, h::kMainScreen, h::kBackupRestore,
                  h::kExpenditures, h::kRoutine, h::kAccounts, h::kInvoiceArchive, h::kExpendituresArchive})
        EXPECT_FALSE(h::pagePath(DICTALYNE_SOURCE_DIR, c).isEmpty()) << c;
}

TEST(Help, AMissingPageOrABrowserThatFailsIsTold)
{
    Frame f;
    RecordingOpener opener;
    f.state.programFolder = f.env.folder();
    // No page has been copied yet, so the call fails before the opener is asked.
    EXPECT_FALSE(platform::help::ShowHelp(f.state.programFolder, f.state.prompt, 4242));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(f.prompt.lastText(), platform::help::kHelpFailure);
    EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");

    // The pages are there and no browser shows them: that is what the user
    // is told, with the page to open by hand, from the menu and a screen alike.
    copyHelpPages(f.env.folder());
    f.prompt.clear();
    opener.succeed = false;
    EXPECT_FALSE(platform::help::ShowHelp(f.state.programFolder, f.state.prompt, 1050));
    EXPECT_EQ(opener.opened.size(), 1);
    const QString page = QDir::toNativeSeparators(f.env.folder() + "/help/1050.html");
    // Braced lists are evaluated left to right, so the first message is copied before the lambda
    // clears the prompt and asks again through the application's own routine, with a main window
    // loaded.
    for (const QString& said : {f.prompt.lastText(), [&] {
                                    app::MainMDI mdi(f.state);
                                    EXPECT_TRUE(mdi.Load());
                                    f.prompt.clear();
                                    EXPECT_FALSE(app::ShowHelpPage(f.state, 1050));
                                    return f.prompt.lastText();
                                }()}) {
        EXPECT_FALSE(said.contains("CD")) << said.toStdString();
        EXPECT_TRUE(said.contains("no web browser is set up")) << said.toStdString();
        EXPECT_TRUE(said.contains(page)) << said.toStdString();
        EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");
    }
}

TEST(About, ShowsTheProductAndOpensTheMakersSiteOrTellsWhyNot)
{
    Frame f;
    // Written before the box is made, so that it replaces the built-in address.
    f.settings->write("Options", "Dictalyne", "MakerWebSite", "https://maker.example.org/dictalyne");
    RecordingOpener opener;
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    bool shown = false;
    // Stands in for the blocking dialog loop: the checks run inside the menu trigger, and the flag
    // proves that they ran at all.
    mdi.showModal = [&](QDialog& d) {
        shown = true;
        auto& about = static_cast<app::frmAbout&>(d);
        EXPECT_EQ(about.windowTitle(), "About Dictalyne");
        EXPECT_EQ(about.cmdOk->text(), "&OK");
        // The label shows only the host, while a click opens the full address with its path.
        EXPECT_EQ(about.Label4->text(), "maker.example.org");
        QStringList texts;
        for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains("Dictalyne"));
        EXPECT_TRUE(texts.contains("Version 1.003"));

        QTest::mouseClick(about.Label4, Qt::LeftButton);
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened[0], QUrl("https://maker.example.org/dictalyne"));
        EXPECT_TRUE(f.prompt.shown.empty());

        opener.succeed = false;
        about.Label4_Click();
        EXPECT_EQ(f.prompt.lastText(), "Unable to display the Internet Explorer site");
        EXPECT_EQ(f.prompt.lastTitle(), "Dictalyne Error Message");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    };
    mdi.action("mnuHAbout")->trigger();
    EXPECT_TRUE(shown);
}

TEST(About, AnyKeyClosesTheBox)
{
    Frame f;
    app::frmAbout about(f.state);
    about.show();
    QTest::keyClick(&about, Qt::Key_Q);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
    // No address was written to the settings in this test, so the default applies.
    EXPECT_EQ(about.webAddress(), app::kMakerWebSiteDefault);
}
