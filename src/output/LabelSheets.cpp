/*
 * Holds the fixed tables of label sheets and answers lookups on them. A sheet found by name leads
 * through its picture number to an entry of labelPictures; labelMargins turns a box position on
 * that entry into paper margins, and wholeTwips rounds such a margin. Both tables are built on
 * first call and never change afterwards, so references and pointers into them stay good for the
 * rest of the run.
 */
#include "output/LabelSheets.h"

#include <cmath>

namespace output {

namespace {

// The first gap is 95 twips and the others are 90, so 375 stands outside the loop. The loop adds
// 19 tops, 470 to 2090, which makes the 20 rows of the picture.
QList<int> rows5267()
{
    QList<int> r{375};
    for (int top = 470; top <= 2090; top += 90) r << top;
    return r;
}

// Row 0 gives 0.5 and row 19 gives 10.0.
QList<double> inches5267()
{
    QList<double> r;
    for (int row = 0; row < 20; ++row) r << 0.5 + 0.5 * row;
    return r;
}

// The lists need one entry for each row of the pictures that use them (10, 7 or 5), since
// labelMargins indexes the inches by row number.
const QList<int> kRows10{380, 550, 730, 900, 1080, 1250, 1430, 1600, 1780, 1960};
const QList<int> kRows7{420, 665, 900, 1145, 1380, 1625, 1865};
const QList<int> kRows5{420, 750, 1080, 1410, 1740};
const QList<double> kInches10{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5};
const QList<double> kInches5{0.5, 2.5, 4.5, 6.5, 8.5};

// Picture indexes, in the order the one-label dialog tests them.
enum Pic { P5160, P5161, P5162, P5163, P5267, P5660, P5662, P5663, PJ8159 };

} // namespace

// The entries must follow the order of Pic, because LabelSheet::picture is a plain index: P5267 is
// 4 and has to find the fifth entry. The first call copies the constants above, so it must not
// come before this file's globals are constructed.
const QList<SheetPicture>& labelPictures()
{
    static const QList<SheetPicture> pictures{
        {"fm5160", "lbl5160", 3, 10, 465, 195, 0, {220, 680, 1130}, kRows10, kInches10, {0.188, 2.938, 5.688}},
        {"fm5161", "lbl5161", 2, 10, 690, 195, 0, {220, 900}, kRows10, kInches10, {0.156, 4.344}},
        {"fm5162", "lbl5162", 2, 7, 690, 255, 0, {220, 900}, kRows7,
         {0.833, 2.166, 3.499, 4.832, 6.165, 7.498, 8.831}, {0.156, 4.344}},
        {"fm5163", "lbl5163", 2, 5, 690, 340, 0, {220, 900}, kRows5, kInches5, {0.156, 4.344}},
        {"fm5267", "lbl5267", 4, 20, 345, 100, 0, {240, 570, 900, 1230}, rows5267(), inches5267(),
         {0.281, 2.344, 4.407, 6.47}},
        {"fm5660", "lbl5660", 3, 10, 510, 195, 500, {160, 660, 1150}, kRows10, kInches10, {0.156, 2.833, 5.666}},
        {"fm5662", "lbl5662", 2, 7, 750, 255, 0, {160, 900}, kRows7,
         {0.835, 2.168, 3.5, 4.834, 6.167, 7.5, 8.833}, {0.156, 4.25}},
        {"fm5663", "lbl5663", 2, 5, 750, 340, 0, {160, 900}, kRows5, kInches5, {0.156, 4.25}},
        {"fmJ8159", "lblJ8159", 3, 8, 440, 240, 0, {220, 690, 1150},
         {390, 600, 810, 1020, 1250, 1470, 1700, 1920}, {0.54, 1.87, 3.2, 4.53, 5.86, 7.19, 8.52, 9.85},
         {0.25, 2.88, 5.51}},
    };
    return pictures;
}

// Avery 5260, 5261 and 5262 share geometry and picture with 5160, 5161 and 5162, so a change to
// one of those shows on two sheets. labelMargins reads the picture's inches, not these texts, so
// editing a text moves no margin.
const QList<LabelSheet>& labelSheets()
{
    static const SheetGeometry g5160{"2.625", "1.000", "0.125", "0.000", "0.500", "0.188", "0.500", "0.188", "3", "10"};
    static const SheetGeometry g5161{"4.000", "1.000", "0.188", "0.000", "0.500", "0.156", "0.500", "0.156", "2", "10"};
    static const SheetGeometry g5162{"4.000", "1.333", "0.188", "0.000", "0.833", "0.156", "0.833", "0.156", "2", "7"};
    static const QList<LabelSheet> sheets{
        {"Avery 5160", "Avery5160.rpt", "AveryInv5160.rpt", g5160, P5160},
        {"Avery 5161", "Avery5161.rpt", "AveryInv5161.rpt", g5161, P5161},
        {"Avery 5162", "Avery5162.rpt", "AveryInv5162.rpt", g5162, P5162},
        {"Avery 5163", "Avery5163.rpt", "AveryInv5163.rpt",
         {"4.000", "2.000", "0.188", "0.000", "0.500", "0.156", "0.500", "0.156", "2", "5"}, P5163},
        {"Avery 5260", "Avery5260.rpt", "AveryInv5260.rpt", g5160, P5160},
        {"Avery 5261", "Avery5261.rpt", "AveryInv5261.rpt", g5161, P5161},
        {"Avery 5262", "Avery5262.rpt", "AveryInv5262.rpt", g5162, P5162},
        {"Avery 5267", "Avery5267.rpt", "AveryInv5267.rpt",
         {"1.750", "0.500", "0.313", "0.000", "0.500", "0.281", "0.500", "0.281", "4", "20"}, P5267},
        {"Avery 5660", "Avery5660.rpt", "AveryInv5660.rpt",
         {"2.833", "1.000", "0.000", "0.000", "0.500", "0.000", "0.500", "0.000", "3", "10"}, P5660},
        {"Avery 5662", "Avery5662.rpt", "AveryInv5662.rpt",
         {"4.250", "1.333", "0.000", "0.000", "0.835", "0.000", "0.835", "0.000", "2", "7"}, P5662},
        {"Avery 5663", "Avery5663.rpt", "AveryInv5663.rpt",
         {"4.250", "2.000", "0.000", "0.000", "0.500", "0.000", "0.500", "0.000", "2", "5"}, P5663},
        {"Avery J8159", "AveryJ8159.rpt", "AveryInvJ8159.rpt",
         {"2.520", "1.330", "0.110", "0.000", "0.540", "0.250", "0.500", "0.200", "3", "8"}, PJ8159},
    };
    return sheets;
}

QStringList labelSheetNames()
{
    QStringList names;
    for (const auto& s : labelSheets()) names << s.name;
    return names;
}

// The result points into the static list, so the caller must not delete it.
const LabelSheet* findLabelSheet(const QString& name)
{
    for (const auto& s : labelSheets())
        if (s.name == name) return &s;
    return nullptr;
}

QString labelReportPath(const QString& programFolder, const LabelSheet& sheet, LabelKind kind)
{
    return programFolder + "/" + (kind == LabelKind::Client ? sheet.clientReport : sheet.invoiceReport);
}

// Boxes count from 0 along a row, then down. On the 5160 picture, position 13 is row 13 / 3 = 4
// and column 13 % 3 = 1: 4.5 and 2.938 inches, or 6480 and 4230.72 twips.
std::optional<LabelMargins> labelMargins(const SheetPicture& picture, int position)
{
    // Must stay ahead of the division: a default SheetPicture has across 0, so its highest index
    // is -1 and the call ends here.
    if (position < 0 || position > picture.highestIndex()) return std::nullopt;
    const int row = position / picture.across;
    const int column = position % picture.across;
    return LabelMargins{1440.0 * picture.rowInches.at(row), 1440.0 * picture.columnInches.at(column)};
}

// 4230.72 becomes 4231, while 2.5 becomes 2 and 3.5 becomes 4.
int wholeTwips(double twips)
{
    // nearbyint follows the default rounding mode: halves to the even neighbour.
    return int(std::nearbyint(twips));
}

} // namespace output
