// WordPerfect file structure checks (see WordPerfectStructure.h).
#include "platform/wordproc/WordPerfectStructure.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace wordproc {

namespace {

constexpr qint64 kHeaderSize = 16;
constexpr quint8 kMajorVersion5 = 0;       // WordPerfect 5.0 and 5.1
constexpr quint8 kMajorVersion6 = 2;       // WordPerfect 6 and later, which share the format
constexpr quint8 kFileTypeDocument = 0x0A;      // a document of WordPerfect 5 and later
constexpr quint8 kFileTypeMacDocument = 0x2C;   // a document of WordPerfect for the Macintosh 2.x to 3.5

class Bytes {
public:
    explicit Bytes(const QByteArray &b) : m_b(b) {}
    qint64 size() const { return m_b.size(); }
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= size() && n <= size() - at; }
    quint8 u8(qint64 at) const { return quint8(m_b[qsizetype(at)]); }
    quint16 u16(qint64 at) const { return quint16(u8(at) | (u8(at + 1) << 8)); }
    quint16 u16be(qint64 at) const { return quint16((u8(at) << 8) | u8(at + 1)); }
    quint32 u32(qint64 at) const { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); }

private:
    const QByteArray &m_b;
};

// An index block at `at`: a head of `size` bytes whose u16 at 2 counts the
// entries (the head among them), then entries of the same size, each giving
// a packet's length and offset at the places named. Whether the block or a
// packet it names reaches past the end of the file.
struct IndexLayout {
    qint64 size, lengthAt, offsetAt;
};

bool indexBlockPastEnd(const Bytes &b, qint64 at, const IndexLayout &l)
{
    if (!b.has(at, l.size))
        return true;
    const qint64 entries = b.u16(at + 2);
    if (entries > 0 && !b.has(at, entries * l.size))
        return true;
    for (qint64 i = 1; i < entries; ++i) {
        const qint64 e = at + i * l.size;
        const qint64 length = b.u32(e + l.lengthAt);
        if (length > 0 && !b.has(b.u32(e + l.offsetAt), length))
            return true;
    }
    return false;
}

// 5.x: a chain of index blocks from the end of the header, each a 10-byte
// head (0xFFFB, number of entries, block size, offset of the next block) and
// 10-byte entries of packet type, length and offset.
bool wp5IndexPastEnd(const Bytes &b)
{
    qint64 at = kHeaderSize;
    for (int blocks = 0; blocks < 4096; ++blocks) {
        if (b.has(at, 2) && b.u16(at) != 0xFFFB)
            return false;           // not an index the library would follow either
        if (indexBlockPastEnd(b, at, {10, 2, 6}))
            return true;
        const qint64 next = b.u32(at + 6);
        if (next <= at)
            return false;           // the last block (0), or a loop
        at = next;
    }
    return false;
}

// 6.x: one index area at the offset the header gives (at 14), 14-byte head
// and entries whose data length and offset are at 6 and 10.
bool wp6IndexPastEnd(const Bytes &b)
{
    const qint64 at = b.u16(14);
    return at >= kHeaderSize && indexBlockPastEnd(b, at, {14, 6, 10});
}

// The prefix: everything between the header and the text, where WordPerfect
// keeps its index blocks and the packets they name (the fonts used and their
// sizes, the initial codes, the summary). Each part has a place of its own
// there; a part that reaches into another, into the header or into the text
// is read from bytes that are not its own (one changed byte of a packet's
// offset reads a font size of hundreds of points out of the next packet).
struct Span {
    qint64 from, to;
};

void addIndexBlock(const Bytes &b, qint64 at, const IndexLayout &l, std::vector<Span> &parts)
{
    const qint64 entries = b.u16(at + 2);
    parts.push_back({at, at + std::max<qint64>(entries, 1) * l.size});
    for (qint64 i = 1; i < entries; ++i) {
        const qint64 e = at + i * l.size;
        const qint64 length = b.u32(e + l.lengthAt);
        if (length > 0)
            parts.push_back({qint64(b.u32(e + l.offsetAt)), qint64(b.u32(e + l.offsetAt)) + length});
    }
}

