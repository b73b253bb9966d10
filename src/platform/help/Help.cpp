#include "platform/help/Help.h"

#include "ui/CommandUnderWay.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace platform::desktop {

namespace {
Opener& current()
{
    static Opener opener;
    return opener;
}
} // namespace

void setOpener(Opener opener) { current() = std::move(opener); }

bool open(const QUrl& url, Failed failed, Ended ended)
{
    if (current()) {
        const bool started = current()(url);
        if (started && ended) ended();
        return started;
    }
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).exists()) return false;
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) return false;
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // Owned by nobody: a program the opener runs in its place (a browser
    // without a desktop around it) outlives this program's windows.
    auto* p = new QProcess;
    p->setProgram(opener);
    p->setArguments({target});
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    auto done = std::make_shared<bool>(false);
    const auto over = [p, done, failed, ended](bool ok) {
        if (std::exchange(*done, true)) return;
        p->deleteLater();
        // Told once no command is under way: the program may be asking or
        // waiting by the time the opener gives up. Its end comes after its
        // report, so what waited for it does not start again before the box.
        ui::whenCommandEnds(nullptr, [ok, failed, ended] {
            if (!ok && failed) failed();
            if (ended) ended();
        });
    };
    QObject::connect(p, &QProcess::finished, p, [over](int code, QProcess::ExitStatus status) {
        over(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [over](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) over(false);
    });
    p->start();
    return true;
}

} // namespace platform::desktop

namespace platform::help {

QString pagePath(const QString& programFolder, int context)
{
    const QString name = QString("help/%1.html").arg(context);
    for (const QString& folder : {programFolder, QCoreApplication::applicationDirPath()}) {
        if (folder.isEmpty()) continue;
        const QFileInfo fi(folder + "/" + name);
        if (fi.isFile()) return fi.absoluteFilePath();
    }
    return {};
}

QString failureText(const QString& programFolder, int context)
{
    const QString page = pagePath(programFolder, context);
    if (page.isEmpty()) return kHelpFailure;
    return "The Help pages are installed, but no web browser is set up on this computer to show them. Set up a "
           "default web browser, or open this page in a browser yourself:\n"
           + QDir::toNativeSeparators(page);
}

bool ShowHelp(const QString& programFolder, ui::Prompt* prompt, int context)
{
    const QString page = pagePath(programFolder, context);
    const QString failed = failureText(programFolder, context);
    if (!page.isEmpty() && desktop::open(QUrl::fromLocalFile(page), [prompt, failed] {
            if (prompt) prompt->error(failed);
        }))
        return true;
    if (prompt) prompt->error(failed);
    return false;
}

} // namespace platform::help
