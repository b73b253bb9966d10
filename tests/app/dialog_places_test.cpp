// The small dialogs open in the middle of the screen, whatever the place of
// the main window they are opened from; Add Payment and Customize Grid, about
// what the program's window shows, open in the middle of that window. Each is
// opened as the user opens it, from the whole program in a main window
// standing in a corner of the screen.
#include "accounts/frmAccounts.h"
#include "app/ReportPicker.h"
#include "app/ScreenNames.h"
#include "app/frmUpdating.h"
#include "calendar/frmCalendar.h"
#include "clients/frmMainScreen.h"
#include "invoices/frmInvoice.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using testing_support::ProgramWindow;

struct Opening {
    const char* title;                         // the dialog's caption
    std::function<void(ProgramWindow&)> open;   // what the user does to open it
    bool overProgram = false;                  // in the middle of the program's window, not of the screen
};

void menu(ProgramWindow& p, const char* item) { p.mdi->action(item)->trigger(); }

clients::frmMainScreen* mainScreen(ProgramWindow& p)
{
    p.mdi->openScreen(app::screens::frmMainScreen);
    return qobject_cast<clients::frmMainScreen*>(p.mdi->screen(app::screens::frmMainScreen));
}

void click(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickRow(QAbstractItemView* v, int row)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

// Where the centre of the first modal window up stood, and whether one came
// up with `title`; it is closed at once.
struct ShownAt {
    QString title;
    QPoint centre;
};

void watchFor(ShownAt& seen, int tries = 0)
{
    QWidget* d = QApplication::activeModalWidget();
    if (!d) {
        if (tries < 200) QTimer::singleShot(1, [&seen, tries] { watchFor(seen, tries + 1); });
        return;
    }
    seen.title = d->windowTitle();
    seen.centre = d->frameGeometry().center();
    d->close();
}

} // namespace

TEST(DialogPlaces, EverySmallDialogOpensInTheMiddleOfTheScreen)
{
    ProgramWindow p({"INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('Ann', 'Gross')",
                     "INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 100)",
                     "INSERT INTO Invoices ([Invoice Number], [Client Name]) VALUES ('A-1', 'Ann')"});
    // The main window in the screen's top left corner, smaller than the screen.
    const QRect screen = p.mdi->QWidget::screen()->availableGeometry();
    p.mdi->showNormal();
    p.mdi->setGeometry(QRect(screen.topLeft() + QPoint(10, 10), screen.size() * 3 / 5));
    ASSERT_GT((p.mdi->frameGeometry().center() - screen.center()).manhattanLength(), 100);

    const Opening openings[] = {
        {"About Dictalyne", [](ProgramWindow& p) { menu(p, "mnuHAbout"); }},
        {"Backup", [](ProgramWindow& p) { menu(p, "mnuDBBackup"); }},
        {"Restore", [](ProgramWindow& p) { menu(p, "mnuRestore"); }},
        {"Compact - Repair Database", [](ProgramWindow& p) { menu(p, "mnuDBCompact"); }},
        {"Additional Settings", [](ProgramWindow& p) { click(mainScreen(p)->cmdAddSettings); }},
        {"Add Payment", [](ProgramWindow& p) { click(mainScreen(p)->cmdPayment); }, true},
        {"Mail Label Selection",
         [](ProgramWindow& p) {
             clients::frmMainScreen* s = mainScreen(p);
             click(s->cmdPrintPopup);
             clickRow(s->gridReports, 3);   // "Mailing Label"
             click(s->cmdPrint);
         }},
        {"Print Options",
         [](ProgramWindow& p) {
             menu(p, "mnuCalendar");
             auto* c = qobject_cast<calendar::frmCalendar*>(p.mdi->screen(app::screens::frmCalendar));
             ASSERT_NE(c, nullptr);
             click(c->cmdPrint);
         }},
        {"Customize Grid",
         [](ProgramWindow& p) {
             QWidget* list = p.mdi->openScreen(app::screens::GridClients);
             ASSERT_NE(list, nullptr);
             click(list->findChild<QPushButton*>("cmdCustomize"));
         },
         true},
        {"Email",
         [](ProgramWindow& p) {
             QWidget* list = p.mdi->openScreen(app::screens::GridClients);
             ASSERT_NE(list, nullptr);
             click(list->findChild<QPushButton*>("cmdEmail"));
         }},
        {"Email Settings",
         [](ProgramWindow& p) {
             menu(p, "mnuInvoices");
             auto* s = p.mdi->findChild<invoices::frmInvoice*>("frmInvoice");
             ASSERT_NE(s, nullptr);
             click(s->cmdSend);
         }},
        {"Account Status",
         [](ProgramWindow& p) {
             menu(p, "mnuAccounts");
             auto* s = p.mdi->findChild<accounts::frmAccounts*>();
             ASSERT_NE(s, nullptr);
             s->AltKey(Qt::Key_E);
         }},
    };
    for (const Opening& o : openings) {
        ShownAt seen;
        QTimer::singleShot(0, [&seen] { watchFor(seen); });
        o.open(p);
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.title, o.title);
        const QPoint middle = o.overProgram ? p.mdi->frameGeometry().center() : screen.center();
        EXPECT_LE((seen.centre - middle).manhattanLength(), 6)
            << o.title << " opened with its centre at " << seen.centre.x() << "," << seen.centre.y() << ", the "
            << (o.overProgram ? "program window's" : "screen's") << " middle is " << middle.x() << "," << middle.y();
    }

    // The boxes shown without blocking: the print-progress box a list's
    // printout asks the main window for, and the wait box of a file upgrade.
    const auto centreOf = [](const QString& title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) return w->frameGeometry().center();
        return QPoint(-1000, -1000);
    };
    {
        const std::unique_ptr<app::ProgressBox> box = p.mdi->showProgress();
        QCoreApplication::processEvents();
        EXPECT_LE((centreOf("Print Screen") - screen.center()).manhattanLength(), 6) << "Print Screen";
    }
    {
        app::frmUpdating box;
        box.show();
        QCoreApplication::processEvents();
        EXPECT_LE((box.frameGeometry().center() - screen.center()).manhattanLength(), 6) << "frmUpdating";
    }
}
