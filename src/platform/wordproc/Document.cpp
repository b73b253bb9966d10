#include "platform/wordproc/Document.h"

#include "platform/wordproc/FontMetrics.h"
#include "platform/wordproc/LineLayout.h"

#include <algorithm>
#include <cmath>

namespace wordproc {

namespace {

constexpr int kDefaultCellPadding = 108;   // a word processor's default, 0.075 inch a side
// What a table row takes beyond its tallest cell (its borders and spacing).
constexpr int kRowRoom = 20;

bool isSpaceChar(QChar c)
{
    const char16_t u = c.unicode();
    // The typographic spaces too: en, em, thin, hair and the like, the
    // narrow no-break and the mathematical space.
    return u == ' ' || u == 0x00A0 || u == 0x3000 || u == '\t' || (u >= 0x2000 && u <= 0x200A) || u == 0x202F
           || u == 0x205F;
}

bool isBreakChar(QChar c)
{
    return c.unicode() == 0x2028 || c.unicode() == 0x0C;
}

bool isUncounted(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x2028 || u == 0x00AD || u < 0x20 || c.isLowSurrogate();
}

struct TextCounts {
    qint64 characters = 0;
    qint64 charactersWithSpaces = 0;
    qint64 words = 0;
    qint64 paragraphs = 0;
    qint64 lines = 0;

