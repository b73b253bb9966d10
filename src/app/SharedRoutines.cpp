#include "app/SharedRoutines.h"

#include "app/ScreenServices.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextDocument>
#include <memory>

namespace app {

namespace {

// The locale's format with a four-digit year where it has two, so that both
// "1/2/04" and "1/2/2004" read.
QStringList withYearVariants(const QString& format)
{
    QStringList out{format};
    if (format.contains("yyyy")) {
        QString two = format;
        out << two.replace("yyyy", "yy");
    } else if (format.contains("yy")) {
        QString four = format;
        out << four.replace("yy", "yyyy");
    }
    return out;
}

} // namespace

DateEntry parseDateEntry(const QString& input)
{
    DateEntry e;
    const QString text = input.trimmed();
    if (text.isEmpty()) return e;
    const QLocale loc;

    QStringList dateFormats;
    for (auto f : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat})
        dateFormats << withYearVariants(loc.dateFormat(f));
    dateFormats << "yyyy-MM-dd";
    QStringList timeFormats;
    for (auto f : {QLocale::ShortFormat, QLocale::LongFormat})
        timeFormats << loc.timeFormat(f);
    timeFormats << "H:mm" << "H:mm:ss" << "h:mm AP" << "h:mm:ss AP" << "h:mmAP" << "h AP";
    timeFormats.removeDuplicates();
    dateFormats.removeDuplicates();

    for (const QString& f : dateFormats) {
        const QDate d = loc.toDate(text, f);
        if (d.isValid()) { e.ok = true; e.date = d; return e; }
        // A date followed by a time.
        for (const QString& t : timeFormats) {
            const QDateTime dt = loc.toDateTime(text, f + " " + t);
            if (dt.isValid()) { e.ok = true; e.date = dt.date(); e.time = dt.time(); return e; }
        }
    }
    for (const QString& t : timeFormats) {
        const QTime tm = loc.toTime(text, t);
        if (tm.isValid()) { e.ok = true; e.time = tm; return e; }
    }
    return e;
}

void CheckDateEntry(AppState& state)
{
    if (state.gDateEntry.isEmpty()) return;
    if (!parseDateEntry(state.gDateEntry).ok) state.gDateCheck = "Hold";
}

void ShowStatusMessage(AppState& state, const QString& text)
{
    if (state.services) state.services->setStatusText(1, text);
}

bool ShowHelpPage(AppState& state, int context)
{
    if (state.services && state.services->showHelp(context)) return true;
    if (state.prompt)
        state.prompt->error("Unable to find the Help Topic. If the problem persists, then copy the Dictalyne.chm file "
                            "from the Dictalyne CD to the Dictalyne application folder on your hard drive.");
    return false;
}

int PrintRichText(const QTextDocument& document, QPrinter& printer, int left, int top, int right, int bottom)
{
    // The painter's origin is the paper's corner, so the margins are measured
    // from the paper's edges whatever the printer's unprintable border.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;

    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF body(left * dpiX / 1440.0, top * dpiY / 1440.0,
                      paper.width() - (left + right) * dpiX / 1440.0,
                      paper.height() - (top + bottom) * dpiY / 1440.0);
    if (body.width() <= 0 || body.height() <= 0) {
        painter.end();
        return 0;
    }

    std::unique_ptr<QTextDocument> doc(document.clone());
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    // Paged layout: lines that do not fit move to the next page whole.
    doc->setPageSize(body.size());
    const int pages = std::max(1, doc->pageCount());

    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer.newPage();
        painter.save();
        painter.translate(body.left(), body.top() - page * body.height());
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.end();
    return pages;
}

} // namespace app
