/*
 * Exercises the main window with fake screens: opening, raising, placing, closing, exiting and
 * restoring the default sizes. Tests that need the window build it on a Frame's state, register
 * their fakes, call Load and then open screens by name or menu action. Results are read from the
 * screen registry, from the log the fakes write as they close, and from the stored settings.
 * Settings count 15 units to a pixel while window geometry is in pixels, so 450 stored stands for
 * 30 on screen. Logs are declared before the window because the registered factories keep
 * references to them.
 */
#include "AppFixture.h"

#include "app/MainMDI.h"
#include "app/WindowPlacement.h"
#include "app/frmWelcome.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using apptest::FakeScreen;
using apptest::Frame;

namespace {

// Registers fake screens that log their closing and whether the database
// was still open at that moment.
struct Logged {
    // The two lists grow together, one entry each per closing, so the same index in both refers to
    // the same event.
    QStringList closed;
    QList<bool> dbOpen;
};

void registerFake(app::MainMDI& mdi, const QString& name, const QString& prefix, Logged& log)
{
    // The factory runs again whenever a closed screen is reopened, so each new fake reports to the
    // same log. The name is captured by copy because the factory outlives this call; the log is
    // captured by reference and must outlive the window.
    mdi.registerScreen(name, [&log, name](app::MainMDI& m) {
        return new FakeScreen(name, [&log, &m](const QString& n) {
            log.closed << n;
            log.dbOpen << bool(m.state().gDatabase);
        });
    }, prefix);
}

} // namespace

TEST(Screens, EachScreenExistsOnceAndIsRaisedWhenOpenedAgain)
{
    Frame f;
    Logged log;
    app::MainMDI mdi(f.state);
    // The menu entry is disabled until a screen is registered under its name, so a menu cannot ask
    // for a screen that has no factory.
    ASSERT_FALSE(mdi.action("mnuClientGrid")->isEnabled());
    registerFake(mdi, app::screens::GridClients, "GridClientWindow", log);
    registerFake(mdi, app::screens::GridInvoice, "GridInvoiceWindow", log);
    EXPECT_TRUE(mdi.action("mnuClientGrid")->isEnabled());
    ASSERT_TRUE(mdi.Load());
    mdi.show();

    QWidget* first = mdi.openScreen(app::screens::GridClients);
    ASSERT_NE(first, nullptr);
    mdi.openScreen(app::screens::GridInvoice);
    // Minimised and no longer the newest window, the clients screen has to be both restored and
    // activated by the menu action below.
    mdi.screens().window(app::screens::GridClients)->showMinimized();

    mdi.action("mnuClientGrid")->trigger();
    // The same pointer shows that the existing screen was reused and not replaced by a new one.
    EXPECT_EQ(mdi.screen(app::screens::GridClients), first);
    QMdiSubWindow* w = mdi.screens().window(app::screens::GridClients);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(mdi.mdiArea()->activeSubWindow(), w);
    EXPECT_EQ(mdi.mdiArea()->subWindowList().size(), 3);   // Selection Menu, clients, invoices

    // A maximised screen stays maximised when opened again.
    w->showMaximized();
    mdi.openScreen(app::screens::GridClients);
    EXPECT_TRUE(w->isMaximized());

    // Unknown screens open nothing.
    EXPECT_EQ(mdi.openScreen("frmNoSuchScreen"), nullptr);
}

