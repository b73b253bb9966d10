#pragma once
// The one place a printout's printer is made. Where no printer is installed
// the printout goes to a PDF file the user names, so printing never simply
// fails on a computer without a printer.
#include <QString>
#include <memory>

class QPrinter;

namespace ui {
class Prompt;
}

namespace app {

// The default printer in the orientation asked for; without one, a PDF file
// whose name the user gives (suggested in `folder`). nullptr when the user
// declines the file.
std::unique_ptr<QPrinter> choosePrinter(ui::Prompt* prompt, const QString& folder, bool landscape);

} // namespace app
