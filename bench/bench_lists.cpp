// The lists and bulk commands of a busy office's file, through the screens'
// own handlers in the real main window: program start, numeric and text
// sorts of the invoices, expenditures and payments lists, the archive move
// and the delete of 10,000 ticked invoices, and posting mode on an account
// of 10,000 expenditures. Each figure is printed against its goal, with the
// process's peak memory after each step.
//
//   bench_lists [FILE]          FILE: a file bench_lists wrote before (copied, never changed)
//   bench_lists --write FILE [SCALE] [--older]   writes the file (SCALE 1: about 88 MB; 12: about 1 GB)
//                               and ends; --older: as an earlier version left it, for a first start to update
//   bench_lists --start FILE    program start only, on a copy of FILE: the first start (which brings a
//                               file of an earlier version up to date) and the median of five more
//   bench_lists --archive FILE  the archive move only (five turns), on a copy of FILE
#include "BenchTiming.h"
#include "BenchWorkstation.h"
#include "BigFile.h"

#include "accounts/frmAccounts.h"
#include "app/AppState.h"
#include "app/Application.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/Settings.h"
#include "grids/ListBrowser.h"
#include "invoices/GridInvoice.h"
#include "program/ScreenCatalogue.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/resource.h>

using bench::medianMs;

namespace {

using bench::processorMs;
using bench::Workstation;

double peakMegabytes()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The median processor time of the last medianWith(): on a busy machine the
// wall time also counts the turns given to others and the waits for the
// disk, this only the work done.
double lastProcessorMs = 0;

void line(const char* what, double ms, double goal, const char* note = "")
{
    std::printf("%-46s %9.1f ms   goal <= %5.0f ms  %s  cpu %6.1f ms  peak %6.0f MB %s\n", what, ms, goal,
                ms <= goal ? "ok  " : "OVER", lastProcessorMs, peakMegabytes(), note);
    std::fflush(stdout);
}

// A median where each turn first runs `prepare` untimed.
double medianWith(int runs, const std::function<void()>& prepare, const std::function<void()>& timed)
{
    std::vector<double> t, cpu;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer e;
        const double c = processorMs();
        e.start();
        timed();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
        cpu.push_back(processorMs() - c);
    }
    std::sort(t.begin(), t.end());
    std::sort(cpu.begin(), cpu.end());
    lastProcessorMs = cpu[cpu.size() / 2];
    return t[t.size() / 2];
}

double programStart(Workstation& w, int runs = 5)
{
    return medianWith(
        runs, [] {},
        [&] {
            auto mdi = bench::openMainWindow(w, true);
            if (!mdi) std::fprintf(stderr, "the program did not start\n");
            QApplication::processEvents();
            if (mdi) mdi->screens().closeAll();
        });
}

grids::ListBrowser* openList(app::MainMDI& mdi, const QString& name)
{
    auto* l = dynamic_cast<grids::ListBrowser*>(mdi.openScreen(name));
    if (!l) std::fprintf(stderr, "no list %s\n", qPrintable(name));
    return l;
}

void chooseSort(grids::ListBrowser& l, const QString& column, bool numeric)
{
    l.Combo1->setCurrentIndex(l.Combo1->findText(column));
    l.Combo1_Click();
    (numeric ? l.optNumeric : l.optText)->setChecked(true);
}

// A numeric sort by `column`, each turn after a numeric sort by `other`, so
// every turn writes every row's number anew.
void numericSort(grids::ListBrowser& l, const QString& column, const QString& other, const char* what)
{
    const double ms = medianWith(
        3,
        [&] {
            chooseSort(l, other, true);
            l.cmdSort1_Click();
        },
        [&] {
            chooseSort(l, column, true);
            l.cmdSort1_Click();
        });
    char label[96];
    std::snprintf(label, sizeof label, "%s (%d rows)", what, l.engine().count());
    line(label, ms, 100);
}

void textSort(grids::ListBrowser& l, const QString& column, const char* what)
{
    bool down = false;
    const double ms = medianWith(
        3, [] {},
        [&] {
            chooseSort(l, column, false);
            down = !down;
            down ? l.cmdSort2_Click() : l.cmdSort1_Click();
        });
    char label[96];
    std::snprintf(label, sizeof label, "%s (%d rows)", what, l.engine().count());
    line(label, ms, 100);
}

