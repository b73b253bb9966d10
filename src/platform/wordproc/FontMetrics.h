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
// Counted exactly (metric-compatible families, same advance for every
// character): Times New Roman, Times, CG Times, Dutch (Liberation Serif);
// Arial, Helvetica, Swiss, Univers (Liberation Sans); Arial Narrow,
// Helvetica Narrow (Liberation Sans Narrow); Courier New, Courier and the
// pitch fonts (Liberation Mono); Calibri (Carlito); Cambria (Caladea);
// Palatino (P052), ITC Bookman (URW Bookman), New Century Schoolbook
// (C059), ITC Avant Garde Gothic (URW Gothic), ITC Zapf Chancery (Z003),
// Symbol, Zapf Dingbats (the URW core fonts).
// Counted approximately (a family of similar, not equal, widths): Book
// Antiqua and Palatino Linotype (P052), Bookman Old Style (URW Bookman),
// Century (C059), Century Gothic (URW Gothic), Monotype Corsiva (Z003),
// Verdana (DejaVu Sans), Tahoma (DejaVu Sans Condensed), Georgia (DejaVu
// Serif), and every font not named here: when the font is not installed it
// goes to the substitute its own document names in the font table, else to
// Liberation Serif, Sans or Mono by the class and pitch the font table
// gives (roman, swiss, modern or fixed pitch), else by words in its name.
//
// Faces are read from the installed font files (the font configuration and
// FreeType); no window system or GUI font database is needed. Caches are per
// thread.

#include "platform/wordproc/DocumentModel.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wordproc {

struct FontChoice {
    QString family;          // an installed family
    bool bold = false;       // the name itself asks for a bold face ("Swiss Bold")
    bool italic = false;
    double pitchSize = 0;    // > 0: lay out at this size in points (pitch fonts)
};

// The installed family used for a document's font name.
FontChoice chooseFont(const QString &documentFontName);

// What chooseFont() reads from a printer font's name (lower case): the
// name without bracketed words, sizes, pitches, style words and numbers
// ("dutch 801 roman (w1) 12pt" -> "dutch"), and the pitch a "10cpi" or
// "12.5 cpi" in it gives (nothing when it names none).
QString fontNameStem(const QString &lowerName);
std::optional<double> fontNamePitch(const QString &lowerName);

// Makes a document's font table known to chooseFont() (for the fonts that
// are not installed). Called before a document is laid out.
void declareFonts(const std::vector<FontDeclaration> &fonts);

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
    // The advances of the first kQuickChars characters at `sizeTwips` as
    // advance() gives them, below 0 where not worked out yet or too large
    // for the table (advance() gives them), so a run of text can be measured
    // without a call a character; null when the face keeps no such table.
    // Valid until advance() is asked for another size.
    static constexpr char32_t kQuickChars = 0x100;
    virtual const std::int16_t *quickAdvances(int /*sizeTwips*/) { return nullptr; }
};

// The face of an installed family with the given weight and slant, read
// from its font file; null when no scalable file answers.
std::unique_ptr<FontFace> installedFace(const QString &family, bool bold, bool italic);

// The face for a document font with the given weight and slant; never null
// (falls back to a serif face when nothing else loads).
FontFace &fontFace(const QString &documentFontName, bool bold, bool italic, double *pitchSize = nullptr);

} // namespace wordproc
