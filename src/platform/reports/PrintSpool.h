#pragma once
// A printout for a print queue is drawn into a file of its own and handed to
// the queue only once its last page is in it, so a printout stopped part way
// reaches no printer. Qt's own job for a CUPS queue goes to the queue when the
// drawing ends, whether it ended at the last page or at a Cancel (its abort()
// does nothing there), so the program does the handing over itself.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;

namespace reports {

// One job as it is handed to a print queue.
struct SpoolJob {
    QString queue;   // the queue's name
    QString title;   // the printout's name in the queue
    QString file;    // the drawn pages (PDF); it is removed once the job is handed over
    QList<QPair<QByteArray, QByteArray>> options;   // name and value, in the order they are given
    QByteArray option(const QByteArray& name) const;
    bool hasOption(const QByteArray& name) const;
};

// A stand-in for the system's print queues: while one is set, a printer that
// prints on paper (not into a file the user named) counts as the queue
// `queue`, and each finished job is handed to `take` instead of a queue. Tests
// read what every printout hands over, without a queue installed.
struct SpoolStandIn {
    QString queue;
    std::function<void(const SpoolJob&)> take;
};
void setSpoolStandIn(std::optional<SpoolStandIn> standIn);

// Whether a finished file can be handed to the printer's queue: the printer
// prints through CUPS (or the stand-in) and not into a file the user named.
bool canSpool(const QPrinter& printer);

// Hands the finished file to the printer's queue as one job, with the job
// options the printer holds: paper, copies and their collation, sides,
// orientation, and those chosen in the print dialog. Throws
// ReportError(PrinterFailed) when the queue does not take it.
void submitSpooled(const QString& file, QPrinter& printer);

} // namespace reports
