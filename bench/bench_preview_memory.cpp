// What a large report preview leaves in memory once it is closed: the
// program's resident size before, with the invoices list's report of every
// invoice open in its preview, after two printouts of it each stopped by
// Cancel part way, and after the preview is closed; twice, as the second run
// shows what the first left for good. A closed preview is meant to give back
// what it held.
//
//   bench_preview_memory [FILE]    FILE: a file bench_lists wrote (copied, never
//                                  changed); without it one of 100,000 invoices
//                                  is written first
#include "BenchWorkstation.h"
#include "BigFile.h"

#include "app/Application.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "platform/help/Help.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportError.h"
#include "program/ScreenCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The resident size now, in MB.
double residentMb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / 1048576.0 : 0;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

reports::PreviewWidget* openPreview()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<reports::PreviewWidget*>(w)) return p;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir scratch;
    QString source = args.value(1);
    if (source.isEmpty()) {
        source = scratch.path() + "/big.mdb";
        bench::BigFileCounts n;
        n.payments = n.expenditures = n.archived = 0;
        n.itemsPerInvoice = 0;
        bench::writeBigFile(source, n);
    }
    platform::desktop::setOpener([](const QUrl&) { return true; });
    bench::Workstation w(source);
    for (const QFileInfo& f : QDir(DICTALYNE_SOURCE_DIR "/reports").entryInfoList({"*.rpt", "*.dsr"}))
        QFile::copy(f.filePath(), w.dir.filePath(f.fileName()));
    auto mdi = bench::openMainWindow(w);
    if (!mdi) return 1;
    auto* l = dynamic_cast<grids::ListBrowser*>(mdi->openScreen(app::screens::GridInvoice));
    if (!l) return 1;
    w.state.gDatabase->execute("UPDATE Invoices SET [Select] = ?", {w.state.identity.rowMark()});
    settle();
    const double before = residentMb();
    std::printf("resident %.0f MB before, with the invoices list open on %d rows\n", before, l->engine().count());
    // The same again: what the first run leaves for good (the fonts read at
    // the printer's resolution, the C library's own pools) is not left twice.
    for (int run = 1; run <= 2; ++run) {
        l->cmdPrint_Click();
        settle();
        reports::PreviewWidget* preview = openPreview();
        if (!preview) {
            std::printf("no preview\n");
            for (const QString& m : w.prompt.texts()) std::printf("  shown: %s\n", qPrintable(m.left(200)));
            return 1;
        }
        preview->showPage(preview->pageCount() / 2);
        settle();
        const int pages = preview->pageCount();
        const double open = residentMb();
        // Two printouts, each stopped by its Cancel a hundred pages in.
        for (int round = 0; round < 2; ++round) {
            preview->setProgress([](const QString&) { return [](int done, int) { return done < 100; }; });
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.dir.filePath("Printout.pdf"));
            try {
                preview->printTo(printer);
            } catch (const reports::ReportError& e) {
                std::printf("  printout: %s\n", qPrintable(e.text()));
            }
            settle();
        }
        const double printed = residentMb();
        // The close is timed too: giving the memory back is part of it.
        QElapsedTimer closing;
        closing.start();
        const double closingCpu = bench::processorMs();
        preview->window()->close();   // the preview window (the invoice preview's own, or the runner's)
        settle();
        const double closedMs = double(closing.nsecsElapsed()) / 1e6;
        const double closedCpuMs = bench::processorMs() - closingCpu;
        const bool gone = !openPreview();
        std::printf("run %d, %d pages: resident %.0f MB open, %.0f MB after two stopped printouts, %.0f MB once "
                    "closed (%s); the close took %.0f ms, cpu %.0f ms\n",
                    run, pages, open, printed, residentMb(), gone ? "the preview is gone" : "the preview is still there",
                    closedMs, closedCpuMs);
    }
    mdi->screens().closeAll();
    return 0;
}