    TextCounts &operator+=(const TextCounts &o)
    {
        characters += o.characters;
        charactersWithSpaces += o.charactersWithSpaces;
        words += o.words;
        paragraphs += o.paragraphs;
        lines += o.lines;
        return *this;
    }
};

// Counts one paragraph's characters and words; returns its Words-collection
// count (its words, leading whitespace as one more, and the mark).
int countParagraph(const Paragraph &p, TextCounts &counts)
{
    bool inWord = false;        // inside a word of the statistics
    bool inItem = false;        // inside an item of the Words collection
    bool any = false;
    bool leadingSpace = false;
    bool seenContent = false;
    int items = 0;
    qint64 characters = 0, spaces = 0, words = 0;
    for (const Run &r : p.runs) {
        if (r.format.hidden)
            continue;
        if (r.kind == Run::Kind::NoteReference) {
            // The mark is an item for the Words collection but no character.
            if (!inItem)
                items++;
            inItem = true;
            seenContent = true;
            continue;
        }
        for (QChar c : r.text) {
            // (most characters are printable ASCII other than the space:
            // none of those is a break, a space or uncounted)
            if (const char16_t u = c.unicode(); u <= 0x20 || u >= 0x7F) {
                if (isBreakChar(c)) {
                    inWord = inItem = false;
                    continue;
                }
                if (isSpaceChar(c)) {
                    spaces++;
                    any = true;
                    if (!seenContent)
                        leadingSpace = true;
                    inWord = inItem = false;
                    continue;
                }
                if (isUncounted(c))
                    continue;
            }
            characters++;
            any = true;
            seenContent = true;
            if (!inWord)
                words++;
            if (!inItem)
                items++;
            inWord = inItem = true;
        }
    }
    counts.characters += characters;
    counts.charactersWithSpaces += characters + spaces;
    counts.words += words;
    if (any)
        counts.paragraphs++;
    return items + (leadingSpace ? 1 : 0) + 1;
}

// An empty paragraph (no text, picture or label) right after a table nested
// deeper than itself.
bool emptyAfterNestedTable(const std::vector<Paragraph> &paras, size_t i)
{
    const Paragraph &p = paras[i];
    return i > 0 && paras[i - 1].nestedDepth > p.nestedDepth && p.label.text.isEmpty()
           && std::all_of(p.runs.begin(), p.runs.end(),
                          [](const Run &r) { return r.text.isEmpty() && r.kind != Run::Kind::Picture; });
}

// The mark ending a cell right after a table nested in it, in a cell that
// holds nothing of its own but its tables: word processors give it no
// height, so the cell ends with the table. A cell with text of its own
// before the table keeps its mark's line. The same holds in a cell of a
// nested table at any depth, whose paragraphs are those of its row and cell
// number at its depth, with the paragraphs of the tables nested deeper in it
// among them.
bool collapsedCellMark(const std::vector<Paragraph> &paras, size_t i)
{
    const Paragraph &p = paras[i];
    if (!emptyAfterNestedTable(paras, i))
        return false;
    const auto sameCell = [&p](const Paragraph &q) {
        return q.nestedDepth == p.nestedDepth && q.nestedRow == p.nestedRow && q.nestedCell == p.nestedCell;
    };
    // Its cell's last paragraph: the next one not nested deeper is in
    // another cell, or there is none.
    for (size_t k = i + 1; k < paras.size(); ++k) {
        const Paragraph &q = paras[k];
        if (q.nestedDepth > p.nestedDepth)
            continue;
        if (sameCell(q))
            return false;
        break;
    }
    // Nothing of the cell's own before it but such empty marks between its
    // tables.
    for (size_t k = i; k-- > 0;) {
        const Paragraph &q = paras[k];
        if (q.nestedDepth > p.nestedDepth)
            continue;
        if (!sameCell(q))
            break;
        if (!emptyAfterNestedTable(paras, k))
            return false;
    }
    return true;
}

// The width a paragraph of a table's cell is laid out in: its own cell's,
// or its inner cell's when it is of a table nested in the cell.
int cellTextWidth(const Paragraph &p, const Row &row, size_t cellIndex, int sectionWidth)
{
    if (p.nestedWidth > 0)
        return p.nestedWidth;
    const Cell &c = row.cells[cellIndex];
    if (c.width > 0)
        return c.width;
    const int n = std::max<int>(1, int(row.cells.size()));
    return std::max(144, sectionWidth / n - 2 * kDefaultCellPadding);
}

// The height `p`, laid out as `l`, takes with the space before and after it.
int spacedHeight(const Paragraph &p, const LaidOutParagraph &l)
{
    return l.height() + p.format.spaceBefore + p.format.spaceAfter;
}

// The height a header or footer takes: its paragraphs one under another, a
// table's rows each as high as its tallest cell.
int storyHeight(const Note &story, const DocumentModel &m, bool wordCells, LaidOutParagraph &l)
{
    int height = 0;
    auto paragraphHeight = [&](const Paragraph &p, int width, bool wordCell) {
        if (isHiddenParagraph(p))
            return 0;
        layoutParagraph(p, width, m.defaultTabWidth, wordCell, l);
        return spacedHeight(p, l);
    };
    for (const Block &b : story.blocks) {
        if (b.kind == Block::Kind::Paragraph) {
            height += paragraphHeight(b.paragraph, m.sections[size_t(b.paragraph.section)].textWidth(), false);
            continue;
        }
        for (const Row &row : b.table.rows) {
            int rowHeight = 0;
            for (size_t ci = 0; ci < row.cells.size(); ++ci) {
                if (row.cells[ci].merged)
                    continue;
                int cellHeight = 0;
                for (const Paragraph &p : row.cells[ci].paragraphs)
                    cellHeight += paragraphHeight(
                        p, cellTextWidth(p, row, ci, m.sections[size_t(p.section)].textWidth()), wordCells);
                rowHeight = std::max(rowHeight, cellHeight);
            }
            height += rowHeight + kRowRoom;
        }
    }
    return height;
}

// The height of a section's text on its pages: between its margins, or
// below its header and above its footer where they reach past them (one
// of the stories, or none: sanitize sees to it).
int textHeight(const Section &sec, const std::vector<int> &storyHeights)
{
    int top = sec.marginTop, bottom = sec.marginBottom;
    if (sec.header >= 0)
        top = std::max(top, sec.headerTop + storyHeights[size_t(sec.header)]);
    if (sec.footer >= 0)
        bottom = std::max(bottom, sec.footerBottom + storyHeights[size_t(sec.footer)]);
    return sec.pageHeight - top - bottom;
}

// Pours lines into pages.
class Pager {
public:
    int pages = 1;

    // The separator a word processor puts between a page's text and its
    // footnotes: a single line of its default 12-point text, once on each
    // page that holds footnotes.
    static constexpr int kNoteSeparator = 276;

    void setPageHeight(int h) { m_height = std::max(720, h); }
    void newPage()
    {
        pages++;
        m_used = 0;
        m_pageHasNotes = false;
    }

    // A paragraph with page breaks inside it: each part after a break begins
    // a new page; the notes and the space after go with the last part.
    void placeParagraph(const std::vector<int> &lines, const std::vector<int> &pageBreaks, int before, int after,
                        bool pageBreakBefore, int notes)
    {
        if (pageBreaks.empty()) {
            placeParagraph(lines, before, after, pageBreakBefore, notes);
            return;
        }
        std::vector<int> part;
        size_t from = 0;
        for (size_t k = 0; k <= pageBreaks.size(); ++k) {
            const size_t to = k < pageBreaks.size() ? std::clamp<size_t>(size_t(pageBreaks[k]), from, lines.size())
                                                    : lines.size();
            if (k > 0)
                newPage();
            part.assign(lines.begin() + std::ptrdiff_t(from), lines.begin() + std::ptrdiff_t(to));
            if (!part.empty()) {
                const bool last = k == pageBreaks.size();
                placeParagraph(part, k == 0 ? before : 0, last ? after : 0, k == 0 && pageBreakBefore, last ? notes : 0);
            }
            from = to;
        }
    }

