// The Check Document tab's number boxes in the main window, with another
// screen open beside the Main Screen and the program's own modal message box:
// a number refused as its box is left is told once, the user is back in the
// box on its own tab, and the Main Screen stays the screen in front.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "program/ScreenCatalogue.h"
#include "support/ModalPrompt.h"
#include "support/OtherScreen.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kCheckDocument = 1;

struct CheckDocumentWindow {
    testing_support::TestEnv env;
    std::unique_ptr<testing_support::TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    testing_support::ModalPrompt modal;
    std::unique_ptr<app::MainMDI> mdi;
    QMdiSubWindow* other = nullptr;
    QWidget* screen = nullptr;
    QTabWidget* tabs = nullptr;

    CheckDocumentWindow()
    {
        ws->state.prompt = &modal;
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        EXPECT_TRUE(mdi->Load());
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        other = testing_support::openOtherScreen(mdi->mdiArea());
        wait();
        screen = mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{kCheckDocument});
        tabs = screen ? screen->findChild<QTabWidget*>("SSTab1") : nullptr;
        wait();
    }
    ~CheckDocumentWindow() { mdi->screens().closeAll(); }
    QLineEdit* box(const char* name) { return screen->findChild<QLineEdit*>(name); }
    QMdiSubWindow* frame() const
    {
        for (QWidget* p = screen; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
        return nullptr;
    }
    // The events a message box leaves behind, and the activation the desktop gives back after it.
    static void wait()
    {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

TEST(CheckDocumentRefusal, ARefusedNumberIsToldOnceAndTheUserIsBackInItsBoxOnItsTab)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    CheckDocumentWindow w;
    ASSERT_NE(w.tabs, nullptr);
    ASSERT_EQ(w.tabs->currentIndex(), kCheckDocument);
    const auto clickTab = [&](int tab) {
        QTabBar* bar = w.tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    };
    const struct Way {
        const char* name;
        std::function<void(QLineEdit*)> leave;
    } ways[] = {
        {"Tab", [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_Tab); }},
        {"click on the Client Settings tab", [&](QLineEdit*) { clickTab(2); }},
        {"click on the My Settings tab", [&](QLineEdit*) { clickTab(3); }},
        {"click on the other screen", [&](QLineEdit*) {
             QTest::mouseClick(w.other->widget()->findChild<QPushButton*>(), Qt::LeftButton);
         }},
    };
    for (const char* name : {"txtCharacters", "txtCostCharacter", "txtCostGross"}) {
        QLineEdit* box = w.box(name);
        ASSERT_NE(box, nullptr) << name;
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(name) + ", " + way.name);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, "abc");
            w.modal.clear();
            way.leave(box);
            CheckDocumentWindow::wait();
            EXPECT_EQ(w.modal.texts(), QStringList{"The entry of 'abc' is not a valid number."});
            EXPECT_EQ(w.modal.deepest, 1);
            EXPECT_EQ(w.tabs->currentIndex(), kCheckDocument);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(w.mdi->mdiArea()->activeSubWindow(), w.frame());
            EXPECT_EQ(box->text(), "abc");
            box->clear();
        }
    }
}
