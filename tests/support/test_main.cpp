// Test programs run headless: the program's own application object (a failure
// reaching the event loop is told, as in the program) on the offscreen platform, so
// widget tests can drive screens as a user would.
#include "app/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    QApplication::setApplicationName("Dictalyne");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
