#pragma once
// The progress of one long output (a report's preview or printout, a
// spreadsheet export) in the print-progress box, with its Cancel. The box
// comes up only once the output has run for a moment, so a short one shows
// nothing; its line is rewritten and pending events run a few times a
// second (or before every page of a printout), which is when Cancel is seen.
#include "app/AppState.h"
#include "app/ScreenServices.h"
#include "platform/reports/ReportDocument.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

namespace app {

class OutputProgress {
public:
    // `showAfterMs`: how long the output runs before the box shows (0: at once).
    explicit OutputProgress(AppState& state, int showAfterMs = 400, ProgressFor what = ProgressFor::Printing);
    ~OutputProgress();
    OutputProgress(const OutputProgress&) = delete;
    OutputProgress& operator=(const OutputProgress&) = delete;

    // A step of the work: `text` is asked for only when the line is written.
    // False once the user has pressed Cancel (the shared flag is cleared then).
    bool step(const std::function<QString()>& text);
    // A step that is always shown and always looks at Cancel (a printed page).
    bool stepNow(const QString& text);
    // A wait within a step (a message a mail program takes seconds over):
    // pending events run a few times a second, the line stays as it is.
    // False once the user has pressed Cancel (the shared flag is cleared then).
    bool waiting();

    // Rewrites the line at once, without looking at Cancel: what a Cancel
    // just taken means for the work still under way.
    void say(const QString& text);

    // Closes the box (the destructor does too).
    void close();

private:
    bool serve(const QString& text);
    bool runEvents();

    AppState& state_;
    int showAfterMs_;
    ProgressFor what_;
    QElapsedTimer started_;
    qint64 lastServed_ = -1;
    std::unique_ptr<ProgressBox> box_;
};

// A report run's progress through one stage (reports::kLayingOutStage,
// reports::kPrintingStage, reports::kExportingStage) in the box: records read
// and laid out, and pages exported, shown once the stage has run for a moment; pages
// printed ("Printing Page n of m Pages."), shown from the first page. The box
// closes when the last copy of the returned function goes.
reports::RunProgress reportProgress(AppState& state, const QString& stage);

} // namespace app
