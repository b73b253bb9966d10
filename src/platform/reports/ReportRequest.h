#pragma once
// One report run: every role the caller set, taken as one value when the run
// starts, so what a later caller sets on the runner never reaches a run (or a
// preview window) that has already been made.
#include <QDate>
#include <QMap>
#include <QString>

namespace reports {

// Where a run goes. The numbers are the runner's codes that callers set.
enum class Destination { Window = 0, Printer = 1, File = 2, Mail = 3 };

// Export file types, by the runner's codes.
enum class ExportType { Text = 2, RichText = 15, WordDocument = 17, Html = 22, Pdf = 31 };

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

struct ReportRequest {
    QString reportFile;             // full path of the layout file
    QString selectionFormula;       // {Table.Column} = value, joined by And/Or
    QString selectionFormula2;      // a second formula; both must hold
    QString sortField;              // "+{Table.Column}" ascending, "-{...}" descending, "" none
    Destination destination = Destination::Window;
    WindowState windowState = WindowState::Normal;
    ExportType exportType = ExportType::Text;
    QString exportFile;             // File destination: full path
    QString emailTo, emailCc, emailSubject, emailMessage;
    int marginLeft = -1;            // twips; -1 keeps the layout's own
    int marginTop = -1;
    QDate printDate;                // the date printed by the print-date formula; invalid = today
    // Reads a layout's table under another name, e.g. Invoices -> InvoicesArchive,
    // so one layout serves a table and its archive twin.
    QMap<QString, QString> tableLocations;
};

// File name extension for an export type ("txt", "rtf", "docx", "html", "pdf").
QString extensionFor(ExportType type);
// Export type of a code; false when the code is none of them.
bool exportTypeFromCode(int code, ExportType* type);

} // namespace reports
