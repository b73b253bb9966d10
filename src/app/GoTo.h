#pragma once
// Hand-offs between screens: what a screen opened by another should show.
// The Main Screen, the invoice screen and the routine screen take theirs when
// they next come to the front, and clear it; the others take theirs as they open.
#include <QString>
#include <QtGlobal>
#include <variant>

namespace app {

// The Main Screen shows this client (on its clients tab).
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

// The Main Screen on one of its tabs (0 Run Invoice, 1 Check Document,
// 2 clients, 3 My Settings), showing whatever it shows.
struct MainScreenTab {
    int tab = 0;
};

// The payments list narrowed to one client's payments.
struct ClientPayments {
    QString clientName;
};

// The billing pop-up on a client, opened from the invoice screen or its
// archive twin ("Invoice" or "InvoiceArchive").
struct BillingOf {
    QString clientName;
    QString caller;
};

// The e-mail dialog for one invoice.
struct InvoiceMail {
    QString selection;   // "{Invoices.Index} = 12"
    QString to, subject, message;
    // The invoice itself, by its key: the send goes only while it is there.
    QString table;
    qint64 index = 0;
};

// The payment pop-up on a client.
struct PaymentFor {
    qint64 clientIndex = 0;
    QString clientName;
    QString date;          // today, as text
    QString balanceText;   // the balance box in the currency format ("$0.00" when empty)
};

using GoTo = std::variant<std::monostate, GoToClient, GoToInvoice, GoToRoutine, MainScreenTab, ClientPayments,
                          BillingOf, InvoiceMail, PaymentFor>;

// A screen that takes a request as it opens (or is raised).
class GoToTarget {
public:
    virtual ~GoToTarget() = default;
    virtual void takeGoTo(const GoTo& request) = 0;
};

} // namespace app
