#include "app/Application.h"

#include "ui/Pictures.h"

#include "ui/Controls.h"
#include "ui/Prompt.h"

#include <QLineEdit>

#include <QtDebug>
#include <clocale>
#include <exception>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // QApplication has just taken the desktop's locale into the C library. What
    // the user sees takes its region's forms from QLocale, never from there;
    // what is written through the C library are files (the workbook writer
    // prints its numbers, column widths and margins with it), and a file's
    // numbers take its format's form, with a decimal point, whatever the
    // desktop's region: "10,1234" in a workbook reads as 10.
    std::setlocale(LC_NUMERIC, "C");
    setApplicationName("Dictalyne");
    setWindowIcon(ui::picture("program"));
}

Application* Application::instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Every box of one line, a grid's cell editor as much as a screen's box,
    // takes a pasted tab or line break as a space, whichever screen made it.
    if (event->type() == QEvent::Polish)
        if (auto* box = qobject_cast<QLineEdit*>(receiver)) ui::keepOnOneLine(box);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown failure");
    }
    return false;
}

void Application::report(const char* what)
{
    qWarning("Dictalyne: a failure reached the event loop: %s", what);
    // The hourglass of the step that failed is not left behind.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // A failure while its message is up is not stacked on it.
    if (!prompt_ || reporting_) return;
    reporting_ = true;
    try {
        prompt_->error(kFailureText);
    } catch (...) {
        // Safe: the failure is in the log above, and a box that cannot show has no one else to tell.
    }
    reporting_ = false;
}

} // namespace app
