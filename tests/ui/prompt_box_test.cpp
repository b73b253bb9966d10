// The program's message box leaves its title bar room for the whole title:
// the window manager draws the title in a bold face beside the window's icon
// and its buttons, and elides it ("Dic…ne") when the box is narrower.
#include "ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QSysInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString title;
    int width = 0;
    Qt::WindowFlags flags;
    QPoint centre;
};

// Shows the message and reads the box while it is up, then answers it.
Seen show(const ui::Message& m)
{
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.title = box->windowTitle();
        seen.width = box->width();
        seen.flags = box->windowFlags();
        seen.centre = box->frameGeometry().center();
        box->buttons().first()->click();
    });
    ui::QtPrompt prompt;
    prompt.message(m);
    return seen;
}

// The title in a bold face, with room for an icon and three title-bar
// buttons of about one and a half lines each.
int titleBarNeeds(const QString& title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    return fm.horizontalAdvance(title) + 6 * fm.height();
}

} // namespace

TEST(PromptBox, TheBoxIsWideEnoughForItsWholeTitle)
{
    const ui::Message cases[] = {
        {"Saved.", ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}},
        {"OK?", ui::kTitle, ui::Buttons::YesNo, ui::Icon::Question, {}},
        {"No.", ui::kErrorTitle, ui::Buttons::Ok, ui::Icon::Critical, {}},
        {"Retry?", "Drive Not Ready", ui::Buttons::RetryCancel, ui::Icon::Warning, {}},
        {"", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}},
    };
    for (const ui::Message& m : cases) {
        SCOPED_TRACE(m.title.toStdString() + " / " + m.text.toStdString());
        const Seen seen = show(m);
        ASSERT_EQ(seen.title, m.title);
        EXPECT_GE(seen.width, titleBarNeeds(m.title));
    }
}

// A long text still wraps as before: the room for the title adds no width to it.
TEST(PromptBox, ALongTextStillWraps)
{
    const QString text = QString("A line of a long message. ").repeated(40);
    const Seen seen = show({text, ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}});
    EXPECT_LT(seen.width, QFontMetrics(QApplication::font()).horizontalAdvance(text));
}

// A window manager that adds the computer's name to the title of a program
// started on another computer ("Dictalyne Error Message (WS-A)") finds room
// for all of it: the title is never cut, so never in its middle either.
TEST(PromptBox, TheBoxLeavesRoomForTheComputersNameAfterItsTitle)
{
    const QString computer = "WORKSTATION-FRONT-DESK-2";
    ui::QtPrompt::setComputerNameInTitles(computer);
    for (const QString& title : {ui::kTitle, ui::kErrorTitle, QString("Dictalyne Over-Write Check")}) {
        SCOPED_TRACE(title.toStdString());
        const Seen seen = show({"No.", title, ui::Buttons::Ok, ui::Icon::None, {}});
        EXPECT_GE(seen.width, titleBarNeeds(title + " (" + computer + ")"));
    }
    ui::QtPrompt::setComputerNameInTitles(QSysInfo::machineHostName());
}

// A message box is a fixed dialog to the window manager: its title and close
// box, no minimise or maximise button.
TEST(PromptBox, TheBoxAsksForNoMinimiseOrMaximiseButton)
{
    const Seen seen = show({"Saved.", ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}});
    EXPECT_EQ(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(seen.flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// Where a window manager minimises the box all the same, it comes straight
// back up, still waiting for its answer.
TEST(PromptBox, ABoxMinimisedComesBackUp)
{
    bool minimised = false, back = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        box->setWindowState(box->windowState() | Qt::WindowMinimized);
        minimised = box->isMinimized();
        for (int turns = 0; turns < 100 && box->isMinimized(); ++turns) QCoreApplication::processEvents();
        back = !box->isMinimized() && box->isVisible();
        box->buttons().first()->click();
    });
    ui::QtPrompt prompt;
    prompt.message({"Saved.", ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}});
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(back);
}

// A box shown right after another closed ("Deletion Canceled" after the
// question answered No, "Record Successfully Copied" after the billing pop-up)
// comes up before the desktop gives the activation back to the main window.
// It opens centred on the main window, as every other box, not in the middle
// of the desktop half outside the program.
TEST(PromptBox, ABoxShownAfterAnotherClosedOpensCentredOnTheMainWindow)
{
    QMainWindow main;
    const QRect desktop = QApplication::primaryScreen()->availableGeometry();
    main.setGeometry(desktop.left() + desktop.width() / 2, desktop.top() + desktop.height() / 2, desktop.width() / 3,
                     desktop.height() / 3);
    main.show();
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    const QPoint mainCentre = main.frameGeometry().center();
    ASSERT_GT((mainCentre - desktop.center()).manhattanLength(), 100) << "the main window is off the desktop's middle";
    const ui::Message boxes[] = {
        {"Are you sure you want to Delete this record?", "Dictalyne Record Deletion Check", ui::Buttons::YesNo,
         ui::Icon::Warning, ui::Answer::No},
        {"Deletion Canceled", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}},
        {"Archive Canceled", ui::kTitle, ui::Buttons::Ok, ui::Icon::Information, {}},
    };
    for (const ui::Message& m : boxes) {
        SCOPED_TRACE(m.text.toStdString());
        const Seen seen = show(m);
        ASSERT_EQ(seen.title, m.title);
        EXPECT_LE((seen.centre - mainCentre).manhattanLength(), 4)
            << "at " << seen.centre.x() << "," << seen.centre.y() << ", the main window's centre at " << mainCentre.x()
            << "," << mainCentre.y();
    }
}

// The same over a dialog still up (a question asked in the billing pop-up):
// the box after the question opens centred on the dialog.
TEST(PromptBox, ABoxShownAfterAnotherClosedOverADialogOpensCentredOnTheDialog)
{
    QMainWindow main;
    const QRect desktop = QApplication::primaryScreen()->availableGeometry();
    main.setGeometry(desktop.adjusted(20, 20, -20, -20));
    main.show();
    QDialog dialog(&main);
    Seen seen;
    QPoint dialogCentre;
    QTimer::singleShot(0, [&] {
        dialog.setGeometry(desktop.left() + 30, desktop.top() + 30, desktop.width() / 3, desktop.height() / 3);
        dialogCentre = dialog.frameGeometry().center();
        show({"Over-write the previous record?", ui::kTitle, ui::Buttons::OkCancel, ui::Icon::None, ui::Answer::Ok});
        seen = show({"Record Successfully Copied", ui::kTitle, ui::Buttons::Ok, ui::Icon::None, {}});
        dialog.accept();
    });
    dialog.exec();
    ASSERT_EQ(seen.title, ui::kTitle);
    ASSERT_GT((dialogCentre - desktop.center()).manhattanLength(), 100) << "the dialog is off the desktop's middle";
    EXPECT_LE((seen.centre - dialogCentre).manhattanLength(), 4)
        << "at " << seen.centre.x() << "," << seen.centre.y() << ", the dialog's centre at " << dialogCentre.x() << ","
        << dialogCentre.y();
}
