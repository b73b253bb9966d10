#include "platform/help/Help.h"

#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace platform::desktop {

namespace {
Opener& current()
{
    static Opener opener;
    return opener;
}
} // namespace

void setOpener(Opener opener) { current() = std::move(opener); }

QString handlerType(const QUrl& url)
{
    if (url.isLocalFile()) return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    if (url.scheme().isEmpty()) return {};
    return "x-scheme-handler/" + url.scheme().toLower();
}

bool hasHandler(const QUrl& url)
{
    // Starting the opener succeeds even when nothing is set up to show the
    // file, and the user would be left waiting for a window that never
    // comes; so ask the desktop's registry first.
    const QString type = handlerType(url);
    if (type.isEmpty()) return false;
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (query.isEmpty()) return false;
    QProcess p;
    p.start(query, {"query", "default", type});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool open(const QUrl& url)
{
    if (current()) return current()(url);
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).exists()) return false;
    if (!hasHandler(url)) return false;
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return !opener.isEmpty() && QProcess::startDetached(opener, {target});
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
    if (!page.isEmpty() && desktop::open(QUrl::fromLocalFile(page))) return true;
    if (prompt) prompt->error(failureText(programFolder, context));
    return false;
}

} // namespace platform::help
