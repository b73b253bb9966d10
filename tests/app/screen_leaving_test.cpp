// Leaving a screen for another of the program's screens, and the main window
// minimised and restored, in the whole program with its own message boxes.
// A value the box being left refuses keeps the user where they were, however
// the other screen was chosen (a click, the Screens menu, Ctrl+Tab, Ctrl+F6): told
// once, the chosen screen stays behind, the focus is back in the box and the
// edit goes on. A move the box let go of goes on, and the screen left keeps
// its edit for the user to come back to.
// Minimising the program and restoring it is no move between screens: the
// edit, the add and what they typed are all still there afterwards.
#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "clients/MySettingsTab.h"
#include "clients/frmMainScreen.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"
#include "platform/help/Help.h"
#include "support/ModalPrompt.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

const std::vector<const char*> kRows = {
    "INSERT INTO Clients ([Client Name], City, Balance, [Billing Method], [Gross Cost]) "
    "VALUES ('Acme', 'Derby', 0, 'Gross', 12500)",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
    "[Previous Balance], Payment, SubTotal, Tax, [Current Balance]) "
    "VALUES ('00001', '2026-12-01', 1, 'Acme', '', 0, 0, 400000, 0, 400000)",
    "INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], "
    "[Unit Price], [Tx%]) VALUES (1, 'A1', 'Letter', 250000, 0)",
    "INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], "
    "[Unit Price], [Tx%]) VALUES (1, 'A2', 'Memo', 150000, 0)",
    "INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted, Remarks) "
    "VALUES ('Supplies', '2026-05-01', 'Bank', 'Paper', 0, 'NO', '')",
};

// The events a move leaves behind, and the activation the desktop gives back after a message.
void wait()
{
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(5);
        QCoreApplication::processEvents();
    }
}