TEST(Screens, PlacementIsRestoredOnOpenAndSavedOnlyInTheNormalState)
{
    Frame f;
    Logged log;
    // At 15 units to a pixel, 3000 gives a height of 200, "4 500" is read as 4500 and gives a
    // width of 300, and 150 gives a top of 10. The text "abc" is no number and counts as 0.
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowHeight", "3000");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowWidth", "4 500");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowTop", "150");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowLeft", "abc");
    app::MainMDI mdi(f.state);
    registerFake(mdi, app::screens::GridClients, "GridClientWindow", log);
    ASSERT_TRUE(mdi.Load());
    mdi.show();

    mdi.openScreen(app::screens::GridClients);
    QMdiSubWindow* w = mdi.screens().window(app::screens::GridClients);
    EXPECT_EQ(w->geometry(), QRect(0, 10, 300, 200));

    // Times 15 this must be stored as left 450, top 675, width 9000 and height 6000.
    w->setGeometry(30, 45, 600, 400);
    ASSERT_TRUE(mdi.screens().close(app::screens::GridClients));
    EXPECT_EQ(f.setting("WindowSizing", "GridClientWindowLeft"), "450");
    EXPECT_EQ(f.setting("WindowSizing", "GridClientWindowTop"), "675");
    EXPECT_EQ(f.setting("WindowSizing", "GridClientWindowWidth"), "9000");
    EXPECT_EQ(f.setting("WindowSizing", "GridClientWindowHeight"), "6000");

    // Closed while maximised: the last normal placement stays.
    mdi.openScreen(app::screens::GridClients);
    w = mdi.screens().window(app::screens::GridClients);
    // The stored units convert back to the very same pixels, so saving and reopening does not make
    // a window drift.
    EXPECT_EQ(w->geometry(), QRect(30, 45, 600, 400));
    w->showMaximized();
    ASSERT_TRUE(mdi.screens().close(app::screens::GridClients));
    EXPECT_EQ(f.setting("WindowSizing", "GridClientWindowWidth"), "9000");
    // The maximised closing is logged too: only the saving of the placement is skipped, not the
    // closing itself.
    EXPECT_EQ(log.closed, QStringList({"GridClients", "GridClients"}));
}

TEST(Screens, APlacementOutOfReachIsFittedIntoTheVisibleArea)
{
    // The size is first cut to the area, then the position is moved just far enough. In the third
    // case the left edge becomes 800 - 300 = 500 and the top 600 - 200 = 400. An empty area means
    // no limit is known and must not shrink the window to nothing.
    const struct { QRect wanted, area, fitted; } cases[] = {
        {{10, 20, 300, 200}, {0, 0, 800, 600}, {10, 20, 300, 200}},      // inside: as stored
        {{-500, -90, 300, 200}, {0, 0, 800, 600}, {0, 0, 300, 200}},      // title bar above the top
        {{700, 550, 300, 200}, {0, 0, 800, 600}, {500, 400, 300, 200}},   // hanging off the bottom right
        {{50, 50, 3000, 2000}, {0, 0, 800, 600}, {0, 0, 800, 600}},       // larger than the screen
        {{50, 50, 300, 200}, {100, 30, 800, 600}, {100, 50, 300, 200}},   // work area beside a panel
        {{-500, -90, 300, 200}, {}, {-500, -90, 300, 200}},               // no area known: untouched
    };
    for (const auto& c : cases) EXPECT_EQ(app::fitIntoArea(c.wanted, c.area), c.fitted) << c.wanted.x() << "," << c.wanted.y();

    // A top-level window is fitted with its frame: a stored 1024 x 768 client
    // area on a 1024 x 768 screen with a 28-pixel panel keeps its title bar and
    // its bottom (the status bar) inside the work area.
    const QMargins frame(1, 30, 1, 1);
    // The margins take 2 pixels of width and 31 of height. The first case is therefore cut to 1024
    // - 2 = 1022 by 740 - 31 = 709, and the third moves to 1024 - 602 = 422 and 740 - 431 = 309.
    const struct { QRect wanted, area, fitted; } framed[] = {
        {{0, 0, 1024, 768}, {0, 0, 1024, 740}, {0, 0, 1022, 709}},
        {{100, 50, 600, 400}, {0, 0, 1024, 740}, {100, 50, 600, 400}},   // inside, frame and all: as stored
        {{500, 500, 600, 400}, {0, 0, 1024, 740}, {422, 309, 600, 400}},
    };
    for (const auto& c : framed) {
        const QRect fitted = app::fitIntoArea(c.wanted, c.area, frame);
        EXPECT_EQ(fitted, c.fitted) << c.wanted.x() << "," << c.wanted.y();
        // The fitted size is the client area's, so the margins are added back before checking that
        // the whole window lies inside: 709 + 31 gives exactly 740.
        const QRect whole(fitted.topLeft(), fitted.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        EXPECT_TRUE(c.area.contains(whole)) << c.wanted.x() << "," << c.wanted.y();
    }

    // Inside the main window: a screen stored far off the working area comes
    // back whole and within reach.
    Frame f;
    Logged log;
    // In pixels this is 6000 high and 300 wide, at left 4000 and top -200, so both the height and
    // the position need fitting.
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowHeight", "90000");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowWidth", "4500");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowTop", "-3000");
    f.settings->write("WindowSizing", "Dictalyne", "GridClientWindowLeft", "60000");
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowTop", "-5000");
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowLeft", "-90000");
    app::MainMDI mdi(f.state);
    registerFake(mdi, app::screens::GridClients, "GridClientWindow", log);
    ASSERT_TRUE(mdi.Load());
    // Checked before show, so the main window's position must already be corrected by Load.
    EXPECT_GE(mdi.pos().y(), 0);
    EXPECT_GE(mdi.pos().x(), 0);
    mdi.show();
    mdi.openScreen(app::screens::GridClients);
    const QRect area = mdi.mdiArea()->viewport()->rect();
    const QRect g = mdi.screens().window(app::screens::GridClients)->geometry();
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    // The width fits the working area and has to survive; only what does not fit may change.
    EXPECT_EQ(g.width(), 300);
}

