#include "grids/ProgramListServices.h"

#include "app/AppState.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "app/frmProgress.h"
#include "grids/GridClients.h"
#include "output/OutputServices.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRunner.h"
#include "platform/help/Help.h"
#include "platform/spreadsheet/ExportGridToExcel.h"

#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace grids {

namespace {
class ProgressAdapter : public ProgressBox {
public:
    ProgressAdapter(app::AppState& state, QWidget* parent) : box_(state, parent) { box_.showCentred(); }
    void setText(const QString& text) override
    {
        box_.lblProgress->setText(text);
        box_.lblProgress->repaint();
    }

private:
    app::frmProgress box_;
};
} // namespace

ProgramListServices::ProgramListServices(app::AppState& state, reports::ReportRunner* runner,
                                         output::OutputServices* output, ExportFn exportList)
    : state_(state), runner_(runner), output_(output), export_(std::move(exportList))
{
}

bool ProgramListServices::runReport(const ReportRequest& r, QString* error)
{
    if (!runner_) {
        if (error) *error = "The report engine is not available.";
        return false;
    }
    runner_->setRunning(true);
    bool ok = true;
    try {
        runner_->setSelectionFormula(r.selection);
        runner_->setReportFileName(r.layoutPath);
        runner_->setWindowState(r.maximised ? reports::WindowState::Maximized : reports::WindowState::Normal);
        runner_->setDestination(reports::Destination::Window);
        runner_->setAction(1);
    } catch (const reports::ReportError& e) {
        if (error) *error = e.text();
        ok = false;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        ok = false;
    }
    runner_->setRunning(false);
    return ok;
}

void ProgramListServices::showMailingLabels(const QString& selection, const QString& sort)
{
    state_.gMailLabelSelection = selection;
    state_.gMailLabelSort = sort;
    if (output_) output_->showMailingLabels(selection, sort);
    else if (state_.prompt) state_.prompt->error("Mailing labels are not available.");
}

void ProgramListServices::mailClients(const QString& query, const QVariantList& params)
{
    if (output_) output_->mailClients(query, params);
    else if (state_.prompt) state_.prompt->error("E-mail is not available.");
}

void ProgramListServices::exportList(const ExportRequest& r)
{
    if (export_) {
        export_(r);
        return;
    }
    // The export reports its own failures.
    platform::spreadsheet::ExportGridToExcel(state_.gDatabase.get(), state_.prompt, r.headers, r.sheetName, r.firstColumn, r.query, r.params);
}

std::unique_ptr<ProgressBox> ProgramListServices::showProgress()
{
    return std::make_unique<ProgressAdapter>(state_, state_.mainWindow);
}

std::unique_ptr<QPagedPaintDevice> ProgramListServices::printer(bool landscape)
{
    if (QPrinterInfo::defaultPrinter().isNull()) return nullptr;
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!p->isValid()) return nullptr;
    return p;
}

void ProgramListServices::showClientEntry(const QString& clientIndex, bool goTo)
{
    bool ok = false;
    const qint64 index = clientIndex.toLongLong(&ok);
    if (goTo && ok) state_.goToClient = app::GoToClient{index};
    if (!state_.mainWindow) return;
    state_.mainWindow->openScreen(app::screens::frmMainScreen);
    state_.mainWindow->setMainScreenTab(2);
}

bool ProgramListServices::showHelp(int context)
{
    // The list shows the failure itself.
    const QString page = platform::help::pagePath(state_.programFolder, context);
    if (page.isEmpty()) return false;
    return platform::desktop::open(QUrl::fromLocalFile(page));
}

bool ProgramListServices::showInvoicePreview(const QString& table, const QString& selection)
{
    if (!output_) return false;
    output_->showInvoicePreview(table == QLatin1String("InvoicesArchive") ? output::InvoiceTables::Archive
                                                                          : output::InvoiceTables::Current,
                                selection);
    return true;
}

GridClients* createGridClients(app::AppState& state, reports::ReportRunner* runner, output::OutputServices* output,
                               ProgramListServices::ExportFn exportList)
{
    auto* g = new GridClients(state, nullptr);
    g->adoptServices(std::make_unique<ProgramListServices>(state, runner, output, std::move(exportList)));
    return g;
}

} // namespace grids
