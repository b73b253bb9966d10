// The Main Screen inside the main window: registered by name, opened at
// start-up with its counting tabs, activated and deactivated by the MDI area.
#include "app/MainMDI.h"
#include "clients/ClientScreens.h"
#include "clients/frmMainScreen.h"
#include "platform/reports/PreviewWidget.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestEnv;

TEST(MainScreenInMainWindow, OpensAtStartUpAndCancelsAnEditWhenLeft)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds'), ('Bob', 'Bath')");
    a->state.gDatabase.reset();
    app::MainMDI mdi(a->state);
    clients::registerClientScreens(mdi);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    auto* s = qobject_cast<clients::frmMainScreen*>(mdi.screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SSTab1->currentIndex(), 0);
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_FALSE(s->runInvoiceTab()->findChildren<QWidget*>().isEmpty());   // the counting side is on its page

    mdi.setMainScreenTab(2);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::keyClicks(s->txtCity, "x");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").toString(), "ALPHA");

    // Another child window becomes the active one: the edit is abandoned.
    mdi.mdiArea()->setActiveSubWindow(mdi.screens().window(app::screens::frmWelcome));
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_TRUE(a->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").isNull());

    // Coming back starts again from the first client, or from a go-to request.
    a->state.goToClient = app::GoToClient{
        a->state.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Bob'").toLongLong()};
    mdi.openScreen(app::screens::frmMainScreen);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_FALSE(a->state.goToClient);

    // Print runs the shipped client report for the shown client.
    ASSERT_TRUE(QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/Client_Details.rpt",
                            env.folder() + "/Client_Details.rpt"));
    a->prompt->clear();
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
    int previews = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::PreviewWidget*>(w)) {
            ++previews;
            p->close();
            p->deleteLater();
        }
    EXPECT_EQ(previews, 1);
    mdi.close();
}