// Whether the parts lie between the header and the text, none over another.
bool prefixInPlace(std::vector<Span> parts, qint64 textStart)
{
    std::sort(parts.begin(), parts.end(), [](const Span &x, const Span &y) { return x.from < y.from; });
    qint64 free = kHeaderSize;
    for (const Span &p : parts) {
        if (p.from < free || p.to > textStart)
            return false;
        free = p.to;
    }
    return true;
}

// 5.x: the chain of index blocks (already known to lie inside the file).
bool wp5PrefixInPlace(const Bytes &b, qint64 textStart)
{
    std::vector<Span> parts;
    qint64 at = kHeaderSize;
    for (int blocks = 0; blocks < 4096; ++blocks) {
        if (!b.has(at, 2) || b.u16(at) != 0xFFFB)
            break;
        addIndexBlock(b, at, {10, 2, 6}, parts);
        const qint64 next = b.u32(at + 6);
        if (next <= at)
            break;
        at = next;
    }
    return prefixInPlace(std::move(parts), textStart);
}

// 6.x: the one index area and its packets.
bool wp6PrefixInPlace(const Bytes &b, qint64 textStart)
{
    const qint64 at = b.u16(14);
    if (at < kHeaderSize)
        return true;
    std::vector<Span> parts;
    addIndexBlock(b, at, {14, 6, 10}, parts);
    return prefixInPlace(std::move(parts), textStart);
}

struct TextWalk {
    bool cutShort = false;          // the last function reaches past the end of the file
    bool endsWithHardBreak = false; // the last function ends a paragraph or a page (6.x)
};

// 5.x text: characters and one-byte functions below 0xC0; fixed-length
// functions 0xC0-0xCF ending with their own code; variable-length groups
// 0xD0-0xFE: code, subgroup, a length n, n bytes ending with the code.
TextWalk walkWp5Text(const Bytes &b, qint64 at)
{
    static const int fixed[16] = {4, 9, 11, 3, 3, 5, 6, 7, 4, 5, 6, 6, 8, 10, 10, 12};
    TextWalk w;
    while (at < b.size()) {
        const quint8 c = b.u8(at);
        qint64 length = 1;
        if (c >= 0xC0 && c <= 0xCF) {
            length = fixed[c - 0xC0];
        } else if (c >= 0xD0 && c <= 0xFE) {
            if (!b.has(at, 4))
                return {true, false};
            length = 4 + qint64(b.u16(at + 2));
        }
        if (!b.has(at, length))
            return {true, false};
        if (length > 1 && b.u8(at + length - 1) != c)
            length = 1;             // not a function after all: the library reads on from the next byte
        at += length;
    }
    return w;
}

// 6.x text: characters below 0x80; one-byte functions 0x80-0xCF;
// variable-length groups 0xD0-0xEF whose size (at 2) counts the whole group,
// which ends with the size again and the code; fixed-length functions
// 0xF0-0xFE ending with their own code.
TextWalk walkWp6Text(const Bytes &b, qint64 at)
{
    static const int fixed[15] = {4, 5, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 8, 8};
    TextWalk w;
    while (at < b.size()) {
        const quint8 c = b.u8(at);
        qint64 length = 1;
        bool consistent = true;
        if (c >= 0xD0 && c <= 0xEF) {
            if (!b.has(at, 4))
                return {true, false};
            length = b.u16(at + 2);
            if (length < 6) {
                consistent = false;
            } else {
                if (!b.has(at, length))
                    return {true, false};
                consistent = b.u16(at + length - 3) == length && b.u8(at + length - 1) == c;
            }
        } else if (c >= 0xF0 && c <= 0xFE) {
            length = fixed[c - 0xF0];
            if (!b.has(at, length))
                return {true, false};
            consistent = b.u8(at + length - 1) == c;
        }
        if (!consistent)
            length = 1;
        // Hard returns and page or column ends, plain or deletable, as
        // one-byte functions or in the end-of-line group.
        const bool hardByte = c == 0x87 || (c >= 0xB4 && c <= 0xB9) || (c >= 0xC7 && c <= 0xCC);
        const bool hardGroup = c == 0xD0 && length > 1 && ((b.u8(at + 1) >= 0x04 && b.u8(at + 1) <= 0x09)
                                                           || (b.u8(at + 1) >= 0x17 && b.u8(at + 1) <= 0x1C));
        w.endsWithHardBreak = (length == 1 && hardByte) || hardGroup;
        at += length;
    }
    return w;
}

