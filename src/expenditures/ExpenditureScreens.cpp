// The expenditure screen and its archive twin in the running program: the
// main window's report runner, its list screens and the help pages.
#include "app/MainMDI.h"
#include "expenditures/frmExpenditures.h"
#include "platform/help/Help.h"
#include "app/SharedRoutines.h"

namespace expenditures {

namespace {

frmExpenditures* create(app::MainMDI& mdi, const ExpenditureScreenConfig& config)
{
    app::AppState& state = mdi.state();
    auto* screen = new frmExpenditures(state, config);
    const QString grid = config.gridScreen;
    const int help = config.helpContext;
    screen->hooks.showGrid = [&mdi, grid] {
        if (!mdi.canOpen(grid)) return;
        if (QWidget* w = mdi.openScreen(grid)) w->setFocus();
    };
    screen->hooks.showHelp = [&state, help] { app::ShowHelpPage(state, help); };
    screen->hooks.print = [&mdi](const QString& file, const QString& selection) {
        QString error;
        if (!mdi.previewReport({file, selection, true}, &error)) throw std::runtime_error(error.toStdString());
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
