#include "app/Application.h"

#include "ui/Pictures.h"

#include "ui/Controls.h"
#include "ui/Prompt.h"

#include <QLineEdit>
#include <QPointer>

#include <QtDebug>
#include <clocale>
#include <exception>
#include <vector>

namespace app {

namespace {

// The receivers whose handlers run on this thread, innermost last, and the
// deletions that wait for some of them to return. Guarded pointers: a
// receiver deleted outright under its handler is skipped, never followed.
thread_local std::vector<QPointer<QObject>> handling;
thread_local std::vector<QPointer<QObject>> waitingDeletion;

bool handlerRunsIn(const QObject* o)
{
    for (const QPointer<QObject>& h : handling)
        for (const QObject* p = h.data(); p; p = p->parent())
            if (p == o) return true;
    return false;
}

// A deletion that waited, asked for again: this stand-in goes the way any
// deferred deletion goes and takes its object with it. The object's own
// request cannot be made again (Qt drops a second one while the object has
// other events waiting).
class DeletionAgain : public QObject {
public:
    explicit DeletionAgain(QObject* doomed) : doomed_(doomed) {}
    ~DeletionAgain() override { delete doomed_.data(); }
    QObject* doomed() const { return doomed_; }
    void waitAgain() { doomed_.clear(); }

private:
    QPointer<QObject> doomed_;
};

// One event's handling: its receiver counted as running from here to the
// end, when the deletions that waited only for it are asked for again.
class Handling {
public:
    explicit Handling(QObject* receiver) { handling.emplace_back(receiver); }
    ~Handling()
    {
        handling.pop_back();
        if (waitingDeletion.empty()) return;
        for (auto it = waitingDeletion.begin(); it != waitingDeletion.end();) {
            if (!*it) {
                it = waitingDeletion.erase(it);
            } else if (!handlerRunsIn(*it)) {
                // Asked from here: it goes once the event loop is back below this handler.
                (new DeletionAgain(it->data()))->deleteLater();
                it = waitingDeletion.erase(it);
            } else {
                ++it;
            }
        }
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
};

} // namespace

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
    if (event->type() == QEvent::DeferredDelete) {
        auto* again = dynamic_cast<DeletionAgain*>(receiver);
        QObject* doomed = again ? again->doomed() : receiver;
        if (doomed && handlerRunsIn(doomed)) {
            waitingDeletion.emplace_back(doomed);
            if (again) {
                again->waitAgain();
                delete again;
            }
            return true;
        }
    }
    const Handling running(receiver);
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
    if (escapeWatch_) escapeWatch_(QString::fromUtf8(what));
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
