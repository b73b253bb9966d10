// Word 97-2003 (and Word 6/95) reader on libwv.
//
// libwv walks every story of the file through one set of callbacks: the
// main text, then footnotes, headers and footers, comments, endnotes and text
// boxes. The story a character belongs to is found by counting character
// positions against the story lengths in the file header. Only the main
// text, footnotes and endnotes are kept.
//
// What libwv does not give is read here from the file itself:
// - the indents that Word 2000 and later store with newer property codes
//   (libwv 1.2 only knows the Word 97 ones), read from the paragraph
//   property pages;
// - list labels (numbering and bullets), which Word keeps in the list
//   tables and not in the text;
// - which note references are footnotes and which endnotes.
#include "platform/wordproc/Readers.h"
#include "platform/wordproc/WordSprms.h"

extern "C" {
#include <gsf/gsf-input-memory.h>
#include <wv.h>
}


#include <algorithm>
#include <cstdlib>
#include <array>
#include <map>
#include <set>

namespace wordproc {

namespace {

enum class Story { Main, Footnote, Other, Endnote, After };

// Reads the paragraph property pages (PAPX FKPs) for the Word 2000+
// paragraph sprms that libwv ignores.
std::vector<IndentFix> readNewParagraphSprms(wvParseStruct *ps)
{
    std::vector<IndentFix> out;
    const FIB &fib = ps->fib;
    if (fib.nFib < 101 || fib.lcbPlcfbtePapx < 12 || !ps->tablefd || !ps->mainfd)
        return out;
    const quint32 n = (fib.lcbPlcfbtePapx - 4) / 8;
    if (n > 100000)
        return out;
    wvStream_goto(ps->tablefd, fib.fcPlcfbtePapx + (n + 1) * 4);
    std::vector<quint32> pages;
    for (quint32 i = 0; i < n; ++i)
        pages.push_back(read_32ubit(ps->tablefd));
    // Properties too large for their page sit in the data stream.
    const auto dataStream = [ps](quint32 offset, int length) {
        QByteArray bytes;
        if (!ps->data || length <= 0 || offset >= wvStream_size(ps->data))
            return bytes;
        bytes.resize(qsizetype(std::min<quint32>(quint32(length), wvStream_size(ps->data) - offset)));
        wvStream_goto(ps->data, long(offset));
        bytes.resize(qsizetype(wvStream_read(bytes.data(), 1, size_t(bytes.size()), ps->data)));
        return bytes;
    };
    U8 page[512];
    for (quint32 pn : pages) {
        if (pn > 0x7FFFFF)
            continue;
        wvStream_goto(ps->mainfd, long(pn) * 512);
        if (wvStream_read(page, 1, 512, ps->mainfd) != 512)
            continue;
        const int crun = page[511];
        if (crun == 0 || 4 * (crun + 1) + 13 * crun > 511)
            continue;
        for (int i = 0; i < crun; ++i) {
            const int off = page[4 * (crun + 1) + 13 * i] * 2;
            if (off == 0 || off >= 510)
                continue;
            int cb = page[off];
            const U8 *data;
            int len;
            if (cb == 0) {
                cb = page[off + 1];
                data = page + off + 2;
                len = 2 * cb;
            } else {
                data = page + off + 1;
                len = 2 * cb - 1;
            }
            if (data + len > page + 511 || len < 2)
                continue;
            IndentFix fx;
            fx.fcFirst = le32(page + 4 * i);
            fx.fcLim = le32(page + 4 * (i + 1));
            // (the first two bytes are the style index)
            readParagraphSprms(data + 2, len - 2, fx, dataStream);
            if (fx.any())
                out.push_back(fx);
        }
    }
    std::sort(out.begin(), out.end(), [](const IndentFix &a, const IndentFix &b) { return a.fcFirst < b.fcFirst; });
    return out;
}

// The tab stops each paragraph style adds, with their kinds, its base
// styles' included (see IndentFix::tabKinds).
std::vector<std::vector<std::pair<int, int>>> readStyleTabs(wvParseStruct *ps)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    const FIB &fib = ps->fib;
    if (fib.nFib < 101 || fib.lcbStshf < 4 || fib.lcbStshf > (1u << 20) || !ps->tablefd)
        return out;
    std::vector<U8> st(fib.lcbStshf);
    wvStream_goto(ps->tablefd, fib.fcStshf);
    if (wvStream_read(st.data(), 1, st.size(), ps->tablefd) != st.size())
        return out;
    const int size = int(st.size());
    const int cbStshi = le16(st.data());
    if (2 + cbStshi > size || cbStshi < 4)
        return out;
    const int cstd = std::min<int>(le16(st.data() + 2), 4096);
    const int cbBase = le16(st.data() + 4);
    std::vector<int> bases(size_t(cstd), 0xFFF);
    out.resize(size_t(cstd));
    int at = 2 + cbStshi;
    for (int i = 0; i < cstd && at + 2 <= size; ++i) {
        const int cbStd = le16(st.data() + at);
        at += 2;
        const int end = at + cbStd;
        if (cbStd == 0)
            continue;
        if (end > size || cbBase < 8 || at + cbBase > end)
            break;
        const U8 *std_ = st.data() + at;
        const int sgc = le16(std_ + 2) & 0x0F;
        bases[size_t(i)] = le16(std_ + 2) >> 4;
        int p = at + cbBase;
        if (p + 2 <= end) {                         // the name: length, characters, a terminating zero
            p += 2 + 2 * (le16(st.data() + p) + 1);
        }
        if (sgc == 1) {                             // paragraph style: its first UPX holds istd and the PAPX
            if ((p - at) % 2)                       // UPXs start on an even offset of the style
                ++p;
            if (p + 2 <= end) {
                const int cbUpx = le16(st.data() + p);
                if (cbUpx >= 2 && p + 2 + cbUpx <= end)
                    forEachSprm(st.data() + p + 4, cbUpx - 2, [&](quint16 sprm, const U8 *op, int sz) {
                        if (sprm == 0xC60D)
                            readAddedTabs(op, sz, out[size_t(i)]);
                    });
            }
        }
        at = end;
    }
    // Bases first: a style's own kinds win over what it is based on.
    std::vector<std::vector<std::pair<int, int>>> chained(out.size());
    for (int i = 0; i < cstd; ++i) {
        int chain[16];
        int n = 0;
        for (int k = i; k >= 0 && k < cstd && n < 16; k = bases[size_t(k)])
            chain[n++] = k;
        while (n > 0) {
            const auto &own = out[size_t(chain[--n])];
            chained[size_t(i)].insert(chained[size_t(i)].end(), own.begin(), own.end());
        }
    }
    return chained;
}

// Whether the compound file's own allocation tables hold together for the
// streams the reader uses: every chain of sectors stays inside the file, ends
// where its stream's length says, and never loops. Where one does not, the
// structured file library hands back buffers it could not fill, holding
// whatever that memory held before, and the document read from them depends
// on that.
bool containerSound(const QByteArray &file)
{
    const auto *d = reinterpret_cast<const U8 *>(file.constData());
    const quint64 size = quint64(file.size());
    if (size < 512)
        return false;
    const int shift = le16(d + 30);
    if ((shift != 9 && shift != 12) || le16(d + 32) != 6)
        return false;
    const quint64 ss = quint64(1) << shift;
    if (size < ss)
        return false;
    const quint64 sectors = (size - ss + ss - 1) / ss;
    const quint32 perSector = quint32(ss / 4);
    const auto sectorAt = [&](quint32 s) { return d + ss * (quint64(s) + 1); };
    const auto whole = [&](quint32 s) { return s < sectors && ss * (quint64(s) + 2) <= size; };
    constexpr quint32 kEnd = 0xFFFFFFFE;
    // The allocation table, from the sector list in the header and its continuation.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = le32(d + 44);
    if (fatCount > sectors)
        return false;
    for (quint32 i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(le32(d + 76 + 4 * i));
    for (quint32 s = le32(d + 68), hops = 0; fatSectors.size() < fatCount; s = le32(sectorAt(s) + ss - 4)) {
        if (!whole(s) || ++hops > sectors)
            return false;
        for (quint32 i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(sectorAt(s) + 4 * i));
    }
    std::vector<quint32> fat;
    fat.reserve(size_t(fatCount) * perSector);
    for (quint32 s : fatSectors) {
        if (!whole(s))
            return false;
        for (quint32 i = 0; i < perSector; ++i)
            fat.push_back(le32(sectorAt(s) + 4 * i));
    }
    // The sectors of a chain, or none when it leaves the table, loops or
    // does not end with exactly `expected` links (0: any number).
    const auto chain = [](const std::vector<quint32> &table, quint32 start, quint64 expected, quint64 limit) {
        std::vector<quint32> out;
        for (quint32 s = start; s != kEnd; s = table[s]) {
            if (s >= table.size() || s >= limit || out.size() >= limit)
                return std::vector<quint32>();
            out.push_back(s);
        }
        if (expected != 0 && out.size() != expected)
            return std::vector<quint32>();
        return out;
    };
    const std::vector<quint32> dir = chain(fat, le32(d + 48), 0, sectors);
    if (dir.empty())
        return false;
    std::vector<quint32> miniFat;
    const quint32 miniFatCount = le32(d + 64);
    if (miniFatCount > 0) {
        const std::vector<quint32> mf = chain(fat, le32(d + 60), miniFatCount, sectors);
        if (mf.empty())
            return false;
        for (quint32 s : mf) {
            if (!whole(s))
                return false;
            for (quint32 i = 0; i < perSector; ++i)
                miniFat.push_back(le32(sectorAt(s) + 4 * i));
        }
    }
    const quint32 cutoff = le32(d + 56);
    quint64 miniStreamSize = 0;
    bool haveText = false;
    for (size_t e = 0; e < dir.size() * (ss / 128); ++e) {
        const quint32 s = dir[e / (ss / 128)];
        if (!whole(s))
            return false;
        const U8 *entry = sectorAt(s) + (e % (ss / 128)) * 128;
        const int nameBytes = le16(entry + 64);
        if (nameBytes < 2 || nameBytes > 64)
            continue;
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(le16(entry + i));
        const quint32 start = le32(entry + 116);
        const quint64 length = le32(entry + 120);
        if (e == 0) {                               // the root: the small streams' container
            miniStreamSize = length;
            if (length > 0 && chain(fat, start, (length + ss - 1) / ss, sectors).empty())
                return false;
            continue;
        }
        if (name != QLatin1String("WordDocument") && name != QLatin1String("0Table")
            && name != QLatin1String("1Table") && name != QLatin1String("Data"))
            continue;
        haveText = haveText || name == QLatin1String("WordDocument");
        if (length == 0)
            continue;
        const bool small = length < cutoff;
        if (small ? chain(miniFat, start, (length + 63) / 64, (miniStreamSize + 63) / 64).empty()
                  : chain(fat, start, (length + ss - 1) / ss, sectors).empty())
            return false;
    }
    return haveText;
}

// Whether the tables of the Word file itself can be followed without leaving
// it: the places its header gives, the stories' lengths against the piece
// table, and the paragraph and character formatting pages. libwv trusts
// them, and where they point past the end of their stream, contradict their
// own order or overrun their page, it reads memory that is no part of the
// file, so that what it makes of the document depends on what that memory
// held (a crash, a loop, or text read as something else). Sound files from
// every version of Word pass.
bool wordTablesSound(wvParseStruct *ps)
{
    const FIB &fib = ps->fib;
    if (!ps->mainfd || !ps->tablefd)
        return false;
    const quint32 mainSize = wvStream_size(ps->mainfd);
    const quint32 tableSize = wvStream_size(ps->tablefd);
    const bool word6 = wvQuerySupported(const_cast<FIB *>(&fib), nullptr) != WORD8;
    // Every table the file header places (a start and a length in the table
    // stream) lies inside that stream: the Word 97 places, which are what
    // libwv reads, less the one that holds a time stamp instead.
    constexpr quint32 kWord97Places = 93, kTimeStamp = 87;
    if (!word6) {
        U8 head[34];
        wvStream_goto(ps->mainfd, 0);
        if (wvStream_read(head, 1, sizeof head, ps->mainfd) != sizeof head)
            return false;
        quint32 at = 34 + 2 * quint32(le16(head + 32));
        U8 count[2];
        wvStream_goto(ps->mainfd, long(at));
        if (wvStream_read(count, 1, 2, ps->mainfd) != 2)
            return false;
        at += 2 + 4 * quint32(le16(count));
        wvStream_goto(ps->mainfd, long(at));
        if (wvStream_read(count, 1, 2, ps->mainfd) != 2)
            return false;
        const quint32 pairs = std::min<quint32>(le16(count), kWord97Places);
        if (at + 2 + 8 * pairs > mainSize)
            return false;
        std::vector<U8> places(8 * pairs);
        if (wvStream_read(places.data(), 1, places.size(), ps->mainfd) != places.size())
            return false;
        for (quint32 i = 0; i < pairs; ++i) {
            const quint32 fc = le32(places.data() + 8 * i), lcb = le32(places.data() + 8 * i + 4);
            if (i != kTimeStamp && lcb > 0 && (fc > tableSize || lcb > tableSize - fc))
                return false;
        }
    }
    // The stories' lengths and the piece table: the pieces hold the stories'
    // characters end to end, and one more closing mark when there are any
    // stories besides the main text.
    if (fib.lcbClx > 0) {
        if (quint32(fib.fcClx) > tableSize || quint32(fib.lcbClx) > tableSize - quint32(fib.fcClx))
            return false;
        std::vector<U8> clx(quint32(fib.lcbClx));
        wvStream_goto(ps->tablefd, long(fib.fcClx));
        if (wvStream_read(clx.data(), 1, clx.size(), ps->tablefd) != clx.size())
            return false;
        size_t at = 0;
        while (at < clx.size() && clx[at] == 1)                 // property lists of the pieces
            at += 3 + (at + 3 <= clx.size() ? le16(clx.data() + at + 1) : 0);
        if (at + 5 > clx.size() || clx[at] != 2)
            return false;
        const quint32 lcb = le32(clx.data() + at + 1);
        if (lcb < 4 + 12 || (lcb - 4) % 12 != 0 || lcb > clx.size() - at - 5)
            return false;
        const quint32 pieces = (lcb - 4) / 12;
        const U8 *cps = clx.data() + at + 5;
        qint64 others = 0;
        for (S32 ccp : {fib.ccpFtn, fib.ccpHdr, fib.ccpMcr, fib.ccpAtn, fib.ccpEdn, fib.ccpTxbx, fib.ccpHdrTxbx}) {
            if (ccp < 0)
                return false;
            others += ccp;
        }
        const qint64 stories = qint64(fib.ccpText) + others + (others > 0 ? 1 : 0);
        if (le32(cps) != 0 || qint64(le32(cps + 4 * pieces)) != stories)
            return false;
    }
    const quint32 pnSize = word6 ? 2 : 4;
    struct BinTable {
        quint32 fc, lcb;
        bool paragraphs;
    };
    for (const BinTable &t : {BinTable{quint32(fib.fcPlcfbtePapx), quint32(fib.lcbPlcfbtePapx), true},
                              BinTable{quint32(fib.fcPlcfbteChpx), quint32(fib.lcbPlcfbteChpx), false}}) {
        if (t.lcb < 4 + 4 + pnSize || (t.lcb - 4) % (4 + pnSize) != 0 || t.fc > tableSize || t.lcb > tableSize - t.fc)
            return false;
        const quint32 n = (t.lcb - 4) / (4 + pnSize);
        std::vector<U8> plc(t.lcb);
        wvStream_goto(ps->tablefd, long(t.fc));
        if (wvStream_read(plc.data(), 1, plc.size(), ps->tablefd) != plc.size())
            return false;
        const U8 *pns = plc.data() + 4 * (n + 1);
        for (quint32 i = 0; i < n; ++i) {
            if (le32(plc.data() + 4 * i) > le32(plc.data() + 4 * (i + 1)))
                return false;
            const quint32 pn = word6 ? le16(pns + 2 * i) : le32(pns + 4 * i) & 0x3FFFFF;
            if (pn == 0 || pn >= mainSize / 512)
                return false;
            U8 page[512];
            wvStream_goto(ps->mainfd, long(pn) * 512);
            if (wvStream_read(page, 1, 512, ps->mainfd) != 512)
                return false;
            const int crun = page[511];
            const int entry = t.paragraphs ? (word6 ? 7 : 13) : 1;
            if (crun == 0 || 4 * (crun + 1) + entry * crun > 511)
                return false;
            for (int k = 0; k < crun; ++k)
                if (le32(page + 4 * k) >= le32(page + 4 * (k + 1)))
                    return false;
            // Each run's properties lie inside the page.
            for (int k = 0; k < crun; ++k) {
                const int off = 2 * page[4 * (crun + 1) + entry * k];
                if (off == 0)
                    continue;
                if (off >= 511)
                    return false;
                int end;
                if (!t.paragraphs)
                    end = off + 1 + page[off];
                else if (page[off] != 0 || word6)
                    end = off + 2 * page[off];
                else
                    end = off + 2 + 2 * page[off + 1];
                if (end > 511)
                    return false;
            }
        }
    }
    return true;
}

quint32 cpToFc(wvParseStruct *ps, quint32 cp)
{
    const CLX &clx = ps->clx;
    if (!clx.pos || !clx.pcd)
        return 0xFFFFFFFF;
    for (quint32 i = 0; i < clx.nopcd; ++i)
        if (clx.pos[i] <= cp && cp < clx.pos[i + 1]) {
            int compressed = 0;
            const quint32 fc = wvNormFC(clx.pcd[i].fc, &compressed);
            return fc + (cp - clx.pos[i]) * (compressed ? 1 : 2);
        }
    return 0xFFFFFFFF;
}

// Character positions of the footnote references in the main text.
std::set<quint32> footnoteReferencePositions(wvParseStruct *ps)
{
    std::set<quint32> out;
    const FIB &fib = ps->fib;
    if (fib.lcbPlcffndRef < 6 || !ps->tablefd)
        return out;
    const quint32 n = (fib.lcbPlcffndRef - 4) / 6;
    if (n > 100000)
        return out;
    wvStream_goto(ps->tablefd, fib.fcPlcffndRef);
    for (quint32 i = 0; i < n; ++i)
        out.insert(read_32ubit(ps->tablefd));
    return out;
}

QString roman(int n, bool upper)
{
    static const std::pair<int, const char *> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
    QString s;
    if (n <= 0 || n > 3999)
        return QString::number(n);
    for (const auto &[v, t] : table)
        while (n >= v) {
            s += QLatin1String(t);
            n -= v;
        }
    return upper ? s.toUpper() : s;
}

QString letters(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    const QChar c(QLatin1Char(char((upper ? 'A' : 'a') + (n - 1) % 26)));
    return QString((n - 1) / 26 + 1, c);
}

QString formatNumber(int n, int nfc)
{
    switch (nfc) {
    case 1: return roman(n, true);
    case 2: return roman(n, false);
    case 3: return letters(n, true);
    case 4: return letters(n, false);
    case 5: {
        const int t = n % 100, u = n % 10;
        const char *suf = (t >= 11 && t <= 13) ? "th" : u == 1 ? "st" : u == 2 ? "nd" : u == 3 ? "rd" : "th";
        return QString::number(n) + QLatin1String(suf);
    }
    case 22: return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    case 23:
    case 255: return QString();
    default: return QString::number(n);
    }
}

struct Reader {
    DocumentModel *doc = nullptr;
    wvParseStruct *ps = nullptr;
    long cp = 0;                       // running character position
    long limits[5] = {0, 0, 0, 0, 0};  // story ends: main, footnotes, headers+comments, endnotes, text boxes
    std::vector<IndentFix> fixes;
    std::vector<std::vector<std::pair<int, int>>> styleTabs;
    std::set<quint32> footnoteRefs;
    int footnoteNumber = 0, endnoteNumber = 0;

    // the paragraph being read
    Paragraph para;
    bool inPara = false;
    Story paraStory = Story::Main;
    bool paraInTable = false, paraRowEnd = false, paraCellEnd = false;
    bool paraMark = false;             // its paragraph or cell mark has been read
    bool pendingBreak = false;         // a page break read, not yet known to be inside the text
    bool paraNested = false, paraInnerCell = false, paraInnerRowEnd = false;
    int paraDepth = 1;                 // table depth: 2 for a table in a cell, 3 in a cell of that, ...
    int rowWidths[65] = {0};
    int rowPadding[65] = {0};   // left + right padding of each cell
    bool rowMerged[65] = {false};
    int rowCells = 0;
    int innerWidths[65] = {0};  // text widths of the cells of a nested table's row
    int innerCells = 0;
    CharFormat cur;
    // Which setting of `cur` the paragraph's last run was begun in (0: none,
    // or another format): lets text in an unchanged format skip comparing.
    quint32 curVersion = 1, lastRunFormat = 0;
    std::u16string pending;
    std::map<U16, QString> fontNames;  // by font code, as the font table gives them
    std::vector<bool> fields;          // per open field: still in its code part
    int fieldCodes = 0;                // how many of them are

    // Accounting of the main text against the file's own character count:
    // text that reaches no paragraph, or paragraph marks that end none, mean
    // the file's tables do not describe its text and the reading is wrong.
    long lostCharacters = 0;
    long mainMarks = 0, mainParagraphEnds = 0;

    // the table being built in the main text
    bool tableOpen = false;
    Table table;
    Row row;
    Cell cell;
    // Per nesting depth (from 2): the paragraphs of the current cell that sit
    // in a table of that depth, with their cell number in its row, waiting
    // for the row's cell widths; and the cell being read in that row.
    struct NestedRow {
        std::vector<std::pair<size_t, int>> pending;
        int cell = 0;
    };
    std::vector<NestedRow> nestedRows;
    static constexpr int kMaxDepth = 64;

    // list numbering: counters per list id and level
    std::map<quint32, std::array<int, 9>> listCounters;
    static constexpr U32 kMaxListStart = 0x7FFF;
    bool damagedList = false;          // a paragraph's list level starts past the largest start

    Story story() const
    {
        if (cp < limits[0]) return Story::Main;
        if (cp < limits[1]) return Story::Footnote;
        if (cp < limits[2]) return Story::Other;
        if (cp < limits[3]) return Story::Endnote;
        return Story::After;
    }

    bool inFieldCode() const { return fieldCodes > 0; }

    // A field's begin, separator and end marks: text between its begin and
    // its separator is the field's code, never shown.
    void fieldMark(U16 ch)
    {
        if (ch == 19) {
            fields.push_back(true);
            fieldCodes++;
        } else if (!fields.empty()) {
            if (fields.back())
                fieldCodes--;
            if (ch == 20)
                fields.back() = false;
            else
                fields.pop_back();
        }
    }

    // Appends text to the paragraph's last run when the format is the same.
    void addText(QStringView s, Run::Kind kind = Run::Kind::Text, const CharFormat *fmt = nullptr)
    {
        if (!inPara) {
            if (story() == Story::Main)
                lostCharacters += s.size();
            return;
        }
        if (kind == Run::Kind::Text && inFieldCode())
            return;
        if (pendingBreak) {
            // A page break inside the text: the text goes on on a new line.
            pendingBreak = false;
            appendRun(QStringView(u"\u2028"), Run::Kind::Text, cur);
        }
        appendRun(s, kind, fmt ? *fmt : cur);
    }

    void addChar(char16_t c) { addText(QStringView(&c, 1)); }

    void appendRun(QStringView s, Run::Kind kind, const CharFormat &f)
    {
        // Text comes a character at a time: while the current format has not
        // been set again since the last run began in it, that run goes on.
        const bool current = &f == &cur;
        if (current && lastRunFormat == curVersion && !para.runs.empty() && para.runs.back().kind == kind
            && kind == Run::Kind::Text) {
            pending.append(s.utf16(), size_t(s.size()));
            return;
        }
        flushText();
        if (para.runs.empty() || para.runs.back().kind != kind || kind == Run::Kind::NoteReference
            || !(para.runs.back().format == f))
            para.runs.push_back(Run{QString(), f, kind});
        para.runs.back().text.append(s);
        lastRunFormat = current && kind == Run::Kind::Text ? curVersion : 0;
    }

    // Text waiting to go on the end of the paragraph's last run: gathered
    // here a character at a time, added to the run at once.
    void flushText()
    {
        if (pending.empty())
            return;
        para.runs.back().text.append(QStringView(pending.data(), qsizetype(pending.size())));
        pending.clear();
    }

    void setFormat(CharFormat &&f)
    {
        cur = std::move(f);
        lastRunFormat = 0;
        if (++curVersion == 0)
            curVersion = 1;
    }

    void closeTable()
    {
        if (!tableOpen)
            return;
        if (!cell.paragraphs.empty())
            row.cells.push_back(std::move(cell));
        if (!row.cells.empty())
            table.rows.push_back(std::move(row));
        if (!table.rows.empty()) {
            Block b;
            b.kind = Block::Kind::Table;
            b.table = std::move(table);
            doc->body.push_back(std::move(b));
        }
        table = Table();
        row = Row();
        cell = Cell();
        tableOpen = false;
    }

    void finishParagraph()
    {
        flushText();
        if (!inPara)
            return;
        inPara = false;
        // A page break right before the mark shows the mark on the next page
        // (one more line); a section mark that ends the paragraph does not.
        if (pendingBreak && paraMark)
            appendRun(QStringView(u"\u2028"), Run::Kind::Text, cur);
        pendingBreak = false;
        Paragraph p = std::move(para);
        para = Paragraph();
        p.markFormat = cur;
        if (!p.label.text.isEmpty())
            p.label.format = p.markFormat;
        std::erase_if(p.runs, [](const Run &r) { return r.text.isEmpty(); });
        switch (paraStory) {
        case Story::Main:
            if (paraInTable) {
                tableOpen = true;
                if (paraInnerRowEnd) {
                    // The end of a nested table's row: not a paragraph; its
                    // cells' widths are known now.
                    if (size_t(paraDepth - 2) < nestedRows.size()) {
                        NestedRow &nr = nestedRows[size_t(paraDepth - 2)];
                        for (const auto &[index, inner] : nr.pending)
                            if (index < cell.paragraphs.size() && inner < innerCells)
                                cell.paragraphs[index].nestedWidth = std::max(1, innerWidths[inner]);
                        nr = NestedRow();
                    }
                } else if (paraRowEnd) {
                    if (!cell.paragraphs.empty())
                        row.cells.push_back(std::move(cell));
                    cell = Cell();
                    row.endFormat = p.markFormat;
                    for (size_t i = 0; i < row.cells.size(); ++i) {
                        row.cells[i].width = int(i) < rowCells ? std::max(0, rowWidths[i] - rowPadding[i]) : 0;
                        row.cells[i].merged = int(i) < rowCells && rowMerged[i];
                    }
                    table.rows.push_back(std::move(row));
                    row = Row();
                } else {
                    if (paraNested) {
                        if (nestedRows.size() < size_t(paraDepth - 1))
                            nestedRows.resize(size_t(paraDepth - 1));
                        NestedRow &nr = nestedRows[size_t(paraDepth - 2)];
                        nr.pending.emplace_back(cell.paragraphs.size(), nr.cell);
                        if (paraInnerCell)
                            nr.cell++;
                    }
                    cell.paragraphs.push_back(std::move(p));
                    if (paraCellEnd) {
                        row.cells.push_back(std::move(cell));
                        cell = Cell();
                        nestedRows.clear();
                    }
                }
            } else {
                closeTable();
                Block b;
                b.paragraph = std::move(p);
                doc->body.push_back(std::move(b));
            }
            break;
        case Story::Footnote:
        case Story::Endnote: {
            auto &notes = paraStory == Story::Footnote ? doc->footnotes : doc->endnotes;
            if (notes.empty())
                notes.emplace_back();
            Block b;
            b.paragraph = std::move(p);
            notes.back().blocks.push_back(std::move(b));
            break;
        }
        default:
            break;
        }
    }

    // The library sometimes gives several paragraphs as one (its paragraph
    // tables disagree with the marks in the text): a mark followed by more
    // text ends a paragraph there, and the next one goes on in its format.
    void splitAtMark()
    {
        if (!inPara || !paraMark || paraRowEnd)
            return;
        if (paraStory == Story::Main)
            mainParagraphEnds++;
        const ParagraphFormat format = para.format;
        const int section = para.section;
        const bool inTable = paraInTable, nested = paraNested, innerCellEnd = paraInnerCell;
        const int depth = paraDepth;
        const Story story = paraStory;
        finishParagraph();
        inPara = true;
        paraMark = false;
        paraCellEnd = false;
        paraStory = story;
        paraInTable = inTable;
        paraNested = nested;
        paraDepth = depth;
        paraInnerCell = innerCellEnd;
        para = Paragraph();
        para.format = format;
        para.format.pageBreakBefore = false;
        para.section = section;
    }

    void listLabel(const PAP *pap)
    {
        if (pap->ilfo <= 0 || !ps->lfo || quint32(pap->ilfo) > ps->nolfo || !ps->lst)
            return;
        const LFO &lfo = ps->lfo[pap->ilfo - 1];
        LST *lst = wvSearchLST(lfo.lsid, ps->lst, ps->noofLST);
        if (!lst || !lst->lvl)
            return;
        const int levels = lst->lstf.fSimpleList ? 1 : 9;
        const int level = std::min<int>(pap->ilvl, levels - 1);
        auto &counters = listCounters.try_emplace(lfo.lsid, std::array<int, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}).first->second;
        const LVL &lvl = lst->lvl[level];
        // A list starts at no more than 32767; a larger start is a damaged
        // list table (a letter label of it alone would be millions long).
        if (lvl.lvlf.iStartAt > kMaxListStart) {
            damagedList = true;
            return;
        }
        counters[level] = counters[level] == 0 ? int(lvl.lvlf.iStartAt) : counters[level] + 1;
        for (int k = level + 1; k < 9; ++k)
            counters[k] = 0;
        const XCHAR *xst = lvl.numbertext;
        if (!xst)
            return;
        const int len = xst[0];
        if (len <= 0 || len > 64)
            return;
        QString label;
        for (int i = 1; i <= len; ++i) {
            const XCHAR ch = xst[i];
            if (ch < 9) {
                if (ch < levels) {
                    if (lst->lvl[ch].lvlf.iStartAt > kMaxListStart) {
                        damagedList = true;
                        return;
                    }
                    const int n = counters[ch] == 0 ? int(lst->lvl[ch].lvlf.iStartAt) : counters[ch];
                    label += formatNumber(n, lst->lvl[ch].lvlf.nfc);
                }
            } else if (ch >= 0xF000 && ch <= 0xF0FF) {
                label += QChar(ch - 0xF000);
            } else {
                label += QChar(ch);
            }
        }
        para.label.text = label;
        // The level's own paragraph properties hold the list's indents; they
        // apply unless the paragraph sets its own.
        if (lvl.grpprlPapx && lvl.lvlf.cbGrpprlPapx > 0 && para.format.leftIndent == 0
            && para.format.firstLineIndent == 0) {
            forEachSprm(lvl.grpprlPapx, lvl.lvlf.cbGrpprlPapx, [&](quint16 sprm, const U8 *op, int size) {
                if (size < 2)
                    return;
                const int v = qint16(le16(op));
                if (sprm == 0x840F || sprm == 0x845E)
                    para.format.leftIndent = v;
                else if (sprm == 0x8411 || sprm == 0x8460)
                    para.format.firstLineIndent = v;
            });
        }
        para.label.follow = lvl.lvlf.ixchFollow == 0   ? ListLabel::Follow::Tab
                            : lvl.lvlf.ixchFollow == 1 ? ListLabel::Follow::Space
                                                       : ListLabel::Follow::Nothing;
    }

    void beginParagraph(const PAP *pap)
    {
        finishParagraph();
        inPara = true;
        paraMark = false;
        pendingBreak = false;
        paraStory = story();
        para = Paragraph();
        para.section = int(doc->sections.size()) - 1;
        ParagraphFormat &f = para.format;
        f.alignment = pap->jc <= 3 ? Alignment(pap->jc) : Alignment::Left;
        f.leftIndent = pap->dxaLeft;
        f.rightIndent = pap->dxaRight;
        f.firstLineIndent = pap->dxaLeft1;
        f.spaceBefore = int(std::min<U32>(pap->dyaBefore, 31680));
        f.spaceAfter = int(std::min<U32>(pap->dyaAfter, 31680));
        if (pap->lspd.fMultLinespace) {
            f.lineSpacing = {LineSpacing::Rule::Multiple, pap->lspd.dyaLine > 0 ? pap->lspd.dyaLine : 240};
        } else if (pap->lspd.dyaLine < 0) {
            f.lineSpacing = {LineSpacing::Rule::Exact, -pap->lspd.dyaLine};
        } else if (pap->lspd.dyaLine > 0) {
            f.lineSpacing = {LineSpacing::Rule::AtLeast, pap->lspd.dyaLine};
        }
        f.pageBreakBefore = pap->fPageBreakBefore;
        for (int i = 0; i < pap->itbdMac && i < itbdMax; ++i)
            f.tabs.push_back(TabStop{pap->rgdxaTab[i], TabStop::Kind(std::min<unsigned>(pap->rgtbd[i].jc, 4))});
        std::sort(f.tabs.begin(), f.tabs.end(), [](const TabStop &a, const TabStop &b) { return a.position < b.position; });
        const IndentFix *fix = nullptr;
        if (!fixes.empty()) {
            const quint32 fc = cpToFc(ps, quint32(cp));
            auto it = std::upper_bound(fixes.begin(), fixes.end(), fc,
                                       [](quint32 v, const IndentFix &fx) { return v < fx.fcFirst; });
            if (it != fixes.begin() && fc < (it - 1)->fcLim) {
                const IndentFix &fx = *(it - 1);
                fix = &fx;
                if (fx.hasLeft) f.leftIndent = fx.left;
                if (fx.hasRight) f.rightIndent = fx.right;
                if (fx.hasFirst) f.firstLineIndent = fx.first;
                if (fx.hasJc && fx.jc >= 0 && fx.jc <= 3) f.alignment = Alignment(fx.jc);
            }
        }
        // Tab kinds as the style and the paragraph give them, later ones winning.
        auto setKinds = [&](const std::vector<std::pair<int, int>> &kinds) {
            for (const auto &[position, kind] : kinds)
                for (TabStop &t : f.tabs)
                    if (t.position == position)
                        t.kind = TabStop::Kind(std::min(kind, 4));
        };
        if (pap->istd < styleTabs.size())
            setKinds(styleTabs[pap->istd]);
        if (fix)
            setKinds(fix->tabKinds);
        paraInTable = paraStory == Story::Main && pap->fInTable;
        paraNested = paraInTable && fix && fix->depth > 1;
        paraDepth = paraNested ? std::min(fix->depth, int(kMaxDepth)) : 1;
        paraInnerCell = paraNested && fix->innerCell;
        paraInnerRowEnd = paraNested && fix->innerRowEnd;
        paraRowEnd = paraInTable && pap->fTtp && !paraInnerRowEnd;
        paraCellEnd = false;
        if (paraInnerRowEnd) {
            // The inner row's own boundaries, as its row-end mark stores them.
            const int gap = 2 * std::clamp<int>(fix->gapHalf >= 0 ? fix->gapHalf : int(pap->ptap.dxaGapHalf), 0, 1440);
            if (fix->centers.size() >= 2) {
                innerCells = std::min<int>(int(fix->centers.size()) - 1, 64);
                for (int i = 0; i < innerCells; ++i)
                    innerWidths[i] = std::max(0, fix->centers[size_t(i) + 1] - fix->centers[size_t(i)] - gap);
            } else {
                innerCells = std::clamp<int>(pap->ptap.itcMac, 0, std::min(itcMax, 64));
                for (int i = 0; i < innerCells; ++i)
                    innerWidths[i] = std::max(0, pap->ptap.rgdxaCenter[i + 1] - pap->ptap.rgdxaCenter[i] - gap);
            }
        }
        if (paraRowEnd) {
            rowCells = std::clamp<int>(pap->ptap.itcMac, 0, std::min(itcMax, 64));
            const int gapHalf = std::clamp<int>(pap->ptap.dxaGapHalf, 0, 1440);
            for (int i = 0; i < rowCells; ++i) {
                rowWidths[i] = std::max(0, pap->ptap.rgdxaCenter[i + 1] - pap->ptap.rgdxaCenter[i]);
                const TC &tc = pap->ptap.rgtc[i];
                rowMerged[i] = tc.fMerged || (tc.fVertMerge && !tc.fVertRestart);
                // A horizontally merged cell spans the cells merged into it.
                if (pap->ptap.rgtc[i].fFirstMerged)
                    for (int k = i + 1; k < rowCells && pap->ptap.rgtc[k].fMerged; ++k)
                        rowWidths[i] += std::max(0, pap->ptap.rgdxaCenter[k + 1] - pap->ptap.rgdxaCenter[k]);
                // Word 97 has one gap for all cells; later versions give padding per side and cell.
                int left = gapHalf, right = gapHalf;
                if (fix) {
                    if (fix->defaultPadding.left >= 0) left = fix->defaultPadding.left;
                    if (fix->defaultPadding.right >= 0) right = fix->defaultPadding.right;
                    for (const CellPadding &cp : fix->cellPadding)
                        if (i >= cp.first && i < cp.lim) {
                            if (cp.left >= 0) left = cp.left;
                            if (cp.right >= 0) right = cp.right;
                        }
                }
                rowPadding[i] = std::clamp(left, 0, 1440) + std::clamp(right, 0, 1440);
            }
        }
        if (paraStory == Story::Main)
            listLabel(pap);
    }
};

CharFormat fromChp(wvParseStruct *ps, const CHP *chp)
{
    CharFormat c;
    auto *r = static_cast<Reader *>(ps->userData);
    auto known = r->fontNames.find(static_cast<U16>(chp->ftcAscii));
    if (known == r->fontNames.end()) {
        QString font = c.font;
        if (char *name = wvGetFontnameFromCode(&ps->fonts, chp->ftcAscii)) {
            font = QString::fromUtf8(name);
            free(name);
        }
        known = r->fontNames.emplace(static_cast<U16>(chp->ftcAscii), font).first;
    }
    c.font = known->second;
    c.size = chp->hps / 2.0;
    if (c.size <= 0)
        c.size = 10;
    c.bold = chp->fBold;
    c.italic = chp->fItalic;
    c.smallCaps = chp->fSmallCaps;
    c.caps = chp->fCaps;
    c.strike = chp->fStrike;
    c.doubleStrike = chp->fDStrike;
    c.hidden = chp->fVanish || chp->fRMarkDel;
    c.deleted = chp->fRMarkDel;
    c.position = chp->iss == 1 ? VerticalPosition::Superscript
                 : chp->iss == 2 ? VerticalPosition::Subscript
                                 : VerticalPosition::Normal;
    c.underline = int(chp->kul);
    c.spacing = std::clamp(int(chp->dxaSpace), -1584, 1584);
    return c;
}

int elementHandler(wvParseStruct *ps, wvTag tag, void *props, int)
{
    auto *r = static_cast<Reader *>(ps->userData);
    switch (tag) {
    case SECTIONBEGIN: {
        const SEP *sep = static_cast<const SEP *>(props);
        if (r->story() != Story::Main)
            break;
        Section s;
        s.pageWidth = int(std::clamp<U32>(sep->xaPage, 1440, 31680 * 2));
        s.pageHeight = int(std::clamp<U32>(sep->yaPage, 1440, 31680 * 2));
        s.marginLeft = std::clamp(int(sep->dxaLeft), 0, s.pageWidth / 2 - 144);
        s.marginRight = std::clamp(int(sep->dxaRight), 0, s.pageWidth / 2 - 144);
        s.marginTop = std::clamp(std::abs(int(sep->dyaTop)), 0, s.pageHeight / 2 - 144);
        s.marginBottom = std::clamp(std::abs(int(sep->dyaBottom)), 0, s.pageHeight / 2 - 144);
        s.columns = std::clamp(int(sep->ccolM1) + 1, 1, 45);
        if (s.columns > 1) {
            // Columns of unequal width are counted as equal ones with the
            // first gap between them.
            const int gap = sep->fEvenlySpaced ? int(sep->dxaColumns) : int(sep->rgdxaColumnWidthSpacing[1]);
            s.columnSpacing = std::clamp(gap, 0, s.textWidth() / s.columns);
        }
        if (r->doc->body.empty() && !r->inPara && r->doc->sections.size() == 1)
            r->doc->sections[0] = s;
        else
            r->doc->sections.push_back(s);
        break;
    }
    case PARABEGIN:
        r->beginParagraph(static_cast<const PAP *>(props));
        break;
    case PARAEND:
        // (the mark itself was counted when it was read)
        if (r->inPara && r->paraStory == Story::Main && r->paraMark)
            r->mainParagraphEnds++;
        r->finishParagraph();
        break;
    case CHARPROPBEGIN:
        r->setFormat(fromChp(ps, static_cast<const CHP *>(props)));
        break;
    default:
        break;
    }
    return 0;
}

int charHandler(wvParseStruct *ps, U16 ch, U8 chartype, U16 lid)
{
    auto *r = static_cast<Reader *>(ps->userData);
    if (chartype)
        ch = wvHandleCodePage(ch, lid);
    const bool main = r->story() == Story::Main;
    if (r->paraMark)
        r->splitAtMark();
    switch (ch) {
    case 7:
        r->paraCellEnd = true;
        [[fallthrough]];
    case 13:
        r->paraMark = true;
        if (main)
            r->mainMarks++;
        break;
    case 19:
    case 20:
    case 21: r->fieldMark(ch); break;
    case 11: r->addChar(0x2028); break;
    case 12:
        // A page break, or the mark of a section that ends here: which one
        // shows when the paragraph goes on or ends.
        if (!r->inPara) {
            if (main)
                r->lostCharacters++;
        } else if (r->inFieldCode()) {
        } else if (r->para.runs.empty() && !r->pendingBreak) {
            r->para.format.pageBreakBefore = true;
        } else {
            r->pendingBreak = true;
        }
        break;
    case 14: break;                     // column break
    case 30: r->addChar(0x2011); break;
    case 31: r->addChar(0x00AD); break;
    default:
        if (ch == 9 || ch >= 32)
            r->addChar(char16_t(ch));
        break;
    }
    r->cp++;
    return 0;
}

int specialCharHandler(wvParseStruct *ps, U16 ch, CHP *chp)
{
    auto *r = static_cast<Reader *>(ps->userData);
    const Story s = r->story();
    r->splitAtMark();
    switch (ch) {
    case 19:
    case 20:
    case 21: r->fieldMark(ch); break;
    case 2: {                           // automatically numbered note reference
        const CharFormat f = chp ? fromChp(ps, chp) : r->cur;
        if (s == Story::Main) {
            const bool footnote = r->footnoteRefs.count(quint32(r->cp)) > 0;
            const QString mark = footnote ? QString::number(++r->footnoteNumber) : roman(++r->endnoteNumber, false);
            r->addText(mark, Run::Kind::NoteReference, &f);
        } else if (s == Story::Footnote || s == Story::Endnote) {
            auto &notes = s == Story::Footnote ? r->doc->footnotes : r->doc->endnotes;
            notes.emplace_back();
            const int n = int(notes.size());
            r->addText(s == Story::Footnote ? QString::number(n) : roman(n, false), Run::Kind::NoteReference, &f);
        }
        break;
    }
    case 40:                            // symbol
        if (chp) {
            const XCHAR x = chp->xchSym;
            r->addChar(char16_t(x >= 0xF000 && x <= 0xF0FF ? x - 0xF000 : x));
        }
        break;
    default:
        break;                          // pictures, objects, comment marks: no text
    }
    r->cp++;
    return 0;
}

int documentHandler(wvParseStruct *, wvTag) { return 0; }

// libwv reads its streams a byte or two at a time; through the structured
// file library each read costs a type-checked call. The document's streams
// are copied into memory streams of libwv's own kind once, which it then
// reads directly (and frees with the rest in wvOLEFree).
wvStream *inMemory(wvStream *s)
{
    if (!s || s->kind == MEMORY_STREAM)
        return s;
    const U32 size = wvStream_size(s);
    if (size > (1u << 30))
        return s;
    char *buffer = static_cast<char *>(malloc(size ? size : 1));
    if (!buffer)
        return s;
    wvStream_goto(s, 0);
    const U32 read = wvStream_read(buffer, 1, size, s);
    wvStream_goto(s, 0);
    wvStream *out = nullptr;
    wvStream_memory_create(&out, buffer, read);
    if (!out) {
        free(buffer);
        return s;
    }
    return out;
}

void readStreamsFromMemory(wvParseStruct &ps)
{
    wvStream *const table = ps.tablefd;
    wvStream *const table0 = ps.tablefd0, *const table1 = ps.tablefd1;
    ps.mainfd = inMemory(ps.mainfd);
    ps.tablefd0 = inMemory(table0);
    ps.tablefd1 = table1 == table0 ? ps.tablefd0 : inMemory(table1);
    ps.tablefd = table == table0 ? ps.tablefd0 : table == table1 ? ps.tablefd1 : inMemory(table);
    ps.data = inMemory(ps.data);
}

} // namespace