TEST(Screens, AScreenThatClosesItselfLeavesTheRegistry)
{
    Frame f;
    Logged log;
    app::MainMDI mdi(f.state);
    registerFake(mdi, app::screens::GridPayment, "GridPaymentWindow", log);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    QPointer<QWidget> s = mdi.openScreen(app::screens::GridPayment);
    QPointer<QMdiSubWindow> frame = mdi.screens().window(app::screens::GridPayment);
    ASSERT_TRUE(s);
    s->close();                              // its own Close button
    QCoreApplication::processEvents();
    // Deferred deletes are not carried out by a plain processEvents call outside a running event
    // loop, so they are sent explicitly. Without this the frame would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::GridPayment));
    EXPECT_EQ(log.closed, QStringList({"GridPayment"}));
    // Nothing was stored before, so this value proves that a screen closing itself also saves its
    // placement: 7395 / 15 = 493 pixels.
    EXPECT_EQ(f.setting("WindowSizing", "GridPaymentWindowHeight"), "7395");
    // Opening again makes a new one.
    EXPECT_NE(mdi.openScreen(app::screens::GridPayment), nullptr);
}

TEST(Screens, AScreenDeletedWithoutItsCloseLeavesTheRegistryAndOpensAgain)
{
    // However a screen goes away, the registry lets go of it and of its frame.
    const struct { const char* how; std::function<void(QWidget*, QMdiSubWindow*)> remove; } ways[] = {
        {"delete", [](QWidget* s, QMdiSubWindow*) { delete s; }},
        {"deleteLater", [](QWidget* s, QMdiSubWindow*) { s->deleteLater(); }},
        {"frame deleted", [](QWidget*, QMdiSubWindow* w) { delete w; }},
        {"frame deleteLater", [](QWidget*, QMdiSubWindow* w) { w->deleteLater(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Frame f;
        Logged log;
        QStringList closedSignals;   // outlives the main window, whose screens go with it
        app::MainMDI mdi(f.state);
        registerFake(mdi, app::screens::GridPayment, "GridPaymentWindow", log);
        ASSERT_TRUE(mdi.Load());
        mdi.show();
        QObject::connect(&mdi.screens(), &app::ScreenRegistry::closed, [&](const QString& n) { closedSignals << n; });
        // Both are watched through guarded pointers, so the checks after the removal read null and
        // never touch a deleted object.
        QPointer<QWidget> s = mdi.openScreen(app::screens::GridPayment);
        QPointer<QMdiSubWindow> frame = mdi.screens().window(app::screens::GridPayment);
        ASSERT_TRUE(s && frame);
        // Counted with the screen open, so the same number serves twice: one less after the
        // removal, and equal again after reopening.
        const int frames = mdi.mdiArea()->subWindowList().size();

        way.remove(s, frame);
        // A frame emptied by a deferred delete goes at the next turn of the loop.
        for (int turn = 0; turn < 2; ++turn) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(s);
        EXPECT_FALSE(frame);
        EXPECT_FALSE(mdi.screens().isOpen(app::screens::GridPayment));
        EXPECT_EQ(mdi.screen(app::screens::GridPayment), nullptr);
        EXPECT_EQ(mdi.mdiArea()->subWindowList().size(), frames - 1);
        // Exactly one entry: losing the screen and its frame together must not announce the
        // closing twice.
        EXPECT_EQ(closedSignals, QStringList({"GridPayment"}));

        // It opens again as a new screen in a frame of its own.
        QWidget* again = mdi.openScreen(app::screens::GridPayment);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isVisible());
        // The frame must hold the new screen; an entry left over from the old one would give a
        // different widget or none.
        EXPECT_EQ(mdi.screens().window(app::screens::GridPayment)->widget(), again);
        EXPECT_EQ(mdi.mdiArea()->subWindowList().size(), frames);
        EXPECT_EQ(mdi.screens().openScreens().count(app::screens::GridPayment), 1);
    }
}

TEST(Shutdown, ExitClosesScreensNewestFirstThenSavesPlacementAndClosesTheDatabase)
{
    Frame f;
    Logged log;
    app::MainMDI mdi(f.state);
    // Registered in a different order from the opening below, so the expected closing order can
    // come only from the order of opening.
    for (auto [name, prefix] : {std::pair{app::screens::GridClients, "GridClientWindow"},
                                std::pair{app::screens::frmCalendar, "CalendarWindow"},
                                std::pair{app::screens::GridInvoice, "GridInvoiceWindow"}})
        registerFake(mdi, name, prefix, log);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    mdi.openScreen(app::screens::GridInvoice);
    mdi.openScreen(app::screens::GridClients);
    mdi.openScreen(app::screens::frmCalendar);
    mdi.move(45, 30);
    mdi.resize(700, 500);   // within the 800 x 600 test screen, so the next start keeps it

    mdi.mnuExit_Click();
    EXPECT_FALSE(mdi.isVisible());
    EXPECT_EQ(log.closed, QStringList({"frmCalendar", "GridClients", "GridInvoice"}));
    // Every screen finds the database still open as it closes, so it can still save or release
    // something. The database goes only after the last of them.
    EXPECT_EQ(log.dbOpen, QList<bool>({true, true, true}));
    EXPECT_FALSE(f.state.gDatabase);
    // 45, 30, 700 and 500 pixels times 15.
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowLeft"), "675");
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowTop"), "450");
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowWidth"), "10500");
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowHeight"), "7500");

    // The next start takes that placement.
    Frame& g = f;
    g.state.services = nullptr;
    // The first window is hidden but still exists, and its database is closed. Load has to succeed
    // on the same state and read the placement just saved.
    app::MainMDI again(g.state);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.pos(), QPoint(45, 30));
    EXPECT_EQ(again.size(), QSize(700, 500));
}

TEST(Shutdown, AMaximisedMainWindowKeepsTheLastNormalPlacement)
{
    Frame f;
    // Only the width is stored beforehand. It must stay as it is and the height must stay absent,
    // which shows that a maximised close writes neither.
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowWidth", "9000");
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    mdi.showMaximized();
    mdi.close();
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowWidth"), "9000");
    EXPECT_EQ(f.setting("WindowSizing", "MainMDIWindowHeight"), "<absent>");
}

TEST(Shutdown, AScreenThatRefusesToCloseKeepsTheProgramRunning)
{
    Frame f;
    app::MainMDI mdi(f.state);
    // Filled in by the factory when the screen opens, so it may be used only after openScreen.
    FakeScreen* stubborn = nullptr;
    mdi.registerScreen(app::screens::frmAccounts, [&stubborn](app::MainMDI&) {
        stubborn = new FakeScreen("frmAccounts");
        stubborn->refuse = true;
        return stubborn;
    }, "AccountWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    mdi.openScreen(app::screens::frmAccounts);
    // The refusal has to stop the exit before the database is closed, or the screen left open
    // would have nothing to work on.
    mdi.mnuExit_Click();
    EXPECT_TRUE(mdi.isVisible());
    EXPECT_TRUE(f.state.gDatabase);
    stubborn->refuse = false;
    // A refused exit leaves nothing half done: the same call succeeds once the screen agrees to
    // close.
    mdi.mnuExit_Click();
    EXPECT_FALSE(mdi.isVisible());
    EXPECT_FALSE(f.state.gDatabase);
}

TEST(RestoreDefaultScreenSizes, ClosesOtherScreensThenWritesEveryDefault)
{
    Frame f;
    Logged log;
    app::MainMDI mdi(f.state);
    registerFake(mdi, app::screens::GridExpenditures, "GridExpWindow", log);
    registerFake(mdi, app::screens::frmMainScreen, "ClientWindow", log);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    mdi.openScreen(app::screens::GridExpenditures);
    // Sizes and positions are moved away from the defaults first, so that the checks below cannot
    // pass on values that were never touched.
    mdi.screens().window(app::screens::GridExpenditures)->setGeometry(10, 10, 300, 200);
    mdi.screens().window(app::screens::frmMainScreen)->setGeometry(100, 100, 300, 200);
    mdi.resize(700, 500);
    mdi.move(40, 40);
    f.settings->write("WindowSizing", "Dictalyne", "invoiceWindowTop", "999");

    mdi.mnuRestoreScreens_Click();

    // The main screen writes to the same log, so its absence here shows that it was kept open and
    // only resized.
    EXPECT_EQ(log.closed, QStringList({"GridExpenditures"}));
    EXPECT_EQ(mdi.screens().openScreens(), QStringList({"frmWelcome", "frmMainScreen"}));
    int written = 0;
    for (const data::PlacementDefault& d : data::placementDefaults()) {
        const QString p = QString::fromLatin1(d.prefix);
        EXPECT_EQ(f.setting("WindowSizing", p + "Height"), QString::number(d.height)) << d.prefix;
        EXPECT_EQ(f.setting("WindowSizing", p + "Width"), QString::number(d.width)) << d.prefix;
        EXPECT_EQ(f.setting("WindowSizing", p + "Top"), QString::number(d.top)) << d.prefix;
        EXPECT_EQ(f.setting("WindowSizing", p + "Left"), QString::number(d.left)) << d.prefix;
        written += 4;
    }
    // Four values for each of 16 prefixes. The count keeps the loop from passing on an empty or
    // shortened table.
    EXPECT_EQ(written, 64);
    // The default 800 x 573, its frame fitted into the screen's work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // What the frame adds to the client area, measured on the live window. Without a frame on an
    // 800 x 600 work area, the expected size is the full 800 x 573.
    const QSize frame = mdi.frameGeometry().size() - mdi.size();
    EXPECT_EQ(mdi.size(), QSize(std::min(800, area.width() - frame.width()), std::min(573, area.height() - frame.height())));
    EXPECT_TRUE(area.contains(mdi.frameGeometry()));
    EXPECT_EQ(mdi.pos(), QPoint(0, 0));
    // The defaults must reach the windows that are already open, not just the settings.
    EXPECT_EQ(mdi.screens().window(app::screens::frmMainScreen)->geometry(), QRect(213, 0, 496, 487));
    EXPECT_EQ(mdi.screens().window(app::screens::frmWelcome)->geometry(), QRect(0, 0, 194, 487));
}

TEST(RestoreDefaultScreenSizes, AClosedMainScreenIsOpenedAgainAndAMaximisedMainWindowStaysMaximised)
{
    Frame f;
    Logged log;
    app::MainMDI mdi(f.state);
    registerFake(mdi, app::screens::frmMainScreen, "ClientWindow", log);
    ASSERT_TRUE(mdi.Load());
    mdi.showMaximized();
    // Closed by hand after Load has opened it, so the restore has to open it again as well as
    // place it.
    mdi.screens().close(app::screens::frmMainScreen);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::frmMainScreen));
    mdi.mnuRestoreScreens_Click();
    EXPECT_TRUE(mdi.isMaximized());
    ASSERT_TRUE(mdi.screens().isOpen(app::screens::frmMainScreen));
    EXPECT_EQ(mdi.screens().window(app::screens::frmMainScreen)->geometry(), QRect(213, 0, 496, 487));
}

