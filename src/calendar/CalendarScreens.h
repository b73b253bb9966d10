#pragma once

namespace app { class MainMDI; }
namespace output { class OutputServices; }

namespace calendar {

// Registers the calendar and the routine screens with the main window.
void registerCalendarScreens(app::MainMDI& mdi, output::OutputServices& output);

} // namespace calendar
