#include "app/OutputProgress.h"

#include "platform/reports/ReportRunner.h"

#include <QCoreApplication>

namespace app {

namespace {
// Pending events run this often while the box is up: Cancel answers at once
// and the work loses nothing measurable to the redraws.
constexpr qint64 kServeEveryMs = 50;
}

OutputProgress::OutputProgress(AppState& state, int showAfterMs, ProgressFor what)
    : state_(state), showAfterMs_(showAfterMs), what_(what)
{
    // A Cancel pressed for an earlier output does not stop this one.
    state_.gPrintCancel = false;
    started_.start();
}

OutputProgress::~OutputProgress() { close(); }

void OutputProgress::close()
{
    box_.reset();
    state_.gPrintCancel = false;
}

bool OutputProgress::step(const std::function<QString()>& text)
{
    const qint64 now = started_.elapsed();
    if (now < showAfterMs_) return true;
    if (box_ && lastServed_ >= 0 && now - lastServed_ < kServeEveryMs) return true;
    return serve(text ? text() : QString());
}

bool OutputProgress::stepNow(const QString& text) { return serve(text); }

bool OutputProgress::waiting()
{
    if (box_ && lastServed_ >= 0 && started_.elapsed() - lastServed_ < kServeEveryMs) return true;
    return runEvents();
}

void OutputProgress::say(const QString& text)
{
    if (!box_ && state_.services) box_ = state_.services->showProgress(what_);
    if (box_) box_->setText(text);
}

bool OutputProgress::serve(const QString& text)
{
    say(text);
    return runEvents();
}

bool OutputProgress::runEvents()
{
    QCoreApplication::processEvents();
    lastServed_ = started_.elapsed();
    if (!state_.gPrintCancel) return true;
    state_.gPrintCancel = false;
    return false;
}

reports::RunProgress reportProgress(AppState& state, const QString& stage)
{
    if (stage == reports::kPrintingStage) {
        auto box = std::make_shared<OutputProgress>(state, 0);
        return [box](int page, int pages) {
            return box->stepNow(QString("Printing Page %1 of %2 Pages.").arg(page).arg(pages));
        };
    }
    auto box = std::make_shared<OutputProgress>(state);
    const QString text = stage == reports::kExportingStage ? "Exporting Page %1 of %2 Pages." : "Preparing Record %1 of %2 Records.";
    return [box, text](int done, int total) {
        return box->step([&] {
            // Before the laying out, the records are read: how many there are is not known yet.
            if (total == 0) return done == 0 ? QString("Reading Records.") : QString("Reading Record %1.").arg(done);
            return text.arg(done).arg(total);
        });
    };
}

} // namespace app
