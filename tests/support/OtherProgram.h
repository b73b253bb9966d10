#pragma once
// Another program's window taking the focus from the whole program, as the
// desktop does when the user clicks the word processor: the window system
// tells the program that none of its windows has the focus any more, and Qt
// marks it inactive. Qt's offscreen platform never says so by itself, so the
// test says it through the same window-system interface a desktop's platform
// uses. The program gets the focus back, in `window`, when this ends.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testing_support {

class OtherProgramFocused {
public:
    explicit OtherProgramFocused(QWidget* window) : window_(window)
    {
        QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
        QCoreApplication::processEvents();
    }
    ~OtherProgramFocused() { back(); }
    // The user comes back to the program's window.
    void back()
    {
        if (done_) return;
        done_ = true;
        QWindowSystemInterface::handleWindowActivated(window_ ? window_->windowHandle() : nullptr,
                                                      Qt::ActiveWindowFocusReason);
        QCoreApplication::processEvents();
    }
    OtherProgramFocused(const OtherProgramFocused&) = delete;
    OtherProgramFocused& operator=(const OtherProgramFocused&) = delete;

private:
    QPointer<QWidget> window_;
    bool done_ = false;
};

} // namespace testing_support
