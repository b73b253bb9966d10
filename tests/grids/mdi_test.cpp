// The clients list inside the main window: opened from its registry entry,
// activated and deactivated as a child window, handing the go-to over to the
// Main Screen and storing its layout and placement when it closes.
#include "GridFixtures.h"
#include "app/MainMDI.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "platform/help/Help.h"
#include "support/TestEnv.h"
#include "support/Pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct StandIn : QWidget {
    explicit StandIn(const QString& title) { setWindowTitle(title); }
};

// One workstation's program state on a fresh program folder, for a main window.
struct Program {
    testing_support::TestEnv env;
    data::SettingsStore settings{(QDir().mkpath(env.folder() + "/settings"), env.folder() + "/settings/Dictalyne.ini")};
    ui::ScriptedPrompt prompt;
    app::AppState state;
    Program()
    {
        state.settings = &settings;
        state.prompt = &prompt;
        state.programFolder = env.folder();
        state.identity = {"ALPHA", "1111"};
    }
};
} // namespace

TEST(ClientsListInTheMainWindow, OpensActivatesHandsOverAndStoresItsLayout)
{
    Program program;
    app::AppState& state = program.state;
    data::SettingsStore& settings = program.settings;

    app::MainMDI mdi(state);
    mdi.registerScreen(app::screens::GridClients,
                       [](app::MainMDI& m) { return grids::createGridClients(m.state(), nullptr); },
                       "GridClientWindow");
    mdi.registerScreen(app::screens::frmCalendar, [](app::MainMDI&) { return new StandIn("Calendar"); });
    mdi.registerScreen(app::screens::frmMainScreen, [](app::MainMDI&) { return new StandIn("Main Screen"); });
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    gridtest::addClients(*state.gDatabase, 60);

    auto* list = qobject_cast<grids::GridClients*>(mdi.openScreen(app::screens::GridClients));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(list->parentWidget()), nullptr);
    QTest::qWait(50);
    EXPECT_EQ(list->Label8->text(), "60");
    list->VScroll1->setValue(30);
    const int top = list->engine().top();
    EXPECT_GT(top, 0);

    // Another child window comes to the front and goes again: the list is
    // read again (another workstation's new client shows) at the same page.
    mdi.openScreen(app::screens::frmCalendar);
    QTest::qWait(50);
    gridtest::addClients(*state.gDatabase, 1, 61);
    mdi.openScreen(app::screens::GridClients);
    QTest::qWait(50);
    EXPECT_EQ(list->Label8->text(), "61");
    EXPECT_EQ(list->engine().top(), top);

    // Go To hands the highlighted client to the Main Screen: a click highlights its whole row.
    {
        QTableWidget* g = list->MSFlexGrid1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 2)).center());
    }
    list->cmdGoTo_Click();
    EXPECT_TRUE(mdi.screens().isOpen(app::screens::frmMainScreen));
    ASSERT_TRUE(state.goToClient);
    EXPECT_EQ(state.goToClient->clientIndex, top + 3);
    mdi.openScreen(app::screens::GridClients);
    QTest::qWait(50);

    list->MSFlexGrid1_Click(3, 0);
    EXPECT_EQ(state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] = 'x1111'").toInt(), 1);
    list->cmdClose_Click();
    QTest::qWait(50);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::GridClients));
    EXPECT_EQ(state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] IS NOT NULL").toInt(), 0);
    EXPECT_EQ(settings.read("Grid Settings", "Clients Grid", "GridClientenseNumFields"), "10");
    EXPECT_TRUE(settings.exists("WindowSizing", "Dictalyne", "GridClientWindowWidth"));
}

// Inside the main window the list screen sees every key first: its Alt letters
// and Esc work from any of its controls, and win over the menu bar's letters
// ("&Help", "&Screens", "&File").
TEST(ClientsListInTheMainWindow, AltKeysAndEscWorkFromEveryControl)
{
    Program program;
    app::AppState& state = program.state;
    gridtest::FakeServices services;

    app::MainMDI mdi(state);
    mdi.registerScreen(app::screens::GridClients,
                       [&services](app::MainMDI& m) { return new grids::GridClients(m.state(), &services); },
                       "GridClientWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    gridtest::addClients(*state.gDatabase, 40);
    auto* list = qobject_cast<grids::GridClients*>(mdi.openScreen(app::screens::GridClients));
    ASSERT_NE(list, nullptr);
    QTest::qWait(50);

    // Alt+H from the caption box: the list's help, not the menu bar's Help menu.
    list->txtCaption->setFocus();
    QTest::keyClick(list->txtCaption, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(program.prompt.lastText(), platform::help::kHelpFailure);   // no help pages in the folder
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Alt+F (Find) from the operator list and Alt+S (Descending) from a button.
    list->cboField->setCurrentIndex(list->cboField->findText("Client Name"));
    list->cboOperator->setCurrentIndex(list->cboOperator->findText("[Like]"));
    list->txtValue->setText("0001");
    list->cboOperator->setFocus();
    QTest::keyClick(list->cboOperator, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(list->Label8->text(), "11");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    list->Combo1->setCurrentIndex(list->Combo1->findText("Client Name"));
    list->Combo1_Click();
    list->cmdHelp->setFocus();
    QTest::keyClick(list->cmdHelp, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(list->gridText(1, 2), "Client 00019");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Esc from the Entry Form button closes the screen.
    list->cmdEntryForm->setFocus();
    QTest::keyClick(list->cmdEntryForm, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::GridClients));
}

TEST(ClientsListInTheMainWindow, TheLegendShowsTheGreyBoxWithItsExclamationMark)
{
    Program program;
    app::MainMDI mdi(program.state);
    mdi.registerScreen(app::screens::GridClients,
                       [](app::MainMDI& m) { return grids::createGridClients(m.state(), nullptr); }, "GridClientWindow");
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    auto* list = qobject_cast<grids::GridClients*>(mdi.openScreen(app::screens::GridClients));
    ASSERT_TRUE(list);
    QLabel* before = list->findChild<QLabel*>("lblLegend1");
    QLabel* after = list->findChild<QLabel*>("lblLegend2");
    ASSERT_TRUE(before && after);
    // The sentence whole across its two parts.
    EXPECT_EQ(before->text() + " " + after->text(), "If Grid Check Box is Grey with exclamation mark then the record "
                                                    "is locked or another workstation has selected it.");
    EXPECT_TRUE(before->text().startsWith("If Grid Check Box"));
    auto* mark = list->findChild<QLabel*>("legendMark");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->pixmap().isNull());
    // The box first, the sentence's start beside it on its line, its end below both.
    EXPECT_LE(mark->geometry().right(), before->x());
    EXPECT_LE(std::abs(mark->geometry().center().y() - before->geometry().center().y()), 3);
    EXPECT_GE(after->y(), mark->geometry().bottom());
    EXPECT_LE(after->x(), mark->x());
    // The picture is the grey box of a row held elsewhere: grey inside, the mark dark.
    const QImage img = mark->pixmap().toImage();
    EXPECT_EQ(QColor(img.pixel(2, img.height() / 2)), QColor(200, 200, 200));
    bool dark = false;
    for (int y = 0; y < img.height(); ++y) dark = dark || qGray(img.pixel(img.width() / 2, y)) < 60;
    EXPECT_TRUE(dark);
    testing_support::keepPicture(*list, "list-legend.png");
}
