#include "platform/wordproc/WordFile.h"
#include "platform/wordproc/CompoundFile.h"
#include "platform/wordproc/Readers.h"

#include <algorithm>
#include <cmath>

namespace wordproc::word {

namespace {

// The header's (offset, length) places used here, by their index.
enum Place {
    kStyles = 1,
    kFootnoteRefs = 2,
    kSections = 6,
    kHeaderStories = 11,
    kCharacterPages = 12,
    kParagraphPages = 13,
    kFontTable = 15,
    kDocumentProperties = 31,
    kPieceTable = 33,
    kLists = 73,
    kListOverrides = 74,
};

// Characters 0x80-0x9F of the 8-bit text (code page 1252).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Calls f(sprm, operand) for each property modifier of a list. The
// operand's size follows from the modifier's code, or is given by its first
// byte (by its first two for a table definition); a modifier cut off by the
// end of the list ends it.
template<typename F>
void eachSprm(ByteView list, F f)
{
    static const int sizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};
    for (std::size_t at = 0; at + 2 <= list.size();) {
        const std::uint16_t sprm = list.u16(at);
        at += 2;
        std::size_t size = std::size_t(sizes[sprm >> 13]);
        if (sprm >> 13 == 6) {
            if (at >= list.size())
                break;
            size = sprm == 0xD608 || sprm == 0xD606 ? (list.contains(at, 2) ? std::size_t(list.u16(at)) + 1 : 0)
                                                    : std::size_t(list.u8(at)) + 1;
            if (size == 0)
                break;
        }
        if (!list.contains(at, size))
            break;
        f(sprm, list.sub(at, size));
        at += size;
    }
}

// A toggling character property: 0 off, 1 on, 0x80 as the style has it,
// 0x81 the opposite of the style.
bool toggle(std::uint8_t operand, bool style)
{
    switch (operand) {
    case 0: return false;
    case 0x80: return style;
    case 0x81: return !style;
    default: return true;
    }
}

// Changes to a paragraph's tab stops: the positions deleted, then those
// added (with their kinds). The older form also gives a tolerance per
// deleted position.
void changeTabs(std::vector<TabStop> &tabs, ByteView op, bool withTolerance)
{
    std::size_t at = 1;                     // past the operand's length
    const int deleted = op.u8(at++);
    std::vector<std::pair<int, int>> remove;
    for (int i = 0; i < deleted; ++i)
        remove.emplace_back(op.s16(at + 2 * std::size_t(i)), 0);
    at += 2 * std::size_t(deleted);
    if (withTolerance) {
        for (int i = 0; i < deleted; ++i)
            remove[std::size_t(i)].second = std::abs(op.s16(at + 2 * std::size_t(i)));
        at += 2 * std::size_t(deleted);
    }
    std::erase_if(tabs, [&](const TabStop &t) {
        return std::any_of(remove.begin(), remove.end(),
                           [&](const auto &r) { return std::abs(t.position - r.first) <= r.second; });
    });
    const int added = op.u8(at++);
    for (int i = 0; i < added; ++i) {
        const int position = op.s16(at + 2 * std::size_t(i));
        const int kind = std::min(op.u8(at + 2 * std::size_t(added) + std::size_t(i)) & 0x07, 4);
        std::erase_if(tabs, [&](const TabStop &t) { return t.position == position; });
        tabs.push_back(TabStop{position, TabStop::Kind(kind)});
    }
    std::sort(tabs.begin(), tabs.end(), [](const TabStop &a, const TabStop &b) { return a.position < b.position; });
    if (tabs.size() > 64)
        tabs.resize(64);
}

// Cell padding: cb, first cell, cell limit, sides (1 top, 2 left, 4 bottom,
// 8 right), width unit (3: twips), width.
void readPadding(ByteView op, CellPadding &into, bool useRange)
{
    if (op.size() < 7 || op.u8(0) < 6)
        return;
    const int sides = op.u8(3);
    const int width = op.u8(4) == 3 ? int(op.u16(5)) : 0;
    if (useRange) {
        into.first = op.u8(1);
        into.lim = op.u8(2);
    }
    if (sides & 2)
        into.left = width;
    if (sides & 8)
        into.right = width;
}

} // namespace