    void placeParagraph(const std::vector<int> &lines, int before, int after, bool pageBreakBefore, int notes)
    {
        if (pageBreakBefore && m_used > 0)
            newPage();
        if (m_used > 0)
            m_used += before;
        int total = 0;
        for (int h : lines)
            total += h;
        if (m_used + total + withSeparator(notes) <= m_height) {
            m_used += total + withSeparator(notes) + after;
            notesPlaced(notes);
            return;
        }
        const int n = int(lines.size());
        int k = 0;                      // lines that stay on this page
        int acc = m_used;
        while (k < n && acc + lines[size_t(k)] <= m_height) {
            acc += lines[size_t(k)];
            k++;
        }
        if (n - k < 2)
            k = n - 2;
        if (k < 2)
            k = 0;
        if (k > 0)
            m_used = acc;               // (the note room moves on with the rest)
        if (m_used > 0 || k > 0)
            newPage();
        for (int i = k; i < n; ++i) {
            if (m_used > 0 && m_used + lines[size_t(i)] > m_height)
                newPage();
            m_used += lines[size_t(i)];
        }
        m_used += withSeparator(notes);
        while (m_used > m_height) {
            m_used -= m_height;
            newPage();
        }
        notesPlaced(notes);
        m_used += after;
    }

    // A table row `height` high whose tallest cell has `lines`: where it
    // does not fit on the page, a row that may break keeps the lines that
    // fit there and the rest begins the next page; one that may not, or of
    // which not a line fits, begins the next page whole.
    void placeRow(int height, const std::vector<int> &lines, bool mayBreak, int notes)
    {
        if (!mayBreak || m_used == 0 || m_used + height + withSeparator(notes) <= m_height) {
            placeBlock(height, notes);
            return;
        }
        size_t k = 0;
        int kept = 0;
        while (k < lines.size() && m_used + kept + lines[k] <= m_height)
            kept += lines[k++];
        if (k == 0 || k == lines.size()) {
            placeBlock(height, notes);
            return;
        }
        newPage();
        placeBlock(height - kept, notes);
    }

    // A block that is not split (a table row kept whole), with the notes
    // its text refers to.
    void placeBlock(int height, int notes = 0)
    {
        if (m_used > 0 && m_used + height + withSeparator(notes) > m_height)
            newPage();
        m_used += height + withSeparator(notes);
        while (m_used > m_height) {
            m_used -= m_height;
            newPage();
        }
        notesPlaced(notes);
    }

private:
    // The room notes take on the page they go on: the separator too on a
    // page that holds none yet.
    int withSeparator(int notes) const { return notes > 0 && !m_pageHasNotes ? notes + kNoteSeparator : notes; }
    void notesPlaced(int notes)
    {
        if (notes > 0)
            m_pageHasNotes = true;
    }

