#pragma once
// Drawing laid-out pages with QPainter: the same code draws the preview, the
// printer's pages and PDF files.
#include "platform/reports/ReportDocument.h"

#include <QImage>
#include <QLocale>
#include <QPageSize>

class QPainter;
class QPrinter;
class QPagedPaintDevice;

namespace reports {

// Draws one page; the painter's coordinates must be twips of the paper.
void paintPage(QPainter& painter, const Page& page);

// Sets the device's paper to the document's page size with no margins.
void preparePagedDevice(QPagedPaintDevice& device, const QSizeF& pageTwips);

// The paper of a region: US Letter where it is the custom (the United
// States, Canada, Mexico, the Philippines and a few more of the Americas),
// A4 everywhere else. The paper a printer made without a print dialog holds
// when it is a PDF file, and the paper the preview's print dialog offers first.
QPageSize regionalPaper(const QLocale& region = QLocale());

// The paper pages go on where no print dialog chose one (a file written by
// an export, a mailed attachment): a label sheet on its own sheet, any other
// report on the region's paper (regionalPaper, as a printer made without a
// dialog holds it), turned as the page is. In twips.
QSizeF paperFor(const PageSource& pages);

// How much a page is made smaller to fit whole on the paper: 1 where it
// fits, never more.
qreal fitOnPaper(const QSizeF& page, const QSizeF& paper);

// Prints every page (or pages from..to, 1-based, 0 = all) on the printer: a
// label sheet on its own paper, any other report on the paper the printer
// holds (the print dialog's choice), drawn from the paper's top left corner
// and made smaller only where the page would not fit on it.
// Throws ReportError(PrinterFailed) when the printer cannot take the job.
void printDocument(const ReportDocument& doc, QPrinter& printer, int fromPage = 0, int toPage = 0);
// The same a page at a time: `progress` is told each page before it is drawn
// (its number among those printed, and how many); false abandons the job, a
// printer's file is removed, and false is returned.
bool printPages(const PageSource& pages, QPrinter& printer, int fromPage = 0, int toPage = 0,
                const RunProgress& progress = {});

// Ends a printer's job that was stopped part way or failed, once its painter
// has begun: the job is aborted and the PDF file it was writing into is
// removed, so nothing of it reaches the paper or stays under the chosen name.
void abandonPrintout(QPainter& painter, QPrinter& printer);

// Writes the pages as a PDF file. Throws ReportError(ExportFailed).
void writePdf(const ReportDocument& doc, const QString& path);
// The same a page at a time; false (and no file) when `progress` stopped it.
bool writePdf(const PageSource& pages, const QString& path, const RunProgress& progress = {});

// One page as an image at the given resolution (white paper).
QImage renderPage(const Page& page, qreal dpi);

} // namespace reports
