#pragma once
// Puts the counting side into the Main Screen: the invoice tab and the
// word-count tab on the two pages the screen hands out, the "Bill To:" list
// the screen fills with its client names, and the counting state both tabs
// share. Whoever creates the Main Screen calls this once, right after, with
// what the screen gives of itself (frmMainScreen::countingHost).
#include "app/AppState.h"
#include "counting/DocumentCount.h"
#include "counting/MainScreenAccess.h"

#include <functional>

namespace counting {

class InvoiceRunTab;
class WordCountTab;

struct CountingTabs {
    CountingState* state = nullptr;        // owned by the screen
    InvoiceRunTab* invoiceTab = nullptr;   // on the Run Invoice page
    WordCountTab* wordCountTab = nullptr;  // on the Check Document page
};

// `showNewInvoice` shows the invoice screen and hands it the invoice the run
// has just written (frmInvoice::ShowCountedInvoice). The tabs write the
// status bar through state.services when there is one.
CountingTabs attachCountingTabs(MainScreenHost host, app::AppState& state,
                                std::function<void(qint64 invoiceIndex)> showNewInvoice);

} // namespace counting