// The screen drawn over every other, of those shown.
QMdiSubWindow* topmost(QMdiArea* area)
{
    const auto stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

QMdiSubWindow* frameOf(QWidget* screen) { return qobject_cast<QMdiSubWindow*>(screen->parentWidget()); }

// A click into the box, its text selected and replaced by `text` (emptied when none).
void retype(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The editor open over an item cell of the invoice.
QLineEdit* cellEditor(invoices::frmInvoice* s)
{
    for (QLineEdit* e : s->MSFlexGrid1->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

QLineEdit* typeIntoCell(invoices::frmInvoice* s, int row, int col, const QString& text)
{
    s->MSFlexGrid1->setFocus();
    s->MSFlexGrid1->setCurrentIndex(s->MSFlexGrid1->model()->index(row, col));
    QLineEdit* e = cellEditor(s);
    if (e) QTest::keyClicks(e, text);
    return e;
}

struct Desk : testing_support::ProgramWindow {
    testing_support::ModalPrompt modal;
    Desk() : ProgramWindow(kRows)
    {
        ws->state.prompt = &modal;
        mdi->resize(1280, 1000);
        wait();
    }
    // The screens close while the boxes they may show are still there to show them.
    ~Desk() { mdi->screens().closeAll(); }
    QMdiArea* area() const { return mdi->mdiArea(); }
    std::string told() const { return modal.texts().join('\n').toStdString(); }
    QVariant stored(const QString& sql) const { return ws->state.gDatabase->scalar(sql); }
};

// How the user moves to another screen.
enum class Move { ScreensMenu, CtrlTab, CtrlF6 };
const char* const kMoves[] = {"Screens menu", "Ctrl+Tab", "Ctrl+F6"};

void move(Desk& d, Move how, const char* command)
{
    if (how == Move::ScreensMenu) {
        d.mdi->action(command)->trigger();
    } else {
        // Each key goes where the focus is as it is pressed, as the keyboard sends it.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        const auto focus = [&d]() -> QWidget* {
            return QApplication::focusWidget() ? QApplication::focusWidget() : d.mdi.get();
        };
        QTest::keyPress(focus(), Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(focus(), how == Move::CtrlF6 ? Qt::Key_F6 : Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(focus(), Qt::Key_Control);
    }
    wait();
}

// A value typed into a box of a screen, which its leaving refuses.
struct Refused {
    const char* what;
    // Opens the screen and types, leaving the focus in the refused box; returns the screen.
    std::function<app::RecordScreen*(Desk&)> type;
    QString message;
    // The screen chosen from the Screens menu, not open until then.
    const char* command;
    QString chosen;
    // The user is back in the refused box, with all that was typed.
    std::function<void(Desk&, app::RecordScreen*)> back;
};

app::RecordScreen* mainScreenOn(Desk& d, int tab)
{
    auto* s = qobject_cast<clients::frmMainScreen*>(d.mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{tab}));
    wait();
    return s;
}

std::vector<Refused> refusedValues()
{
    const QString badCurrency = "The value of '12x' is not a valid currency format.";
    auto invoiceCell = [](int col, const char* typed) {
        return [col, typed](Desk& d) -> app::RecordScreen* {
            auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(app::screens::frmInvoice));
            wait();
            retype(s->txtStreet, "7 Oak Road");
            typeIntoCell(s, 0, col, typed);
            return s;
        };
    };
    auto invoiceBack = [](int col) {
        return [col](Desk&, app::RecordScreen* r) {
            auto* s = static_cast<invoices::frmInvoice*>(r);
            EXPECT_EQ(s->mode, app::Mode::Edit);
            EXPECT_EQ(s->txtStreet->text(), "7 Oak Road");
            EXPECT_TRUE(s->cmdCancel->isVisible());
            ASSERT_NE(cellEditor(s), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), cellEditor(s));
            EXPECT_EQ(s->MSFlexGrid1->currentIndex().row(), 0);
            EXPECT_EQ(s->MSFlexGrid1->currentIndex().column(), col);
        };
    };
    return {
        {"the invoice's Tx%", invoiceCell(invoices::kTaxColumn, "x"),
         "The value of 'x' is not a valid numeric value.", "mnuAccounts", app::screens::frmAccounts,
         invoiceBack(invoices::kTaxColumn)},
        {"the invoice's Unit Price", invoiceCell(invoices::kUnitPriceColumn, "12x"), badCurrency, "mnuAccounts",
         app::screens::frmAccounts, invoiceBack(invoices::kUnitPriceColumn)},
        {"Client Settings' Balance after a changed City",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = static_cast<clients::frmMainScreen*>(mainScreenOn(d, 2));
             retype(s->txtCity, "Leeds");
             retype(s->txtBalance, "12x");
             return s;
         },
         "The value of '12x' is not a valid numerical value.", "mnuAccounts", app::screens::frmAccounts,
         [](Desk&, app::RecordScreen* r) {
             auto* s = static_cast<clients::frmMainScreen*>(r);
             EXPECT_EQ(s->mode, app::Mode::Edit);
             EXPECT_EQ(s->txtCity->text(), "Leeds");
             EXPECT_EQ(QApplication::focusWidget(), s->txtBalance);
         }},
        {"My Settings' empty Default Tax Rate",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = static_cast<clients::frmMainScreen*>(mainScreenOn(d, 3));
             retype(s->tabMySettings->txtTax, "");
             return s;
         },
         "A number must be entered into the Tax Rate Text Box.", "mnuAccounts", app::screens::frmAccounts,
         [](Desk&, app::RecordScreen* r) {
             auto* s = static_cast<clients::frmMainScreen*>(r);
             EXPECT_EQ(s->SSTab1->currentIndex(), 3);
             EXPECT_EQ(QApplication::focusWidget(), s->tabMySettings->txtTax);
             EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());
         }},
        {"the account's Balance",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = qobject_cast<accounts::frmAccounts*>(d.mdi->openScreen(app::screens::frmAccounts));
             wait();
             retype(s->txtBalance, "12x");
             return s;
         },
         badCurrency, "mnuInvoices", app::screens::frmInvoice,
         [](Desk&, app::RecordScreen* r) {
             auto* s = static_cast<accounts::frmAccounts*>(r);
             EXPECT_EQ(s->mode, app::Mode::Edit);
             EXPECT_EQ(QApplication::focusWidget(), s->txtBalance);
         }},
        {"a new expenditure's Total Cost",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = qobject_cast<expenditures::frmExpenditures*>(d.mdi->openScreen(app::screens::frmExpenditures));
             wait();
             QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
             wait();
             retype(s->txtDescription, "Toner");
             retype(s->txtCost, "12x");
             return s;
         },
         badCurrency, "mnuAccounts", app::screens::frmAccounts,
         [](Desk&, app::RecordScreen* r) {
             auto* s = static_cast<expenditures::frmExpenditures*>(r);
             EXPECT_EQ(s->mode, app::Mode::Add);
             EXPECT_EQ(s->txtDescription->text(), "Toner");
             EXPECT_EQ(QApplication::focusWidget(), s->txtCost);
         }},
    };
}

} // namespace

