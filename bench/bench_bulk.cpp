// The list commands that act on many ticked rows at once, through the lists'
// own handlers in the real main window: deleting and archiving 10,000
// ticked expenditures and 10,000 ticked payments, and deleting 10,000 ticked
// invoices. Each figure is printed
// against its goal with the processor time it took; every command runs on
// its own fresh copy of the file, so none starts from another's leftovers.
//
//   bench_bulk FILE [COMMAND...]   FILE: a file bench_lists --write made (copied, never changed)
//   COMMAND: expenditures-delete, expenditures-archive, payments-delete, payments-archive,
//            clients-delete, invoices-delete (all when none is named)
#include "BenchTiming.h"
#include "BenchWorkstation.h"

#include "app/AppState.h"
#include "app/Application.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "data/Settings.h"
#include "expenditures/GridExpenditures.h"
#include "grids/GridClients.h"
#include "invoices/GridInvoice.h"
#include "payments/GridPayment.h"
#include "program/ScreenCatalogue.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

using bench::processorMs;
using bench::Workstation;

// Ticks the first `n` rows of `table`, as a header click would.
void tick(data::Database& db, const app::AppState& s, const QString& table, int n)
{
    db.execute("UPDATE " + table + " SET [Select] = ? WHERE [Index] IN (SELECT [Index] FROM " + table
                   + " WHERE [Select] IS NULL ORDER BY [Index] LIMIT ?)",
               {s.identity.rowMark(), n});
}

int left(data::Database& db, const QString& table)
{
    return db.scalar("SELECT count(*) FROM " + table).toInt();
}

struct Command {
    const char* name;
    const char* table;
    QString screen;
    std::function<void(QWidget*)> run;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_bulk FILE [COMMAND...]\n");
        return 2;
    }
    const QString source = args[1];
    std::printf("load average %.2f, file %s, %.0f MB\n", bench::loadAverage(), qPrintable(source),
                QFileInfo(source).size() / 1048576.0);

    const std::vector<Command> commands{
        {"expenditures-delete", "Expenditures", app::screens::GridExpenditures,
         [](QWidget* w) { static_cast<expenditures::GridExpenditures*>(w)->cmdDelete_Click(); }},
        {"expenditures-archive", "Expenditures", app::screens::GridExpenditures,
         [](QWidget* w) { static_cast<expenditures::GridExpenditures*>(w)->cmdArchive_Click(); }},
        {"payments-delete", "Payments", app::screens::GridPayment,
         [](QWidget* w) { static_cast<payments::GridPayment*>(w)->cmdDelete_Click(); }},
        {"payments-archive", "Payments", app::screens::GridPayment,
         [](QWidget* w) { static_cast<payments::GridPayment*>(w)->cmdArchive_Click(); }},
        {"clients-delete", "Clients", app::screens::GridClients,
         [](QWidget* w) { static_cast<grids::GridClients*>(w)->cmdDelete_Click(); }},
        // Each deleted invoice takes its amount out of its client's later invoices and Balance.
        {"invoices-delete", "Invoices", app::screens::GridInvoice,
         [](QWidget* w) { static_cast<invoices::GridInvoice*>(w)->cmdDelete_Click(); }},
    };
    for (const Command& c : commands) {
        if (args.size() > 2 && !args.mid(2).contains(c.name)) continue;
        Workstation w(source);
        auto mdi = bench::openMainWindow(w);
        if (!mdi) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        data::Database& db = *w.state.gDatabase;
        QWidget* list = mdi->openScreen(c.screen);
        if (!list) {
            std::fprintf(stderr, "no list %s\n", qPrintable(c.screen));
            return 1;
        }
        tick(db, w.state, c.table, 10000);
        const int before = left(db, c.table);
        QElapsedTimer t;
        const double cpu = processorMs();
        t.start();
        c.run(list);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double cpuMs = processorMs() - cpu;
        const int gone = before - left(db, c.table);
        std::printf("%-22s 10,000 ticked: %9.1f ms  goal <= 300 ms %s  cpu %8.1f ms  rows gone %d\n", c.name, ms,
                    ms <= 300 ? "ok  " : "OVER", cpuMs, gone);
        std::fflush(stdout);
        mdi->screens().closeAll();
    }
    return 0;
}
