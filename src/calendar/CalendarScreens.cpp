#include "calendar/CalendarScreens.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "calendar/frmCalendar.h"

namespace calendar {

void registerCalendarScreens(app::MainMDI& mdi)
{
    mdi.registerScreen(app::screens::frmCalendar, [](app::MainMDI& m) -> QWidget* { return new frmCalendar(m.state()); },
                       "CalendarWindow");
}

} // namespace calendar
