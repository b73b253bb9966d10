// The invoice preview is a window of its own beside the main window, opened
// maximised over it. A user who minimises it to reach another screen (to
// print the calendar or labels, say) and then prints an invoice again must
// see the preview come back with that invoice: a Print that leaves the
// preview minimised shows nothing and tells nothing.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/frmInvoice.h"
#include "platform/reports/PreviewWidget.h"
#include "OutputTestSupport.h"
#include "support/ProgramWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) "
    "VALUES ('Acme', '1 Mill Lane', 'Derby', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], City, Comment, "
    "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
    "VALUES ('00001', '2024-03-01', 1, 'Acme', 'Derby', 'first', 0, 1234500, 0, 0, 1234500)",
};

QWidget* invoicePreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmInvRpt1") return w;
    return nullptr;
}

} // namespace

TEST(InvoicePreviewWindow, PrintBringsAMinimisedPreviewBackToTheFront)
{
    testing_support::ProgramWindow program({std::begin(kRows), std::end(kRows)});
    output_tests::copyLayout(program.ws->state.programFolder, "Invoices.dsr");
    auto* screen = qobject_cast<invoices::frmInvoice*>(program.mdi->openScreen(app::screens::frmInvoice));
    ASSERT_TRUE(screen);
    settle();
    QTest::mouseClick(screen->cmdPrint, Qt::LeftButton);
    settle();
    QPointer<QWidget> preview = invoicePreview();
    ASSERT_TRUE(preview && preview->isVisible());

    const struct {
        const char* way;
        std::function<void()> print;
    } ways[] = {
        {"the Print button", [&] { QTest::mouseClick(screen->cmdPrint, Qt::LeftButton); }},
        {"Alt+T", [&] {
             screen->txtCity->setFocus();
             QTest::keyClick(screen->txtCity, Qt::Key_T, Qt::AltModifier);
         }},
    };
    for (const auto& w : ways) {
        // Out of the way, as a user leaves it to reach the main window behind it.
        preview->showMinimized();
        settle();
        ASSERT_TRUE(preview->isMinimized());
        program.mdi->activateWindow();
        settle();
        w.print();
        settle();
        ASSERT_TRUE(preview) << w.way << ": the preview window went";
        EXPECT_EQ(invoicePreview(), preview.data()) << w.way;
        EXPECT_TRUE(preview->isVisible()) << w.way;
        EXPECT_FALSE(preview->isMinimized()) << w.way << ": Print left the preview minimised, so nothing showed";
        // It comes back as it was opened, filling the screen.
        EXPECT_TRUE(preview->isMaximized()) << w.way;
        EXPECT_TRUE(preview->findChild<reports::PreviewWidget*>("CRViewer1")) << w.way;
    }
    EXPECT_TRUE(program.ws->prompt->shown.empty()) << program.ws->prompt->texts().join(" | ").toStdString();
    delete preview.data();
}

// A closed preview holds nothing: its pages (and the records behind them)
// are gone with it, and the memory they took is handed back, for the invoice
// preview window and for a report's own preview window alike.
TEST(InvoicePreviewWindow, AClosedPreviewHoldsNothingAndHandsItsMemoryBack)
{
    int handedBack = 0;
    reports::setFreedMemoryReturn([&handedBack] { ++handedBack; });
    const struct {
        const char* way;
        const char* layout;
        std::function<void(app::MainMDI&)> print;
    } ways[] = {
        {"the invoice preview", "Invoices.dsr",
         [](app::MainMDI& m) {
             auto* s = qobject_cast<invoices::frmInvoice*>(m.openScreen(app::screens::frmInvoice));
             ASSERT_TRUE(s);
             settle();
             QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
         }},
        {"a client's report", "Client_Details.rpt",
         [](app::MainMDI& m) {
             auto* s = m.openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
             ASSERT_TRUE(s);
             settle();
             auto* print = s->findChild<QPushButton*>("cmdPrint");
             ASSERT_TRUE(print);
             QTest::mouseClick(print, Qt::LeftButton);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        testing_support::ProgramWindow program({std::begin(kRows), std::end(kRows)});
        output_tests::copyLayout(program.ws->state.programFolder, way.layout);
        way.print(*program.mdi);
        settle();
        reports::PreviewWidget* preview = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<reports::PreviewWidget*>(w); p && p->isVisible()) preview = p;
        ASSERT_TRUE(preview) << program.ws->prompt->lastText().toStdString();
        const std::weak_ptr<const reports::PageSource> pages = preview->heldPages();
        ASSERT_FALSE(pages.expired());
        const int before = handedBack;
        preview->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        EXPECT_TRUE(pages.expired());
        EXPECT_EQ(handedBack, before + 1);
    }
    reports::setFreedMemoryReturn({});
}