WordFile::WordFile(const QByteArray &content, ByteSource *source) : m_content(content)
{
    const ByteView file(m_content.constData(), std::size_t(m_content.size()), source);
    const CompoundFile container(file);
    auto main = container.stream(QStringLiteral("WordDocument"));
    if (!main)
        throw DocumentError(QStringLiteral("The file is not a readable Word document (damaged or unsupported)."));
    m_main = std::move(*main);
    m_mainView = m_main.view();
    readFib();
    // fWhichTblStm: which of the two table streams this save used.
    const bool table1 = (m_mainView.u16(10) & 0x0200) != 0;
    auto tables = container.stream(table1 ? QStringLiteral("1Table") : QStringLiteral("0Table"));
    if (!tables)
        throw MalformedFile("no table stream");
    m_table = std::move(*tables);
    m_tableView = m_table.view();
    // Every table the header places lies inside the table stream (of the
    // Word 97 places; one of them holds a time stamp instead).
    constexpr std::size_t kWord97Places = 93, kTimeStamp = 87;
    for (std::size_t i = 0; i < m_places.size() && i < kWord97Places; ++i)
        if (i != kTimeStamp && m_places[i].second > 0 && !m_tableView.contains(m_places[i].first, m_places[i].second))
            throw MalformedFile("a table outside the table stream");
    if (auto data = container.stream(QStringLiteral("Data"))) {
        m_data = std::move(*data);
        m_dataView = m_data.view();
    }
    readPieces();
    readRuns(m_places.size() > kCharacterPages ? m_places[kCharacterPages].first : 0,
             m_places.size() > kCharacterPages ? m_places[kCharacterPages].second : 0, false, m_chpRuns);
    readRuns(m_places.size() > kParagraphPages ? m_places[kParagraphPages].first : 0,
             m_places.size() > kParagraphPages ? m_places[kParagraphPages].second : 0, true, m_papRuns);
    dropRunsOfOtherText();
    readStyles();
    readFonts();
    readLists();
    readSections();
    readNotes();
    readHeaderStories();
    const ByteView dop = table(kDocumentProperties);
    if (dop.size() >= 12) {
        const int tab = dop.u16(10);
        if (tab >= 36 && tab <= 14400)
            m_defaultTab = tab;
        m_showsRevisions = dop.u8(7) & 0x08;               // fRMView
    }
}

void WordFile::readFib()
{
    const ByteView fib = m_mainView;
    const std::uint16_t ident = fib.u16(0);
    m_nFib = fib.u16(2);
    const std::uint16_t flags = fib.u16(10);
    if (flags & 0x0100)                                     // fEncrypted
        throw DocumentError(QStringLiteral("The document is password protected."));
    // Word 97 and later: a block of 14 short values follows the fixed part
    // (Word 6 and 95 files have another layout and are not read).
    if (ident != 0xA5EC || fib.u16(32) != 14 || m_nFib < 101)
        throw DocumentError(QStringLiteral("The file is not a readable Word document (damaged or unsupported)."));
    std::size_t at = 34 + 2 * 14;
    const std::uint16_t longs = fib.u16(at);
    at += 2;
    if (longs < 11)
        throw MalformedFile("file header too short");
    // Story lengths: text, footnotes, headers, (macros, unused), comments,
    // endnotes, text boxes, header text boxes.
    const int index[7] = {3, 4, 5, 7, 8, 9, 10};
    for (int i = 0; i < 7; ++i) {
        const std::int32_t ccp = fib.s32(at + 4 * std::size_t(index[i]));
        if (ccp < 0)
            throw MalformedFile("negative story length");
        m_ccp[std::size_t(i)] = std::uint32_t(ccp);
    }
    if (fib.s32(at + 4 * 6) != 0)
        throw MalformedFile("macro story");
    at += 4 * std::size_t(longs);
    const std::uint16_t pairs = fib.u16(at);
    at += 2;
    for (std::uint16_t i = 0; i < pairs; ++i)
        m_places.emplace_back(fib.u32(at + 8 * std::size_t(i)), fib.u32(at + 8 * std::size_t(i) + 4));
}

ByteView WordFile::table(int index) const
{
    if (index < 0 || std::size_t(index) >= m_places.size() || m_places[std::size_t(index)].second == 0)
        return ByteView();
    return m_tableView.sub(m_places[std::size_t(index)].first, m_places[std::size_t(index)].second);
}

std::uint32_t WordFile::storyStart(StoryKind kind) const
{
    std::uint32_t start = 0;
    for (int i = 0; i < int(kind); ++i)
        start += m_ccp[std::size_t(i)];
    return start;
}

