#pragma once
// The running program's services for its list screens: the label and
// mailing forms and the spreadsheet export. Made by whoever registers a list
// screen with the main window; a part not given is reported as not
// available when a list asks for it.
#include "grids/ListServices.h"

#include <functional>
#include <memory>

namespace app {
struct AppState;
}
namespace output {
class OutputServices;
}

namespace grids {

class ProgramListServices : public ListServices {
public:
    // Without an export function the list goes to ExportGridToExcel.
    using ExportFn = std::function<void(const ExportRequest&)>;
    ProgramListServices(app::AppState& state, output::OutputServices* output, ExportFn exportList = {});

    void showMailingLabels(const QString& selection, const QString& sort) override;
    void mailClients(const QString& query, const QVariantList& params, const std::vector<qint64>& listOrder) override;
    void exportList(const ExportRequest& r) override;

private:
    app::AppState& state_;
    output::OutputServices* output_;
    ExportFn export_;
};

class GridClients;
// The clients list with the program's services, for the main window's screen registry.
GridClients* createGridClients(app::AppState& state, output::OutputServices* output,
                               ProgramListServices::ExportFn exportList = {});

} // namespace grids
