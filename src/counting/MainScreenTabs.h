#pragma once
// Puts the counting side into the Main Screen: the invoice tab and the
// word-count tab on the two pages the screen hands out, the "Bill To:" list
// the screen fills with its client names, and the counting state both tabs
// share. Whoever creates the Main Screen calls this once, right after.
#include "app/AppState.h"
#include "counting/DocumentCount.h"

#include <functional>

namespace clients {
class frmMainScreen;
}

namespace counting {

class InvoiceRunTab;
class WordCountTab;

struct CountingTabs {
    CountingState* state = nullptr;        // owned by the screen
    InvoiceRunTab* invoiceTab = nullptr;   // on runInvoiceTab()
    WordCountTab* wordCountTab = nullptr;  // on checkDocumentTab()
};

// `showNewInvoice` shows the invoice screen and hands it the invoice the run
// has just written (frmInvoice::ShowCountedInvoice). The tabs write the
// status bar through state.services when there is one.
CountingTabs attachCountingTabs(clients::frmMainScreen& screen, app::AppState& state,
                                std::function<void(qint64 invoiceIndex)> showNewInvoice);

} // namespace counting
