/*
 * Carries a report request through to a preview window, a printer, a file or a mail attachment. A
 * run reads the layout, loads the matching records, paginates them and hands the shared page
 * source to the chosen destination. Hooks, the progress callback, the printer factory, the preview
 * host and the mailer are state of the runner, so they must be set before the run that needs them.
 * A false result means the run was stopped through progress, while failures found here are thrown
 * as ReportError.
 */
#include "platform/reports/ReportRunner.h"

#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace reports {

ReportRunner::ReportRunner(std::shared_ptr<data::Database> db, QObject* parent) : QObject(parent), db_(std::move(db)) {}

ReportRunner::~ReportRunner() = default;

void ReportRunner::setAction(int action)
{
    // Any code other than 1 is ignored.
    if (action == 1) run();
}

void ReportRunner::setSectionFormatHook(const QString& sectionName, SectionFormatHook hook)
{
    // One hook is kept per section name, so setting a second replaces the first. Reports take a
    // copy of the hooks when they are made, and later changes do not reach them.
    hooks_[sectionName] = std::move(hook);
}

void ReportRunner::clearSectionFormatHook(const QString& sectionName)
{
    hooks_.remove(sectionName);
}

// Lays the whole report out in one go, without progress or cancelling. The layout is read before
// the database is checked, so an unreadable layout is reported first.
ReportDocument ReportRunner::render(const ReportRequest& request) const
{
    const Layout layout = readLayout(request.reportFile);
    if (!db_) throw ReportError(err::NoDatabase, "The report cannot be made: no database is open.");
    const ReportRecords records = loadRecords(*db_, layout, request);
    EngineOptions options;
    options.printDate = request.printDate;
    options.marginLeft = request.marginLeft;
    options.marginTop = request.marginTop;
    options.hooks = hooks_;
    return layoutReport(layout, records, options);
}

// Null means that progress stopped the run, either while reading records or while counting pages;
// callers must test for it before using the pages.
std::shared_ptr<PagedReport> ReportRunner::paginate(const ReportRequest& request, const RunProgress& progress) const
{
    Layout layout = readLayout(request.reportFile);
    if (!db_) throw ReportError(err::NoDatabase, "The report cannot be made: no database is open.");
    // The progress shows from the first read: a large selection takes a while to read.
    std::optional<ReportRecords> records = loadRecords(*db_, layout, request, progress);
    if (!records) return nullptr;
    EngineOptions options;
    options.printDate = request.printDate;
    options.marginLeft = request.marginLeft;
    options.marginTop = request.marginTop;
    options.hooks = hooks_;
    // The layout and records are moved into the report, so neither local may be used after this
    // line.
    auto report = std::make_shared<PagedReport>(std::move(layout), std::move(*records), std::move(options));
    if (!report->paginate(progress)) return nullptr;
    return report;
}

namespace {

// Keeps only characters that are plain in a file name: "Sales: Q1/Q2" becomes "Sales Q1Q2". Path
// separators go too, so the attachment stays inside its temporary folder. A title with nothing
// left becomes "Report".
QString attachmentBaseName(const QString& title)
{
    QString n = title;
    n.replace(QRegularExpression("[^A-Za-z0-9 _.-]"), "");
    n = n.trimmed();
    return n.isEmpty() ? QString("Report") : n;
}

} // namespace

// Passes the outcome through unchanged and delivers the report's notices only when it is true, so
// a stopped run gives none.
bool ReportRunner::told(bool made, const PagedReport& pages) const
{
    if (made && notice_)
        for (const QString& text : pages.notices()) notice_(text);
    return made;
}

bool ReportRunner::run(const ReportRequest& request)
{
    auto stage = [this](const QString& name) { return progress_ ? progress_(name) : RunProgress(); };
    // Every destination counts the pages once and then lays each page out as
    // it is shown, printed or written, so no run holds the whole report.
    switch (request.destination) {
    case Destination::Window: {
        const std::shared_ptr<PagedReport> pages = paginate(request, stage(kLayingOutStage));
        if (!pages) return false;   // cancelled: no preview
        // The preview shares ownership of the pages because it goes on needing them after this
        // call returns.
        auto* preview = new PreviewWidget(std::shared_ptr<const PageSource>(pages));
        preview->setWindowTitle(pages->title());
        preview->setProgress(progress_);
        lastPreview_ = preview;
        if (host_) {
            host_(preview, request);
        } else {
            // With no host and no parent, closing the window is what frees it.
            preview->setAttribute(Qt::WA_DeleteOnClose);
            switch (request.windowState) {
            case WindowState::Maximized: preview->showMaximized(); break;
            case WindowState::Minimized: preview->showMinimized(); break;
            case WindowState::Normal: preview->resize(900, 1000); preview->show(); break;
            }
        }
        emit previewCreated(preview);
        return told(true, *pages);
    }
    case Destination::Printer: {
        std::unique_ptr<QPrinter> printer;
        // The printer is obtained before pagination, so a missing one fails before any records are
        // read.
        if (printerFactory_) {
            printer = printerFactory_();
        } else {
            if (QPrinterInfo::availablePrinters().isEmpty())
                throw ReportError(err::PrinterFailed, "No printer is installed to print the report.");
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        }
        if (!printer) throw ReportError(err::PrinterFailed, "No printer is available to print the report.");
        const std::shared_ptr<PagedReport> pages = paginate(request, stage(kLayingOutStage));
        if (!pages) return false;   // cancelled before anything was printed
        return told(printPages(*pages, *printer, 0, 0, stage(kPrintingStage)), *pages);
    }
    case Destination::File: {
        // Trimming serves only this check; the path is used as given.
        if (request.exportFile.trimmed().isEmpty())
            throw ReportError(err::ExportFailed, "No export file has been named for the report.");
        const std::shared_ptr<PagedReport> pages = paginate(request, stage(kLayingOutStage));
        return pages && told(exportPages(*pages, request.exportType, request.exportFile, stage(kExportingStage)), *pages);
    }
    case Destination::Mail: {
        if (!mail_) throw ReportError(err::MailFailed, "No e-mail program is set up to send the report.");
        const std::shared_ptr<PagedReport> pages = paginate(request, stage(kLayingOutStage));
        if (!pages) return false;
        // The folder and the attachment are deleted when this case ends, so send must have
        // finished with the file by the time it returns.
        QTemporaryDir dir;
        if (!dir.isValid()) throw ReportError(err::ExportFailed, "No temporary folder is available for the e-mail attachment.");
        MailMessage m;
        m.to = request.emailTo;
        m.cc = request.emailCc;
        m.subject = request.emailSubject;
        m.body = request.emailMessage;
        m.attachmentName = attachmentBaseName(pages->title()) + "." + extensionFor(request.exportType);
        m.attachmentPath = dir.filePath(m.attachmentName);
        // A stopped attachment sends nothing.
        if (!exportPages(*pages, request.exportType, m.attachmentPath, stage(kExportingStage))) return false;
        try {
            mail_->send(m);
        } catch (const ReportError&) {
            // Rethrown as it is to keep its own error code; other standard exceptions become
            // MailFailed.
            throw;
        } catch (const std::exception& e) {
            throw ReportError(err::MailFailed, QString("The report could not be sent by e-mail: %1").arg(QString::fromUtf8(e.what())));
        }
        return told(true, *pages);
    }
    }
    // Reached only when the destination holds a value outside the enum.
    return false;
}

} // namespace reports
