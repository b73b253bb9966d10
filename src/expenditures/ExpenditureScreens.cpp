// The expenditure screen and its archive twin in the running program.
#include "app/MainMDI.h"
#include "expenditures/frmExpenditures.h"

namespace expenditures {

void registerExpenditureScreens(app::MainMDI& mdi)
{
    for (const ExpenditureScreenConfig& c : {ExpenditureScreenConfig::current(), ExpenditureScreenConfig::archive()})
        mdi.registerScreen(
            c.name, [c](app::MainMDI& m) -> QWidget* { return new frmExpenditures(m.state(), c); }, c.placementPrefix);
}

} // namespace expenditures