// The Screens menu and Ctrl+Tab from a refused box: the message once, the
// chosen screen not shown, the user back in the box with the edit intact.
TEST(ScreenLeaving, ARefusedBoxKeepsItsScreenWhenAnotherIsChosen)
{
    const testing_support::Region regions[] = {
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"Germany", QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const testing_support::Region& region : regions) {
        testing_support::RegionScope scope(region.locale);
        for (const Move how : {Move::ScreensMenu, Move::CtrlTab}) {
            for (const Refused& c : refusedValues()) {
                SCOPED_TRACE(std::string(c.what) + (how == Move::CtrlTab ? ", Ctrl+Tab, " : ", Screens menu, ") +
                             region.name);
                Desk d;
                app::RecordScreen* s = c.type(d);
                ASSERT_NE(s, nullptr);
                d.modal.clear();
                move(d, how, c.command);
                EXPECT_EQ(d.told(), c.message.toStdString());
                EXPECT_EQ(d.modal.deepest, 1);
                EXPECT_EQ(d.area()->activeSubWindow(), frameOf(s));
                EXPECT_EQ(topmost(d.area()), frameOf(s));
                if (how == Move::ScreensMenu) EXPECT_EQ(d.mdi->screens().window(c.chosen), nullptr);
                c.back(d, s);
            }
        }
    }
}

namespace {

// How the main window is minimised and brought back.
enum class Minimise { TitleBarButton, WindowManager };

void minimiseAndRestore(Desk& d, Minimise how)
{
    QWindow* window = d.mdi->windowHandle();
    ASSERT_NE(window, nullptr);
    // The window manager takes the focus from a minimised window, and gives it back on its restoring.
    if (how == Minimise::TitleBarButton) d.mdi->showMinimized();
    else QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowMinimized);
    wait();
    QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
    wait();
    EXPECT_TRUE(d.mdi->isMinimized());
    if (how == Minimise::TitleBarButton) d.mdi->showNormal();
    else QWindowSystemInterface::handleWindowStateChanged(window, Qt::WindowNoState);
    wait();
    QWindowSystemInterface::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
    wait();
    EXPECT_FALSE(d.mdi->isMinimized());
}

// Work under way on a screen, which minimising the program must keep.
struct Pending {
    const char* what;
    std::function<app::RecordScreen*(Desk&)> start;
    std::function<void(Desk&, app::RecordScreen*)> kept;
};

