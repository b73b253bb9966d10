#pragma once

#include <functional>

class QWidget;
namespace app { class MainMDI; }
namespace output { class OutputServices; }

namespace calendar {

// Registers the calendar and the routine screens with the main window.
void registerCalendarScreens(app::MainMDI& mdi, output::OutputServices& output);

// Runs `activated` each time the screen's window inside the main window
// becomes the active one (call once, when the screen is first shown).
void onActivation(QWidget* screen, std::function<void()> activated);

} // namespace calendar
