// WordPerfect reader on libwpd, through librevenge's text interface.
//
// libwpd hands every property over as an ODF-style key (fo:font-size,
// style:font-name, ...). WordPerfect keeps its own soft line breaks in the
// file; libwpd turns them into spaces, and our layout breaks the lines again.
// Tab stops arrive relative to the paragraph's left indent; the model keeps
// them relative to the text area, as Word does.
#include "platform/wordproc/LineLayout.h"
#include "platform/wordproc/Readers.h"
#include "platform/wordproc/WordPerfectStructure.h"

#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>
#include <libwpd/libwpd.h>


#include <algorithm>
#include <cmath>

namespace wordproc {

namespace {

using librevenge::RVNGPropertyList;
using librevenge::RVNGString;

// Converts a length property to twips: 20 to the point, 1440 to the inch, so 0.5 inch gives 720. A
// unit the switch does not name is taken as inches. A missing property or a number that is not
// finite gives the fallback, which callers use as the model's default.
int toTwips(const librevenge::RVNGProperty *p, int fallback)
{
    if (!p)
        return fallback;
    double v = p->getDouble();
    switch (p->getUnit()) {
    case librevenge::RVNG_POINT: v *= 20.0; break;
    case librevenge::RVNG_TWIP: break;
    case librevenge::RVNG_INCH:
    default: v *= 1440.0; break;
    }
    // This has to come before the clamp: std::clamp lets NaN through, and rounding NaN to an
    // integer has no defined result. The clamp then keeps huge values inside the range of int.
    if (!std::isfinite(v))
        return fallback;
    return int(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
}

// Converts a font size to points, so 0.5 inch gives 36 and 240 twips give 12. Unlike toTwips, an
// unnamed unit counts as points here.
double toPoints(const librevenge::RVNGProperty *p, double fallback)
{
    if (!p)
        return fallback;
    double v = p->getDouble();
    switch (p->getUnit()) {
    case librevenge::RVNG_INCH: v *= 72.0; break;
    case librevenge::RVNG_TWIP: v /= 20.0; break;
    case librevenge::RVNG_POINT:
    default: break;
    }
    // A size that is zero, negative or too large is replaced by the fallback, not pulled to the
    // nearest limit, so a nonsense value does not become an extreme font size.
    if (!std::isfinite(v) || v <= 0 || v > 1638)
        return fallback;
    return v;
}

// A missing key gives a null string. It equals none of the keywords the callers compare with, so
// an absent property falls into their default case.
QString str(const RVNGPropertyList &pl, const char *key)
{
    const librevenge::RVNGProperty *p = pl[key];
    return p ? QString::fromUtf8(p->getStr().cstr()) : QString();
}

// Receives the parser's open, insert and close calls in document order and builds the model from
// them. Text goes to the context on top of m_stack: the body at the bottom, a note above it while
// one is open. A finished paragraph then moves to the body, the current table cell or the last
// note. While m_skip is above zero, paragraphs, spans and text are dropped.
class Collector final : public librevenge::RVNGTextInterface {
public:
    explicit Collector(DocumentModel &doc) : m_doc(doc) {}

    void setDocumentMetaData(const RVNGPropertyList &) override {}
    void startDocument(const RVNGPropertyList &) override {}
    // Saves the rows of a table whose close call did not come. After a normal closeTable there is
    // nothing open and this does nothing.
    void endDocument() override { closeTableBlock(); }
    void definePageStyle(const RVNGPropertyList &) override {}
    void defineEmbeddedFont(const RVNGPropertyList &) override {}

    // Starts a section from a page span. The page size is limited first because the margin limits
    // derive from it: each margin stops 144 twips short of half the page, so at the smallest
    // width, 1440, a margin is at most 576 and 288 twips remain for text.
    void openPageSpan(const RVNGPropertyList &pl) override
    {
        Section s;
        s.pageWidth = std::clamp(toTwips(pl["fo:page-width"], s.pageWidth), 1440, 63360);
        s.pageHeight = std::clamp(toTwips(pl["fo:page-height"], s.pageHeight), 1440, 63360);
        s.marginLeft = std::clamp(toTwips(pl["fo:margin-left"], s.marginLeft), 0, s.pageWidth / 2 - 144);
        s.marginRight = std::clamp(toTwips(pl["fo:margin-right"], s.marginRight), 0, s.pageWidth / 2 - 144);
        s.marginTop = std::clamp(toTwips(pl["fo:margin-top"], s.marginTop), 0, s.pageHeight / 2 - 144);
        s.marginBottom = std::clamp(toTwips(pl["fo:margin-bottom"], s.marginBottom), 0, s.pageHeight / 2 - 144);
        // The model must already hold one section when parsing starts. The first span overwrites
        // that entry; appending instead would leave a default section in front of the real ones.
        if (!m_havePage)
            m_doc.sections[0] = s;
        else
            m_doc.sections.push_back(s);
        m_havePage = true;
    }
    void closePageSpan() override {}
    // Headers, footers, comments and text boxes raise m_skip and lower it again on closing. It is
    // a count, not a flag, so that closing an inner one does not end the skipping of the outer
    // one.
    void openHeader(const RVNGPropertyList &) override { m_skip++; }
    void closeHeader() override { m_skip--; }
    void openFooter(const RVNGPropertyList &) override { m_skip++; }
    void closeFooter() override { m_skip--; }

    void defineParagraphStyle(const RVNGPropertyList &) override {}
    // Starts a fresh paragraph in the current context and fills its format. The paragraph stays in
    // the context until closeParagraph moves it to its destination.
    void openParagraph(const RVNGPropertyList &pl) override
    {
        if (m_skip)
            return;
        Context &c = m_stack.back();
        c.para = Paragraph();
        c.open = true;
        // The index of the newest section, which ties the paragraph to the page span it was opened
        // in.
        c.para.section = int(m_doc.sections.size()) - 1;
        ParagraphFormat &f = c.para.format;
        const QString al = str(pl, "fo:text-align");
        f.alignment = al == QLatin1String("center")                                   ? Alignment::Center
                      : (al == QLatin1String("end") || al == QLatin1String("right")) ? Alignment::Right
                      : al == QLatin1String("justify")                                ? Alignment::Justify
                                                                                      : Alignment::Left;
        f.leftIndent = toTwips(pl["fo:margin-left"], 0);
        f.rightIndent = toTwips(pl["fo:margin-right"], 0);
        f.firstLineIndent = toTwips(pl["fo:text-indent"], 0);
        f.spaceBefore = std::clamp(toTwips(pl["fo:margin-top"], 0), 0, 31680);
        f.spaceAfter = std::clamp(toTwips(pl["fo:margin-bottom"], 0), 0, 31680);
        if (const librevenge::RVNGProperty *lh = pl["fo:line-height"]) {
            // A percentage arrives as a fraction, with 1.0 for single spacing, and the model
            // counts 240 to a line: 1.5 becomes 360. Values outside the accepted range leave the
            // default spacing alone.
            if (lh->getUnit() == librevenge::RVNG_PERCENT) {
                const double v = lh->getDouble();
                if (std::isfinite(v) && v > 0 && v < 100)
                    f.lineSpacing = {LineSpacing::Rule::Multiple, int(std::lround(v * 240))};
            } else {
                // A line height given as a length becomes an exact height, so 0.25 inch gives 360
                // twips. The lower limit keeps a line from having no height or a negative one.
                f.lineSpacing = {LineSpacing::Rule::Exact, std::clamp(toTwips(lh, 240), 20, 31680)};
            }
        }
        f.pageBreakBefore = str(pl, "fo:break-before") == QLatin1String("page");
        if (const librevenge::RVNGPropertyListVector *tabs = pl.child("style:tab-stops")) {
            for (unsigned long i = 0; i < tabs->count() && i < 64; ++i) {
                const RVNGPropertyList &t = (*tabs)[i];
                const QString type = str(t, "style:type");
                const TabStop::Kind kind = type == QLatin1String("center")  ? TabStop::Kind::Center
                                           : type == QLatin1String("right") ? TabStop::Kind::Right
                                           : type == QLatin1String("char")  ? TabStop::Kind::Decimal
                                                                            : TabStop::Kind::Left;
                // Adding the left indent turns the position into one measured from the text area:
                // an indent of 720 and a tab at 1440 give 2160. The indent must therefore be set
                // before this loop runs.
                f.tabs.push_back(TabStop{toTwips(t["style:position"], 0) + f.leftIndent, kind});
            }
            // Sorted by final position, so the model gets its stops from left to right whatever
            // order the file listed them in.
            std::sort(f.tabs.begin(), f.tabs.end(),
                      [](const TabStop &a, const TabStop &b) { return a.position < b.position; });
        }
        // The first paragraph of a note starts with the note's own mark. The flag is cleared at
        // once so that later paragraphs of the same note do not repeat it. No span has been opened
        // in the note yet, so the mark takes the format inherited from the surrounding text.
        if (c.pendingNoteMark) {
            c.pendingNoteMark = false;
            CharFormat mark = c.current;
            addRun(c, c.noteMark, Run::Kind::NoteReference, mark);
        }
    }
    void closeParagraph() override
    {
        if (m_skip)
            return;
        Context &c = m_stack.back();
        // A close without a matching open is ignored; otherwise it would add an empty paragraph to
        // the document.
        if (!c.open)
            return;
        c.open = false;
        // The paragraph mark takes the format of the last span, which is still in current because
        // closeSpan does not reset it.
        c.para.markFormat = c.current;
        Paragraph p = std::move(c.para);
        c.para = Paragraph();
        if (c.kind == Context::Main) {
            // The table is consulted for the main context alone. A note opened inside a cell has a
            // context of its own, so its paragraphs go to the note and not into the cell.
            if (m_table.open) {
                if (m_table.inCell)
                    m_table.cell.paragraphs.push_back(std::move(p));
                return;                 // text between cells has no place
            }
            Block b;
            b.paragraph = std::move(p);
            m_doc.body.push_back(std::move(b));
        } else {
            auto &notes = c.kind == Context::Footnote ? m_doc.footnotes : m_doc.endnotes;
            Block b;
            b.paragraph = std::move(p);
            // The last note in the list is the one being read: openNote appends it, and a note
            // inside a note is skipped and appends nothing.
            notes.back().blocks.push_back(std::move(b));
        }
    }

    void defineCharacterStyle(const RVNGPropertyList &) override {}
    // Builds the format from defaults instead of changing the previous one, so a property this
    // span leaves out does not carry over. The result stays in force until the next openSpan in
    // the same context.
    void openSpan(const RVNGPropertyList &pl) override
    {
        if (m_skip)
            return;
        CharFormat f;
        if (pl["style:font-name"])
            f.font = str(pl, "style:font-name");
        f.size = toPoints(pl["fo:font-size"], 12.0);
        f.bold = str(pl, "fo:font-weight") == QLatin1String("bold");
        f.italic = str(pl, "fo:font-style") == QLatin1String("italic");
        f.smallCaps = str(pl, "fo:font-variant") == QLatin1String("small-caps");
        f.caps = str(pl, "fo:text-transform") == QLatin1String("uppercase");
        const QString ulType = str(pl, "style:text-underline-type");
        const QString ulStyle = str(pl, "style:text-underline-style");
        // Either property is enough to mean an underline, since a span may give the line type, the
        // style or both.
        const bool underline = (!ulType.isEmpty() && ulType != QLatin1String("none"))
                               || (!ulStyle.isEmpty() && ulStyle != QLatin1String("none"));
        if (underline) {
            // The model holds one underline kind, so the order decides when several apply: a
            // double line that also skips white space is stored as double, and a dotted one that
            // skips it as words only.
            if (ulType == QLatin1String("double"))
                f.underline = UnderlineDouble;
            else if (str(pl, "style:text-underline-mode") == QLatin1String("skip-white-space"))
                f.underline = UnderlineWords;
            else if (ulStyle == QLatin1String("dotted"))
                f.underline = UnderlineDotted;
            else if (ulStyle == QLatin1String("dash"))
                f.underline = UnderlineDash;
            else if (ulStyle == QLatin1String("wave"))
                f.underline = UnderlineWavy;
            else
                f.underline = UnderlineSingle;
        }
        const QString ltType = str(pl, "style:text-line-through-type");
        const QString ltStyle = str(pl, "style:text-line-through-style");
        f.doubleStrike = ltType == QLatin1String("double");
        // Single and double strike exclude each other: a double line sets doubleStrike and leaves
        // strike off.
        f.strike = !f.doubleStrike && ((!ltType.isEmpty() && ltType != QLatin1String("none"))
                                       || (!ltStyle.isEmpty() && ltStyle != QLatin1String("none")));
        const QString pos = str(pl, "style:text-position");
        // The position is a keyword or a percentage: "super 58%" and "33% 58%" raise the text,
        // "sub 58%" and "-33% 58%" lower it. A leading zero, as in "0% 100%", leaves the text on
        // the baseline.
        if (pos.startsWith(QLatin1String("super")) || (!pos.isEmpty() && pos[0].isDigit() && !pos.startsWith(QLatin1String("0"))))
            f.position = VerticalPosition::Superscript;
        else if (pos.startsWith(QLatin1String("sub")) || pos.startsWith(QLatin1Char('-')))
            f.position = VerticalPosition::Subscript;
        f.hidden = str(pl, "fo:display") == QLatin1String("none");
        m_stack.back().current = f;
    }
    void closeSpan() override {}
    void openLink(const RVNGPropertyList &) override {}
    void closeLink() override {}
    void defineSectionStyle(const RVNGPropertyList &) override {}
    void openSection(const RVNGPropertyList &) override {}
    void closeSection() override {}

    void insertTab() override { add(QStringLiteral("\t")); }
    void insertSpace() override { add(QStringLiteral(" ")); }
    void insertText(const RVNGString &t) override { add(QString::fromUtf8(t.cstr())); }
    // U+2028 is the Unicode line separator: the line breaks but the paragraph, with its indents
    // and spacing, goes on.
    void insertLineBreak() override { add(QString(QChar(0x2028))); }
    void insertField(const RVNGPropertyList &) override { add(QStringLiteral("1")); }

    void openOrderedListLevel(const RVNGPropertyList &) override {}
    void openUnorderedListLevel(const RVNGPropertyList &) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    // A list element is read as an ordinary paragraph. The list level calls do nothing, so its
    // indents come from the element's own properties.
    void openListElement(const RVNGPropertyList &pl) override { openParagraph(pl); }
    void closeListElement() override { closeParagraph(); }

    void openFootnote(const RVNGPropertyList &pl) override { openNote(pl, Context::Footnote); }
    void closeFootnote() override { closeNote(); }
    void openEndnote(const RVNGPropertyList &pl) override { openNote(pl, Context::Endnote); }
    void closeEndnote() override { closeNote(); }
    void openComment(const RVNGPropertyList &) override { m_skip++; }
    void closeComment() override { m_skip--; }
    void openTextBox(const RVNGPropertyList &) override { m_skip++; }
    void closeTextBox() override { m_skip--; }

    void openTable(const RVNGPropertyList &pl) override
    {
        // A table in skipped content, in a note or inside another table is counted but not built.
        // Its cell text is not lost for that reason alone: the paragraphs run on into the note or
        // the outer cell. The count lets closeTable tell the inner end from the outer.
        if (m_skip || m_stack.back().kind != Context::Main || m_table.open) {
            m_tableDepth++;
            return;
        }
        m_tableDepth++;
        m_table = TableState();
        m_table.open = true;
        if (const librevenge::RVNGPropertyListVector *cols = pl.child("librevenge:table-columns"))
            for (unsigned long i = 0; i < cols->count() && i < 64; ++i)
                m_table.columns.push_back(std::max(0, toTwips((*cols)[i]["style:column-width"], 0)));
    }
    void openTableRow(const RVNGPropertyList &) override
    {
        // Depth 1 with an open table means the call belongs to the table being built. Rows and
        // cells of inner tables fail this test here and in the three methods below.
        if (!m_table.open || m_tableDepth != 1)
            return;
        m_table.row = Row();
        m_table.column = 0;
    }
    void closeTableRow() override
    {
        if (!m_table.open || m_tableDepth != 1)
            return;
        // The row's end mark takes the character format in force when the row closes.
        m_table.row.endFormat = m_stack.back().current;
        m_table.table.rows.push_back(std::move(m_table.row));
        m_table.row = Row();
    }
    // Starts a cell and works out its text width from the columns it covers, then moves the
    // running column past it for the next cell.
    void openTableCell(const RVNGPropertyList &pl) override
    {
        if (!m_table.open || m_tableDepth != 1)
            return;
        m_table.cell = Cell();
        m_table.inCell = true;
        int span = 1;
        if (const librevenge::RVNGProperty *p = pl["table:number-columns-spanned"])
            span = std::clamp(p->getInt(), 1, 64);
        // A column number from the parser overrides the running count.
        if (const librevenge::RVNGProperty *p = pl["librevenge:column"])
            m_table.column = std::clamp(p->getInt(), 0, 64);
        int width = 0;
        // Columns beyond the known list add nothing. With columns of 1440, 2880 and 1440, a cell
        // at column 1 spanning two gets 4320; padding of 108 on both sides leaves 4104. Padding
        // wider than the cell gives 0, not a negative width.
        for (int i = m_table.column; i < m_table.column + span && i < int(m_table.columns.size()); ++i)
            width += m_table.columns[size_t(i)];
        const int padding = toTwips(pl["fo:padding-left"], 0) + toTwips(pl["fo:padding-right"], 0);
        m_table.cell.width = std::max(0, width - padding);
        m_table.column += span;
    }
    void closeTableCell() override
    {
        if (!m_table.open || m_tableDepth != 1 || !m_table.inCell)
            return;
        // Every stored cell holds at least one paragraph, so an empty one gets a blank paragraph
        // with the current format and section.
        if (m_table.cell.paragraphs.empty()) {
            Paragraph p;
            p.markFormat = m_stack.back().current;
            p.section = int(m_doc.sections.size()) - 1;
            m_table.cell.paragraphs.push_back(std::move(p));
        }
        m_table.row.cells.push_back(std::move(m_table.cell));
        m_table.cell = Cell();
        m_table.inCell = false;
    }
    void insertCoveredTableCell(const RVNGPropertyList &) override {}
    void closeTable() override
    {
        // Held at zero so that a surplus close cannot make the depth negative and upset the test
        // for depth 1 in the next table.
        m_tableDepth = std::max(0, m_tableDepth - 1);
        if (m_tableDepth == 0)
            closeTableBlock();
    }

    void openFrame(const RVNGPropertyList &) override {}
    void closeFrame() override {}
    void insertBinaryObject(const RVNGPropertyList &) override {}
    void insertEquation(const RVNGPropertyList &) override {}
    void openGroup(const RVNGPropertyList &) override {}
    void closeGroup() override {}
    void defineGraphicStyle(const RVNGPropertyList &) override {}
    void drawRectangle(const RVNGPropertyList &) override {}
    void drawEllipse(const RVNGPropertyList &) override {}
    void drawPolygon(const RVNGPropertyList &) override {}
    void drawPolyline(const RVNGPropertyList &) override {}
    void drawPath(const RVNGPropertyList &) override {}
    void drawConnector(const RVNGPropertyList &) override {}

private:
    // The state of one text flow. Notes interrupt a paragraph halfway, so each flow keeps its own
    // open paragraph and current format, and the outer one resumes unchanged when the note ends.
    struct Context {
        enum Kind { Main, Footnote, Endnote } kind = Main;
        Paragraph para;
        CharFormat current;
        bool open = false;
        bool pendingNoteMark = false;
        QString noteMark;
    };
    // The table under construction, with its unfinished row and cell. Assigning a new TableState
    // is how it is reset, so a field added here needs a default that means "no table".
    struct TableState {
        bool open = false, inCell = false;
        std::vector<int> columns;
        int column = 0;
        Table table;
        Row row;
        Cell cell;
    };

    // Puts the reference mark into the surrounding paragraph, appends an empty note and makes a
    // new context the target for what follows, until closeNote.
    void openNote(const RVNGPropertyList &pl, Context::Kind kind)
    {
        if (m_skip || m_stack.size() > 1) {
            m_skip++;
            // Records whether this note was skipped, so that the matching closeNote undoes the
            // right thing: the skip count or the context.
            m_noteSkips.push_back(true);
            return;
        }
        m_noteSkips.push_back(false);
        QString mark = str(pl, "librevenge:number");
        auto &notes = kind == Context::Footnote ? m_doc.footnotes : m_doc.endnotes;
        // Without a number from the parser, notes are counted by kind. This runs before the note
        // is appended, so with two footnotes present the next is marked 3.
        if (mark.isEmpty())
            mark = QString::number(notes.size() + 1);
        // This reference points into m_stack and is invalid once push_back makes the vector grow.
        // Everything needed from the outer context must be read before that.
        Context &outer = m_stack.back();
        CharFormat refFormat = outer.current;
        refFormat.position = VerticalPosition::Superscript;
        if (outer.open)
            addRun(outer, mark, Run::Kind::NoteReference, refFormat);
        notes.emplace_back();
        Context inner;
        inner.kind = kind;
        inner.current = outer.current;
        inner.pendingNoteMark = true;
        inner.noteMark = mark;
        m_stack.push_back(std::move(inner));
    }

    void closeNote()
    {
        if (m_noteSkips.empty())
            return;
        const bool skipped = m_noteSkips.back();
        m_noteSkips.pop_back();
        if (skipped) {
            m_skip--;
            return;
        }
        // The main context stays at the bottom, which is why the other methods may call
        // m_stack.back() without checking for an empty stack.
        if (m_stack.size() > 1)
            m_stack.pop_back();
    }

    // Moves the finished table into the body and resets the state, which makes a second call
    // harmless. A table without rows leaves no block.
    void closeTableBlock()
    {
        if (!m_table.open)
            return;
        if (!m_table.table.rows.empty()) {
            Block b;
            b.kind = Block::Kind::Table;
            b.table = std::move(m_table.table);
            m_doc.body.push_back(std::move(b));
        }
        m_table = TableState();
    }

    static void addRun(Context &c, const QString &s, Run::Kind kind, const CharFormat &f)
    {
        auto &runs = c.para.runs;
        // Text joins the previous run when kind and format are equal, so text delivered in small
        // pieces does not give a run for each. Note references stay apart: marks 1 and 2 side by
        // side would otherwise read as 12.
        if (runs.empty() || runs.back().kind != kind || kind == Run::Kind::NoteReference || !(runs.back().format == f))
            runs.push_back(Run{QString(), f, kind});
        runs.back().text += s;
    }

    void add(const QString &s)
    {
        if (m_skip)
            return;
        Context &c = m_stack.back();
        // Text that arrives outside a paragraph has nowhere to go and is dropped.
        if (!c.open)
            return;
        addRun(c, s, Run::Kind::Text, c.current);
    }

    // Held by reference, so the document must outlive the collector.
    DocumentModel &m_doc;
    std::vector<Context> m_stack{Context{}};
    std::vector<bool> m_noteSkips;
    TableState m_table;
    int m_tableDepth = 0;
    int m_skip = 0;
    bool m_havePage = false;
};

} // namespace

DocumentModel readWordPerfectFile(const QString &path)
{
    return readWordPerfectContent(readWholeFile(path));
}

// Checks the bytes, parses them into a model and repairs empty parts at the end. Failures leave as
// DocumentError, so a caller does not receive a half-filled document.
DocumentModel readWordPerfectContent(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw DocumentError(QStringLiteral("The file is empty."));
    // The library reads a copy cut off in its text as the shorter document it
    // then is, and a stray byte as an empty document: check the file's own
    // structure first.
    const WordPerfectFault fault = checkWordPerfectStructure(bytes);
    if (fault != WordPerfectFault::None)
        throw DocumentError(describe(fault));
    // From memory: the library's file stream asks the file for its position
    // at every byte it reads.
    librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       unsigned(bytes.size()));
    const libwpd::WPDConfidence confidence = libwpd::WPDocument::isFileFormatSupported(&input);
    // Tested before the general check below, which would otherwise report an encrypted document as
    // unreadable.
    if (confidence == libwpd::WPD_CONFIDENCE_SUPPORTED_ENCRYPTION
        || confidence == libwpd::WPD_CONFIDENCE_UNSUPPORTED_ENCRYPTION)
        throw DocumentError(QStringLiteral("The document is password protected."));
    if (confidence != libwpd::WPD_CONFIDENCE_EXCELLENT)
        throw DocumentError(QStringLiteral("The file is not a readable WordPerfect document."));
    DocumentModel doc;
    doc.format = QStringLiteral("WordPerfect");
    Collector collector(doc);
    // The format test has read from the stream, so it is set back to the start for the parser.
    input.seek(0, librevenge::RVNG_SEEK_SET);
    const libwpd::WPDResult result = libwpd::WPDocument::parse(&input, &collector, nullptr);
    switch (result) {
    case libwpd::WPD_OK:
        break;
    case libwpd::WPD_PASSWORD_MISSMATCH_ERROR:
        throw DocumentError(QStringLiteral("The document is password protected."));
    case libwpd::WPD_UNSUPPORTED_ENCRYPTION_ERROR:
        throw DocumentError(QStringLiteral("The document is password protected."));
    case libwpd::WPD_FILE_ACCESS_ERROR:
        // The library reads from the bytes above, which were read whole: an
        // access it fails is a read past their end that the document's own
        // lengths or offsets led it to, i.e. damage, not a file the system
        // could not give.
    default:
        throw DocumentError(QStringLiteral("The WordPerfect document is damaged or uses an unsupported format."));
    }
    if (!fitsItsPages(doc))
        throw DocumentError(QStringLiteral("The WordPerfect document is damaged: a font size or spacing in it is "
                                           "taller than its page."));
    // A document or note without content still gets one empty block, so later code finds at least
    // one in each. This must follow the parse, since openNote creates notes with no blocks.
    if (doc.body.empty())
        doc.body.push_back(Block{});
    for (auto *notes : {&doc.footnotes, &doc.endnotes})
        for (Note &n : *notes)
            if (n.blocks.empty())
                n.blocks.push_back(Block{});
    return doc;
}

} // namespace wordproc
