#include "output/MailingProgress.h"

#include "app/OutputProgress.h"

namespace output {

MailingProgress::MailingProgress(app::AppState& state)
    : box_(std::make_unique<app::OutputProgress>(state, 0, app::ProgressFor::Mailing))
{
}

MailingProgress::~MailingProgress() = default;

bool MailingProgress::before(const QString& line, const QString& onCancel)
{
    line_ = line;
    onCancel_ = onCancel;
    if (!cancelPressed_ && box_->stepNow(line)) return true;
    box_->close();   // before the caller tells how far it went
    return false;
}

void MailingProgress::whileSending()
{
    if (box_->waiting() || cancelPressed_) return;
    cancelPressed_ = true;
    // The message under way cannot be stopped halfway: the box says at once
    // that the Cancel was taken and what it stops.
    box_->say(onCancel_);
}

bool MailingProgress::after()
{
    // A Cancel pressed as the last message ended may still wait among the
    // events (a quick mail program leaves no wait to take it in).
    const bool goOn = !cancelPressed_ && box_->stepNow(line_);
    box_->close();
    return goOn;
}

} // namespace output
