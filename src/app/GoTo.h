#pragma once
// Hand-offs between screens. The screen that receives one takes it when it
// next comes to the front, and clears it.
#include <QtGlobal>

namespace app {

// The Main Screen shows this client.
struct GoToClient {
    qint64 clientIndex = 0;
};

// The invoice screen shows this invoice. A counted invoice (written by the
// counting run, not yet seen by the user) enters Add as it stands, so the
// user's save posts it.
struct GoToInvoice {
    qint64 invoiceIndex = 0;
    bool counted = false;
};

// The routine screen shows this routine.
struct GoToRoutine {
    qint64 routineIndex = 0;
};

// The expenditure screen (or its archive twin) shows this expenditure.
struct GoToExpenditure {
    qint64 index = 0;
};

} // namespace app