DocumentModel readWordFile(const QString &path, WordTables tables)
{
    return readWordContent(readWholeFile(path), tables);
}

DocumentModel readWordContent(const QByteArray &bytes, WordTables tables)
{
    static const bool initialised = [] { wvInit(); return true; }();
    (void)initialised;
    if (bytes.isEmpty())
        throw DocumentError(QStringLiteral("The file is empty."));
    // The whole file is in memory: libwv reads it a few bytes at a time.
    if (tables == WordTables::StopIfUnsound && !containerSound(bytes))
        throw UnsoundWordTables();
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()), bytes.size(), FALSE);
    if (!input)
        throw DocumentError(QStringLiteral("The file cannot be read."));
    wvParseStruct ps;
    const int ret = wvInitParser_gsf(&ps, input);
    if (ret & 0x8000) {
        wvOLEFree(&ps);
        throw DocumentError(QStringLiteral("The document is password protected."));
    }
    if (ret) {
        wvOLEFree(&ps);
        throw DocumentError(QStringLiteral("The file is not a readable Word document (damaged or unsupported)."));
    }
    if (ps.fib.fEncrypted) {
        wvOLEFree(&ps);
        throw DocumentError(QStringLiteral("The document is password protected."));
    }

    readStreamsFromMemory(ps);
    if (tables == WordTables::StopIfUnsound && !wordTablesSound(&ps)) {
        wvOLEFree(&ps);
        throw UnsoundWordTables();
    }

    DocumentModel doc;
    doc.format = QStringLiteral("Word");
    for (int i = 0; i < int(ps.fonts.nostrings) && ps.fonts.ffn && i < 4096; ++i) {
        const FFN &ffn = ps.fonts.ffn[i];
        auto text = [&](int from) {
            QString s;
            for (int k = from; k < 65 && ffn.xszFfn[k]; ++k)
                s += QChar(ffn.xszFfn[k]);
            return s;
        };
        FontDeclaration f;
        f.name = text(0);
        if (ffn.ixchSzAlt > 0 && ffn.ixchSzAlt < 65)
            f.alternate = text(ffn.ixchSzAlt);
        f.kind = ffn.ff <= 5 ? FontDeclaration::Kind(ffn.ff) : FontDeclaration::Kind::Unknown;
        f.fixedPitch = ffn.prq == 1;
        if (!f.name.isEmpty())
            doc.fonts.push_back(f);
    }
    if (ps.dop.dxaTab >= 36 && ps.dop.dxaTab <= 14400)
        doc.defaultTabWidth = ps.dop.dxaTab;

    Reader r;
    r.doc = &doc;
    r.ps = &ps;
    const FIB &f = ps.fib;
    auto nonNeg = [](S32 v) { return long(std::max<S32>(0, v)); };
    r.limits[0] = long(f.ccpText);
    r.limits[1] = r.limits[0] + nonNeg(f.ccpFtn);
    r.limits[2] = r.limits[1] + nonNeg(f.ccpHdr) + nonNeg(f.ccpMcr) + nonNeg(f.ccpAtn);
    r.limits[3] = r.limits[2] + nonNeg(f.ccpEdn);
    r.limits[4] = r.limits[3] + nonNeg(f.ccpTxbx) + nonNeg(f.ccpHdrTxbx);
    r.fixes = readNewParagraphSprms(&ps);
    r.styleTabs = readStyleTabs(&ps);
    r.footnoteRefs = footnoteReferencePositions(&ps);

    ps.userData = &r;
    wvSetElementHandler(&ps, elementHandler);
    wvSetDocumentHandler(&ps, documentHandler);
    wvSetCharHandler(&ps, charHandler);
    wvSetSpecialCharHandler(&ps, specialCharHandler);
    wvText(&ps);
    r.finishParagraph();
    r.closeTable();
    wvOLEFree(&ps);

    if (r.damagedList)
        throw DocumentError(QString::fromLatin1(kDamagedDocumentMessage));
    // The main text read must be the main text the file says it holds.
    if (r.cp < r.limits[0] || r.lostCharacters > 0 || r.mainMarks != r.mainParagraphEnds)
        throw DocumentError(QStringLiteral(
            "The document's text does not match its own character count and paragraph tables "
            "(damaged or written by a program that left them inconsistent); it cannot be counted reliably."));

    // Each note story ends with one extra empty paragraph.
    for (auto *notes : {&doc.footnotes, &doc.endnotes}) {
        if (notes->empty())
            continue;
        auto &blocks = notes->back().blocks;
        if (blocks.size() > 1 && blocks.back().kind == Block::Kind::Paragraph && blocks.back().paragraph.runs.empty())
            blocks.pop_back();
    }
    if (doc.body.empty()) {
        Block b;
        doc.body.push_back(b);          // a document always has its final paragraph mark
    }
    return doc;
}

} // namespace wordproc
