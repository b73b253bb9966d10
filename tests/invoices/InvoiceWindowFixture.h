#pragma once
// The invoice screen as the user meets it: workstation ALPHA's main window,
// shown and active, with the invoice screens registered and one of them
// opened on the rows in the file. A test's own fixture writes its rows first,
// then calls open(); the main window is closed the way the program closes it.
#include "InvoiceFixture.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/InvoiceScreens.h"
#include "invoices/frmInvoice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace invoice_test {

struct InvoiceWindowFixture {
    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    std::unique_ptr<app::MainMDI> mdi;
    QPointer<invoices::frmInvoice> s;

    InvoiceWindowFixture() = default;
    InvoiceWindowFixture(const InvoiceWindowFixture&) = delete;
    InvoiceWindowFixture& operator=(const InvoiceWindowFixture&) = delete;
    ~InvoiceWindowFixture()
    {
        if (mdi) mdi->close();
    }

    // Shows the main window and opens `screen` in it.
    void open(const QString& screen = app::screens::frmInvoice)
    {
        mdi = std::make_unique<app::MainMDI>(ws->state);
        if (!mdi->screens().isRegistered(app::screens::frmInvoice)) invoices::registerInvoiceScreens(*mdi);
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        s = qobject_cast<invoices::frmInvoice*>(mdi->openScreen(screen));
        settle();
    }

    data::Database& db() { return *ws->state.gDatabase; }
    QTableView* grid() { return s->MSFlexGrid1; }
    QMdiSubWindow* frame() { return qobject_cast<QMdiSubWindow*>(s->parentWidget()); }

    // The events a click or a key leaves behind, and those they start in turn.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Another window comes to the front, then the invoice screen again; the other window stays open.
    QMdiSubWindow* leaveAndComeBack()
    {
        auto* other = mdi->mdiArea()->addSubWindow(new QWidget);
        other->show();
        mdi->mdiArea()->setActiveSubWindow(other);
        settle();
        mdi->mdiArea()->setActiveSubWindow(frame());
        settle();
        return other;
    }
};

} // namespace invoice_test
