#pragma once
// The running program's services for its list screens: the shared report
// runner, the label and mailing forms, the print-progress box, the default
// printer, the Main Screen and the help pages. Made by whoever registers a
// list screen with the main window; any part not given is reported as not
// available when a list asks for it.
#include "grids/ListServices.h"

#include <functional>

namespace app {
struct AppState;
class MainMDI;
}
namespace reports {
class ReportRunner;
}
namespace output {
class OutputServices;
}

namespace grids {

class ProgramListServices : public ListServices {
public:
    // Without an export function the list goes to ExportGridToExcel.
    using ExportFn = std::function<void(const ExportRequest&)>;
    ProgramListServices(app::AppState& state, reports::ReportRunner* runner, output::OutputServices* output,
                        ExportFn exportList = {});

    bool runReport(const ReportRequest& r, QString* error) override;
    void showMailingLabels(const QString& selection, const QString& sort) override;
    void mailClients(const QString& query, const QVariantList& params) override;
    void exportList(const ExportRequest& r) override;
    std::unique_ptr<ProgressBox> showProgress() override;
    std::unique_ptr<QPagedPaintDevice> printer(bool landscape) override;
    void showClientEntry(const QString& clientIndex, bool goTo) override;
    bool showHelp(int context) override;
    bool showInvoicePreview(const QString& table, const QString& selection) override;

private:
    app::AppState& state_;
    reports::ReportRunner* runner_;
    output::OutputServices* output_;
    ExportFn export_;
};

class GridClients;
// The clients list with the program's services, for the main window's screen registry:
//   mdi.registerScreen(screens::GridClients, [&](MainMDI& m) {
//       return grids::createGridClients(m.state(), runner, outputs, exportFn); }, "GridClientWindow");
GridClients* createGridClients(app::AppState& state, reports::ReportRunner* runner, output::OutputServices* output,
                               ProgramListServices::ExportFn exportList = {});

} // namespace grids
