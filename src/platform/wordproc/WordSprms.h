#pragma once
// Word 97-2003 property modifiers (sprms) that libwv ignores or keeps only
// for the outer table, read from a paragraph's property list (grpprl):
// Word 2000+ indents and alignment, nested-table depth and marks, a row's
// own cell boundaries, gap and padding, and the kinds of the tab stops a
// paragraph adds.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace wordproc {

struct CellPadding {
    int first = 0, lim = 0;     // cells [first, lim)
    int left = -1, right = -1;  // twips; -1: not given
};

// The properties of one run of paragraphs (file positions [fcFirst, fcLim)).
struct IndentFix {
    quint32 fcFirst = 0, fcLim = 0;
    bool hasLeft = false, hasRight = false, hasFirst = false, hasJc = false;
    int left = 0, right = 0, first = 0, jc = 0;
    // Nested tables (Word 2000+): the table depth, and whether the paragraph
    // mark ends a cell or a row of a table inside a cell.
    int depth = 0;
    bool innerCell = false, innerRowEnd = false;
    // A row's own cell boundaries and gap (libwv keeps only the outer table's).
    std::vector<int> centers;
    int gapHalf = -1;
    // Tab stops the paragraph adds, with their kinds (libwv gives every tab
    // a property change adds the kind of the first).
    std::vector<std::pair<int, int>> tabKinds;
    // Table rows (Word 2000+): default and per-cell padding.
    CellPadding defaultPadding;
    std::vector<CellPadding> cellPadding;

    bool any() const;           // whether it holds anything libwv lacks
};

inline quint32 le32(const std::uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
inline quint16 le16(const std::uint8_t *p) { return quint16(p[0] | (p[1] << 8)); }

// Calls f(sprm, operand, size) for each property modifier in a grpprl.
template<typename F>
void forEachSprm(const std::uint8_t *data, int len, F f)
{
    for (int j = 0; j + 2 <= len;) {
        const quint16 sprm = le16(data + j);
        j += 2;
        const int spra = sprm >> 13;
        static const int sizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};
        int size = sizes[spra];
        if (spra == 6) {
            if (j >= len)
                break;
            size = (sprm == 0xD608 || sprm == 0xD606) && j + 2 <= len ? le16(data + j) + 1 : data[j] + 1;
        }
        if (j + size > len)
            break;
        f(sprm, data + j, size);
        j += size;
    }
}

// The tab stops a sprmPChgTabs(Papx) operand adds: (position, kind).
void readAddedTabs(const std::uint8_t *op, int size, std::vector<std::pair<int, int>> &into);

// Up to `length` bytes of the document's data stream from `offset` (fewer,
// or none, past its end).
using DataStreamReader = std::function<QByteArray(quint32 offset, int length)>;

// Reads a paragraph's property list into `into`. A paragraph whose
// properties do not fit its property page keeps them in the data stream
// (sprmPHugePapx: the operand is their offset there, where a 16-bit length
// and the list follow); table row ends are often stored so.
void readParagraphSprms(const std::uint8_t *grpprl, int len, IndentFix &into, const DataStreamReader &data);

} // namespace wordproc