void WordFile::readPieces()
{
    const ByteView clx = table(kPieceTable);
    if (clx.empty())
        throw MalformedFile("no piece table");
    // Property lists shared by pieces, then the piece table itself.
    std::vector<ByteView> lists;
    std::size_t at = 0;
    while (clx.u8(at) == 1) {
        const std::uint16_t cb = clx.u16(at + 1);
        lists.push_back(clx.sub(at + 3, cb));
        at += 3 + std::size_t(cb);
    }
    if (clx.u8(at) != 2)
        throw MalformedFile("piece table");
    const std::uint32_t lcb = clx.u32(at + 1);
    const ByteView plc = clx.sub(at + 5, lcb);
    if (lcb < 16 || (lcb - 4) % 12 != 0)
        throw MalformedFile("piece table size");
    const std::uint32_t n = (lcb - 4) / 12;
    std::uint64_t total = 0;
    for (std::uint32_t ccp : m_ccp)
        total += ccp;
    if (total > m_ccp[0])
        total += 1;                                         // the closing mark after the other stories
    if (plc.u32(0) != 0)
        throw MalformedFile("piece table start");
    m_text.reserve(std::size_t(std::min<std::uint64_t>(total, m_mainView.size())));
    for (std::uint32_t i = 0; i < n && m_text.size() < total; ++i) {
        const std::uint32_t first = plc.u32(4 * std::size_t(i)), lim = plc.u32(4 * std::size_t(i) + 4);
        if (lim < first || first != m_text.size())
            throw MalformedFile("piece order");
        const std::size_t pcd = 4 * (std::size_t(n) + 1) + 8 * std::size_t(i);
        const std::uint32_t fcRaw = plc.u32(pcd + 2);
        const std::uint16_t prm = plc.u16(pcd + 6);
        Piece p{first, std::uint32_t(std::min<std::uint64_t>(lim, total)), 0, (fcRaw & 0x40000000) != 0, ByteView()};
        p.fc = p.compressed ? (fcRaw & ~0x40000000u) / 2 : fcRaw;
        if ((prm & 1) && std::size_t(prm >> 1) < lists.size())
            p.sprms = lists[std::size_t(prm >> 1)];
        const std::uint32_t count = p.cpLim - p.cpFirst;
        // The piece's bytes are checked to lie in the stream before the
        // text is made room for.
        const ByteView bytes = m_mainView.sub(p.fc, p.compressed ? count : 2 * std::uint64_t(count));
        const std::size_t at = m_text.size();
        m_text.resize(at + count);
        char16_t *out = m_text.data() + at;
        const std::uint8_t *in = bytes.data();
        if (p.compressed) {
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint8_t c = in[k];
                out[k] = c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : char16_t(c);
            }
        } else {
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = char16_t(in[2 * k] | (in[2 * k + 1] << 8));
        }
        if (count > 0)
            m_pieces.push_back(p);
    }
    // The pieces hold the stories end to end, and nothing more.
    if (m_text.size() != total || plc.u32(4 * std::size_t(n)) != total)
        throw MalformedFile("text of another length than the file says");
}

void WordFile::readRuns(std::uint32_t fc, std::uint32_t lcb, bool paragraphs, std::vector<Run> &into)
{
    if (lcb == 0)
        return;
    const ByteView plc = m_tableView.sub(fc, lcb);
    if (lcb < 12 || (lcb - 4) % 8 != 0)
        throw MalformedFile("property page table");
    const std::uint32_t n = (lcb - 4) / 8;
    const std::size_t entry = paragraphs ? 13 : 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (plc.u32(4 * std::size_t(i)) > plc.u32(4 * std::size_t(i) + 4))
            throw MalformedFile("property pages out of order");
        const std::uint32_t pn = plc.u32(4 * (std::size_t(n) + 1) + 4 * std::size_t(i)) & 0x3FFFFF;
        if (pn == 0)
            throw MalformedFile("property page in the file header");
        const ByteView page = m_mainView.sub(std::uint64_t(pn) * 512, 512).sub(0, 511);
        const std::size_t runs = m_mainView.u8(std::uint64_t(pn) * 512 + 511);
        if (runs == 0 || 4 * (runs + 1) + entry * runs > 511)
            throw MalformedFile("property page");
        for (std::size_t k = 0; k < runs; ++k) {
            Run r{page.u32(4 * k), page.u32(4 * k + 4), ByteView()};
            if (r.fcLim <= r.fcFirst)
                throw MalformedFile("property runs out of order");
            const std::size_t offset = 2 * std::size_t(page.u8(4 * (runs + 1) + entry * k));
            if (offset != 0) {
                if (!paragraphs) {
                    r.sprms = page.sub(offset + 1, page.u8(offset));
                } else if (const std::uint8_t cb = page.u8(offset); cb != 0) {
                    r.sprms = page.sub(offset + 1, 2 * std::size_t(cb) - 1);
                } else {
                    r.sprms = page.sub(offset + 2, 2 * std::size_t(page.u8(offset + 1)));
                }
            }
            into.push_back(r);
        }
    }
    // (the pages of a sound file list their runs in order already: sorting
    // them anyway took a list's worth of memory and a merge per run)
    const auto byStart = [](const Run &a, const Run &b) { return a.fcFirst < b.fcFirst; };
    if (!std::is_sorted(into.begin(), into.end(), byStart))
        std::stable_sort(into.begin(), into.end(), byStart);
}

void WordFile::readStyles()
{
    const ByteView stsh = table(kStyles);
    if (stsh.empty())
        return;
    const std::uint16_t cbStshi = stsh.u16(0);
    const ByteView stshi = stsh.sub(2, cbStshi);
    const std::uint16_t count = std::min<std::uint16_t>(stshi.u16(0), 4095);
    const std::uint16_t cbBase = stshi.u16(2);
    if (stshi.size() >= 14)
        m_defaultChp.font = stshi.u16(12);
    m_styles.resize(count);
    std::size_t at = 2 + std::size_t(cbStshi);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t cbStd = stsh.u16(at);
        at += 2;
        if (cbStd == 0)
            continue;
        const ByteView std_ = stsh.sub(at, cbStd);
        at += cbStd;
        // A damaged style is left empty rather than losing the document.
        try {
            Style &s = m_styles[i];
            s.kind = std_.u16(2) & 0x0F;
            s.base = std_.u16(2) >> 4;
            const int upxCount = std_.u16(4) & 0x0F;
            std::size_t p = cbBase;
            p += 2 + 2 * (std::size_t(std_.u16(p)) + 1);   // the name: length, characters, a closing zero
            std::vector<ByteView> upx;
            for (int u = 0; u < upxCount && u < 3; ++u) {
                if (p % 2)
                    ++p;
                const std::uint16_t cb = std_.u16(p);
                upx.push_back(std_.sub(p + 2, cb));
                p += 2 + std::size_t(cb);
            }
            if (s.kind == 1 && upx.size() >= 2) {
                s.paragraphSprms = upx[0].size() >= 2 ? upx[0].from(2) : ByteView();
                s.characterSprms = upx[1];
            } else if (s.kind == 2 && !upx.empty()) {
                s.characterSprms = upx[0];
            }
        } catch (const MalformedFile &) {
            // A damaged style is read as none: its paragraphs are still counted, in the plain formatting.
            m_styles[i] = Style();
        }
    }
}

