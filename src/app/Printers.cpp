/*
 * Settles on the installed default printer or else a PDF file, sets the orientation on either, and
 * hands the caller sole ownership of the result.
 */
#include "app/Printers.h"

#include "platform/reports/ReportRender.h"
#include "ui/Prompt.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace app {

std::unique_ptr<QPrinter> choosePrinter(ui::Prompt* prompt, const QString& folder, bool landscape)
{
    std::unique_ptr<QPrinter> p;
    // Both are asked, since printers can be installed with none of them set as the default.
    if (!QPrinterInfo::availablePrinters().isEmpty() && !QPrinterInfo::defaultPrinter().isNull()) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else {
        if (!prompt) return nullptr;
        QString path = prompt->saveFile("No printer is installed: save the printout as a PDF file",
                                        QDir(folder).filePath("Printout.pdf"), "PDF (*.pdf)");
        if (path.isEmpty()) return nullptr;
        // "June" becomes "June.pdf", while "June.PDF" stays as typed.
        if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(path);
        // A file has no paper of its own: the region's, as the user would print it.
        p->setPageSize(reports::regionalPaper());
    }
    p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Both branches end here, so nullptr can also mean an unusable printer, not only a declined
    // file.
    if (!p->isValid()) return nullptr;
    return p;
}

} // namespace app
