// Word 97-2003 documents into the document model, from the structures
// WordFile reads: the main text, footnotes and endnotes are kept; comments
// and text boxes are not counted, nor are headers and footers, which are
// kept only for the room they take on the page.
//
// The text is walked a paragraph at a time: a paragraph ends at its
// paragraph or cell mark, or at a section mark, and its properties are
// those of its mark. Table rows are built from the cell and row-end marks,
// each row's cell widths from its own row-end mark; a table nested in a
// cell gives its paragraphs the width of their inner cell.
#include "platform/wordproc/LineLayout.h"
#include "platform/wordproc/Readers.h"
#include "platform/wordproc/WordFile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace wordproc {

namespace {

using word::Chp;
using word::Pap;
using word::StoryKind;
using word::WordFile;

enum class Story { Main, Footnote, Endnote, Header };

const char *const kDamaged = kDamagedDocumentMessage;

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

class Builder {
public:
    Builder(const WordFile &file, DocumentModel &doc, const QDeadlineTimer &deadline)
        : m_file(file), m_doc(doc), m_deadline(deadline)
    {
    }

    void read()
    {
        // Room for a block a paragraph mark at once (bounded: past it the
        // list grows as it needs), rather than moving every block read so
        // far each time the list outgrows its room.
        constexpr std::size_t kMostReserved = 1 << 14;
        const std::u16string &text = m_file.text();
        const std::size_t mainEnd = std::min<std::size_t>(m_file.storyLength(StoryKind::Main), text.size());
        m_doc.body.reserve(std::min<std::size_t>(
            kMostReserved, 1 + std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(mainEnd), u'\r'))));
        walk(Story::Main, 0, m_file.storyLength(StoryKind::Main));
        // Paragraph marks of the main text that the paragraph tables do not
        // cover: the tables describe some other text, and what the file
        // shows cannot be known.
        if (m_damagedList)
            throw DocumentError(QString::fromLatin1(kDamaged));
        if (m_undescribedMarks > 0)
            throw DocumentError(QStringLiteral(
                "The document's text does not match its own character count and paragraph tables "
                "(damaged or written by a program that left them inconsistent); it cannot be counted reliably."));
        closeTable();
        walk(Story::Footnote, m_file.storyStart(StoryKind::Footnote), m_file.storyLength(StoryKind::Footnote));
        walk(Story::Endnote, m_file.storyStart(StoryKind::Endnote), m_file.storyLength(StoryKind::Endnote));
        readHeaders();
    }

