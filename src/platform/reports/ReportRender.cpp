#include "platform/reports/ReportRender.h"

#include "platform/reports/ReportEngine.h"
#include "platform/reports/PrintSpool.h"
#include "platform/reports/ReportError.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <memory>

namespace reports {

void paintPage(QPainter& p, const Page& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            p.setFont(toQFont(it.font));
            p.setPen(it.color);
            int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            // Texts are fitted to their objects when laid out; the clip only keeps
            // a stray glyph overhang inside the object.
            p.save();
            p.setClipRect(it.rect.adjusted(-20, -40, 20, 40));
            p.drawText(it.rect, flags, it.text);
            p.restore();
            break;
        }
        case PageItem::Kind::Line: {
            QPen pen(it.color, it.penWidth);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        }
        case PageItem::Kind::Box: {
            if (it.penWidth > 0) {
                QPen pen(it.color, it.penWidth);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
            } else {
                p.setPen(Qt::NoPen);
            }
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(it.rect);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case PageItem::Kind::Picture:
            p.drawImage(it.rect, it.image);
            break;
        }
    }
    p.restore();
}

void preparePagedDevice(QPagedPaintDevice& device, const QSizeF& t)
{
    // Paper sizes are given portrait with an orientation, so a landscape sheet
    // is recognised as the standard paper it is.
    const bool landscape = t.width() > t.height();
    const QSizeF pts = landscape ? QSizeF(t.height() / 20.0, t.width() / 20.0) : QSizeF(t.width() / 20.0, t.height() / 20.0);
    const QPageSize size(pts, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    // Size and orientation first: a printer that refuses zero margins still
    // takes the paper, and the pages are drawn from the paper's corner anyway.
    device.setPageSize(size);
    device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
}

QPageSize regionalPaper(const QLocale& region)
{
    switch (region.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::CostaRica:
    case QLocale::Guatemala:
    case QLocale::Panama:
    case QLocale::PuertoRico:
    case QLocale::DominicanRepublic:
    case QLocale::ElSalvador:
    case QLocale::Nicaragua:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

QSizeF paperFor(const PageSource& pages)
{
    const QSizeF page = pages.pageSize();
    if (pages.isSheet()) return page;
    // From the size the paper is defined in (A4 in millimetres, Letter in
    // inches): whole points would make A4 six twips narrower than it is.
    const QPageSize region = regionalPaper();
    const QSizeF paper = region.definitionUnits() == QPageSize::Millimeter ? region.definitionSize() * (1440.0 / 25.4)
                                                                           : region.size(QPageSize::Inch) * 1440.0;
    const bool landscape = page.width() > page.height();
    return landscape ? paper.transposed() : paper;
}

qreal fitOnPaper(const QSizeF& page, const QSizeF& paper)
{
    if (page.width() <= 0 || page.height() <= 0) return 1.0;
    return std::min({1.0, paper.width() / page.width(), paper.height() / page.height()});
}

namespace {

// Draws pages from..to (1-based, 0 = all) one at a time on a device whose
// resolution is `dpi`, with the paper's top left corner at the device's
// origin. The painter begins on the device only for the first page, so a run
// stopped before it has drawn nothing. False when `progress` stopped it.
bool drawPages(QPainter& painter, QPagedPaintDevice& device, const PageSource& pages, qreal dpi, int from, int to,
               const RunProgress& progress, const std::function<void()>& begin)
{
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, pages.pageCount()) - 1 : pages.pageCount() - 1;
    const int count = std::max(0, last - first + 1);
    for (int i = first; i <= last; ++i) {
        if (progress && !progress(i - first + 1, count)) return false;
        const Page page = pages.page(i);
        if (i == first) begin();
        else device.newPage();
        painter.save();
        painter.scale(dpi / 1440.0, dpi / 1440.0);
        paintPage(painter, page);
        painter.restore();
    }
    if (count == 0) begin();
    return true;
}

// Ends a job that was stopped part way: nothing of it is to reach the paper
// or stay on the disk.
void abandon(QPainter& painter, QPrinter* printer, const QString& file)
{
    if (printer) printer->abort();
    if (painter.isActive()) painter.end();
    if (!file.isEmpty()) QFile::remove(file);
}

} // namespace

void abandonPrintout(QPainter& painter, QPrinter& printer)
{
    abandon(painter, &printer, printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString());
}

void printDocument(const ReportDocument& doc, QPrinter& printer, int fromPage, int toPage)
{
    printPages(DocumentPages::viewOf(doc), printer, fromPage, toPage);
}

bool printPages(const PageSource& pages, QPrinter& printer, int fromPage, int toPage, const RunProgress& progress)
{
    if (!printer.isValid())
        throw ReportError(err::PrinterFailed, "No printer is available to print the report.");
    printer.setFullPage(true);
    printer.setDocName(pages.title());
    const QSizeF page = pages.pageSize();
    if (pages.isSheet()) {
        preparePagedDevice(printer, page);
    } else {
        // The printer's paper, turned as the page is.
        printer.setPageOrientation(page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    printer.setFullPage(true);
    // A page larger than the paper (a Letter page on a narrower paper, say)
    // is made smaller to fit whole; a smaller one keeps its size.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
    const qreal fit = pages.isSheet() ? 1.0 : fitOnPaper(page, paper);
    // A print queue's job is drawn into a spool file and handed to the queue
    // only once it is whole.
    std::unique_ptr<QTemporaryFile> spool;
    if (canSpool(printer)) {
        spool = std::make_unique<QTemporaryFile>(QDir::temp().filePath("dictalyne-print-XXXXXX.spool"));
        if (!spool->open())
            throw ReportError(err::PrinterFailed, QString("No temporary file is available for the printout: %1").arg(spool->errorString()));
        spool->close();
        printer.setOutputFileName(spool->fileName());
    }
    QPainter painter;
    // With the full page, the device's origin is the paper's corner.
    bool done = false;
    try {
        done = drawPages(painter, printer, pages, printer.resolution() * fit, fromPage, toPage, progress, [&] {
            if (!painter.begin(&printer))
                throw ReportError(err::PrinterFailed, QString("The printer %1 cannot print the report.").arg(printer.printerName()));
        });
    } catch (...) {
        abandon(painter, &printer, spool ? spool->fileName() : QString());
        if (spool) printer.setOutputFileName({});
        throw;
    }
    if (!done) {
        abandon(painter, &printer, spool || printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString());
        if (spool) printer.setOutputFileName({});
        return false;
    }
    const bool ended = painter.end();
    if (spool) printer.setOutputFileName({});
    if (!ended)
        throw ReportError(err::PrinterFailed, QString("The printer %1 did not finish the report.").arg(printer.printerName()));
    if (spool) submitSpooled(spool->fileName(), printer);
    return true;
}

void writePdf(const ReportDocument& doc, const QString& path)
{
    writePdf(DocumentPages::viewOf(doc), path);
}

bool writePdf(const PageSource& pages, const QString& path, const RunProgress& progress)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(err::ExportFailed, QString("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(pages.title());
    writer.setCreator("Dictalyne");
    // The paper a printout of it would take, the page drawn from its corner
    // and made smaller only where it would not fit, as on a printer.
    const QSizeF paper = paperFor(pages);
    preparePagedDevice(writer, paper);
    const qreal fit = fitOnPaper(pages.pageSize(), paper);
    QPainter painter;
    const bool done = drawPages(painter, writer, pages, writer.resolution() * fit, 0, 0, progress, [&] {
        if (!painter.begin(&writer))
            throw ReportError(err::ExportFailed, QString("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
    });
    if (!done) {
        abandon(painter, nullptr, path);
        return false;
    }
    painter.end();
    return true;
}

QImage renderPage(const Page& page, qreal dpi)
{
    const QSize px(int(page.size.width() * dpi / 1440.0 + 0.5), int(page.size.height() * dpi / 1440.0 + 0.5));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(dpi / 1440.0, dpi / 1440.0);
    paintPage(p, page);
    p.end();
    return img;
}

} // namespace reports
