/*
 * Collects from a paragraph's property list the settings IndentFix has room for.
 * readParagraphSprms walks the list and passes each modifier to applyParagraphSprm, which skips
 * codes it does not know; a modifier that points into the data stream has the list stored there
 * walked the same way. A repeated scalar setting overwrites the earlier one, while tabs,
 * boundaries and cell paddings accumulate.
 */
#include "platform/wordproc/WordSprms.h"

#include <algorithm>

namespace wordproc {

namespace {

// sprmTCellPadding / sprmTCellPaddingDefault operand: cb, itcFirst, itcLim,
// grfbrc (1 top, 2 left, 4 bottom, 8 right), ftsWidth (3: twips), wWidth.
void readPadding(const std::uint8_t *op, int size, CellPadding &into, bool useRange)
{
    // The last byte read is op[6], and op[0] counts the bytes after itself, hence 7 and 6.
    if (size < 7 || op[0] < 6)
        return;
    const int sides = op[3];
    const int width = op[4] == 3 ? int(le16(op + 5)) : 0;
    if (useRange) {
        into.first = op[1];
        into.lim = op[2];
    }
    // A side whose bit is clear keeps its earlier value, or -1 for not given.
    if (sides & 2)
        into.left = width;
    if (sides & 8)
        into.right = width;
}


// Applies one paragraph or table sprm that libwv ignores to `fx`.
void applyParagraphSprm(IndentFix &fx, quint16 sprm, const std::uint8_t *op, int size)
{
    // Two-byte values are signed: FF FF gives -1, not 65535.
    const int v = size >= 2 ? qint16(le16(op)) : op[0];
    switch (sprm) {
    case 0x845E: fx.hasLeft = true; fx.left = v; break;
    case 0x845D: fx.hasRight = true; fx.right = v; break;
    case 0x8460: fx.hasFirst = true; fx.first = v; break;
    case 0x2461: fx.hasJc = true; fx.jc = v; break;
    case 0x6649: fx.depth = size >= 4 ? int(le32(op)) : v; break;
    case 0x244B: fx.innerCell = op[0] != 0; break;
    case 0x244C: fx.innerRowEnd = op[0] != 0; break;
    case 0x9602: fx.gapHalf = v; break;
    case 0xC60D: readAddedTabs(op, size, fx.tabKinds); break;
    case 0xD608:
        // cb (2 bytes), itcMac, then itcMac + 1 boundaries
        if (size >= 3) {
            const int cells = std::min<int>(op[2], 64);
            // Two cells have three boundaries, so the operand needs 3 + 2 * 3 = 9 bytes.
            if (3 + 2 * (cells + 1) <= size)
                for (int k = 0; k <= cells; ++k)
                    fx.centers.push_back(qint16(le16(op + 3 + 2 * k)));
        }
        break;
    case 0xD634: readPadding(op, size, fx.defaultPadding, false); break;
    case 0xD632: {
        CellPadding cp;
        readPadding(op, size, cp, true);
        fx.cellPadding.push_back(cp);
        break;
    }
    default: break;
    }
}

} // namespace

void readAddedTabs(const std::uint8_t *op, int size, std::vector<std::pair<int, int>> &into)
{
    // cb, itbdDelMax, rgdxaDel[], itbdAddMax, rgdxaAdd[], rgtbdAdd[]
    if (size < 2)
        return;
    int at = 1;
    const int del = op[at++];
    at += 2 * del;
    if (at >= size)
        return;
    const int add = op[at++];
    // Each added tab takes two position bytes and one kind byte. With one deletion and two
    // additions, positions start at 5, kinds at 9, and 11 bytes are needed.
    if (at + 3 * add > size)
        return;
    for (int k = 0; k < add; ++k)
        into.emplace_back(qint16(le16(op + at + 2 * k)), op[at + 2 * add + k] & 0x07);
}

bool IndentFix::any() const
{
    // Padding of 0 counts as given; depth 1 alone does not count.
    return hasLeft || hasRight || hasFirst || hasJc || defaultPadding.left >= 0 || defaultPadding.right >= 0
           || !cellPadding.empty() || depth > 1 || innerCell || innerRowEnd || !centers.empty() || !tabKinds.empty();
}

void readParagraphSprms(const std::uint8_t *grpprl, int len, IndentFix &into, const DataStreamReader &data)
{
    forEachSprm(grpprl, len, [&](quint16 sprm, const std::uint8_t *op, int size) {
        if ((sprm == 0x6646 || sprm == 0x6645) && size >= 4) {
            // Calling an empty std::function would throw.
            if (!data)
                return;
            const QByteArray head = data(le32(op), 2);
            if (head.size() < 2)
                return;
            const int length = le16(reinterpret_cast<const std::uint8_t *>(head.constData()));
            const QByteArray list = data(le32(op) + 2, length);
            // This inner walk follows no further pointers, so a list pointing to itself cannot
            // recurse.
            forEachSprm(reinterpret_cast<const std::uint8_t *>(list.constData()), int(list.size()),
                        [&](quint16 s, const std::uint8_t *o, int n) { applyParagraphSprm(into, s, o, n); });
            return;
        }
        applyParagraphSprm(into, sprm, op, size);
    });
}

} // namespace wordproc
