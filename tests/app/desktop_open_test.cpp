// Opening a file with the desktop's program: nothing is reported as opened
// unless the desktop has a program for the file's type. The desktop's tools
// are replaced by small scripts on PATH that record how they were called.
#include "platform/help/Help.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct FakeDesktop {
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");

    // `handler` is what "xdg-mime query default" prints (empty: no program).
    void install(const QString& handler, bool withQuery = true)
    {
        if (withQuery) script("xdg-mime", "echo \"$@\" >> '" + log("mime") + "'\nprintf '%s' '" + handler + "'\n");
        script("xdg-open", "echo \"$@\" >> '" + log("open") + "'\n");
        qputenv("PATH", dir.path().toLocal8Bit());
    }
    ~FakeDesktop() { qputenv("PATH", oldPath); }

    QString log(const QString& name) const { return dir.path() + "/" + name + ".log"; }
    QString read(const QString& name) const
    {
        // xdg-open is started detached: wait for its whole line (the log is
        // made before the line is written), as long as a loaded machine needs.
        QByteArray text;
        for (int i = 0; i < 500 && !text.endsWith('\n'); ++i) {
            QFile f(log(name));
            if (f.open(QIODevice::ReadOnly)) text = f.readAll();
            if (!text.endsWith('\n')) QThread::msleep(20);
        }
        return QString::fromLocal8Bit(text).trimmed();
    }
    void script(const QString& name, const QString& body)
    {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body).toLocal8Bit());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString file(const QString& name)
    {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("x");
        return path;
    }
};

TEST(DesktopOpen, NoProgramForTheTypeOpensNothingAndSaysSo)
{
    FakeDesktop d;
    d.install("");
    const QString workbook = d.file("List.xlsx");
    EXPECT_FALSE(platform::desktop::open(QUrl::fromLocalFile(workbook)));
    EXPECT_TRUE(d.read("mime").startsWith("query default application/"));
    EXPECT_FALSE(QFile::exists(d.log("open")));
}

TEST(DesktopOpen, AProgramForTheTypeIsStartedOnTheFile)
{
    FakeDesktop d;
    d.install("viewer.desktop");
    const QString page = d.file("1030.html");
    EXPECT_TRUE(platform::desktop::open(QUrl::fromLocalFile(page)));
    EXPECT_EQ(d.read("mime"), "query default text/html");
    EXPECT_EQ(d.read("open"), page);
}

TEST(DesktopOpen, AnAddressAsksForItsSchemesProgram)
{
    FakeDesktop d;
    d.install("browser.desktop");
    EXPECT_TRUE(platform::desktop::open(QUrl("https://example.org/")));
    EXPECT_EQ(d.read("mime"), "query default x-scheme-handler/https");
}

TEST(DesktopOpen, AMissingFileOrNoDesktopToolsOpensNothing)
{
    {
        FakeDesktop d;
        d.install("viewer.desktop");
        EXPECT_FALSE(platform::desktop::open(QUrl::fromLocalFile(d.dir.path() + "/absent.html")));
    }
    {
        FakeDesktop d;
        d.install("viewer.desktop", /*withQuery=*/false);
        EXPECT_FALSE(platform::desktop::open(QUrl::fromLocalFile(d.file("1030.html"))));
        EXPECT_FALSE(QFile::exists(d.log("open")));
    }
}

} // namespace
