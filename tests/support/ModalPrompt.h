#pragma once
// Messages shown as the program shows them: a real modal box over the active
// window, which takes the focus and the activation while it is up and gives
// them back when it is answered. Each box is answered as the scripted prompt
// would (it keeps what was shown) once it is up, so the focus moves of a
// real box, and what the program does in them, happen as on a desktop.
#include "ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

namespace testing_support {

class ModalPrompt : public ui::ScriptedPrompt {
public:
    // The most boxes up at once: 1 unless a box was shown over another.
    int deepest = 0;
    // What happens while a box is up, before it is answered (a screen's timer
    // ticking while the user reads the message).
    std::function<void()> whileUp;
    // The boxes answered here, as the user answers them having read them; a
    // box that something else closed first (a key typed before it came up)
    // is not counted.
    int answered() const { return *answered_; }

    ui::Answer message(const ui::Message& m) override
    {
        const ui::Answer a = ui::ScriptedPrompt::message(m);
        ++depth_;
        deepest = std::max(deepest, depth_);
        QTimer::singleShot(0, [a, up = whileUp, count = answered_] { answer(a, 0, up, count); });
        const QPointer<QWidget> under = QApplication::activeWindow();
        ui::QtPrompt real;
        real.message(m);
        --depth_;
        // The desktop gives the activation back to the window under the box
        // soon after (Qt's offscreen platform does not).
        if (under && !QApplication::activeWindow())
            QWindowSystemInterface::handleWindowActivated(under->windowHandle(), Qt::ActiveWindowFocusReason);
        return a;
    }

private:
    // Presses the button of the answer on the box that is up (it may take a
    // moment to come up), after `up` has run with the box up and focused.
    static void answer(ui::Answer a, int tries, const std::function<void()>& up, const std::shared_ptr<int>& count)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (up && QApplication::focusWidget() && !box->isAncestorOf(QApplication::focusWidget()))) {
            if (tries < 50) QTimer::singleShot(1, [a, tries, up, count] { answer(a, tries + 1, up, count); });
            return;
        }
        if (up) {
            // What `up` leaves behind is handled by the box's own event loop, as while the user reads it.
            up();
            QTimer::singleShot(0, [a, count] { answer(a, 0, {}, count); });
            return;
        }
        QMessageBox::StandardButton b = QMessageBox::Ok;
        switch (a) {
        case ui::Answer::Ok: b = QMessageBox::Ok; break;
        case ui::Answer::Cancel: b = QMessageBox::Cancel; break;
        case ui::Answer::Yes: b = QMessageBox::Yes; break;
        case ui::Answer::No: b = QMessageBox::No; break;
        case ui::Answer::Retry: b = QMessageBox::Retry; break;
        }
        QAbstractButton* button = box->button(b);
        if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
        if (!button) return;
        ++*count;
        button->click();
    }
    int depth_ = 0;
    // Shared with the answers still waiting for their box, which may outlive the prompt.
    std::shared_ptr<int> answered_ = std::make_shared<int>(0);
};

} // namespace testing_support