const WordFile::Style *WordFile::style(std::uint16_t index, int depth) const
{
    if (index >= m_styles.size())
        return nullptr;
    Style &s = m_styles[index];
    if (s.state == 2)
        return &s;
    if (s.state == 1)
        return nullptr;                                     // based on itself
    s.state = 1;
    // Styles are based on a few others at most; a longer chain is damage.
    const Style *base = s.base != index && depth < 32 ? style(s.base, depth + 1) : nullptr;
    s.pap = base ? base->pap : Pap();
    s.chp = base ? base->chp : m_defaultChp;
    s.pap.style = index;
    const Chp baseChp = s.chp;
    applyPap(s.pap, s.paragraphSprms);
    if (s.kind == 1)
        applyChp(s.chp, s.characterSprms, baseChp);
    s.state = 2;
    return &s;
}

void WordFile::readFonts()
{
    const ByteView sttb = table(kFontTable);
    if (sttb.empty())
        return;
    std::size_t at = 0;
    std::uint32_t count = sttb.u16(0);
    at = 4;
    if (count == 0xFFFF) {
        count = sttb.u16(2);
        at = 6;
    }
    for (std::uint32_t i = 0; i < count && i < 4096; ++i) {
        const std::uint8_t cb = sttb.u8(at);
        const ByteView ffn = sttb.sub(at + 1, cb);
        at += 1 + std::size_t(cb);
        const auto text = [&](std::size_t from) {
            QString s;
            for (std::size_t k = from; k < 65 && ffn.contains(39 + 2 * k, 2) && ffn.u16(39 + 2 * k); ++k)
                s += QChar(ffn.u16(39 + 2 * k));
            return s;
        };
        FontDeclaration f;
        if (ffn.size() >= 39) {
            f.name = text(0);
            const std::uint8_t alt = ffn.u8(4);
            if (alt > 0 && alt < 65)
                f.alternate = text(alt);
            const int ff = (ffn.u8(0) >> 4) & 0x07;
            f.kind = ff <= 5 ? FontDeclaration::Kind(ff) : FontDeclaration::Kind::Unknown;
            f.fixedPitch = (ffn.u8(0) & 0x03) == 1;
        }
        m_fontNames.push_back(f.name);
        if (!f.name.isEmpty())
            m_fonts.push_back(f);
    }
}

QString WordFile::fontName(std::uint16_t index) const
{
    if (index < m_fontNames.size() && !m_fontNames[index].isEmpty())
        return m_fontNames[index];
    return QStringLiteral("Times New Roman");
}

namespace {

// One list level as the file stores it: its fixed part, its paragraph and
// character properties, then its number text; `at` moves past it.
ListLevel readLevel(ByteView from, std::size_t &at)
{
    ListLevel level;
    const ByteView lvlf = from.sub(at, 28);
    level.start = lvlf.s32(0);
    level.numberFormat = lvlf.u8(4);
    level.follow = lvlf.u8(15);
    const std::uint8_t cbChpx = lvlf.u8(24), cbPapx = lvlf.u8(25);
    at += 28;
    level.paragraphSprms = from.sub(at, cbPapx);
    level.characterSprms = from.sub(at + cbPapx, cbChpx);
    at += std::size_t(cbPapx) + cbChpx;
    const std::uint16_t cch = from.u16(at);
    const ByteView chars = from.sub(at + 2, 2 * std::size_t(cch));
    for (std::uint16_t c = 0; c < cch; ++c)
        level.text.push_back(char16_t(chars.u16(2 * std::size_t(c))));
    at += 2 + 2 * std::size_t(cch);
    return level;
}

} // namespace

