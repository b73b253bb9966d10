// A key refused on an invoice another workstation holds (in an item cell or a
// header box), then the user goes to another screen: that screen stays in
// front however long the user stays there (the invoice screen's timer ticking
// meanwhile), and coming back finds the invoice screen on the invoice the user
// left, where the next key is refused again rather than starting an edit of
// another invoice. Both invoice screens, two workstations on one file.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"
#include "support/ModalPrompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

const QString kOther = "OtherScreen";

// Two invoices (or archived invoices) of two items, the invoice screen open
// beside another screen the Screens menu opens, with the program's message boxes.
struct HeldWindow : InvoiceWindowFixture {
    testing_support::ModalPrompt modal;
    bool archive;
    std::vector<qint64> invoices;

    explicit HeldWindow(bool onArchive) : archive(onArchive)
    {
        data::Database& d = db();
        addClient(d, "Acme", m("0"));
        for (const char* number : {"00000", "00001"}) {
            qint64 i = 0;
            if (archive) {
                d.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], City, SubTotal) "
                          "VALUES (?, '2024-03-01', 'Acme', 'Derby', 40)",
                          {number});
                i = d.lastInsertId();
                insertArchivedItem(d, i, "A1", "25");
                insertArchivedItem(d, i, "A2", "15");
            } else {
                i = insertInvoice(d, number, "Acme", m("0"), m("40"), m("0"), m("0"), m("40"));
                d.execute("UPDATE Invoices SET City = 'Derby' WHERE [Index] = ?", {i});
                insertItem(d, i, "A1", "25", "0");
                insertItem(d, i, "A2", "15", "0");
            }
            invoices.push_back(i);
        }
        ws->state.prompt = &modal;
        mdi = std::make_unique<app::MainMDI>(ws->state);
        invoices::registerInvoiceScreens(*mdi);
        mdi->registerScreen(kOther, [](app::MainMDI&) -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(kOther);
            (new QLineEdit(w))->setObjectName("box");
            return w;
        });
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        mdi->openScreen(kOther);
        settle();
        s = qobject_cast<invoices::frmInvoice*>(
            mdi->openScreen(archive ? app::screens::frmInvoiceArchive : app::screens::frmInvoice));
        settle();
    }
    QString table() const { return archive ? "InvoicesArchive" : "Invoices"; }
    QMdiSubWindow* front() const { return mdi->mdiArea()->activeSubWindow(); }
    QMdiSubWindow* otherFrame() const { return mdi->screens().window(kOther); }
    // The events a box leaves behind, and the activation the desktop gives back after it.
    static void wait()
    {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            settle();
        }
    }
};

} // namespace

TEST(HeldInvoiceLeaving, TheScreenChosenStaysInFrontAndTheInvoiceLeftStaysShown)
{
    struct Case {
        const char* what;
        bool archive;
        bool cell;      // a key in item 1's Unit Price; else in the City box
        int held;       // the invoice the other workstation holds and the user is on
    };
    const Case cases[] = {
        {"item cell, second invoice", false, true, 1},
        {"item cell, first invoice", false, true, 0},
        {"City box, second invoice", false, false, 1},
        {"archived: item cell, second invoice", true, true, 1},
        {"archived: item cell, first invoice", true, true, 0},
        {"archived: City box, second invoice", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldWindow w(c.archive);
        ASSERT_TRUE(w.s);
        auto other = w.env.workstation("WS-B", "2222");
        const qint64 held = w.invoices[size_t(c.held)];
        ASSERT_TRUE(other->state.locks().takeLock(w.table(), held));
        if (c.held == 1) w.s->cmdFindNext_Click();
        HeldWindow::wait();
        ASSERT_EQ(w.s->shownIndex(), held);
        const QString lockText = "Record is currently locked by Computer: WS-B.";

        // The refused key.
        if (c.cell) {
            w.grid()->setFocus();
            w.grid()->setCurrentIndex(w.grid()->model()->index(0, invoices::kUnitPriceColumn));
            QLineEdit* editor = shownEditor(w.grid());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "5");
        } else {
            w.s->txtCity->setFocus();
            QTest::keyClicks(w.s->txtCity, "x");
        }
        HeldWindow::wait();
        EXPECT_EQ(w.modal.texts(), QStringList{lockText});
        EXPECT_EQ(w.s->mode, app::Mode::Browse);

        // Screens → the other screen; the invoice screen's timer ticks while the user is there.
        w.modal.clear();
        w.mdi->openScreen(kOther);
        HeldWindow::wait();
        ASSERT_EQ(w.front(), w.otherFrame());
        for (int tick = 0; tick < 3; ++tick) {
            w.s->TimerTick();
            HeldWindow::wait();
            EXPECT_EQ(w.front(), w.otherFrame()) << "tick " << tick;
        }
        EXPECT_EQ(w.s->shownIndex(), held);
        EXPECT_TRUE(w.modal.texts().isEmpty()) << w.modal.texts().join(" / ").toStdString();

        // Back at the invoice screen: the invoice left, where a key is refused again.
        w.mdi->openScreen(c.archive ? app::screens::frmInvoiceArchive : app::screens::frmInvoice);
        HeldWindow::wait();
        EXPECT_EQ(w.front(), w.frame());
        EXPECT_EQ(w.s->shownIndex(), held);
        w.modal.clear();
        w.s->txtCity->setFocus();
        QTest::keyClicks(w.s->txtCity, "y");
        HeldWindow::wait();
        EXPECT_EQ(w.modal.texts(), QStringList{lockText});
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        for (qint64 i : w.invoices)
            EXPECT_TRUE(w.db().scalar("SELECT [Select] FROM " + w.table() + " WHERE [Index] = ?", {i}).toString() != "ALPHA");
    }
}