private:
    // Each section's header and footer: those of its odd pages (all its
    // pages when odd and even ones are alike), the first page's apart
    // being the exception. A section that has none of its own shows the
    // one of the section before it. A negative top or bottom margin is an
    // exact one: the header or footer then never moves the text.
    void readHeaders()
    {
        constexpr std::size_t kSeparators = 6, kPerSection = 6, kOddHeader = 1, kOddFooter = 3;
        const std::vector<std::uint32_t> &stories = m_file.headerStories();
        const std::uint32_t base = m_file.storyStart(StoryKind::Header);
        int header = -1, footer = -1;
        const auto story = [&](std::size_t i, int section, int before) {
            if (i + 1 >= stories.size() || stories[i + 1] <= stories[i])
                return before;
            m_doc.headers.emplace_back();
            m_headerSection = section;
            walk(Story::Header, base + stories[i], stories[i + 1] - stories[i]);
            closeTable();
            // A story ends with a paragraph mark of its own that only
            // guards it from the next: not shown (unless it is the mark of
            // the story's only text).
            std::vector<Block> &read = m_doc.headers.back().blocks;
            if (read.size() >= 2 && read.back().kind == Block::Kind::Paragraph)
                read.pop_back();
            return int(m_doc.headers.size()) - 1;
        };
        const std::vector<word::Sep> &seps = m_file.sections();
        for (std::size_t s = 0; s < m_doc.sections.size() && s < seps.size(); ++s) {
            const std::size_t first = kSeparators + kPerSection * s;
            header = story(first + kOddHeader, int(s), header);
            footer = story(first + kOddFooter, int(s), footer);
            Section &sec = m_doc.sections[s];
            sec.header = seps[s].top < 0 ? -1 : header;
            sec.footer = seps[s].bottom < 0 ? -1 : footer;
            sec.headerTop = std::clamp(seps[s].headerTop, 0, sec.pageHeight);
            sec.footerBottom = std::clamp(seps[s].footerBottom, 0, sec.pageHeight);
        }
    }

    // Where the current story's blocks go.
    std::vector<Block> &blocks() { return m_story == Story::Header ? m_doc.headers.back().blocks : m_doc.body; }

    // One story, paragraph by paragraph.
    void walk(Story story, std::uint32_t start, std::uint32_t length)
    {
        const std::u16string &text = m_file.text();
        const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(start) + length, text.size()));
        const std::vector<std::uint32_t> &sectionEnds = m_file.sectionEnds();
        std::size_t section = 0;
        for (std::uint32_t cp = start; cp < end;) {
            if (m_deadline.hasExpired())
                throw DocumentError(QString::fromLatin1(kTooLongMessage));
            std::uint32_t mark = cp;
            while (mark + 1 < end) {
                // (the marks are control characters: most characters are
                // passed over at one comparison)
                if (const char16_t c = text[mark]; c <= 13) {
                    if (c == 13 || c == 7)
                        break;
                    if (c == 12 && story == Story::Main
                        && std::binary_search(sectionEnds.begin(), sectionEnds.end(), mark + 1))
                        break;
                }
                ++mark;
            }
            if (story == Story::Main)
                while (section + 1 < sectionEnds.size() && sectionEnds[section] <= cp)
                    ++section;
            bool described = true;
            const Pap &pap = m_file.papAt(mark, &described);
            if (!described && story == Story::Main)
                m_undescribedMarks++;
            beginParagraph(pap, story,
                           story == Story::Main     ? int(section)
                           : story == Story::Header ? m_headerSection
                                                    : int(m_doc.sections.size()) - 1);
            std::uint32_t until = cp;
            // A section's mark ends its last paragraph and is no page break:
            // whether the next section begins on a new page is its own.
            const bool sectionMark = story == Story::Main && text[mark] == 12
                                     && std::binary_search(sectionEnds.begin(), sectionEnds.end(), mark + 1);
            for (std::uint32_t at = cp; at <= mark; ++at) {
                if (at >= until) {
                    const Chp &chp = m_file.chpAt(at, pap.style, until);
                    if (!m_haveChp || !sameChp(chp, m_chp)) {
                        m_chp = chp;
                        m_haveChp = true;
                        setFormat(fromChp(chp));
                    }
                }
                if (sectionMark && at == mark)
                    continue;
                if (m_chp.special) {
                    specialCharacter(text[at], at, story);
                    continue;
                }
                // Plain text in one format goes in as one stretch: no
                // character of it is a control that changes how the rest
                // is taken.
                const std::uint32_t limit = std::min<std::uint32_t>(std::max(until, at + 1), mark + 1);
                std::uint32_t stretch = at;
                while (stretch < limit && (text[stretch] >= 32 || text[stretch] == 9))
                    ++stretch;
                if (stretch > at + 1) {
                    addText(QStringView(text.data() + at, qsizetype(stretch - at)));
                    at = stretch - 1;
                } else {
                    character(text[at]);
                }
            }
            finishParagraph();
            cp = mark + 1;
        }
        if (story == Story::Footnote || story == Story::Endnote) {
            // Each note story ends with one extra empty paragraph.
            auto &notes = story == Story::Footnote ? m_doc.footnotes : m_doc.endnotes;
            if (!notes.empty()) {
                auto &blocks = notes.back().blocks;
                if (blocks.size() > 1 && blocks.back().kind == Block::Kind::Paragraph
                    && blocks.back().paragraph.runs.empty())
                    blocks.pop_back();
            }
        }
    }

    static bool sameChp(const Chp &a, const Chp &b)
    {
        return a.font == b.font && a.halfPoints == b.halfPoints && a.bold == b.bold && a.italic == b.italic
               && a.strike == b.strike && a.doubleStrike == b.doubleStrike && a.smallCaps == b.smallCaps
               && a.caps == b.caps && a.vanish == b.vanish && a.deleted == b.deleted && a.special == b.special
               && a.position == b.position && a.underline == b.underline && a.spacing == b.spacing
               && a.symbol == b.symbol && a.picture == b.picture;
    }

    CharFormat fromChp(const Chp &chp)
    {
        CharFormat c;
        auto known = m_fontNames.find(chp.font);
        if (known == m_fontNames.end())
            known = m_fontNames.emplace(chp.font, m_file.fontName(chp.font)).first;
        c.font = known->second;
        c.size = chp.halfPoints / 2.0;
        if (c.size <= 0)
            c.size = 10;
        c.bold = chp.bold;
        c.italic = chp.italic;
        c.smallCaps = chp.smallCaps;
        c.caps = chp.caps;
        c.strike = chp.strike;
        c.doubleStrike = chp.doubleStrike;
        // Deleted text stays on the page, struck through, while the
        // document shows its revision marks; otherwise only the final text shows.
        c.hidden = chp.vanish || (chp.deleted && !m_file.showsRevisions());
        c.deleted = chp.deleted;
        c.position = chp.position == 1 ? VerticalPosition::Superscript
                     : chp.position == 2 ? VerticalPosition::Subscript
                                         : VerticalPosition::Normal;
        c.underline = chp.underline;
        c.spacing = std::clamp(int(chp.spacing), -1584, 1584);
        return c;
    }

    void character(char16_t ch)
    {
        switch (ch) {
        case 7: m_cellEnd = true; break;
        case 13: break;
        case 19:
        case 20:
        case 21: fieldMark(ch); break;
        case 11: addChar(0x2028); break;
        case 12:
            // A page break, or the mark of a section that ends here: which
            // one shows when the paragraph goes on or ends.
            if (inFieldCode()) {
            } else if (m_para.runs.empty() && !m_pendingBreak && !m_anchorInParagraph) {
                m_para.format.pageBreakBefore = true;
            } else {
                m_pendingBreak = true;
            }
            break;
        case 14: break;                         // column break
        case 30: addChar(0x2011); break;
        case 31: addChar(0x00AD); break;
        default:
            if (ch == 9 || ch >= 32)
                addChar(ch);
            break;
        }
        if (ch == 7 || ch == 13)
            m_paraMark = true;
    }

    void specialCharacter(char16_t ch, std::uint32_t cp, Story story)
    {
        switch (ch) {
        case 19:
        case 20:
        case 21: fieldMark(ch); break;
        case 2: {                               // automatically numbered note reference
            if (story == Story::Header) {
                break;                          // (no notes are referred to from a header)
            } else if (story == Story::Main) {
                const auto &refs = m_file.footnoteReferences();
                const bool footnote = std::binary_search(refs.begin(), refs.end(), cp);
                const QString mark = footnote ? QString::number(++m_footnoteNumber) : roman(++m_endnoteNumber, false);
                addText(mark, Run::Kind::NoteReference);
            } else {
                auto &notes = story == Story::Footnote ? m_doc.footnotes : m_doc.endnotes;
                notes.emplace_back();
                const int n = int(notes.size());
                addText(story == Story::Footnote ? QString::number(n) : roman(n, false), Run::Kind::NoteReference);
            }
            break;
        }
        case 1:                                 // an inline picture (or an object's)
            addPicture(m_file.pictureSize(m_chp.picture));
            break;
        case 8:                                 // a drawn object's anchor: no room, but the line holds it
            if (!inFieldCode())
                m_anchorInParagraph = true;
            break;
        case 40: {                              // symbol
            const char16_t x = m_chp.symbol;
            addChar(x >= 0xF000 && x <= 0xF0FF ? char16_t(x - 0xF000) : x);
            break;
        }
        case 7:
        case 13:
            m_paraMark = true;
            break;
        default:
            // The special codes lie below '0': pictures, objects, comment
            // marks and the like show no text. Any other character marked
            // special (the en spaces of a form field's result) is text.
            if (ch >= u'0')
                character(ch);
            break;
        }
    }

    bool inFieldCode() const { return m_fieldCodes > 0; }

    // A field's begin, separator and end marks: text between its begin and
    // its separator is the field's code, never shown.
    void fieldMark(char16_t ch)
    {
        if (ch == 19) {
            m_fields.push_back(true);
            m_fieldCodes++;
        } else if (!m_fields.empty()) {
            if (m_fields.back())
                m_fieldCodes--;
            if (ch == 20)
                m_fields.back() = false;
            else
                m_fields.pop_back();
        }
    }

    void addText(QStringView s, Run::Kind kind = Run::Kind::Text)
    {
        if (kind == Run::Kind::Text && inFieldCode())
            return;
        takePendingBreak();
        appendRun(s, kind);
    }

    void takePendingBreak()
    {
        if (m_pendingBreak) {
            // A page break inside the text: the text goes on on a new page.
            m_pendingBreak = false;
            appendRun(QStringView(u"\x0c"), Run::Kind::Text);
        }
    }

    void addChar(char16_t c) { addText(QStringView(&c, 1)); }

    // A picture in the text takes its room on the line; one that the file
    // gives no size for (a form field's data, a damaged descriptor) none.
    void addPicture(word::PictureSize size)
    {
        if (inFieldCode() || size.width <= 0 || size.height <= 0)
            return;
        takePendingBreak();
        flushText();
        Run r{QString(), m_format, Run::Kind::Picture};
        r.width = size.width;
        r.height = size.height;
        m_para.runs.push_back(std::move(r));
        m_lastRunFormat = 0;
    }

    void appendRun(QStringView s, Run::Kind kind)
    {
        // While the format has not changed since the last run began in it,
        // that run goes on.
        if (m_lastRunFormat == m_formatVersion && !m_para.runs.empty() && m_para.runs.back().kind == kind
            && kind == Run::Kind::Text) {
            m_pending.append(s.utf16(), size_t(s.size()));
            return;
        }
        flushText();
        if (m_para.runs.empty() || m_para.runs.back().kind != kind || kind == Run::Kind::NoteReference
            || !(m_para.runs.back().format == m_format))
            m_para.runs.push_back(Run{QString(), m_format, kind});
        // A run's text is gathered and given its string once, whole.
        if (kind == Run::Kind::Text)
            m_pending.append(s.utf16(), size_t(s.size()));
        else
            m_para.runs.back().text.append(s);
        m_lastRunFormat = kind == Run::Kind::Text ? m_formatVersion : 0;
    }

    void flushText()
    {
        if (m_pending.empty())
            return;
        m_para.runs.back().text.append(QStringView(m_pending.data(), qsizetype(m_pending.size())));
        m_pending.clear();
    }

    void setFormat(CharFormat &&f)
    {
        flushText();
        m_format = std::move(f);
        m_lastRunFormat = 0;
        if (++m_formatVersion == 0)
            m_formatVersion = 1;
    }

    void listLabel(const Pap &pap)
    {
        const word::List *list = m_file.listFor(pap.listFormat);
        if (!list || list->levels.empty())
            return;
        const int levels = int(list->levels.size());
        const int level = std::clamp(pap.listLevel, 0, levels - 1);
        auto &counters = m_listCounters.try_emplace(list->id, std::array<int, 9>{}).first->second;
        const word::ListLevel &lvl = list->levels[size_t(level)];
        // A list starts at no more than 32767; a larger start is a damaged
        // list table (a letter label of it alone would be millions long).
        if (quint32(lvl.start) > kMaxListStart) {
            m_damagedList = true;
            return;
        }
        int &counter = counters[size_t(level)];
        counter = counter == 0 ? lvl.start : counter < std::numeric_limits<int>::max() ? counter + 1 : counter;
        for (int k = level + 1; k < 9; ++k)
            counters[size_t(k)] = 0;
        const int len = int(lvl.text.size());
        if (len <= 0 || len > 64)
            return;
        QString label;
        for (const char16_t ch : lvl.text) {
            if (ch < 9) {
                if (ch < levels) {
                    const word::ListLevel &other = list->levels[ch];
                    if (quint32(other.start) > kMaxListStart) {
                        m_damagedList = true;
                        return;
                    }
                    const int n = counters[ch] == 0 ? other.start : counters[ch];
                    label += formatNumber(n, other.numberFormat);
                }
            } else if (ch >= 0xF000 && ch <= 0xF0FF) {
                label += QChar(char16_t(ch - 0xF000));
            } else {
                label += QChar(ch);
            }
        }
        m_para.label.text = label;
        m_labelLevel = &lvl;
        m_para.label.follow = lvl.follow == 0   ? ListLabel::Follow::Tab
                              : lvl.follow == 1 ? ListLabel::Follow::Space
                                                : ListLabel::Follow::Nothing;
    }

    void beginParagraph(const Pap &pap, Story story, int section)
    {
        m_paraMark = false;
        m_cellEnd = false;
        m_pendingBreak = false;
        m_anchorInParagraph = false;
        m_labelLevel = nullptr;
        m_story = story;
        m_para = Paragraph();
        m_para.section = section;
        ParagraphFormat &f = m_para.format;
        f.alignment = pap.justification <= 3 ? Alignment(pap.justification) : Alignment::Left;
        f.leftIndent = pap.left;
        f.rightIndent = pap.right;
        f.firstLineIndent = pap.firstLine;
        f.spaceBefore = std::clamp(pap.before, 0, 31680);
        f.spaceAfter = std::clamp(pap.after, 0, 31680);
        if (pap.multipleLine)
            f.lineSpacing = {LineSpacing::Rule::Multiple, pap.line > 0 ? pap.line : 240};
        else if (pap.line < 0)
            f.lineSpacing = {LineSpacing::Rule::Exact, -pap.line};
        else if (pap.line > 0)
            f.lineSpacing = {LineSpacing::Rule::AtLeast, pap.line};
        f.pageBreakBefore = pap.pageBreakBefore;
        f.tabs = pap.tabs;
        m_inTable = (story == Story::Main || story == Story::Header) && pap.inTable;
        m_nested = m_inTable && pap.depth > 1;
        m_depth = m_nested ? std::min(pap.depth, kMaxDepth) : 1;
        m_innerCell = m_nested && pap.innerCell;
        m_innerRowEnd = m_nested && pap.innerRowEnd;
        m_rowEnd = m_inTable && pap.rowEnd && !m_innerRowEnd;
        const word::Tap &tap = pap.row;
        const int cells = std::clamp(int(tap.boundaries.size()) - 1, 0, 64);
        if (m_innerRowEnd) {
            // The inner row's own boundaries, as its row-end mark stores them.
            const int gap = 2 * std::clamp(tap.gapHalf, 0, 1440);
            m_innerWidths.assign(size_t(cells), 0);
            for (int i = 0; i < cells; ++i)
                m_innerWidths[size_t(i)] = std::max(0, tap.boundaries[size_t(i) + 1] - tap.boundaries[size_t(i)] - gap);
        }
        if (m_rowEnd) {
            m_rowCantSplit = tap.cantSplit;
            m_rowWidths.assign(size_t(cells), 0);
            m_rowMerged.assign(size_t(cells), 0);
            const int gapHalf = std::clamp(tap.gapHalf, 0, 1440);
            for (int i = 0; i < cells; ++i) {
                const auto width = [&](int k) { return std::max(0, tap.boundaries[size_t(k) + 1] - tap.boundaries[size_t(k)]); };
                int w = width(i);
                const std::uint16_t flags = size_t(i) < tap.cellFlags.size() ? tap.cellFlags[size_t(i)] : 0;
                if ((flags & word::kVertMerge) && !(flags & word::kVertRestart))
                    m_rowMerged[size_t(i)] = kMergedAbove;
                else if (flags & word::kMerged)
                    m_rowMerged[size_t(i)] = kMergedLeft;
                // A horizontally merged cell spans the cells merged into it.
                if (flags & word::kFirstMerged)
                    for (int k = i + 1; k < cells && size_t(k) < tap.cellFlags.size() && (tap.cellFlags[size_t(k)] & word::kMerged); ++k)
                        w += width(k);
                // Word 97 has one gap for all cells; later versions give padding per side and cell,
                // and keep writing a gap (often another value) that only places the table's edge,
                // so a row's padding, where it has one, is what lays out its text.
                int left = gapHalf, right = gapHalf;
                if (tap.defaultPadding.left >= 0) left = tap.defaultPadding.left;
                if (tap.defaultPadding.right >= 0) right = tap.defaultPadding.right;
                for (const word::CellPadding &cp : tap.cellPadding)
                    if (i >= cp.first && i < cp.lim) {
                        if (cp.left >= 0) left = cp.left;
                        if (cp.right >= 0) right = cp.right;
                    }
                m_rowWidths[size_t(i)] = std::max(0, w - (std::clamp(left, 0, 1440) + std::clamp(right, 0, 1440)));
            }
        }
        if (story == Story::Main)
            listLabel(pap);
    }

    void closeTable()
    {
        if (!m_tableOpen)
            return;
        if (!m_cell.paragraphs.empty())
            m_row.cells.push_back(std::move(m_cell));
        if (!m_row.cells.empty())
            m_table.rows.push_back(std::move(m_row));
        if (!m_table.rows.empty()) {
            Block b;
            b.kind = Block::Kind::Table;
            b.table = std::move(m_table);
            blocks().push_back(std::move(b));
        }
        m_table = Table();
        m_row = Row();
        m_cell = Cell();
        m_tableOpen = false;
    }

    void finishParagraph()
    {
        flushText();
        // A page break right before the mark shows the mark on the next page
        // (one more line); a section mark that ends the paragraph does not.
        if (m_pendingBreak && m_paraMark) {
            appendRun(QStringView(u"\x0c"), Run::Kind::Text);
            flushText();
        }
        m_pendingBreak = false;
        // (the next paragraph begins afresh: beginParagraph)
        Paragraph p = std::move(m_para);
        p.markFormat = m_format;
        if (!p.label.text.isEmpty())
            p.label.format = m_labelLevel ? fromChp(m_file.labelChp(m_chp, *m_labelLevel)) : p.markFormat;
        std::erase_if(p.runs, [](const Run &r) { return r.text.isEmpty() && r.kind != Run::Kind::Picture; });
        m_lastRunFormat = 0;
        switch (m_story) {
        case Story::Main:
        case Story::Header:
            if (m_inTable)
                tableParagraph(std::move(p));
            else {
                closeTable();
                blocks().emplace_back().paragraph = std::move(p);
            }
            break;
        case Story::Footnote:
        case Story::Endnote: {
            auto &notes = m_story == Story::Footnote ? m_doc.footnotes : m_doc.endnotes;
            if (notes.empty())
                notes.emplace_back();
            notes.back().blocks.emplace_back().paragraph = std::move(p);
            break;
        }
        }
    }

    void tableParagraph(Paragraph &&p)
    {
        m_tableOpen = true;
        if (m_innerRowEnd) {
            // The end of a nested table's row: not a paragraph; its cells'
            // widths are known now.
            if (size_t(m_depth - 2) < m_nestedRows.size()) {
                NestedRow &nr = m_nestedRows[size_t(m_depth - 2)];
                for (const auto &[index, inner] : nr.pending)
                    if (index < m_cell.paragraphs.size() && size_t(inner) < m_innerWidths.size())
                        m_cell.paragraphs[index].nestedWidth = std::max(1, m_innerWidths[size_t(inner)]);
                nr = NestedRow();
            }
        } else if (m_rowEnd) {
            if (!m_cell.paragraphs.empty())
                m_row.cells.push_back(std::move(m_cell));
            m_cell = Cell();
            m_row.endFormat = p.markFormat;
            m_row.cantSplit = m_rowCantSplit;
            for (size_t i = 0; i < m_row.cells.size(); ++i) {
                m_row.cells[i].width = i < m_rowWidths.size() ? m_rowWidths[i] : 0;
                const std::uint8_t merged = i < m_rowMerged.size() ? m_rowMerged[i] : 0;
                m_row.cells[i].merged = merged != 0;
                m_row.cells[i].mergedAbove = merged == kMergedAbove;
            }
            m_table.rows.push_back(std::move(m_row));
            m_row = Row();
        } else {
            if (m_nested) {
                if (m_nestedRows.size() < size_t(m_depth - 1))
                    m_nestedRows.resize(size_t(m_depth - 1));
                NestedRow &nr = m_nestedRows[size_t(m_depth - 2)];
                nr.pending.emplace_back(m_cell.paragraphs.size(), nr.cell);
                if (nr.id == 0)
                    nr.id = ++m_nestedRowsInCell;
                p.nestedRow = nr.id;
                p.nestedCell = nr.cell;
                p.nestedDepth = m_depth - 1;
                if (m_innerCell)
                    nr.cell++;
            }
            m_cell.paragraphs.push_back(std::move(p));
            if (m_cellEnd) {
                m_row.cells.push_back(std::move(m_cell));
                m_cell = Cell();
                m_nestedRows.clear();
                m_nestedRowsInCell = 0;
            }
        }
    }

    const WordFile &m_file;
    DocumentModel &m_doc;
    const QDeadlineTimer m_deadline;
    std::map<std::uint16_t, QString> m_fontNames;
    Chp m_chp;
    bool m_haveChp = false;
    CharFormat m_format;
    // Which setting of the format the paragraph's last run was begun in (0:
    // none): text in an unchanged format goes on without comparing.
    quint32 m_formatVersion = 1, m_lastRunFormat = 0;
    std::u16string m_pending;
    int m_footnoteNumber = 0, m_endnoteNumber = 0;
    int m_undescribedMarks = 0;
    static constexpr quint32 kMaxListStart = 0x7FFF;
    bool m_damagedList = false;         // a paragraph's list level starts past the largest start
    std::vector<bool> m_fields;                 // per open field: still in its code part
    int m_fieldCodes = 0;
    std::map<std::uint32_t, std::array<int, 9>> m_listCounters;

    // the paragraph being read
    Paragraph m_para;
    Story m_story = Story::Main;
    int m_headerSection = 0;                    // the section whose header story is read
    bool m_rowCantSplit = false;                // the row being ended is kept whole
    bool m_paraMark = false, m_cellEnd = false, m_pendingBreak = false;
    // A drawn object is anchored before anything shown: a page break after
    // it ends the anchor's line, on the page before, rather than coming
    // before the paragraph.
    bool m_anchorInParagraph = false;
    const word::ListLevel *m_labelLevel = nullptr;   // the level the paragraph's list label comes from
    bool m_inTable = false, m_rowEnd = false, m_nested = false, m_innerCell = false, m_innerRowEnd = false;
    int m_depth = 1;
    static constexpr int kMaxDepth = 64;
    std::vector<int> m_rowWidths, m_innerWidths;
    static constexpr std::uint8_t kMergedLeft = 1, kMergedAbove = 2;
    std::vector<std::uint8_t> m_rowMerged;     // per cell of the row: 0, kMergedLeft or kMergedAbove

    // the table being built in the main text
    bool m_tableOpen = false;
    Table m_table;
    Row m_row;
    Cell m_cell;
    // Per nesting depth (from 2): the paragraphs of the current cell that sit
    // in a table of that depth, with their cell number in its row, waiting
    // for the row's cell widths; and the cell being read in that row.
    struct NestedRow {
        std::vector<std::pair<size_t, int>> pending;
        int cell = 0;
        int id = 0;                 // the row's number in the outer cell, from 1
    };
    std::vector<NestedRow> m_nestedRows;
    int m_nestedRowsInCell = 0;
};

