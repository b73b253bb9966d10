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

TEST(OutputServicesTest, OneForTheMainWindowOverItsRunner)
{
    TestEnv env;
    auto ws = env.workstation();
    app::MainMDI mdi(ws->state);
    auto* runner = new reports::ReportRunner(ws->state.gDatabase, &mdi);
    OutputServices& first = servicesFor(mdi);
    OutputServices& again = servicesFor(mdi);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(mdi.findChildren<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
        << "the main window's runner is used, not a second one";
    Q_UNUSED(runner);
}

TEST(OutputServicesTest, LabelsOfTheListThatAsks)
{
    EXPECT_EQ(labelKindOf("{Invoices.Select} = 'x1111'"), LabelKind::Invoice);
    EXPECT_EQ(labelKindOf("{Clients.Select} = 'x1111'"), LabelKind::Client);
    EXPECT_EQ(labelKindOf("{Clients.Index} = 4"), LabelKind::Client);
}

} // namespace