// Ticks `n` rows of `table` not ticked yet, as a header click would.
void tick(data::Database& db, const app::AppState& s, const QString& table, int n)
{
    db.execute("UPDATE " + table + " SET [Select] = ? WHERE [Index] IN (SELECT [Index] FROM " + table
                   + " WHERE [Select] IS NULL ORDER BY [Index] LIMIT ?)",
               {s.identity.rowMark(), n});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    const QStringList args = app.arguments();
    std::printf("load average %.2f\n", bench::loadAverage());

    if (args.size() > 2 && args[1] == "--write") {
        QElapsedTimer t;
        t.start();
        QFile::remove(args[2]);
        const double scale = args.size() > 3 && args[3] != "--older" ? args[3].toDouble() : 1.0;
        bench::writeBigFile(args[2], bench::BigFileCounts{}.scaled(scale), args.contains("--older"));
        std::printf("wrote %s: %.0f MB in %.1f s\n", qPrintable(args[2]), QFileInfo(args[2]).size() / 1048576.0,
                    t.elapsed() / 1000.0);
        return 0;
    }

    QTemporaryDir scratch;
    QString source = args.size() > 1 && !args[1].startsWith("--") ? args[1] : args.value(2);
    if (source.isEmpty()) {
        source = scratch.path() + "/big.mdb";
        QElapsedTimer t;
        t.start();
        bench::writeBigFile(source);
        std::printf("generated the file in %.1f s\n", t.elapsed() / 1000.0);
    }
    const double megabytes = QFileInfo(source).size() / 1048576.0;
    std::printf("file %s, %.0f MB\n", qPrintable(source), megabytes);

    const bool archiveOnly = args.value(1) == "--archive";
    if (!archiveOnly) {
        Workstation empty(QString{});
        line("program start on an empty file", programStart(empty), 150);
    }
    Workstation w(source);
    char what[96];
    if (!archiveOnly) {
        // The first start brings a file an earlier version wrote up to date, once.
        const int version = data::Database::open(source, false)->scalar("PRAGMA user_version").toInt();
        std::snprintf(what, sizeof what, "first start on this file (version %d)", version);
        line(what, programStart(w, 1), version < app::kLineTotalsVersion ? 1500 : megabytes > 500 ? 1000 : 150);
    }
    std::snprintf(what, sizeof what, "program start on this file (%.0f MB)", megabytes);
    if (!archiveOnly) line(what, programStart(w), megabytes > 500 ? 1000 : 150);
    if (args.value(1) == "--start") return 0;

    auto mdi = bench::openMainWindow(w);
    if (!mdi) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    data::Database& db = *w.state.gDatabase;

    if (!archiveOnly) {
    if (auto* inv = openList(*mdi, app::screens::GridInvoice)) {
        numericSort(*inv, "SubTotal", "Invoice Number", "invoices: Numeric Sort SubTotal");
        numericSort(*inv, "Invoice Number", "SubTotal", "invoices: Numeric Sort Invoice Number");
        textSort(*inv, "Client Name", "invoices: text sort Client Name");
    }
    if (auto* exp = openList(*mdi, app::screens::GridExpenditures)) {
        numericSort(*exp, "Cost", "Check No", "expenditures: Numeric Sort Cost");
        textSort(*exp, "Category", "expenditures: text sort Category");
    }
    if (auto* pay = openList(*mdi, app::screens::GridPayment)) {
        numericSort(*pay, "Payment", "Invoice Number", "payments: Numeric Sort Payment");
    }
    if (auto* acc = dynamic_cast<accounts::frmAccounts*>(mdi->openScreen(app::screens::frmAccounts))) {
        const double ms = medianWith(
            5, [&] { if (acc->posting()) acc->cmdCancel_Click(); }, [&] { acc->cmdUpdate_Click(); });
        std::snprintf(what, sizeof what, "posting mode start (%d rows)", acc->activity()->engine().count());
        line(what, ms, 100);
        if (acc->posting()) acc->cmdCancel_Click();
    }
    }
    if (auto* inv = dynamic_cast<invoices::GridInvoice*>(openList(*mdi, app::screens::GridInvoice))) {
        const double ms = medianWith(
            archiveOnly ? 5 : 3, [&] { tick(db, w.state, "Invoices", 10000); }, [&] { inv->cmdArchive_Click(); });
        line("archive 10,000 ticked invoices", ms, 300);
    }
    if (!archiveOnly)
    if (auto* arch = dynamic_cast<invoices::GridInvoice*>(openList(*mdi, app::screens::GridInvoiceArch))) {
        const double ms = medianWith(
            3, [&] { tick(db, w.state, "InvoicesArchive", 10000); }, [&] { arch->cmdDelete_Click(); });
        line("delete 10,000 ticked archived invoices", ms, 300);
    }
    mdi->screens().closeAll();
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
