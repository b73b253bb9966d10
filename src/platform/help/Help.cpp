#include "platform/help/Help.h"

#include "app/AppState.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

namespace platform::desktop {

namespace {
Opener& current()
{
    static Opener opener;
    return opener;
}
} // namespace

void setOpener(Opener opener) { current() = std::move(opener); }

bool open(const QUrl& url)
{
    if (current()) return current()(url);
    return QDesktopServices::openUrl(url);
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

bool ShowHelp(app::AppState& state, int context)
{
    const QString page = pagePath(state.programFolder, context);
    if (!page.isEmpty() && desktop::open(QUrl::fromLocalFile(page))) return true;
    if (state.prompt) state.prompt->error(kHelpFailure);
    return false;
}

} // namespace platform::help
