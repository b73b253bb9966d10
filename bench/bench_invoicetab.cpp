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
#include "BenchDocuments.h"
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
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args[1].toInt() : 300;
    const QString folder = args.size() > 2 ? args[2] : QStringLiteral("tools/wordproc/corpus");
    const QStringList docs = bench::threePageDocuments(folder, {QStringLiteral("*.doc")});
    if (docs.isEmpty() || n <= 0) {
        std::fprintf(stderr, "no documents of two to four pages in %s\n", qPrintable(folder));
        return 1;
    }
    QTemporaryDir dir;
    const QString listed = dir.path() + QStringLiteral("/docs");
    QDir().mkpath(listed);
    QStringList paths;
    for (int i = 0; i < n; ++i) {
        const QString to = listed + QStringLiteral("/d%1.doc").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::copy(docs[i % docs.size()], to)) {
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
    state.gDatabase->execute(
        "INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], CharactersPerLine, FontBold, "
        "FontItalic, FontUnderline, FontName, FontSize, FontValue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QStringLiteral("Bench Ltd"), QStringLiteral("Gross"), qlonglong(12500), 65, true, true, true, true, true,
         3});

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

    std::printf("%d documents (%lld distinct, 2-4 pages) from %s\n", n, (long long)docs.size(), qPrintable(folder));
    bench::countLikeCountDocs(paths.mid(0, std::min<qsizetype>(paths.size(), 20)));   // warm the font caches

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
    std::printf("counting as count-docs: %.3f s (%.1f docs/s), resident memory %ld kB (checksum %lld)\n", counted,
                n / counted, bench::residentKb(), sink);
    std::printf("Run Invoice tab, click to invoice shown: %.3f s (%.1f docs/s), resident memory %ld kB\n", shown,
                n / shown, bench::residentKb());
    const double ratio = shown / counted;
    std::printf("tab run / counting = %.2f (goal: at most 1.50) %s\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
    return 0;
}
