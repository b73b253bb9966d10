#pragma once
// Breaks a paragraph into lines the way a word processor does.
//
// Rules:
// - Widths are counted in sixths of a twip: each character's advance is
//   the font's design advance at the character's size, rounded to that
//   (no kerning); indents, tab stops and the line's width are whole twips.
// - A line holds what fits between the paragraph's indents (first line:
//   left indent plus first-line indent). A character fits when the line's
//   width with it is at most the limit.
// - Spaces at the end of a line hang past the margin; they never push a
//   word to the next line.
// - A line may end after a run of spaces, after a tab, after a hyphen that
//   follows a letter or digit, after an en
//   dash, before or after an em dash, and after an optional hyphen. A word
//   wider than a whole line is split at the character that does not fit.
// - Tabs go to the next tab stop of the paragraph past the current position;
//   with a hanging first line the left indent is a stop too, before any set
//   stop past it; else to the next default stop (every half inch unless
//   the document says otherwise).
//   Stops count from the text area's left edge. Right, centre and decimal
//   stops place the text that follows them before, around or at the stop.
//   A tab whose stop lies past the line's end reaches only the line's end
//   and stays on the line (what follows it moves down if it does not fit);
//   a tab that starts at or past the line's end begins the next line,
//   unless it is the first thing on the line.
// - A manual line break ends the line; a break at the very end of the
//   paragraph leaves an empty last line (the paragraph mark's line). A page
//   break inside the paragraph ends its line the same way, and the line
//   after it begins a new page (see pageBreaks).
// - Expanded or condensed character spacing adds its amount to each
//   character's advance (tabs and breaks excepted).
// - All caps and small caps are measured in capitals (small caps at 80 %
//   of the size); superscript and subscript at 58 % of the size.
// - An inline picture takes its width, never splits, and may begin or end a
//   line; the line is at least as high as the picture.
// - A character the run's face has no glyph for takes the room a face that
//   has it gives it (DejaVu Sans); where no face here has it, an East Asian
//   character takes a square em (a half-width form half of one), as the
//   fonts of its script set it, and any other the face's empty box.
// - Hidden text takes no room. A list label is laid out before the text.
// - An empty paragraph has one line, as high as its mark's font. A
//   paragraph whose mark and text are all hidden is not shown at all
//   (see isHiddenParagraph; the caller decides where that applies).
// - Line height: the tallest font on the line, times the paragraph's line
//   spacing (or the exact / at-least height it sets).

#include "platform/wordproc/DocumentModel.h"

#include <vector>

namespace wordproc {

struct LaidOutParagraph {
    std::vector<int> lineHeights;       // twips, one per line (never empty)
    std::vector<int> pageBreaks;        // lines that begin a new page (after a page break), in order
    int lines() const { return int(lineHeights.size()); }
    int height() const;                 // sum of the line heights
};

// The height of a line whose tallest character is `natural` twips high,
// under `spacing`: exactly the spacing's value, at least it, or a multiple
// of the natural height (in 240ths; none given is single).
int spacedLineHeight(int natural, const LineSpacing &spacing);

// Whether every line and every space around a paragraph fits on the page its
// section gives it. A document keeps its font sizes, line spacing, margins
// and page size as numbers a changed byte can turn into any other: a 12 point
// font read as 1307 points, or spacing of 45 inches, lays a page out for
// every word. No page can hold a line taller than the room between its top
// and bottom margins, so a document that asks for one is damaged, and its
// reader refuses it rather than have it counted (a count a client is billed
// from).
bool fitsItsPages(const DocumentModel &doc);

// Lays out `p` in a text area `textWidth` twips wide (the section's text
// width, or a table cell's), with default tab stops every `defaultTab` twips.
// In a Word table cell (`wordCell`), a first stop that is a decimal one also
// aligns the text that starts each line, without a tab.
LaidOutParagraph layoutParagraph(const Paragraph &p, int textWidth, int defaultTab, bool wordCell = false);
// The same into `out`, whose room is used again: a document's paragraphs
// are laid out one after another into one.
void layoutParagraph(const Paragraph &p, int textWidth, int defaultTab, bool wordCell, LaidOutParagraph &out);

// Whether the paragraph's mark is hidden text (not a deleted revision) and
// everything in it is hidden text or deleted:
// the word processor then shows nothing of it, not even an empty line.
bool isHiddenParagraph(const Paragraph &p);

} // namespace wordproc
