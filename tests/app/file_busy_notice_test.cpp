// The program's wait for a busy file, driven as the database asks it: the
// notice is up at the first question, the windows paint while it waits, the
// user's Stop Waiting and the limit each end the wait, and the wait told over
// takes the notice away.
#include "app/FileBusyWait.h"
#include "app/Application.h"
#include "app/ScreenServices.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
struct Painted : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};
} // namespace

TEST(FileBusyNotice, TellsAtOnceKeepsPaintingAndEndsByTheUserOrTheLimit)
{
    Painted window;
    // Off the screen's middle, large enough to hold the notice.
    window.setGeometry(10, 10, 460, 360);
    window.show();
    app::FileBusyNotice waiter(&window, 30000);
    EXPECT_EQ(waiter.quietMs(), app::FileBusyNotice::kQuietMs);
    EXPECT_LT(waiter.quietMs(), 1000) << "the notice comes later than a second";

    const int before = window.paints;
    window.update();
    EXPECT_TRUE(waiter.waitOn(waiter.quietMs()));
    ASSERT_TRUE(waiter.notice());
    EXPECT_TRUE(waiter.notice()->isVisible());
    EXPECT_EQ(waiter.notice()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(waiter.text()->text(), waiter.waitingText());
    EXPECT_TRUE(waiter.waitingText().contains("using the database file")) << waiter.waitingText().toStdString();
    EXPECT_TRUE(waiter.waitingText().contains("at most 30 seconds")) << waiter.waitingText().toStdString();
    EXPECT_GT(window.paints, before) << "the windows were not painted during the wait";
    // Over the program's window, wherever it stands, not the desktop's middle.
    EXPECT_LE(std::abs(waiter.notice()->frameGeometry().center().x() - window.frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(waiter.notice()->frameGeometry().center().y() - window.frameGeometry().center().y()), 1);

    // The user stops waiting: the next question is answered no, the notice goes.
    QPushButton* stop = waiter.stopButton();
    ASSERT_TRUE(stop);
    QTimer::singleShot(0, stop, &QPushButton::click);
    EXPECT_FALSE(waiter.waitOn(waiter.quietMs() + 50));
    EXPECT_FALSE(waiter.notice());
    waiter.waitOver();
    // The same command's next statement does not wait again: one command, one wait.
    EXPECT_FALSE(waiter.waitOn(waiter.quietMs()));
    EXPECT_FALSE(waiter.notice());
    waiter.waitOver();
    QCoreApplication::processEvents();   // the command has ended

    // The next command's wait starts afresh and ends at the limit.
    EXPECT_TRUE(waiter.waitOn(waiter.quietMs()));
    EXPECT_TRUE(waiter.notice());
    EXPECT_FALSE(waiter.waitOn(30000));
    EXPECT_FALSE(waiter.notice());
    waiter.waitOver();
    QCoreApplication::processEvents();

    // A wait that ends with the file: told over, the notice goes.
    EXPECT_TRUE(waiter.waitOn(waiter.quietMs()));
    waiter.waitOver();
    EXPECT_FALSE(waiter.notice());
}

// A command's failure of the busy file is said in the busy file's words alone,
// whatever the command's own failure text; any other failure keeps it.
TEST(FileBusyNotice, ACommandsFailureTextGivesWayToTheBusyFile)
{
    const data::DbError busy(data::err::Locked, data::fileBusyText());
    // A file none may write is no error to try again at once either: its own words alone.
    const data::DbError readOnly(data::err::PermissionDenied, "The database file cannot be written.");
    const data::DbError other(data::err::DeviceIoError, "disk I/O error");
    EXPECT_EQ(app::busyOrFailureText(busy, "An Error has been encountered."), data::fileBusyText());
    EXPECT_EQ(app::busyOrFailureText(readOnly, "An Error has been encountered."), "The database file cannot be written.");
    EXPECT_EQ(app::busyOrFailureText(other, "An Error has been encountered."),
              "An Error has been encountered.\n\ndisk I/O error");
    EXPECT_EQ(app::busyOrFailureText(readOnly, "An Error has been encountered.", false),
              "The database file cannot be written.");
    const data::DbError failed(data::err::SyntaxError, "no such function");
    EXPECT_EQ(app::busyOrFailureText(failed, "An Error has been encountered.", false), "An Error has been encountered.");
    EXPECT_EQ(app::Application::failureText(data::fileBusyText()), data::fileBusyText());
    // A report whose records could not be read for it is no "Error Printing Report.".
    EXPECT_EQ(app::reportFailureText("The records of the report Clients cannot be read: " + data::fileBusyText()),
              data::fileBusyText());
    EXPECT_EQ(app::reportFailureText("The layout is damaged."), "Error Printing Report.");
}