    int m_height = 12960;
    int m_used = 0;
    bool m_pageHasNotes = false;
};

// The most lines a paragraph's own text can take: each line after the first
// starts with a character of it (or of its list label, of which a sound
// file's fills a few lines at most), and a break at its end leaves one more.
// A paragraph laid out in more lines was read wrong from a damaged file.
constexpr qsizetype kLabelLineAllowance = 64;

qint64 mostLinesFromText(const Paragraph &p)
{
    qint64 units = 2 + std::min(p.label.text.size(), kLabelLineAllowance);
    for (const Run &r : p.runs)
        units += r.kind == Run::Kind::Picture ? 1 : r.text.size();
    return units;
}

int noteReferences(const Paragraph &p)
{
    int n = 0;
    for (const Run &r : p.runs)
        if (r.kind == Run::Kind::NoteReference)
            n++;
    return n;
}

void sanitize(DocumentModel &m)
{
    if (m.sections.empty())
        m.sections.push_back(Section{});
    for (Section &s : m.sections) {
        s.pageWidth = std::clamp(s.pageWidth, 1440, 63360);
        s.pageHeight = std::clamp(s.pageHeight, 1440, 63360);
        if (s.textWidth() < 720)
            s.marginLeft = s.marginRight = (s.pageWidth - 720) / 2;
        if (s.textHeight() < 720)
            s.marginTop = s.marginBottom = (s.pageHeight - 720) / 2;
        s.columns = std::clamp(s.columns, 1, 45);
        s.columnSpacing = std::clamp(s.columnSpacing, 0, s.textWidth());
        if (s.columnWidth() < 360)
            s.columns = 1;
    }
    if (m.defaultTabWidth < 36 || m.defaultTabWidth > 14400)
        m.defaultTabWidth = 720;
    const int lastSection = int(m.sections.size()) - 1;
    auto fix = [&](Paragraph &p) {
        p.section = std::clamp(p.section, 0, lastSection);
        ParagraphFormat &f = p.format;
        const int w = m.sections[size_t(p.section)].textWidth();
        f.leftIndent = std::clamp(f.leftIndent, -w, w);
        f.rightIndent = std::clamp(f.rightIndent, -w, w);
        f.firstLineIndent = std::clamp(f.firstLineIndent, -2 * w, 2 * w);
        p.nestedWidth = std::clamp(p.nestedWidth, 0, 63360);
        if (p.nestedRow > 0)
            p.nestedDepth = std::clamp(p.nestedDepth, 1, 64);
        else
            p.nestedRow = p.nestedCell = p.nestedDepth = 0;
        if (!std::isfinite(p.markFormat.size) || p.markFormat.size <= 0 || p.markFormat.size > 1638)
            p.markFormat.size = 12;
        for (Run &r : p.runs) {
            if (!std::isfinite(r.format.size) || r.format.size <= 0 || r.format.size > 1638)
                r.format.size = 12;
            r.format.spacing = std::clamp(r.format.spacing, -1584, 1584);
            r.width = std::clamp(r.width, 0, 63360);
            r.height = std::clamp(r.height, 0, 63360);
        }
    };
    auto fixBlocks = [&](std::vector<Block> &blocks) {
        for (Block &b : blocks) {
            if (b.kind == Block::Kind::Paragraph) {
                fix(b.paragraph);
                continue;
            }
            std::erase_if(b.table.rows, [](const Row &r) { return r.cells.empty(); });
            for (Row &row : b.table.rows)
                for (Cell &c : row.cells) {
                    c.width = std::clamp(c.width, 0, 63360);
                    if (c.paragraphs.empty())
                        c.paragraphs.emplace_back();
                    for (Paragraph &p : c.paragraphs)
                        fix(p);
                }
        }
        std::erase_if(blocks, [](const Block &b) { return b.kind == Block::Kind::Table && b.table.rows.empty(); });
    };
    fixBlocks(m.body);
    if (m.body.empty())
        m.body.emplace_back();
    for (auto *notes : {&m.footnotes, &m.endnotes, &m.headers})
        for (Note &n : *notes) {
            fixBlocks(n.blocks);
            if (n.blocks.empty())
                n.blocks.emplace_back();
        }
    const int stories = int(m.headers.size());
    for (Section &s : m.sections) {
        if (s.header >= stories || s.header < -1)
            s.header = -1;
        if (s.footer >= stories || s.footer < -1)
            s.footer = -1;
        s.headerTop = std::clamp(s.headerTop, 0, s.pageHeight);
        s.footerBottom = std::clamp(s.footerBottom, 0, s.pageHeight);
    }
}

} // namespace

struct Document::Cache {
    bool laidOut = false;
    std::vector<ParagraphInfo> paragraphs;
    int blankLines = 0;
    TextCounts main, notes;
    int pages = 1;
    bool beyondText = false;                // a paragraph laid out in more lines than its text allows

