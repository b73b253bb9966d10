#pragma once
// What a list screen asks of the rest of the program: the report runner, the
// label sheets, the client mailing, the spreadsheet export, the print-progress
// box, the Main Screen and the help viewer. The main window provides the real
// ones; tests provide recording stand-ins. Each list screen receives one.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace grids {

// A preview of a report layout for the rows that a selection formula names.
struct ReportRequest {
    QString layoutPath;           // full path of the layout file
    QString selection;            // "{Clients.Select} = 'x1111'"
    bool maximised = true;
};

// A list's rows for the spreadsheet: the grid's columns from `firstColumn`
// and the list's query, run again so every row goes out, not only the page.
struct ExportRequest {
    QStringList headers;          // every grid column's header text
    QList<int> widths;            // twips
    int firstColumn = 2;
    QString sheetName;
    QString query;
    QVariantList params;
};

// The print-progress box: shown without blocking, its Cancel sets the shared cancel flag.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    virtual void setText(const QString& text) = 0;
};

class ListServices {
public:
    virtual ~ListServices() = default;
    // Returns false with an error text when the report cannot run.
    virtual bool runReport(const ReportRequest& r, QString* error) = 0;
    virtual void showMailingLabels(const QString& selection, const QString& sort) = 0;
    virtual void mailClients(const QString& query, const QVariantList& params) = 0;
    virtual void exportList(const ExportRequest& r) = 0;
    virtual std::unique_ptr<ProgressBox> showProgress() = 0;
    // The printer for a list printout; nullptr when there is none.
    virtual std::unique_ptr<QPagedPaintDevice> printer(bool landscape) = 0;
    // Shows the Main Screen on its clients tab; with an index, at that client.
    virtual void showClientEntry(const QString& clientIndex, bool goTo) = 0;
    virtual bool showHelp(int context) = 0;
    // The invoice preview of the invoices of `table` (current or archived)
    // that the selection names; false when it cannot be shown.
    virtual bool showInvoicePreview(const QString& table, const QString& selection)
    {
        Q_UNUSED(table);
        Q_UNUSED(selection);
        return false;
    }
};

} // namespace grids
