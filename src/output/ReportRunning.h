#pragma once
// The report runner as the invoice, label and e-mail dialogs use it: every
// run is one request built afresh, so nothing one screen set (a selection, a
// sort field, margins) reaches another screen's run.
#include "platform/reports/ReportRequest.h"

namespace output {

class ReportRunning {
public:
    virtual ~ReportRunning() = default;
    // Makes the run at once; false when the user stopped it at its progress.
    // Throws reports::ReportError when it cannot be made (missing layout,
    // engine, printer or mail failure).
    virtual bool run(const reports::ReportRequest& request) = 0;
};

} // namespace output