TEST(Screens, AMainWindowPlacedOnASmallerScreenKeepsItsWholeFrameOnTheWorkArea)
{
    // Saved on a 1366 x 768 screen, the client area nearly its whole height;
    // restored before the window manager has framed the window, which then
    // adds a title bar above and a border below.
    const app::Placement saved1366{11100, 20490, 0, 0};           // 1366 x 740 at the top left
    const app::Placement savedLow{9000, 12000, 4500, 3000};        // 800 x 600 at 200, 300
    const struct { app::Placement p; QRect area; } cases[] = {
        {saved1366, {0, 0, 1024, 768}},
        {saved1366, {0, 28, 1024, 740}},   // a panel along the top
        {savedLow, {0, 0, 1024, 768}},
    };
    for (const auto& c : cases) {
        // This widget is never shown, so it has no real frame to measure. The fitting has to rest
        // on an allowance, which must leave at least 20 pixels for a title bar.
        QWidget w;
        app::applyPlacement(&w, c.p, c.area);
        const QMargins frame = app::windowFrame(&w);
        EXPECT_GE(frame.top(), 20) << "room for a title bar the window has not got yet";
        // A window's position is its frame's; its size is the client area's.
        const QRect whole(w.pos(), w.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        EXPECT_TRUE(c.area.contains(whole)) << whole.x() << "," << whole.y() << " " << whole.width() << "x"
                                            << whole.height() << " on " << c.area.height();
    }
    // One that fits, frame and all, is kept as stored.
    QWidget w;
    // 300 high and 400 wide at 100, 100, which leaves ample room for the frame on every side.
    app::applyPlacement(&w, {4500, 6000, 1500, 1500}, {0, 0, 1024, 768});
    EXPECT_EQ(QRect(w.pos(), w.size()), QRect(100, 100, 400, 300));

    // The main window at the start, on the test screen, before it is shown.
    Frame f;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowTop", "0");
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowLeft", "0");
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowWidth", "20490");
    f.settings->write("WindowSizing", "Dictalyne", "MainMDIWindowHeight", "11100");
    app::MainMDI mdi(f.state);
    ASSERT_TRUE(mdi.Load());
    // QRect's bottom is its last row inside, hence the + 1. On a work area of 600 rows from 0 the
    // client area may end at 580 at most, leaving 20 for the title bar that pushes it down.
    EXPECT_LE(mdi.pos().y() + mdi.height(), area.bottom() + 1 - 20)
        << "the status bar would go below the screen once a title bar is added";
}
