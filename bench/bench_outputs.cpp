// One output of a big list through the list's own buttons in the real main
// window, one per run so each run's peak memory is that output's alone:
//
//   bench_outputs FILE LIST OUTPUT     FILE: a file bench_lists wrote (copied, never changed)
//     LIST: invoices | expenditures
//     OUTPUT: excel (the Excel button) | print (Print List, into a PDF file)
//             | report (the Print button's report, every row ticked)
//             | txt | rtf | docx | html (that report's preview, then its
//               Export into a file of that kind; the preview and the export
//               are timed apart)
//   bench_outputs FILE all            every list and output in turn, each in a
//                                     process of its own, one line each
#include "BenchWorkstation.h"

#include "app/Application.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportError.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[2] == "all") {
        // One process per output, so each peak is that output's own.
        int failed = 0;
        for (const char* list : {"invoices", "expenditures"})
            for (const char* output : {"excel", "print", "report", "txt", "rtf", "docx", "html"}) {
                QProcess p;
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.start(QCoreApplication::applicationFilePath(), {args[1], list, output});
                p.waitForFinished(-1);
                std::fputs(p.readAllStandardOutput().constData(), stdout);
                std::fflush(stdout);
                if (p.exitCode() != 0) ++failed;
            }
        return failed == 0 ? 0 : 1;
    }
    if (args.size() < 4) {
        std::fprintf(stderr, "bench_outputs FILE invoices|expenditures excel|print|report|txt|rtf|docx|html\n"
                             "bench_outputs FILE all\n");
        return 2;
    }
    platform::desktop::setOpener([](const QUrl&) { return true; });
    bench::Workstation w(args[1]);
    w.prompt.files.push_back(w.dir.path() + "/Printout.pdf");
    // The layouts live in the program folder.
    for (const QFileInfo& f : QDir(QCoreApplication::applicationDirPath()).entryInfoList({"*.rpt", "*.dsr"}))
        QFile::copy(f.filePath(), w.dir.filePath(f.fileName()));
    const auto mdi = bench::openMainWindow(w);
    if (!mdi) return 1;
    auto* l = dynamic_cast<grids::ListBrowser*>(
        mdi->openScreen(args[2] == "invoices" ? app::screens::GridInvoice : app::screens::GridExpenditures));
    if (!l) return 1;
    const QString table = args[2] == "invoices" ? "Invoices" : "Expenditures";
    const bool exporting = QStringList{"txt", "rtf", "docx", "html"}.contains(args[3]);
    if (args[3] == "report" || exporting)
        w.state.gDatabase->execute("UPDATE " + table + " SET [Select] = ?", {w.state.identity.rowMark()});
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto cpuSeconds = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpuBefore = cpuSeconds();
    QElapsedTimer t;
    t.start();
    if (args[3] == "excel") l->cmdXLS_Click();
    else if (args[3] == "print") l->cmdPrintScreen_Click();
    else l->cmdPrint_Click();
    QApplication::processEvents();
    const double s = t.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    QString exported;
    if (exporting) {
        // The preview's Export, as its button does once the file is named.
        // The preview the Print button opened (the invoice preview window's, or the runner's).
        reports::PreviewWidget* preview = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* p = qobject_cast<reports::PreviewWidget*>(widget)) preview = p;
        if (!preview) {
            std::printf("%s %s: no preview to export\n", qPrintable(args[2]), qPrintable(args[3]));
            for (const QString& m : w.prompt.texts()) std::printf("  shown: %s\n", qPrintable(m.left(200)));
            return 1;
        }
        const QString file = w.dir.filePath("Report." + args[3]);
        QElapsedTimer e;
        e.start();
        const double exportCpuBefore = cpuSeconds();
        try {
            preview->exportTo(args[3] == "txt" ? reports::ExportType::Text
                              : args[3] == "rtf" ? reports::ExportType::RichText
                              : args[3] == "docx" ? reports::ExportType::WordDocument
                                                  : reports::ExportType::Html,
                              file);
        } catch (const reports::ReportError& error) {
            std::printf("  export failed: %s\n", qPrintable(error.text()));
            return 1;
        }
        exported = QString(", %1 pages exported in %2 s, cpu %4 s (%3 MB)")
                       .arg(preview->pageCount())
                       .arg(e.elapsed() / 1000.0, 0, 'f', 2)
                       .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1)
                       .arg(cpuSeconds() - exportCpuBefore, 0, 'f', 2);
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    std::printf("%s %s: %d rows, %.2f s, cpu %.2f s%s, peak before %.0f MB, after %.0f MB\n", qPrintable(args[2]),
                qPrintable(args[3]), l->engine().count(), s, cpu, qPrintable(exported), before.ru_maxrss / 1024.0,
                after.ru_maxrss / 1024.0);
    for (const QString& m : w.prompt.texts()) std::printf("  shown: %s\n", qPrintable(m.left(200)));
    return 0;
}
