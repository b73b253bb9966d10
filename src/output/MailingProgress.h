#pragma once
// The progress box of mail handed to the mail command, with its Cancel: the
// clients list's individual mailing and an invoice's e-mail both go out
// under it. While a message is with the mail command (a slow one may take
// up to its time limit) the windows keep painting and Cancel is taken at
// once; a message is handed over whole or not at all, so a Cancel stops
// before the next message, and the box says so while the one under way goes.
#include "app/AppState.h"

#include <QString>
#include <memory>

namespace app {
class OutputProgress;
}

namespace output {

class MailingProgress {
public:
    explicit MailingProgress(app::AppState& state);
    ~MailingProgress();
    MailingProgress(const MailingProgress&) = delete;
    MailingProgress& operator=(const MailingProgress&) = delete;

    // Before a message is handed over: the box shows `line` and Cancel is
    // looked at. False when Cancel was pressed: the box closes and the
    // message must not go. `onCancel`: what the box says when Cancel is
    // pressed while this message is under way.
    bool before(const QString& line, const QString& onCancel);
    // Run while the mail command has the message (MailSender::setWhileSending).
    void whileSending();
    // After the last message: false when Cancel was pressed while it went,
    // too late to stop it. The box closes.
    bool after();

private:
    std::unique_ptr<app::OutputProgress> box_;
    QString line_, onCancel_;
    bool cancelPressed_ = false;
};

} // namespace output