// Whether a section's page is one a word processor can set up: at least an
// inch and at most 44 inches each way, its margins leaving room between them
// and its header and footer on it. One changed byte of a page size read as 0
// or 1 twip laid a page out for every few characters (a one-page letter
// counted as 56 times its lines), and a header 45 inches down gave each line
// a page of its own.
bool pageHolds(const word::Sep &sep)
{
    constexpr int kLeast = 1440, kMost = 63360;
    return sep.pageWidth >= kLeast && sep.pageWidth <= kMost && sep.pageHeight >= kLeast && sep.pageHeight <= kMost
           && sep.left + sep.right < sep.pageWidth && std::abs(sep.top) + std::abs(sep.bottom) < sep.pageHeight
           && sep.headerTop <= sep.pageHeight && sep.footerBottom <= sep.pageHeight;
}

} // namespace

DocumentModel readWordFile(const QString &path)
{
    return readWordDocument(readWholeFile(path));
}

DocumentModel readWordDocument(const QByteArray &content, QDeadlineTimer deadline)
{
    return readWordDocument(content, nullptr, deadline);
}

DocumentModel readWordDocument(const QByteArray &content, ByteSource *source, QDeadlineTimer deadline)
{
    if (content.isEmpty())
        throw DocumentError(QStringLiteral("The file is empty."));
    try {
        const WordFile file(content, source);
        DocumentModel doc;
        doc.format = QStringLiteral("Word");
        doc.fonts = file.fonts();
        doc.defaultTabWidth = file.defaultTabWidth();
        doc.sections.clear();
        for (const word::Sep &sep : file.sections()) {
            if (!pageHolds(sep))
                throw DocumentError(QString::fromLatin1(kDamaged));
            Section s;
            s.pageWidth = sep.pageWidth;        // a page that holds, as checked above
            s.pageHeight = sep.pageHeight;
            s.marginLeft = std::clamp(sep.left, 0, s.pageWidth / 2 - 144);
            s.marginRight = std::clamp(sep.right, 0, s.pageWidth / 2 - 144);
            s.marginTop = std::clamp(std::abs(sep.top), 0, s.pageHeight / 2 - 144);
            s.marginBottom = std::clamp(std::abs(sep.bottom), 0, s.pageHeight / 2 - 144);
            s.columns = std::clamp(sep.columns, 1, 45);
            // (a section that begins in a new column is counted as one that
            // goes on on the same page)
            s.newPage = sep.breakKind >= 2;
            if (s.columns > 1) {
                // Columns of unequal width are counted as equal ones with the
                // first gap between them.
                const int gap = sep.evenlySpaced ? sep.columnSpacing : sep.firstColumnSpacing;
                s.columnSpacing = std::clamp(gap, 0, s.textWidth() / s.columns);
            }
            doc.sections.push_back(s);
        }
        Builder(file, doc, deadline).read();
        if (!fitsItsPages(doc))
            throw DocumentError(QString::fromLatin1(kDamaged));
        if (doc.body.empty())
            doc.body.emplace_back();            // a document always has its final paragraph mark
        return doc;
    } catch (const MalformedFile &) {
        throw DocumentError(QString::fromLatin1(kDamaged));
    } catch (const std::length_error &) {
        throw DocumentError(QString::fromLatin1(kDamaged));
    } catch (const std::bad_alloc &) {
        // A damaged file's sizes asked for more memory than there is.
        throw DocumentError(QString::fromLatin1(kDamaged));
    }
}

} // namespace wordproc
