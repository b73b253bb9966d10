#pragma once
// The document engine's one entry point for the counting code: open a .doc
// or .wpd file and ask it what a word processor would report.
//
//   wordproc::Document doc = wordproc::Document::open(path);   // throws DocumentError
//   int lines = doc.statistics(wordproc::Statistic::Lines, includeNotes);
//   for (const auto &p : doc.paragraphs()) ... p.lines, p.words ...
//
// Nothing is ever written to the file: converting tables to text changes
// only this in-memory copy.
//
// Rules chosen where a word processor's behaviour is not pinned down:
//
// Characters. A character is any visible character of the text. Spaces are
// the space, the no-break space, the typographic spaces (en, em, thin, hair,
// narrow no-break ...), the ideographic space and the tab.
// "Characters" counts the characters that are not spaces; "characters with
// spaces" counts both. Paragraph, cell and row-end marks, manual line
// breaks, optional hyphens, hidden text and note reference marks are not
// characters. List labels kept outside the text are not counted. Text
// deleted with revision marks is shown, and counted, while the document shows
// its revision marks, and hidden otherwise.
// Words. A word is a longest stretch of characters without a space, a line
// break or a mark in it; a note reference mark neither makes nor splits a
// word.
// Paragraphs. The paragraphs statistic counts paragraphs (table cell
// paragraphs included) that hold at least one character or space; empty
// paragraphs are not counted.
// Lines. Every paragraph has at least one line, an empty one too, but for
// the paragraphs of a table cell merged into another, which is not shown
// and has none. In a table
// each cell paragraph's lines count, cell after cell, row by row (the lines
// of text in the table, not the rows' heights). Row-end marks are not
// paragraphs and have no lines.
// Pages. The main text is poured into pages of the section's text height,
// line by line, keeping two lines of a paragraph together at a page's end
// and start; footnotes take room on the page that refers to them and
// endnotes follow the text. A table row that does not fit breaks between
// the lines of its tallest cell (the rest begins the next page), unless it
// is kept whole or not one of its lines fits; a header or footer reaching
// past its margin narrows the text's height.
// Notes. With notes included, the footnotes' and endnotes' characters,
// words, paragraphs and lines are added; pages are counted the same way
// either way, since notes always take room on the pages.
// Paragraph walk. The main text's paragraphs in order, table cell
// paragraphs row by row and cell by cell. A paragraph's word count follows
// a word processor's Words collection: each word, one more for whitespace
// at the paragraph's start, and one for the paragraph mark; so an empty
// paragraph has 1 and a paragraph of spaces only has 2.
// Blank lines. The lines of the paragraphs whose word count is 1 or less.
//
// Character positions (content and format search). The main text is a row
// of positions: each UTF-16 unit of the text (hidden text included), one
// for each note reference mark, one for each paragraph mark (the last
// paragraph of a table cell: its cell mark) and one for each row-end mark.
// Field codes, headers, footers, comments and text boxes have none.
// Each position carries the character format of its character; a mark
// carries the mark's own format.
// Format search. findFormat() finds the first position at or after `from`
// (and before `to`) whose attribute equals the criterion, and the stretch
// runs on while the next positions have that value too (it does not stop at
// paragraph ends). The attribute at an empty range at position p is the
// attribute of the character at p (the one that follows).
// Converting tables to text: each row becomes one paragraph; the cells'
// texts are joined by commas, each comma taking the format of the cell mark
// it replaces; paragraphs inside a cell other than its last stay
// paragraphs; the row-end mark becomes the paragraph mark.

#include "platform/wordproc/DocumentModel.h"
#include "platform/wordproc/Readers.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace wordproc {

// Statistic numbers as the counting code knows them.
enum class Statistic : int {
    Words = 0,
    Lines = 1,
    Pages = 2,
    Characters = 3,
    Paragraphs = 4,
    CharactersWithSpaces = 5,
};

// The nine font attributes that font-change counting walks, in walk order.
enum class FontAttribute : int {
    Name = 0,
    Bold,
    Italic,
    Size,
    SmallCaps,
    Subscript,
    Superscript,
    StrikeThrough,
    Underline,
};
constexpr int kFontAttributeCount = 9;

// A font attribute's value: Name uses `text`; the others `number` (Size in
// points with its fraction; on/off attributes -1 for on and 0 for off;
// Underline the underline kind).
struct AttributeValue {
    QString text;
    double number = 0;
    bool operator==(const AttributeValue &) const = default;
};

struct ParagraphInfo {
    int lines = 0;
    int words = 0;          // the paragraph's words, its mark counting as one
    int table = -1;         // >= 0 for a table cell paragraph: table, row and cell numbers
    int row = -1;
    int cell = -1;
};

struct TextRange {
    qint64 start = 0;
    qint64 end = 0;
};

class Document {
public:
    // Reads the file (format found from its content). Throws DocumentError
    // for a file that is missing, empty, encrypted, damaged or unsupported,
    // or whose reading takes longer than `timeoutMs`.
    static Document open(const QString &path, int timeoutMs = kDefaultReadTimeoutMs);
    static constexpr int kDefaultReadTimeoutMs = kReadTimeoutMs;
    // A document from a model already in memory (tests, generators).
    static Document fromModel(DocumentModel model);

    const DocumentModel &model() const;

    // Throws DocumentError (the damaged-document message) when a paragraph
    // is laid out in more lines than its own text can take: such counts come
    // from a file read wrong, never from its text, whichever reader read it.
    // open() does this before it returns.
    void refuseCountsBeyondText() const;

    int statistics(Statistic which, bool includeNotes) const;
    // The same by statistic number (0 to 5); another number gives 0.
    int statistics(int code, bool includeNotes) const;

    // The main text's paragraphs in order (table cells row by row).
    const std::vector<ParagraphInfo> &paragraphs() const;
    // Lines of the empty paragraphs (word count 1 or less).
    int blankLines() const;

    int tableCount() const;
    // Replaces every table by its text, cells separated by commas. The
    // format search sees the converted text at once; the model itself is
    // rebuilt only when something asks for it or for the layout.
    void convertTablesToText();

    // One past the last position of the main text.
    qint64 contentEnd() const;
    // The attribute of the character at `position` (the last character's
    // for a position at or past the end).
    AttributeValue attributeAt(qint64 position, FontAttribute attribute) const;
    // The first stretch within [from, to) whose attribute equals `value`.
    std::optional<TextRange> findFormat(qint64 from, qint64 to, FontAttribute attribute,
                                        const AttributeValue &value) const;
    // End of the first stretch at or after `position` that holds `value`
    // (searching up to the content end); -1 when there is none.
    qint64 findFormatStretchEnd(qint64 position, FontAttribute attribute, const AttributeValue &value) const;

private:
    struct Cache;
    explicit Document(DocumentModel model);
    Cache &cache() const;                   // the caches, nothing computed yet
    const Cache &laidOut() const;           // with the layout and statistics done
    void invalidate();
    void applyTableConversion() const;

    mutable std::shared_ptr<const DocumentModel> m_model;
    mutable bool m_tablesToConvert = false; // convertTablesToText() asked, model not rebuilt yet
    mutable std::shared_ptr<Cache> m_cache;
};

// The value an attribute has in a character format.
AttributeValue attributeValue(const CharFormat &format, FontAttribute attribute);

} // namespace wordproc