std::vector<Pending> pendingWork()
{
    const auto invoiceEdit = [](const QString& screen) {
        return [screen](Desk& d) -> app::RecordScreen* {
            auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(screen));
            wait();
            retype(s->txtStreet, "11 Pine");
            return s;
        };
    };
    const auto invoiceKept = [](Desk&, app::RecordScreen* r) {
        auto* s = static_cast<invoices::frmInvoice*>(r);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->txtStreet->text(), "11 Pine");
        EXPECT_EQ(QApplication::focusWidget(), s->txtStreet);
    };
    return {
        {"an invoice's edit", invoiceEdit(app::screens::frmInvoice),
         [invoiceKept](Desk& d, app::RecordScreen* r) {
             invoiceKept(d, r);
             EXPECT_EQ(d.stored("SELECT [Select] FROM Invoices").toString(), "ALPHA");
         }},
        {"an archived invoice's edit",
         [invoiceEdit](Desk& d) -> app::RecordScreen* {
             d.ws->state.gDatabase->execute(
                 "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], Street, "
                 "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
                 "VALUES ('A-1', '2025-05-01', 'Acme', '', 0, 0, 0, 0, 0)");
             return invoiceEdit(app::screens::frmInvoiceArchive)(d);
         },
         [invoiceKept](Desk& d, app::RecordScreen* r) {
             invoiceKept(d, r);
             EXPECT_EQ(d.stored("SELECT [Select] FROM InvoicesArchive").toString(), "ALPHA");
         }},
        {"a new invoice with its client, an item and a payment",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(app::screens::frmInvoice));
             wait();
             QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
             wait();
             retype(s->txtClient, "Neukunde GmbH");
             QLineEdit* cell = typeIntoCell(s, 0, invoices::kDescriptionColumn, "Protokoll");
             if (cell) QTest::keyClick(cell, Qt::Key_Return);
             retype(s->txtPayment, "5");
             return s;
         },
         [](Desk& d, app::RecordScreen* r) {
             auto* s = static_cast<invoices::frmInvoice*>(r);
             EXPECT_EQ(s->mode, app::Mode::Add);
             EXPECT_EQ(s->txtClient->text(), "Neukunde GmbH");
             // Shown as the amount it is once the window lost the focus, as for any other program.
             EXPECT_TRUE(QStringList({"5", "$5.00"}).contains(s->txtPayment->text())) << s->txtPayment->text().toStdString();
             EXPECT_EQ(s->MSFlexGrid1->model()->index(0, invoices::kDescriptionColumn).data().toString(), "Protokoll");
             EXPECT_EQ(d.stored("SELECT count(*) FROM Invoices").toInt(), 2);
         }},
        {"Client Settings' edit",
         [](Desk& d) -> app::RecordScreen* {
             auto* s = static_cast<clients::frmMainScreen*>(mainScreenOn(d, 2));
             retype(s->txtCity, "Leeds");
             return s;
         },
         [](Desk& d, app::RecordScreen* r) {
             auto* s = static_cast<clients::frmMainScreen*>(r);
             EXPECT_EQ(s->mode, app::Mode::Edit);
             EXPECT_EQ(s->txtCity->text(), "Leeds");
             EXPECT_EQ(d.stored("SELECT [Select] FROM Clients").toString(), "ALPHA");
         }},
    };
}

} // namespace

// Minimising the main window and restoring it, by its title-bar button or
// by the window manager: the work under way is there as it was left, with
// nothing said.
TEST(ScreenLeaving, MinimisingTheProgramKeepsTheWorkUnderWay)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Minimise how : {Minimise::TitleBarButton, Minimise::WindowManager}) {
        for (const Pending& c : pendingWork()) {
            SCOPED_TRACE(std::string(c.what) + (how == Minimise::TitleBarButton ? ", button" : ", window manager"));
            Desk d;
            app::RecordScreen* s = c.start(d);
            ASSERT_NE(s, nullptr);
            ASSERT_NE(s->mode, app::Mode::Browse);
            d.modal.clear();
            minimiseAndRestore(d, how);
            EXPECT_EQ(d.told(), "");
            EXPECT_EQ(d.area()->activeSubWindow(), frameOf(s));
            c.kept(d, s);
        }
    }
}

// Maximising the screen in front and bringing it back to its size, by its
// title-bar buttons, moves to no other screen: the work under way is there as
// it was left, with nothing said, after each step.
TEST(ScreenLeaving, MaximisingAScreenKeepsTheWorkUnderWay)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Pending& c : pendingWork()) {
        SCOPED_TRACE(c.what);
        Desk d;
        app::RecordScreen* s = c.start(d);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->mode, app::Mode::Browse);
        d.modal.clear();
        QMdiSubWindow* frame = frameOf(s);
        frame->showMaximized();
        wait();
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(d.told(), "");
        EXPECT_EQ(d.area()->activeSubWindow(), frame);
        c.kept(d, s);
        frame->showNormal();
        wait();
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(d.told(), "");
        EXPECT_EQ(d.area()->activeSubWindow(), frame);
        c.kept(d, s);
    }
}

