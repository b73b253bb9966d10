#pragma once
// The desktop's tools replaced by small scripts on PATH that record how they
// were called: "xdg-open" says by its exit status whether a program took the
// file, as the real one does.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace testing_support {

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
    // Public so a test can give a tool a body of its own.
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

} // namespace testing_support
