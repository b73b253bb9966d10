#pragma once
// Font advances for line layout, in whole twips at a document's font size.
//
// A document names fonts that may not be installed (Times New Roman, Arial,
// Calibri, WordPerfect printer fonts such as "Roman 10cpi" or "Dutch 801").
// They are mapped to installed metric-compatible families (Liberation,
// Carlito, Caladea, the URW core fonts), so each character takes the room it
// takes in the original font and lines break where they break there.
// Fixed-pitch printer fonts named by their pitch ("12cpi") are laid out in a
// monospaced family at the size that gives that pitch.
//
// Needs a QGuiApplication (the font database). Caches are per thread.

#include <QString>

#include <memory>

namespace wordproc {

struct FontChoice {
    QString family;          // an installed family
    bool bold = false;       // the name itself asks for a bold face ("Swiss Bold")
    bool italic = false;
    double pitchSize = 0;    // > 0: lay out at this size in points (pitch fonts)
};

// The installed family used for a document's font name.
FontChoice chooseFont(const QString &documentFontName);

class FontFace {
public:
    virtual ~FontFace() = default;
    // Advance of one character at `sizeTwips` (the font size in twips),
    // rounded to whole twips.
    virtual int advance(char32_t ch, int sizeTwips) = 0;
    // Single line height (ascent + descent + line gap) at `sizeTwips`.
    virtual int lineHeight(int sizeTwips) const = 0;
    // Whether the face has a glyph for the character.
    virtual bool hasGlyph(char32_t ch) = 0;
};

// The face for a document font with the given weight and slant; never null
// (falls back to a serif face when nothing else loads).
FontFace &fontFace(const QString &documentFontName, bool bold, bool italic, double *pitchSize = nullptr);

} // namespace wordproc