// Macintosh 2.x-3.x text, whose numbers are big-endian: characters below
// 0x80; one-byte functions 0x80-0xBF; fixed-length functions 0xC0-0xCF
// ending with their own code; variable-length groups 0xD0-0xEF: code,
// subgroup, a size n, then n bytes on, n again, the subgroup and the code.
// A group with nothing in it has n = 2: its size is read once, and the
// group is its code, subgroup, size, subgroup and code, six bytes. A soft
// end of line (0xDC 0x00, read as a space) is such a group, and real
// documents end every line of a paragraph as it was last laid out with one.
// (The file's prefix is a resource fork whose offsets are the Macintosh's
// own, not a recorded file length or an index of packets.)
TextWalk walkMacText(const Bytes &b, qint64 at)
{
    static const int fixed[16] = {5, 8, 7, 4, 4, 7, 10, 7, 4, 5, 6, 6, 7, 9, 7, 4};
    TextWalk w;
    while (at < b.size()) {
        const quint8 c = b.u8(at);
        qint64 length = 1;
        bool consistent = true;
        if (c >= 0xC0 && c <= 0xCF) {
            length = fixed[c - 0xC0];
            if (!b.has(at, length))
                return {true, false};
            consistent = b.u8(at + length - 1) == c;
        } else if (c >= 0xD0 && c <= 0xEF) {
            if (!b.has(at, 4))
                return {true, false};
            const qint64 size = b.u16be(at + 2);
            length = size + 4;
            if (!b.has(at, length))
                return {true, false};
            // No other size below 4 can close: its closing size would be read
            // from the code, the subgroup or a half of the opening size.
            consistent = b.u16be(at + size) == size && b.u8(at + size + 2) == b.u8(at + 1) && b.u8(at + size + 3) == c;
        }
        if (!consistent)
            length = 1;             // not a function after all: the library reads on from the next byte
        at += length;
    }
    return w;
}

WordPerfectFault checkHeadered(const Bytes &b)
{
    if (b.size() < kHeaderSize)
        return WordPerfectFault::CutShort;
    const qint64 textStart = b.u32(4);
    if (textStart > b.size())
        return WordPerfectFault::CutShort;
    if (textStart < kHeaderSize)
        return WordPerfectFault::Damaged;
    const quint8 fileType = b.u8(9);
    const quint8 major = b.u8(10);
    const bool encrypted = b.u16(12) != 0;
    if (fileType == kFileTypeMacDocument) {
        // Only the text can show a cut: nothing in the prefix records the
        // file's length.
        if (!encrypted && walkMacText(b, textStart).cutShort)
            return WordPerfectFault::CutShort;
        return WordPerfectFault::None;
    }
    if (fileType != kFileTypeDocument)
        return WordPerfectFault::None;      // not a document the library reads: it says so
    if (major == kMajorVersion5) {
        if (wp5IndexPastEnd(b))
            return WordPerfectFault::CutShort;
        if (!encrypted && walkWp5Text(b, textStart).cutShort)
            return WordPerfectFault::CutShort;
        if (!wp5PrefixInPlace(b, textStart))
            return WordPerfectFault::PrefixOutOfPlace;
    } else if (major == kMajorVersion6) {
        if (wp6IndexPastEnd(b))
            return WordPerfectFault::CutShort;
        if (!wp6PrefixInPlace(b, textStart))
            return WordPerfectFault::PrefixOutOfPlace;
        if (encrypted)
            return WordPerfectFault::None;
        const TextWalk w = walkWp6Text(b, textStart);
        if (w.cutShort)
            return WordPerfectFault::CutShort;
        // The recorded length. Some writers record more than they write
        // (one public sample is 321 bytes short of it and complete): a file
        // short of it is trusted only when its text ends a paragraph.
        if (b.has(20, 4) && qint64(b.u32(20)) > b.size() && !w.endsWithHardBreak)
            return WordPerfectFault::CutShort;
    }
    return WordPerfectFault::None;
}

