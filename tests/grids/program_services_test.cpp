// The program's services as the clients list uses them.
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"

#include <QDir>
#include <QFile>
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace grids;

TEST(ProgramListServices, ReportFailureIsReportedAndGoToIsHandedOver)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    reports::ReportRunner runner(ws->state.gDatabase);
    ProgramListServices services(ws->state, &runner, nullptr);
    QString error;
    EXPECT_FALSE(services.runReport({env.folder() + "/Missing.rpt", "{Clients.Select} = 'x1111'", true}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(runner.isRunning());

    services.showClientEntry("17", true);
    ASSERT_TRUE(ws->state.goToClient);
    EXPECT_EQ(ws->state.goToClient->clientIndex, 17);
    QDir().mkpath(env.folder() + "/help");
    QFile page(env.folder() + "/help/1010.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QList<QUrl> opened;
    platform::desktop::setOpener([&](const QUrl& u) { opened << u; return true; });
    EXPECT_TRUE(services.showHelp(1010));
    EXPECT_FALSE(services.showHelp(987654));
    platform::desktop::setOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/1010.html"));

    std::vector<ExportRequest> exported;
    std::unique_ptr<GridClients> list(
        createGridClients(ws->state, &runner, nullptr, [&](const ExportRequest& r) { exported.push_back(r); }));
    list->cmdXLS_Click();
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].headers.value(2), "Client Name");
}
