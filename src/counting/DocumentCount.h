#pragma once
// Counting one document with the document engine: its statistics, the
// font changes the settings select (weighted), and its blank lines.
// The counting state that the invoice run and the word-count tab share
// (the cancel flag, the one-count-at-a-time guard) lives in CountingState.
#include "counting/Billing.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontChanges.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace counting {

// What a count needs from its surroundings. All members may be empty.
struct CountControl {
    bool* countCancelled = nullptr;                  // set by the Cancel buttons
    std::function<void()> letEventsRun;              // pending window events
    std::function<void(const QString&)> statusText;  // first panel of the status bar

    bool cancelRequested() const { return countCancelled && *countCancelled; }
    void pump() const { if (letEventsRun) letEventsRun(); }
    void status(const QString& t) const { if (statusText) statusText(t); }
};

// A letEventsRun for the screens: lets the window's events run (repaints,
// the Cancel button) at most every `intervalMs`, after `beforeEvents` (which
// brings what the screen shows up to date). Letting them run, and the list
// and progress bar repaint, at every step of a count (every document and
// every font change) cost more than the counting itself; the Cancel button
// still answers within the interval.
std::function<void()> eventsEvery(int intervalMs = 50, std::function<void()> beforeEvents = {});

// The counting state of the Main Screen, shared by its two counting tabs:
// one count at a time, and the cancel flag that the Cancel buttons set.
class CountingState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool countCancelled = false;
    bool busy() const { return busy_; }
    // False when a count is already running.
    bool begin();
    void end();

signals:
    void busyChanged(bool busy);

private:
    bool busy_ = false;
};

// Opens a document for counting; throws wordproc::DocumentError.
using DocumentOpener = std::function<wordproc::Document(const QString& path)>;
DocumentOpener defaultOpener();

// Before a document is opened for counting its attributes are set to those
// of a normal file (a read-only document becomes writable). False, with the
// reason in `why`, when they cannot be changed; the document is then counted
// as it is, and the user told.
using AttributeReset = std::function<bool(const QString& path, QString* why)>;
AttributeReset defaultAttributeReset();
// What the user is told of the counted documents whose attributes stayed ("name: reason" each).
QString attributesKeptText(const QStringList& documents);

// The font-change count: walks each selected attribute, adding `weight` per
// change to its counter. Between searches it lets pending events run and
// stops as soon as the cancel flag is set (returns false, counters as far as
// they got, the last progress text left in the status bar). On a normal end
// it clears the status text.
bool GetFontChange(const wordproc::Document& document, const wordproc::FontChangeSelection& selection, int weight,
                   wordproc::FontChangeCounters& counters, const CountControl& control);

// How a document is to be counted for a client.
struct CountRequest {
    bool includeNotes = false;
    wordproc::FontChangeSelection fontSelection{};
    int fontWeight = 2;
    bool countBlankLines = false;   // walk the paragraphs for blank lines
};
CountRequest countRequestFor(const ClientTerms& client);

struct CountOutcome {
    enum class Result { Counted, Unreadable, Cancelled } result = Result::Counted;
    DocumentCounts counts;
    QString error;   // why the document could not be read
};

// Opens and counts one document. A document that cannot be read comes back
// Unreadable with the reason, never with another document's counts.
CountOutcome countDocument(const QString& path, const CountRequest& request, const DocumentOpener& open,
                           const CountControl& control);

} // namespace counting