    bool haveStretches = false;
    std::vector<qint64> starts;             // start position of each stretch
    std::vector<const CharFormat *> formats;
    qint64 end = 0;
};

Document::Document(DocumentModel model)
{
    sanitize(model);
    m_model = std::make_shared<const DocumentModel>(std::move(model));
}

Document Document::open(const QString &path, int timeoutMs)
{
    Document d(readDocument(path, timeoutMs));
    d.refuseCountsBeyondText();
    return d;
}

void Document::refuseCountsBeyondText() const
{
    if (laidOut().beyondText)
        throw DocumentError(QString::fromLatin1(kDamagedDocumentMessage));
}

Document Document::fromModel(DocumentModel model)
{
    return Document(std::move(model));
}

Document::Cache &Document::cache() const
{
    if (!m_cache)
        m_cache = std::make_shared<Cache>();
    return *m_cache;
}

const DocumentModel &Document::model() const
{
    applyTableConversion();
    return *m_model;
}

const Document::Cache &Document::laidOut() const
{
    applyTableConversion();
    Cache &c = cache();
    if (c.laidOut)
        return c;
    c.laidOut = true;
    const DocumentModel &m = *m_model;
    declareFonts(m.fonts);
    const int tab = m.defaultTabWidth;
    const bool wordCells = m.format == QLatin1String("Word");

    // One paragraph's lines at a time, its room used again for the next.
    LaidOutParagraph l;
    // Notes first: their heights go onto the pages that refer to them.
    std::vector<int> footnoteHeights;
    int endnoteHeight = 0;
    auto layoutNote = [&](const Note &note, int &height) {
        for (const Block &b : note.blocks) {
            auto doPara = [&](const Paragraph &p, int width) {
                layoutParagraph(p, width, tab, false, l);
                c.notes.lines += l.lines();
                c.beyondText = c.beyondText || l.lines() > mostLinesFromText(p);
                height += spacedHeight(p, l);
                countParagraph(p, c.notes);
            };
            const int width =
                m.sections[size_t(b.kind == Block::Kind::Paragraph ? b.paragraph.section : 0)].columnWidth();
            if (b.kind == Block::Kind::Paragraph) {
                doPara(b.paragraph, width);
            } else {
                for (const Row &row : b.table.rows)
                    for (size_t ci = 0; ci < row.cells.size(); ++ci)
                        for (const Paragraph &p : row.cells[ci].paragraphs)
                            doPara(p, cellTextWidth(p, row, ci, width));
            }
        }
    };
    for (const Note &n : m.footnotes) {
        int h = 0;
        layoutNote(n, h);
        footnoteHeights.push_back(h);
    }
    for (const Note &n : m.endnotes)
        layoutNote(n, endnoteHeight);
    std::vector<int> storyHeights;
    storyHeights.reserve(m.headers.size());
    for (const Note &n : m.headers)
        storyHeights.push_back(storyHeight(n, m, wordCells, l));

    // (the list of paragraphs is made once, not moved as it grows)
    size_t paragraphCount = 0;
    for (const Block &b : m.body) {
        if (b.kind == Block::Kind::Paragraph)
            paragraphCount++;
        else
            for (const Row &row : b.table.rows)
                for (const Cell &cell : row.cells)
                    paragraphCount += cell.paragraphs.size();
    }
    c.paragraphs.reserve(paragraphCount);
    Pager pager;
    size_t nextFootnote = 0;
    int currentSection = -1;
    int tableNo = -1;
    for (const Block &b : m.body) {
        if (b.kind == Block::Kind::Paragraph) {
            const Paragraph &p = b.paragraph;
            const Section &sec = m.sections[size_t(p.section)];
            if (p.section != currentSection) {
                if (currentSection >= 0 && sec.newPage)
                    pager.newPage();
                currentSection = p.section;
                pager.setPageHeight(textHeight(sec, storyHeights) * sec.columns);
            }
            const bool hidden = isHiddenParagraph(p);
            if (hidden) {
                l.lineHeights.clear();
                l.pageBreaks.clear();
            } else
                layoutParagraph(p, sec.columnWidth(), tab, false, l);
            ParagraphInfo info;
            info.lines = l.lines();
            c.beyondText = c.beyondText || info.lines > mostLinesFromText(p);
            info.words = countParagraph(p, c.main);
            c.main.lines += info.lines;
            if (info.words <= 1)
                c.blankLines += info.lines;
            int notes = 0;
            for (int k = noteReferences(p); k > 0 && nextFootnote < footnoteHeights.size(); --k)
                notes += footnoteHeights[nextFootnote++];
            if (!hidden || notes > 0)
                pager.placeParagraph(l.lineHeights, l.pageBreaks, hidden ? 0 : p.format.spaceBefore,
                                     hidden ? 0 : p.format.spaceAfter, p.format.pageBreakBefore, notes);
            c.paragraphs.push_back(std::move(info));
            continue;
        }
        tableNo++;
        const Table &t = b.table;
        const Paragraph &firstPara = t.rows.front().cells.front().paragraphs.front();
        const Section &sec = m.sections[size_t(firstPara.section)];
        if (currentSection < 0) {
            currentSection = firstPara.section;
            pager.setPageHeight(textHeight(sec, storyHeights) * sec.columns);
        }
        // A cell that the cells below it are merged into spans their rows:
        // its height is spread over them, and the last of them grows to
        // hold what they do not.
        struct Span {
            size_t lastRow;
            int remaining;
        };
        std::vector<Span> spans;
        struct NestedCell {
            int row, cell, height;
        };
        std::vector<NestedCell> nestedCells;
        // The lines of a cell, and of the row's tallest cell, where the row
        // may break across pages (its paragraphs' spacing with their first
        // and last lines; a nested table as one piece).
        std::vector<int> cellLines, rowLines;
        for (size_t ri = 0; ri < t.rows.size(); ++ri) {
            const Row &row = t.rows[ri];
            int rowHeight = 0;
            int notes = 0;
            rowLines.clear();
            for (size_t ci = 0; ci < row.cells.size(); ++ci) {
                int cellHeight = 0;
                cellLines.clear();
                // A table nested in the cell: each of its rows is as high
                // as its tallest cell (row, cell, height so far).
                nestedCells.clear();
                const bool merged = row.cells[ci].merged;
                const auto &paras = row.cells[ci].paragraphs;
                for (size_t pi = 0; pi < paras.size(); ++pi) {
                    const Paragraph &p = paras[pi];
                    // (the cell's last paragraph holds the cell mark, which
                    // always shows)
                    const bool shown = !merged && !collapsedCellMark(paras, pi)
                                       && (&p == &paras.back() || !isHiddenParagraph(p));
                    if (shown)
                        layoutParagraph(p, cellTextWidth(p, row, ci, sec.columnWidth()), tab, wordCells, l);
                    else
                        l.lineHeights.assign(1, 0);
                    ParagraphInfo info;
                    info.lines = shown ? l.lines() : 0;
                    c.beyondText = c.beyondText || info.lines > mostLinesFromText(p);
                    info.words = countParagraph(p, c.main);
                    info.table = tableNo;
                    info.row = int(ri);
                    info.cell = int(ci);
                    c.main.lines += info.lines;
                    if (info.words <= 1)
                        c.blankLines += info.lines;
                    const int height = shown ? spacedHeight(p, l) : 0;
                    if (p.nestedRow <= 0) {
                        cellHeight += height;
                        if (shown) {
                            const size_t first = cellLines.size();
                            cellLines.insert(cellLines.end(), l.lineHeights.begin(), l.lineHeights.end());
                            cellLines[first] += p.format.spaceBefore;
                            cellLines.back() += p.format.spaceAfter;
                        }
                    } else {
                        auto at = std::find_if(nestedCells.begin(), nestedCells.end(), [&p](const NestedCell &n) {
                            return n.row == p.nestedRow && n.cell == p.nestedCell;
                        });
                        if (at == nestedCells.end())
                            at = nestedCells.insert(nestedCells.end(), NestedCell{p.nestedRow, p.nestedCell, 0});
                        at->height += height;
                    }
                    for (int k = noteReferences(p); k > 0 && nextFootnote < footnoteHeights.size(); --k)
                        notes += footnoteHeights[nextFootnote++];
                    c.paragraphs.push_back(std::move(info));
                }
                // The nested rows, each its tallest cell, with the room
                // between rows a row of the outer table takes too.
                std::sort(nestedCells.begin(), nestedCells.end(),
                          [](const NestedCell &a, const NestedCell &b) { return a.row < b.row; });
                for (size_t k = 0; k < nestedCells.size();) {
                    int tallest = 0;
                    const int nestedRow = nestedCells[k].row;
                    for (; k < nestedCells.size() && nestedCells[k].row == nestedRow; ++k)
                        tallest = std::max(tallest, nestedCells[k].height);
                    cellHeight += tallest + kRowRoom;
                }
                if (!nestedCells.empty())
                    cellLines.assign(1, cellHeight);
                size_t lastRow = ri;
                while (lastRow + 1 < t.rows.size() && ci < t.rows[lastRow + 1].cells.size()
                       && t.rows[lastRow + 1].cells[ci].mergedAbove)
                    ++lastRow;
                if (lastRow > ri && !merged) {
                    spans.push_back({lastRow, cellHeight});
                } else if (cellHeight > rowHeight) {
                    rowHeight = cellHeight;
                    rowLines.swap(cellLines);
                }
            }
            for (const Span &s : spans)
                if (s.lastRow == ri && s.remaining > rowHeight) {
                    rowHeight = s.remaining;
                    rowLines.assign(1, rowHeight);
                }
            const int placed = rowHeight + kRowRoom;
            for (Span &s : spans)
                s.remaining -= placed;
            std::erase_if(spans, [ri](const Span &s) { return s.lastRow == ri; });
            pager.placeRow(placed, rowLines, !row.cantSplit, notes);
        }
    }
    if (endnoteHeight > 0)
        pager.placeBlock(endnoteHeight);
    c.pages = pager.pages;
    return c;
}

void Document::invalidate()
{
    m_cache.reset();
}

int Document::statistics(Statistic which, bool includeNotes) const
{
    const Cache &c = laidOut();
    TextCounts t = c.main;
    if (includeNotes)
        t += c.notes;
    qint64 v = 0;
    switch (which) {
    case Statistic::Words: v = t.words; break;
    case Statistic::Lines: v = t.lines; break;
    case Statistic::Pages: v = c.pages; break;
    case Statistic::Characters: v = t.characters; break;
    case Statistic::Paragraphs: v = t.paragraphs; break;
    case Statistic::CharactersWithSpaces: v = t.charactersWithSpaces; break;
    }
    return int(std::min<qint64>(v, 2147483647));
}

int Document::statistics(int code, bool includeNotes) const
{
    if (code < 0 || code > 5)
        return 0;
    return statistics(Statistic(code), includeNotes);
}

const std::vector<ParagraphInfo> &Document::paragraphs() const
{
    return laidOut().paragraphs;
}

int Document::blankLines() const
{
    return laidOut().blankLines;
}

int Document::tableCount() const
{
    if (m_tablesToConvert)
        return 0;
    int n = 0;
    for (const Block &b : m_model->body)
        if (b.kind == Block::Kind::Table)
            n++;
    return n;
}

void Document::convertTablesToText()
{
    if (tableCount() == 0)
        return;
    // Positions and formats stay those of the converted text (see
    // contentEnd()), so only the layout has to be redone.
    m_tablesToConvert = true;
    invalidate();
}

void Document::applyTableConversion() const
{
    if (!m_tablesToConvert)
        return;
    m_tablesToConvert = false;
    DocumentModel m = *m_model;
    std::vector<Block> body;
    body.reserve(m.body.size());
    for (Block &b : m.body) {
        if (b.kind == Block::Kind::Paragraph) {
            body.push_back(std::move(b));
            continue;
        }
        for (Row &row : b.table.rows) {
            Paragraph line;
            bool started = false;
            for (size_t ci = 0; ci < row.cells.size(); ++ci) {
                auto &paras = row.cells[ci].paragraphs;
                for (size_t pi = 0; pi < paras.size(); ++pi) {
                    Paragraph &p = paras[pi];
                    if (!started) {
                        line.format = p.format;
                        line.section = p.section;
                        line.label = p.label;
                        started = true;
                    }
                    for (Run &r : p.runs)
                        line.runs.push_back(std::move(r));
                    const bool lastInCell = pi + 1 == paras.size();
                    if (!lastInCell) {
                        // A paragraph inside the cell stays a paragraph.
                        line.markFormat = p.markFormat;
                        Block pb;
                        pb.paragraph = std::move(line);
                        body.push_back(std::move(pb));
                        line = Paragraph();
                        line.format = p.format;
                        line.section = p.section;
                        continue;
                    }
                    if (ci + 1 < row.cells.size())
                        line.runs.push_back(Run{QStringLiteral(","), p.markFormat, Run::Kind::Text});
                }
            }
            line.markFormat = row.endFormat;
            Block pb;
            pb.paragraph = std::move(line);
            body.push_back(std::move(pb));
        }
    }
    m.body = std::move(body);
    m_model = std::make_shared<const DocumentModel>(std::move(m));
    m_cache.reset();    // (its stretches point into the model replaced)
}

namespace {

// An attribute's number (0 for the name, which is text).
double attributeNumber(const CharFormat &f, FontAttribute attribute)
{
    auto flag = [](bool on) { return on ? -1.0 : 0.0; };
    switch (attribute) {
    case FontAttribute::Name: return 0;
    case FontAttribute::Bold: return flag(f.bold);
    case FontAttribute::Italic: return flag(f.italic);
    case FontAttribute::Size: return f.size;
    case FontAttribute::SmallCaps: return flag(f.smallCaps);
    case FontAttribute::Subscript: return flag(f.position == VerticalPosition::Subscript);
    case FontAttribute::Superscript: return flag(f.position == VerticalPosition::Superscript);
    case FontAttribute::StrikeThrough: return flag(f.strike);
    case FontAttribute::Underline: return f.underline;
    }
    return 0;
}

// Whether attributeValue(f, attribute) == value, without copying the name:
// the format search asks it of every stretch it passes.
bool attributeIs(const CharFormat &f, FontAttribute attribute, const AttributeValue &value)
{
    if (attribute == FontAttribute::Name)
        return value.number == 0 && f.font == value.text;
    return value.text.isEmpty() && attributeNumber(f, attribute) == value.number;
}

} // namespace

AttributeValue attributeValue(const CharFormat &f, FontAttribute attribute)
{
    AttributeValue v;
    if (attribute == FontAttribute::Name)
        v.text = f.font;
    v.number = attributeNumber(f, attribute);
    return v;
}

namespace {

void addStretch(std::vector<qint64> &starts, std::vector<const CharFormat *> &formats, qint64 &pos,
                const CharFormat *f, qint64 length)
{
    if (length <= 0)
        return;
    if (formats.empty() || !(*formats.back() == *f)) {
        starts.push_back(pos);
        formats.push_back(f);
    }
    pos += length;
}

void addParagraphStretches(std::vector<qint64> &starts, std::vector<const CharFormat *> &formats, qint64 &pos,
                           const Paragraph &p)
{
    for (const Run &r : p.runs)
        addStretch(starts, formats, pos, &r.format, r.kind == Run::Kind::NoteReference ? 1 : r.text.size());
    addStretch(starts, formats, pos, &p.markFormat, 1);
}

} // namespace

qint64 Document::contentEnd() const
{
    Cache &c = cache();
    if (!c.haveStretches) {
        c.haveStretches = true;
        // Found from the model alone, without laying it out. Tables converted
        // to text keep every position but the last cell's mark of each row
        // (the other cell marks become the commas, in the marks' formats).
        const bool asText = m_tablesToConvert;
        qint64 pos = 0;
        for (const Block &b : m_model->body) {
            if (b.kind == Block::Kind::Paragraph) {
                addParagraphStretches(c.starts, c.formats, pos, b.paragraph);
                continue;
            }
            for (const Row &row : b.table.rows) {
                for (size_t ci = 0; ci < row.cells.size(); ++ci) {
                    const auto &paras = row.cells[ci].paragraphs;
                    for (size_t pi = 0; pi < paras.size(); ++pi) {
                        if (asText && ci + 1 == row.cells.size() && pi + 1 == paras.size()) {
                            for (const Run &r : paras[pi].runs)
                                addStretch(c.starts, c.formats, pos, &r.format,
                                           r.kind == Run::Kind::NoteReference ? 1 : r.text.size());
                            continue;
                        }
                        addParagraphStretches(c.starts, c.formats, pos, paras[pi]);
                    }
                }
                addStretch(c.starts, c.formats, pos, &row.endFormat, 1);
            }
        }
        c.end = pos;
    }
    return c.end;
}

AttributeValue Document::attributeAt(qint64 position, FontAttribute attribute) const
{
    const qint64 end = contentEnd();
    const Cache &c = *m_cache;
    if (c.formats.empty())
        return attributeValue(CharFormat{}, attribute);
    position = std::clamp<qint64>(position, 0, std::max<qint64>(0, end - 1));
    const auto it = std::upper_bound(c.starts.begin(), c.starts.end(), position);
    const size_t idx = it == c.starts.begin() ? 0 : size_t(it - c.starts.begin()) - 1;
    return attributeValue(*c.formats[idx], attribute);
}

std::optional<TextRange> Document::findFormat(qint64 from, qint64 to, FontAttribute attribute,
                                              const AttributeValue &value) const
{
    const qint64 end = contentEnd();
    const Cache &c = *m_cache;
    to = std::min(to, end);
    from = std::max<qint64>(from, 0);
    if (from >= to || c.formats.empty())
        return std::nullopt;
    const auto it = std::upper_bound(c.starts.begin(), c.starts.end(), from);
    size_t i = it == c.starts.begin() ? 0 : size_t(it - c.starts.begin()) - 1;
    auto stretchEnd = [&](size_t k) { return k + 1 < c.starts.size() ? c.starts[k + 1] : end; };
    for (; i < c.formats.size() && c.starts[i] < to; ++i) {
        if (!attributeIs(*c.formats[i], attribute, value))
            continue;
        TextRange r;
        r.start = std::max(from, c.starts[i]);
        size_t k = i;
        while (k + 1 < c.formats.size() && c.starts[k + 1] < to
               && attributeIs(*c.formats[k + 1], attribute, value))
            ++k;
        r.end = std::min(to, stretchEnd(k));
        return r;
    }
    return std::nullopt;
}

qint64 Document::findFormatStretchEnd(qint64 position, FontAttribute attribute, const AttributeValue &value) const
{
    const auto r = findFormat(position, contentEnd(), attribute, value);
    return r ? r->end : -1;
}

} // namespace wordproc
