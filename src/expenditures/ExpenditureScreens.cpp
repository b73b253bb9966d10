// The expenditure screen and its archive twin in the running program: the
// main window's report runner, its list screens and the help pages.
#include "app/MainMDI.h"
#include "expenditures/frmExpenditures.h"
#include "platform/help/Help.h"
#include "platform/reports/ReportRunner.h"

namespace expenditures {

namespace {

frmExpenditures* create(app::MainMDI& mdi, const ExpenditureScreenConfig& config)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmExpenditures(state, config);
    const QString grid = config.gridScreen;
    const int help = config.helpContext;
    screen->hooks.showGrid = [&mdi, grid] {
        if (!mdi.screens().isRegistered(grid)) return;
        if (QWidget* w = mdi.openScreen(grid)) w->setFocus();
    };
    screen->hooks.showHelp = [&state, help] { platform::help::ShowHelp(state.programFolder, state.prompt, help); };
    auto* runner = mdi.findChild<reports::ReportRunner*>(QString(), Qt::FindDirectChildrenOnly);
    screen->hooks.print = [&state, runner](const QString& file, const QString& selection) {
        if (!runner) throw std::runtime_error("no report runner");
        runner->setDatabase(state.gDatabase);
        runner->setSelectionFormula(selection);
        runner->setReportFileName(file);
        runner->setWindowState(reports::WindowState::Maximized);
        runner->setDestination(reports::Destination::Window);
        runner->setAction(1);
    };
    return screen;
}

} // namespace

void registerExpenditureScreens(app::MainMDI& mdi)
{
    for (const ExpenditureScreenConfig& c : {ExpenditureScreenConfig::current(), ExpenditureScreenConfig::archive()})
        mdi.registerScreen(c.name, [c](app::MainMDI& m) -> QWidget* { return create(m, c); }, c.placementPrefix);
}

} // namespace expenditures