void WordFile::readLists()
{
    // The list definitions' levels follow them in the table stream, outside
    // the length the header gives.
    if (table(kLists).empty() || table(kListOverrides).empty())
        return;
    const ByteView lst = m_tableView.from(m_places[kLists].first);
    const ByteView lfo = table(kListOverrides);
    const std::uint16_t count = lst.u16(0);
    std::size_t at = 2 + 28 * std::size_t(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        List l;
        const std::size_t lstf = 2 + 28 * std::size_t(i);
        l.id = lst.u32(lstf);
        const int levels = (lst.u8(lstf + 26) & 0x01) ? 1 : 9;
        for (int k = 0; k < levels; ++k)
            l.levels.push_back(readLevel(lst, at));
        m_lists.push_back(std::move(l));
    }
    const std::uint32_t overrides = std::min<std::uint32_t>(lfo.u32(0), 0xFFFF);
    for (std::uint32_t i = 0; i < overrides; ++i)
        m_overrides.push_back({lfo.u32(4 + 16 * std::size_t(i)), -1});
    // After the overrides, each one's changes to the levels of its list: a
    // level's start, or the whole level given anew (its indents too). A
    // damaged or cut-off part leaves the lists as they are defined.
    try {
        std::size_t data = 4 + 16 * std::size_t(overrides);
        for (std::uint32_t i = 0; i < overrides; ++i) {
            const int changed = lfo.u8(4 + 16 * std::size_t(i) + 12);
            if (changed == 0)
                continue;
            data += 4;                                      // (a character position, unused)
            const auto base = std::find_if(m_lists.begin(), m_lists.end(),
                                           [&](const List &l) { return l.id == m_overrides[i].id; });
            List changedList = base != m_lists.end() ? *base : List{m_overrides[i].id, {}};
            for (int k = 0; k < changed; ++k) {
                const std::int32_t start = lfo.s32(data);
                const std::uint8_t bits = lfo.u8(data + 4);
                data += 8;
                const std::size_t level = bits & 0x0F;
                if (bits & 0x20) {
                    ListLevel given = readLevel(lfo, data);
                    if (level < changedList.levels.size())
                        changedList.levels[level] = std::move(given);
                } else if ((bits & 0x10) && level < changedList.levels.size()) {
                    changedList.levels[level].start = start;
                }
            }
            m_overrides[i].list = int(m_overrideLists.size());
            m_overrideLists.push_back(std::move(changedList));
        }
    } catch (const MalformedFile &) {
        // Damaged list overrides leave their paragraphs unnumbered: the text is still counted.
        for (Override &o : m_overrides)
            o.list = -1;
        m_overrideLists.clear();
    }
}

const List *WordFile::listFor(int index) const
{
    if (index <= 0 || std::size_t(index) > m_overrides.size())
        return nullptr;
    const Override &o = m_overrides[std::size_t(index) - 1];
    if (o.list >= 0)
        return &m_overrideLists[std::size_t(o.list)];
    for (const List &l : m_lists)
        if (l.id == o.id)
            return &l;
    return nullptr;
}

void WordFile::readSections()
{
    const ByteView plc = table(kSections);
    if (plc.size() >= 16 && (plc.size() - 4) % 16 == 0) {
        const std::size_t n = (plc.size() - 4) / 16;
        for (std::size_t i = 0; i < n; ++i) {
            Sep sep;
            const std::uint32_t fc = plc.u32(4 * (n + 1) + 12 * i + 2);
            if (fc != 0xFFFFFFFF) {
                const ByteView sprms = m_mainView.sub(std::uint64_t(fc) + 2, m_mainView.u16(fc));
                eachSprm(sprms, [&](std::uint16_t sprm, ByteView op) {
                    switch (sprm) {
                    case 0xB01F: sep.pageWidth = op.u16(0); break;
                    case 0xB020: sep.pageHeight = op.u16(0); break;
                    case 0xB021: sep.left = op.u16(0); break;
                    case 0xB022: sep.right = op.u16(0); break;
                    case 0x9023: sep.top = op.s16(0); break;
                    case 0x9024: sep.bottom = op.s16(0); break;
                    case 0x500B: sep.columns = op.u16(0) + 1; break;
                    case 0x900C: sep.columnSpacing = op.s16(0); break;
                    case 0x3005: sep.evenlySpaced = op.u8(0) != 0; break;
                    case 0x3009: sep.breakKind = op.u8(0); break;
                    case 0xB017: sep.headerTop = op.u16(0); break;
                    case 0xB018: sep.footerBottom = op.u16(0); break;
                    case 0xF204:
                        if (op.u8(0) == 0)
                            sep.firstColumnSpacing = op.s16(1);
                        break;
                    default: break;
                    }
                });
            }
            m_seps.push_back(sep);
            m_sectionEnds.push_back(plc.u32(4 * (i + 1)));
        }
    }
    if (m_seps.empty()) {
        m_seps.emplace_back();
        m_sectionEnds.push_back(m_ccp[0]);
    }
}

void WordFile::readNotes()
{
    const ByteView plc = table(kFootnoteRefs);
    if (plc.size() < 10)
        return;
    const std::size_t n = (plc.size() - 4) / 6;
    for (std::size_t i = 0; i < n; ++i)
        m_footnoteRefs.push_back(plc.u32(4 * i));
    std::sort(m_footnoteRefs.begin(), m_footnoteRefs.end());
}

void WordFile::readHeaderStories()
{
    const ByteView plc = table(kHeaderStories);
    const std::uint32_t length = storyLength(StoryKind::Header);
    if (plc.size() < 8 || length == 0)
        return;
    for (std::size_t i = 0; i < plc.size() / 4; ++i)
        // (a story is never past the header text, nor before the one before it)
        m_headerStories.push_back(std::clamp(plc.u32(4 * i), m_headerStories.empty() ? 0u : m_headerStories.back(), length));
}

