/*
 * Counts one document and reports whether it was counted, unreadable or cancelled. countRequestFor
 * turns the client's terms into a request, and countDocument opens the document, reads its
 * statistics and runs the font and blank-line walks the request asks for. During the font walk the
 * CountControl callbacks show progress, let window events run and tell whether to stop.
 * CountingState is separate from this path: it marks a count as running from begin to end, and its
 * callers must pair the two.
 */
#include "counting/DocumentCount.h"

#include "platform/system/FileSystem.h"
#include "platform/wordproc/Readers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace counting {

bool CountingState::begin()
{
    if (busy_) return false;
    // Set before the signal goes out, so a slot that calls begin again is refused.
    busy_ = true;
    emit busyChanged(true);
    return true;
}

void CountingState::end()
{
    // An end without a begin is ignored, so busyChanged(false) only ever follows a
    // busyChanged(true).
    if (!busy_) return;
    busy_ = false;
    emit busyChanged(false);
}

std::function<void()> eventsEvery(int intervalMs, std::function<void()> beforeEvents)
{
    // Held by a shared_ptr so that copies of the returned function share one timer and keep to one
    // interval between them.
    auto last = std::make_shared<QElapsedTimer>();
    return [last, intervalMs, beforeEvents = std::move(beforeEvents)] {
        // The timer is invalid until its first start, so the first call goes through at once. With
        // 50 ms, a call 30 ms after the last round returns here.
        if (last->isValid() && !last->hasExpired(intervalMs)) return;
        if (beforeEvents) beforeEvents();
        QCoreApplication::processEvents();
        // Restarted after the events have run, so the time they take does not use up the interval.
        last->start();
    };
}

DocumentOpener defaultOpener()
{
    return [](const QString& path) { return wordproc::Document::open(path); };
}

AttributeReset defaultAttributeReset()
{
    return [](const QString& path, QString* why) { return platform::FileSystem::setNormalAttributes(path, why); };
}

QString attributesKeptText(const QStringList& documents)
{
    const bool one = documents.size() == 1;
    return QString(one ? "The attributes of this document could not be set to those of a normal file"
                       : "The attributes of these documents could not be set to those of a normal file")
           + " (a read-only document stays read-only). " + (one ? "It was" : "Each was") + " counted as it is:\n\n"
           + documents.join("\n");
}

bool GetFontChange(const wordproc::Document& document, const wordproc::FontChangeSelection& selection, int weight,
                   wordproc::FontChangeCounters& counters, const CountControl& control)
{
    wordproc::FontChangeHooks hooks;
    hooks.progress = [&control](const QString& text) { control.status(text); };
    hooks.cancelled = [&control]() {
        // Events run before the flag is read, so a waiting click on Cancel can set it in time for
        // this check rather than the next one.
        control.pump();
        return control.cancelRequested();
    };
    if (!wordproc::countFontChanges(document, selection, weight, counters, hooks)) return false;
    control.status(QString(""));
    return true;
}

CountRequest countRequestFor(const ClientTerms& client)
{
    CountRequest r;
    r.includeNotes = client.notesIncluded();
    r.fontSelection = client.fontSelection();
    r.fontWeight = client.fontWeight();
    // This must stay in step with billDocument, which subtracts blank lines under the same
    // conditions. If only the walk were dropped, it would subtract 0 and bill the blank lines.
    r.countBlankLines = client.method() == BillingMethod::Gross && client.blankLines == false;
    return r;
}

CountOutcome countDocument(const QString& path, const CountRequest& request, const DocumentOpener& open,
                           const CountControl& control)
{
    CountOutcome out;
    // Declared outside the try so that the document outlives it, and a failure to open is handled
    // apart from a failure while counting.
    std::optional<wordproc::Document> doc;
    try {
        doc.emplace(open(path));
    } catch (const wordproc::DocumentError& e) {
        out.result = CountOutcome::Result::Unreadable;
        out.error = e.message();
        return out;
    } catch (const std::exception& e) {
        out.result = CountOutcome::Result::Unreadable;
        out.error = QString::fromLocal8Bit(e.what());
        return out;
    }
    try {
        using wordproc::Statistic;
        out.counts.characters = doc->statistics(Statistic::Characters, request.includeNotes);
        out.counts.charactersWithSpaces = doc->statistics(Statistic::CharactersWithSpaces, request.includeNotes);
        out.counts.lines = doc->statistics(Statistic::Lines, request.includeNotes);
        bool any = false;
        for (bool s : request.fontSelection) any = any || s;
        if (any && !GetFontChange(*doc, request.fontSelection, request.fontWeight, out.counts.fontChanges, control)) {
            // The counts so far stay in the outcome, so callers must look at the result before
            // using them. The cancel flag is left set for the caller to clear.
            out.result = CountOutcome::Result::Cancelled;
            return out;
        }
        // Needed for the case without selected attributes, where GetFontChange did not run to
        // clear the text.
        control.status(QString(""));
        if (request.countBlankLines) out.counts.blankLines = doc->blankLines();
    } catch (const std::exception& e) {
        // A count that fails half-way must not bill what it got so far.
        out = CountOutcome{};
        out.result = CountOutcome::Result::Unreadable;
        out.error = QString::fromLocal8Bit(e.what());
    }
    return out;
}

} // namespace counting
