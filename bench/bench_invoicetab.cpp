// The Run Invoice tab's run against plain counting: N documents of two to
// four pages are copied into a temporary folder, the tab lists them, "Bill
// To:" picks a Gross client with every font change counted, and "Count and
// Preview Invoice" is clicked; the time runs from the click to the call that
// shows the new invoice. The same files counted the way count-docs counts
// them give the measure; each is timed three times and the best kept.
// Prints both, their ratio and the goal (the run within 1.5 times the
// counting), and the resident memory after each.
//
//   bench_invoicetab [N] [FOLDER]
#include "InvoiceBench.h"
#include "app/AppState.h"
#include "counting/DocumentCount.h"
#include "counting/InvoiceRunTab.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Settings.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::InvoiceDocuments set;
    if (!set.read(app.arguments()))
        return 1;
    const int n = set.n;
    QTemporaryDir dir;
    const QString listed = dir.path() + QStringLiteral("/docs");
    QDir().mkpath(listed);
    QStringList paths;
    for (int i = 0; i < n; ++i) {
        const QString to = listed + QLatin1Char('/') + bench::InvoiceDocuments::fileName(i);
        if (!QFile::copy(set.document(i), to)) {
            std::fprintf(stderr, "cannot copy to %s\n", qPrintable(to));
            return 1;
        }
        paths << to;
    }

    QDir().mkpath(dir.path() + QStringLiteral("/settings"));
    data::SettingsStore settings(dir.path() + QStringLiteral("/settings/Dictalyne.ini"));
    ui::ScriptedPrompt prompt;
    app::AppState state;
    state.gDatabase = data::Database::open(dir.path() + QStringLiteral("/Dictalyne.mdb"));
    state.identity = {QStringLiteral("BENCH"), QStringLiteral("1")};
    state.settings = &settings;
    state.prompt = &prompt;
    state.programFolder = dir.path();
    state.gInvoiceNumberFormat = QStringLiteral("No leading Zeros");
    bench::addGrossClient(*state.gDatabase);

    data::Recordset clients(state.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
    clients.moveFirst();
    counting::CountingState counting;
    QElapsedTimer clock;
    double shownAfter = -1;
    counting::MainScreenAccess access;
    access.clientsRecordset = [&] { return &clients; };
    access.editing = [] { return false; };
    access.showNewInvoice = [&](qint64) { shownAfter = double(clock.nsecsElapsed()) / 1e9; };
    counting::InvoiceRunTab tab(state, counting, access);
    tab.cboBilling->addItem(QStringLiteral("Bench Ltd"));
    tab.cboBilling->setCurrentText(QStringLiteral("Bench Ltd"));
    tab.cboBilling_Click();
    tab.resize(800, 600);
    tab.show();
    tab.setDirPath(listed);
    QCoreApplication::processEvents();
    if (int(tab.entries().size()) != n) {
        std::fprintf(stderr, "the tab lists %d documents, not %d\n", int(tab.entries().size()), n);
        return 1;
    }

    set.announce(paths);

    // Three rounds of each, the best of each kept: the machine may be busy.
    double counted = 1e9, shown = 1e9;
    long long sink = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        sink = bench::countLikeCountDocs(paths);
        counted = std::min(counted, double(t.nsecsElapsed()) / 1e9);

        shownAfter = -1;
        clock.start();
        tab.cmdRunInvoice_Click();
        if (shownAfter < 0) {
            std::printf("the run showed no invoice (%d prompts: %s)\n", int(prompt.shown.size()),
                        prompt.shown.empty() ? "" : qPrintable(prompt.shown.back().text));
            return 1;
        }
        shown = std::min(shown, shownAfter);
    }
    bench::printCounting(counted, n, sink);
    std::printf("Run Invoice tab, click to invoice shown: %.3f s (%.1f docs/s), resident memory %ld kB\n", shown,
                n / shown, bench::residentKb());
    bench::printRatio("tab run", shown / counted);
    return 0;
}
