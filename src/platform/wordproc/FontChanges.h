#pragma once
// Font-change counting: how often each of nine font attributes changes
// along a document's main text.
//
// Each selected attribute is walked on its own, from the first character to
// the content end, with the format search of Document: the walk holds a
// value, finds the stretch that has it, and looks at the character after the
// stretch; when that character has another value, that is one change, which
// adds `weight` to the attribute's counter, and the walk goes on holding the
// new value. When the search finds no stretch with the held value, the walk
// of that attribute is over.
//
// Size is held as a whole number of points (a half going to the even
// neighbour: 10.5 gives 10, 11.5 gives 12) but compared, and searched, against
// the characters' exact sizes: text set in 10.5 pt throughout has no stretch
// of size 10, so its walk ends at once with no change.
//
// A document with tables is walked on a copy whose tables are converted to
// text (cells separated by commas); the document itself is not changed.

#include "platform/wordproc/Document.h"

#include <QString>

#include <array>
#include <functional>

namespace wordproc {

using FontChangeCounters = std::array<int, kFontAttributeCount>;   // in FontAttribute order
using FontChangeSelection = std::array<bool, kFontAttributeCount>;

struct FontChangeHooks {
    // Called once per search with the progress text, for example
    // "Working Font Changes (Bold). 45% completed".
    std::function<void(const QString &)> progress;
    // Called before each search (after the caller has let pending events
    // run, if it wants to); returning true stops the count at once.
    std::function<bool()> cancelled;
};

// The progress label of an attribute: "Name", "Bold", "Italic", "Size",
// "Small Caps", "Subscript", "Superscript", "Strike-through", "Underline".
QString fontAttributeLabel(FontAttribute attribute);

// Adds weight x changes to the counter of every selected attribute (the
// others are left alone). Returns false when the count was cancelled; the
// counters then hold what was counted until then.
bool countFontChanges(const Document &document, const FontChangeSelection &selection, int weight,
                      FontChangeCounters &counters, const FontChangeHooks &hooks = {});

// Size rounding of the walk: nearest whole number, a half to the even one.
double roundHalfEven(double value);

} // namespace wordproc