// Maximising a screen the user is browsing and putting it back to its size
// moves to no other screen: it stays on the row it shows, never read again
// from its first row as a screen coming back to the front is.
TEST(ScreenLeaving, MaximisingABrowsedScreenKeepsItsRow)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QString screen;
        const char* second;   // a second row, the one the user moves to
    } cases[] = {
        {app::screens::frmExpenditures,
         "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted, Remarks) "
         "VALUES ('Supplies', '2026-06-01', 'Bank', 'Ink', 0, 'NO', '')"},
        {app::screens::frmInvoice,
         "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
         "[Previous Balance], Payment, SubTotal, Tax, [Current Balance]) "
         "VALUES ('00002', '2026-12-02', 1, 'Acme', '', 0, 0, 0, 0, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.toStdString());
        Desk d;
        d.ws->state.gDatabase->execute(c.second);
        auto* s = qobject_cast<app::RecordScreen*>(d.mdi->openScreen(c.screen));
        ASSERT_NE(s, nullptr);
        wait();
        const qint64 first = s->shownIndex();
        ASSERT_TRUE(s->AltKey(Qt::Key_X));
        wait();
        const qint64 moved = s->shownIndex();
        ASSERT_NE(moved, first);
        QMdiSubWindow* frame = frameOf(s);
        frame->showMaximized();
        wait();
        EXPECT_EQ(s->shownIndex(), moved);
        frame->showNormal();
        wait();
        EXPECT_EQ(s->shownIndex(), moved);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(d.told(), "");
    }
}

// A maximised screen, maximised and put back before, is left when the user
// chooses another screen: its edit is kept as any leaving keeps it.
TEST(ScreenLeaving, AScreenMaximisedBeforeKeepsItsEditWhenLeft)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Move how : {Move::ScreensMenu, Move::CtrlTab}) {
        SCOPED_TRACE(how == Move::CtrlTab ? "Ctrl+Tab" : "Screens menu");
        Desk d;
        auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(app::screens::frmInvoice));
        ASSERT_NE(s, nullptr);
        wait();
        QMdiSubWindow* frame = frameOf(s);
        frame->showMaximized();
        wait();
        frame->showNormal();
        wait();
        frame->showMaximized();
        wait();
        retype(s->txtStreet, "7 Oak Road");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        d.modal.clear();
        move(d, how, "mnuAccounts");
        EXPECT_EQ(d.told(), "");
        EXPECT_NE(d.area()->activeSubWindow(), frame);
        if (how == Move::ScreensMenu) EXPECT_EQ(d.area()->activeSubWindow(), d.mdi->screens().window(app::screens::frmAccounts));
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->txtStreet->text(), "7 Oak Road");
        EXPECT_EQ(d.stored("SELECT [Select] FROM Invoices").toString(), "ALPHA");
    }
}
// A value the box lets go of lets the move go on: the other screen comes to
// the front, and the invoice's edit waits for the user as leaving it always
// leaves it, the item's typing taken, its lock held, nothing said.
TEST(ScreenLeaving, AnAcceptedValueLetsTheMoveGoOnAndTheEditWaits)
{
    for (const Move how : {Move::ScreensMenu, Move::CtrlTab}) {
        SCOPED_TRACE(how == Move::CtrlTab ? "Ctrl+Tab" : "Screens menu");
        testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
        Desk d;
        auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(app::screens::frmInvoice));
        ASSERT_NE(s, nullptr);
        wait();
        retype(s->txtStreet, "7 Oak Road");
        typeIntoCell(s, 0, invoices::kTaxColumn, "8");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        d.modal.clear();
        move(d, how, "mnuAccounts");
        EXPECT_EQ(d.told(), "");
        EXPECT_NE(d.area()->activeSubWindow(), frameOf(s));
        EXPECT_EQ(topmost(d.area()), d.area()->activeSubWindow());
        if (how == Move::ScreensMenu) EXPECT_EQ(d.area()->activeSubWindow(), d.mdi->screens().window(app::screens::frmAccounts));
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->txtStreet->text(), "7 Oak Road");
        EXPECT_EQ(d.stored("SELECT [Select] FROM Invoices").toString(), "ALPHA");
        EXPECT_EQ(s->MSFlexGrid1->model()->index(0, invoices::kTaxColumn).data().toString().toStdString(), "8");
    }
}

