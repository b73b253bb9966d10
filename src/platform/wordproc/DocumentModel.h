#pragma once
// The document model that both file readers fill and that layout, statistics
// and the format search work on.
//
// Lengths are whole twips (1/1440 inch), the unit both file formats store.
// Font sizes are points and keep their fraction (10.5 pt stays 10.5).
//
// Text inside runs uses these characters for the special places of a text:
//   U+0009  tab
//   U+2028  manual line break
//   U+000C  page break inside a paragraph: ends the line, and what follows
//           it begins a new page
// Paragraph, cell and row-end marks are not characters in the runs: a
// paragraph carries its mark's own character format (`markFormat`), and a
// table row its row-end mark's format. A note reference is a run of kind
// NoteReference whose text is the mark as it is shown ("1", "ii"); an inline
// picture is a run of kind Picture with no text.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace wordproc {

enum class VerticalPosition : std::uint8_t { Normal = 0, Superscript = 1, Subscript = 2 };

// Underline kinds, numbered as word processors number them in their object
// model (0 none, 1 single, 2 words only, 3 double, 4 dotted, 6 thick, 7 dash,
// 9 dot-dash, 10 dot-dot-dash, 11 wavy); a format search compares these numbers.
enum Underline : int {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineWords = 2,
    UnderlineDouble = 3,
    UnderlineDotted = 4,
    UnderlineThick = 6,
    UnderlineDash = 7,
    UnderlineDotDash = 9,
    UnderlineDotDotDash = 10,
    UnderlineWavy = 11,
};

struct CharFormat {
    QString font = QStringLiteral("Times New Roman");
    double size = 12.0;                 // points, fraction kept
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;
    bool caps = false;
    bool strike = false;                // single strike-through
    bool doubleStrike = false;
    bool hidden = false;                // hidden text, or a deleted revision the document does not show
    bool deleted = false;               // a deleted revision (shown struck through, or hidden)
    VerticalPosition position = VerticalPosition::Normal;
    int underline = UnderlineNone;
    int spacing = 0;                    // twips added after each character: expanded > 0, condensed < 0

    bool operator==(const CharFormat &) const = default;
};

// A picture in the text (Kind::Picture) has no text: it takes `width` on
// its line and makes the line at least `height` high (twips).
struct Run {
    enum class Kind : std::uint8_t { Text = 0, NoteReference = 1, Picture = 2 };
    QString text;
    CharFormat format;
    Kind kind = Kind::Text;
    int width = 0;
    int height = 0;
};

struct TabStop {
    enum class Kind : std::uint8_t { Left = 0, Center = 1, Right = 2, Decimal = 3, Bar = 4 };
    int position = 0;                   // twips from the text area's left edge
    Kind kind = Kind::Left;
    bool operator==(const TabStop &) const = default;
};

enum class Alignment : std::uint8_t { Left = 0, Center = 1, Right = 2, Justify = 3 };

struct LineSpacing {
    enum class Rule : std::uint8_t { Multiple = 0, Exact = 1, AtLeast = 2 };
    Rule rule = Rule::Multiple;
    int value = 240;                    // Multiple: 240ths of a single line; otherwise twips
    bool operator==(const LineSpacing &) const = default;
};

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;                 // twips from the text area's left edge
    int rightIndent = 0;
    int firstLineIndent = 0;            // relative to leftIndent (negative: hanging)
    int spaceBefore = 0;
    int spaceAfter = 0;
    LineSpacing lineSpacing;
    bool pageBreakBefore = false;
    std::vector<TabStop> tabs;          // sorted by position
};

// A list label that the file keeps outside the text (Word numbering): shown
// at the start of the paragraph's first line, followed by `follow`
// (a tab, a space or nothing). It takes room on the line but is not text:
// statistics and the format search do not see it.
struct ListLabel {
    QString text;
    CharFormat format;
    enum class Follow : std::uint8_t { Tab = 0, Space = 1, Nothing = 2 } follow = Follow::Tab;
};

