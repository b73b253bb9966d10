// The program's services as the clients list uses them.
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "platform/reports/ReportRunner.h"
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
    EXPECT_TRUE(ws->state.gGoToClientRequest);
    EXPECT_EQ(ws->state.gSelectedClientIndex, "17");
    EXPECT_FALSE(services.showHelp(1010));

    std::vector<ExportRequest> exported;
    std::unique_ptr<GridClients> list(
        createGridClients(ws->state, &runner, nullptr, [&](const ExportRequest& r) { exported.push_back(r); }));
    list->cmdXLS_Click();
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].headers.value(2), "Client Name");
}
