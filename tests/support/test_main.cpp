// Test programs run headless: a QApplication on the offscreen platform, so
// widget tests can drive screens as a user would.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dictalyne");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
