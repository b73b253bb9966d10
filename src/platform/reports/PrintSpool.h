#pragma once
// A printout for a print queue is drawn into a file of its own and handed to
// the queue only once its last page is in it, so a printout stopped part way
// reaches no printer. Qt's own job for a CUPS queue goes to the queue when the
// drawing ends, whether it ended at the last page or at a Cancel (its abort()
// does nothing there), so the program does the handing over itself.
#include <QString>

class QPrinter;

namespace reports {

// Whether a finished file can be handed to the printer's queue: the printer
// prints through CUPS and nothing else (not into a file the user named).
bool canSpool(const QPrinter& printer);

// Hands the finished file to the printer's queue as one job, with the job
// options the printer holds: paper, copies and their collation, sides,
// orientation, and those chosen in the print dialog. Throws
// ReportError(PrinterFailed) when the queue does not take it.
void submitSpooled(const QString& file, QPrinter& printer);

} // namespace reports
