#pragma once
// What the counting side is given of the Main Screen, which it never sees
// itself: the screen builds these (frmMainScreen::countingHost) and the
// counting tabs use them.
#include "counting/InvoiceRun.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QWidget;

namespace data {
class Recordset;
}

namespace counting {

// What the counting tabs need of the Main Screen. Every member may be left
// empty; the tab then does without it.
struct MainScreenAccess {
    // The Clients recordset; its current row is the client the run bills.
    std::function<data::Recordset*()> clientsRecordset;
    // Whether the Main Screen is in Add, Edit or Lookup.
    std::function<bool()> editing;
    // Shows the current client on the clients tab (FillTxtBoxes).
    std::function<void()> showCurrentClient;
    // The user's own business details; empty: read from the Options table.
    std::function<std::optional<OwnDetails>()> ownDetails;
    // A panel of the main window's status bar (0: progress texts, 1: the file count).
    std::function<void(int panel, const QString& text)> statusText;
    // Shows the invoice screen on the invoice just written, in Add mode.
    std::function<void(qint64 invoiceIndex)> showNewInvoice;
};

// The Main Screen as the counting side sees it: its window (which must not
// close under a running count), the two tab pages the counting tabs fill, the
// taker of the "Bill To:" list's refresher (called whenever the Main Screen
// reads its client names again), and the functions above.
struct MainScreenHost {
    QWidget* screen = nullptr;
    QWidget* runInvoicePage = nullptr;
    QWidget* checkDocumentPage = nullptr;
    std::function<void(std::function<void()> refreshBillTo)> takeBillToRefresh;
    MainScreenAccess access;
};

} // namespace counting
