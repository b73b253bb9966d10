// Test programs run headless: the program's own application object (a failure
// reaching the event loop is told, as in the program) on the offscreen platform, so
// widget tests can drive screens as a user would.
//
// Every test runs in the same region whatever the desktop of the machine that
// runs it: the United States, the form the program takes where the desktop
// names none. A test about another region sets that region itself
// (support/Regions.h). The C library's locale is left as the program leaves
// it, so whatever of the program still reads the desktop's region through it
// fails here as it would for a user of that desktop.
//
// A failure that reaches the event loop fails the test that caused it: the
// program tells the user and goes on, but every such failure is a command that
// let something through that it should have told in its own words. A test
// that causes one on purpose switches this off for its own scope.
//
// Every question a test answers and every wait for a busy file makes every
// screen's timer come due first (support/TimersComeDue.h), as a user's box
// and wait do.
//
// Every test also has a Linux desktop's keys (support/DesktopKeys.h), not the
// Windows ones Qt's offscreen platform would answer.
#include "app/Application.h"
#include "support/DesktopKeys.h"
#include "support/TimersComeDue.h"
#include "ui/CommandUnderWay.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::useDesktopKeys();
    app::Application app(argc, argv);
    app.setEscapeWatch([](const QString& what) {
        ADD_FAILURE() << "a failure reached the event loop: " << what.toStdString();
    });
    ui::setComeDue(testing_support::screensTimersComeDue);
    QApplication::setApplicationName("Dictalyne");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
