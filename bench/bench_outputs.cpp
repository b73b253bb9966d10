// One output of a big list through the list's own buttons in the real main
// window, one per run so each run's peak memory is that output's alone:
//
//   bench_outputs FILE LIST OUTPUT     FILE: a file bench_lists wrote (copied, never changed)
//     LIST: invoices | expenditures
//     OUTPUT: excel (the Excel button) | print (Print List, into a PDF file)
//             | report (the Print button's report, every row ticked)
#include "BenchWorkstation.h"

#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "bench_outputs FILE invoices|expenditures excel|print|report\n");
        return 2;
    }
    platform::desktop::setOpener([](const QUrl&) { return true; });
    bench::Workstation w(args[1]);
    w.prompt.files.push_back(w.dir.path() + "/Printout.pdf");
    // The layouts live in the program folder.
    for (const QFileInfo& f : QDir(QCoreApplication::applicationDirPath()).entryInfoList({"*.rpt", "*.dsr"}))
        QFile::copy(f.filePath(), w.dir.filePath(f.fileName()));
    app::MainMDI mdi(w.state);
    app::registerProgramScreens(mdi);
    if (!mdi.Load()) return 1;
    auto* l = dynamic_cast<grids::ListBrowser*>(
        mdi.openScreen(args[2] == "invoices" ? app::screens::GridInvoice : app::screens::GridExpenditures));
    if (!l) return 1;
    const QString table = args[2] == "invoices" ? "Invoices" : "Expenditures";
    if (args[3] == "report")
        w.state.gDatabase->execute("UPDATE " + table + " SET [Select] = ?", {w.state.identity.rowMark()});
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    QElapsedTimer t;
    t.start();
    if (args[3] == "excel") l->cmdXLS_Click();
    else if (args[3] == "print") l->cmdPrintScreen_Click();
    else l->cmdPrint_Click();
    QApplication::processEvents();
    const double s = t.elapsed() / 1000.0;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    std::printf("%s %s: %d rows, %.2f s, peak before %.0f MB, after %.0f MB\n", qPrintable(args[2]), qPrintable(args[3]),
                l->engine().count(), s, before.ru_maxrss / 1024.0, after.ru_maxrss / 1024.0);
    for (const QString& m : w.prompt.texts()) std::printf("  shown: %s\n", qPrintable(m.left(200)));
    return 0;
}