// Every paragraph mark of a sound file ends a run of paragraph
// properties. Some writers leave property pages that describe text at other
// places of the file than where its text is: not one mark of the main text
// ends a run. Word processors then show the text in the style sheet's
// default formats, and so is it read here: as paragraphs of the default
// style, in the default character format, without tables.
void WordFile::dropRunsOfOtherText()
{
    bool anyMark = false;
    for (const Piece &p : m_pieces) {
        const std::uint32_t step = p.compressed ? 1 : 2;
        for (std::uint32_t cp = p.cpFirst; cp < p.cpLim && cp < m_ccp[0]; ++cp) {
            if (m_text[cp] != 13 && m_text[cp] != 7)
                continue;
            anyMark = true;
            const std::uint64_t end = std::uint64_t(p.fc) + std::uint64_t(cp - p.cpFirst + 1) * step;
            auto it = std::lower_bound(m_papRuns.begin(), m_papRuns.end(), end,
                                       [](const Run &r, std::uint64_t v) { return r.fcFirst < v; });
            if (it != m_papRuns.begin() && (it - 1)->fcLim == end)
                return;
        }
    }
    if (anyMark) {
        m_papRuns.clear();
        m_chpRuns.clear();
    }
}

const WordFile::Piece *WordFile::pieceAt(std::uint32_t cp) const
{
    const auto it = m_pieces.begin()
                    + std::ptrdiff_t(upperBound(m_pieces, cp, m_pieceHint, [](const Piece &p) { return p.cpFirst; }));
    if (it == m_pieces.begin() || cp >= (it - 1)->cpLim)
        return nullptr;
    return &*(it - 1);
}

void WordFile::applyChp(Chp &chp, ByteView sprms, const Chp &styleChp, int depth) const
{
    eachSprm(sprms, [&](std::uint16_t sprm, ByteView op) {
        switch (sprm) {
        case 0x0835: chp.bold = toggle(op.u8(0), styleChp.bold); break;
        case 0x0836: chp.italic = toggle(op.u8(0), styleChp.italic); break;
        case 0x0837: chp.strike = toggle(op.u8(0), styleChp.strike); break;
        case 0x083A: chp.smallCaps = toggle(op.u8(0), styleChp.smallCaps); break;
        case 0x083B: chp.caps = toggle(op.u8(0), styleChp.caps); break;
        case 0x083C: chp.vanish = toggle(op.u8(0), styleChp.vanish); break;
        case 0x2A53: chp.doubleStrike = toggle(op.u8(0), styleChp.doubleStrike); break;
        case 0x0800: chp.deleted = op.u8(0) != 0; break;
        case 0x0855: chp.special = op.u8(0) != 0; break;
        case 0x2A3E: chp.underline = op.u8(0); break;
        case 0x4A43: chp.halfPoints = op.u16(0); break;
        case 0x8840: chp.spacing = op.s16(0); break;
        case 0x2A48: chp.position = op.u8(0); break;
        case 0x4A4F: chp.font = op.u16(0); break;
        case 0x6A03: chp.picture = op.u32(0); break;       // a picture's (or form field's) data
        case 0x6A09:                                        // a symbol: font, character
            chp.special = true;
            chp.symbol = op.u16(2);
            break;
        case 0x2A33: {                                      // back to the style's properties
            const bool special = chp.special;
            const std::uint32_t picture = chp.picture;
            chp = styleChp;
            chp.special = special;
            chp.picture = picture;
            break;
        }
        case 0x4A30: {                                      // a character style, its bases first
            if (depth > 0)
                break;                                      // (a style does not name another)
            std::uint16_t chain[16];
            int n = 0;
            for (std::uint16_t k = op.u16(0); k < m_styles.size() && n < 16; k = m_styles[k].base)
                chain[n++] = k;
            while (n > 0) {
                const Style &s = m_styles[chain[--n]];
                if (s.kind == 2)
                    applyChp(chp, s.characterSprms, styleChp, depth + 1);
            }
            break;
        }
        default: break;
        }
    });
}

Chp WordFile::labelChp(const Chp &mark, const ListLevel &level) const
{
    Chp chp = mark;
    applyChp(chp, level.characterSprms, mark);
    // (the number is text: no special character, picture or symbol of the mark's)
    chp.special = false;
    chp.picture = Chp::kNoPicture;
    chp.symbol = 0;
    return chp;
}

