// Renders a client list of about 100 pages (Client_Summary.rpt) to PDF and
// prints the time taken and the pages per second: reading the records,
// laying out the pages and drawing them into the PDF file.
#include "data/Currency.h"
#include "data/Database.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

// Fills a temporary database with generated clients, then renders the same request three times
// through one runner and writes each result to PDF. Every round prints its own line, so a slower
// first round stays visible instead of being averaged away.
int main(int argc, char** argv)
{
    // Must come before QGuiApplication is built, which picks the platform plugin; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = data::Database::open(dir.filePath("Dictalyne.mdb"));
    // Text that is not a number becomes 0 here, and the loop then inserts nothing.
    const int clients = argc > 1 ? atoi(argv[1]) : 4850;   // about 49 clients to a page
    {
        data::Database::Transaction t(*db);
        // Balances are multiplied as qint64 because from client 17395 on the product would
        // overflow a 32-bit int.
        for (int i = 0; i < clients; ++i)
            db->execute("INSERT INTO Clients ([Client Name], Phone, [e-mail], [Billing Method], [Last Payment Date], Balance) "
                        "VALUES (?, ?, ?, ?, ?, ?)",
                        {QString("Client %1 Transcription Services").arg(i, 5, 10, QChar('0')),
                         QString("(207) 555-%1").arg(i % 10000, 4, 10, QChar('0')),
                         QString("client%1@example.com").arg(i), i % 3 ? "Gross" : "Hourly", "2024-03-15",
                         data::Currency::fromRaw(qint64(i) * 123457).toVariant()});
        t.commit();
    }
    const QString layoutFile = QCoreApplication::applicationDirPath() + "/Client_Summary.rpt";
    reports::ReportRunner runner(db);
    reports::ReportRequest r;
    // Without a layout beside the program, the source tree's copy is used; a relative __FILE__
    // resolves against the working directory.
    r.reportFile = QFile::exists(layoutFile) ? layoutFile : QFileInfo(QString(__FILE__)).absolutePath() + "/../reports/Client_Summary.rpt";
    using clock = std::chrono::steady_clock;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = clock::now();
        const reports::ReportDocument doc = runner.render(r);
        // One reading ends the layout and starts the PDF, so both parts add up to the total.
        const auto t1 = clock::now();
        reports::writePdf(doc, dir.filePath("clients.pdf"));
        const auto t2 = clock::now();
        const double layout = std::chrono::duration<double>(t1 - t0).count();
        const double pdf = std::chrono::duration<double>(t2 - t1).count();
        std::printf("client list: %d clients, %d pages; records + layout %.3f s, PDF %.3f s, total %.3f s = %.1f pages/s (PDF %.1f KB)\n",
                    clients, int(doc.pages.size()), layout, pdf, layout + pdf, doc.pages.size() / (layout + pdf),
                    QFileInfo(dir.filePath("clients.pdf")).size() / 1024.0);
    }
    return 0;
}
