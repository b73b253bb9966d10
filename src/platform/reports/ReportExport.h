#pragma once
// Exports of laid-out pages, written a page at a time. Text, rich text and
// the word-processor document walk the pages row by row (items that share a
// line become one line, their places kept with spaces or tab stops); HTML
// keeps every item where it lies on the page; PDF draws the pages.
#include "platform/reports/ReportDocument.h"
#include "platform/reports/ReportRequest.h"

#include <QByteArray>
#include <QString>

namespace reports {

// Plain text: one character column per typical character advance of the
// document's fonts (120 twips for 10-point fixed pitch), one line per row of
// items, pages parted by two blank lines.
QString exportText(const ReportDocument& doc);
QByteArray exportRtf(const ReportDocument& doc);
QString exportHtml(const ReportDocument& doc);
// A Word document (.docx, Office Open XML) that word processors open.
QByteArray exportDocx(const ReportDocument& doc);

// Writes the export to `path`; throws ReportError(ExportFailed) when it cannot.
void exportDocument(const ReportDocument& doc, ExportType type, const QString& path);
// The same a page at a time, so only one page is held: `progress` is told each
// page before it is written (its number, and how many). False when `progress`
// stopped it; a stopped or failed export leaves no file of its own behind
// (a file already of that name stays as it was, PDF apart).
bool exportPages(const PageSource& pages, ExportType type, const QString& path, const RunProgress& progress = {});

} // namespace reports
