// A value refused on the Main Screen's tabs and in the billing pop-up, in the
// main window with another screen open beside the Main Screen and the
// program's own modal message boxes: the refusal is told once, the focus goes
// back to the refused box, its screen stays in front, and the click that left
// the box (on another tab, Save, Apply or OK) goes no further.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "clients/ClientScreens.h"
#include "clients/frmAddBilling.h"
#include "clients/frmMainScreen.h"
#include "support/ModalPrompt.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

const QString kTaxRefused = "A number must be entered into the Tax Rate Text Box.";
constexpr int kClientSettings = 2;
constexpr int kMySettings = 3;

const testing_support::Region kRegions[] = {
    {"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
    {"Germany", QLocale(QLocale::German, QLocale::Germany)},
};

// The main window with another screen open (as the calendar or an invoice
// stands beside the Main Screen), then the Main Screen in front on `tab`.
struct RefusalWindow {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    testing_support::ModalPrompt modal;
    std::unique_ptr<app::MainMDI> mdi;
    QPointer<clients::frmMainScreen> s;
    QPointer<QMdiSubWindow> other;

    explicit RefusalWindow(int tab)
    {
        ws->state.gDatabase->execute(
            "INSERT INTO Clients ([Client Name], Balance, [Billing Method], [Gross Cost]) VALUES ('Ann', 400000, "
            "'Gross', 12500)");
        ws->state.prompt = &modal;
        mdi = std::make_unique<app::MainMDI>(ws->state);
        clients::registerClientScreens(*mdi);
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        auto* beside = new QWidget;
        (new QPushButton("Today", beside))->setFocusPolicy(Qt::StrongFocus);
        other = mdi->mdiArea()->addSubWindow(beside);
        other->show();
        wait();
        s = qobject_cast<clients::frmMainScreen*>(mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{tab}));
        wait();
    }
    ~RefusalWindow()
    {
        if (mdi) mdi->close();
    }
    RefusalWindow(const RefusalWindow&) = delete;
    RefusalWindow& operator=(const RefusalWindow&) = delete;

    // The events a click leaves behind, and the activation the desktop gives back after a message.
    static void wait()
    {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            QCoreApplication::processEvents();
        }
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        wait();
    }
    void clickTab(int index)
    {
        QTabBar* bar = s->SSTab1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        wait();
    }
    // A click into the box, its text selected and replaced by `text` (emptied when none).
    static void retype(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // The messages shown since the last clear, one a line.
    std::string told() const { return modal.texts().join('\n').toStdString(); }
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(s->parentWidget()); }
    void expectToldOnceAndBackIn(QWidget* box, const QString& message)
    {
        EXPECT_EQ(told(), message.toStdString());
        EXPECT_EQ(modal.deepest, 1);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(mdi->mdiArea()->activeSubWindow(), frame());
    }
};

// Runs `body` on a window opened afresh on `tab`, once under each region.
template <class Body>
void inEachRegion(int tab, Body&& body)
{
    for (const testing_support::Region& region : kRegions) {
        SCOPED_TRACE(region.name);
        testing_support::RegionScope scope(region.locale);
        RefusalWindow w(tab);
        ASSERT_TRUE(w.s);
        body(w, region.locale);
    }
}

} // namespace

// An empty Default Tax Rate left by a click on another tab: told once, the
// tab stays, the box has the focus and the Main Screen stays in front. With a
// number in it the click switches the tab.
TEST(RefusalWindow, AnEmptyTaxRateKeepsMySettingsWhenAnotherTabIsClicked)
{
    inEachRegion(kMySettings, [](RefusalWindow& w, const QLocale& locale) {
        ASSERT_EQ(w.s->SSTab1->currentIndex(), kMySettings);
        QLineEdit* tax = w.s->tabMySettings->txtTax;
        RefusalWindow::retype(tax, "");
        w.modal.clear();

        w.clickTab(kClientSettings);
        w.expectToldOnceAndBackIn(tax, kTaxRefused);
        EXPECT_EQ(w.s->SSTab1->currentIndex(), kMySettings);

        QTest::keyClicks(tax, locale.toString(7.5));
        w.modal.clear();
        w.clickTab(kClientSettings);
        EXPECT_EQ(w.told(), "");
        EXPECT_EQ(w.s->SSTab1->currentIndex(), kClientSettings);
        EXPECT_TRUE(w.s->tabClients->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(w.mdi->mdiArea()->activeSubWindow(), w.frame());
    });
}

// A press handed straight to the tab bar, not through the window system (as
// an accessibility or automation tool presses a control): no mouse button is
// held and the focus does not move before the bar sees it, so the bar's own
// leaving check is what refuses, and what keeps the press from switching the
// tab. A click through the window system is stopped before the bar: its focus
// move to the screen's frame refuses first.
TEST(RefusalWindow, AnEmptyTaxRateKeepsMySettingsWhenATabIsPressedWithoutTheMouse)
{
    inEachRegion(kMySettings, [](RefusalWindow& w, const QLocale&) {
        QLineEdit* tax = w.s->tabMySettings->txtTax;
        RefusalWindow::retype(tax, "");
        w.modal.clear();
        ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);

        QTabBar* bar = w.s->SSTab1->tabBar();
        const QPoint at = bar->tabRect(kClientSettings).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &e);
        }
        RefusalWindow::wait();
        w.expectToldOnceAndBackIn(tax, kTaxRefused);
        EXPECT_EQ(w.s->SSTab1->currentIndex(), kMySettings);
    });
}

