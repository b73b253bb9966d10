#pragma once

namespace app { class MainMDI; }

namespace calendar {

// Registers the calendar and the routine screens with the main window.
void registerCalendarScreens(app::MainMDI& mdi);

} // namespace calendar
