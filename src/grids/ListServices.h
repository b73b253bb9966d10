#pragma once
// What a list screen asks of the rest of the program beyond what every screen
// asks (app::ScreenServices): the label sheets, the client mailing and the
// spreadsheet export of its rows. The program's are ProgramListServices;
// tests provide recording stand-ins. Each list screen receives one.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace grids {

// A list's rows for the spreadsheet: the grid's columns from `firstColumn`
// and the list's query, run again so every row goes out, not only the page.
struct ExportRequest {
    QStringList headers;          // every grid column's header text
    QList<int> widths;            // twips
    int firstColumn = 2;
    QString sheetName;
    QString query;
    QVariantList params;
    // A cell as the list shows it, by the column's header: the sheet takes
    // the shown text where the stored form is not the user's (empty: as stored).
    std::function<QVariant(const QString& header, const QVariant& stored)> shown;
    // The headers of the money columns shown with every decimal they keep.
    QStringList keptMoney;
    // Every row's `Index` in the order the list shows them: the sheet keeps it.
    std::vector<qint64> rowOrder;
    // Run once when the export has ended: as exportList returns, or later,
    // once the desktop's opener has started the spreadsheet program or told
    // that none is set up. Until then the list starts no second export.
    std::function<void()> ended;
};

class ListServices {
public:
    virtual ~ListServices() = default;
    virtual void showMailingLabels(const QString& selection, const QString& sort) = 0;
    // `listOrder`: the clients' Index in the order the list shows them.
    virtual void mailClients(const QString& query, const QVariantList& params, const std::vector<qint64>& listOrder) = 0;
    virtual void exportList(const ExportRequest& r) = 0;
};

} // namespace grids
