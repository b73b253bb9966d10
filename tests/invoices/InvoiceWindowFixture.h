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
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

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
        // A test's own prompt is gone by now (its members go first): what the
        // closing asks goes to the workstation's own.
        ws->state.prompt = ws->prompt.get();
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

    // Types `text` over the cell of item `row` in `column` through its editor
    // (empty: the cell's text deleted) and leaves the cell with Enter.
    void typeCell(int row, int column, const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        QLineEdit* editor = shownEditor(grid());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
        else QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    // The shown invoice printed through its Print button to a PDF, as text.
    QString printout()
    {
        testing_support::RecordingServices& recorder = *ws->services;
        app::ScreenServices* program = ws->state.services;
        recorder.reports.clear();
        ws->state.services = &recorder;
        s->cmdPrint_Click();
        ws->state.services = program;
        if (recorder.reports.size() != 1u) return "no report asked for";
        const app::ReportRequest asked = recorder.reports.front();
        reports::ReportRequest request;
        request.reportFile = QString(DICTALYNE_SOURCE_DIR) + "/reports/" + QFileInfo(asked.layoutPath).fileName();
        request.selectionFormula = asked.selection;
        reports::ReportRunner runner(ws->state.gDatabase);
        const QString pdf = env.folder() + "/invoice.pdf";
        reports::writePdf(runner.render(request), pdf);
        return plain(testing_support::pdfText(pdf));
    }
    // Blanks as a region groups digits with them, as plain blanks.
    static QString plain(QString text) { return text.replace(QChar(0xA0), ' ').replace(QChar(0x202F), ' '); }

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
