/*
 * Registers three screens with the main window, each as a factory that makes the widget from the
 * main window it is given.
 */
#include "calendar/CalendarScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "calendar/GridRoutines.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmRoutines.h"
#include "ui/Twips.h"

namespace calendar {

void registerCalendarScreens(app::MainMDI& mdi, output::OutputServices& output)
{
    mdi.registerScreen(app::screens::frmCalendar, [](app::MainMDI& m) -> QWidget* { return new frmCalendar(m.state()); },
                       "CalendarWindow");
    // The routine screen opens at the same place every time, at its own size.
    mdi.registerScreen({app::screens::frmRoutines, [](app::MainMDI& m) -> QWidget* { return new frmRoutines(m.state()); },
                        {}, std::nullopt, QPoint(ui::tw(3000), ui::tw(100)), true, QSize(ui::tw(5805), ui::tw(6540))});
    // The factory holds `output` by reference, so that object must live as long as the factory can
    // be called. The other two need only the main window's state.
    mdi.registerScreen(app::screens::GridRoutines, [&output](app::MainMDI& m) -> QWidget* {
        return createGridRoutines(m.state(), &output);
    }, "GridRoutinesWindow");
}

} // namespace calendar