// 4.2 text: characters and one-byte functions below 0xC0; function groups
// 0xC0-0xFE that begin and end with their own code, most of a fixed length
// (by code), the others (-1) running to the next byte of their code. 0xFF
// has no place in it.
constexpr int kWp42GroupLength[63] = {
    6,  4,  3,  5,  5,  6,  4,   6,   8,  42, 3,  6,  4,  3,  4,  3,      // 0xC0
    6,  -1, -1, 4,  4,  4,  6,   -1,  4,  4,  4,  4,  -1, 24, 4,  -1,    // 0xD0
    4,  3,  -1, 150, 6, 23, 11,  3,   3,  -1, -1, -1, 4,  -1, 44, 18,    // 0xE0
    6,  106, -1, 100, 4, -1, 5,  -1,  -1, -1, -1, -1, -1, -1, -1,        // 0xF0
};

struct Wp42Walk {
    bool cutInGroup = false;    // a function group runs past the end of the file
    bool consistent = true;     // every group before it closed where it should
    bool wholeGroup = false;    // at least one group began and closed
    int fixedGroups = 0;        // groups of a fixed length closed by their code
    bool text = false;          // at least one printable character
};

Wp42Walk walkWp42(const Bytes &b)
{
    Wp42Walk w;
    qint64 at = 0;
    while (at < b.size()) {
        const quint8 c = b.u8(at);
        if (c < 0xC0) {
            w.text = w.text || (c > 0x20 && c < 0x7F);
            ++at;
            continue;
        }
        if (c == 0xFF) {
            w.consistent = false;
            return w;
        }
        const int length = kWp42GroupLength[c - 0xC0];
        qint64 end = -1;                                    // one past the group
        if (length > 0) {
            if (!b.has(at, length)) {
                w.cutInGroup = true;
                return w;
            }
            if (b.u8(at + length - 1) != c) {
                w.consistent = false;
                return w;
            }
            end = at + length;
            ++w.fixedGroups;
        } else {
            for (qint64 k = at + 1; k < b.size() && end < 0; ++k)
                if (b.u8(k) == c)
                    end = k + 1;
            if (end < 0) {
                w.cutInGroup = true;
                return w;
            }
        }
        w.wholeGroup = true;
        at = end;
    }
    return w;
}

// WordPerfect 4.2 and Macintosh 1.x files have no header. The library's own
// test for them passes any run of bytes below 0xC0 (a single 0xB6 among
// them); a real document holds at least one multi-byte function (its
// formatting) and some text. A file that reads as 4.2 text up to a group
// that the end of the file cuts off is such a document cut short (the
// library refuses it as no document at all) when what comes before says
// WordPerfect: text and a whole group, or (in the formatting a document
// starts with) two groups of a fixed length closed by their own code.
WordPerfectFault checkHeaderless(const Bytes &b)
{
    if (b.size() >= 4 && b.u32(0) == 0x6161FFFEu)
        return WordPerfectFault::None;      // the encrypted form; the library says so
    const Wp42Walk w = walkWp42(b);
    if (w.cutInGroup && w.consistent && ((w.wholeGroup && w.text) || w.fixedGroups >= 2))
        return WordPerfectFault::CutShort;
    bool function = false, text = false;
    for (qint64 i = 0; i < b.size() && !(function && text); ++i) {
        const quint8 c = b.u8(i);
        function = function || (c >= 0xC0 && c < 0xFF);
        text = text || (c > 0x20 && c < 0x7F);
    }
    return function && text ? WordPerfectFault::None : WordPerfectFault::NotWordPerfect;
}

} // namespace

bool hasWordPerfectHeader(const QByteArray &bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.constData(), "\xFFWPC", 4) == 0;
}

WordPerfectFault checkWordPerfectStructure(const QByteArray &bytes)
{
    const Bytes b(bytes);
    return hasWordPerfectHeader(bytes) ? checkHeadered(b) : checkHeaderless(b);
}

QString describe(WordPerfectFault fault)
{
    switch (fault) {
    case WordPerfectFault::None:
        return QString();
    case WordPerfectFault::NotWordPerfect:
        return QStringLiteral("The file is not a WordPerfect document.");
    case WordPerfectFault::Damaged:
        return QStringLiteral("The WordPerfect document is damaged: its header does not describe a document.");
    case WordPerfectFault::PrefixOutOfPlace:
        return QStringLiteral("The WordPerfect document is damaged: the settings kept before its text are not "
                              "where its header says.");
    case WordPerfectFault::CutShort:
        break;
    }
    return QStringLiteral("The WordPerfect document is cut short: the file ends before its text does.");
}

} // namespace wordproc
