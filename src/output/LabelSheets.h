#pragma once
// The twelve label sheets: their names in list order, the label layout file of
// each (client labels and invoice-address labels), the geometry shown to the
// user, and the pictures of the one-label dialog with the sheet position of
// every box on them.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace output {

// The ten texts the label dialogs show for a sheet, in inches with three
// decimals and the label counts as whole numbers.
struct SheetGeometry {
    QString width, height, horizontal, vertical, top, left, bottom, right, across, down;
};

// One of the nine sheet pictures of the one-label dialog. Lengths are twips
// inside the picture's frame; positions on the paper are inches.
struct SheetPicture {
    QString frameName;          // "fm5160"
    QString boxName;            // "lbl5160" (the box array)
    int across = 0;
    int down = 0;
    int boxWidth = 0, boxHeight = 0;
    int lastColumnWidth = 0;    // the last column's box width when it differs, else 0
    QList<int> columnLefts;     // box left edges in the frame
    QList<int> rowTops;         // box top edges in the frame
    QList<double> rowInches;    // paper position of each row's top
    QList<double> columnInches; // paper position of each column's left edge
    int boxCount() const { return across * down; }
    int highestIndex() const { return boxCount() - 1; }
};

struct LabelSheet {
    QString name;               // "Avery 5160": the list entry
    QString clientReport;       // "Avery5160.rpt"
    QString invoiceReport;      // "AveryInv5160.rpt"
    SheetGeometry geometry;
    int picture = 0;            // index into labelPictures()
};

enum class LabelKind { Client, Invoice };

const QList<LabelSheet>& labelSheets();
const QList<SheetPicture>& labelPictures();
QStringList labelSheetNames();

// The sheet whose name equals the text exactly (case counts); nullptr for none.
const LabelSheet* findLabelSheet(const QString& name);

// Full path of the sheet's label layout in the program folder.
QString labelReportPath(const QString& programFolder, const LabelSheet& sheet, LabelKind kind);

// Where a box lies on the paper, in twips from the top and left edges.
struct LabelMargins {
    double top = 0;
    double left = 0;
};
// nullopt when the position is not a box of the picture.
std::optional<LabelMargins> labelMargins(const SheetPicture& picture, int position);

// A margin handed to the report engine: the nearest whole twip, a half going
// to the even neighbour.
int wholeTwips(double twips);

// The stored default sheet (group Reports, section Dictalyne).
inline const QString kDefaultMailLabelKey = "DefaultMailLabel";

} // namespace output
