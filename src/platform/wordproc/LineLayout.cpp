#include "platform/wordproc/LineLayout.h"

#include "platform/wordproc/FontMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wordproc {

int LaidOutParagraph::height() const
{
    int h = 0;
    for (int v : lineHeights)
        h += v;
    return h;
}

namespace {

constexpr char32_t kTab = 0x09;
constexpr char32_t kLineBreak = 0x2028;
constexpr char32_t kPageBreak = 0x0C;
constexpr char32_t kSoftHyphen = 0x00AD;
constexpr char32_t kNbHyphen = 0x2011;
constexpr char32_t kPicture = 0xFFFC;       // an inline picture's place

struct Glyph {
    char32_t ch;
    int advance;        // twips; 0 for tabs (worked out when placed) and breaks
    int height;         // line height of the character's font at its full size
    int least = 0;      // tabs: the room a tab needs on its line (a space of its font)
};

int sizeTwips(double points)
{
    return int(std::lround(points * 20.0));
}

// Layout units: sixths of a twip. Each glyph's advance is rounded to this
// unit. On real documents this reproduces where the reference word processor
// breaks lines more closely than half or whole twips (a centred
// "Inter-H-H" in an 880-twip cell fits at 879.55 twips; half-twip rounding
// made it 880.5 and broke it), and keeps the generated corpus's figures,
// while a monospaced 10-pitch line of 65 characters still fills 6.5 inches
// exactly.
constexpr int kUnitsPerTwip = 6;
int toUnits(int twips) { return twips * kUnitsPerTwip; }
int sizeUnits(double points) { return int(std::lround(points * 20.0 * kUnitsPerTwip)); }

bool isSpace(char32_t c)
{
    return c == ' ' || c == 0x3000;
}

// East Asian characters set square in every face that has them (wide and
// full-width: ideographs, kana, hangul, full-width forms), and the
// half-width forms set in half that.
bool eastAsianWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool eastAsianHalfWidth(char32_t c)
{
    return (c >= 0xFF61 && c <= 0xFFDC) || (c >= 0xFFE8 && c <= 0xFFEE);
}

// The room of a character the run's face has no glyph for (`own`: the
// face's empty box): a word processor shows it in another face that has it.
// Where no face here has it either, an East Asian character takes its square
// (the room any face of its script gives it), and another keeps the box.
int missingAdvance(char32_t c, int size, int own, const CharFormat &f)
{
    FontFace &fallback = fontFace(QStringLiteral("DejaVu Sans"), f.bold, f.italic);
    if (fallback.hasGlyph(c))
        return fallback.advance(c, size);
    if (eastAsianWide(c))
        return size;
    if (eastAsianHalfWidth(c))
        return size / 2;
    return own;
}

// Appends the glyphs of one piece of text in one format.
void appendText(std::vector<Glyph> &out, const QString &text, const CharFormat &f)
{
    if (text.isEmpty())
        return;
    double pitch = 0;
    FontFace &face = fontFace(f.font, f.bold, f.italic, &pitch);
    const double pts = pitch > 0 ? pitch : f.size;
    int size = sizeUnits(pts);
    const int fullHeight = face.lineHeight(sizeTwips(pts));
    if (f.position != VerticalPosition::Normal)
        size = size * 58 / 100;
    const int smallSize = size * 80 / 100;
    const int spacing = toUnits(f.spacing);
    // At most one glyph a character: room is made once (growing as a
    // vector grows, so that a paragraph of many runs is not moved each run).
    if (const size_t need = out.size() + size_t(text.size()); out.capacity() < need)
        out.reserve(std::max(need, 2 * out.capacity()));
    const auto push = [&out](Glyph g) { out.push_back(g); };
    // Small capitals measure at two sizes, and asking for the second could
    // drop the first's table.
    const std::int16_t *const quick = f.smallCaps ? nullptr : face.quickAdvances(size);
    // Most characters are of the first block, shown as they are and
    // measured before: their advance is in the table.
    const bool asInTable = quick && !f.caps;
    const QChar *const end = text.cend();
    for (const QChar *it = text.cbegin(); it != end; ++it) {
        char32_t c = it->unicode();
        if (asInTable && c >= 0x20 && c < FontFace::kQuickChars && c != 0xA0 && c != kSoftHyphen) {
            if (const int adv = quick[c]; adv > 0) {
                push({c, std::max(0, adv + spacing), fullHeight});
                continue;
            }
        }
        if (it->isHighSurrogate() && it + 1 != end && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (c == kTab) {
            push({c, 0, fullHeight, face.advance(' ', size)});
            continue;
        }
        if (c == kLineBreak || c == kPageBreak) {
            push({c, 0, fullHeight});
            continue;
        }
        if (c == kSoftHyphen) {
            push({c, 0, fullHeight});
            continue;
        }
        if (c < 0x20)
            continue;
        char32_t shown = c == kNbHyphen ? char32_t('-') : c == 0xA0 ? char32_t(' ') : c;
        int s = size;
        if (f.caps) {
            shown = QChar::toUpper(shown);
        } else if (f.smallCaps && QChar::isLower(shown)) {
            shown = QChar::toUpper(shown);
            s = smallSize;
        }
        int adv = quick && shown < FontFace::kQuickChars ? quick[shown] : -1;
        if (adv < 0)
            adv = face.advance(shown, s);
        if (!face.hasGlyph(shown))
            adv = missingAdvance(shown, s, adv, f);
        push({c, std::max(0, adv + spacing), fullHeight});
    }
}

bool breakAfter(const std::vector<Glyph> &g, int i)
{
    const char32_t c = g[i].ch;
    if (c == 0x2013 || c == 0x2014 || c == kSoftHyphen || c == kTab || c == kPicture)
        return true;
    if (c == '-')
        return i > 0 && !isSpace(g[i - 1].ch) && g[i - 1].ch != kTab;
    return false;
}

bool breakBefore(const std::vector<Glyph> &g, int i)
{
    return (g[i].ch == 0x2014 || g[i].ch == kPicture) && i > 0 && !isSpace(g[i - 1].ch);
}

} // namespace

bool isHiddenParagraph(const Paragraph &p)
{
    // (a deleted paragraph mark is shown with the revision marks)
    if (!p.markFormat.hidden || p.markFormat.deleted)
        return false;
    return std::all_of(p.runs.begin(), p.runs.end(), [](const Run &r) { return r.format.hidden || r.text.isEmpty(); });
}

int spacedLineHeight(int natural, const LineSpacing &spacing)
{
    switch (spacing.rule) {
    case LineSpacing::Rule::Exact:
        return std::max(1, std::abs(spacing.value));
    case LineSpacing::Rule::AtLeast:
        return std::max(natural, spacing.value);
    case LineSpacing::Rule::Multiple:
    default: {
        const int v = spacing.value > 0 ? spacing.value : 240;
        return std::max(1, int(std::lround(double(natural) * v / 240.0)));
    }
    }
}

LaidOutParagraph layoutParagraph(const Paragraph &p, int textWidth, int defaultTab, bool wordCell)
{
    LaidOutParagraph out;
    layoutParagraph(p, textWidth, defaultTab, wordCell, out);
    return out;
}

void layoutParagraph(const Paragraph &p, int textWidth, int defaultTab, bool wordCell, LaidOutParagraph &out)
{
    out.lineHeights.clear();
    out.pageBreaks.clear();
    static thread_local std::vector<Glyph> glyphs;
    glyphs.clear();
    if (!p.label.text.isEmpty()) {
        appendText(glyphs, p.label.text, p.label.format);
        if (p.label.follow == ListLabel::Follow::Tab)
            appendText(glyphs, QStringLiteral("\t"), p.label.format);
        else if (p.label.follow == ListLabel::Follow::Space)
            appendText(glyphs, QStringLiteral(" "), p.label.format);
    }
    for (const Run &r : p.runs) {
        if (r.format.hidden)
            continue;
        if (r.kind == Run::Kind::Picture)
            glyphs.push_back({kPicture, toUnits(r.width), r.height});
        else
            appendText(glyphs, r.text, r.format);
    }

    const ParagraphFormat &pf = p.format;
    double markPitch = 0;
    FontFace &markFace = fontFace(p.markFormat.font, p.markFormat.bold, p.markFormat.italic, &markPitch);
    const int markHeight = markFace.lineHeight(sizeTwips(markPitch > 0 ? markPitch : p.markFormat.size));

    if (defaultTab <= 0)
        defaultTab = 720;
    const int limit = toUnits(textWidth - pf.rightIndent);
    auto nextStop = [&](int x, TabStop::Kind &kind, bool &set) {
        // A hanging indent is a stop of its own, before any set stop past it.
        const bool hanging = pf.firstLineIndent < 0 && x < toUnits(pf.leftIndent);
        for (const TabStop &t : pf.tabs)
            if (toUnits(t.position) > x && t.kind != TabStop::Kind::Bar) {
                if (hanging && toUnits(pf.leftIndent) < toUnits(t.position))
                    break;
                kind = t.kind;
                set = true;
                return toUnits(t.position);
            }
        kind = TabStop::Kind::Left;
        set = false;
        if (hanging)
            return toUnits(pf.leftIndent);
        const int d = toUnits(defaultTab);
        return (x / d + 1) * d;
    };
    // Width of the text after a tab, up to the next tab or break (for right,
    // centre and decimal stops); measured only until it passes `most`
    // (advances are never negative, so it cannot come back under it).
    auto segmentWidth = [&](int from, bool decimal, int most = std::numeric_limits<int>::max()) {
        int w = 0;
        for (int k = from; k < int(glyphs.size()) && w <= most; ++k) {
            const char32_t c = glyphs[k].ch;
            if (c == kTab || c == kLineBreak || c == kPageBreak)
                break;
            if (decimal && (c == '.' || c == ','))
                break;
            w += glyphs[k].advance;
        }
        return w;
    };

    int cellDecimalStop = -1;
    if (wordCell) {
        const auto firstStop = std::find_if(pf.tabs.begin(), pf.tabs.end(),
                                            [](const TabStop &t) { return t.kind != TabStop::Kind::Bar; });
        if (firstStop != pf.tabs.end() && firstStop->kind == TabStop::Kind::Decimal)
            cellDecimalStop = toUnits(firstStop->position);
    }

    auto lineHeight = [&](int from, int to) {
        int h = 0;
        for (int k = from; k < to; ++k)
            h = std::max(h, glyphs[k].height);
        if (h == 0)
            h = markHeight;
        return spacedLineHeight(h, pf.lineSpacing);
    };

    const int n = int(glyphs.size());
    int start = 0;
    bool first = true;
    while (true) {
        const int x0 = toUnits(pf.leftIndent + (first ? pf.firstLineIndent : 0));
        int x = x0;
        if (cellDecimalStop >= 0) {
            // The text up to the line's first tab, aligned on the stop as
            // after a tab, and moved back to end at the margin. It only ever
            // moves right, so text wider than the room left does not move,
            // and is measured no further than that room: a long paragraph
            // is not measured to its end again at every line.
            const int room = limit - x;
            const int whole = segmentWidth(start, false, room);
            if (whole <= room)
                x = std::max(x, std::min(cellDecimalStop - segmentWidth(start, true), limit - whole));
        }
        int lastBreak = -1;     // the line may end before this index
        bool pastMargin = false;
        int end = n;
        bool forced = false;
        int i = start;
        for (; i < n; ++i) {
            Glyph &g = glyphs[i];
            int a = g.advance;
            // No character below the en dash but the space, the hyphen, the
            // optional hyphen, the tab and the page break may end a line or
            // begin one: most glyphs, tested first.
            if (g.ch > ' ' && g.ch < 0x2013 && g.ch != '-' && g.ch != kSoftHyphen) {
                if (x + a > limit && i > start) {
                    end = lastBreak > start ? lastBreak : i;
                    break;
                }
                x += a;
                continue;
            }
            if (g.ch == kLineBreak || g.ch == kPageBreak) {
                end = i + 1;
                forced = true;
                if (g.ch == kPageBreak)
                    out.pageBreaks.push_back(int(out.lineHeights.size()) + 1);
                break;
            }
            if (isSpace(g.ch)) {
                x += g.advance;
                lastBreak = i + 1;
                continue;
            }
            if (g.ch == kTab) {
                TabStop::Kind kind;
                bool set = false;
                const int stop = nextStop(x, kind, set);
                // A tab after one whose stop lies past the margin starts the
                // next line, and so does one without a space's room left
                // before the margin, unless it ends the paragraph short of
                // the margin with its stop a whole line's width or more from
                // the indent.
                const bool endsParagraph =
                    i + 1 == n && x < limit && stop - toUnits(pf.leftIndent) >= toUnits(textWidth);
                if (i > start && (pastMargin || (x + g.least >= limit && !endsParagraph))) {
                    end = i;
                    break;
                }
                a = 0;
                if (stop > limit && set) {
                    // A stop set past the margin: what follows is shown from
                    // the stop, outside the text area, but the tab takes no
                    // room on the line, whatever its kind.
                    pastMargin = true;
                } else if (stop > limit) {
                    // A default stop past the margin: the tab reaches the
                    // margin.
                    a = std::max(0, limit - x);
                } else {
                    // Right, centre and decimal text that would run past the
                    // margin is moved back to end at it.
                    const int after = segmentWidth(i + 1, false);
                    int target = stop;
                    if (kind == TabStop::Kind::Right)
                        target = stop - after;
                    else if (kind == TabStop::Kind::Center)
                        target = std::min(stop - after / 2, limit - after);
                    else if (kind == TabStop::Kind::Decimal)
                        target = std::min(stop - segmentWidth(i + 1, true), limit - after);
                    a = std::max(0, target - x);
                }
                g.advance = a;
                x += a;
                // Text after a tab that does not fit takes the tab with it to
                // the next line; a tab that starts a line stays on it.
                lastBreak = i > start ? i : i + 1;
                continue;
            }
            if (breakBefore(glyphs, i) && i > start)
                lastBreak = i;
            if (x + a > limit && i > start) {
                end = lastBreak > start ? lastBreak : i;
                break;
            }
            x += a;
            if (breakAfter(glyphs, i))
                lastBreak = i + 1;
        }
        out.lineHeights.push_back(lineHeight(start, end));
        first = false;
        if (forced && end == n) {
            out.lineHeights.push_back(markHeight > 0 ? lineHeight(n, n) : 1);
            break;
        }
        if (end >= n)
            break;
        start = end;
    }
}

namespace {

// The least height in twips a line of `size` points takes under `spacing`:
// the layout's rule over the size itself (a face's line is at least as tall
// as its size).
int leastLineHeight(double size, const LineSpacing &spacing)
{
    return spacedLineHeight(int(std::lround(size * 20.0)), spacing);
}

} // namespace

bool fitsItsPages(const DocumentModel &doc)
{
    const auto fits = [&doc](const Paragraph &p) {
        if (p.section < 0 || p.section >= int(doc.sections.size()))
            return true;        // no section to measure it by: the layout gives it the first
        const int room = doc.sections[size_t(p.section)].textHeight();
        const ParagraphFormat &f = p.format;
        if (f.spaceBefore > room || f.spaceAfter > room || leastLineHeight(p.markFormat.size, f.lineSpacing) > room)
            return false;
        return std::all_of(p.runs.begin(), p.runs.end(),
                           [&](const Run &r) { return leastLineHeight(r.format.size, f.lineSpacing) <= room; });
    };
    const auto blocksFit = [&fits](const std::vector<Block> &blocks) {
        for (const Block &b : blocks) {
            if (b.kind == Block::Kind::Paragraph) {
                if (!fits(b.paragraph))
                    return false;
                continue;
            }
            for (const Row &row : b.table.rows)
                for (const Cell &c : row.cells)
                    if (!std::all_of(c.paragraphs.begin(), c.paragraphs.end(), fits))
                        return false;
        }
        return true;
    };
    if (!blocksFit(doc.body))
        return false;
    for (const auto *notes : {&doc.footnotes, &doc.endnotes, &doc.headers})
        for (const Note &n : *notes)
            if (!blocksFit(n.blocks))
                return false;
    return true;
}

} // namespace wordproc
