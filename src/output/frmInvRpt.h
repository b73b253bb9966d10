#pragma once
// The invoice preview, twice: frmInvRpt1 shows InvoiceReport1 over Invoices,
// frmInvRpt2 shows InvoiceReport2 over InvoicesArchive. The invoice layout's
// section Section3 carries the logo picture, fitted into a one-inch square.
#include "app/AppState.h"
#include "output/LogoFit.h"
#include "platform/reports/ReportDocument.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportRequest.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace reports {
class PreviewWidget;
}

namespace output {

enum class InvoiceTables { Current, Archive };

// The layout both invoice reports print with, and the names in it.
inline const QString kInvoiceLayout = "Invoices.dsr";
inline const QString kArchivedInvoiceLayout = "InvoicesArchive.dsr";
inline const QString kLogoSection = "Section3";
inline const QString kLogoObject = "Logo";

// Places the logo on a laid-out section that carries the logo picture (the
// invoice layouts' Section3, the e-mailed invoice's too): the logo the
// settings name now, measured afresh and fitted into the square, or none. A
// section without the picture is left as it is, unmeasured.
void placeInvoiceLogo(InvoiceLogo& logo, reports::SectionFormat& format);

// The invoice report object of one pair: the layout read from the program
// folder, pointed at the pair's tables, with the logo placed each time the
// logo section is laid out.
class InvoiceReport {
public:
    InvoiceReport(app::AppState& state, InvoiceLogo& logo, InvoiceTables tables);

    QString selectionFormula;
    InvoiceTables tables() const { return tables_; }

    // The run as one request: the layout file, the selection and the tables.
    reports::ReportRequest request() const;
    // Lays the invoice out; throws reports::ReportError.
    reports::ReportDocument render();
    // Counts its pages, which are then laid out as they are shown; nullptr
    // when `progress` stopped it. Throws reports::ReportError.
    std::shared_ptr<reports::PagedReport> paginate(const reports::RunProgress& progress);
    // The logo section's format step.
    void Section3_Format(reports::SectionFormat& format);

private:
    reports::EngineOptions formatOptions();

    app::AppState& state_;
    InvoiceLogo& logo_;
    InvoiceTables tables_;
};

// The preview window: caption "Invoice", a window of its own, opened
// maximised, the viewer filling it.
class frmInvRpt : public QWidget {
    Q_OBJECT
public:
    frmInvRpt(app::AppState& state, InvoiceReport& report, QWidget* parent = nullptr);

    // Runs the report with its present selection and shows it; an open
    // window shows the new run in place of the old one. False when the user
    // cancelled the run (the window shows what it showed before).
    bool LoadReport();
    reports::PreviewWidget* CRViewer1() const;
    // The error of the last load, "" when it showed the report.
    const QString& lastError() const { return error_; }

private:
    app::AppState& state_;
    InvoiceReport& report_;
    QVBoxLayout* layout_;
    QPointer<reports::PreviewWidget> viewer_;
    QString error_;
};

// Both pairs and the logo they share; one for the running program.
class InvoicePreviews {
public:
    explicit InvoicePreviews(app::AppState& state);
    ~InvoicePreviews();

    InvoiceReport& report(InvoiceTables tables) { return tables == InvoiceTables::Current ? report1_ : report2_; }
    InvoiceLogo& logo() { return logo_; }

    // Sets the selection and shows the pair's window without blocking; a
    // window still open from an earlier preview shows the new selection.
    frmInvRpt* show(InvoiceTables tables, const QString& selection);
    frmInvRpt* window(InvoiceTables tables) const;

    // Whether windows are shown (tests lay them out without showing them).
    bool showWindows = true;

private:
    app::AppState& state_;
    InvoiceLogo logo_;
    InvoiceReport report1_;
    InvoiceReport report2_;
    QPointer<frmInvRpt> window1_;
    QPointer<frmInvRpt> window2_;
};

} // namespace output