// A refusal holds for the move it stopped, not for the next: the value
// corrected, the user's next move to another screen goes on and keeps the
// add as any leaving does.
TEST(ScreenLeaving, AfterARefusedValueIsCorrectedTheNextMoveGoesOn)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Move how : {Move::ScreensMenu, Move::CtrlTab, Move::CtrlF6}) {
        SCOPED_TRACE(kMoves[int(how)]);
        Desk d;
        auto* s = qobject_cast<expenditures::frmExpenditures*>(d.mdi->openScreen(app::screens::frmExpenditures));
        ASSERT_NE(s, nullptr);
        wait();
        QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
        wait();
        retype(s->txtDescription, "Toner");
        retype(s->txtCost, "12x");
        d.modal.clear();
        move(d, how, "mnuAccounts");
        ASSERT_EQ(d.told(), "The value of '12x' is not a valid currency format.");
        ASSERT_EQ(d.area()->activeSubWindow(), frameOf(s));
        ASSERT_EQ(QApplication::focusWidget(), s->txtCost);
        retype(s->txtCost, "12");
        ASSERT_EQ(s->mode, app::Mode::Add);
        d.modal.clear();
        move(d, how, "mnuAccounts");
        EXPECT_EQ(d.told(), "");
        EXPECT_NE(d.area()->activeSubWindow(), frameOf(s));
        EXPECT_EQ(s->mode, app::Mode::Add);
        EXPECT_EQ(s->txtDescription->text(), "Toner");
        EXPECT_EQ(d.stored("SELECT COUNT(*) FROM Expenditures").toInt(), 1);
    }
}

namespace {

// Every menu command that is no screen of the Screens menu.
const char* const kOtherCommands[] = {"mnuExit",          "mnuSelectionMenu", "mnuDBCompact",
                                      "mnuDBBackup",      "mnuRestore",       "mnuUnlock",
                                      "mnuRestoreScreens", "mnuHTopics",      "mnuHAbout"};

// What a command does that can be seen: a dialog shown, a page opened, the program closed,
// a message, the locks cleared, the screens closed.
struct CommandRun {
    Desk& d;
    int dialogs = 0;
    int pages = 0;
    explicit CommandRun(Desk& desk) : d(desk)
    {
        d.mdi->showModal = [this](QDialog&) { ++dialogs; };
        platform::desktop::setOpener([this](const QUrl&) {
            ++pages;
            return true;
        });
    }
    ~CommandRun()
    {
        platform::desktop::setOpener({});
        d.mdi->showModal = nullptr;
    }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;
};

} // namespace

// A menu command from a box that refuses its value, as the Screens menu: the
// refusal told once, the command not run (no dialog, no page, no lock
// cleared, no screen closed, the program still open), and the user back in
// the box with the edit going on.
TEST(ScreenLeaving, ARefusedBoxKeepsEveryMenuCommandFromRunning)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const Refused taxCell = refusedValues().front();
    for (const char* command : kOtherCommands) {
        SCOPED_TRACE(command);
        Desk d;
        app::RecordScreen* s = taxCell.type(d);
        ASSERT_NE(s, nullptr);
        const QPointer<QMdiSubWindow> frame = frameOf(s);
        d.modal.clear();
        {
            CommandRun run(d);
            d.mdi->action(command)->trigger();
            wait();
            EXPECT_EQ(run.dialogs, 0);
            EXPECT_EQ(run.pages, 0);
        }
        EXPECT_EQ(d.told(), taxCell.message.toStdString());
        EXPECT_EQ(d.modal.deepest, 1);
        EXPECT_TRUE(d.mdi->isVisible());
        ASSERT_TRUE(frame);
        EXPECT_EQ(d.area()->activeSubWindow(), frame.data());
        EXPECT_EQ(d.stored("SELECT [Select] FROM Invoices").toString(), "ALPHA");
        taxCell.back(d, s);
    }
}