// An empty Default Tax Rate left by a click on Apply: told once, the focus
// back in the box, nothing stored; Cancel after it cancels without a word.
TEST(RefusalWindow, AnEmptyTaxRateLeftForApplyIsToldOnce)
{
    inEachRegion(kMySettings, [](RefusalWindow& w, const QLocale&) {
        clients::MySettingsTab& my = *w.s->tabMySettings;
        const QString inForce = w.ws->state.gTaxRate;
        RefusalWindow::retype(my.txtTax, "");
        ASSERT_TRUE(my.cmdApply->isEnabled());
        w.modal.clear();

        RefusalWindow::click(my.cmdApply);
        w.expectToldOnceAndBackIn(my.txtTax, kTaxRefused);
        EXPECT_TRUE(my.cmdApply->isEnabled());
        EXPECT_FALSE(w.ws->settings->exists("Options", "Dictalyne", "TaxRate"));

        w.modal.clear();
        RefusalWindow::click(my.cmdCancelMy);
        EXPECT_EQ(w.told(), "");
        EXPECT_FALSE(my.cmdApply->isEnabled());
        EXPECT_EQ(my.txtTax->text(), inForce);
    });
}

// A Balance or Cost per Line refused when it is left by a click on Save: told
// once, the focus back in the box, the edit goes on and nothing is stored.
TEST(RefusalWindow, ABadClientFigureLeftForSaveIsToldOnce)
{
    struct Case {
        const char* what;
        QLineEdit* clients::frmMainScreen::*box;
        QString message;
        const char* column;
    };
    const Case cases[] = {
        {"Balance", &clients::frmMainScreen::txtBalance, "The value of 'abc' is not a valid numerical value.",
         "Balance"},
        {"Gross Cost per Line", &clients::frmMainScreen::txtGrossCost,
         "The value of 'abc' is not a valid currency format.", "Gross Cost"},
        {"Characters Cost per Line", &clients::frmMainScreen::txtCharacterCost,
         "The value of 'abc' is not a valid currency format.", "Character Cost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inEachRegion(kClientSettings, [&c](RefusalWindow& w, const QLocale&) {
            data::Database& db = *w.ws->state.gDatabase;
            const QVariant before = db.scalar(QString("SELECT [%1] FROM Clients").arg(c.column));
            QLineEdit* box = (*w.s).*c.box;
            RefusalWindow::retype(box, "abc");
            ASSERT_EQ(w.s->mode, app::Mode::Edit);
            w.modal.clear();

            RefusalWindow::click(w.s->cmdSave);
            w.expectToldOnceAndBackIn(box, c.message);
            EXPECT_EQ(w.s->mode, app::Mode::Edit);
            EXPECT_EQ(db.scalar(QString("SELECT [%1] FROM Clients").arg(c.column)), before);
        });
    }
}

// The billing pop-up: a bad rate left by a click on OK is told once, the
// focus goes back to its box, the pop-up stays open and nothing is written.
TEST(RefusalWindow, ABadBillingRateLeftForOkIsToldOnce)
{
    const QString badRate = "The value of 'abc' is not a valid currency format.";
    const struct {
        QLineEdit* clients::frmAddBilling::*box;
        const char* typed;
        QString message;
    } cases[] = {
        {&clients::frmAddBilling::txtGrossCost, "abc", badRate},
        {&clients::frmAddBilling::txtCharacterCost, "abc", badRate},
        {&clients::frmAddBilling::txtHourlyCost, "abc", badRate},
        {&clients::frmAddBilling::txtChar, "6x", "The value of '6x' is not a valid number."},
    };
    inEachRegion(kClientSettings, [&cases](RefusalWindow& w, const QLocale&) {
        clients::frmAddBilling dlg(w.ws->state, "Ann", w.mdi.get());
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        RefusalWindow::wait();
        for (const auto& c : cases) {
            QLineEdit* box = dlg.*c.box;
            SCOPED_TRACE(box->objectName().toStdString());
            RefusalWindow::retype(box, c.typed);
            w.modal.clear();
            RefusalWindow::click(dlg.cmdOK);
            EXPECT_EQ(w.told(), c.message.toStdString());
            EXPECT_EQ(w.modal.deepest, 1);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(QApplication::activeWindow(), &dlg);
            RefusalWindow::retype(box, "");
        }
        EXPECT_EQ(w.ws->state.gDatabase->scalar("SELECT [Gross Cost] FROM Clients").toLongLong(), 12500);
    });
}
