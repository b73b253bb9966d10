#include "grids/ProgramListServices.h"

#include "app/AppState.h"
#include "app/OutputProgress.h"
#include "app/SharedRoutines.h"
#include "grids/GridClients.h"
#include "output/OutputServices.h"
#include "platform/spreadsheet/ExportGridToExcel.h"

#include <QDir>
#include <QFileInfo>

namespace grids {

ProgramListServices::ProgramListServices(app::AppState& state, output::OutputServices* output, ExportFn exportList)
    : state_(state), output_(output), export_(std::move(exportList))
{
}

void ProgramListServices::showMailingLabels(const QString& selection, const QString& sort)
{
    state_.gMailLabelSelection = selection;
    state_.gMailLabelSort = sort;
    if (output_) output_->showMailingLabels(selection, sort);
    else if (state_.prompt) state_.prompt->error("Mailing labels are not available.");
}

void ProgramListServices::mailClients(const QString& query, const QVariantList& params,
                                      const std::vector<qint64>& listOrder)
{
    if (output_) output_->mailClients(query, params, listOrder);
    else if (state_.prompt) state_.prompt->error("E-mail is not available.");
}

void ProgramListServices::exportList(const ExportRequest& r)
{
    if (export_) {
        export_(r);
        if (r.ended) r.ended();
        return;
    }
    // The export reports its own failures; where the workbook went is told
    // in the status bar, beside the workbook the spreadsheet shows.
    platform::spreadsheet::ExportOptions options;
    options.shownAs = r.shown;
    options.keptMoney = r.keptMoney;
    options.rowOrder = r.rowOrder;
    options.openingEnded = r.ended;
    // A long list shows its rows going out, and Cancel leaves no workbook.
    app::OutputProgress progress(state_);
    options.progress = [&progress](int written, int total) {
        return progress.step([&] { return QString("Exporting Row %1 of %2 Rows.").arg(written).arg(total); });
    };
    const auto done = platform::spreadsheet::ExportGridToExcel(state_.gDatabase.get(), state_.prompt, r.headers,
                                                               r.sheetName, r.firstColumn, r.query, r.params, options);
    // The workbook's name shows whole beside the other panels; its folder
    // gives way in its middle where the panel is too narrow.
    if (done.ok) {
        const QString path = QDir::toNativeSeparators(done.path);
        app::ShowStatusMessage(state_, "Spreadsheet saved as " + path, path);
    }
    // The earlier workbook's line would read as this export's outcome.
    else if (!done.cancelled) app::ShowStatusMessage(state_, QString());
    if (!done.opening && r.ended) r.ended();
}

GridClients* createGridClients(app::AppState& state, output::OutputServices* output,
                               ProgramListServices::ExportFn exportList)
{
    auto* g = new GridClients(state, nullptr);
    g->adoptServices(std::make_unique<ProgramListServices>(state, output, std::move(exportList)));
    return g;
}

} // namespace grids
