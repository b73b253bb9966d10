// The program on the desktop of a user of another region. The process starts
// as the program starts for a user whose session names the region (LC_ALL,
// "--desktop=de_DE.UTF-8" here, German when not given): the application object
// takes the C library's forms from it, as every desktop program does.
#include "app/Application.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace testing_support {
// The desktop's locale this run starts under.
QByteArray desktopLocale;
} // namespace testing_support

int main(int argc, char** argv)
{
    testing_support::desktopLocale = "de_DE.UTF-8";
    for (int i = 1; i < argc; ++i)
        if (const QByteArray a(argv[i]); a.startsWith("--desktop=")) testing_support::desktopLocale = a.mid(10);
    qputenv("LC_ALL", testing_support::desktopLocale);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    QApplication::setApplicationName("Dictalyne");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
