// The expenditure screen and its archive twin: what tells them apart, and
// their place in the running program.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "expenditures/frmExpenditures.h"
#include "grids/PickerPaging.h"
#include "platform/help/Help.h"

namespace expenditures {

// Members not named in the list keep the defaults given where the struct is declared, so changing
// one of those defaults also changes this screen.
ExpenditureScreenConfig ExpenditureScreenConfig::current()
{
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new entry goes at its member's place, not simply at the end.
    return {.tables = ExpenditureTables::current(),
            .name = app::screens::frmExpenditures,
            .caption = "Expenditures",
            .placementPrefix = "expendWindow",
            .gridScreen = app::screens::GridExpenditures,
            .helpContext = platform::help::kExpenditures,
            .builtInReport = "Expenditure.rpt",
            .reportKey = "DataReportsExpenditures",
            .reportFolder = "Data Reports/Expenditures"};
}

// The name and goTo set here must agree with GridExpenditures: for an archived row its
// cmdGoTo_Click stores the key in goToArchivedExpenditure, then opens the screen called
// frmExpendituresArchive. If either differs, the chosen row does not reach this screen.
ExpenditureScreenConfig ExpenditureScreenConfig::archive()
{
    // goTo is a pointer to a member, not to a value: it names the slot, and the AppState it is
    // read from is supplied later.
    return {.tables = ExpenditureTables::archive(),
            .name = app::screens::frmExpendituresArchive,
            .caption = "Expenditures (Archived Records)",
            .placementPrefix = "expendarchWindow",
            .gridScreen = app::screens::GridExpendituresArch,
            .helpContext = platform::help::kExpendituresArchive,
            .builtInReport = "ExpenditureArch.rpt",
            .reportKey = "DataReportsExpendituresArchive",
            .reportFolder = "Data Reports/Expenditures Archive",
            .adds = false,
            .accountLists = false,
            .disablesWhenEmpty = true,
            .tickFindsAddedRows = false,
            .listsFollowRows = false,
            .rowGoneOnShow = "Record has been deleted by another screen or user.",
            .goTo = &app::AppState::goToArchivedExpenditure,
            // The archive's list takes the shared picker's heights (525, 765, ... twips);
            // the entry screen's list has its own (520, 760, ...).
            .descriptionListHeight = &grids::PickerPaging::heightTwips,
            .places = {.categoryLeft = 0,
                       .description = {2200, 1005, 3315, 200},
                       .destination = {3840, 960, 2655, 315},
                       .travelFrame = {2880, 720, 3735, 940},
                       .destinationCaptionTop = 270,
                       .distance = {960, 570, 1215, 285},
                       .closeButton = {2880, 5760, 1335, 495}}};
}

// Registers a factory for each of the two configurations, so both screens are the same class and
// differ only in the configuration passed in.
void registerExpenditureScreens(app::MainMDI& mdi)
{
    // The lambda captures c by value because the configurations are temporaries that end with the
    // loop; a reference would dangle when a screen is opened later.
    for (const ExpenditureScreenConfig& c : {ExpenditureScreenConfig::current(), ExpenditureScreenConfig::archive()})
        mdi.registerScreen(
            c.name, [c](app::MainMDI& m) -> QWidget* { return new frmExpenditures(m.state(), c); }, c.placementPrefix);
}

} // namespace expenditures
