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
#include <qpa/qwindowsysteminterface.h>

namespace testing_support {

class ModalPrompt : public ui::ScriptedPrompt {
public:
    // The most boxes up at once: 1 unless a box was shown over another.
    int deepest = 0;
    // What happens while a box is up, before it is answered (a screen's timer
    // ticking while the user reads the message).
    std::function<void()> whileUp;

    ui::Answer message(const ui::Message& m) override
    {
        const ui::Answer a = ui::ScriptedPrompt::message(m);
        ++depth_;
        deepest = std::max(deepest, depth_);
        QTimer::singleShot(0, [a, up = whileUp] { answer(a, 0, up); });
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
    static void answer(ui::Answer a, int tries, const std::function<void()>& up)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (up && QApplication::focusWidget() && !box->isAncestorOf(QApplication::focusWidget()))) {
            if (tries < 50) QTimer::singleShot(1, [a, tries, up] { answer(a, tries + 1, up); });
            return;
        }
        if (up) {
            // What `up` leaves behind is handled by the box's own event loop, as while the user reads it.
            up();
            QTimer::singleShot(0, [a] { answer(a, 0, {}); });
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
        if (button) button->click();
    }
    int depth_ = 0;
};

} // namespace testing_support
