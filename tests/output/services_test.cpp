// The program's one set of output services, kept by the main window.
#include "app/MainMDI.h"
#include "output/OutputServices.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

TEST(OutputServicesTest, RegisteredWithTheMainWindowOverItsRunner)
{
    TestEnv env;
    auto ws = env.workstation();
    app::MainMDI mdi(ws->state);
    EXPECT_FALSE(mdi.canOpen(app::screens::frmPopupEmail));
    registerOutputs(mdi);
    EXPECT_EQ(mdi.findChildren<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
        << "the main window's runner is used, not a second one";
    EXPECT_TRUE(mdi.canOpen(app::screens::frmPopupEmail));
    EXPECT_TRUE(mdi.canOpen(app::screens::frmMailLblClient));
    // The e-mail dialog needs its invoice; without one nothing opens.
    EXPECT_EQ(mdi.openDialog(app::screens::frmPopupEmail), -1);
}

TEST(OutputServicesTest, LabelsOfTheListThatAsks)
{
    EXPECT_EQ(labelKindOf("{Invoices.Select} = 'x1111'"), LabelKind::Invoice);
    EXPECT_EQ(labelKindOf("{Clients.Select} = 'x1111'"), LabelKind::Client);
    EXPECT_EQ(labelKindOf("{Clients.Index} = 4"), LabelKind::Client);
}

} // namespace
