// The report engine's word wrap of one long word (a pasted link, a row of
// dashes): the wrap alone of words of 2,000 to 100,000 characters into an
// invoice comment's box, and the preview of an invoice whose comment is one
// 100,000-character word, beside one of 100,000 characters with spaces. The
// seconds should grow with the length, not with its square.
#include "BenchTiming.h"

#include "data/Currency.h"
#include "data/Database.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportRunner.h"
#include "platform/reports/TextWrap.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString word(int length)
{
    QString s;
    s.reserve(length);
    for (int i = 0; s.size() < length; ++i) s += QString("segment%1/").arg(i);
    s.truncate(length);
    return s;
}

QString words(int length)
{
    QString s = word(length);
    for (int i = 9; i < s.size(); i += 10) s[i] = ' ';
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The wrap alone, in the e-mail invoice's comment font and box.
    reports::FontSpec spec;
    spec.family = "Arial";
    spec.size = 9;
    const QFontMetricsF fm(reports::toQFont(spec));
    const reports::TextAdvance advance = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    for (const int length : {2000, 10000, 100000}) {
        const QString w = word(length);
        int lines = 0;
        const double ms = bench::medianMs(3, [&] { lines = int(reports::wrapWords(w, advance, 5600).size()); });
        std::printf("wrap of one word of %6d characters: %5d lines in %8.1f ms\n", length, lines, ms);
    }

    // The preview of an invoice whose comment is one long word, and one with spaces.
    QTemporaryDir dir;
    auto db = data::Database::open(dir.filePath("Dictalyne.mdb"));
    const auto money = [](const char* t) { return data::Currency::parse(t)->toVariant(); };
    db->execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Adams Medical Group', ?)", {money("100")});
    const qint64 client = db->lastInsertId();
    const QString layoutFolder = QString(DICTALYNE_SOURCE_DIR) + "/reports/";
    for (const auto& [what, comment] : {std::pair{"one word", word(100000)}, std::pair{"words", words(100000)}}) {
        db->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], SubTotal, "
                    "[Current Balance], Comment) VALUES (?, '2024-04-02', ?, 'Adams Medical Group', ?, ?, ?)",
                    {QString("2024-%1").arg(what), client, money("100"), money("100"), comment});
        const qint64 invoice = db->lastInsertId();
        reports::ReportRunner runner(db);
        for (const char* layout : {"e-Invoice.rpt", "m-Invoice.rpt"}) {
            reports::ReportRequest r;
            r.reportFile = layoutFolder + layout;
            r.selectionFormula = QString("{Invoices.Index} = %1").arg(invoice);
            int pages = 0;
            const double ms = bench::medianMs(3, [&] { pages = int(runner.render(r).pages.size()); });
            std::printf("%-13s preview, comment of 100,000 characters as %-8s: %3d pages in %8.1f ms\n", layout, what,
                        pages, ms);
        }
    }
    return 0;
}