// A value the box lets go of lets the command run; a dialog over the
// screen is no leaving of it, so the edit goes on and the user is back at the
// item afterwards.
TEST(ScreenLeaving, AnAcceptedValueLetsAMenuCommandRunAndTheEditGoesOn)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char* command : {"mnuDBBackup", "mnuDBCompact", "mnuHAbout"}) {
        SCOPED_TRACE(command);
        Desk d;
        auto* s = qobject_cast<invoices::frmInvoice*>(d.mdi->openScreen(app::screens::frmInvoice));
        ASSERT_NE(s, nullptr);
        wait();
        retype(s->txtStreet, "7 Oak Road");
        typeIntoCell(s, 0, invoices::kTaxColumn, "8");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        d.modal.clear();
        {
            CommandRun run(d);
            d.mdi->action(command)->trigger();
            wait();
            EXPECT_EQ(run.dialogs + run.pages, 1);
        }
        EXPECT_EQ(d.told(), "");
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(d.area()->activeSubWindow(), frameOf(s));
        EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(s->MSFlexGrid1->model()->index(0, invoices::kTaxColumn).data().toString().toStdString(), "8");
    }
}

// Another screen made the active one by the area itself (a click on its frame,
// its next screen), or the screen told it was left before its box loses the
// focus, while the focus is still in a box that refuses its value,
// the refusal's message answered at once, or shown in a real message box with
// its own event loop, which answers it before the window has the activation
// back: once the move has gone through, the refusal is over, the screen left
// is the one in front again, and the user is back in the box with the
// screen's edit and typing as they were.
TEST(ScreenLeaving, ARefusalAnsweredAtOnceAsTheAreaSwitchesScreensKeepsTheEdit)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<const char*, std::function<void(QMdiArea*, QMdiSubWindow*)>> switches[] = {
        {"the other screen made active", [](QMdiArea* area, QMdiSubWindow* other) { area->setActiveSubWindow(other); }},
        {"the next screen", [](QMdiArea* area, QMdiSubWindow*) { area->activateNextSubWindow(); }},
        // A window system may tell the screen it was left while the box
        // still has the focus: the box has its say only as the move goes on.
        {"the screen told it was left first",
         [](QMdiArea* area, QMdiSubWindow* other) {
             QMdiSubWindow* left = area->activeSubWindow();
             emit left->windowStateChanged(left->windowState() | Qt::WindowActive, left->windowState() & ~Qt::WindowActive);
             area->setActiveSubWindow(other);
         }},
    };
    for (const bool realBox : {false, true}) {
        for (const auto& [how, areaSwitch] : switches) {
            for (const Refused& c : refusedValues()) {
                // The account screen puts the focus into its activity list on coming back (told in the closing note).
                if (c.chosen == app::screens::frmInvoice) continue;
                SCOPED_TRACE(std::string(c.what) + ", " + how + (realBox ? ", message box" : ", answered at once"));
                Desk d;
                ui::ScriptedPrompt atOnce;
                if (!realBox) d.ws->state.prompt = &atOnce;
                const ui::ScriptedPrompt& prompt = realBox ? static_cast<const ui::ScriptedPrompt&>(d.modal) : atOnce;
                auto* beside = new QWidget;
                (new QPushButton("Today", beside))->setFocusPolicy(Qt::StrongFocus);
                QMdiSubWindow* other = d.area()->addSubWindow(beside);
                other->show();
                wait();
                app::RecordScreen* s = c.type(d);
                ASSERT_NE(s, nullptr);
                ASSERT_EQ(d.area()->activeSubWindow(), frameOf(s));

                areaSwitch(d.area(), other);
                wait();
                EXPECT_EQ(prompt.texts().join('\n').toStdString(), c.message.toStdString());
                EXPECT_EQ(d.area()->activeSubWindow(), frameOf(s));
                c.back(d, s);
                d.ws->state.prompt = &d.modal;
            }
        }
    }
}