void WordFile::applyPap(Pap &pap, ByteView sprms, bool fromDataStream) const
{
    eachSprm(sprms, [&](std::uint16_t sprm, ByteView op) {
        switch (sprm) {
        case 0x2403:
        case 0x2461: pap.justification = op.u8(0); break;
        case 0x840F:
        case 0x845E: pap.left = op.s16(0); break;
        case 0x840E:
        case 0x845D: pap.right = op.s16(0); break;
        case 0x8411:
        case 0x8460: pap.firstLine = op.s16(0); break;
        case 0x4610: pap.left = std::clamp(pap.left + op.s16(0), -31680, 31680); break;
        case 0x6412:
            pap.line = op.s16(0);
            pap.multipleLine = op.s16(2) != 0;
            break;
        case 0xA413: pap.before = op.u16(0); break;
        case 0xA414: pap.after = op.u16(0); break;
        case 0x2407: pap.pageBreakBefore = op.u8(0) != 0; break;
        case 0x2416: pap.inTable = op.u8(0) != 0; break;
        case 0x2417: pap.rowEnd = op.u8(0) != 0; break;
        case 0x6649: pap.depth = std::clamp(op.s32(0), -1000, 1000); break;
        case 0x664A: pap.depth = std::clamp(pap.depth + std::clamp(op.s32(0), -1000, 1000), -1000, 1000); break;
        case 0x244B: pap.innerCell = op.u8(0) != 0; break;
        case 0x244C: pap.innerRowEnd = op.u8(0) != 0; break;
        case 0x460B: pap.listFormat = op.s16(0); break;
        case 0x260A: pap.listLevel = op.u8(0); break;
        case 0xC60D: changeTabs(pap.tabs, op, false); break;
        case 0xC615: changeTabs(pap.tabs, op, true); break;
        case 0x6645:
        case 0x6646:
            // Properties too large for their page sit in the data stream:
            // a 16-bit length, then the list.
            // (A list running past the end of the stream gives what is there.)
            if (const std::uint32_t at = op.u32(0); !fromDataStream && m_dataView.contains(at, 2))
                applyPap(pap, m_dataView.clipped(std::uint64_t(at) + 2, m_dataView.u16(at)), true);
            break;
        case 0xD608: {
            // cb (2 bytes), cells, their boundaries, then a definition per cell
            const int cells = std::min<int>(op.u8(2), 64);
            pap.row.boundaries.clear();
            pap.row.cellFlags.assign(std::size_t(cells), 0);
            for (int k = 0; k <= cells; ++k)
                pap.row.boundaries.push_back(op.s16(3 + 2 * std::size_t(k)));
            const std::size_t defs = 3 + 2 * (std::size_t(cells) + 1);
            for (int k = 0; k < cells && op.contains(defs + 20 * std::size_t(k), 20); ++k)
                pap.row.cellFlags[std::size_t(k)] = op.u16(defs + 20 * std::size_t(k));
            break;
        }
        case 0x9602: pap.row.gapHalf = op.s16(0); break;
        case 0x3403:
        case 0x3466: pap.row.cantSplit = op.u8(0) != 0; break;
        case 0xD634: readPadding(op, pap.row.defaultPadding, false); break;
        case 0xD632: {
            CellPadding cp;
            readPadding(op, cp, true);
            pap.row.cellPadding.push_back(cp);
            break;
        }
        case 0x5624: {                                      // merge cells [first, lim)
            const std::size_t first = op.u8(0), lim = std::min<std::size_t>(op.u8(1), pap.row.cellFlags.size());
            for (std::size_t k = first; k < lim; ++k)
                pap.row.cellFlags[k] = std::uint16_t((pap.row.cellFlags[k] & ~(kFirstMerged | kMerged))
                                                     | (k == first ? kFirstMerged : kMerged));
            break;
        }
        case 0x5625: {                                      // split them again
            const std::size_t first = op.u8(0), lim = std::min<std::size_t>(op.u8(1), pap.row.cellFlags.size());
            for (std::size_t k = first; k < lim; ++k)
                pap.row.cellFlags[k] &= std::uint16_t(~(kFirstMerged | kMerged));
            break;
        }
        case 0xD62B: {                                      // cb, cell, vertical merge (1 merged, 3 first)
            const std::size_t cell = op.u8(1);
            if (cell < pap.row.cellFlags.size()) {
                const int v = op.u8(2);
                std::uint16_t &f = pap.row.cellFlags[cell];
                f = std::uint16_t((f & ~(kVertMerge | kVertRestart)) | (v & 1 ? kVertMerge : 0)
                                  | (v == 3 ? kVertRestart : 0));
            }
            break;
        }
        default: break;
        }
    });
}

