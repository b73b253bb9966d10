#pragma once
// The program's QApplication, and the program's start: the program and every
// tool that opens its main window (the benchmarks) make this one object
// first, so each runs as the user's program runs (the C library's number
// form, the program's name and icon). A failure that no handler caught (a database
// error thrown from a slot, a timer's work or any other event handler) ends
// at the top of the event delivery: the user is told, the event loop goes
// on, and whatever change was under way has rolled back as it unwound (every
// change that spans rows is one transaction).
//
// No object is deleted while one of its own event handlers runs, or one of
// its children's: a deferred deletion that arrives then (a message box's own
// event loop runs it while the key that showed the box is still being
// handled, and a refill of a grid meanwhile lets go of the cell editor that
// took the key) waits until those handlers have returned.
#include "data/DbError.h"

#include <QApplication>

#include <functional>

namespace ui {
class Prompt;
}

namespace app {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Where the failure message is shown; none: it is only logged.
    void setPrompt(ui::Prompt* prompt) { prompt_ = prompt; }
    // Who else hears of a failure that reached the event loop, beside the
    // user and the log: the test programs fail the test that caused it, since
    // every such failure is a command that let the file's trouble through.
    // Gives back the one it replaces, for a scope that causes them on purpose.
    using EscapeWatch = std::function<void(const QString& what)>;
    EscapeWatch setEscapeWatch(EscapeWatch watch)
    {
        std::swap(watch, escapeWatch_);
        return watch;
    }
    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    static constexpr const char* kFailureText = "An error has been encountered, please try again";
    // The failure text with what the file or the engine said of it; a file
    // held by another past the wait is no error to try again at once: its
    // own words alone.
    static QString failureText(const QString& cause)
    {
        if (cause == data::fileBusyText()) return cause;
        return QString(kFailureText) + "\n\n" + cause;
    }

private:
    void report(const char* what);

    ui::Prompt* prompt_ = nullptr;
    EscapeWatch escapeWatch_;
    bool reporting_ = false;
};

} // namespace app
