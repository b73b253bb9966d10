#pragma once
// The report runner: one object whose roles the printing callers set (layout
// file, selection formulas, sort field, destination, export, e-mail fields,
// margins) and then run. Every role keeps its value until a caller sets it
// again; a run takes all of them at once as a ReportRequest, so nothing set
// afterwards reaches a run already made. A run that cannot be made throws
// ReportError at the call that starts it.
#include "data/Database.h"
#include "platform/reports/MailSender.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportRequest.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QPrinter;

namespace reports {



class ReportRunner : public QObject {
    Q_OBJECT
public:
    explicit ReportRunner(std::shared_ptr<data::Database> db = {}, QObject* parent = nullptr);
    ~ReportRunner() override;

    void setDatabase(std::shared_ptr<data::Database> db) { db_ = std::move(db); }
    const std::shared_ptr<data::Database>& database() const { return db_; }

    // ---- roles
    void setReportFileName(const QString& path) { r_.reportFile = path; }
    QString reportFileName() const { return r_.reportFile; }
    void setSelectionFormula(const QString& f) { r_.selectionFormula = f; }
    QString selectionFormula() const { return r_.selectionFormula; }
    void setSelectionFormula2(const QString& f) { r_.selectionFormula2 = f; }
    QString selectionFormula2() const { return r_.selectionFormula2; }
    // Entry 0 of the sort fields: "+{Table.Column}", "-{Table.Column}" or "".
    void setSortField(const QString& f) { r_.sortField = f; }
    QString sortField() const { return r_.sortField; }
    void setDestination(Destination d) { r_.destination = d; }
    Destination destination() const { return r_.destination; }
    void setWindowState(WindowState s) { r_.windowState = s; }
    WindowState windowState() const { return r_.windowState; }
    void setExportType(ExportType t) { r_.exportType = t; }
    ExportType exportType() const { return r_.exportType; }
    void setExportFileName(const QString& path) { r_.exportFile = path; }
    QString exportFileName() const { return r_.exportFile; }
    void setEmailTo(const QString& s) { r_.emailTo = s; }
    QString emailTo() const { return r_.emailTo; }
    void setEmailCc(const QString& s) { r_.emailCc = s; }
    QString emailCc() const { return r_.emailCc; }
    void setEmailSubject(const QString& s) { r_.emailSubject = s; }
    QString emailSubject() const { return r_.emailSubject; }
    void setEmailMessage(const QString& s) { r_.emailMessage = s; }
    QString emailMessage() const { return r_.emailMessage; }
    // Twips; -1 keeps the layout's own margin. Callers hand whole 16-bit twips.
    void setMarginLeft(int twips) { r_.marginLeft = twips; }
    int marginLeft() const { return r_.marginLeft; }
    void setMarginTop(int twips) { r_.marginTop = twips; }
    int marginTop() const { return r_.marginTop; }
    void setPrintDate(const QDate& d) { r_.printDate = d; }
    void setTableLocation(const QString& alias, const QString& table) { r_.tableLocations[alias] = table; }
    void clearTableLocations() { r_.tableLocations.clear(); }
    // The run switch: list screens raise it around their runs. It marks the
    // runner as busy for a caller that asks (isRunning); output is not changed by it.
    void setRunning(bool on) { running_ = on; }
    bool isRunning() const { return running_; }
    // Action 1 runs the report with the roles as they are now; other values do nothing.
    void setAction(int action);

    // The roles as one value.
    ReportRequest request() const { return r_; }
    // False when the user stopped the run at its progress (no preview shown,
    // nothing printed, no file written, no mail sent).
    bool run() { return run(request()); }
    bool run(const ReportRequest& request);

    // Reads the layout and its records and lays out the pages (no destination).
    ReportDocument render(const ReportRequest& request) const;
    // The same, the pages counted and then laid out as they are asked for;
    // nullptr when `progress` stopped the count.
    std::shared_ptr<PagedReport> paginate(const ReportRequest& request, const RunProgress& progress = {}) const;

    // ---- services
    void setMailSender(MailSender* sender) { mail_ = sender; }
    // The preview window's host: the main window puts the widget into a child
    // window. Without a host the widget is shown as a window of its own.
    using PreviewHost = std::function<void(PreviewWidget* preview, const ReportRequest& request)>;
    void setPreviewHost(PreviewHost host) { host_ = std::move(host); }
    // Makes the printer of a printer run; by default the system's default printer.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    void setPrinterFactory(PrinterFactory f) { printerFactory_ = std::move(f); }
    // The progress of a long run: the program shows it and its Cancel. Each
    // stage of a run (laying out, printing, exporting) asks for one and tells
    // it "done of total"; its text says which stage it is.
    using ProgressFactory = StageProgress;
    void setProgressFactory(ProgressFactory f) { progress_ = std::move(f); }
    // Told, once for each, what the user must know about a report that was
    // made all the same (a total past the largest amount, printed "###"),
    // once the preview shows or the printout, file or mail is made.
    using NoticeHandler = std::function<void(const QString& text)>;
    void setNoticeHandler(NoticeHandler h) { notice_ = std::move(h); }
    // A callback run each time a section of this name is laid out (any layout).
    void setSectionFormatHook(const QString& sectionName, SectionFormatHook hook);
    void clearSectionFormatHook(const QString& sectionName);

    // The preview window of the last window run, while it is open.
    PreviewWidget* lastPreview() const { return lastPreview_; }

signals:
    void previewCreated(reports::PreviewWidget* preview);

private:
    bool told(bool made, const PagedReport& pages) const;

    std::shared_ptr<data::Database> db_;
    ReportRequest r_;
    bool running_ = false;
    MailSender* mail_ = nullptr;
    PreviewHost host_;
    PrinterFactory printerFactory_;
    ProgressFactory progress_;
    NoticeHandler notice_;
    QMap<QString, SectionFormatHook> hooks_;
    QPointer<PreviewWidget> lastPreview_;
};

} // namespace reports