const Chp &WordFile::chpAt(std::uint32_t cp, std::uint16_t paragraphStyle, std::uint32_t &until) const
{
    const Piece *piece = pieceAt(cp);
    if (!piece)
        throw MalformedFile("character outside the pieces");
    const std::uint32_t step = piece->compressed ? 1 : 2;
    const std::uint64_t fc = std::uint64_t(piece->fc) + std::uint64_t(cp - piece->cpFirst) * step;
    const std::uint64_t pieceEnd = std::uint64_t(piece->fc) + std::uint64_t(piece->cpLim - piece->cpFirst) * step;
    const auto it = m_chpRuns.begin()
                    + std::ptrdiff_t(upperBound(m_chpRuns, fc, m_chpHint, [](const Run &r) { return r.fcFirst; }));
    const Run *run = it != m_chpRuns.begin() && fc < (it - 1)->fcLim ? &*(it - 1) : nullptr;
    std::uint64_t endFc = run ? std::min<std::uint64_t>(run->fcLim, pieceEnd)
                              : std::min<std::uint64_t>(it != m_chpRuns.end() ? it->fcFirst : pieceEnd, pieceEnd);
    // The paragraph style is that of the paragraph properties covering the
    // character: where a page break ends a run of them before the
    // paragraph's mark, the text before it keeps its own style.
    const auto para = m_papRuns.begin()
                      + std::ptrdiff_t(upperBound(m_papRuns, fc, m_chpPapHint, [](const Run &r) { return r.fcFirst; }));
    if (para != m_papRuns.begin() && fc < (para - 1)->fcLim) {
        const Run &r = *(para - 1);
        if (r.sprms.size() >= 2)
            paragraphStyle = r.sprms.u16(0);
        endFc = std::min<std::uint64_t>(endFc, r.fcLim);
    }
    const std::uint64_t chars = std::max<std::uint64_t>(1, (endFc - fc + step - 1) / step);
    until = std::uint32_t(std::min<std::uint64_t>(cp + chars, piece->cpLim));
    // Within one run of one piece in one paragraph style the properties stay.
    if (cp >= m_cacheFirst && cp < m_cacheLim && paragraphStyle == m_cacheStyle)
        return m_chpCache;
    const Sources from{paragraphStyle, run ? run->sprms : ByteView(), piece->sprms};
    if (const Chp *known = m_recentChps.find(from)) {
        m_chpCache = *known;
    } else {
        const Style *s = style(paragraphStyle);
        if (!s)
            s = style(0);
        const Chp base = s ? s->chp : m_defaultChp;
        m_chpCache = base;
        if (run)
            applyChp(m_chpCache, run->sprms, base);
        applyChp(m_chpCache, piece->sprms, base);
        m_recentChps.keep(from, m_chpCache);
    }
    m_cacheFirst = cp;
    m_cacheLim = until;
    m_cacheStyle = paragraphStyle;
    return m_chpCache;
}

PictureSize WordFile::pictureSize(std::uint32_t at) const
{
    // The descriptor: its length with the picture (4 bytes), its own length
    // (0x44), the storage format, then at 28 the goal size (twips), the
    // scale in thousandths and the crop of each side (twips, before scaling).
    constexpr std::uint32_t kHeader = 0x44;
    if (at == Chp::kNoPicture || !m_dataView.contains(at, kHeader) || m_dataView.u16(at + 4) != kHeader)
        return {};
    const auto side = [&](int goalAt, int scaleAt, int cropAt) {
        const int goal = m_dataView.s16(at + goalAt);
        const int cropped = goal - m_dataView.s16(at + cropAt) - m_dataView.s16(at + cropAt + 4);
        const int scaled = int(std::lround(double(std::max(0, cropped)) * m_dataView.u16(at + scaleAt) / 1000.0));
        return std::clamp(scaled, 0, 31680);    // at most 22 inches, the largest page
    };
    return {side(28, 32, 36), side(30, 34, 38)};
}

const Pap &WordFile::papAt(std::uint32_t cp, bool *described) const
{
    const Piece *piece = pieceAt(cp);
    if (!piece)
        throw MalformedFile("paragraph outside the pieces");
    const std::uint64_t fc = std::uint64_t(piece->fc) + std::uint64_t(cp - piece->cpFirst) * (piece->compressed ? 1 : 2);
    const auto it = m_papRuns.begin()
                    + std::ptrdiff_t(upperBound(m_papRuns, fc, m_papHint, [](const Run &r) { return r.fcFirst; }));
    const Run *run = it != m_papRuns.begin() && fc < (it - 1)->fcLim ? &*(it - 1) : nullptr;
    if (described)
        *described = run != nullptr || m_papRuns.empty();
    const Sources from{0, run ? run->sprms : ByteView(), piece->sprms};
    if (const Pap *known = m_recentPaps.find(from))
        return *known;
    return m_recentPaps.keep(from, papFrom(run, *piece));
}

Pap WordFile::papFrom(const Run *run, const Piece &piece) const
{
    const std::uint16_t istd = run && run->sprms.size() >= 2 ? run->sprms.u16(0) : 0;
    const Style *s = style(istd);
    if (!s)
        s = style(0);
    const ByteView own = run && run->sprms.size() > 2 ? run->sprms.from(2) : ByteView();
    Pap pap = s ? s->pap : Pap();
    pap.style = istd;
    applyPap(pap, own);
    applyPap(pap, piece.sprms);
    // A paragraph in a list takes the list level's indents over its style's;
    // its own properties still win over both.
    if (const List *list = listFor(pap.listFormat); list && !list->levels.empty()) {
        const ListLevel &level = list->levels[std::size_t(std::clamp<int>(pap.listLevel, 0, int(list->levels.size()) - 1))];
        if (!level.paragraphSprms.empty()) {
            Pap listed = s ? s->pap : Pap();
            listed.style = istd;
            applyPap(listed, level.paragraphSprms);
            applyPap(listed, own);
            applyPap(listed, piece.sprms);
            return listed;
        }
    }
    return pap;
}

} // namespace wordproc::word
