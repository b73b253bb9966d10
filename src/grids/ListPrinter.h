#pragma once
// The list printout: every row of a list, in its order, as a table drawn page
// by page under a copy of the header row, with an optional caption. It lets
// pending events run once per row so the progress box's Cancel is served.
#include "grids/ListEngine.h"
#include "app/ScreenServices.h"

#include <functional>

class QPagedPaintDevice;

namespace grids {

struct ListPrintout {
    QStringList headers;          // the list grid's header row
    QList<int> widths;            // twips, the list grid's widths
    QString caption;
    bool landscape = false;
};

enum class PrintResult { Printed, Cancelled };

// Draws the list onto the device. `progress` may be null; `cancelled` is the
// shared cancel flag, read (and cleared) once per row after `pump` ran.
// Throws std::exception on a failure of the device or the data. A printout
// cancelled or failed part way is abandoned: a printer's job is aborted and
// the PDF file it was writing removed, as a cancelled export leaves none.
PrintResult printList(ListEngine& engine, const ListPrintout& job, QPagedPaintDevice& device, app::ProgressBox* progress,
                      bool& cancelled, const std::function<void()>& pump);

} // namespace grids
