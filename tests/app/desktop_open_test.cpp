// Opening a file with the desktop's program: the opener is started at once,
// never after a lookup in the desktop's registry, and what failed is told
// when the opener ends in failure. The desktop's tools are replaced by small
// scripts on PATH that record how they were called.
#include "platform/help/Help.h"
#include "ui/Prompt.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

namespace {

using testing_support::FakeDesktop;

// The desktop's registry is never asked first: a slow file-type lookup
// (seconds with the windows unpainted) decided nothing the opener does not
// decide itself. The opener is started at once, and its failure, when it
// comes, is what the user is told.
TEST(DesktopOpen, TheOpenerIsStartedAtOnceWithoutAskingTheDesktopsRegistry)
{
    FakeDesktop d;
    d.install("viewer.desktop");
    d.script("xdg-mime", "echo \"$@\" >> '" + d.log("mime") + "'\nsleep 5\nprintf viewer.desktop\n");
    const QString page = d.file("1030.html");
    bool failed = false;
    EXPECT_TRUE(platform::desktop::open(QUrl::fromLocalFile(page), [&] { failed = true; }));
    EXPECT_EQ(d.read("open"), page);
    EXPECT_FALSE(QFile::exists(d.log("mime"))) << "the desktop's registry was asked before opening";
    EXPECT_FALSE(failed);
}

TEST(DesktopOpen, AnOpenerThatFailsIsToldWhenItEndsAndOnlyThen)
{
    for (const int exitCode : {0, 3, 4}) {
        SCOPED_TRACE(exitCode);
        FakeDesktop d;
        d.install("");
        // The opener says, by its exit status, whether a program took the file.
        d.script("xdg-open", QString("echo \"$@\" >> '%1'\necho done >> '%2'\nexit %3\n")
                                 .arg(d.log("open"), d.log("ended"))
                                 .arg(exitCode));
        int failed = 0;
        EXPECT_TRUE(platform::desktop::open(QUrl::fromLocalFile(d.file("List.xlsx")), [&] { ++failed; }));
        if (exitCode != 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return failed > 0; }, 30000));
        } else {
            EXPECT_EQ(d.read("ended"), "done");
        }
        EXPECT_EQ(failed, exitCode == 0 ? 0 : 1);
    }
}

// Help with a slow lookup in the desktop's registry: the page is handed to
// the opener at once, and the user hears of no browser only when the opener
// has failed.
TEST(DesktopOpen, HelpIsToldAsNotShownOnlyOnceTheOpenerHasFailed)
{
    FakeDesktop d;
    d.install("");
    d.script("xdg-mime", "echo \"$@\" >> '" + d.log("mime") + "'\nsleep 5\n");
    d.script("xdg-open", "echo \"$@\" >> '" + d.log("open") + "'\nexit 3\n");
    QDir().mkpath(d.dir.path() + "/help");
    const QString page = d.file("help/1050.html");
    ui::ScriptedPrompt prompt;
    EXPECT_TRUE(platform::help::ShowHelp(d.dir.path(), &prompt, 1050));
    EXPECT_TRUE(prompt.shown.empty()) << "told before the opener ended";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.shown.empty(); }, 30000));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_TRUE(prompt.lastText().contains("no web browser is set up")) << prompt.lastText().toStdString();
    EXPECT_TRUE(prompt.lastText().contains(QDir::toNativeSeparators(page))) << prompt.lastText().toStdString();
    EXPECT_EQ(prompt.lastTitle(), "Dictalyne Error Message");
    EXPECT_FALSE(QFile::exists(d.log("mime")));
}

TEST(DesktopOpen, AnAddressIsHandedToTheOpenerAsItIs)
{
    FakeDesktop d;
    d.install("browser.desktop");
    EXPECT_TRUE(platform::desktop::open(QUrl("https://example.org/")));
    EXPECT_EQ(d.read("open"), "https://example.org/");
}

TEST(DesktopOpen, AMissingFileOrNoDesktopToolsOpensNothing)
{
    {
        FakeDesktop d;
        d.install("viewer.desktop");
        EXPECT_FALSE(platform::desktop::open(QUrl::fromLocalFile(d.dir.path() + "/absent.html")));
    }
    {
        // No opener on this computer at all.
        FakeDesktop d;
        qputenv("PATH", d.dir.path().toLocal8Bit());
        EXPECT_FALSE(platform::desktop::open(QUrl::fromLocalFile(d.file("1030.html"))));
    }
}

} // namespace