struct Paragraph {
    std::vector<Run> runs;
    ParagraphFormat format;
    CharFormat markFormat;              // the paragraph mark's own character format
    ListLabel label;                    // empty text: none
    int section = 0;                    // index into DocumentModel::sections
    // > 0: the paragraph sits in a cell of a table nested in a cell and is
    // laid out in that inner cell's text width (twips) instead.
    int nestedWidth = 0;
    // > 0: which row of a table nested in the cell the paragraph sits in
    // (numbered within the outer cell), and its cell in that row: a nested
    // row is as high as its tallest cell.
    int nestedRow = 0;
    int nestedCell = 0;
    // How deep that table is nested: 1 in the cell itself, 2 in a cell of
    // a table nested in it, and so on (0 with no nested row).
    int nestedDepth = 0;

    QString text() const;               // runs' text, hidden runs included
};

struct Cell {
    int width = 0;                      // twips, the cell's text width (padding taken off); 0: unknown
    // Merged into the cell before it (horizontally) or above it
    // (vertically): not shown, so its paragraphs take no lines.
    bool merged = false;
    bool mergedAbove = false;           // merged vertically: the cell above spans down into its row
    std::vector<Paragraph> paragraphs;  // the last one's mark is the cell mark
};

struct Row {
    std::vector<Cell> cells;
    CharFormat endFormat;               // the row-end mark's format
    // Kept whole on one page; otherwise a row that does not fit where it
    // begins breaks between lines, the rest going on the next page.
    bool cantSplit = false;
};

struct Table {
    std::vector<Row> rows;
};

struct Block {
    enum class Kind : std::uint8_t { Paragraph = 0, Table = 1 };
    Kind kind = Kind::Paragraph;
    Paragraph paragraph;                // when Kind::Paragraph
    Table table;                        // when Kind::Table
};

struct Section {
    int pageWidth = 12240;              // US Letter
    int pageHeight = 15840;
    int marginLeft = 1440;
    int marginRight = 1440;
    int marginTop = 1440;
    int marginBottom = 1440;
    // Newspaper columns: the text runs in `columns` columns of equal width
    // with `columnSpacing` twips between them.
    int columns = 1;
    int columnSpacing = 0;
    // Whether the section begins on a new page (false: it goes on on the
    // page where the section before it ends, as a continuous break does).
    bool newPage = true;
    // The header and footer shown on the section's pages (indices into
    // DocumentModel::headers; -1: none, or one that never pushes the text)
    // and how far they stand from the page's top and bottom edges. A
    // header taller than the room above the top margin pushes the text
    // down, a footer likewise up.
    int header = -1;
    int footer = -1;
    int headerTop = 720;
    int footerBottom = 720;
    int textWidth() const { return pageWidth - marginLeft - marginRight; }
    // The width a body paragraph is laid out in: one column's.
    int columnWidth() const
    {
        return columns > 1 ? (textWidth() - (columns - 1) * columnSpacing) / columns : textWidth();
    }
    int textHeight() const { return pageHeight - marginTop - marginBottom; }
};

struct Note {
    std::vector<Block> blocks;
};

// A font as the file's font table declares it: what a word processor falls
// back on when the font itself is not installed.
struct FontDeclaration {
    enum class Kind : std::uint8_t { Unknown = 0, Roman = 1, Swiss = 2, Modern = 3, Script = 4, Decorative = 5 };
    QString name;
    QString alternate;                  // the file's own substitute name, if any
    Kind kind = Kind::Unknown;
    bool fixedPitch = false;
};

struct DocumentModel {
    QString format;                     // "Word", "WordPerfect"
    std::vector<Section> sections{Section{}};
    int defaultTabWidth = 720;          // default tab stops every half inch
    std::vector<Block> body;            // the main text
    std::vector<Note> footnotes;
    std::vector<Note> endnotes;
    std::vector<Note> headers;          // header and footer stories (not counted)
    std::vector<FontDeclaration> fonts; // the file's font table (may be empty)

    // A compact binary form, used to hand a model from the isolated reader
    // process back to the caller. deserialize() returns false on any damage.
    QByteArray serialize() const;
    static bool deserialize(const QByteArray &data, DocumentModel &out);
    static bool deserialize(const char *data, qsizetype size, DocumentModel &out);
};

} // namespace wordproc
