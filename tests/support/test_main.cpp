// Test programs run headless: a QApplication on the offscreen platform, so
// widget tests can drive screens as a user would.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dictalyne");
    // Screens show and read the user's regional forms: the tests run in one
    // region whatever the machine's, and the tests of other regions set theirs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
